// The chart window offscreen: opening and drawing, the settings keys and the window per
// product, the pattern list, the load panel and closing during a load, the refresh slot,
// the copy of the chart picture, and sizes that belong to each window.
#include "ChartFixture.h"

#include "load/GrphRead.h"
#include "frame/DrawFrame.h"
#include "window/CursorMarks.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "TestSupport.h"
#include "program/Openers.h"
#include "settings/ChartSettings.h"
#include "settings/Registry.h"
#include "windows/FormInit.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractItemView>
#include <QTest>
#include <QTimer>

#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <fstream>
#include <map>

using namespace zano;
using namespace zano::literals;

namespace {

class FormGrphTest : public test::ChartFixture {
 protected:
  static std::string Key(const std::string& key) { return Reg().RegGet(key); }
  static QPushButton* Button(FormGrph* w, const char* name) { return w->findChild<QPushButton*>(QString::fromUtf8(name)); }
};

TEST_F(FormGrphTest, OpensOnTheProductAndDrawsItsFrame) {
  FormGrph* w = Open(test::kGold);
  const ChartState& s = w->state();
  ASSERT_TRUE(s.HasData());
  EXPECT_EQ(s.bars.BarDate[static_cast<std::size_t>(s.BarLast())], test::kChartDate);
  EXPECT_EQ(cp932ToUtf8(ByteLeft(w->ChartCells().RowText(1), 24)), "PP11：東京金（当限日足）");
  EXPECT_EQ(w->windowTitle(), QStringLiteral("PP11：東京金（当限日足）"));
  // The shown range ends 9 empty bars past the newest, with weekday dates.
  EXPECT_EQ(s.lastShown, s.BarLast() + 9);
  EXPECT_EQ(s.bars.BarDate[static_cast<std::size_t>(s.lastShown)], 20250710);
  // The first redraw loaded at 通常表示; the next one reads at 高速表示.
  EXPECT_EQ(s.speed, kSpeedFast);
  EXPECT_TRUE(Button(w, "CommandEsc_2")->isEnabled());
  EXPECT_TRUE(w->Panel(1)->isVisible());
  EXPECT_FALSE(w->Panel(2)->isVisible());
  const EditTarget::Copied copy = w->EditCopy();
  EXPECT_EQ(copy.image.size(), w->findChild<QWidget*>("Grph0")->size());
  delete w;
}

TEST_F(FormGrphTest, ASecondLoadStaysFastUnlessSayaIsShown) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  s.speed = kSpeedFast;
  w->Redraw(7, true);
  EXPECT_EQ(w->SpeedCaption(), SpeedCaption(kSpeedFast));
  // 22 (サヤ) shown reads every month: the load runs at 通常表示 and then drops to 0.
  LineRec rec;
  ASSERT_TRUE(LineWriteIndicator(0, test::kGold, false, 22, true, 1, 0, rec));
  s.speed = kSpeedFast;
  w->Redraw(7, true);
  EXPECT_TRUE(s.Shown(22));
  EXPECT_EQ(w->SpeedCaption(), SpeedCaption(kSpeedNormal));
  EXPECT_EQ(s.speed, kSpeedFast);
  delete w;
}

// サヤ draws each contract month on its own closes in either host mode (高速 the default of a
// new program folder, 標準), on the first load and on a reload: the close of month k at the
// newest bar is the close a chart of month k reads from that month's file.
TEST_F(FormGrphTest, SayaShowsTheMonthsItNamesInEitherHostMode) {
  LineRec rec;
  ASSERT_TRUE(LineWriteIndicator(0, test::kGold, false, 22, true, 1, 0, rec));
  for (const int host : {0, 1}) {
    SCOPED_TRACE(host);
    ZanoFrame().HostMode = host;
    FormGrph* w = Open(test::kGold);
    ASSERT_TRUE(w->state().Shown(22));
    const int n = w->state().count;
    ASSERT_GE(n, 3);
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) w->Redraw(7, true);
      const ChartState& s = w->state();
      std::vector<float> closes;
      for (int m = 1; m <= n; ++m) closes.push_back(s.bars.MonthClose(m, s.BarLast()));
      EXPECT_NE(closes.front(), closes.back());
      for (int k = 1; k <= n; ++k) {
        FormGrph* month = Open(test::kGold, 0, test::kChartDate, k);
        const ChartState& ms = month->state();
        ASSERT_EQ(ms.bars.BarDate[static_cast<std::size_t>(ms.BarLast())], s.bars.BarDate[static_cast<std::size_t>(s.BarLast())]);
        EXPECT_EQ(closes[static_cast<std::size_t>(k - 1)], ms.bars.BarClose[static_cast<std::size_t>(ms.BarLast())])
            << "month " << k << " pass " << pass;
        delete month;
      }
    }
    delete w;
  }
}

// OK in an indicator panel's settings redraws only the lower panels (mask 2 or 4): the
// dates of the highest high and the lowest low stay where the price panel put them.
TEST_F(FormGrphTest, ALowerPanelRedrawLeavesThePricePanelsLabels) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  s.layout = (s.layout & ~7) | 7;  // 標準＋指数＋売買
  w->Redraw(7);
  auto* high = w->findChild<QLabel*>(QStringLiteral("Label1_1"));
  auto* low = w->findChild<QLabel*>(QStringLiteral("Label1_2"));
  ASSERT_TRUE(high && low && high->isVisible() && low->isVisible());
  const QPoint highAt = high->pos(), lowAt = low->pos();
  const double scale = s.frame.scaleY;
  for (const int mask : {2, 4}) {
    w->Redraw(mask);
    EXPECT_EQ(s.frame.scaleY, scale) << mask;
    EXPECT_EQ(high->pos(), highAt) << mask;
    EXPECT_EQ(low->pos(), lowAt) << mask;
  }
  delete w;
}

