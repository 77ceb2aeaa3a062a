#include "master/ProcRATE.h"

#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "settings/ChartSettings.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "startup/SaveLeftovers.h"
#include "master/RateCost.h"
#include "text/SaveList.h"
#include "text/ByteStrings.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;
const KeyCodeRec& K = KeyCodes;

// The sample store (PP11 has its own cost rows for 2502 and 2508; at the sample date it
// lists 2504 .. 2602), the message files and the output templates.
class RateFixture : public testing::Test {
 protected:
  void SetUp() override {
    store.writeSampleStore();
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      store.write(f, readFile(fs::path(ZANO_DATA_DIR) / f));
    std::string take;
    for (int i = 1; i <= 8; ++i) {
      const std::string t = "%CONV%RATE" + std::to_string(i) + ".TXT";
      take += t + std::string(kTakeTemplateLen - t.size(), ' ') + "\r\n";
    }
    store.write("DATA\\TAKE0000.DEF", take);
    fs::create_directories(store.root() / "CONV");
    CodeTableLoad(false);
    Zano().TradeDate = sample::kDate;
  }
  void TearDown() override {
    editors.clear();
    ResetTuki();
    ResetZano();
  }
  ProcRATE& Open(int record, const std::string& codes = "") {
    editors.push_back(std::make_unique<Editor>());
    ProcRATE& m = editors.back()->model;
    m.Load(codes, record, sample::kDate);
    m.RateGot();
    return m;
  }
  static CodeRec Record(int record) {
    CodeRec rec;
    CodeRecRead(record, rec);
    return rec;
  }
  static std::vector<CostRec> Costs(const std::string& code) {
    std::vector<CostRec> rows;
    CostLoad(code, rows);
    return rows;
  }
  struct Editor {
    Picture fun{560, 14}, msg{560, 14};
    CellScreen funCells{fun}, msgCells{msg};
    ProcRATE model{funCells, msgCells};
  };
  StoreFixture store;
  std::vector<std::unique_ptr<Editor>> editors;
};

std::string U(const std::string& cp932) { return cp932ToQString(cp932).toStdString(); }

TEST_F(RateFixture, ReadsTheRecordAndTheScheduleInForce) {
  ProcRATE& m = Open(sample::kGold);
  EXPECT_EQ(m.form.key, "PP11PP11");
  EXPECT_EQ(U(m.form.name), "東京金");
  EXPECT_EQ(U(m.form.kind), "通産商品");
  EXPECT_EQ(U(m.form.trade), "先物取引");
  EXPECT_EQ(m.layout, RateLayout::Futures);
  EXPECT_EQ(m.shownRows, 6);
  EXPECT_EQ(m.selected, 1);
  EXPECT_FALSE(m.saveEnabled);
  // 2504 inherits the 2502 row: three thresholds from 12000 by 3000, 300000 plus 80000 each.
  EXPECT_EQ(m.form.margin.rows[0].amount, "540000");
  EXPECT_EQ(m.form.margin.rows[1].threshold, "18000");
  EXPECT_EQ(m.form.margin.rows[3].amount, "300000");
  EXPECT_EQ((std::array<bool, 6>{m.ownRow[0], m.ownRow[1], m.ownRow[2], m.ownRow[3], m.ownRow[4], m.ownRow[5]}),
            (std::array<bool, 6>{false, false, true, false, false, false}));
  m.RateKey(K.PageDown);
  m.RateKey(')');
  EXPECT_EQ(m.selected, 3);
  EXPECT_EQ(m.form.margin.rows[3].amount, "360000");  // 2508's own row
  EXPECT_EQ(m.rowCaption(3), std::string(17, ' ') + "2508");
  EXPECT_FALSE(m.saveEnabled);  // moving between months is no edit
}

