// The conversion window inside the frame: opened into the child area through its opener,
// and holding the frame's exit off while it runs.
#include "FrameFixture.h"
#include "convert/FormConv.h"
#include "convert/ProcCONV.h"
#include "main/MDIZano.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <chrono>
#include <thread>

using namespace zano;
using namespace zano::test;

namespace {

using ConvInFrame = FrameFixture;

TEST_F(ConvInFrame, TheExitWaitsForARunningConversion) {
  store->write("CONV\\A.LOG", "x");
  auto frame = std::make_unique<MDIZano>();
  frame->show();
  bool exitRefused = false;
  ConvSlots().HostLog = [&](ConvContext& context, ConvState&, const std::string&) {
    // ザノの終了 during the run: the conversion window refuses, so the frame stays.
    exitRefused = !frame->close();
    EXPECT_FALSE(ConvWait(context));  // the refusal cancelled the run
  };
  Openers().MarketData.ConvShow("CONV\\A.LOG", kTradeDate, kTradeDate, 19700101, 0);
  QPointer<FormConv> conv = frame->findChild<FormConv*>();
  ASSERT_FALSE(conv.isNull());
  EXPECT_NE(qobject_cast<QMdiSubWindow*>(conv->parentWidget()), nullptr);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!conv.isNull() && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(exitRefused);
  EXPECT_TRUE(conv.isNull());  // closed once the run had stopped
  EXPECT_TRUE(frame->isVisible());
  ResetConvSlots();
  frame.reset();
}

}  // namespace