// The dates of the highest high and the lowest low stand beside their bars: on the newest
// bars, where the right side would pass the price panel's edge, they turn left of the bar
// as the cursor's date does, and lie whole inside the panel (a child widget is cut by it).
TEST_F(FormGrphTest, HighAndLowDatesOnTheNewestBarsStayInThePanel) {
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  ChartState& s = w->state();
  QWidget* panel = w->Panel(1);
  auto* high = w->findChild<QLabel*>(QStringLiteral("Label1_1"));
  auto* low = w->findChild<QLabel*>(QStringLiteral("Label1_2"));
  ASSERT_TRUE(panel && high && low);
  const int last = s.BarLast();
  const std::vector<float> highs = s.bars.BarHigh, lows = s.bars.BarLow;
  const float top = *std::max_element(highs.begin(), highs.end());
  for (const auto& [highBar, lowBar] : {std::pair{last, last - 1}, std::pair{last - 1, last}, std::pair{last, last}}) {
    SCOPED_TRACE(testing::Message() << "high " << highBar - last << " low " << lowBar - last);
    s.bars.BarHigh = highs, s.bars.BarLow = lows;
    s.bars.BarHigh[static_cast<std::size_t>(highBar)] = top * 1.1f;
    s.bars.BarLow[static_cast<std::size_t>(lowBar)] = 1;
    w->Redraw(7);
    for (QLabel* l : {high, low}) {
      ASSERT_TRUE(l->isVisible());
      const QRect r = l->geometry();
      EXPECT_TRUE(panel->rect().contains(r)) << l->objectName().toStdString() << " at " << r.x() << "," << r.y() << " "
                                             << r.width() << "x" << r.height() << " in " << panel->width() << "x"
                                             << panel->height();
      // Its bar is the newest or the one before: the label stands left of it.
      const int bar = l == high ? highBar : lowBar;
      EXPECT_LT(r.right(), CursorBarX(s, bar, panel->width())) << l->objectName().toStdString();
    }
  }
  delete w;
}

// Two products selected; overlay mode on (page 2 F5), another product (End), off ("+"),
// another product (End): a redraw without a load (ticking 前年比較) draws the plain layout.
TEST_F(FormGrphTest, LeavingOverlayModeLeavesIt) {
  CodeTable& codes = Codes();
  codes.CodeBlocks = std::max(codes.CodeBlocks, 1);
  codes.CodeMarks.assign(static_cast<std::size_t>(codes.CodeBlocks) * 400 + 1, 0);
  codes.CodeMarks[test::kGold] = 1;
  codes.CodeMarks[test::kNikkei] = 2;
  codes.CodeMarks[0] = 2;
  FormGrph* w = Open(test::kGold);
  const QRect plain = w->Panel(1)->geometry();
  QTest::keyClick(w, Qt::Key_F10);
  QTest::keyClick(w, Qt::Key_F5);
  ASSERT_TRUE(w->state().overlay);
  QTest::keyClick(w, Qt::Key_End);
  QTest::keyClick(w, Qt::Key_Plus);
  ASSERT_FALSE(w->state().overlay);
  QTest::keyClick(w, Qt::Key_End);
  const QImage shown = w->findChild<QWidget*>(QStringLiteral("Grph0"))->grab().toImage();
  EXPECT_EQ(w->Panel(1)->geometry(), plain);
  auto* nazo = w->findChild<QCheckBox*>(QStringLiteral("CheckNAZO"));
  ASSERT_TRUE(nazo);
  nazo->click();
  nazo->click();
  EXPECT_EQ(w->state().layout & 24, 0);
  EXPECT_EQ(w->Panel(1)->geometry(), plain);
  EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("Grph0"))->grab().toImage(), shown);
  delete w;
  codes.CodeMarks.clear();
}

// A reference bar set with Enter, then another period (F2 of page 2) or another product
// (End): the comparison table's base row holds the prices of the bar of the reference date
// in the new bars, not the old bar's.
TEST_F(FormGrphTest, TheComparisonTableFollowsTheChart) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  s.cursor = s.BarLast() - 40;
  QTest::keyClick(w, Qt::Key_Return);
  const int date = s.referenceDate;
  ASSERT_GT(date, 0);
  auto* base = w->findChild<QLabel*>(QStringLiteral("Label2_2"));  // 始値 and the base's open
  ASSERT_TRUE(base);
  const auto expected = [&] {
    // The first bar at or after the reference date in the bars now loaded.
    for (int i = s.bars.BarFirst; i <= s.BarLast(); ++i)
      if (s.bars.BarDate[static_cast<std::size_t>(i)] >= date)
        return "始値"_sj + FormatSingle(s.display, s.bars.BarOpen[static_cast<std::size_t>(i)]);
    return std::string();
  };
  EXPECT_TRUE(base->text().startsWith(cp932ToQString(expected())));
  QTest::keyClick(w, Qt::Key_F10);
  QTest::keyClick(w, Qt::Key_F2);  // weekly bars
  ASSERT_EQ(s.span, 1);
  ASSERT_EQ(s.referenceDate, date);
  ASSERT_FALSE(expected().empty());
  EXPECT_TRUE(base->isVisible());
  EXPECT_TRUE(base->text().startsWith(cp932ToQString(expected()))) << base->text().toStdString();
  QTest::keyClick(w, Qt::Key_End);  // the next product
  ASSERT_NE(s.product, test::kGold);
  if (!expected().empty()) {
    EXPECT_TRUE(base->text().startsWith(cp932ToQString(expected()))) << base->text().toStdString();
  }
  delete w;
}

