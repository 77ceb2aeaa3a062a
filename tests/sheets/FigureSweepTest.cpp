// Every figure the sheets draw, fed the largest and smallest values their source holds and
// the product with the most decimals, read back in the font it is drawn in: the market
// data sheet, the contract-month list, the option board and list, and the manual entry,
// each opened as the user opens it in a frame of the first size, once in the cell font
// and once in the desktop's own font. A window that shows figures joins the table.
#include "ChildFrame.h"
#include "Cp932.h"
#include "FigureSweep.h"
#include "OptionFixture.h"
#include "datasheet/FormList.h"
#include "entry/FormRegs.h"
#include "option/FormCont.h"
#include "program/Openers.h"
#include "screen/WindowList.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QFont>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zano;
using namespace zano::test;

namespace {

struct FigureRow {
  std::string name;
  // Opens the window, settled and shown at the size the row is about; null when it
  // could not be opened.
  std::function<QWidget*()> render;
  std::vector<Figure> expected;
};

constexpr int kDecimals = option::kFuture2;  // DC13: three decimals, the most a product has

// A day's figures of one contract month.
struct Feed {
  const char* name;
  double close, previous;  // 終値 on the day and the day before (0: none)
  double volume, tenbai, kaimodoshi, interest, katadate, jikoUri, jikoKai, shopUri, shopKai;
  double strikeVolume, strikeInterest;  // strike 1200 of the option
  std::vector<Figure> counts;           // the counts a window shows, as they read
  std::vector<Figure> prices;           // the prices and the change
};

const Feed kFeeds[] = {
    // A large market's day: eight-digit counts read whole, and an eight-digit price's
    // change by its own digits.
    {"eight digits", 12345678, 12345600, 98765432, 12345678, 23456789, 87654321, 76543210, 135790, 246801, 2146, 1234,
     98765432, 87654321,
     {{"98765432"}, {"87654321"}},
     {{"12345678", Fit::OrOverflow}, {"+78"}}},
    // A change wider than its template keeps its sign or shows the overflow form.
    {"wide change", 124666, 1210, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, {{"124666", Fit::OrOverflow}, {"+123456", Fit::OrOverflow}}},
    // The store's fields at their limits: what no column holds shows the overflow form.
    {"field limits", 1e9, 1210, 2147483647, 2147483647, 0, -2147483648.0, 2147483647, 999999, 0, 2146, 2147,
     2147483647, -2147483648.0,
     {{"2147483647", Fit::OrOverflow}, {"-2147483648", Fit::OrOverflow}},
     {{"1000000000", Fit::OrOverflow}, {"+999998790", Fit::OrOverflow}}},
};

class FigureSweepTest : public OptionFixture {
 public:
  void SetUp() override {
    OptionFixture::SetUp();
    // Record 3 becomes a product with three decimals.
    CodeEntry under = CodeEntry::Product("1", "FU11", "先物"_sj, "####0", "####0");
    under.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", ""};
    under.volume = under.openInterest = "あり"_sj;
    CodeEntry opt = under;
    opt.label = opt.code = "OP11";
    opt.name = "オプション"_sj;
    opt.trade = "2";
    opt.putCall = "FU11    ";
    CodeEntry decimals = CodeEntry::Product("1", "DC13", "金利"_sj, "##0.000", "##0.000");
    decimals.sessions = under.sessions;
    decimals.volume = decimals.openInterest = "あり"_sj;
    store.writeMaster({under, opt, decimals}, 10);
    store.writeMonths("DC13", {{20250500, 20241001, 20250530}, {20250600, 20241101, 20250630}});
    ASSERT_GT(CodeTableLoad(false), 0);
    ResetTuki();
    ASSERT_TRUE(Reg().Open(store.root() / "settings.db"));
    Forms().FormAddWidth = 8 * 15;
    Forms().FormAddHeight = 28 * 15;
    SheetsInstall();
  }
  void TearDown() override {
    frame.reset();
    ResetOpeners();
    ResetWindowList();
    ResetForms();
    Reg().Close();
    OptionFixture::TearDown();
  }

  // Month k of `code` on `date` with the feed's figures (the close alone on the day before).
  void Write(const std::string& code, int date, int k, const Feed& f, double close, float strike = 0) {
    std::string rec;
    TukiArrays months;
    ASSERT_GE(TukiList(rec, CodeIndex(code), date, months), k);
    PriceValues v{};
    PriceFlags fl{};
    v[4] = close, fl[4] = 1;
    if (date == option::kDay) {
      v[7] = strike > 0 ? f.strikeVolume : f.volume;
      v[8] = strike > 0 ? f.strikeInterest : f.interest;
      v[10] = f.tenbai, v[12] = f.kaimodoshi, v[13] = f.jikoUri, v[14] = f.jikoKai, v[16] = f.katadate;
      v[17] = f.shopUri, v[18] = f.shopKai;
      for (int i : {7, 8, 10, 12, 13, 14, 16, 17, 18}) fl[static_cast<std::size_t>(i)] = 8;
    }
    DataDirMake(code);
    PriceWriter w;
    ASSERT_EQ(PriceWrite(w, code, date, 0, months, k, v, fl, strike, strike > 0 ? 1 : 0), PriceWriteStatus::Written)
        << code << " " << date;
    ASSERT_TRUE(w.close());
  }
  void FeedStore(const Feed& f) {
    Write("FU11", option::kBefore, 1, f, f.previous);
    Write("FU11", option::kDay, 1, f, f.close);
    Write("OP11", option::kBefore, 1, f, f.previous, 1200);
    Write("OP11", option::kDay, 1, f, f.close, 1200);
    Write("DC13", option::kBefore, 1, f, 100.001);
    Write("DC13", option::kDay, 1, f, 123.456);
  }
  // The window opened last, settled in the frame.
  QWidget* Opened() {
    ChildFrame::Settle();
    return frame->ActiveForm();
  }

