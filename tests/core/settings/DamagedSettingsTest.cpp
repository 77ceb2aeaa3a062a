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

// The shipped port records: five ports as the settings window writes them.
std::string PortFile() { return test::readFile(fs::path(ZANO_DATA_DIR) / "DATA" / "INIT0000.DEF"); }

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
  // The kind of its records, whose fields are each damaged in turn.
  const RecordKind* kind;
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
        {"DATA/INIT0000.DEF", initrec::kLength, true, PortFile(), "INIT0000.DEF を読めません",
         [this] {
           InitDialog();
           return shown == 0;
         },
         [] { return InitSave(InitLoad(1)) == InitSaveStatus::Saved; },
         &PortRecKind()},
        {"DATA/INIT0001.DEF", kInitLinkRecLen, true, LinkFile(), "INIT0001.DEF を読めません",
         [this] {
           InitCorpDialog();
           return shown == 0;
         },
         [] { return InitCorpSave(InitCorpLoad()); },
         &InitLinkRecKind()},
        {"DATA/CORP_GPK.DAT", kCorpMulRecLen, true, CorpTable(), "CORP_GPK.DAT を読めません",
         [this] {
           // 株式設定 opened, then its 単位 button of the Gk folder.
           FormInitCorp form;
           form.findChild<QCheckBox*>("Check4_0")->setChecked(true);
           form.findChild<QPushButton*>("CommandEdit_0")->click();
           return shown == 0;
         },
         [] { return CorpMulWrite("CORP_GPK.DAT", {CorpMulLine("1301", "    1")}); },
         &CorpMulRecKind()},
        {"DATA/TAKE0000.DEF", kTakeRecLen, true, Lines(11, kTakeRecLen), "TAKE0000.DEF は壊れている",
         [] { return TakeAll().empty() && TakeRead(1).empty(); }, nullptr, &TakeRecKind()},
        {"DATA/PATH0000.DEF", pathrec::kLength, true, Lines(3, pathrec::kLength), "PATH0000.DEF は壊れている",
         [] {
           PathRec rec;
           return PathConvAll().empty() && !PathRecRead(1, rec);
         },
         nullptr, &PathRecKind()},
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

// Each field of a record holding what its writer never puts there (NULs, letters, a value
// one past its range, a byte outside its set): told as the damage above, nothing shown as
// fact, the save refused and every byte kept. And every shipped record parses.
TEST_F(DamagedSettings, AFieldItsWriterNeverWritesIsDamageToo) {
  test::ScriptedDialogs drive([this](QDialog& d) {
    ++shown;
    return d.result();
  });
  int rows = 0;
  for (const Kind& kind : Kinds()) {
    ASSERT_NE(kind.kind, nullptr) << kind.file;
    const std::size_t length = static_cast<std::size_t>(kind.length);
    for (std::size_t at = 0; at < kind.whole.size(); at += length)
      EXPECT_TRUE(RecordParses(*kind.kind, std::string_view(kind.whole).substr(at, length)))
          << kind.file << " record " << at / length + 1;
    for (const RecordField& field : kind.kind->fields) {
      for (const test::RecordDamage& damage : test::FieldDamages(field)) {
        SCOPED_TRACE(std::string(kind.file) + ": " + field.name + " " + damage.name);
        ++rows;
        ResetZano();
        Zano().RightsLevel = 1;
        shown = 0;
        const std::string bytes =
            test::WithField(kind.whole.substr(0, length), field, damage.bytes) + kind.whole.substr(length);
        test::writeFile(dir / kind.file, bytes);
        test::ScriptedMessages messages;
        EXPECT_TRUE(kind.open());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.contains(QString::fromUtf8(kind.told))) << messages.shown[0].text.toStdString();
        if (kind.save) EXPECT_FALSE(kind.save());
        EXPECT_EQ(test::readFile(dir / kind.file), bytes);
      }
    }
  }
  EXPECT_GT(rows, 40);
}

// The settings windows' saves at the limits of their values write records their reader's
// parse takes: every port from a missing file (the ports before it written blank), the
// outside programs with paths empty, as long as the field and longer, the multiplier
// table's codes and multipliers at both ends.
TEST_F(DamagedSettings, TheSavesWriteRecordsTheirReadersTake) {
  // Whole, or the fields of the first record that does not parse.
  const auto whole = [&](const char* file, const RecordKind& kind) -> testing::AssertionResult {
    const Records read = ReadRecords(dir / file, kind.length, ParseOf(kind));
    if (read.state == RecordsState::Whole) return testing::AssertionSuccess();
    testing::AssertionResult failed = testing::AssertionFailure();
    failed << file << " record " << read.badRecord << ":";
    if (read.badRecord > 0)
      for (const RecordField& f : kind.fields)
        if (!FieldParses(f, read.record(read.badRecord))) failed << " " << f.name;
    return failed;
  };
  struct Port {
    int port, calls, wait, saver, print;
    bool pulse;
    std::string prefix;
  };
  const Port ports[] = {{5, -5, 0, 1000, 0, true, "しない"_sj},
                        {3, 999, 999, 999, 1, false, "#W,"},
                        {1, 0, -1, 0, 7, true, std::string(20, 'P')},
                        {2, 100000, 5, 5, -3, false, ""}};
  for (const Port& p : ports) {
    SCOPED_TRACE(p.port);
    InitValues v = InitLoad(p.port);
    v.Port = p.port;
    v.Calls = p.calls;
    v.Wait = p.wait;
    v.Saver = p.saver;
    v.PrintMode = p.print;
    v.Pulse = p.pulse;
    v.Prefix = p.prefix;
    ASSERT_EQ(InitSave(v), InitSaveStatus::Saved);
    EXPECT_TRUE(whole("DATA/INIT0000.DEF", PortRecKind()));
  }

  InitLinkRec rec;
  rec.item[0] = {true, ""};
  rec.item[1] = {false, std::string(74, 'G')};
  rec.item[2] = {true, "D:\\" + std::string(40, 'x') + "漢字"_sj + std::string(60, 'y')};
  ASSERT_TRUE(InitLinkWrite({{2, rec}, {4, InitLinkRec{}}}));
  EXPECT_TRUE(whole("DATA/INIT0001.DEF", InitLinkRecKind()));

  std::vector<std::string> lines;
  for (const auto& [code, multiplier] : {std::pair{"9999", "99999"}, std::pair{"0", "-9999"}, std::pair{"1301", "0"},
                                         std::pair{"1332", ""}})
    CorpMulPut(lines, code, multiplier);
  ASSERT_TRUE(CorpMulWrite("CORP_GPK.DAT", lines));
  EXPECT_TRUE(whole("DATA/CORP_GPK.DAT", CorpMulRecKind()));
  // Fewer lines leave blank slots behind them.
  ASSERT_TRUE(CorpMulWrite("CORP_GPK.DAT", {lines.front()}));
  EXPECT_TRUE(whole("DATA/CORP_GPK.DAT", CorpMulRecKind()));
}
