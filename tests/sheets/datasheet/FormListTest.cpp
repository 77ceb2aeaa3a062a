#include "datasheet/FormList.h"

#include "Grid.h"
#include "Panel3D.h"
#include "GridReadBack.h"
#include "../SheetFixture.h"
#include "ChildFrame.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"
#include "settings/Registry.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

class FormListTest : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    ASSERT_TRUE(Reg().Open(store.root() / "settings.db"));
    SheetsInstall();
  }
  void TearDown() override {
    for (QPointer<FormList>& f : forms)
      if (f) delete f.data();
    ResetOpeners();
    ResetWindowList();
    ResetZanoFrame();
    Reg().Close();
    SheetFixture::TearDown();
  }
  FormList* Make(const std::string& codes = "") {
    auto* w = static_cast<FormList*>(Openers().Sheets.ListShow(1, codes, sample::kGold, kMonday, 6));
    forms.push_back(w);
    return w;
  }
  Grid* GridOf(FormList* w, int g) { return w->findChild<Grid*>(QStringLiteral("Grid1_%1").arg(g)); }
  std::vector<QPointer<FormList>> forms;
};

TEST_F(FormListTest, OpensAndReadsBackWhole) {
  FormList* w = Make();
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("東京金"));
  EXPECT_EQ(cp932ToQString(WinList().WindowTitles.front()), QStringLiteral("帳票(東京金) #List PP11"));
  EXPECT_EQ(cp932ToQString(WinList().RecentList.front()), QStringLiteral("帳票(東京金) #List PP11"));
  const std::vector<std::string> expected = {
      "[Grid1_0]",
      "限月|始値|高値|安値|終値|前日比",
      "2504|6995|7045|6985|7015|+5",
      "2506|7000|7050|6990|7020|0",
      // From 2508 on the cost rows show prices with thousands separators.
      "2508|7,015|7,065|7,005|7,035|+5",
      "2510|7,025|7,075|7,015|7,045|+5",
      "2512|7,035|7,085|7,025|7,055|+5",
      "2602|-|-|-|-|-",
      "[Grid1_1]",
      "限月|新規売|転売|新規買|買戻|自己売|自己買|取組高|片建玉|店売|店買",
      // 店売 and 店買 of the totals come from the year file, which holds nothing here.
      "合計|825|825|1239|411|15|20|16500|35|0|0",
      "2504|55|55|83|27|3|4|1100|7|2|1",
      "2506|110|110|165|55|3|4|2200|7|2|1",
      "2508|165|165|248|82|3|4|3300|7|2|1",
      "2510|220|220|330|110|3|4|4400|7|2|1",
      "2512|275|275|413|137|3|4|5500|7|2|1",
      "2602|0|0|0|0|0|0|0|0|0|0",
      "[Grid1_2]",
      "限月|出来高|取組高",
      "合計|1650|16500",
      "2504|110|1100",
      "2506|220|2200",
      "2508|330|3300",
      "2510|440|4400",
      "2512|550|5500",
      "2602|0|0",
  };
  EXPECT_EQ(ReadGrids(*w), expected);
  // The edit menu copies the focused grid's selection.
  w->show();
  Grid* volume = GridOf(w, GridVolume);
  volume->setFocus();
  volume->setRow(0);
  volume->setCol(0);
  volume->setRowSel(1);
  volume->setColSel(1);
  EXPECT_EQ(w->EditCopy().text, "1650\t16500\r\n110\t1100\r\n");
}