TEST_F(RateFixture, LayoutsByKindAndTrade) {
  ProcRATE& m = Open(sample::kGold);
  for (const auto& [trade, want, layout] : {std::tuple{3, 1, RateLayout::Futures}, std::tuple{4, 1, RateLayout::Futures},
                                            std::tuple{2, 2, RateLayout::Options}}) {
    m.TradeChanged(trade);
    EXPECT_EQ(m.tradeIndex, want) << trade;
    EXPECT_EQ(m.layout, layout) << trade;
  }
  EXPECT_EQ(m.rowCaption(1), "2504");
  EXPECT_TRUE(m.saveEnabled);
  const std::pair<int, RateLayout> kinds[] = {{0, RateLayout::System}, {3, RateLayout::Overseas}, {4, RateLayout::Stock},
                                              {7, RateLayout::Currency}, {9, RateLayout::News}, {10, RateLayout::Options}};
  for (const auto& [kind, layout] : kinds) {
    m.KindChanged(kind);
    EXPECT_EQ(m.layout, layout) << kind;
  }
  EXPECT_EQ(U(m.headCaption()), "商品区分　商品ｺｰﾄﾞ　商品名　　  　　　　　　　関連市況");
}

TEST_F(RateFixture, SaveKeepsTheUnshownBytesAndStoresTheEditedMonth) {
  CodeRec rec = Record(sample::kGold);
  rec.signalRatio = "12345";
  rec.profitRate = "0010";
  rec.lossRate = "0020";
  rec.signalFlags = "3";
  rec.signalReverse = "1";
  rec.spare = "xyz";
  ASSERT_EQ(CodeRecWrite(sample::kGold, rec), IoStatus::Ok);
  ProcRATE& m = Open(sample::kGold);
  m.form.name = "金標準"_sj;
  m.form.margin.rows[3].amount = "310000";  // 2504 gets a row of its own
  m.form.rows[0].end = "250424";
  m.Edited();
  m.SelectRow(2);
  EXPECT_TRUE(m.ownRow[0]);
  ASSERT_TRUE(m.Save());
  const CodeRec saved = Record(sample::kGold);
  EXPECT_EQ(U(RightTrim(saved.name)), "金標準");
  for (auto field : {&CodeRec::signalRatio, &CodeRec::profitRate, &CodeRec::lossRate, &CodeRec::signalFlags,
                     &CodeRec::signalReverse, &CodeRec::spare})
    EXPECT_EQ(saved.*field, rec.*field);
  std::vector<std::int32_t> keys;
  for (const CostRec& r : Costs("PP11")) keys.push_back(r.from);
  EXPECT_EQ(keys, (std::vector<std::int32_t>{20250200, 20250400, 20250800, 99999999}));
  std::vector<DateRec> dates;
  DateLoad("PP11", dates);
  EXPECT_EQ(dates[static_cast<std::size_t>(DateFind(dates, 20250400) - 1)].end, 20250424);
  EXPECT_FALSE(m.saveEnabled);
}

TEST_F(RateFixture, ReadingAnotherProductCopiesItIntoTheTarget) {
  const std::string menu = Env().MenuDir;
  std::string lines;
  for (int r = 0; r < 40; ++r) lines += std::string(498, static_cast<char>('a' + r % 26));
  store.write(menu + "LINE-000.DBF", lines);
  ScriptedMessages boxes({AnsYes});
  ProcRATE& m = Open(30);  // an empty place
  m.form.key = "GR02GR02";
  m.RateKey(K.F1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(m.source, sample::kSoybean);
  EXPECT_EQ(U(m.form.name), "東京一般大豆");
  EXPECT_TRUE(m.saveEnabled);
  ASSERT_TRUE(m.Save());
  EXPECT_EQ(CodeRecBytes(Record(30)), CodeRecBytes(Record(sample::kSoybean)));
  EXPECT_EQ(Codes().CodeKeys[30], "GR02GR02");
  const std::string after = store.read(menu + "LINE-000.DBF");
  EXPECT_EQ(after.substr(29 * 498, 498), after.substr(1 * 498, 498));  // row 30 = row 2
}

TEST_F(RateFixture, KeysThatNameNoProduct) {
  ScriptedMessages boxes({AnsOk, AnsOk, AnsOk});
  ProcRATE& m = Open(sample::kGold);
  m.form.key = "AB";  // padded: no code part
  m.RateKey(K.F1);
  m.form.key = "XXXXQQ99";
  m.RateKey(K.F1);
  m.form.key = "PP11PP1";  // "PP1 " is no plain code
  m.Edited();
  EXPECT_FALSE(m.Save());
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[0].text, boxes.shown[2].text);  // message 38 twice
  EXPECT_EQ(boxes.shown[1].text, QStringLiteral("入力した商品コードは登録されていません。"));
}

