// The signal panel at the chart's first size, as the user goes through it: the condition
// editor, then, with the test's results, the automatic search's ranges. Each part's
// controls lie inside it, apart from one another, their captions whole.
#include "ChartFixture.h"

#include "Cp932.h"
#include "WindowReach.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

class ChartSignalReach : public test::ChartFixture {};

TEST_F(ChartSignalReach, EachRowOfThePanelIsInReachAtTheFirstSize) {
  keep("GrphPP11.ComboLine", "移動平均＋ＲＳＩ"_sj);
  test::ChildFrame frame;
  FormGrph* w = OpenInFrame(frame, test::kGold);
  ASSERT_TRUE(w);
  const auto click = [&](const char* name) {
    auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(b) << name;
    b->click();
    test::ChildFrame::Settle();
  };
  const auto panel = [&](const char* name) { return w->findChild<QWidget*>(QString::fromLatin1(name)); };
  // Every condition the operator box offers reads whole in it.
  const auto everyOperator = [&] {
    auto* box = w->findChild<QComboBox*>(QStringLiteral("ComboCase"));
    ASSERT_TRUE(box);
    const int was = box->currentIndex();
    for (int i = 0; i < box->count(); ++i) {
      box->setCurrentIndex(i);
      test::CheckCaptionsWhole(panel("PictureSeek"));
    }
    box->setCurrentIndex(was);
  };
  struct Step {
    const char* what;
    const char* click;  // before the look
    const char* shown;  // the part the look is at; none: no look
  };
  const Step steps[] = {
      {"the condition editor", "CommandSign", "PictureSeek"},
      {"the results", "CommandSEEK", nullptr},
      {"the automatic search", "CheckAuto", "PictureAuto"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    click(s.click);
    if (!s.shown) continue;
    QWidget* part = panel(s.shown);
    ASSERT_TRUE(part && part->isVisible());
    test::CheckControlsInReach(part);
    test::CheckControlsApart(part);
    test::CheckCaptionsWhole(part);
    if (std::string(s.shown) == "PictureSeek") everyOperator();
  }
  // The automatic search's panel stands inside the window, clear of the settings row.
  QWidget* autoPanel = panel("PictureAuto");
  EXPECT_TRUE(w->rect().contains(QRect(autoPanel->mapTo(w, QPoint(0, 0)), autoPanel->size())));
  delete w;
}

}  // namespace
