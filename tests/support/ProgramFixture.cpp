#include "ProgramFixture.h"

#include "CodeTable.h"
#include "FormHelpers.h"
#include "FormInit.h"
#include "ProcINIT.h"
#include "ProcOPEN.h"
#include "ProcZANO.h"
#include "Registry.h"
#include "Seams.h"
#include "TukiList.h"
#include "WindowList.h"
#include "YltWIN.h"

namespace fs = std::filesystem;

namespace zano::test {

void ProgramFixture::ResetProgramState() {
  ResetEnvironment();
  ResetZano();
  ResetCodeTable();
  ResetTuki();
  ResetScreen();
  ResetWindowList();
  ResetColors();
  ResetFrame();
  ResetForms();
  ResetPrinter();
  Registry& reg = Reg();
  reg.Key.clear();
  reg.Setting.clear();
  // Nothing looks at the machine's real drives, clock, processes or dialogs.
  SetVolumeLister([] { return std::vector<fs::path>{}; });
  SetFrameOpener(nullptr);
  setProcessStarter(nullptr);
  setClock(nullptr);
  setDialogHandler(nullptr);
}

void ProgramFixture::SetUp() {
  ResetProgramState();
  Reg().Close();
  ASSERT_TRUE(Reg().Open(dir / "settings.db"));
  fs::create_directories(home());
  Zano().ProgramDir = home().string();
  cwd_ = std::make_unique<ScopedCurrentDir>(home());
}

void ProgramFixture::TearDown() {
  cwd_.reset();
  Reg().Close();
  ResetProgramState();
  SetVolumeLister(nullptr);
}

void ProgramFixture::keep(const std::string& key, const std::string& value) {
  Registry& reg = Reg();
  reg.Key = key;
  reg.RegSave(value);
}

}  // namespace zano::test
