// Child windows opened the way the program opens them: through ShowChild into the child
// area of a frame that is active already.
#include "windows/ChildWindow.h"

#include "ChildFrame.h"
#include "ProgramFixture.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;

namespace {

// A window whose activations are written down, with the placement every list window
// makes when it is shown.
class Probe : public QWidget {
 public:
  explicit Probe(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {
    OnActivation(
        this, [this] { log_.push_back(name_ + " on" + (placed_ ? "" : " unplaced")); },
        [this] { log_.push_back(name_ + " off"); });
  }
  bool placed_ = false;

 protected:
  void showEvent(QShowEvent* event) override {
    QWidget::showEvent(event);
    if (placed_) return;
    placed_ = true;
    PlaceOrCentre(OuterWindow(this), "Probe" + name_, false);
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

class ChildWindowTest : public ProgramFixture {
 protected:
  std::vector<std::string> log;
};

TEST_F(ChildWindowTest, FirstActivationComesInsideAnActiveFrameAfterThePlacement) {
  ChildFrame frame;
  ASSERT_TRUE(frame.window()->isActiveWindow());
  auto* a = new Probe("a", log);
  ShowChild(a);
  ChildFrame::Settle();
  EXPECT_EQ(log, std::vector<std::string>({"a on"}));
  EXPECT_EQ(frame.ActiveForm(), a);

  // A second window takes over; a click on the first (its sub-window made the area's
  // active one) brings its activation back. Each change is told once.
  auto* b = new Probe("b", log);
  ShowChild(b);
  ChildFrame::Settle();
  frame.area()->setActiveSubWindow(ChildFrame::SubOf(a));
  ChildFrame::Settle();
  EXPECT_EQ(log, std::vector<std::string>({"a on", "a off", "b on", "b off", "a on"}));
}

TEST_F(ChildWindowTest, AWindowThatClosesBeforeItsActivationIsNotCalled) {
  ChildFrame frame;
  QPointer<Probe> a = new Probe("a", log);
  a->setAttribute(Qt::WA_DeleteOnClose);
  ShowChild(a);
  ChildFrame::SubOf(a)->close();
  ChildFrame::Settle();
  EXPECT_TRUE(log.empty());
}

TEST_F(ChildWindowTest, AWindowOfItsOwnFollowsItsTopLevelWindow) {
  Probe a("a", log);
  ShowChild(&a);  // no frame: a window of its own
  a.activateWindow();
  QApplication::setActiveWindow(&a);
  ChildFrame::Settle();
  EXPECT_EQ(log, std::vector<std::string>({"a on"}));
}

// A window of its own destroyed while it is the active one: its top-level window loses
// the activation inside the destruction, when the form's own members are gone; its
// calls reach into them, so none may come any more.
TEST_F(ChildWindowTest, AWindowOfItsOwnBeingDestroyedIsNotCalled) {
  auto* form = new QWidget;
  OnActivation(
      form, [this] { log.push_back("on"); }, [this] { log.push_back("off"); });
  ShowChild(form);
  form->activateWindow();
  QApplication::setActiveWindow(form);
  ChildFrame::Settle();
  ASSERT_EQ(log, std::vector<std::string>({"on"}));
  delete form;
  ChildFrame::Settle();
  EXPECT_EQ(log, std::vector<std::string>({"on"}));
}

// The sub-window gets the form's first size, frame included, centred in the area; a
// form that only sized itself gets that inside; a stored placement wins.
TEST_F(ChildWindowTest, SubWindowsOpenAtTheFormsFirstSize) {
  ChildFrame frame;
  const QSize area = frame.area()->viewport()->size();

  auto* sheet = new Probe("sheet", log);
  SetFirstSize(sheet, QSize(568, 378));
  ShowChild(sheet);
  ChildFrame::Settle();
  QMdiSubWindow* sub = ChildFrame::SubOf(sheet);
  ASSERT_TRUE(sub);
  // The first frame's area is lower than the form: the window is cut to the area.
  const QSize fitted = QSize(568, 378).boundedTo(area);
  ASSERT_LT(fitted.height(), 378);
  EXPECT_EQ(sub->size(), fitted);
  EXPECT_EQ(sub->pos(), QPoint((area.width() - fitted.width()) / 2, (area.height() - fitted.height()) / 2));
  const QMargins m = sub->contentsMargins();
  EXPECT_EQ(sheet->size(), QSize(fitted.width() - m.left() - m.right(), fitted.height() - m.top() - m.bottom()));

  auto* small = new Probe("small", log);
  small->resize(420, 150);
  ShowChild(small);
  ChildFrame::Settle();
  EXPECT_EQ(small->size(), QSize(420, 150));

  // Never larger than the area shows.
  auto* big = new Probe("big", log);
  SetFirstSize(big, QSize(2000, 2000));
  ShowChild(big);
  ChildFrame::Settle();
  EXPECT_EQ(ChildFrame::SubOf(big)->size(), area);

  keep("Probestored.Top", "1500");
  keep("Probestored.Left", "3000");
  keep("Probestored.Width", "6000");
  keep("Probestored.Height", "4500");
  auto* stored = new Probe("stored", log);
  SetFirstSize(stored, QSize(568, 378));
  ShowChild(stored);
  ChildFrame::Settle();
  EXPECT_EQ(ChildFrame::SubOf(stored)->geometry(), QRect(200, 100, 400, 300));
}

// A window kept in the child area follows the area as it shrinks and grows, and goes with
// its frame: a frame destroyed with the window still in it (as the program's frame is at
// its end) leaves the keeper nothing to act on while the window and the area are torn
// down, when they are widgets no longer of their own kinds.
TEST_F(ChildWindowTest, AWindowKeptInTheAreaFollowsItAndGoesWithItsFrame) {
  auto frame = std::make_unique<QMainWindow>();
  auto* area = new QMdiArea(frame.get());
  ChildAreaSetUp(area);
  frame->setCentralWidget(area);
  frame->resize(ChildFrame::kFirstArea);
  frame->show();
  ChildFrame::Settle();
  auto* form = new Probe("kept", log);
  QMdiSubWindow* sub = AddChildWindow(area, form);
  ChildFrame::Settle();
  const QSize wanted(400, 300);
  KeepInChildArea(form, wanted);
  ChildFrame::Settle();
  EXPECT_EQ(sub->size(), wanted);
  frame->resize(300, 200);
  ChildFrame::Settle();
  EXPECT_TRUE(area->viewport()->rect().contains(sub->geometry()));
  frame->resize(ChildFrame::kFirstArea);
  ChildFrame::Settle();
  EXPECT_EQ(sub->size(), wanted);
  QPointer<QWidget> gone = form;
  frame.reset();
  EXPECT_TRUE(gone.isNull());
}

}  // namespace