TEST_F(FormGrphTest, SettingsKeysAreWrittenAtUnloadAndRestored) {
  keep("GrphPP11.ComboLine", "一目均衡表＋出来高"_sj);
  FormGrph* w = Open(test::kGold);
  auto* combo = w->findChild<QComboBox*>("ComboLine");
  ASSERT_GE(combo->count(), 3);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("なし"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("一目均衡表＋出来高"));
  EXPECT_GT(w->state().pattern, 0);
  EXPECT_TRUE(Button(w, "CommandDays_1")->isEnabled());
  w->move(30, 40);
  w->resize(700, 480);
  ASSERT_TRUE(w->close());
  EXPECT_EQ(w->KeyStem(), "GrphPP11");
  EXPECT_EQ(Key("GrphPP11.Left"), "450");
  EXPECT_EQ(Key("GrphPP11.Top"), "600");
  EXPECT_EQ(Key("GrphPP11.Width"), std::to_string(700 * 15));
  EXPECT_EQ(Key("GrphPP11.WindowState"), "0");
  EXPECT_EQ(Key("GrphPP11.ComboLine"), "一目均衡表＋出来高"_sj);
  EXPECT_EQ(Key("GrphPP11.Sign"), "0");  // missing: the signal panel stays closed
  EXPECT_EQ(Key("GrphPP11.CheckLine"), "0");

  // A window per product keeps its keys under "Grph-" and no cycle list.
  ZanoFrame().MultiGrph = true;
  keep("Grph-PP11.Sign", "0");
  FormGrph* one = Open(test::kGold, 0, test::kChartDate, -1, "PP11");
  EXPECT_EQ(one->KeyStem(), "Grph-PP11");
  EXPECT_TRUE(one->state().codes.empty());
  one->close();
  EXPECT_EQ(Key("Grph-PP11.Sign"), "0");
  EXPECT_FALSE(Key("Grph-PP11.Top").empty());
  // Unticked, a cycle list is kept and the plain stem used.
  ZanoFrame().MultiGrph = false;
  FormGrph* cycle = Open(test::kGold, 0, test::kChartDate, -1, "PP11SI10");
  EXPECT_EQ(cycle->KeyStem(), "GrphPP11");
  EXPECT_EQ(cycle->state().codes, "PP11SI10");
  cycle->close();
}

// A pattern file missing in the middle (a delete stopped by a crash) hides none of the
// later ones: the list closes the gap, each pattern with its own conditions.
TEST_F(FormGrphTest, PatternListClosesAGapInTheNumbers) {
  std::filesystem::remove(std::filesystem::path("DATA") / "LINE-003.DEF");
  FormGrph* w = Open(test::kGold);
  auto* combo = w->findChild<QComboBox*>("ComboLine");
  ASSERT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->itemText(2), QStringLiteral("ＭＡＣＤ＋ストキャスティクス"));
  EXPECT_EQ(cp932ToQString(test::readFile(std::filesystem::path("DATA") / "SIGN-003.DEF")).section(QLatin1String("\r\n"), 0, 0),
            QStringLiteral("ＭＡＣＤ＋ストキャスティクス"));
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_FALSE(Button(w, "CommandDays_0")->isEnabled());
  // Typing a name enables the buttons; "なし" does not.
  combo->setEditText(QStringLiteral("新しいパターン"));
  EXPECT_TRUE(Button(w, "CommandDays_1")->isEnabled());
  combo->setEditText(QStringLiteral("なし"));
  EXPECT_FALSE(Button(w, "CommandDays_1")->isEnabled());
  delete w;
}

