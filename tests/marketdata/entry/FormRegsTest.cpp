#include "entry/FormRegs.h"

#include "ChildFrame.h"
#include "Grid.h"
#include "GridReadBack.h"
#include "RegsFixture.h"
#include "TestSupport.h"
#include "screen/WindowList.h"
#include "settings/Registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;

namespace {

void Key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QApplication::sendEvent(w, &release);
}

class FormRegsTest : public RegsFixture {
 protected:
  void SetUp() override {
    RegsFixture::SetUp();
    ASSERT_TRUE(Reg().Open(store.root() / "settings.db"));
  }
  FormRegs* Make() {
    auto* w = static_cast<FormRegs*>(RegsShow(1, "", kPP11, kMonday, 2));
    form = w;
    return w;
  }
  void TearDown() override {
    if (form) {
      form->model().saveEnabled = false;
      delete form.data();
    }
    ResetWindowList();
    Reg().Close();
    RegsFixture::TearDown();
  }
  QPointer<FormRegs> form;
};

TEST_F(FormRegsTest, TypingEnablesSaveAndSaveWrites) {
  FormRegs* w = Make();
  auto* grid = w->findChild<Grid*>(QStringLiteral("Grid1_0"));
  auto* save = w->findChild<QPushButton*>(QStringLiteral("Command3"));
  ASSERT_TRUE(grid && save);
  EXPECT_EQ(save->text(), QStringLiteral("保存(&A)"));
  EXPECT_FALSE(save->isEnabled());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("ﾃｽﾄ金"));
  Key(grid, Qt::Key_4, QStringLiteral("4"));
  Key(grid, Qt::Key_2, QStringLiteral("2"));
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("42"));
  EXPECT_EQ(grid->textMatrix(1, 0), "42");
  save->click();
  EXPECT_FALSE(save->isEnabled());
  EXPECT_FLOAT_EQ(Stored("PP11", "202504.DBF", kMonday, 20240426).Price[1], 42);
}

// Counts are whole. In the window opened as the frame opens it, a fraction typed into a
// count cell is refused at its point and one pasted from the Edit menu as a whole; the
// store is unchanged by either, and what is saved are whole months and their sum.
TEST_F(FormRegsTest, AFractionalCountIsRefusedAtTheCell) {
  ChildFrame frame;
  FormRegs* w = Make();
  ChildFrame::Settle();
  ASSERT_EQ(frame.ActiveForm(), w);
  int refused = 0;
  const auto beep = w->model().hooks.Refused;
  w->model().hooks.Refused = [&] {
    ++refused;
    if (beep) beep();
  };
  auto* prices = w->findChild<Grid*>(QStringLiteral("Grid1_0"));
  auto* volume = w->findChild<Grid*>(QStringLiteral("Grid1_2"));
  auto* label = w->findChild<QLabel*>(QStringLiteral("Label1"));
  auto* save = w->findChild<QPushButton*>(QStringLiteral("Command3"));
  ASSERT_TRUE(prices && volume && label && save);
  // Enter runs through the price cells of the month and on to its 出来高.
  for (int i = 0; i < 3; ++i) Key(prices, Qt::Key_Return, QStringLiteral("\r"));
  ASSERT_TRUE(volume->hasFocus());
  ASSERT_EQ(volume->row(), 1);
  ASSERT_EQ(volume->col(), 0);
  const std::string local = "HOST\\DATA\\PP11";
  const auto stored = test::filesUnder(store.path(local));

  for (const char* k : {"7", "8", "3", "6"}) Key(volume, Qt::Key_0 + (k[0] - '0'), QString::fromLatin1(k));
  Key(volume, Qt::Key_Period, QStringLiteral("."));
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(label->text(), QStringLiteral("7836"));
  EXPECT_EQ(volume->textMatrix(1, 0), "7836");
  EXPECT_FALSE(w->EditPaste("7836.5"));
  EXPECT_EQ(refused, 2);
  EXPECT_EQ(volume->textMatrix(1, 0), "7836");
  EXPECT_EQ(volume->textMatrix(0, 0), "7836");
  EXPECT_EQ(w->model().values[1][7], 7836.0f);
  EXPECT_TRUE(test::filesUnder(store.path(local)) == stored);

  save->click();
  EXPECT_EQ(Stored("PP11", "202504.DBF", kMonday, 20240426).Dekidaka, 7836);
  EXPECT_EQ(Stored("PP11", "2025_0.DBF", kMonday, 20250101).Dekidaka,
            7836 + Stored("PP11", "202506.DBF", kMonday, 20240627).Dekidaka);
}

