/*
 * Routes message boxes, dialogs, the clock, other programs, the clipboard and the browser through
 * handlers kept in one shared object. A call uses its handler when one is set and the Qt or system
 * function when not; setting a handler returns the old one, so a caller can put it back. A message
 * first passes the drop switch, then the hold count, which gathers OK-only messages until the
 * outermost release hands them over. The handlers and the hold count have no lock, so they belong
 * to one thread; the drop switch is atomic.
 */
#include "Seams.h"
#include "MessageHold.h"

#include <atomic>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <ctime>

namespace zano {
namespace {

int realMessageBox(const MessageRequest& r) {
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  // The order matters: defaultButton counts along this list, and the pressed button is turned back
  // into its answer through it.
  std::vector<Choice> set;
  switch (r.buttons) {
    case MbOkCancel: set = {{QMessageBox::Ok, AnsOk}, {QMessageBox::Cancel, AnsCancel}}; break;
    case MbAbortRetryIgnore:
      set = {{QMessageBox::Abort, AnsAbort}, {QMessageBox::Retry, AnsRetry}, {QMessageBox::Ignore, AnsIgnore}};
      break;
    case MbYesNoCancel:
      set = {{QMessageBox::Yes, AnsYes}, {QMessageBox::No, AnsNo}, {QMessageBox::Cancel, AnsCancel}};
      break;
    case MbYesNo: set = {{QMessageBox::Yes, AnsYes}, {QMessageBox::No, AnsNo}}; break;
    case MbRetryCancel: set = {{QMessageBox::Retry, AnsRetry}, {QMessageBox::Cancel, AnsCancel}}; break;
    default: set = {{QMessageBox::Ok, AnsOk}}; break;
  }
  QMessageBox box;
  box.setWindowTitle(r.title);
  box.setText(r.text);
  switch (r.icon) {
    case MbCritical: box.setIcon(QMessageBox::Critical); break;
    case MbQuestion: box.setIcon(QMessageBox::Question); break;
    case MbExclamation: box.setIcon(QMessageBox::Warning); break;
    case MbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  QMessageBox::StandardButtons buttons;
  for (const Choice& c : set) buttons |= c.button;
  box.setStandardButtons(buttons);
  // From a count starting at 1 to an index: 2 becomes 1, and 0 or less is taken as the first
  // button. A 3 with MbYesNo gives index 2, past the set, and the choice of default is left to Qt.
  const std::size_t def = static_cast<std::size_t>(std::max(1, r.defaultButton)) - 1;
  if (def < set.size()) box.setDefaultButton(set[def].button);
  const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
  for (const Choice& c : set)
    if (c.button == pressed) return c.answer;
  // The close box answers Cancel where there is one, as the classic box does.
  for (const Choice& c : set)
    if (c.answer == AnsCancel) return AnsCancel;
  // With no Cancel in the set, a lone OK counts as acknowledged, while a real choice left
  // unanswered gives AnsNone rather than an answer picked for the user.
  return set.size() == 1 ? set[0].answer : AnsNone;
}

struct Seams {
  // The depth of nested holds; `held` fills only while it is above 0. An empty handler below means
  // the real thing is used.
  int holds = 0;
  HeldMessages held;
  MessageHandler message;
  DialogHandler dialog;
  Clock clock;
  ProcessStarter process;
  ProgramRunner runner;
  ClipboardSeam clipboard;
  BrowserOpener browser;
};

Seams& seams() {
  static Seams s;
  return s;
}

}  // namespace

std::atomic<bool> gTellsDropped{false};

void setTellsDropped(bool dropped) { gTellsDropped.store(dropped); }
bool tellsDropped() { return gTellsDropped.load(std::memory_order_relaxed); }

int showMessage(const MessageRequest& request) {
  Seams& s = seams();
  // Tested before the hold, so a dropped message is not kept in `told` either. Questions still go
  // through, since their callers act on the answer.
  if (request.buttons == MbOk && tellsDropped()) return AnsOk;
  if (s.holds > 0) {
    if (request.buttons == MbOk) {
      s.held.told.push_back(request);
      return AnsOk;
    }
    // A question cannot wait for the release, so it is asked at once even during a hold and only
    // counted.
    ++s.held.asked;
  }
  return s.message ? s.message(request) : realMessageBox(request);
}

void holdMessages() { ++seams().holds; }

HeldMessages releaseMessages() {
  Seams& s = seams();
  // With two holds, the first release takes the count from 2 to 1 and returns nothing, and the
  // second returns all that was held. A release without a hold leaves the count at 0.
  if (s.holds == 0 || --s.holds > 0) return {};
  return std::exchange(s.held, HeldMessages());
}

// The buttons stay at MbOk, so during a hold or a drop this returns before the user has seen
// anything.
void tellUser(const QString& title, const QString& text, int icon) {
  MessageRequest r;
  r.title = title;
  r.text = text;
  r.icon = icon;
  showMessage(r);
}

MessageHandler setMessageHandler(MessageHandler handler) {
  return std::exchange(seams().message, std::move(handler));
}

int runDialog(QDialog& dialog) { return seams().dialog ? seams().dialog(dialog) : dialog.exec(); }

DialogHandler setDialogHandler(DialogHandler handler) {
  return std::exchange(seams().dialog, std::move(handler));
}

std::chrono::system_clock::time_point now() {
  return seams().clock ? seams().clock() : std::chrono::system_clock::now();
}

int todayYmd() {
  const std::time_t t = std::chrono::system_clock::to_time_t(now());
  std::tm local{};
  localtime_r(&t, &local);
  // tm_year counts from 1900 and tm_mon from 0: 5 March 2024 is 124, 2 and 5, giving 20240000 +
  // 300 + 5 = 20240305.
  return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

Clock setClock(Clock clock) { return std::exchange(seams().clock, std::move(clock)); }

bool startProcess(const ProcessRequest& r) {
  if (seams().process) return seams().process(r);
  return QProcess::startDetached(r.program, r.arguments, r.workingDirectory);
}

ProcessStarter setProcessStarter(ProcessStarter starter) {
  return std::exchange(seams().process, std::move(starter));
}

int runProgram(const ProcessRequest& r, int timeoutSeconds) {
  // The replacement is not given the timeout; only a real run is limited by it.
  if (seams().runner) return seams().runner(r);
  QProcess process;
  if (!r.workingDirectory.isEmpty()) process.setWorkingDirectory(r.workingDirectory);
  process.start(r.program, r.arguments);
  if (!process.waitForStarted()) return -1;
  // The program may ask the user something (an authorisation); the windows keep
  // painting while it does.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (!process.waitForFinished(50)) {
    // waitForFinished also returns false for a process that has already ended, and without this
    // test the loop would go on to the deadline and report -1.
    if (process.state() == QProcess::NotRunning) break;
    if (std::chrono::steady_clock::now() >= deadline) {
      process.kill();
      // Waits for the killed process to be gone before the QProcess object is destroyed.
      process.waitForFinished();
      return -1;
    }
    // Other windows' handlers can run in here, so the caller may be entered again before this
    // returns.
    yieldToEvents();
  }
  if (process.exitStatus() != QProcess::NormalExit) return -1;
  return process.exitCode();
}

ProgramRunner setProgramRunner(ProgramRunner runner) { return std::exchange(seams().runner, std::move(runner)); }

QString clipboardText() {
  // Each member is tested by itself, so a seam may replace the text alone and leave the rest real.
  if (seams().clipboard.text) return seams().clipboard.text();
  QClipboard* c = QGuiApplication::clipboard();
  return c ? c->text() : QString();
}

void clipboardSetText(const QString& text) {
  if (seams().clipboard.setText) return seams().clipboard.setText(text);
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text);
}

void clipboardSetImage(const QImage& image) {
  if (seams().clipboard.setImage) return seams().clipboard.setImage(image);
  if (QClipboard* c = QGuiApplication::clipboard()) c->setImage(image);
}

ClipboardSeam setClipboardSeam(ClipboardSeam seam) { return std::exchange(seams().clipboard, std::move(seam)); }

bool openBrowser(const QUrl& url) {
  if (seams().browser) return seams().browser(url);
  return QDesktopServices::openUrl(url);
}

BrowserOpener setBrowserOpener(BrowserOpener opener) { return std::exchange(seams().browser, std::move(opener)); }

void yieldToEvents() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

}  // namespace zano
