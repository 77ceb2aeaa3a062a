// The connection window offscreen against the scripted modem: a call from a host record to
// the connected state, the replies that end a call, the user's stop, and the calls that
// never reach the modem.
#include "DialFixture.h"
#include "dialup/CallSetup.h"
#include "dialup/FormCall.h"
#include "program/Openers.h"
#include "settings/Registry.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <termios.h>

namespace zano::test {
namespace {

class FormCallTest : public DialFixture {
 protected:
  void SetUp() override {
    DialFixture::SetUp();
    DialInstall();
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<FormCall*>(w)) {
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        delete f;
      }
    DialFixture::TearDown();
  }
  static FormCall* Window() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<FormCall*>(w)) return f;
    return nullptr;
  }
  static QString Label(FormCall* f, int i) { return f->findChild<QLabel*>(QStringLiteral("Label1_%1").arg(i))->text(); }
  static QPushButton* Button(FormCall* f, const char* name) { return f->findChild<QPushButton*>(name); }

  // Lets the window's first activation run the call until it has ended (or `done` holds);
  // a call that hangs is stopped as the user would stop it.
  static void RunCall(QPointer<FormCall> form) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [form] {
      if (form) Button(form, "CallStop")->click();
    });
    guard.start(20000);
    for (int i = 0; i < 200 && form && (form->Calling() || form->LastEnd() == CallModem::End::Running); ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// Host speed digit 5 on a port of speed 3: 9600 bps; error correction on: "\N3".
TEST_F(FormCallTest, ConnectsFromAHostRecord) {
  Hosts({HostEntry{.speed = "5", .errorCorrection = "ON"}});
  Modem({{"ATZ", {"OK"}}, {"ATD", {"CONNECT 9600"}}});
  Openers().Comms.CallSetup(1, 0, 20070315, 1, "", "user", "secret");
  QPointer<FormCall> form = Window();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Modem().Params().startText, "07年03月15日データからアクセスを開始します"_sj);
  form->show();
  RunCall(form);
  ASSERT_TRUE(form);
  ASSERT_EQ(form->LastEnd(), CallModem::End::Connected);
  EXPECT_EQ(modem->Commands(), (std::vector<std::string>{"ATZ\\N3", "ATDT0312345678"}));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("東京ホスト に接続中"));
  EXPECT_EQ(Label(form, 1), QStringLiteral("9,600 bps で接続"));
  EXPECT_EQ(Label(form, 2), QString());
  EXPECT_EQ(Label(form, 3), QStringLiteral("接続時間:  --:--:--"));
  EXPECT_EQ(Button(form, "CallStop")->text(), QStringLiteral("切断(&C)"));
  EXPECT_TRUE(Button(form, "CallStop")->isEnabled());
  EXPECT_FALSE(Button(form, "Command1")->isHidden());
  auto* timer2 = form->findChild<QTimer*>("Timer2");
  ASSERT_TRUE(timer2 && timer2->isActive());
  QMetaObject::invokeMethod(timer2, "timeout", Qt::DirectConnection);
  EXPECT_EQ(Label(form, 3), QStringLiteral("接続時間:  00:00:05"));

  termios t{};
  ASSERT_EQ(tcgetattr(modem->Slave(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B9600));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(t.c_cflag & (PARENB | CSTOPB));
  EXPECT_TRUE(t.c_cflag & CRTSCTS);

  // The first close only cuts the line; the second (Esc once the button is off) closes
  // the window and keeps its place.
  form->close();
  ASSERT_TRUE(form);
  EXPECT_FALSE(Button(form, "CallStop")->isEnabled());
  EXPECT_FALSE(timer2->isActive());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("接続状況"));  // no longer "... に接続中"
  form->move(30, 45);
  QTest::keyClick(form.data(), Qt::Key_Escape);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(form);
  EXPECT_FALSE(Reg().RegGet("Call.Top").empty());
  EXPECT_TRUE(messages.shown.empty());
}

// A call that fails on a modem reply keeps its window with the last status.
TEST_F(FormCallTest, FailedCallKeepsItsStatus) {
  struct Case {
    std::string reply;
    CallModem::End end;
    QString label3;
  };
  for (const Case& c : {Case{"NO DIALTONE", CallModem::End::NoDialtone, QStringLiteral("回線使用中")},
                        Case{"NO CARRIER", CallModem::End::NoCarrier, QStringLiteral("ダイヤル中")}}) {
    modem = std::make_unique<PtyModem>();
    Modem({{"ATZ", {"OK"}}, {"ATD", {c.reply}}});
    CallShow("東京ホスト"_sj, "0312345678", "通常"_sj, "ATZ", 3, "", 1);
    QPointer<FormCall> form = Window();
    ASSERT_TRUE(form);
    form->show();
    RunCall(form);
    ASSERT_TRUE(form) << c.reply;
    EXPECT_EQ(form->LastEnd(), c.end);
    EXPECT_EQ(Label(form, 3), c.label3);
    EXPECT_EQ(Label(form, 1), QStringLiteral("電話番号：0312345678（東京ホスト）"));
    EXPECT_FALSE(Button(form, "CallStop")->isEnabled());
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
  }
}

// "ｷｬﾝｾﾙ" while the modem dials: ATH0 goes out and the window closes. While the call winds
// down the keys stay with the window, not with the next button along.
TEST_F(FormCallTest, CancelWhileDiallingHangsUp) {
  Modem({{"ATZ", {"OK"}}, {"ATD", {""}}, {"ATH0", {"OK"}}});
  CallShow("東京ホスト"_sj, "0312345678", "通常"_sj, "ATZ", 3, "", 1);
  QPointer<FormCall> form = Window();
  ASSERT_TRUE(form);
  QTimer press;
  QString keys = QStringLiteral("not pressed");
  QObject::connect(&press, &QTimer::timeout, [&] {
    if (!form || form->Modem().DialState() != CallModem::Dial::Dialled || !Button(form, "CallStop")->isEnabled())
      return;
    QTest::mouseClick(Button(form, "CallStop"), Qt::LeftButton);
    keys = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("no widget");
  });
  press.start(5);
  form->show();
  RunCall(form);
  EXPECT_FALSE(form);
  EXPECT_EQ(keys, QStringLiteral("FormCall"));
  EXPECT_TRUE(modem->Received("ATH0"));
  EXPECT_EQ(modem->Commands(), (std::vector<std::string>{"ATZ", "ATDT0312345678", "ATH0"}));
}

TEST_F(FormCallTest, CallsThatNeverReachTheModem) {
  // A CR would end the dial command and start another.
  CallShow("東京ホスト"_sj, "0312\r345", "通常"_sj, "ATZ", 3, "", 1);
  EXPECT_EQ(Window(), nullptr);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, QStringLiteral("エラー"));
  // A host without a number (the shipped host list has none).
  CallShow("東京ホスト"_sj, "            ", "通常"_sj, "ATZ", 3, "", 1);
  EXPECT_EQ(Window(), nullptr);
  ASSERT_EQ(messages.shown.size(), 2u);
  messages.shown.pop_back();

  // No device for the port: the reason is shown and the window goes.
  CallShow("東京ホスト"_sj, "0312345678", "通常"_sj, "ATZ", 3, "", 1);
  QPointer<FormCall> form = Window();
  ASSERT_TRUE(form);
  form->show();
  RunCall(form);
  EXPECT_FALSE(form);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].title, QStringLiteral("エラー"));
  EXPECT_TRUE(messages.shown[1].text.contains(QStringLiteral("ポート１の装置")));
}

}  // namespace
}  // namespace zano::test
