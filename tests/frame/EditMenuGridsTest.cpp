// The frame's edit menu over the windows with a grid, each opened as the program opens it
// (its opener into the frame's child area, made active by the opening): the three items
// as the window's activation leaves them, and Ctrl+C in a grid putting the selected cell
// on the clipboard through the frame's コピー.
#include "FrameFixture.h"
#include "Grid.h"
#include "datasheet/FormList.h"
#include "entry/FormRegs.h"
#include "main/MDIZano.h"
#include "monthlist/FormListLine.h"
#include "option/FormCont.h"
#include "option/FormContLine.h"
#include "windows/GridWindowShell.h"
#include "scan/FormSort.h"
#include "master/DateCost.h"
#include "windows/FormHelpers.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace zano;
using namespace zano::test;

namespace {

template <typename Form>
bool Is(const QWidget* w) {
  return dynamic_cast<const Form*>(w) != nullptr;
}

class EditMenuGrids : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    AddOptionProduct();
    Put("OP11", kTradeDate, 1, 31, 17, 45, 1200);

    old = setClipboardSeam({[this] { return clip; }, [this](const QString& t) { clip = t; }, [](const QImage&) {}});
    frame = std::make_unique<MDIZano>();  // its load puts the windows' openers into the table
    frame->show();
    QApplication::setActiveWindow(frame.get());
    Settle();
  }
  void TearDown() override {
    frame.reset();
    setClipboardSeam(old);
    FrameFixture::TearDown();
  }

  void Put(const std::string& code, int date, int k, float close, int volume, int interest, float strike = 0) {
    store->writeDay(code, date, k, close, volume, interest, strike);
  }
  static void Settle() {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
  }
  QWidget* Active() const {
    QMdiSubWindow* sub = frame->mdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
  }
  bool Enabled(const char* item) const { return frame->Item(item)->isEnabled(); }

  std::unique_ptr<MDIZano> frame;
  QString clip = QStringLiteral("before");
  ClipboardSeam old;
};

TEST_F(EditMenuGrids, EachGridWindowOffersWhatItsActivationSaysAndCtrlCCopiesItsCell) {
  struct Case {
    const char* name;
    std::function<void()> open;
    bool (*is)(const QWidget*);  // the window the opener makes
    const char* grid;  // its grid to copy from
    int row, col;      // the cell selected
    bool cut, copy, paste;
  };
  OpenerTable& t = Openers();
  const std::vector<std::string> strikes{"    1200"};
  const Case cases[] = {
      {"data sheet", [&] { t.Sheets.ListShow(1, "", kGold, kTradeDate, 3); }, Is<FormList>, "Grid1_2", 1, 0,
       false, true, false},
      {"month list", [&] { t.Sheets.ListLineShow(1, "", kGold, kTradeDate, 3, 1, 1); }, Is<FormListLine>,
       "Grid1_2", 0, 1, false, true, false},
      {"option board", [&] { t.Sheets.ContShow(1, 0, 0, kOption, kTradeDate, 3, -1); }, Is<FormCont>,
       "Grid1_5", 0, 1, false, true, false},
      {"option list", [&] { t.Sheets.ContLineShow(1, kOption, kTradeDate, 3, 1, 2, strikes, 1); },
       Is<FormContLine>, "Grid1_2", 0, 1, false, true, false},
      {"scan", [&] { t.ChartData.SortShow(1, 0, "", kGold, kTradeDate, 3, -1, PositionNone); }, Is<FormSort>,
       "Grid1", 0, 0, false, true, false},
      // The price entry's grids also cut (its grid has the keys from the start) and paste
      // the clipboard's text.
      {"price entry", [&] { t.MarketData.RegsShow(1, "", kGold, kTradeDate, 3); }, Is<FormRegs>, "Grid1_2", 1,
       0, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clip = QStringLiteral("before");
    c.open();
    Settle();
    QWidget* form = Active();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(c.is(form));
    // The frame's edit menu, as the user sees it.
    EXPECT_EQ(Enabled("MenuEditCut"), c.cut);
    EXPECT_EQ(Enabled("MenuEditCopy"), c.copy);
    EXPECT_EQ(Enabled("MenuEditPaste"), c.paste);
    EXPECT_EQ(Enabled("MenuPopCopy"), c.copy);

    auto* grid = form->findChild<Grid*>(c.grid);
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    Settle();
    grid->setRow(c.row);
    grid->setCol(c.col);
    const std::string cell = grid->textMatrix(c.row, c.col);
    EXPECT_FALSE(cell.empty());
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clip, cp932ToQString(cell) + "\r\n");
    // A grid copy offers 貼り付け.
    EXPECT_TRUE(Enabled("MenuEditPaste"));
    form->parentWidget()->close();
    Settle();
  }
}

// The grid windows' shared copy: the grid the user is in, and nothing with the focus on
// any other control of the window (its bottom button here).
TEST_F(EditMenuGrids, EveryGridWindowCopiesOnlyFromTheGridTheUserIsIn) {
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* grid;    // a grid of the window
    const char* button;  // a bottom button of the window
  };
  OpenerTable& t = Openers();
  const std::vector<std::string> strikes{"    1200"};
  const Case cases[] = {
      {"data sheet", [&] { t.Sheets.ListShow(1, "", kGold, kTradeDate, 3); }, "Grid1_2", "CommandEsc_0"},
      {"month list", [&] { t.Sheets.ListLineShow(1, "", kGold, kTradeDate, 3, 1, 1); }, "Grid1_2", "CommandEsc_0"},
      {"option board", [&] { t.Sheets.ContShow(1, 0, 0, kOption, kTradeDate, 3, -1); }, "Grid1_5", "CommandEsc_0"},
      {"option list", [&] { t.Sheets.ContLineShow(1, kOption, kTradeDate, 3, 1, 2, strikes, 1); }, "Grid1_2",
       "CommandEsc_0"},
      {"price entry", [&] { t.MarketData.RegsShow(1, "", kGold, kTradeDate, 3); }, "Grid1_2", "Command1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    Settle();
    auto* form = dynamic_cast<GridWindowShell*>(Active());
    ASSERT_NE(form, nullptr);
    auto* button = form->findChild<QPushButton*>(c.button);
    auto* grid = form->findChild<Grid*>(c.grid);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(grid, nullptr);
    button->setFocus();
    Settle();
    const EditTarget::Copied none = form->EditCopy();
    EXPECT_TRUE(none.text.empty());
    EXPECT_FALSE(none.enablePaste);
    grid->setFocus();
    Settle();
    grid->setRow(0);
    grid->setCol(1);
    const EditTarget::Copied cell = form->EditCopy();
    EXPECT_EQ(cell.text, grid->textMatrix(0, 1) + "\r\n");
    EXPECT_TRUE(cell.enablePaste);
    form->parentWidget()->close();
    Settle();
  }
}

}  // namespace