TEST_F(FormListTest, FormTakesCommandKeysGridTakesLeftAndRight) {
  FormList* w = Make();
  Grid* prices = GridOf(w, 0);
  Key(prices, Qt::Key_PageDown);
  EXPECT_EQ(w->model().date, kFriday);
  Key(prices, Qt::Key_Up);  // a month step, not a cursor move
  EXPECT_EQ(w->model().selected, 6);
  prices->setFocus();
  prices->setRow(1);
  prices->setCol(0);
  Key(prices, Qt::Key_Left);  // from the first cell round to the last
  EXPECT_EQ(prices->row(), 6);
  EXPECT_EQ(prices->col(), 4);
  Key(prices, Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
  EXPECT_EQ(w->width(), 944);
}

TEST_F(FormListTest, PlacementKeysAndTheSharedCheckBox) {
  FormList* w = Make("PP11");
  EXPECT_EQ(w->KeyStem(), "ListPP11");
  w->findChild<QCheckBox*>(QStringLiteral("CheckFile"))->setChecked(true);
  w->close();
  QApplication::processEvents();
  Registry& reg = Reg();
  EXPECT_EQ(reg.RegGet("List.FileValue"), "1");
  EXPECT_FALSE(reg.RegGet("ListPP11.Top").empty());

  // A window of its own product: its own keys, its window state restored.
  ZanoFrame().MultiList = true;
  KeyStore("List-PP11.WindowState", "2");
  FormList* own = Make("PP11");
  EXPECT_EQ(own->KeyStem(), "List-PP11");
  EXPECT_TRUE(own->model().codes.empty());
  EXPECT_TRUE(own->findChild<QCheckBox*>(QStringLiteral("CheckFile"))->isChecked());
  EXPECT_TRUE(own->isMaximized());
  // A list of several products keeps the shared keys, without the window state.
  KeyStore("ListPP11.WindowState", "2");
  FormList* shared = Make("PP11GR02");
  EXPECT_EQ(shared->KeyStem(), "ListPP11");
  EXPECT_FALSE(shared->isMaximized());
}

TEST_F(FormListTest, HeadsForAsManyMonthsAsTrade) {
  std::vector<MonthEntry> months;
  for (int i = 0; i < 24; ++i) months.push_back({(2025 + i / 12) * 10000 + (i % 12 + 1) * 100, 20240101, 20270101});
  store.writeMonths("GR02", months);
  ResetTuki();
  auto* w = static_cast<FormList*>(Openers().Sheets.ListShow(1, "", sample::kSoybean, kMonday, 24));
  forms.push_back(w);
  w->show();
  auto* last = w->findChild<Panel3D*>(QStringLiteral("PanelRow2_24"));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->caption(), "2612");
  EXPECT_TRUE(last->isVisible());
}

TEST_F(FormListTest, HiddenLinesComeBackNearTheEdges) {
  FormList* w = Make();
  w->resize(600, 400);
  w->show();
  auto* fun = w->findChild<QWidget*>(QStringLiteral("FunLine"));
  auto* msg = w->findChild<QWidget*>(QStringLiteral("MsgLine"));
  auto* hand = w->findChild<QWidget*>(QStringLiteral("HAND"));
  w->ListKey(KeyCodes.Menu);
  EXPECT_FALSE(fun->isVisible());
  EXPECT_FALSE(msg->isVisible());
  EXPECT_EQ(hand->geometry(), QRect(0, 0, 600, 400));
  const auto move = [&](QWidget* over, int y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(100, y), over->mapToGlobal(QPointF(100, y)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(over, &e);
  };
  move(hand, 5);
  EXPECT_TRUE(fun->isVisible());
  EXPECT_FALSE(msg->isVisible());
  move(hand, 395);
  EXPECT_TRUE(msg->isVisible());
  move(GridOf(w, 0)->viewport(), 5);  // over the sheet they go again
  EXPECT_FALSE(fun->isVisible());
  w->close();
  QApplication::processEvents();
  EXPECT_EQ(Reg().RegGet("ListPP11.CheckLine"), "1");
  FormList* again = Make();
  again->show();
  EXPECT_FALSE(again->findChild<QWidget*>(QStringLiteral("FunLine"))->isVisible());
}

// Opened from the frame into its child area (the frame having the focus), the sheet and
// the contract-month list its Enter opens come up whole at their first size, centred, and
// each is activated by the frame alone: it heads the window list, with its figures read.
TEST_F(FormListTest, InTheFrameSheetAndMonthListOpenAtTheirFirstSize) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  ChildFrame frame;
  auto* sheet = Make();
  ChildFrame::Settle();
  QMdiSubWindow* sub = ChildFrame::SubOf(sheet);
  ASSERT_NE(sub, nullptr);
  const QSize area = frame.area()->viewport()->size();
  const QSize fitted = QSize(568, 378).boundedTo(area);
  EXPECT_EQ(sub->size(), fitted);
  EXPECT_EQ(sub->pos(), QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2));
  EXPECT_EQ(dynamic_cast<QWidget*>(WinList().WindowForms.front()), sheet);
  EXPECT_EQ(ReadGrids(*sheet)[2], "2504|6995|7045|6985|7015|+5");

  QTest::keyClick(GridOf(sheet, 0), Qt::Key_Return);
  ChildFrame::Settle();
  QWidget* list = frame.ActiveForm();
  ASSERT_NE(list, sheet);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ChildFrame::SubOf(list)->size(), fitted);
  EXPECT_EQ(dynamic_cast<QWidget*>(WinList().WindowForms.front()), list);
  // Escape from the list's grid closes it, as its 閉じる does; the sheet is active again.
  QPointer<QWidget> gone(list);
  QTest::keyClick(list->findChild<Grid*>(QStringLiteral("Grid1_0")), Qt::Key_Escape);
  ChildFrame::Settle();
  EXPECT_FALSE(gone);
  EXPECT_EQ(frame.ActiveForm(), sheet);
  ResetForms();
}

