// A window whose opening tells the user something, opened in the real frame the way the
// user opens it: once the message is answered, the window the user opened is the one in
// front and takes the keys, and opening it again leaves no window hidden behind another.
// The message box is a real modal box that answers itself, so it takes the activation
// from the frame and gives it back as the user's box does.
#include "FrameFixture.h"
#include "ChildFrame.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "files/TradeFiles.h"
#include "main/MDIZano.h"
#include "master/DateCost.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace zano;
using namespace zano::test;

namespace {

class LoadMessage : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    Zano().InstanceKey = "CTRL0003.$$$";
    Reg().Key = "CTRL0003.$$$";
    Reg().RegSave("1");
    // The frame's first size, its children in their normal state.
    Forms().FormAddWidth = 8 * 15;
    Forms().FormAddHeight = 28 * 15;
    Reg().Key = "Hand.WindowState";
    Reg().RegSave("0");
    previous = setMessageHandler([this](const MessageRequest& r) {
      shown.push_back(r.text);
      QMessageBox box;
      box.setText(r.text);
      box.setStandardButtons(QMessageBox::Ok);
      QTimer::singleShot(0, &box, [&box] {
        // Answered once it is up and holds the keys, as the user answers it.
        ChildFrame::RunUntil([&box] { return QApplication::activeModalWidget() == &box; });
        box.accept();
      });
      box.exec();
      return AnsOk;
    });
  }
  void TearDown() override {
    SetReadFault(previousFault);
    frame.reset();
    ChildFrame::Settle();
    setMessageHandler(previous);
    ResetForms();
    FrameFixture::TearDown();
  }

  // Account 1 of the commodity-futures brokers holds a PP11 position whose schedule is
  // there but cannot be read.
  void Positions() {
    const std::string folder = Env().DataDir + "$$13\\";
    ASSERT_TRUE(WriteSoldPosition(folder, 1));
    CostRec row;
    row.from = 20000100;
    row.multiplier = 10;
    row.commBase = 1000;
    ASSERT_EQ(CostSave("PP11", {row}), StoreStatus::Ok);
    const std::filesystem::path cost = nativePath(CostFileName("PP11"));
    previousFault = SetReadFault([cost](const std::filesystem::path& p) {
      return p == cost ? ReadFault::Error : ReadFault::None;
    });
  }

  MDIZano& Start() {
    frame = std::make_unique<MDIZano>();
    frame->show();
    ChildFrame::Settle();
    return *frame;
  }

  QWidget* Active() const {
    QMdiSubWindow* sub = frame->mdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
  }
  // The window that takes the next key: the one holding the focus.
  static QWidget* Keys() { return QApplication::focusWidget(); }
  // Presses F1 where the keys go and lets the opening and its message run.
  void F1() {
    ASSERT_NE(Keys(), nullptr);
    QTest::keyClick(Keys(), Qt::Key_F1);
    ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
    ChildFrame::Settle();
  }
  std::vector<QMdiSubWindow*> Windows(const char* name) const {
    std::vector<QMdiSubWindow*> out;
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
      if (sub->widget() && sub->widget()->objectName() == QLatin1String(name)) out.push_back(sub);
    return out;
  }

  std::unique_ptr<MDIZano> frame;
  MessageHandler previous;
  ReadFaultHook previousFault;
  std::vector<QString> shown;
};

}  // namespace

// F1 on an account of the broker list opens its positions; their schedule cannot be read,
// which the opening says. After the answer 建玉一覧 is in front with the keys: Escape closes
// it and leaves the broker list, whose F1 opens a window in front again.
TEST_F(LoadMessage, TheWindowWhoseOpeningSpeaksIsInFrontAfterTheMessage) {
  Positions();
  MDIZano& f = Start();
  Openers().Trading.CalcShow(0, 1, kTradeDate);
  ChildFrame::Settle();
  QPointer<QWidget> list = Active();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->objectName().toStdString(), "FormCalc");
  ASSERT_TRUE(Keys() && list->isAncestorOf(Keys()));

  F1();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("COST"))) << shown[0].toStdString();
  QPointer<QWidget> good = Active();
  ASSERT_TRUE(good);
  EXPECT_EQ(good->objectName().toStdString(), "FormGood");
  ASSERT_NE(Keys(), nullptr);
  EXPECT_TRUE(good->isAncestorOf(Keys()) || Keys() == good) << Keys()->objectName().toStdString();
  // Drawn over the list: nothing of it lies under the list's window.
  const auto order = f.mdiArea()->subWindowList(QMdiArea::StackingOrder);
  ASSERT_FALSE(order.isEmpty());
  EXPECT_EQ(order.back()->widget(), good.data());

  QTest::keyClick(Keys(), Qt::Key_Escape);
  EXPECT_TRUE(ChildFrame::RunUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return good.isNull() || !good->isVisible();
  }));
  EXPECT_TRUE(Windows("FormGood").empty());
  ASSERT_EQ(Active(), list.data());

  // Again: the message is told once per window, and each opening stands in front.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(Keys() && list->isAncestorOf(Keys()));
    F1();
    const std::vector<QMdiSubWindow*> open = Windows("FormGood");
    ASSERT_EQ(open.size(), static_cast<std::size_t>(round));
    ASSERT_NE(Active(), nullptr);
    EXPECT_EQ(Active()->objectName().toStdString(), "FormGood");
    EXPECT_TRUE(Active()->isAncestorOf(Keys()));
    EXPECT_EQ(f.mdiArea()->subWindowList(QMdiArea::StackingOrder).back()->widget(), Active());
    // The one it opened last is the one in front; the list goes back in front for the next F1.
    if (round == 1) {
      BringForward(list);
      ChildFrame::Settle();
    }
  }
  EXPECT_EQ(shown.size(), 3u);
}
