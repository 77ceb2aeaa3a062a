#include "scan/ScanRun.h"

#include "Cp932.h"
#include "HeadlessView.h"
#include "ProgramFixture.h"
#include "SampleStore.h"
#include "calendar/TukiList.h"
#include "load/GrphRead.h"
#include "load/LoadView.h"
#include "program/FrameState.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/ChartSettings.h"
#include "NativePath.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zano;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;


// Products of the shipped master, with prices generated up to the last day of June 2025.
constexpr int kGold = 1;         // PP11, six months
constexpr int kSilver = 2;       // PP12, six months
constexpr int kNikkei = 61;      // SI10, five months
constexpr int kDate = 20250627;  // a Friday

class ScanRun : public test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    std::error_code ec;
    fs::copy(ZANO_DATA_DIR, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    EnvRead();
    CodeTableLoad(true);
    sample::Options o;
    o.from = 20250101;
    o.to = 20250630;
    o.codes = {"PP11", "PP12", "SI10", "TB41"};
    sample::Generate(o);
    ZanoFrame().HostMode = 1;
    Zano().TradeDate = kDate;
    s.SortSpan = 0;
    s.SortRec = kGold;
    s.SortDate = kDate;
    s.LineFlags[0] = 0;
    s.Bars.Dimension(400);
    ReadDays(s);
  }
  // The rows' product codes and dates.
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    for (int r = 2; r < table.Rows(); ++r) out.push_back(std::string(table.Cell(r, 0).substr(1, 4)) + " " + std::string(table.Cell(r, 1)));
    return out;
  }
  void Run(const std::string& max, const std::string& min) {
    s.SortDirty = true;
    SortRun(s, table, columns, max, min, view, hooks);
  }
  SortState s;
  ScanTable table;
  std::vector<ScanColumn> columns;
  test::HeadlessView view;
  ScanHooks hooks;
};

TEST_F(ScanRun, WalksTheListPassingOverOptionsNewestBarFirst) {
  s.SortCodes = "PP11TB41SI10";
  std::vector<int> messages;
  hooks.MsgLine = [&](int n) { messages.push_back(n); };
  bool refresh = true;
  hooks.RefreshEnabled = [&] { return refresh; };
  std::vector<bool> switched;
  hooks.SetRefreshEnabled = [&](bool on) { switched.push_back(on); };
  Run("今日"_sj, "今週頭"_sj);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"PP11 20250627", "PP11 20250626", "PP11 20250625", "PP11 20250624",
                                              "PP11 20250623", "SI10 20250627", "SI10 20250626", "SI10 20250625",
                                              "SI10 20250624", "SI10 20250623"}));
  EXPECT_EQ(table.Cell(0, 1), "  日付"_sj);
  EXPECT_EQ(messages, std::vector<int>{1});
  EXPECT_EQ(switched, (std::vector<bool>{false, true}));
  EXPECT_FALSE(s.SortDirty);
  // The month captions of the first product: "当限", "08月" ..., "先限" after its six months.
  EXPECT_EQ(s.SortCaptions[7][0], "先限"_sj);
  // While a reload runs elsewhere nothing happens.
  refresh = false;
  table.Resize(2);
  Run("今日"_sj, "今週頭"_sj);
  EXPECT_EQ(table.Rows(), 2);
}

// Rows worked out on several threads come out as from one: every cell, products in
// the list's order.
TEST_F(ScanRun, RowsOnWorkersEqualOneThread) {
  s.SortCodes = "PP11PP12SI10TB41";
  // A pattern showing 移動 over two periods, 一目 and 九重 (display mode 1, the price group).
  std::string pattern = "テスト\r\n"_sj;
  for (int i = 1; i <= 35; ++i) pattern += (i == 2 ? "00000681" : i == 9 ? "00000282" : i == 3 ? "00000283" : "00000000") + std::string("00000000\r\n");
  test::writeFile(fs::path(nativePath(PatternFileName(2))), pattern);
  s.Pattern = 1;
  auto cells = [&] {
    std::vector<std::string> out;
    for (int r = 0; r < table.Rows(); ++r)
      for (int c = 0; c < table.Cols(); ++c) out.emplace_back(table.Cell(r, c));
    return out;
  };
  s.SortThreads = 1;
  Run("今日"_sj, "去年頭"_sj);
  const std::vector<std::string> one = cells();
  const int rowBar = s.SortRowBar;
  ASSERT_GT(table.Cols(), 6);  // indicator columns besides the prices
  ASSERT_GT(table.Rows(), 300);
  for (int threads : {2, 4, 0}) {
    s.SortThreads = threads;
    Run("今日"_sj, "去年頭"_sj);
    EXPECT_EQ(cells(), one) << threads << " threads";
    EXPECT_EQ(s.SortRowBar, rowBar);
  }
}

