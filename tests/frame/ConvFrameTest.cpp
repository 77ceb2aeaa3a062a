// The conversion window inside the frame: opened into the child area through its opener,
// holding the frame's exit off while it runs, and where its keys are after its ｷｬﾝｾﾙ and
// its file dialog.
#include "ChildFrame.h"
#include "FrameFixture.h"
#include "Seams.h"
#include "convert/FormConv.h"
#include "convert/ProcCONV.h"
#include "main/MDIZano.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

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

// ｷｬﾝｾﾙ during a run stops it: the button takes no second press while the run winds down,
// and the keys stay with the window, not with the next button along.
TEST_F(ConvInFrame, ACancelKeepsTheKeysInTheWindowWhileTheRunWindsDown) {
  store->write("CONV\\A.LOG", "x");
  FirstSizeFrame(true);
  auto frame = std::make_unique<MDIZano>();
  frame->show();
  ChildFrame::Settle();
  QPointer<FormConv> conv;
  std::string keys = "not pressed";
  ConvSlots().HostLog = [&](ConvContext& context, ConvState&, const std::string&) {
    auto* cancel = conv ? conv->findChild<QPushButton*>(QStringLiteral("ConvStop_1")) : nullptr;
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(cancel->isEnabled());
    const QWidget* now = QApplication::focusWidget();
    keys = now ? now->objectName().toStdString() : "no widget";
    EXPECT_FALSE(ConvWait(context));
  };
  Openers().MarketData.ConvShow("CONV\\A.LOG", kTradeDate, kTradeDate, 19700101, 0);
  conv = frame->findChild<FormConv*>();
  ASSERT_FALSE(conv.isNull());
  EXPECT_TRUE(ChildFrame::RunUntil([&] { return !conv; }));
  EXPECT_EQ(keys, "FormConv");
  ResetConvSlots();
  frame.reset();
}

// ".." chooses the files to convert: chosen in the file dialog, their name stands in the
// file box; chosen or cancelled, the box has the keys, for the user to check the name, run
// it or type one. The frame is the active window again: the dialog belongs to no window,
// and as it closes the system need not give the frame back.
TEST_F(ConvInFrame, AfterTheFileDialogTheKeysAreOnTheBoxTheNameWentInto) {
  store->write("CONV\\A.CSV", "x");
  ScriptedMessages told;
  FirstSizeFrame(true);
  auto frame = std::make_unique<MDIZano>();
  frame->show();
  ChildFrame::Settle();
  Openers().MarketData.ConvShow(store->path("CONV\\NONE.CSV").string(), kTradeDate, kTradeDate, 19700101, 0);
  QPointer<FormConv> conv = frame->findChild<FormConv*>();
  ASSERT_FALSE(conv.isNull());
  ASSERT_TRUE(ChildFrame::RunUntil([&] { return !conv || !conv->Running(); }));
  ASSERT_TRUE(conv);
  auto* file = conv->findChild<QPushButton*>(QStringLiteral("CommandFile"));
  auto* box = conv->findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_TRUE(file && box);
  for (const bool choose : {false, true}) {
    SCOPED_TRACE(choose ? "chosen" : "cancelled");
    const DialogHandler previous = setDialogHandler([&](QDialog& d) {
      // Shown, the dialog is the active window, its name box has the keys: the user types
      // the name there and presses Enter, or presses Escape.
      d.show();
      ChildFrame::Settle();
      QWidget* keys = QApplication::focusWidget();
      EXPECT_TRUE(qobject_cast<QFileDialog*>(&d) && keys && d.isAncestorOf(keys));
      if (!keys || !d.isAncestorOf(keys)) keys = &d;
      if (choose) QTest::keyClicks(keys, QStringLiteral("A.CSV"));
      QTest::keyClick(keys, choose ? Qt::Key_Return : Qt::Key_Escape);
      if (d.isVisible()) d.reject();
      return d.result();
    });
    QTest::mouseClick(file, Qt::LeftButton);
    ChildFrame::Settle();
    setDialogHandler(previous);
    EXPECT_EQ(QApplication::activeWindow(), frame.get());
    const QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->objectName().toStdString(), "Text1");
    EXPECT_EQ(box->text().endsWith(QStringLiteral("A.CSV")), choose) << box->text().toStdString();
  }
  frame.reset();
}

}  // namespace
