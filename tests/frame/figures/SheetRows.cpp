// The sheets' rows of the figure table: the market data sheet, the contract-month list in
// its display modes, the option board and list, and 入力, each opened as the user opens
// it in a frame of the first size, at the size it opens at and maximised, fed a large
// market's eight-digit day, a change wider than its template and the store's fields at
// their limits, and a product of three decimals. Their figures are drawn in the screen
// font inside the desktop's own.
#include "FigureTable.h"

#include "ChildFrame.h"
#include "Grid.h"
#include "Panel3D.h"
#include "Cp932.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "datasheet/FormList.h"
#include "entry/FormRegs.h"
#include "master/DateCost.h"
#include "option/FormCont.h"
#include "program/Openers.h"
#include "screen/WindowList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "store/PriceStore.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace zano::test {
namespace {

using namespace zano::literals;

// Records of the master: a futures product, its option, and a product of three decimals.
constexpr int kUnder = 1, kOption = 2;
// The day the sheets show, and the day before (Wednesday and Tuesday).
constexpr int kDay = 20250416, kBefore = 20250415;

constexpr int kDecimals = 3;  // DC13: three decimals, the most a product has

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
    // The store's fields at their limits (the largest single below the price ceiling,
    // counts at 2^31 - 1; the writer stores no negative count): what no column holds
    // shows the overflow form.
    {"field limits", 999999936, 1210, 2147483647, 2147483647, 0, 2147483647, 2147483647, 999999, 0, 2146, 2147,
     2147483647, 2147483647,
     {{"2147483647", Fit::OrOverflow}},
     {{"999999936", Fit::OrOverflow}, {"+999998726", Fit::OrOverflow}}},
};

// A small store on the day: FU11 with three months, its option OP11 over the same months
// (strike step 50), and DC13 with two months and three decimals; the sheets' openers
// installed in a settings store of its own.
class SheetPlace {
 public:
  SheetPlace() {
    Zano().TradeDate = kDay;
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
    const std::vector<MonthEntry> months{{20250500, 20241001, 20250530},
                                         {20250600, 20241101, 20250630},
                                         {20250700, 20241201, 20250731}};
    store.writeMonths("FU11", months);
    store.writeMonths("OP11", months);
    store.writeMonths("DC13", {{20250500, 20241001, 20250530}, {20250600, 20241101, 20250630}});
    CostRec cost;
    cost.from = 0;
    cost.input = "   ####0";
    cost.display = "   ####0";
    cost.strikeStep = 50;
    EXPECT_EQ(CostSave("OP11", {cost}), StoreStatus::Ok);
    EXPECT_GT(CodeTableLoad(false), 0);
    for (int k = 1; k <= 3; ++k) store.writeDay("FU11", kBefore, k, 1110.0f + 100.0f * static_cast<float>(k), 100, 0, 0);
    ResetTuki();
    EXPECT_TRUE(Reg().Open(store.root() / "settings.db"));
    Forms().FormAddWidth = 8 * 15;
    Forms().FormAddHeight = 28 * 15;
    SheetsInstall();
  }
  ~SheetPlace() {
    frame.reset();
    ResetOpeners();
    ResetWindowList();
    ResetForms();
    Reg().Close();
    ResetTuki();
    ResetZano();
  }