// A pattern sets the indicators and the panels; the bars stay those the chart showed, in
// either host mode, however the user picks it in the list (the mouse, or the keys whose
// Enter would also step the speed of a load running then).
TEST_F(FormGrphTest, APatternKeepsTheBarsShown) {
  const std::vector<std::pair<const char*, std::function<void(QComboBox*)>>> ways{
      {"clicked in the list", [](QComboBox* box) {
         box->setCurrentIndex(1);
         emit box->activated(1);
       }},
      {"Down and Enter typed ahead", [](QComboBox* box) {
         // Down picks the next entry at once; the Enter typed after it arrives while
         // what Down started is still running.
         box->setFocus();
         QWidget* target = box->lineEdit() ? static_cast<QWidget*>(box->lineEdit()) : box;
         QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
         QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
         QTest::keyClick(target, Qt::Key_Down);
       }},
      {"keys in the open list", [](QComboBox* box) {
         box->setFocus();
         box->showPopup();
         test::ChildFrame::Settle();
         QTest::keyClick(box->view(), Qt::Key_Down);
         QTest::keyClick(box->view(), Qt::Key_Return);
       }},
      {"typed and Enter", [](QComboBox* box) {
         box->setFocus();
         box->setEditText(box->itemText(1));
         QTest::keyClick(box->lineEdit(), Qt::Key_Return);
       }},
  };
  for (const int host : {0, 1})
    for (const auto& [way, choose] : ways) {
      SCOPED_TRACE(testing::Message() << "host mode " << host << ", " << way);
      ZanoFrame().HostMode = host;
      test::ChildFrame frame;
      FormGrph* w = OpenInFrame(frame, test::kNikkei);
      ASSERT_TRUE(w);
      ChartState& s = w->state();
      const int first = s.bars.BarFirst, firstShown = s.firstShown, lastShown = s.lastShown;
      const int oldest = s.bars.BarDate[static_cast<std::size_t>(first)];
      auto* box = w->findChild<QComboBox*>(QStringLiteral("ComboLine"));
      ASSERT_TRUE(box && box->count() > 1);
      choose(box);
      test::ChildFrame::Settle();
      EXPECT_EQ(box->currentIndex(), 1);
      EXPECT_GT(s.pattern, 0);
      EXPECT_TRUE(s.Shown(1)) << "the pattern's RSI";
      EXPECT_EQ(s.bars.BarFirst, first);
      EXPECT_EQ(s.bars.BarDate[static_cast<std::size_t>(s.bars.BarFirst)], oldest);
      EXPECT_EQ(s.firstShown, firstShown);
      EXPECT_EQ(s.lastShown, lastShown);
      EXPECT_TRUE(w->findChild<QScrollBar*>(QStringLiteral("HScroll1"))->isEnabled());
      delete w;
    }
}

TEST_F(FormGrphTest, ClosingDuringALoadOnlyStopsIt) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  s.speed = kSpeedNormal;
  bool refused = false;
  // The close arrives while the load yields to events.
  QTimer::singleShot(0, w, [&] { refused = !w->close(); });
  w->Redraw(7, true);
  EXPECT_TRUE(refused);
  EXPECT_FALSE(w->LoadPanelVisible());
  EXPECT_FALSE(w->Loading());
  // The stop request was taken; the next close closes.
  EXPECT_TRUE(Button(w, "CommandEsc_1")->isEnabled());
  EXPECT_TRUE(w->close());
}

TEST_F(FormGrphTest, SpeedButtonSteps) {
  FormGrph* w = Open(test::kGold);
  w->SetLoadPanelVisible(true);
  w->SetSpeedCaption(SpeedCaption(kSpeedNormal));
  w->LoadSpeed();
  EXPECT_EQ(w->SpeedCaption(), SpeedCaption(kSpeedFast));
  EXPECT_TRUE(w->LoadPanelVisible());
  w->LoadSpeed();
  EXPECT_EQ(cp932ToUtf8(w->SpeedCaption()), "強制表示");
  EXPECT_FALSE(w->LoadPanelVisible());
  delete w;
}

TEST_F(FormGrphTest, RefreshGoesThroughTheDownloadSlot) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  std::string asked;
  int result = 2;
  Openers().Comms.GrphDownCode = [&](DownView& view, const std::string& codes) {
    asked = codes;
    EXPECT_TRUE(view.CloseEnabled());
    return result;
  };
  s.date = 20250601;
  s.scroll = -5;
  // Not connected: nothing is fetched; a failed fetch leaves the chart as it was.
  ZanoFrame().HostMode = 1;
  Button(w, "CommandEsc_2")->click();
  EXPECT_TRUE(asked.empty());
  ZanoFrame().HostMode = -1;
  s.date = 20250601;
  Button(w, "CommandEsc_2")->click();
  EXPECT_EQ(asked, "PP11");
  EXPECT_EQ(s.date, 20250601);
  EXPECT_TRUE(Button(w, "CommandEsc_2")->isEnabled());
  // Done: back to the opening date and the newest bars, reloaded.
  result = 0;
  Button(w, "CommandEsc_2")->click();
  EXPECT_EQ(s.date, test::kChartDate);
  EXPECT_EQ(s.scroll, 0);
  delete w;
}

TEST_F(FormGrphTest, EachWindowKeepsItsOwnBarWidth) {
  FormGrph* a = Open(test::kGold);
  FormGrph* b = Open(test::kNikkei);
  a->state().zoom = 1;
  a->Redraw(7);
  b->state().zoom = 3;
  b->Redraw(7);
  EXPECT_EQ(a->state().barWidth, 8);
  EXPECT_EQ(b->state().barWidth, 2);
  EXPECT_NE(a->state().frame.scaleY, 0);
  EXPECT_GT(b->state().lastShown - b->state().firstShown, a->state().lastShown - a->state().firstShown);
  delete a;
  delete b;
}

TEST_F(FormGrphTest, StocksOptionsAndLongerPeriods) {
  for (int span = 0; span <= 2; ++span) {
    FormGrph* stock = Open(test::kStock, span);
    EXPECT_TRUE(stock->state().HasData()) << "span " << span;
    const std::string title = cp932ToUtf8(stock->ChartCells().RowText(1));
    EXPECT_EQ(title.rfind("2914：日本たばこ産業（", 0), 0u) << title;
    delete stock;
    // An option series keeps its prices by strike: its own chart has no bars and ends
    // after the frame.
    FormGrph* option = Open(test::kNikkeiCall, span);
    EXPECT_FALSE(option->state().HasData());
    EXPECT_EQ(cp932ToUtf8(option->ChartCells().RowText(1)).rfind("TB41：日経２２５ｺｰﾙ（", 0), 0u);
    delete option;
  }
}

}  // namespace

