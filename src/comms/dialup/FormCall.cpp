// The connection window.
#include "dialup/FormCall.h"

#include "Cp932.h"
#include "Seams.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

// Each pass waits this long for the modem before it looks again.
constexpr int kPassWaitMs = 50;

}  // namespace

// Only builds the window: no port is opened until showEvent. The labels, buttons and timer are
// children of this widget, so Qt deletes them with it.
FormCall::FormCall(const CallParams& params, QWidget* parent) : QWidget(parent), modem_(params, Env().PortRecord) {
  setObjectName(QStringLiteral("FormCall"));
  setWindowTitle(QStringLiteral("接続状況"));
  // An accepted close deletes the object, which is why Call() guards itself with a QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(380, 190);
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1_%1").arg(i));
    label->setGeometry(16, 12 + i * 24, 348, 20);
    Label1[static_cast<std::size_t>(i)] = label;
  }
  CallStop = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  CallStop->setObjectName(QStringLiteral("CallStop"));
  CallStop->setGeometry(284, 150, 84, 28);
  connect(CallStop, &QPushButton::clicked, this, [this] { Stop(); });
  Command1 = new QPushButton(QStringLiteral("OK"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setGeometry(192, 150, 84, 28);
  Command1->hide();
  connect(Command1, &QPushButton::clicked, this, [this] { OuterWindow(this)->showMinimized(); });
  Timer2 = new QTimer(this);
  Timer2->setObjectName(QStringLiteral("Timer2"));
  Timer2->setInterval(1000);
  connect(Timer2, &QTimer::timeout, this, [this] { Tick(); });
  ShowLabels();
}

// Covers a window destroyed without passing through closeEvent, so the port does not outlive it.
FormCall::~FormCall() { RscClose(comm_); }

void FormCall::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A later show, such as after minimizing, must not dial again.
  if (activated_) return;
  activated_ = true;
  Place();
  // The call runs outside the show, so that whoever opened the window gets on first.
  QTimer::singleShot(0, this, [this] { Call(); });
}

void FormCall::Place() {
  QWidget* outer = OuterWindow(this);
  Registry& reg = Reg();
  const std::string top = reg.RegGet("Call.Top");
  // The stored top alone decides whether a saved place exists; without it the window is centred.
  if (!top.empty()) {
    outer->move(TwipsToPixels(ValLong(reg.RegGet("Call.Left"))), TwipsToPixels(ValLong(top)));
    return;
  }
  if (QWidget* area = outer->parentWidget()) {
    // A window larger than its area would get a negative offset, so it is held at 0: width 400 in
    // an area of 300 gives x 0, in one of 1000 gives 300.
    outer->move(std::max(0, (area->width() - outer->width()) / 2), std::max(0, (area->height() - outer->height()) / 2));
  } else if (QWidget* frame = MainFrame()) {
    const QRect f = frame->geometry();
    outer->move(f.x() + std::max(0, (f.width() - outer->width()) / 2),
                f.y() + std::max(0, (f.height() - outer->height()) / 2));
  }
}

void FormCall::ShowLabels() {
  for (std::size_t i = 0; i < Label1.size(); ++i) Label1[i]->setText(Q(modem_.Labels()[i]));
}

// Drives the dialogue to its end inside one call. Events run in between, so the window can be
// destroyed under the loop; `self` turns null then, and no member may be touched afterwards.
void FormCall::Call() {
  QPointer<FormCall> self(this);
  if (modem_.Open(comm_) != 0) {
    // Opening the port is where a wrong device or a busy port shows: the user is told why
    // before the window goes.
    tellUser(QStringLiteral("エラー"), Q(comm_.error), MbExclamation);
    if (!self) return;
    end_ = CallModem::End::SendFailed;
    // CallStop is still enabled here, so without this closeEvent would take the close for a press
    // of the button and refuse it.
    force_ = true;
    OuterWindow(this)->close();
    return;
  }
  ShowLabels();
  running_ = true;
  CallModem::End end = CallModem::End::Running;
  while (end == CallModem::End::Running) {
    yieldToEvents();
    if (!self) return;
    // Waiting for input, at most 50 ms, keeps the loop from spinning while the modem dialogue is
    // idle.
    if (!modem_.Busy()) comm_.port.WaitInput(kPassWaitMs);
    // The disabled button is itself the stop request: Stop() disables it during the events above,
    // and this pass hands that to the modem.
    end = modem_.Pass(!CallStop->isEnabled(), now(), comm_);
    ShowLabels();
    if (modem_.beep) {
      modem_.beep = false;
      QApplication::beep();
    }
  }
  // Must be cleared before AskClose(), since closeEvent refuses to close while it is set.
  running_ = false;
  end_ = end;
  if (end == CallModem::End::Connected) {
    ShowConnected();
    return;
  }
  // With the button already pressed this closes the window; with it still enabled closeEvent
  // treats the request as a press and leaves the window open.
  AskClose();
}

void FormCall::ShowConnected() {
  connected_ = true;
  const CallParams& p = modem_.Params();
  setWindowTitle(Q(p.name + " に接続中"_sj));
  Label1[1]->setText(Q(LeftTrim(FormatLong("###,###", ValLong(SpeedText(p.speed)))) + " bps で接続"_sj));
  Label1[2]->clear();
  Label1[4]->clear();
  // Stands until the timer's first tick, one second from now.
  Label1[3]->setText(QStringLiteral("接続時間:  --:--:--"));
  CallStop->setText(QStringLiteral("切断(&C)"));
  CallStop->setEnabled(true);
  Command1->show();
  Timer2->start();
}

// Works from the start second and the clock rather than counting ticks, so a late or lost tick
// does not falsify the time.
void FormCall::Tick() { Label1[3]->setText(Q(ConnectTimeText(modem_.StartSecond(), now()))); }

void FormCall::Stop() {
  DisableKeepingKeys(CallStop, this);
  if (!connected_) return;
  // "切断" must leave no line open behind a window that says it is cut: closing the port
  // drops DTR, and the modem hangs up.
  RscClose(comm_);
  Timer2->stop();
  // One last update after the timer stops leaves the final connection time standing.
  Tick();
  Label1[4]->setText(QStringLiteral("切断しました"));
  setWindowTitle(QStringLiteral("接続状況"));
}

void FormCall::AskClose() { OuterWindow(this)->close(); }

void FormCall::keyPressEvent(QKeyEvent* event) {
  if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (CallStop->isEnabled())
    CallStop->click();
  else
    AskClose();
}

void FormCall::closeEvent(QCloseEvent* event) {
  // While the button is enabled, a close counts as pressing it: on a connected window the first
  // close cuts the line and the second one closes.
  if (CallStop->isEnabled() && !force_) {
    Stop();
    event->ignore();
    return;
  }
  // A stopped call is still hanging up; the loop closes the window when it is done.
  if (running_) {
    event->ignore();
    return;
  }
  Timer2->stop();
  RscClose(comm_);
  const QWidget* outer = OuterWindow(this);
  // A minimized or maximized window has no useful position, so the stored one is kept.
  if (!(outer->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
    // Stored as 15 units per pixel, which Place() converts back: y 120 is saved as "1800".
    KeyStore("Call.Top", std::to_string(outer->y() * 15));
    KeyStore("Call.Left", std::to_string(outer->x() * 15));
  }
  event->accept();
}

}  // namespace zano