  // Month k of `code` on `date` with the feed's figures (the close alone on the day before).
  void Write(const std::string& code, int date, int k, const Feed& f, double close, float strike = 0) {
    std::string rec;
    TukiArrays months;
    EXPECT_GE(TukiList(rec, CodeIndex(code), date, months), k);
    PriceValues v{};
    PriceFlags fl{};
    v[4] = close, fl[4] = 1;
    if (date == kDay) {
      v[7] = strike > 0 ? f.strikeVolume : f.volume;
      v[8] = strike > 0 ? f.strikeInterest : f.interest;
      v[10] = f.tenbai, v[12] = f.kaimodoshi, v[13] = f.jikoUri, v[14] = f.jikoKai, v[16] = f.katadate;
      v[17] = f.shopUri, v[18] = f.shopKai;
      for (int i : {7, 8, 10, 12, 13, 14, 16, 17, 18}) fl[static_cast<std::size_t>(i)] = 8;
    }
    DataDirMake(code);
    PriceWriter w;
    EXPECT_EQ(PriceWrite(w, code, date, 0, months, k, v, fl, strike, strike > 0 ? 1 : 0), PriceWriteStatus::Written)
        << code << " " << date;
    EXPECT_TRUE(w.close());
  }
  void FeedStore(const Feed& f) {
    Write("FU11", kBefore, 1, f, f.previous);
    Write("FU11", kDay, 1, f, f.close);
    Write("OP11", kBefore, 1, f, f.previous, 1200);
    Write("OP11", kDay, 1, f, f.close, 1200);
    Write("DC13", kBefore, 1, f, 100.001);
    Write("DC13", kDay, 1, f, 123.456);
  }
  // The window opened last, settled in the frame.
  QWidget* Opened() {
    ChildFrame::Settle();
    return frame->ActiveForm();
  }

  StoreFixture store;
  std::unique_ptr<ChildFrame> frame;
};

// The figures a window must show of a feed: its counts, its prices, and the breakdown's.
std::vector<Figure> Breakdown(const Feed& f) {
  return f.volume > 0 && f.volume < 1e8 ? std::vector<Figure>{{"86419754"}, {"75308643"}, {"76543210"}, {"135790"}}
                                        : std::vector<Figure>{};
}
std::vector<Figure> All(const Feed& f, bool withBreakdown) {
  std::vector<Figure> out = f.counts;
  out.insert(out.end(), f.prices.begin(), f.prices.end());
  if (withBreakdown)
    for (const Figure& b : Breakdown(f)) out.push_back(b);
  return out;
}
const std::vector<Figure> kDecimalFigures = {{"123.456"}, {"+23.455"}};

// The heads of a window's grids (the corner "SSPanelTuki_<g>" over column 0, "SSPanelSetu<g>_<c>"
// over column c + 1 of "Grid1_<g>") at every sideways scroll of their grid, as the user
// drags its scroll bar: each head stands over its own column where the grid shows it (its
// room is that column), and none stands where its column is scrolled away.
std::vector<FigureField> HeadsAtEveryScroll(QWidget& w, const std::string& where) {
  std::vector<FigureField> out;
  for (int g = 0; g < 3; ++g) {
    auto* grid = w.findChild<Grid*>(QStringLiteral("Grid1_%1").arg(g));
    if (!grid || !grid->isVisibleTo(&w)) continue;
    QScrollBar* bar = grid->horizontalScrollBar();
    for (int value = bar->minimum(); value <= bar->maximum(); ++value) {
      bar->setValue(value);
      QApplication::processEvents();
      FigureField field{where + ", grid " + std::to_string(g) + " scrolled to " + std::to_string(value), {}, {}, {}};
      const std::vector<GridModel::Line> shown = grid->model().shownCols();
      const QPoint at = grid->mapTo(&w, QPoint(0, 0));
      for (Panel3D* head : grid->parentWidget()->findChildren<Panel3D*>(Qt::FindDirectChildrenOnly)) {
        const QString name = head->objectName();
        int col = -1;
        if (name == QStringLiteral("SSPanelTuki_%1").arg(g)) col = 0;
        else if (name.startsWith(QStringLiteral("SSPanelSetu%1_").arg(g))) col = name.section(u'_', 1).toInt() + 1;
        if (col < 0 || !head->isVisibleTo(&w) || head->caption().empty()) continue;
        const auto column = std::find_if(shown.begin(), shown.end(), [col](const GridModel::Line& l) { return l.index == col; });
        ShownText t;
        t.text = head->caption();
        t.rect = QRect(head->mapTo(&w, QPoint(0, 0)), head->size());
        if (column == shown.end()) {
          field.faults.push_back("head \"" + cp932ToUtf8(t.text) + "\" stands where its column is scrolled away");
          continue;
        }
        t.room = QRect(at.x() + column->pos, t.rect.top(), column->size, t.rect.height());
        field.texts.push_back(t);
      }
      if (!field.texts.empty() || !field.faults.empty()) out.push_back(field);
    }
    bar->setValue(bar->minimum());
  }
  return out;
}