TEST_F(RateFixture, DeleteKeepsTradeKindNewsAndSignalBytes) {
  CodeRec rec = Record(sample::kGold);
  rec.profitRate = "0010";
  ASSERT_EQ(CodeRecWrite(sample::kGold, rec), IoStatus::Ok);
  ScriptedMessages boxes({AnsYes});
  ProcRATE& m = Open(sample::kGold);
  bool closed = false;
  m.hooks.Close = [&] { closed = true; };
  m.RateKey(K.F3);
  EXPECT_TRUE(closed);
  const CodeRec gone = Record(sample::kGold);
  EXPECT_TRUE(gone.empty());
  EXPECT_EQ(gone.kind, "0");
  EXPECT_EQ(gone.trade, "1");
  EXPECT_EQ(gone.news.substr(0, 4), "CN07");
  EXPECT_EQ(gone.profitRate, "0010");
  EXPECT_EQ(Codes().CodeKeys[sample::kGold], std::string(8, ' '));
}

TEST_F(RateFixture, HomeAndEndWalkListSelectionOrMaster) {
  ProcRATE& listed = Open(sample::kGold, "PP11SI10");
  listed.RateKey(K.End);
  EXPECT_EQ(listed.target, sample::kNikkei);
  listed.RateKey(K.End);
  EXPECT_EQ(listed.target, sample::kGold);  // after the last the first
  listed.RateKey(K.Home);
  EXPECT_EQ(listed.target, sample::kNikkei);

  ProcRATE& master = Open(sample::kNews);
  master.RateKey(K.End);  // nothing after 41 but empty places: round to record 1
  EXPECT_EQ(master.target, sample::kGold);
  master.RateKey(K.Home);
  EXPECT_EQ(master.target, sample::kNews);
  master.RateKey(K.Home);
  EXPECT_EQ(master.target, sample::kStockGroup);  // options and stocks are editable too

  auto& marks = Codes().CodeMarks;
  marks[0] = 2;
  marks[sample::kNews] = 1;
  marks[sample::kGoldCall] = 2;
  ProcRATE& selected = Open(sample::kGoldCall);
  selected.RateKey(K.End);
  EXPECT_EQ(selected.target, sample::kNews);
}

TEST_F(RateFixture, UnsavedEditsAskBeforeTheEditorMovesOn) {
  ProcRATE& m = Open(sample::kGold);
  m.form.name = "変更"_sj;
  m.Edited();
  {
    ScriptedMessages boxes({AnsCancel});  // stay
    m.RateKey(KeyCodes.End);
    EXPECT_EQ(m.target, sample::kGold);
    EXPECT_TRUE(m.saveEnabled);
  }
  ScriptedMessages boxes({AnsNo});  // discard
  m.RateKey(KeyCodes.End);
  EXPECT_EQ(m.target, sample::kSoybean);
  EXPECT_EQ(U(RightTrim(Record(sample::kGold).name)), "東京金");

  // F8: another working date lists that date's months.
  OpenerTable& t = Openers();
  auto old = t.Core.DateDialog;
  t.Core.DateDialog = [](int& date) {
    date = 20250701;
    return 0;
  };
  m.RateKey(KeyCodes.F8);
  t.Core.DateDialog = old;
  EXPECT_EQ(m.date, 20250701);
  EXPECT_EQ(m.baseDate, 20250701);
  EXPECT_EQ(m.months.TukiMonth[1], 20250800);
}

TEST_F(RateFixture, TwoEditorsAndAMovedRecord) {
  ProcRATE& a = Open(sample::kGold);
  ProcRATE& b = Open(sample::kGold);
  a.form.margin.rows[3].amount = "310000";
  a.Edited();
  ASSERT_TRUE(a.Save());
  b.form.name = "金"_sj;
  b.Edited();
  ASSERT_TRUE(b.Save());  // b changed no month: a's cost row stays
  std::vector<std::int32_t> keys;
  for (const CostRec& r : Costs("PP11")) keys.push_back(r.from);
  EXPECT_EQ(keys, (std::vector<std::int32_t>{20250200, 20250400, 20250800, 99999999}));

  // A conversion moved the product to record 50 meanwhile: the save follows it.
  ProcRATE& c = Open(sample::kGold);
  const CodeRec rec = Record(sample::kGold);
  CodeRec blank = rec;
  CodeRecErase(blank);
  ASSERT_EQ(CodeRecWrite(50, rec), IoStatus::Ok);
  ASSERT_EQ(CodeRecWrite(sample::kGold, blank), IoStatus::Ok);
  c.form.name = "移動後"_sj;
  c.Edited();
  ASSERT_TRUE(c.Save());
  EXPECT_EQ(U(RightTrim(Record(50).name)), "移動後");
  EXPECT_TRUE(Record(sample::kGold).empty());
  // Gone altogether: the save is refused and said so.
  ScriptedMessages boxes({AnsOk});
  ASSERT_EQ(CodeRecWrite(50, blank), IoStatus::Ok);
  c.form.name = "消失"_sj;
  c.Edited();
  EXPECT_FALSE(c.Save());
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(Record(50).empty());
}