namespace {

TEST_F(FormGrphTest, OverlayDrawsTheKeptChartFirstOnTheSameBars) {
  FormGrph* kept = Open(test::kNikkei);
  const ChartSnapshot first = Snapshot(kept->state());
  delete kept;
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  s.overlay = true;
  s.overlayKept = first;
  w->Redraw(7, true);
  // The current chart is back after its pass, on the bars the first pass chose.
  EXPECT_EQ(s.code, "PP11");
  EXPECT_EQ(s.label, "PP11");
  EXPECT_EQ(s.layout & 24, 0);
  EXPECT_EQ(s.firstShown, s.overlayRange.first);
  EXPECT_EQ(s.lastShown, s.overlayRange.last);
  EXPECT_TRUE(s.HasData());
  EXPECT_EQ(cp932ToUtf8(ByteLeft(w->ChartCells().RowText(1), 24)), "PP11：東京金（当限日足）");
  delete w;
}

}  // namespace

#include <QtTest/QTest>

namespace {

TEST_F(FormGrphTest, F9StepsThroughTheLayouts) {
  FormGrph* w = Open(test::kGold);
  ASSERT_EQ(w->state().layout, 1);
  QTest::keyClick(w, Qt::Key_F9);
  EXPECT_EQ(w->state().layout, 3);
  EXPECT_TRUE(w->Panel(2)->isVisible());
  EXPECT_FALSE(w->Panel(3)->isVisible());
  EXPECT_EQ(cp932ToUtf8(w->FunLine()->Tag).find("{F2}"), std::string::npos);  // decoded caps
  QTest::keyClick(w, Qt::Key_F9);
  QTest::keyClick(w, Qt::Key_F9);
  EXPECT_EQ(w->state().layout, 7);
  EXPECT_TRUE(w->Panel(2)->isVisible() && w->Panel(3)->isVisible());
  QTest::keyClick(w, Qt::Key_F9);
  EXPECT_EQ(w->state().layout, 1);
  QTest::keyClick(w, Qt::Key_F9, Qt::ShiftModifier);
  EXPECT_EQ(w->state().layout, 7);
  delete w;
}

}  // namespace

#include <QCheckBox>

namespace {

TEST_F(FormGrphTest, TheSidePictureShowsTheReversalColumns) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  s.words[18] = 0x200 | 0x80 | 1;  // 新値足, its first period, first in the price group
  s.words[4] = 0;
  auto* side = w->findChild<QCheckBox*>("Check2");
  w->Redraw(7);
  ASSERT_TRUE(side->isEnabled());
  side->click();
  w->Redraw(7);
  EXPECT_TRUE(w->Panel(4)->isVisible());
  EXPECT_GT(w->tables().side.width, 2);
  EXPECT_EQ(w->Panel(4)->width(), std::min(w->tables().side.width, w->Panel(1)->width()));
  delete w;
}

}  // namespace

#include "window/GrphMenus.h"
#include "windows/FormHelpers.h"

namespace {

TEST_F(FormGrphTest, AMenuSwitchThatCannotBeKeptSaysSoAndStillShows) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  // 設定を記憶する ticked, 新値足 ticked by the user; every other item as the chart shows it.
  Frame().MenuTick = [&s](const std::string& item) {
    if (item == "MenuGrphMode_4" || item == "MenuLine21_0") return true;
    if (item == "MenuGrphMode_3") return false;
    for (const MenuIndicator& m : GrphMenuTable())
      if (item == m.item) return s.Shown(m.indicator);
    return item == "MenuGrphTuki_" + std::to_string(s.Choice());
  };
  // The settings file cannot be written: a folder stands in its place.
  namespace fs = std::filesystem;
  fs::remove(fs::path("DATA") / "LINE-000.DBF");
  fs::create_directory(fs::path("DATA") / "LINE-000.DBF");
  std::vector<QString> told;
  setMessageHandler([&](const MessageRequest& r) {
    told.push_back(r.text);
    return 1;
  });
  w->MenuChanged();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].contains(QStringLiteral("記憶できません")));
  EXPECT_TRUE(s.Shown(18));
  setMessageHandler(nullptr);
  Frame().MenuTick = nullptr;
  delete w;
}

// 設定を記憶する with three products selected: switching 新値足 on writes its shown bit into
// the three products' records and leaves the others alone.
TEST_F(FormGrphTest, TheMenusRememberASwitchForEverySelectedProduct) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  Frame().MenuTick = [&s](const std::string& item) {
    if (item == "MenuGrphMode_4" || item == "MenuLine21_0") return true;
    if (item == "MenuGrphMode_3") return false;
    for (const MenuIndicator& m : GrphMenuTable())
      if (item == m.item) return s.Shown(m.indicator);
    return item == "MenuGrphTuki_" + std::to_string(s.Choice());
  };
  const std::vector<int> selected{test::kGold, test::kNikkei, test::kStock};
  CodeTable& codes = Codes();
  const std::vector<std::int16_t> marks = codes.CodeMarks;
  const int blocks = codes.CodeBlocks;
  codes.CodeBlocks = std::max(codes.CodeBlocks, 1);
  codes.CodeMarks.assign(static_cast<std::size_t>(codes.CodeBlocks) * 400 + 1, 0);
  for (std::size_t i = 0; i < selected.size(); ++i)
    codes.CodeMarks[static_cast<std::size_t>(selected[i])] = static_cast<std::int16_t>(i + 1);
  codes.CodeMarks[0] = static_cast<std::int16_t>(selected.size());
  const auto shown = [](int product) {
    LineRec rec;
    EXPECT_TRUE(LineRecRead(0, product, rec));
    return (rec.LineWords[18] & 0x80) != 0;
  };
  ASSERT_FALSE(shown(test::kGold) || shown(test::kNikkei) || shown(test::kStock) || shown(test::kNikkeiCall));
  w->MenuChanged();
  EXPECT_TRUE(s.Shown(18));
  EXPECT_TRUE(shown(test::kGold) && shown(test::kNikkei) && shown(test::kStock));
  EXPECT_FALSE(shown(test::kNikkeiCall));
  codes.CodeMarks = marks;
  codes.CodeBlocks = blocks;
  Frame().MenuTick = nullptr;
  delete w;
}

