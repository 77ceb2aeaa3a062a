// ザノの終了 in the real frame while a window holds what it has not saved: its question
// comes before any window closes, so キャンセル leaves every window open as it was, and
// いいえ then ends the program.
#include "FrameFixture.h"
#include "ChildFrame.h"
#include "files/TradeFiles.h"
#include "main/MDIZano.h"
#include "master/DateCost.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <functional>

using namespace zano;
using namespace zano::test;

namespace {

class RefusedExit : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    FirstSizeFrame(true);
    previous = setMessageHandler([this](const MessageRequest& r) {
      asked.push_back(r.text);
      return answer;
    });
    // Account 1 of the commodity-futures brokers holds two lots of PP11.
    ASSERT_TRUE(WriteSoldPosition(folder, 2));
    CostRec row;
    row.from = 20000100;
    row.multiplier = 10;
    row.commBase = 1000;
    ASSERT_EQ(CostSave("PP11", {row}), StoreStatus::Ok);
  }
  void TearDown() override {
    frame.reset();
    ChildFrame::Settle();
    setMessageHandler(previous);
    ResetForms();
    FrameFixture::TearDown();
  }

  std::vector<QPointer<QWidget>> Open() const {
    std::vector<QPointer<QWidget>> out;
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
      if (sub->widget() && sub->isVisible()) out.emplace_back(sub->widget());
    return out;
  }
  static void Type(const char* keys) {
    for (const char* k = keys; *k; ++k) {
      QWidget* to = QApplication::focusWidget();
      ASSERT_NE(to, nullptr);
      QTest::keyClick(to, *k == 'H' ? Qt::Key_Home : *k == '\t' ? Qt::Key_Tab : static_cast<Qt::Key>(*k));
    }
    ChildFrame::Settle();
  }

  const std::string folder = Env().DataDir + "$$13\\";
  std::unique_ptr<MDIZano> frame;
  MessageHandler previous;
  std::vector<QString> asked;
  int answer = AnsOk;
};

// Each window that asks before it closes, opened last over the product menu and the
// broker list and given something to save by the user's keys ("H" is Home, "\t" Tab).
TEST_F(RefusedExit, ACancelledQuestionKeepsEveryWindowOpen) {
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* keys;
  };
  const std::vector<Case> cases = {
      {"the price entry", [] { Openers().MarketData.RegsShow(1, "", kGold, kTradeDate, 3); }, "1"},
      {"the master editor", [] { Openers().MarketData.RateShow("", kGold, kTradeDate); }, "\t1"},
      {"the open positions", [this] { Openers().Trading.GoodShow(folder, 1, {1, 1}, 2, kTradeDate); }, "HH-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame = std::make_unique<MDIZano>();
    frame->show();
    ChildFrame::Settle();
    Openers().Trading.CalcShow(0, 1, kTradeDate);
    ChildFrame::Settle();
    c.open();
    ChildFrame::Settle();
    Type(c.keys);
    const std::vector<QPointer<QWidget>> before = Open();
    ASSERT_GE(before.size(), 3u);
    asked.clear();
    answer = AnsCancel;
    frame->Item("MenuFileExit")->trigger();
    ChildFrame::Settle();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("保存しますか"))) << asked[0].toStdString();
    EXPECT_TRUE(frame->isVisible());
    for (const QPointer<QWidget>& w : before) {
      ASSERT_TRUE(w);
      EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    }
    EXPECT_EQ(Open().size(), before.size());

    // The user's next step: the exit again, this time without saving, ends the program.
    asked.clear();
    answer = AnsNo;
    frame->Item("MenuFileExit")->trigger();
    ChildFrame::Settle();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(Open().empty());
    frame.reset();
    ChildFrame::Settle();
  }
}

}  // namespace