TEST_F(RateFixture, ACostFileThatCannotBeWrittenIsSaid) {
  ProcRATE& m = Open(sample::kGold);
  m.form.margin.rows[3].amount = "310000";
  m.Edited();
  m.SelectRow(2);  // 2504 now has a row of its own to write
  const fs::path cost = fs::path(nativePath(CostFileName("PP11")));
  fs::remove(cost);
  fs::create_directories(cost);  // in the way of the file
  ScriptedMessages boxes({AnsOk});
  EXPECT_FALSE(m.Save());
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(m.saveEnabled);  // the edit stays to be saved again
}

TEST_F(RateFixture, AnImpossibleDayIsRefused) {
  ScriptedMessages boxes({AnsOk});
  ProcRATE& m = Open(sample::kGold);
  std::string focused;
  m.hooks.FocusBox = [&](const char* box, int row) { focused = std::string(box) + std::to_string(row); };
  m.form.rows[1].top = "240231";
  m.Edited();
  EXPECT_FALSE(m.Save());
  EXPECT_EQ(focused, "top2");
  EXPECT_EQ(boxes.shown.size(), 1u);
  std::vector<DateRec> dates;
  DateLoad("PP11", dates);
  EXPECT_EQ(dates[1].top, 20240426);
}

// The cost row keeps a band table as its two lowest rows and their line: a typed value
// the row can keep is stored and shown again; one it cannot is refused at the save and
// when the month is left, never dropped.
TEST_F(RateFixture, ATypedBandValueIsStoredOrRefusedNeverDropped) {
  // 2504 shows the 2502 row: thresholds 18000, 15000, 12000; amounts 540000 .. 300000.
  struct Case {
    const char* what;
    std::function<void(RateForm&)> edit;
    std::string focused;  // "" when the save goes through
    std::string row0;     // 以上 of the margin shown when the editor is opened again
  };
  const Case cases[] = {
      {"row 0 off the line of the rows below", [](RateForm& f) { f.margin.rows[0].amount = "600000"; }, "margin0", ""},
      {"row 0 on the line", [](RateForm& f) { f.margin.rows[0].amount = "540000"; }, "", "540000"},
      {"row 0 left blank follows the table",
       [](RateForm& f) {
         f.margin.rows[0].amount.clear();
         f.margin.rows[3].amount = "310000";
       },
       "", "520000"},
      {"row 1 of three off the line", [](RateForm& f) { f.margin.rows[1].amount = "500000"; }, "margin1", ""},
      {"threshold 1 of three off the line", [](RateForm& f) { f.margin.rows[1].threshold = "20000"; }, "marginLow1", ""},
      {"one threshold: row 0 is the table's own and is kept",
       [](RateForm& f) {
         f.margin.rows[0].amount = "600000";
         f.margin.rows[2].amount = f.margin.rows[3].amount = "0";
       },
       "", "600000"},
      {"an amount under a row of 0",
       [](RateForm& f) {
         f.margin.rows[2].amount = "0";
         f.margin.rows[3].amount = "290000";
       },
       "margin3", ""},
      {"rows above the two lowest still as shown follow them",
       [](RateForm& f) { f.margin.rows[2].amount = "370000"; }, "", "510000"},
      {"a commission past 16 bits",
       [](RateForm& f) {
         f.commOpen.clear();
         for (auto& r : f.comm.rows) r.amount.clear();
         f.comm.rows[0].amount = "99999";
       },
       "comm0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CostRec> before = Costs("PP11");
    ProcRATE& m = Open(sample::kGold);
    ASSERT_EQ(m.form.margin.rows[0].amount, "540000");
    std::string focused;
    m.hooks.FocusBox = [&](const char* box, int row) { focused = std::string(box) + std::to_string(row); };
    c.edit(m.form);
    m.Edited();
    ScriptedMessages boxes({AnsOk, AnsOk});
    if (!c.focused.empty()) {
      // Leaving the month keeps it selected, and the save writes nothing.
      EXPECT_FALSE(m.SelectRow(2));
      EXPECT_EQ(m.selected, 1);
      EXPECT_FALSE(m.Save());
      EXPECT_EQ(focused, c.focused);
      EXPECT_EQ(boxes.shown.size(), 2u);
      EXPECT_TRUE(m.saveEnabled);
      std::vector<std::string> keep, now;
      for (const CostRec& r : before) keep.push_back(CostRecBytes(r));
      for (const CostRec& r : Costs("PP11")) now.push_back(CostRecBytes(r));
      EXPECT_EQ(now, keep);
      continue;
    }
    ASSERT_TRUE(m.Save());
    EXPECT_TRUE(boxes.shown.empty());
    ProcRATE& again = Open(sample::kGold);
    EXPECT_EQ(again.form.margin.rows[0].amount, c.row0);
    // The next case starts from the shipped schedule again.
    std::vector<CostRec> rows = before;
    ASSERT_EQ(CostSave("PP11", rows), StoreStatus::Ok);
  }
}

// A save stopped by a crash at any of its steps: after the next start the product's
// master record, month file and cost file are all as they were, or all as saved.
// An older save of the master or its chart rows that a fault left unfinished, under
// either list that can name those files: every writer finishes it before it writes, so
// the next start never brings the old save back over the writer's. The first row is a
// rename saved under a fault and then deleted with F3: the product stays deleted.
TEST_F(RateFixture, AWriterFinishesAListLeftNamingItsFileBeforeItWrites) {
  const fs::path master = nativePath(Env().MenuDir + "CODE0000.DEF");
  const fs::path line = nativePath(LineFileName(0));
  const std::int64_t masterAt = std::int64_t{sample::kGold - 1} * kCodeRecLen;
  const std::int64_t lineAt = std::int64_t{sample::kGold - 1} * linerec::kLength;
  const CodeRec gold = Record(sample::kGold);
  CodeRec renamed = gold;
  renamed.name = "金改名"_sj;
  const std::string oldMaster = CodeRecBytes(renamed);
  LineRec working;
  ScriptedMessages boxes(std::vector<int>(16, AnsYes));
  const auto deleteWithF3 = [&] {
    ProcRATE& m = Open(sample::kGold);
    m.RateKey(K.F3);
    return Record(sample::kGold).empty();
  };
  const auto saveRenamed = [&] {
    ProcRATE& m = Open(sample::kGold);
    m.form.name = "金標準"_sj;
    m.Edited();
    return m.Save() && Record(sample::kGold).name.rfind("金標準"_sj, 0) == 0;
  };
  const auto scale = [&] { return LineWriteScale(0, sample::kGold, 2, 1, 4, 0, 0, 0, working); };
  const auto indicator = [&] {
    return IndicatorSettingsSave(0, sample::kGold, false, 3, true, 1, 0, working, nullptr) == SaveListStatus::Ok;
  };
  struct Row {
    const char* writer;
    fs::path file;
    std::int64_t at;
    std::function<bool()> run;
  };
  const Row rows[] = {{"F3 delete", master, masterAt, deleteWithF3},
                      {"master editor save", master, masterAt, saveRenamed},
                      {"price-scale 記憶", line, lineAt, scale},
                      {"indicator 記憶", line, lineAt, indicator}};
  CodeTableLoad(true);  // the chart-settings rows the lists patch
  ASSERT_TRUE(LineWriteScale(0, sample::kGold, 1, 0, 0, 0, 0, 0, working));
  // The chart row as an older 記憶 left it: a record its writer makes, which the writers
  // of the rows below change.
  const std::string oldLine = readFile(line).substr(static_cast<std::size_t>(lineAt), linerec::kLength);
  for (const std::string& list : {ProgramSaveList(), MenuSaveList()}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.writer) + " with " + list + " left");
      const std::string old = row.file == master ? oldMaster : oldLine;
      SaveList left(nativePath(list));
      left.patch(row.file, row.at, old);
      // The step that would write the file fails: the list stays, as a fault leaves it.
      ASSERT_EQ(left.commit([](const fs::path&, std::int64_t, const std::string&) -> std::optional<bool> { return false; }),
                SaveListStatus::Incomplete);
      ASSERT_TRUE(fs::exists(nativePath(list)));
      EXPECT_TRUE(row.run());
      EXPECT_FALSE(fs::exists(nativePath(ProgramSaveList())));
      EXPECT_FALSE(fs::exists(nativePath(MenuSaveList())));
      const std::string written = readFile(row.file);
      SaveLeftoversRemove();  // what the next start does first
      EXPECT_TRUE(readFile(row.file) == written) << "an old save came back";
      EXPECT_TRUE(readFile(row.file).substr(static_cast<std::size_t>(row.at), old.size()) != old);
      // The next row starts from a product that is there again.
      if (row.file == master) ASSERT_EQ(CodeRecWrite(sample::kGold, gold), IoStatus::Ok);
    }
  }
}