  std::unique_ptr<ChildFrame> frame;
};

TEST_F(FigureSweepTest, EveryFigureReadsAsItselfInTheFontItIsDrawnIn) {
  const std::vector<Figure> decimals = {{"123.456"}, {"+23.455"}};
  // The breakdown's own figures: the counts it derives from the feed's eight-digit day.
  const auto breakdown = [](const Feed& f) {
    return f.volume > 0 && f.volume < 1e8
               ? std::vector<Figure>{{"86419754"}, {"75308643"}, {"76543210"}, {"135790"}}
               : std::vector<Figure>{};
  };
  const auto all = [&](const Feed& f, bool withBreakdown) {
    std::vector<Figure> out = f.counts;
    out.insert(out.end(), f.prices.begin(), f.prices.end());
    if (withBreakdown) for (const Figure& b : breakdown(f)) out.push_back(b);
    return out;
  };
  // The desktop's font around the grids, whose figures are drawn in the screen font.
  const AppFontScope desktop(QStringLiteral("DejaVu Sans"));
  for (const SweepFont& font : SweepFonts()) {
    Zano().ScreenFont = font.screenFont;
    for (const Feed& f : kFeeds) {
      FeedStore(f);
      const std::vector<FigureRow> rows = {
          {"sheet", [&] { return Openers().Sheets.ListShow(1, "", option::kUnder, option::kDay, 3); }, all(f, true)},
          {"sheet with decimals",
           [&] { return Openers().Sheets.ListShow(1, "", kDecimals, option::kDay, 2); }, decimals},
          // The month list's display modes: prices over the breakdown, prices with volume
          // and open interest, the breakdown alone.
          {"month list, prices and breakdown",
           [&] { return Openers().Sheets.ListLineShow(1, "", option::kUnder, option::kDay, 3, 1, 1); }, all(f, true)},
          {"month list, prices",
           [&] { return Openers().Sheets.ListLineShow(1, "", option::kUnder, option::kDay, 3, 1, 2); }, all(f, false)},
          {"month list, breakdown",
           [&] { return Openers().Sheets.ListLineShow(1, "", option::kUnder, option::kDay, 3, 1, 3); }, breakdown(f)},
          {"month list with decimals",
           [&] { return Openers().Sheets.ListLineShow(1, "", kDecimals, option::kDay, 2, 1, 2); }, decimals},
          {"option board",
           [&] {
             Openers().Sheets.ContShow(1, 0, 0, option::kOption, option::kDay, 3, -1);
             return Opened();
           },
           all(f, false)},
          {"option list",
           [&] {
             Openers().Sheets.ContLineShow(1, option::kOption, option::kDay, 3, 1, 2, {"    1200"}, 0);
             return Opened();
           },
           f.counts},
          {"入力", [&] { return RegsShow(1, "", option::kUnder, option::kDay, 3); }, all(f, true)},
          {"入力 with decimals", [&] { return RegsShow(1, "", kDecimals, option::kDay, 2); }, decimals},
      };
      for (const FigureRow& row : rows) {
        SCOPED_TRACE(testing::Message() << font.what << ", " << f.name << ", " << row.name);
        frame = std::make_unique<ChildFrame>();
        QWidget* w = row.render();
        ASSERT_NE(w, nullptr);
        // At the size it opens at, then maximised in the frame of the first size, as the
        // user reads a day of figures.
        for (const bool maximised : {false, true}) {
          if (maximised) ChildFrame::SubOf(w)->showMaximized();
          ChildFrame::Settle();
          const std::string where = row.name + (maximised ? ", maximised" : ", first size");
          std::vector<ShownText> texts = GridTexts(*w);
          for (const ShownText& box : NumberBoxes(*w)) texts.push_back(box);
          for (const std::string& f : SweepFailures(where, texts, row.expected)) ADD_FAILURE() << f;
        }
        if (auto* regs = dynamic_cast<FormRegs*>(w)) regs->model().saveEnabled = false;
        frame.reset();
        ResetWindowList();
      }
    }
  }
  Zano().ScreenFont.clear();
}

}  // namespace