TEST_F(FormRegsTest, ArrowsAndPageKeysInTheGrid) {
  FormRegs* w = Make();
  auto* grid = w->findChild<Grid*>(QStringLiteral("Grid1_0"));
  Key(grid, Qt::Key_Down);
  EXPECT_EQ(grid->row(), 2);
  Key(grid, Qt::Key_Right);
  EXPECT_EQ(grid->col(), 1);
  Key(grid, Qt::Key_PageDown);
  EXPECT_EQ(w->model().date, 20250228);
  // Shift held swaps the function-key line while it is held.
  Key(grid, Qt::Key_Shift, {}, Qt::ShiftModifier);
  EXPECT_EQ(w->model().fun.Shown(), 1);  // released again
}

TEST_F(FormRegsTest, GridsShowTheirHeads) {
  FormRegs* w = Make();
  const std::vector<std::string> lines = ReadGrid(*w->findChild<Grid*>(QStringLiteral("Grid1_2")), *w);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "限月|出来高|取組高");
  EXPECT_EQ(lines[1].rfind("合計|0|", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("2504|", 0), 0u) << lines[2];
}

}  // namespace

namespace {

// A day of eight-digit counts, as the window saved it: what the frame's opener shows of
// it at the frame's first size reads as the figures themselves, every count cell and
// total whole (nothing cut to another number) and inside the window.
TEST_F(FormRegsTest, EightDigitCountsShowWhole) {
  {
    ProcREGS& m = Open(kPP11);
    auto& v = m.values;
    // Month 1: 新規売 7,000,000 + 転売 5,000,000 = 出来高 12,000,000; 取組高 12,000,000.
    v[1][9] = 7'000'000, v[1][10] = 5'000'000, v[1][7] = 12'000'000, v[1][11] = 8'000'000, v[1][12] = 4'000'000;
    v[1][8] = v[1][15] = 10'000'000, v[1][16] = 16'777'216, v[1][13] = 999'999, v[1][14] = 888'888;
    v[1][17] = 2146, v[1][18] = 2146;
    // Month 2: totals of 10,104,998 and more.
    v[2][9] = 104'998, v[2][7] = 104'998, v[2][11] = 104'998, v[2][8] = v[2][15] = 104'998;
    ASSERT_TRUE(m.RegsWrite());
    model.reset();
  }
  ChildFrame frame;
  FormRegs* w = Make();
  ChildFrame::Settle();
  ASSERT_EQ(frame.ActiveForm(), w);
  const std::vector<std::string> lines = ReadGrids(*w);
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  // Every cell reads as the text the model holds for it: no digit cut.
  for (const char* name : {"Grid1_1", "Grid1_2"}) {
    const auto* grid = w->findChild<Grid*>(QString::fromLatin1(name));
    ASSERT_TRUE(grid && grid->isVisible()) << name;
    for (int r = 0; r < grid->rows(); ++r)
      for (int c = 0; c < grid->cols(); ++c)
        EXPECT_EQ(grid->shownText(r, c), grid->textMatrix(r, c)) << name << " " << r << "," << c << "\n" << all;
    // And the grid stands whole inside the window.
    const QRect r(grid->mapTo(w, QPoint(0, 0)), grid->size());
    EXPECT_TRUE(w->rect().contains(r)) << name << " " << r.right() << " of " << w->width();
  }
  EXPECT_NE(all.find("2504|12000000|10000000"), std::string::npos) << all;
  EXPECT_NE(all.find("合計|12104998|10104998"), std::string::npos) << all;
  EXPECT_NE(all.find("2504|7000000|5000000|8000000|4000000|999999|888888|10000000|16777216|2146|2146"),
            std::string::npos)
      << all;
  EXPECT_EQ(ChildFrame::Overlaps(w), "");
}

}  // namespace
