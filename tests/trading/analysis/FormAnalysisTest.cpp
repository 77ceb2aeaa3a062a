// The two analysis windows opened through their openers: the table steps with its keys
// and shows its message line; the graph's grid rows, the bar area kept beside them when
// the grid scrolls, the options, "." opening the table, and the keys kept at closing.
#include "analysis/FormGoodGrph.h"
#include "analysis/FormGoodList.h"

#include "AnalysisFixture.h"
#include "ChildFrame.h"
#include "Cp932.h"
#include "Grid.h"
#include "GridReadBack.h"
#include "Picture.h"
#include "screen/CellScreen.h"
#include "screen/WindowList.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTest>

#include <filesystem>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

class FormAnalysisTest : public AnalysisFixture {
 protected:
  void SetUp() override {
    AnalysisFixture::SetUp();
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      std::filesystem::copy_file(std::filesystem::path(ZANO_DATA_DIR) / f, fx->root() / f);
    Prices("PP11\\200704.DBF", 20061201,
           {{20070110, {1000, 1200, 990, 1100, 0, 0}},
            {20070112, {0, 0, 0, 950, 0, 0}},
            {20070119, {1100, 0, 0, 0, 0, 0}}});
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<FormGoodGrph*>(w) || dynamic_cast<FormGoodList*>(w)) w->close();
    QApplication::processEvents();
    PosOpeners() = {};
    AnalysisFixture::TearDown();
  }

  template <class F>
  static F* Find() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<F*>(w); f && f->isVisible()) return f;
    return nullptr;
  }

  // `n` positions alternating between a closed long and a closed short.
  static PosList Positions(int n) {
    std::vector<PosRow> rows;
    for (int i = 0; i < n; ++i) rows.push_back(Position("PP11", 20070400, i % 2 == 0 ? 4 : 3, 1100, 20070119));
    return List(rows, 2);
  }
};

TEST_F(FormAnalysisTest, TheTableStepsThroughTheList) {
  GoodListShow(Positions(3));
  FormGoodList* form = Find<FormGoodList>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->model().current, 2);
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("建玉分析(東京金)"));
  EXPECT_NE(form->MsgLineCells().Tag.find("次建玉"_sj), std::string::npos);
  auto* price = form->findChild<QLabel*>(QStringLiteral("LabelData5_0"));
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->text().trimmed(), QStringLiteral("1200"));  // the short's worst
  QTest::keyClick(form, Qt::Key_End);
  EXPECT_EQ(form->model().current, 3);
  EXPECT_EQ(price->text().trimmed(), QStringLiteral("950"));  // the long's worst
  QTest::keyClick(form, '/');
  EXPECT_EQ(form->model().current, 1);
  form->close();
  QApplication::processEvents();
  EXPECT_FALSE(Reg().RegGet("GoodList.Top").empty());
}

// Opened into the frame at its first size, normal and maximised: the table never lies under
// OK and 閉じる, its last column's last row is reached by scrolling, and nothing is cut.
TEST_F(FormAnalysisTest, TheTableStaysClearOfTheButtonsAtTheFirstSizeAndMaximised) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  ChildFrame frame;
  GoodListShow(Positions(3));
  ChildFrame::Settle();
  auto* form = qobject_cast<FormGoodList*>(frame.ActiveForm());
  ASSERT_NE(form, nullptr);
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "first size");
    if (maximised) ChildFrame::SubOf(form)->showMaximized();
    ChildFrame::Settle();
    EXPECT_TRUE(frame.area()->viewport()->rect().contains(ChildFrame::SubOf(form)->geometry()));
    EXPECT_EQ(ChildFrame::Overlaps(form), "");
    EXPECT_EQ(ChildFrame::CutCaptions(form), "");
    auto* view = form->findChild<QScrollArea*>(QStringLiteral("HandView"));
    ASSERT_NE(view, nullptr);
    const QRect shown(view->viewport()->mapTo(form, QPoint(0, 0)), view->viewport()->size());
    for (const char* name : {"CommandEsc_0", "CommandEsc_1", "MsgLine", "FunLine"})
      EXPECT_FALSE(shown.intersects(form->findChild<QWidget*>(QString::fromLatin1(name))->geometry())) << name;
    auto* last = form->findChild<QLabel*>(QStringLiteral("LabelData%1_4").arg(kRowRequired));
    ASSERT_NE(last, nullptr);
    view->ensureWidgetVisible(last, 0, 0);
    ChildFrame::Settle();
    EXPECT_TRUE(view->viewport()->rect().contains(QRect(last->mapTo(view->viewport(), QPoint(0, 0)), last->size())));
  }
  form->close();
  ResetForms();
}

