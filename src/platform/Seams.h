#pragma once
// The places where the program meets the person at the keyboard, the clock and other
// processes. Each goes through one replaceable function, so tests can script the
// answers, fix "now" and record what would have been started.
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <string>

class QDialog;
class QImage;
class QUrl;

namespace zano {

// ---- Message boxes --------------------------------------------------------------
// Button sets, icons and answers use the classic message-box numbers, which the
// message files store.
enum MsgButtons { MbOk = 0, MbOkCancel = 1, MbAbortRetryIgnore = 2, MbYesNoCancel = 3, MbYesNo = 4,
                  MbRetryCancel = 5 };
enum MsgIcon { MbNoIcon = 0, MbCritical = 16, MbQuestion = 32, MbExclamation = 48,
               MbInformation = 64 };
enum MsgAnswer { AnsNone = 0, AnsOk = 1, AnsCancel = 2, AnsAbort = 3, AnsRetry = 4, AnsIgnore = 5,
                 AnsYes = 6, AnsNo = 7 };

struct MessageRequest {
  QString title;
  QString text;
  int buttons = MbOk;
  int icon = MbNoIcon;
  int defaultButton = 1;  // 1 = first button, 2 = second, 3 = third
};

using MessageHandler = std::function<int(const MessageRequest&)>;

// Shows a modal message box and returns the MsgAnswer of the button pressed.
int showMessage(const MessageRequest& request);
// A message box with the OK button alone, for what the user must be told.
void tellUser(const QString& title, const QString& text, int icon);
// Replaces the handler (nullptr restores the real message box); returns the old one.
MessageHandler setMessageHandler(MessageHandler handler);

// ---- Modal dialogs ----------------------------------------------------------------
using DialogHandler = std::function<int(QDialog&)>;
// Runs `dialog` modally and returns its result code.
int runDialog(QDialog& dialog);
DialogHandler setDialogHandler(DialogHandler handler);

// ---- The clock --------------------------------------------------------------------
using Clock = std::function<std::chrono::system_clock::time_point()>;
std::chrono::system_clock::time_point now();
// Today's local date as yyyymmdd.
int todayYmd();
Clock setClock(Clock clock);

// ---- Starting other programs ------------------------------------------------------
struct ProcessRequest {
  QString program;      // a path, never a shell command line
  QStringList arguments;
  QString workingDirectory;
};
using ProcessStarter = std::function<bool(const ProcessRequest&)>;
// Starts the program detached; false when it could not be started.
bool startProcess(const ProcessRequest& request);
ProcessStarter setProcessStarter(ProcessStarter starter);
// Runs the program and waits for it (events keep running meanwhile): its exit code, or
// -1 when it could not be started, crashed or did not end within `timeoutSeconds`.
using ProgramRunner = std::function<int(const ProcessRequest&)>;
int runProgram(const ProcessRequest& request, int timeoutSeconds = 60);
ProgramRunner setProgramRunner(ProgramRunner runner);

// ---- The clipboard ----------------------------------------------------------------
// Text in and out, an image out. Tests replace the clipboard with their own.
struct ClipboardSeam {
  std::function<QString()> text;
  std::function<void(const QString&)> setText;
  std::function<void(const QImage&)> setImage;
};
QString clipboardText();
void clipboardSetText(const QString& text);
void clipboardSetImage(const QImage& image);
// Replaces the clipboard (empty members fall back to the real one); returns the old seam.
ClipboardSeam setClipboardSeam(ClipboardSeam seam);

// ---- The browser ------------------------------------------------------------------
// Opens an address in the user's browser (a page, or a local file's URL); false when
// nothing could open it.
using BrowserOpener = std::function<bool(const QUrl&)>;
bool openBrowser(const QUrl& url);
BrowserOpener setBrowserOpener(BrowserOpener opener);

// ---- The event loop ---------------------------------------------------------------
// Long work on the one GUI thread calls this now and then so that windows repaint and
// cancel buttons can be pressed. Does nothing when there is no application object.
void yieldToEvents();

}  // namespace zano