// A row of one window: for each feed, the window opened by `open` at the size it opens at
// and maximised, its grids' cells and number boxes, and the figures it must show.
FigureRow Row(const char* name, std::function<QWidget*(SheetPlace&)> open,
              std::function<std::vector<Figure>(const Feed&)> figures) {
  return {name, [name, open, figures](const SweepFont& font) {
            std::vector<FigureField> out;
            SheetPlace place;
            // The desktop's font around the grids, whose figures are drawn in the screen font.
            const AppFontScope desktop(QStringLiteral("DejaVu Sans"));
            Zano().ScreenFont = font.screenFont;
            for (const Feed& f : kFeeds) {
              place.FeedStore(f);
              place.frame = std::make_unique<ChildFrame>();
              QWidget* w = open(place);
              if (!w) {
                ADD_FAILURE() << name << ", " << f.name << " did not open";
                continue;
              }
              for (const bool maximised : {false, true}) {
                if (maximised) ChildFrame::SubOf(w)->showMaximized();
                ChildFrame::Settle();
                FigureField field{std::string(f.name) + ", " + name + (maximised ? ", maximised" : ", first size"),
                                  GridTexts(*w), figures(f)};
                for (const ShownText& box : NumberBoxes(*w)) field.texts.push_back(box);
                out.push_back(field);
                for (FigureField& heads : HeadsAtEveryScroll(*w, field.where)) out.push_back(std::move(heads));
              }
              if (auto* regs = dynamic_cast<FormRegs*>(w)) regs->model().saveEnabled = false;
              place.frame.reset();
              ResetWindowList();
            }
            return out;
          }};
}

}  // namespace

std::vector<FigureRow> SheetFigureRows() {
  const auto decimals = [](const Feed&) { return kDecimalFigures; };
  return {
      Row("Sheet", [](SheetPlace&) { return Openers().Sheets.ListShow(1, "", kUnder, kDay, 3); },
          [](const Feed& f) { return All(f, true); }),
      Row("SheetWithDecimals", [](SheetPlace&) { return Openers().Sheets.ListShow(1, "", kDecimals, kDay, 2); }, decimals),
      // The month list's display modes: prices over the breakdown, prices with volume and
      // open interest, the breakdown alone.
      Row("MonthListPricesAndBreakdown",
          [](SheetPlace&) { return Openers().Sheets.ListLineShow(1, "", kUnder, kDay, 3, 1, 1); },
          [](const Feed& f) { return All(f, true); }),
      Row("MonthListPrices", [](SheetPlace&) { return Openers().Sheets.ListLineShow(1, "", kUnder, kDay, 3, 1, 2); },
          [](const Feed& f) { return All(f, false); }),
      Row("MonthListBreakdown", [](SheetPlace&) { return Openers().Sheets.ListLineShow(1, "", kUnder, kDay, 3, 1, 3); },
          Breakdown),
      Row("MonthListWithDecimals",
          [](SheetPlace&) { return Openers().Sheets.ListLineShow(1, "", kDecimals, kDay, 2, 1, 2); }, decimals),
      Row("OptionBoard",
          [](SheetPlace& p) {
            Openers().Sheets.ContShow(1, 0, 0, kOption, kDay, 3, -1);
            return p.Opened();
          },
          [](const Feed& f) { return All(f, false); }),
      Row("OptionList",
          [](SheetPlace& p) {
            Openers().Sheets.ContLineShow(1, kOption, kDay, 3, 1, 2, {"    1200"}, 0);
            return p.Opened();
          },
          [](const Feed& f) { return f.counts; }),
      Row("Regs", [](SheetPlace&) { return RegsShow(1, "", kUnder, kDay, 3); }, [](const Feed& f) { return All(f, true); }),
      Row("RegsWithDecimals", [](SheetPlace&) { return RegsShow(1, "", kDecimals, kDay, 2); }, decimals),
  };
}

}  // namespace zano::test
