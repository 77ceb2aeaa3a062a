// The closed-position window's keys, pages, marks, period moves with unsaved edits,
// closing, output file name and report.
#include "closed/ProcHIST.h"

#include "Cp932.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "brokers/BrokerFiles.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

constexpr auto K = KeyCodes;

Trade Closed(std::int32_t close, std::int64_t net, const char* memo = "") {
  Trade t;
  t.kind = kSoldClosed;
  t.code = "PP11";
  t.month = 20070600;
  t.units = 1;
  t.open = 20060901;
  t.openPrice = 1000;
  t.close = close;
  t.closePrice = 990;
  t.diff = net;
  t.net = net;
  t.memo = memo;
  t.display = "   ####0";
  return t;
}

// One account holds three closed trades with nets of 300, -50 and 20, which add up to the 270 seen
// in the tests. Window builds and loads the window, and the tests then drive it through Key and
// Click.
class ProcHISTTest : public testing::Test {
 protected:
  void SetUp() override {
    fx.writeMaster({CodeEntry::Product("1", "PP11", "東京金"_sj)}, 400);
    ASSERT_GT(CodeTableLoad(false), 0);
    fx.writeMonths("PP11", {{20070600, 20060101, 20070625}});
    fx.write(folder + "DATA0000.DEF");
    // The message boxes' buttons come from the shipped CHK.DEF.
    std::ifstream chk(std::filesystem::path(ZANO_DATA_DIR) / "CHK.DEF", std::ios::binary);
    std::ostringstream bytes;
    bytes << chk.rdbuf();
    fx.write("CHK.DEF", bytes.str());
    DataRec rec = DataRecParse(DataRecBlank());
    rec.fiscalStart = "0401";
    rec.name = "口座一"_sj;
    rec.level = "1";
    ASSERT_EQ(DataRecWrite(folder, 1, rec), BrokerStatus::Ok);
    std::string take;
    // The sixth line holds the pattern of the output file name. The base date replaces yyyymmdd,
    // which gives HIST20070315.TXT.
    for (int r = 1; r <= 6; ++r) {
      std::string line = r == 6 ? "HISTyyyymmdd.TXT" : "";
      // Every line is padded to 76 bytes before its line end; the 16-character pattern gets 60
      // blanks.
      take += line + std::string(76 - line.size(), ' ') + "\r\n";
    }
    fx.write(Env().DataDir + "TAKE0000.DEF", take);
    std::string hist, give;
    for (const Trade& t : {Closed(20061010, 300, "memo"), Closed(20061011, -50), Closed(20061012, 20)}) {
      std::string h, g;
      ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      hist += h;
      give += g;
    }
    fx.write(AccountFile(folder, "HIST", 1, ".DAT"), hist);
    fx.write(AccountFile(folder, "GIVE", 1, ".DAT"), give);
  }

  ProcHIST& Window(int level = 1) {
    // The fixture owns the window, so a second call destroys the first one and any reference to
    // it.
    window = std::make_unique<ProcHIST>(folder, level, std::vector<int>{1}, 2, 0, 20070315);
    window->Load();
    window->SetPage(10);
    return *window;
  }

  StoreFixture fx;
  const std::string folder = Env().DataDir + "$$13\\";
  std::unique_ptr<ProcHIST> window;
};

TEST_F(ProcHISTTest, TheLoadedWindow) {
  ProcHIST& m = Window();
  EXPECT_EQ(HistWindowText(folder, 1), "落玉(口座一) #CalcHist 1"_sj);
  EXPECT_EQ(m.outputFile, "HIST20070315.TXT");
  EXPECT_EQ(m.Rows(), 3);
  EXPECT_EQ(m.cursor, 1);
  EXPECT_EQ(m.table.Sums().totals.net, 270);
}

TEST_F(ProcHISTTest, PagesAndTheirFunctionKeyLines) {
  ProcHIST& m = Window(1);
  EXPECT_EQ(m.FunEntry(0), 62);
  EXPECT_EQ(m.FunEntry(1), 64);  // Shift shows the other page
  m.Key(K.F9);
  EXPECT_EQ(m.table.Filter(), 1);
  EXPECT_EQ(m.FunEntry(0), 61);
  // Shift turns F9 round and steps the filter back from 1 to 0.
  m.Key(K.F9, 1);
  EXPECT_EQ(m.table.Filter(), 0);
  m.Key(K.F10);
  EXPECT_EQ(m.ShownPage(0), 2);
  EXPECT_EQ(m.ShownPage(1), 1);
  m.RightsLevel = 2;
  // On the second page the line also depends on the rights: level 1 had entry 64, level 2 gets 63.
  EXPECT_EQ(m.FunEntry(0), 63);
}

TEST_F(ProcHISTTest, LayoutKeys) {
  ProcHIST& m = Window();
  // Home and Right step forward through layouts 0, 1 and 2, Shift with Home and Left step back,
  // and both directions wrap round at the ends.
  const struct {
    int key, shift, from, to;
  } cases[] = {{K.Home, 0, 0, 1}, {K.Home, 1, 0, 2}, {K.Home, 0, 2, 0}, {K.Right, 0, 2, 0}, {K.Left, 0, 0, 2}};
  for (const auto& c : cases) {
    // The starting layout is set directly, so no case depends on the one before it.
    m.type = c.from;
    m.Key(c.key, c.shift);
    EXPECT_EQ(m.type, c.to) << c.key << " " << c.shift << " from " << c.from;
  }
}