TEST_F(ScanRun, RangeEndBeforeTheNewestBarAndStartAfterIt) {
  Run("先週末"_sj, "先週頭"_sj);  // the week before: Monday 16 to Sunday 22 June
  EXPECT_EQ(Rows(), (std::vector<std::string>{"PP11 20250620", "PP11 20250619", "PP11 20250618", "PP11 20250617",
                                              "PP11 20250616"}));
  // A day past the newest bar: the one row of the newest bar examined.
  s.SortDate = 20250704;
  Run("今日"_sj, "今日"_sj);
  EXPECT_EQ(Rows(), std::vector<std::string>{"PP11 20250630"});
}

TEST_F(ScanRun, StoppingKeepsTheRowsSoFar) {
  s.SortCodes = "PP11PP12SI10";
  bool closeEnabled = true;
  int loads = 0;
  hooks.CloseEnabled = [&] {
    // The user pressed 閉じる during the first product's load.
    ++loads;
    closeEnabled = loads > 1;
    return closeEnabled;
  };
  bool reenabled = false;
  hooks.SetCloseEnabled = [&](bool on) { reenabled = on; };
  Run("今日"_sj, "今日"_sj);
  EXPECT_EQ(Rows(), std::vector<std::string>{"PP11 20250627"});
  EXPECT_TRUE(reenabled);
}

// 強制表示 pressed at every turn of the events, on one thread and on several: each load
// in hand ends once it has read its first row (here a week back from the newest bar, the
// range ending last Friday), so every product of the list keeps its place in the table
// with the newest row of a whole scan, and the run goes on with the products after it.
TEST_F(ScanRun, ForcedDisplayEndsALoadOnlyOnceItHasARow) {
  std::string codes;
  for (int i = 0; i < 6; ++i) codes += "PP11PP12SI10";
  s.SortCodes = codes;
  const auto firstRows = [&] {
    std::vector<std::string> out;
    std::string product;
    for (int r = 2; r < table.Rows(); ++r) {
      if (table.Cell(r, 0) == product) continue;
      product = table.Cell(r, 0);
      out.push_back(std::string(table.Cell(r, 0).substr(1, 4)) + " " + std::string(table.Cell(r, 1)));
    }
    return out;
  };
  s.SortThreads = 1;
  Run("先週末"_sj, "去年頭"_sj);
  const std::vector<std::string> whole = firstRows();
  ASSERT_EQ(whole.size(), 18u);
  EXPECT_EQ(whole[0], "PP11 20250620");
  const int wholeRows = table.Rows();

  view.onYield = [](test::HeadlessView& v) {
    if (!v.panel_) return;
    v.caption_ = "強制表示"_sj;
    v.panel_ = false;
  };
  for (int threads : {1, 2, 8}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    s.SortThreads = threads;
    s.SortSpeed = kSpeedFast;
    Run("先週末"_sj, "去年頭"_sj);
    EXPECT_EQ(firstRows(), whole);
    EXPECT_LT(table.Rows(), wholeRows);  // the loads were cut short
    EXPECT_FALSE(view.panel_);
  }
}

