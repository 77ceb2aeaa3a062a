// The quotes window offscreen: the broker list and its saved choice, typed codes and
// moves through the panel area, the scroll bar and the panels per row as the window
// changes size, and the recent entry.
#include "ChildFrame.h"
#include "Cp932.h"
#include "Grid.h"
#include "ProgramFixture.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "program/Openers.h"
#include "quotes/FormHttpReal.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"
#include "settings/CodeTable.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QScrollBar>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the CP932 bytes and the CR LF as given. The stream is a temporary, so the file
// is closed and complete when the call returns.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Opens the quotes window on a home folder with five products and two code lists: one code in the
// initial list, five in that of broker 2.
class FormHttpRealTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"}) fs::copy_file(fs::path(ZANO_DATA_DIR) / f, home() / f);
    std::string master;
    for (const char* code : {"PP11", "GR02", "PP12", "PP13", "PP14"})
      master += CodeRecord(CodeEntry::Product(code[0] == 'G' ? "2" : "1", code, code));
    Write(home() / "DATA" / "CODE0000.DEF", master);
    // Record 1 blank, record 2 a broker with a list of its own.
    std::string brokers(2 * 208, ' ');
    // Records are 208 bytes and the name starts at offset 11 of the second one. Its four
    // characters take 8 bytes in CP932, so the replacement leaves the length at 416.
    brokers.replace(208 + 11, 8, "山田証券"_sj);
    Write(home() / "DATA" / "$$13" / "DATA0000.DEF", brokers);
    Write(home() / "DATA" / "$$13" / "CODE0000.DEF", "PP11\r\n");
    Write(home() / "DATA" / "$$13" / "CODE0002.DEF", "PP11\r\nGR02\r\nPP12\r\nPP13\r\nPP14\r\n");
    CodeTableLoad(false);
    Zano().TradeDate = 20250310;
  }
  // The window goes before the base class tears down. form is null after a test that closed its
  // window or never set it, and deleting null does nothing.
  void TearDown() override {
    delete form;
    ProgramFixture::TearDown();
  }
  // The size is set before showing, and the events are run so that the layout is settled when the
  // test looks. Call it once per test: TearDown deletes only the last window.
  FormHttpReal* Open(QSize size = {720, 400}) {
    form = new FormHttpReal;
    form->resize(size);
    form->show();
    QApplication::processEvents();
    return form;
  }
  // Sends the events straight to the panel area, so keys arrive without the window holding the
  // real focus. Typed characters need their text, move keys do not.
  void Type(int qtKey, const QString& text = {}) {
    QWidget* roll = form->findChild<QWidget*>("ROLL");
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(roll, &in);
    QKeyEvent key(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(roll, &key);
  }

  FormHttpReal* form = nullptr;
};

TEST_F(FormHttpRealTest, BrokerChoiceRoundTrip) {
  keep("Real.Code", "2");
  keep("Real.TimeMW", "7");
  Open();
  auto* combo = form->findChild<QComboBox*>("ComboMenu");
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(1), QStringLiteral("0002 山田証券"));
  // The saved 2 is the broker's record number, not a row: it is found at combo row 1, while row 0
  // stands for the initial list.
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(form->PanelCount(), 5);
  EXPECT_FALSE(form->findChild<QPushButton*>("CommandMenu_1")->isEnabled());
  ASSERT_FALSE(WinList().RecentList.empty());
  EXPECT_EQ(WinList().RecentList.front(), utf8ToCp932(kRealListText));
  EXPECT_EQ(EntryCommand(WinList().RecentList.front()), "Real");

  // Back to the initial list: its one panel, the others hidden and blanked.
  combo->setCurrentIndex(0);
  // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the test emits
  // it.
  emit combo->activated(0);
  EXPECT_EQ(form->PanelCount(), 1);
  EXPECT_FALSE(form->findChild<QWidget*>("Grid1_1")->isVisible());
  EXPECT_EQ(form->findChild<Grid*>("Grid1_1")->textMatrix(0, 0), "");
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  form->close();
  // The closed window is destroyed by the deferred delete that the next line carries out, so
  // TearDown must not delete it again.
  form = nullptr;
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Reg().RegGet("Real.Code"), "2");
  EXPECT_EQ(Reg().RegGet("Real.TimeMW"), "7");
  EXPECT_EQ(Reg().RegGet("Real.Time"), "0");
}

