#include "brokers/FormCalc.h"

#include "CalcFixture.h"
#include "program/Openers.h"
#include "screen/WindowList.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

using FormCalcTest = CalcFixture;

TEST_F(FormCalcTest, TheListOfAKindOpensOnceAndKeepsItsOwnLevel) {
  TradingInstall();
  Openers().Trading.CalcShow(2, 3, 20250303);
  Openers().Trading.CalcShow(2, 0, 20250304);
  ASSERT_EQ(WinList().WindowCount(), 1);
  EXPECT_EQ(WinList().WindowTitles[0], "取引(証券先物) #Calc"_sj);
  auto* form = dynamic_cast<FormCalc*>(WinList().WindowForms[0]);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("取引証券先物"));
  EXPECT_EQ(form->model().RightsLevel, 3);
  EXPECT_EQ(form->model().date, 20250303);
  EXPECT_EQ(form->model().folder, BrokerFolder(2));

  Openers().Trading.CalcShow(5, 3, 20250303);
  EXPECT_EQ(WinList().WindowCount(), 2);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (dynamic_cast<FormCalc*>(w)) w->close();
  QApplication::processEvents();
  EXPECT_EQ(WinList().WindowCount(), 0);
}

TEST_F(FormCalcTest, KeysTypedIntoTheListReachTheTypedCode) {
  const std::string dir = BrokerFolder(0);
  DataRec r = DataRecParse(DataRecBlank());
  r.code = "X1";
  ASSERT_EQ(DataRecWrite(dir, 1, r), BrokerStatus::Ok);
  r.code = "AB";
  ASSERT_EQ(DataRecWrite(dir, 2, r), BrokerStatus::Ok);
  auto* form = new FormCalc(0, 5, 20250303);
  form->show();
  QApplication::processEvents();
  auto* list = form->findChild<QListWidget*>(QStringLiteral("Calc1"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 3);
  QTest::keyClicks(list, "ab");
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(form->model().selected, 2);
  EXPECT_EQ(list->currentRow(), 1);
  form->close();
}

}  // namespace