TEST_F(RateFixture, ASaveKilledAtAnyStepLeavesTheProductWhollyOldOrWhollyNew) {
  const fs::path files[] = {fs::path(nativePath(Env().MenuDir + "CODE0000.DEF")), fs::path(nativePath(DateFileName("PP11"))),
                            fs::path(nativePath(CostFileName("PP11")))};
  auto read = [&] {
    std::array<std::string, 3> bytes;
    for (std::size_t i = 0; i < 3; ++i) bytes[i] = readFile(files[i]);
    return bytes;
  };
  const std::array<std::string, 3> old = read();
  // In place, so the master this process holds open is the file read back.
  auto restore = [&] {
    for (std::size_t i = 0; i < 3; ++i) std::ofstream(files[i], std::ios::binary | std::ios::trunc) << old[i];
  };
  ScriptedMessages boxes({AnsOk, AnsOk, AnsOk});
  auto saveInChild = [&](int kill) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int steps = 0;
      SetSaveListHook([&] {
        if (steps++ == kill) ::_exit(3);
      });
      Editor e;
      ProcRATE& m = e.model;
      m.Load("", sample::kGold, sample::kDate);
      m.RateGot();
      m.form.name = "金標準"_sj;
      m.form.margin.rows[3].amount = "310000";  // 2504 gets a row of its own
      m.form.rows[0].end = "250424";
      m.Edited();
      ::_exit(m.Save() ? 0 : 1);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  ASSERT_EQ(saveInChild(-1), 0);
  const std::array<std::string, 3> saved = read();
  for (std::size_t i = 0; i < 3; ++i) ASSERT_NE(saved[i], old[i]) << files[i];

  int finished = -1;
  for (int kill = 0; finished != 0 && kill < 20; ++kill) {
    SCOPED_TRACE("killed at step " + std::to_string(kill));
    restore();
    finished = saveInChild(kill);
    ASSERT_TRUE(finished == 0 || finished == 3);
    SaveLeftoversRemove();  // what the next start does first
    const std::array<std::string, 3> now = read();
    EXPECT_TRUE(now == old || now == saved);
    EXPECT_FALSE(fs::exists(nativePath(ProgramSaveList())));
    for (const fs::path& folder : {files[0].parent_path(), files[1].parent_path()})
      for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().filename().string().find(".~zano"), std::string::npos) << e.path();
  }
  EXPECT_EQ(finished, 0);
}