// "*" at the frame's first size widens the sheet to its wide layout, past the child area:
// the area's scroll bar brings its right part, the breakdown's last column, into view.
TEST_F(FormListTest, TheWideLayoutAtTheFirstSizeScrollsToItsLastColumn) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  ChildFrame frame;
  FormList* sheet = Make();
  ChildFrame::Settle();
  QScrollBar* bar = frame.area()->horizontalScrollBar();
  EXPECT_FALSE(bar->isVisible()) << "the sheet fits at its first size";
  Key(GridOf(sheet, 0), Qt::Key_Asterisk, Qt::NoModifier, QStringLiteral("*"));
  ChildFrame::Settle();
  ASSERT_EQ(sheet->width(), 944);
  QWidget* port = frame.area()->viewport();
  // The right edge of the rightmost grid, on the area.
  const auto right = [&] {
    int edge = 0;
    for (Grid* grid : sheet->findChildren<Grid*>())
      if (grid->isVisible()) edge = std::max(edge, grid->mapTo(port, QPoint(grid->width(), 0)).x());
    return edge;
  };
  ASSERT_GT(right(), port->width()) << "the wide layout fits the area: nothing to scroll";
  ASSERT_TRUE(bar->isVisible());
  bar->setValue(bar->maximum());
  ChildFrame::Settle();
  EXPECT_LE(right(), port->width());
  EXPECT_EQ(GridOf(sheet, GridBreakdown)->mapTo(port, QPoint(GridOf(sheet, GridBreakdown)->width(), 0)).x(), right());
  ResetForms();
}

TEST_F(FormListTest, OnlineTheMonthListStandsIn) {
  std::vector<int> args;
  Openers().Sheets.ListLineShow = [&](int, const std::string&, int rec, int date, int tuki, int selected, int mode) {
    args = {rec, date, tuki, selected, mode};
    return nullptr;
  };
  ZanoFrame().HostMode = -1;
  EXPECT_EQ(Openers().Sheets.ListShow(1, "", sample::kGold, kMonday, 6), nullptr);
  EXPECT_EQ(args, (std::vector<int>{sample::kGold, kMonday, 6, 7, 1}));
}

// Clicks 閉じる (or closes the window) once the output file holds something.
void WhenWritten(const fs::path& file, std::function<void()> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, file, act] {
    if (!fs::exists(file) || fs::file_size(file) == 0) return;
    timer->stop();
    timer->deleteLater();
    act();
  });
  timer->start(0);
}

TEST_F(FormListTest, StoppingARunOverTheSelection) {
  auto& marks = Codes().CodeMarks;
  marks[0] = 3;
  marks[sample::kGold] = 1;
  marks[sample::kSoybean] = 2;
  marks[sample::kNyGold] = 3;
  FormList* w = Make();
  const fs::path out = store.root() / "CONV" / "LIST250303.TXT";
  auto* close = w->findChild<QPushButton*>(QStringLiteral("CommandEsc_1"));
  w->model().rangeA = kFriday;
  w->model().rangeB = kMonday;
  WhenWritten(out, [close] { close->click(); });
  Key(GridOf(w, 0), Qt::Key_F7, Qt::ShiftModifier);
  const std::string text = readFile(out);
  EXPECT_NE(text.find("(PP11)"), std::string::npos);
  EXPECT_EQ(text.find("(GR02)"), std::string::npos);  // stopped after PP11's first day
  EXPECT_TRUE(w->isVisible());                        // 閉じる only stopped the run

  // Closing the window during a run: the run ends after its day, then the window goes.
  fs::remove(out);
  QPointer<FormList> guard(w);
  WhenWritten(out, [w] { w->close(); });
  Key(GridOf(w, 0), Qt::Key_F7, Qt::ShiftModifier);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(guard);
  EXPECT_EQ(readFile(out).find("(GR02)"), std::string::npos);
}

}  // namespace