// Every value cell holds the widest text its row can show (an amount of twelve characters
// with its sign, a group mark or the overflow form), in the cell font and in the desktop's.
TEST_F(FormAnalysisTest, EveryValueCellHoldsItsWidestFigureInEitherFont) {
  for (const char* font : {"", "DejaVu Sans"}) {
    SCOPED_TRACE(std::string("screen font \"") + font + "\"");
    Zano().ScreenFont = font;
    GoodListShow(Positions(1));
    FormGoodList* form = Find<FormGoodList>();
    ASSERT_NE(form, nullptr);
    int cells = 0;
    for (const QLabel* cell : form->findChildren<QLabel*>()) {
      if (!cell->objectName().startsWith(QLatin1String("LabelData"))) continue;
      ++cells;
      const QFontMetrics fm(cell->font());
      for (const char* widest : {"-999,999,999", "-99999999999", "************", "888888888888"})
        EXPECT_LE(fm.horizontalAdvance(QLatin1String(widest)), cell->contentsRect().width())
            << cell->objectName().toStdString() << " " << widest;
    }
    EXPECT_EQ(cells, 14 * 5);
    form->close();
    QApplication::processEvents();
  }
  Zano().ScreenFont.clear();
}

TEST_F(FormAnalysisTest, TheGraphKeepsItsBarsBesideTheGridRows) {
  std::vector<PosList> opened;
  PosOpeners().GoodListShow = [&](const PosList& l) { opened.push_back(l); };
  GoodGrphShow(Positions(40));
  FormGoodGrph* form = Find<FormGoodGrph>();
  ASSERT_NE(form, nullptr);
  form->showNormal();
  form->resize(800, 300);
  QApplication::processEvents();
  Grid* grid = form->grid();
  EXPECT_EQ(grid->rows(), 41);
  EXPECT_EQ(grid->fixedRows(), 1);
  EXPECT_EQ(grid->row(), 1);
  const std::vector<std::string> lines = ReadGrid(*grid, *form);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[ｺｰﾄﾞ]商品名|限月|　枚数|　　　　差額");
  EXPECT_NE(lines[1].find("[PP11]東京金|0704"), std::string::npos);
  EXPECT_EQ(form->bars()->picture().height(), 40 * kGrphRowHeight);
  EXPECT_EQ(form->bars()->y(), 0);
  grid->setTopRow(5);
  EXPECT_EQ(form->bars()->y(), kGrphRowHeight - 5 * kGrphRowHeight);

  // 一枚で計算 and 左寄り表示 only under 金額.
  auto* keep = form->findChild<QCheckBox*>(QStringLiteral("Check1_4"));
  auto* amount = form->findChild<QRadioButton*>(QStringLiteral("Option1_1"));
  ASSERT_TRUE(keep && amount);
  EXPECT_FALSE(keep->isEnabled());
  amount->click();
  EXPECT_TRUE(keep->isEnabled());

  grid->setRow(3);
  QTest::keyClick(grid, '.');
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].current, 3);
  EXPECT_EQ(opened[0].count(), 40);

  form->close();
  QApplication::processEvents();
  EXPECT_EQ(Reg().RegGet("GoodGrph.Option1"), "False");
  EXPECT_EQ(Reg().RegGet("GoodGrph.Check0"), "True");
  EXPECT_EQ(Reg().RegGet("Hand.WindowState"), "0");
}

}  // namespace