// A save that takes another product's record and chart-settings rows (F1), killed at
// every step of its commit and at 100 random moments: after the next start the master
// and all eight chart-settings files are wholly as they were or wholly as saved, and
// the record's rows are its product's rows.
TEST_F(RateFixture, ASaveThatMovesRowsKilledAnywhereLeavesMasterAndRowsInStep) {
  std::vector<std::string> names = store.writeChartRowsNamingKeys();
  names.insert(names.begin(), Env().MenuDir + "CODE0000.DEF");
  auto read = [&] { return store.read(names); };
  const std::vector<std::string> old = read();
  auto restore = [&] {
    store.write(names, old);
    CodeTableLoad(false);
  };
  const auto save = [&] {
    ScriptedMessages boxes({AnsYes});
    Editor e;
    ProcRATE& m = e.model;
    m.Load("", 30, sample::kDate);  // an empty place
    m.RateGot();
    m.form.key = "GR02GR02";
    m.RateKey(K.F1);
    ::_exit(m.Save() ? 0 : 1);
  };
  restore();
  const std::chrono::microseconds takes = ChildDuration(save);
  SaveLeftoversRemove();
  const std::vector<std::string> saved = read();
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_NE(saved[i], old[i]) << names[i];
    if (i == 0) continue;
    const std::size_t length = names[i].find("LINE-") != std::string::npos ? kLineRecLen : kLineAuxRecLen;
    EXPECT_EQ(saved[i].substr(29 * length, length), old[i].substr((sample::kSoybean - 1) * length, length)) << names[i];
  }

  auto check = [&](const std::string& how) {
    SCOPED_TRACE(how);
    SaveLeftoversRemove();  // what the next start does first
    CodeTableLoad(false);
    const std::vector<std::string> now = read();
    EXPECT_TRUE(now == old || now == saved);
    EXPECT_FALSE(fs::exists(nativePath(ProgramSaveList())));
    // The record's product and its rows agree in every file.
    const std::string key = CodeKeyOf(30);
    for (std::size_t i = 1; i < names.size(); ++i) {
      const std::size_t length = names[i].find("LINE-") != std::string::npos ? kLineRecLen : kLineAuxRecLen;
      EXPECT_EQ(now[i].substr(29 * length + 2, 8), key) << names[i];
    }
  };
  bool finished = false;
  for (int step = 0; !finished && step < 30; ++step) {
    restore();
    finished = RunStopped(save, step);
    check("stopped at step " + std::to_string(step));
  }
  EXPECT_TRUE(finished);
  std::mt19937 random(20250401);
  for (int round = 0; round < 100; ++round) {
    const auto delay = std::chrono::microseconds(std::uniform_int_distribution<std::int64_t>(0, takes.count())(random));
    restore();
    RunStopped(save, -1, delay);
    check("killed after " + std::to_string(delay.count()) + " us");
  }
}

