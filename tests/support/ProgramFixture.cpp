#include "ProgramFixture.h"

#include "Seams.h"
#include "calendar/TukiList.h"
#include "program/ProgramState.h"
#include "screen/CellScreen.h"
#include "screen/WindowList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/ProcOPEN.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

namespace fs = std::filesystem;

namespace zano::test {

void ProgramFixture::ResetAll() {
  ResetProgramState();
  // Nothing looks at the machine's real drives, clock, processes or dialogs.
  SetVolumeLister([] { return std::vector<fs::path>{}; });
  setProcessStarter(nullptr);
  // A test that forgets to script a program run must not set the machine's clock.
  setProgramRunner([](const ProcessRequest&) { return -1; });
  setClock(nullptr);
  setDialogHandler(nullptr);
}

void ProgramFixture::SetUp() {
  ResetAll();
  ASSERT_TRUE(Reg().Open(dir / "settings.db"));
  fs::create_directories(home());
  Zano().ProgramDir = home().string();
  cwd_ = std::make_unique<ScopedCurrentDir>(home());
}

void ProgramFixture::TearDown() {
  cwd_.reset();
  ResetAll();
  SetVolumeLister(nullptr);
}

void ProgramFixture::keep(const std::string& key, const std::string& value) {
  Registry& reg = Reg();
  reg.Key = key;
  reg.RegSave(value);
}

}  // namespace zano::test