// A switch remembered through the menus comes back drawn: the reopened chart has it shown
// with the same place in its panel's order as the chart that switched it on.
TEST_F(FormGrphTest, ARememberedMenuSwitchComesBackDrawn) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  Frame().MenuTick = [&s](const std::string& item) {
    if (item == "MenuGrphMode_4" || item == "MenuLine21_0") return true;
    if (item == "MenuGrphMode_3") return false;
    for (const MenuIndicator& m : GrphMenuTable())
      if (item == m.item) return s.Shown(m.indicator);
    return item == "MenuGrphTuki_" + std::to_string(s.Choice());
  };
  w->MenuChanged();
  Frame().MenuTick = nullptr;
  ASSERT_TRUE(s.Shown(18));
  const std::int32_t word = s.words[18];
  ASSERT_NE(word & 0x7F, 0);
  delete w;
  w = Open(test::kGold);
  EXPECT_TRUE(w->state().Shown(18));
  EXPECT_EQ(w->state().words[18] & 0xFF, word & 0xFF);
  delete w;
}

// The tool pop-up on a panel: 時空上昇アングル chosen anchors at the cursor's date and shows;
// the pop-up opened again on that date shows it ticked, and unticking removes it.
TEST_F(FormGrphTest, AToolIsAnchoredAndRemovedThroughThePopUp) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  std::map<std::string, bool> ticks;
  Frame().MenuTick = [&](const std::string& item) { return ticks[item]; };
  Frame().SetMenuTick = [&](const std::string& item, bool on) { ticks[item] = on; };
  std::vector<bool> seenTicked;
  Frame().GrphPop = [&] {  // the user clicks 時空上昇アングル
    seenTicked.push_back(ticks["GrphPopLine_0"]);
    ticks["GrphPopLine_0"] = !ticks["GrphPopLine_0"];
  };
  auto* area = w->findChild<QWidget*>(QStringLiteral("Grph0"));
  const QPoint onPanel = w->Panel(1)->geometry().center();
  const int date = s.bars.BarDate[static_cast<std::size_t>(s.cursor)];
  QTest::mouseClick(area, Qt::RightButton, {}, onPanel);
  EXPECT_EQ(w->tables().riseAngleDate, date);
  EXPECT_TRUE(s.Shown(19));
  QTest::mouseClick(area, Qt::RightButton, {}, onPanel);
  EXPECT_EQ(seenTicked, (std::vector<bool>{false, true}));
  EXPECT_EQ(w->tables().riseAngleDate, 0);
  EXPECT_FALSE(s.Shown(19));
  Frame().GrphPop = nullptr;
  Frame().MenuTick = nullptr;
  Frame().SetMenuTick = nullptr;
  delete w;
}

// A tool chosen from the pop-up ticks its menu item: the next frame-menu choice (一目均衡表)
// applies that choice and leaves the tool drawn.
TEST_F(FormGrphTest, AfterAPopUpToolTheMenuChoiceIsTheOneApplied) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  std::map<std::string, bool> ticks;
  MenuCheckSync(s, [&](const std::string& item, bool on) { ticks[item] = on; });
  Frame().MenuTick = [&](const std::string& item) { return ticks[item]; };
  Frame().SetMenuTick = [&](const std::string& item, bool on) { ticks[item] = on; };
  Frame().GrphPop = [&] { ticks["GrphPopLine_0"] = true; };  // 時空上昇アングル
  ASSERT_FALSE(s.Shown(19) || s.Shown(9));
  QTest::mouseClick(w->findChild<QWidget*>(QStringLiteral("Grph0")), Qt::RightButton, {},
                    w->Panel(1)->geometry().center());
  ASSERT_TRUE(s.Shown(19));
  EXPECT_TRUE(ticks["MenuLine15_0"]);
  ticks["MenuLine21_5"] = true;  // the user ticks 一目均衡表 in the frame's menu
  w->MenuChanged();
  EXPECT_TRUE(s.Shown(9));
  EXPECT_TRUE(s.Shown(19));
  for (const MenuIndicator& m : GrphMenuTable()) EXPECT_EQ(ticks[m.item], s.Shown(m.indicator)) << m.item;
  Frame().GrphPop = nullptr;
  Frame().MenuTick = nullptr;
  Frame().SetMenuTick = nullptr;
  delete w;
}