TEST_F(RateFixture, RemovingTheOwnRowThenTheMonth) {
  ScriptedMessages boxes({AnsYes, AnsYes});
  ProcRATE& m = Open(sample::kGold);
  m.SelectRow(3);  // 2508 has its own row
  m.RateKey(K.F3, 1);
  EXPECT_FALSE(m.ownRow[2]);
  EXPECT_EQ(m.form.margin.rows[3].amount, "300000");  // the 2502 row is in force again
  m.SelectRow(3);
  m.RateKey(K.F3, 1);  // now the month itself
  EXPECT_EQ(m.n, 5);
  EXPECT_EQ(m.selected, 1);
  EXPECT_TRUE(m.saveEnabled);
  ASSERT_TRUE(m.Save());
  std::vector<DateRec> dates;
  DateLoad("PP11", dates);
  EXPECT_EQ(dates.size(), 8u);  // never shorter
  EXPECT_EQ(DateFind(dates, 20250800), 0);
  const std::vector<CostRec> costs = Costs("PP11");
  EXPECT_EQ(costs.size(), 3u);
  EXPECT_EQ(costs[1].from, 99999999);
}

TEST_F(RateFixture, ListingTakesTheDialogByCtrlAndTheCheckBox) {
  int asked = 0;
  DialogHandler old = setDialogHandler([&](QDialog&) {
    ++asked;
    return 0;
  });
  ProcRATE& m = Open(sample::kGold);
  m.RateKey(K.F7, 16);  // Ctrl, box unticked: the dialog, cancelled
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(fs::exists(store.root() / "CONV" / "RATE8.TXT"));
  m.checkFile = true;
  m.RateKey(K.F7, 16);  // Ctrl, box ticked: straight to the file
  setDialogHandler(old);
  EXPECT_EQ(asked, 1);
  const std::string text = readFile(store.root() / "CONV" / "RATE8.TXT");
  EXPECT_EQ(text.substr(0, 14), "(PP11)250303\r\n");
  ScriptedMessages boxes({AnsOk});
  ProcRATE& overseas = Open(sample::kNyGold);
  overseas.RateKey(K.F7);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("通産商品・農水商品以外は証拠金一覧を出力できません。"));
}

}  // namespace