TEST_F(ProcHISTTest, MarksByKeyAndClick) {
  ProcHIST& m = Window();
  m.Key('+');  // every profit marked already: all unmarked
  EXPECT_EQ(m.table.Sums().totals.net, -50);
  m.Key('+');
  EXPECT_EQ(m.table.Sums().totals.net, 270);
  // This key unmarks every row, and the star key below marks them all again.
  m.Key('/');
  EXPECT_EQ(m.table.Sums().totals.net, 0);
  m.Key('*');
  // A click on the cursor row inverts its mark; on another row it moves the cursor.
  m.Click(2);
  EXPECT_EQ(m.cursor, 2);
  EXPECT_EQ(m.table.Sums().totals.net, 270);
  m.Click(2);
  // Row 2 is the trade with the net of -50, so leaving it out raises the sum from 270 to 320.
  EXPECT_EQ(m.table.Sums().totals.net, 270 - m.table.Entries()[static_cast<std::size_t>(m.CursorEntry())].trade().net);
}

TEST_F(ProcHISTTest, APeriodMoveWithEditsAsksFirst) {
  ProcHIST& m = Window();
  // The flag alone stands for unsaved edits here; no row is really changed.
  m.saveEnabled = true;
  m.Key(K.F10);
  {
    ScriptedMessages boxes({AnsCancel});  // the period and the edits stay
    // PageDown moves to the year before, so the period would start on 2005-04-01 if the question
    // were not cancelled.
    m.Key(K.PageDown);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(m.table.Top(), 20060401);
    EXPECT_TRUE(m.saveEnabled);
  }
  {
    // Each block scripts its own answer, and the first box script is gone before this one starts.
    ScriptedMessages boxes({AnsNo});  // the edits dropped, and the period moves
    m.Key(K.PageDown);
    EXPECT_EQ(m.table.Top(), 20050401);
    EXPECT_FALSE(m.saveEnabled);
  }
}

TEST_F(ProcHISTTest, ClosingWithEditsAndCancelStays) {
  ProcHIST& m = Window();
  m.saveEnabled = true;
  ScriptedMessages boxes({AnsCancel});
  EXPECT_FALSE(m.MayClose());
  EXPECT_TRUE(m.saveEnabled);
}

TEST_F(ProcHISTTest, TheChartOfTheCursorRow) {
  ProcHIST& m = Window();
  PositionRecord got;
  // A value the window would not pass, so a chart that was never opened cannot look like a match.
  int choice = -9;
  // The opener is replaced to record what the window passes on, and no chart is created.
  Openers().ChartData.GrphShow = [&](int, int, const std::string&, int, int, int, int, int c,
                                     const PositionRecord& p) -> QWidget* {
    got = p;
    choice = c;
    return nullptr;
  };
  // F6 opens the chart on the first page; after F10 the same key prints.
  m.Key(K.F6);
  // The replacement refers to local variables of this test, so it must be removed before they go
  // out of scope.
  ResetOpeners();
  EXPECT_EQ(got.code, "PP11");
  EXPECT_EQ(got.kind, 1);  // sold first
  EXPECT_EQ(got.account, 1);
  EXPECT_EQ(got.month, 20070600);
  // The chart receives the day the trade was opened, not the day it was closed.
  EXPECT_EQ(got.date, 20060901);
  EXPECT_EQ(choice, 2);  // the one month trading then
}

TEST_F(ProcHISTTest, OutputNeedsALevel) {
  ProcHIST& m = Window(0);
  m.Key(K.F10);
  ScriptedMessages boxes({1});
  // At level 0 both output keys are refused, each with its own message box, which makes two in
  // all.
  EXPECT_EQ(m.Key(K.F6), HistAction::None);
  EXPECT_EQ(m.Key(K.F7), HistAction::None);
  EXPECT_EQ(boxes.shown.size(), 2u);
  // The level is read at each key press, so raising it takes effect in the open window.
  m.RightsLevel = 1;
  EXPECT_EQ(m.Key(K.F6), HistAction::Print);
  EXPECT_EQ(m.Key(K.F7), HistAction::File);
}

TEST_F(ProcHISTTest, TheReportLeavesOutUnmarkedRowsAndNamesTheProduct) {
  ProcHIST& m = Window();
  // The first click only moves the cursor to row 2; the second one inverts its mark.
  m.Click(2);
  m.Click(2);  // the -50 row unmarked
  std::string unread;
  const std::vector<std::string> lines = m.Report(false, unread);
  EXPECT_EQ(unread, "");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1].substr(0, 10), "＊落玉    "_sj);
  // The heading names the fiscal year by its first year, and its range ends on the base date of 15
  // March instead of the period's last day.
  EXPECT_NE(lines[1].find("2006年度：2006年04月01日(土)～2007年03月15日(木)"_sj), std::string::npos);
  // The report ends with an empty line, so the two marked trades are the two lines before it.
  std::vector<std::string> rows(lines.end() - 3, lines.end() - 1);
  // Newest closing first; the row without a memo shows the product's name.
  EXPECT_NE(rows[0].find("061012"), std::string::npos);
  EXPECT_NE(rows[0].find("東京金"_sj), std::string::npos);
  EXPECT_NE(rows[1].find("memo"), std::string::npos);
  EXPECT_EQ(lines.back(), "");
}

}  // namespace
