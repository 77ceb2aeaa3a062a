// The two analysis windows opened through their openers: the table steps with its keys
// and shows its message line; the graph's grid rows, the bar area kept beside them when
// the grid scrolls, the options, "." opening the table, and the keys kept at closing.
#include "analysis/FormGoodGrph.h"
#include "analysis/FormGoodList.h"

#include "AnalysisFixture.h"
#include "Cp932.h"
#include "Grid.h"
#include "GridReadBack.h"
#include "Picture.h"
#include "screen/CellScreen.h"
#include "screen/WindowList.h"
#include "settings/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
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
