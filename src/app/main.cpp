// The zano process: its command line, the program folder and the settings store.
// Then the start-up window takes over (environment, set-up, login) and, once the user
// has logged in, opens the main frame.
#include "Application.h"
#include "Cp932.h"
#include "main/MDIZano.h"
#include "ProgramFolder.h"
#include "RecordFile.h"
#include "Seams.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/FormOpen.h"
#include "startup/ProcOPEN.h"

#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A termination signal closes the main frame through its normal close path, so the
// program ends as cleanly as when the user closes it.
int signalPipe[2] = {-1, -1};

void onSignal(int) {
  char b = 1;
  [[maybe_unused]] auto n = ::write(signalPipe[1], &b, 1);
}

void installSignalHandlers() {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

struct Options {
  fs::path home;
  fs::path seed = ZANO_SEED_DIR;
  bool help = false;
  std::string error;
  // What is left for the start-up: "/name", "#nnnn", as one line of CP932 text.
  std::string startLine;
};

Options parseOptions(const QStringList& args) {
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&](fs::path& into) {
      if (i + 1 < args.size()) into = args[++i].toStdString();
      else o.error = a.toStdString() + " にはフォルダを指定してください。";
    };
    if (a == "--home") value(o.home);
    else if (a.startsWith("--home=")) o.home = a.mid(7).toStdString();
    else if (a == "--seed") value(o.seed);
    else if (a.startsWith("--seed=")) o.seed = a.mid(7).toStdString();
    else if (a == "--help" || a == "-h") o.help = true;
    else {
      // Everything else belongs to the start-up's own command line.
      if (!o.startLine.empty()) o.startLine += ' ';
      o.startLine += zano::qStringToCp932(a);
    }
  }
  if (o.home.empty()) o.home = zano::defaultProgramFolder();
  return o;
}

void tell(const std::string& text, int icon) {
  zano::tellUser(QStringLiteral("ザノ"), QString::fromStdString(text), icon);
}

}  // namespace

int main(int argc, char** argv) {
  // A broker's password can be in memory from the first dialog on (typed, or read from
  // the secret store or from an older broker file).
  zano::KeepMemoryPrivate();
  installSignalHandlers();
  // An import keeps open a price file for each of the files a day's rows touch.
  zano::RaiseOpenFileLimit();
  // Exceptions that escape a window are told and end that action, never the program.
  zano::Application app(argc, argv);
  QApplication::setApplicationName("zano");
  QApplication::setApplicationDisplayName(QStringLiteral("ザノ"));
  zano::installJapaneseTranslations();

  const Options opt = parseOptions(QApplication::arguments());
  if (opt.help) {
    std::puts("zano [--home DIR] [--seed DIR] [/ENVIRONMENT] [#nnnn]\n"
              "  --home DIR    program folder (default: ~/.local/share/zano)\n"
              "  --seed DIR    folder a new program folder is filled from\n"
              "  /ENVIRONMENT  environment file to use (for example /ZANO-QRV)\n"
              "  #nnnn         instance number 0001 .. 9999");
    return 0;
  }
  if (!opt.error.empty()) {
    tell(opt.error, zano::MbCritical);
    return 2;
  }

  const zano::ProgramFolderState folder = zano::prepareProgramFolder(opt.home, opt.seed);
  if (folder.status == zano::ProgramFolderState::Missing) {
    tell(folder.message, zano::MbCritical);
    return 1;
  }
  if (!folder.message.empty()) tell(folder.message, zano::MbExclamation);

  zano::Reg().Open(zano::SettingsDb::defaultFile());
  if (!zano::Reg().Notice().empty()) tell(zano::Reg().Notice(), zano::MbExclamation);

  std::error_code ec;
  zano::Zano().ProgramDir = fs::absolute(opt.home, ec).string();

  // The start-up window decides whether the frame is shown at all.
  zano::FormOpen start;
  if (start.Load(opt.startLine) != 0) return 0;  // no free instance number
  QPointer<zano::MDIZano> frame;
  zano::SetFrameOpener([&frame] {
    frame = new zano::MDIZano;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
  });

  QSocketNotifier terminate(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&terminate, &QSocketNotifier::activated, &app, [&] {
    char b;
    [[maybe_unused]] auto n = ::read(signalPipe[0], &b, 1);
    if (frame) frame->close();
    else start.close();
  });
  start.show();
  const int status = QApplication::exec();
  zano::SetFrameOpener(nullptr);
  return status;
}