// F6 of page 2: the chart's own picture on one page of the printer (here a PDF file), its
// rising bodies hollow in 白黒 and filled in colour; the screen keeps its filled bodies.
TEST_F(FormGrphTest, TheHardCopyPrintsTheChartOnOnePage) {
  FormGrph* w = Open(test::kGold);
  test::TempDir dir;
  auto* grph0 = w->findChild<QWidget*>(QStringLiteral("Grph0"));
  QTest::keyClick(w, Qt::Key_F10);  // page 2
  const QImage screen = grph0->grab().toImage();
  // Renders the one page, where the chart spans the printable width.
  const auto print = [&](int printColor, const char* name) {
    Colors().PrintColor = printColor;
    const std::string pdf = (dir.path() / name).string();
    Printer().OutputFile = pdf;
    QTest::keyClick(w, Qt::Key_F6);
    Printer().OutputFile.clear();
    const std::string bytes = test::readFile(pdf);
    std::size_t pages = 0;
    for (std::size_t at = 0; (at = bytes.find("/Type /Page", at)) != std::string::npos; at += 5)
      if (bytes.compare(at, 12, "/Type /Pages") != 0) ++pages;
    EXPECT_EQ(pages, 1u) << name;
    QProcess render;
    const QString png = QString::fromStdString((dir.path() / name).string() + ".png");
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"),
                                              QStringLiteral("-singlefile"), QString::fromStdString(pdf), png.chopped(4)});
    EXPECT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0) << "pdftoppm (poppler-utils) is needed";
    const QImage page(png);
    const QColor up = w->state().upColor;
    long rising = 0, dark = 0;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor p = page.pixelColor(x, y);
        if (qGray(p.rgb()) < 250) ++dark;
        if (std::abs(p.red() - up.red()) + std::abs(p.green() - up.green()) + std::abs(p.blue() - up.blue()) < 60) ++rising;
      }
    EXPECT_GT(dark, 1000) << name;  // the chart's image, not an empty page
    return rising;
  };
  // Pixels of the up colour: the bodies' outlines only in 白黒.
  const long colour = print(1, "colour.pdf");
  const long blackAndWhite = print(0, "mono.pdf");
  EXPECT_LT(blackAndWhite, colour * 3 / 4);
  EXPECT_TRUE(grph0->grab().toImage() == screen);
  delete w;
}

// F6 of page 2 on a chart in the user's own grey colours: the page shows the chart in the
// light print colours, its falling bodies in the print palette's down colour, scaled to the
// page's printable width with the chart's aspect.
TEST_F(FormGrphTest, TheHardCopyIsTheChartInPrintColoursAcrossThePage) {
  keep("ListFore", "0");
  keep("ListBack", "16777215");
  keep("GrphFore", "16777215");
  keep("GrphBack", "8421504");  // grey 128
  ColorSet(0, 1);
  Colors().GrphTheme = 1;
  Colors().PrintColor = 1;
  FormGrph* w = Open(test::kGold);
  ASSERT_EQ(w->state().palette.Back, QColor(128, 128, 128));
  auto* grph0 = w->findChild<QWidget*>(QStringLiteral("Grph0"));
  test::TempDir dir;
  const std::string pdf = (dir.path() / "chart.pdf").string();
  Printer().OutputFile = pdf;
  QTest::keyClick(w, Qt::Key_F10);
  const QImage screen = grph0->grab().toImage();
  QTest::keyClick(w, Qt::Key_F6);
  Printer().OutputFile.clear();
  EXPECT_TRUE(grph0->grab().toImage() == screen);  // the screen keeps its colours
  QProcess render;
  const QString png = QString::fromStdString((dir.path() / "chart").string());
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                            QStringLiteral("-singlefile"), QString::fromStdString(pdf), png});
  ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0) << "pdftoppm (poppler-utils) is needed";
  const QImage page(png + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  ChartPalette light;
  const ColorState kept = Colors();
  ChartPrintColorSet();
  GrphPalette(light);
  QColor up, down;
  GrphColor(light, false, up, down);
  Colors() = kept;
  int left = page.width(), right = -1, top = page.height(), bottom = -1;
  long falling = 0, grey = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QColor p = page.pixelColor(x, y);
      if (std::abs(p.red() - down.red()) + std::abs(p.green() - down.green()) + std::abs(p.blue() - down.blue()) < 40)
        ++falling;
      if (std::abs(p.red() - 128) + std::abs(p.green() - 128) + std::abs(p.blue() - 128) < 12) ++grey;
      if (qGray(p.rgb()) < 250) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  ASSERT_GE(right, left);
  EXPECT_GT(falling, 20);
  EXPECT_LT(grey, page.width() * page.height() / 50);  // not the grey screen colours
  const double width = right - left + 1, height = bottom - top + 1;
  EXPECT_GT(width, page.width() * 0.85);
  EXPECT_NEAR(width / height, static_cast<double>(grph0->width()) / grph0->height(), 0.06);
  delete w;
}

// F8 of page 2: the date panel; OK with the chart's own date asks nothing, another date
// loads the chart for it.
TEST_F(FormGrphTest, TheDatePanelLoadsAnotherDateOnly) {
  FormGrph* w = Open(test::kGold);
  QTest::keyClick(w, Qt::Key_F10);
  QTest::keyClick(w, Qt::Key_F8);
  auto* box = w->findChild<QWidget*>(QStringLiteral("PictureDate"));
  ASSERT_TRUE(box && box->isVisible());
  auto* text = box->findChild<QLineEdit*>(QStringLiteral("DateText"));
  auto* ok = box->findChild<QPushButton*>(QStringLiteral("DateOK"));
  ASSERT_TRUE(text && ok);
  const int date = w->state().date;
  const long before = w->tables().calculations;
  ok->click();
  EXPECT_EQ(w->state().date, date);
  EXPECT_EQ(w->tables().calculations, before);
  text->setText(QString::number(20250228));
  ok->click();
  EXPECT_EQ(w->state().date, 20250228);
  delete w;
}

