// Settings record files found damaged (cut short, added to, or holding a record that is
// no line): opened the way the user opens them, they are told once and nothing of them
// is shown as fact; saved through the program's own routine, the save refuses and every
// byte stays.
#include "Cp932.h"
#include "RecordDamage.h"
#include "RecordFile.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/FormInitCorp.h"
#include "windows/FormInitCorpEdit.h"
#include "windows/ProcDIALOG.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;

namespace {

// `count` text lines of `length` bytes, each its number and blanks, ending in CR LF.
std::string Lines(int count, int length, char fill = ' ') {
  std::string out;
  for (int n = 1; n <= count; ++n) {
    std::string rec(static_cast<std::size_t>(length - 2), fill);
    const std::string number = std::to_string(n);
    rec.replace(0, number.size(), number);
    out += rec + "\r\n";
  }
  return out;
}

// A whole multiplier table: code, ",", multiplier, CR LF.
std::string CorpTable() { return "1301,   10\r\n1332,    1\r\n    ,     \r\n"; }

// A whole link file: record 1 with the Gk folder on, record 2 with the chart program.
std::string LinkFile() {
  InitLinkRec gpx, netDe;
  gpx.item[0] = {true, ""};
  gpx.item[1] = {true, "GK\\"};
  netDe.item[0] = {true, "NETDE\\CHART.EXE"};
  return InitLinkMake(gpx) + InitLinkMake(netDe);
}

struct Kind {
  const char* file;  // under the program folder
  int length;
  bool parses;  // its records are CR LF lines
  std::string whole;
  const char* told;  // what the one message says
  // The user's opening; true when it showed nothing of the file as fact.
  std::function<bool()> open;
  // The program's save over the file (none for a file the program only reads).
  std::function<bool()> save;
};

struct DamagedSettings : ::testing::Test {
  test::TempDir dir;
  test::ScopedCurrentDir here{dir.path()};
  QWidget frame;
  int shown = 0;  // dialogs that came up

  void SetUp() override {
    ResetEnvironment();
    ResetColors();
    ResetFrame();
    ResetForms();
    ResetZano();
    ASSERT_TRUE(Reg().Open(dir / "settings.db"));
    SetMainFrame(&frame);
    fs::create_directories(dir / "DATA");
    test::writeFile(dir / "ZANO-WIN.DEF", "TEST\r\n*D\r\nDATA=DATA\\\r\n");
    EnvRead();
  }
  void TearDown() override {
    Reg().Close();
    ResetFrame();
    ResetColors();
    ResetForms();
    ResetEnvironment();
    ResetZano();
  }

  std::vector<Kind> Kinds() {
    return {
        {"DATA/INIT0000.DEF", initrec::kLength, true, Lines(5, initrec::kLength), "INIT0000.DEF を読めません",
         [this] {
           InitDialog();
           return shown == 0;
         },
         [] { return InitSave(InitLoad(1)) == InitSaveStatus::Saved; }},
        {"DATA/INIT0001.DEF", kInitLinkRecLen, true, LinkFile(), "INIT0001.DEF を読めません",
         [this] {
           InitCorpDialog();
           return shown == 0;
         },
         [] { return InitCorpSave(InitCorpLoad()); }},
        {"DATA/CORP_GPK.DAT", kCorpMulRecLen, true, CorpTable(), "CORP_GPK.DAT を読めません",
         [this] {
           // 株式設定 opened, then its 単位 button of the Gk folder.
           FormInitCorp form;
           form.findChild<QCheckBox*>("Check4_0")->setChecked(true);
           form.findChild<QPushButton*>("CommandEdit_0")->click();
           return shown == 0;
         },
         [] { return CorpMulWrite("CORP_GPK.DAT", {CorpMulLine("1301", "    1")}); }},
        {"DATA/TAKE0000.DEF", kTakeRecLen, true, Lines(11, kTakeRecLen), "TAKE0000.DEF は壊れている",
         [] { return TakeAll().empty() && TakeRead(1).empty(); }, nullptr},
        {"DATA/PATH0000.DEF", pathrec::kLength, true, Lines(3, pathrec::kLength), "PATH0000.DEF は壊れている",
         [] {
           PathRec rec;
           return PathConvAll().empty() && !PathRecRead(1, rec);
         },
         nullptr},
    };
  }
};

}  // namespace

TEST_F(DamagedSettings, AreToldOnceShownAsNothingAndNeverSavedOver) {
  test::ScriptedDialogs drive([this](QDialog& d) {
    ++shown;
    return d.result();
  });
  for (const Kind& kind : Kinds()) {
    for (const test::RecordDamage& damage : test::RecordDamages(kind.whole, kind.length, kind.parses)) {
      SCOPED_TRACE(std::string(kind.file) + ": " + damage.name);
      ResetZano();  // the session's damaged-file list too
      Zano().RightsLevel = 1;
      shown = 0;
      test::writeFile(dir / kind.file, damage.bytes);
      test::ScriptedMessages messages;
      EXPECT_TRUE(kind.open());
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_TRUE(messages.shown[0].text.contains(QString::fromUtf8(kind.told))) << messages.shown[0].text.toStdString();
      if (kind.save) EXPECT_FALSE(kind.save());
      EXPECT_EQ(test::readFile(dir / kind.file), damage.bytes);
    }
    // Whole again, the same opening shows the file and tells nothing.
    SCOPED_TRACE(kind.file);
    ResetZano();
    Zano().RightsLevel = 1;
    shown = 0;
    test::writeFile(dir / kind.file, kind.whole);
    test::ScriptedMessages messages;
    EXPECT_FALSE(kind.open());
    EXPECT_TRUE(messages.shown.empty());
  }
}