TEST_F(ScanRun, TheFarthestMonthOfEachProduct) {
  // Every cell of the rows of the products from `first` on in `codes`, of the day alone,
  // with month choice `choice`.
  auto rows = [&](int first, const std::string& codes, int choice) {
    s.SortRec = first;
    s.SortCodes = codes;
    s.LineFlags[0] = choice;
    Run("今日"_sj, "今日"_sj);
    std::vector<std::string> out;
    for (int r = 2; r < table.Rows(); ++r) {
      std::string line;
      for (int c = 0; c < table.Cols(); ++c) line += table.Cell(r, c) + "|";
      out.push_back(line);
    }
    return out;
  };
  std::string rec;
  TukiArrays months;
  ASSERT_EQ(TukiList(rec, kGold, kDate, months), 6);
  ASSERT_EQ(TukiList(rec, kNikkei, kDate, months), 5);
  ASSERT_EQ(TukiList(rec, kSilver, kDate, months), 6);
  // Each product alone with its own 先限, and with its nearest month.
  const std::vector<std::string> gold = rows(kGold, "PP11", 7), nikkei = rows(kNikkei, "SI10", 6),
                                 silver = rows(kSilver, "PP12", 7), nearest = rows(kNikkei, "SI10", 0);
  ASSERT_EQ(nikkei.size(), 1u);
  ASSERT_NE(nikkei, nearest);  // the months' prices differ
  // 先限 of a product of six months: SI10 lists five, and takes its own farthest; the
  // choice itself stays for later products.
  EXPECT_EQ(rows(kGold, "PP11SI10", 7), (std::vector<std::string>{gold[0], nikkei[0]}));
  EXPECT_EQ(s.LineFlags[0], 7);
  EXPECT_EQ(rows(kNikkei, "SI10PP12", 7), (std::vector<std::string>{nikkei[0], silver[0]}));
}

TEST_F(ScanRun, CaptionsAndPatternWords) {
  // Indicator 1's captions: three letters and blanks, " 25日 ", then a blank third ends them.
  std::string rec = "abc   " + std::string(" 25日 "_sj) + std::string(6 * 14, ' ');
  rec += std::string(134 - 2 - rec.size(), '0') + "\r\n";
  std::string file = rec;
  for (int i = 2; i <= 35; ++i) file += std::string(132, ' ') + "\r\n";
  test::writeFile(fs::path(nativePath(Env().MenuDir + "DAYS-001.DEF")), file);
  s.SortSpan = 1;
  ReadDays(s);
  EXPECT_EQ(s.SortDays[1][1], 0);
  EXPECT_EQ(s.SortDays[2][1], 25);
  EXPECT_EQ(s.SortCaptions[3][1], std::string(6, ' '));
  EXPECT_EQ(s.SortCaptions[0][0], "当限"_sj);

  // A pattern word of 0x80 (shown, but no line) loads hidden; a word with a line stays.
  test::writeFile(fs::path(nativePath(PatternFileName(2))),
                  "テスト\r\n00000080000000FF\r\n00000281000003FF\r\n"_sj);
  s.Pattern = 1;
  ReadLinePattern(s);
  EXPECT_EQ(s.LineFlags[1], 0);
  EXPECT_EQ(s.LineFlags[2], 0x281);
  EXPECT_EQ(s.LineFlags2[2], 0x3FF);
  EXPECT_EQ(s.LineFlags[3], 0);  // past the end of the file
}

TEST_F(ScanRun, AListNamingACodeTwiceIsWalkedByPlaceAndEnds) {
  s.SortCodes = "PP11PP12PP11SI10";
  Run("今日"_sj, "今日"_sj);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"PP11 20250627", "PP12 20250627", "PP11 20250627", "SI10 20250627"}));
  // The step from a place: the second PP11 goes on to SI10, the last place ends the walk.
  int place = 8;
  EXPECT_EQ(SortNextProduct(s.SortCodes, kGold, kDate, &place), kNikkei);
  EXPECT_EQ(place, 12);
  EXPECT_EQ(SortNextProduct(s.SortCodes, kNikkei, kDate, &place), 0);
  // Skipped entries between repeats: the option TB41 is passed over at every place.
  s.SortCodes = "PP11TB41PP11TB41";
  Run("今日"_sj, "今日"_sj);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"PP11 20250627", "PP11 20250627"}));
}

TEST_F(ScanRun, NextProductOfListAndSelection) {
  EXPECT_EQ(SortNextProduct("PP11TB41SI10", kGold, kDate), kNikkei);
  EXPECT_EQ(SortNextProduct("PP11TB41", kGold, kDate), 0);  // a list ending in skipped products
  EXPECT_EQ(SortNextProduct("PP11SI10", kNikkei, kDate), 0);
  auto& marks = Codes().CodeMarks;
  marks[0] = 3;
  marks[kGold] = 1;
  marks[64] = 2;  // TB41, an option
  marks[kSilver] = 3;
  EXPECT_EQ(SortNextProduct("", kGold, kDate), kSilver);
  EXPECT_EQ(SortNextProduct("", kSilver, kDate), 0);
  marks[0] = 0;
  EXPECT_EQ(SortNextProduct("", kGold, kDate), 0);  // only the first product
}

}  // namespace