// The mouse on the price panel: the cursor's bar sets and then clears the reference bar,
// a click left of the shown bars pages back.
TEST_F(FormGrphTest, ClicksOnTheBars) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  auto* area = w->findChild<QWidget*>(QStringLiteral("Grph0"));
  ASSERT_TRUE(area);
  const QRect panel = w->Panel(1)->geometry();
  // Bar b stands at the panel's origin plus a bar width for every bar from the first shown.
  const auto at = [&](int bar) {
    return QPoint(panel.left() + s.frame.originX + (bar - s.firstShown + 1) * s.barWidth, panel.center().y());
  };
  const int cursor = s.cursor;
  QTest::mouseClick(area, Qt::LeftButton, {}, at(cursor));
  EXPECT_EQ(s.referenceDate, s.bars.BarDate[static_cast<std::size_t>(cursor)]);
  QTest::mouseClick(area, Qt::LeftButton, {}, at(cursor));
  EXPECT_EQ(s.referenceDate, 0);
  QTest::mouseClick(area, Qt::LeftButton, {}, at(cursor - 3));
  EXPECT_EQ(s.cursor, cursor - 3);
  QTest::mouseClick(area, Qt::LeftButton, {}, at(s.firstShown - 1));
  EXPECT_LT(s.scroll, 0);
  delete w;
}

// The frame's chart menus: the current month item goes on to the indicators; with
// 設定を表示する ticked, switching ＲＳＩ on opens its settings, switching it off redraws.
TEST_F(FormGrphTest, TheChartMenusWithTheSettingsShown) {
  FormGrph* w = Open(test::kGold);
  ChartState& s = w->state();
  bool rsi = true;
  Frame().MenuTick = [&](const std::string& item) {
    if (item == "MenuGrphMode_3") return true;
    if (item == "MenuGrphMode_4") return false;
    if (item == "MenuLine22_1") return rsi;
    for (const MenuIndicator& m : GrphMenuTable())
      if (item == m.item) return s.Shown(m.indicator);
    return item == "MenuGrphTuki_" + std::to_string(s.Choice());
  };
  const int choice = s.Choice();
  w->MenuChanged();
  EXPECT_EQ(s.Choice(), choice);
  EXPECT_TRUE(s.Shown(1));
  auto* panel = w->findChild<QWidget*>(QStringLiteral("PictureMenu"));
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->isVisible());
  panel->hide();
  rsi = false;
  w->MenuChanged();
  EXPECT_FALSE(s.Shown(1));
  EXPECT_FALSE(panel->isVisible());
  Frame().MenuTick = nullptr;
  delete w;
}

// "*": the chart area switches between 972 x 630 and 560 x 330 pixels.
TEST_F(FormGrphTest, TheStarKeySwitchesTheTwoChartSizes) {
  FormGrph* w = Open(test::kGold);
  auto* area = w->findChild<QWidget*>(QStringLiteral("Grph0"));
  ASSERT_TRUE(area);
  area->setFocus();
  QTest::keyClick(area, Qt::Key_Asterisk);
  const QSize first = area->size();
  EXPECT_TRUE(first == QSize(972, 630) || first == QSize(560, 330)) << first.width() << "x" << first.height();
  QTest::keyClick(area, Qt::Key_Asterisk);
  EXPECT_NE(area->size(), first);
  QTest::keyClick(area, Qt::Key_Asterisk);
  EXPECT_EQ(area->size(), first);
  delete w;
}

// The focus marks follow the chart area's focus; while a panel has it, the arrow and Home
// keys are the panel's, and the function keys stay the chart's.
TEST_F(FormGrphTest, TypedKeysAreTheChartsOnlyWhileItsFocusMarksShow) {
  FormGrph* w = Open(test::kGold);
  QApplication::setActiveWindow(w);
  auto* area = w->findChild<QWidget*>(QStringLiteral("Grph0"));
  auto* lineX = w->findChild<QWidget*>(QStringLiteral("LineForeX"));
  auto* lineY = w->findChild<QWidget*>(QStringLiteral("LineForeY"));
  ASSERT_TRUE(area && lineX && lineY);
  area->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(lineX->isVisible() && lineY->isVisible());
  EXPECT_EQ(lineY->geometry().right(), area->width() - 1);
  EXPECT_EQ(lineX->geometry().bottom(), area->height() - 1);

  QTest::keyClick(w, Qt::Key_F2);  // an indicator's settings panel takes the focus
  QApplication::processEvents();
  ASSERT_TRUE(w->findChild<QWidget*>(QStringLiteral("PictureMenu"))->isVisible());
  EXPECT_FALSE(lineX->isVisible() || lineY->isVisible());
  const int cursor = w->state().cursor;
  QTest::keyClick(w, Qt::Key_Left);
  QTest::keyClick(w, Qt::Key_Home);
  EXPECT_EQ(w->state().cursor, cursor);
  area->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(lineY->isVisible());
  QTest::keyClick(w, Qt::Key_Left);
  EXPECT_NE(w->state().cursor, cursor);
  delete w;
}

}  // namespace