TEST_F(FormHttpRealTest, TypedCodeAndMoves) {
  keep("Real.Code", "2");
  Open({1000, 400});
  const int perRow = form->PerRow();
  // The moves below count on two panels per row: 0 and 1, 2 and 3, then 4 alone. Up from 3 is
  // therefore 1.
  ASSERT_EQ(perRow, 2);
  for (const char* c : {"p", "p", "1", "3"}) Type(c[0] == 'p' ? Qt::Key_P : c[0] == '1' ? Qt::Key_1 : Qt::Key_3, c);
  EXPECT_EQ(form->Selection().selected, "PP13");
  EXPECT_EQ(form->Selection().highlighted, 3);
  Type(Qt::Key_Down);  // no panel two on
  EXPECT_EQ(form->Selection().highlighted, 3);
  Type(Qt::Key_Up);
  EXPECT_EQ(form->Selection().highlighted, 1);
  EXPECT_EQ(form->Selection().selected, "GR02");
  // The second Left finds panel 0 already highlighted and stays there instead of wrapping.
  Type(Qt::Key_Left);
  Type(Qt::Key_Left);
  EXPECT_EQ(form->Selection().highlighted, 0);
  auto* head = form->findChild<QLabel*>("LabelHead_0");
  EXPECT_EQ(head->palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_EQ(form->findChild<QLabel*>("LabelHead_1")->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(FormHttpRealTest, ScrollBarAndPanelsPerRow) {
  keep("Real.Code", "2");
  Open({720, 300});
  auto* bar = form->findChild<QScrollBar*>("VScroll1");
  QWidget* hand = form->findChild<QWidget*>("HAND");
  QWidget* roll = form->findChild<QWidget*>("ROLL");
  ASSERT_GT(roll->height(), hand->height());
  EXPECT_TRUE(bar->isVisible());
  // The range is the percentage of the panel area out of view: a HAND of 200 over a ROLL of 500
  // would give 100 - 40 = 60.
  EXPECT_EQ(bar->maximum(), std::lround(100.0 - 100.0 * hand->height() / roll->height()));
  const int narrow = form->PerRow();
  form->resize(1100, 700);
  QApplication::processEvents();
  EXPECT_GT(form->PerRow(), narrow);
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(FormHttpRealTest, TitleClickOpensTheChart) {
  int opened = 0;
  // Takes the place of the chart opener and keeps the code table index it is given. The checks
  // inside run only when it is called, which the last check on opened proves.
  Openers().ChartData.GrphShow = [&opened](int, int span, const std::string& codes, int, int rec, int date, int tuki,
                                           int choice, const PositionRecord& position) -> QWidget* {
    EXPECT_EQ(span, 0);
    EXPECT_EQ(codes, "");
    EXPECT_EQ(date, 20250310);
    EXPECT_EQ(tuki, 0);
    EXPECT_EQ(choice, -1);
    EXPECT_TRUE(position.empty());
    opened = rec;
    return nullptr;
  };
  keep("Real.Code", "2");
  Open();
  auto* second = form->findChild<QLabel*>("LabelHead_1");
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // The first click only highlights the panel; a click on the panel already highlighted opens the
  // chart.
  QApplication::sendEvent(second, &press);
  EXPECT_EQ(form->Selection().highlighted, 1);
  EXPECT_EQ(opened, 0);
  QApplication::sendEvent(second, &press);
  EXPECT_EQ(opened, CodeIndex("GR02"));
}

TEST_F(FormHttpRealTest, LinesHiddenModeAndItsHover) {
  Open({720, 400});
  QWidget* hand = form->findChild<QWidget*>("HAND");
  QWidget* fun = form->findChild<QWidget*>("FunLine");
  // With the lines shown, 22 pixels stay free above the panels and 400 - 22 - 306 = 72 below; with
  // them hidden, 4 above and 6 below.
  EXPECT_EQ(hand->geometry(), QRect(0, 22, 720, 400 - 94));
  form->RealKey(KeyCodes.Menu);
  EXPECT_TRUE(form->findChild<QCheckBox*>("CheckLine")->isChecked());
  EXPECT_EQ(hand->geometry(), QRect(0, 4, 720, 400 - 10));
  EXPECT_FALSE(fun->isVisible());
  // Moves the pointer to height y with no button held. Near the top edge the function line comes
  // up; near the bottom it goes and the message line comes.
  auto move = [this](int y) {
    QMouseEvent e(QEvent::MouseMove, QPointF(50, y), QPointF(50, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form, &e);
  };
  move(5);
  EXPECT_TRUE(fun->isVisible());
  EXPECT_FALSE(form->findChild<QWidget*>("MsgLine")->isVisible());
  move(390);
  EXPECT_FALSE(fun->isVisible());
  EXPECT_TRUE(form->findChild<QWidget*>("MsgLine")->isVisible());
  form->RealKey(KeyCodes.Menu);
  EXPECT_TRUE(fun->isVisible());
  EXPECT_EQ(hand->geometry(), QRect(0, 22, 720, 400 - 94));
}

TEST_F(FormHttpRealTest, SwitchingTheOptionKeepsTheCounter) {
  keep("Real.Code", "0");
  keep("Real.Time", "-1");
  keep("Real.TimeMW", "5");
  Open();
  auto* timer = form->findChild<QTimer*>("Timer1");
  EXPECT_TRUE(timer->isActive());
  // The ticks are called directly with a fixed clock text, so neither the real time nor Timer1
  // takes part.
  for (int i = 0; i < 3; ++i) form->TimerTick("08:00");
  form->findChild<QRadioButton*>("OptionTime_0")->click();
  EXPECT_FALSE(timer->isActive());
  form->findChild<QRadioButton*>("OptionTime_1")->click();
  // Switching off stops the timer but leaves the counter at 3, so two more ticks reach the saved 5
  // and the count starts again from 0.
  EXPECT_EQ(form->Timer().counter, 3);
  form->TimerTick("08:00");
  form->TimerTick("08:00");  // due, but before the window opens
  EXPECT_EQ(form->Timer().counter, 0);
}

}  // namespace

// Opened from the menu into the frame at its first size: each panel shows its months, its
// prices and its date whole, all its lines without bars of its own, and no strip lies
// under the buttons.
TEST_F(FormHttpRealTest, AtItsFirstSizeNothingIsCutOrCovered) {
  keep("Real.Code", "2");
  // These sizes are in fifteenths of a pixel, so 8 and 28 pixels are set, before the window opens
  // and its outer size is checked.
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  ChildFrame frame;
  HttpRealShow();
  ChildFrame::Settle();
  auto* real = dynamic_cast<FormHttpReal*>(frame.ActiveForm());
  ASSERT_NE(real, nullptr);
  ASSERT_EQ(ChildFrame::SubOf(real)->size(), QSize(568, 378).boundedTo(ChildFrame::kFirstArea));
  // Brings a widget's rectangle into the form's coordinates, since the geometry of widgets with
  // different parents cannot be compared directly.
  const auto inForm = [&](const QWidget* w) { return QRect(w->mapTo(real, QPoint(0, 0)), w->size()); };
  const auto grids = real->findChildren<Grid*>();
  ASSERT_FALSE(grids.empty());
  for (Grid* grid : grids) {
    if (!grid->isVisible()) continue;
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    const QFontMetrics metrics(grid->font());
    int x = 0;
    for (int c = 0; c < grid->cols(); ++c) {
      // Adding 7 before the division by 15 rounds to the nearest pixel: 532 gives 35, 533 gives
      // 36.
      const int width = (grid->colWidth(c) + 7) / 15;
      for (const char* sample : {"2612", "123456"}) {
        // Column 0 is tried with the four-digit month only, the columns after it with the
        // six-digit price as well.
        if (c > 0 || std::string(sample).size() == 4) {
          EXPECT_LT(metrics.horizontalAdvance(QString::fromLatin1(sample)), width) << "column " << c;
        }
      }
      x += width;
    }
    EXPECT_LE(x, grid->viewport()->width());
  }
  for (QLabel* date : real->findChildren<QLabel*>()) {
    if (!date->objectName().startsWith(QStringLiteral("LabelDate")) || !date->isVisible()) continue;
    // The fixture keeps no prices: the date with the clock, as a panel of today shows it.
    EXPECT_LE(date->fontMetrics().horizontalAdvance(QStringLiteral("2025-03-10 20:46")), date->width());
  }
  const QRect strip = inForm(real->findChild<QWidget*>(QStringLiteral("Picture1")));
  for (auto* b : real->findChildren<QPushButton*>()) {
    if (b->objectName().startsWith(QStringLiteral("CommandEsc")) && b->isVisible()) {
      EXPECT_FALSE(strip.intersects(inForm(b))) << b->text().toStdString();
    }
  }
  ResetForms();
}
