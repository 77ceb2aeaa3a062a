// The zano process: its command line, the program folder, the settings store and the
// main frame. Start-up proper (environment, login) takes over from here.
#include "MDIZano.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "Seams.h"

#include <QApplication>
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
    // Everything else belongs to the start-up's own command line.
  }
  if (o.home.empty()) o.home = zano::defaultProgramFolder();
  return o;
}

void tell(const std::string& text, int icon) {
  zano::MessageRequest r;
  r.title = QStringLiteral("ザノ");
  r.text = QString::fromStdString(text);
  r.icon = icon;
  zano::showMessage(r);
}

}  // namespace

int main(int argc, char** argv) {
  installSignalHandlers();
  QApplication app(argc, argv);
  QApplication::setApplicationName("zano");
  QApplication::setApplicationDisplayName(QStringLiteral("ザノ"));

  const Options opt = parseOptions(QApplication::arguments());
  if (opt.help) {
    std::puts("zano [--home DIR] [--seed DIR]\n"
              "  --home DIR  program folder (default: ~/.local/share/zano)\n"
              "  --seed DIR  folder a new program folder is filled from");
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

  zano::MDIZano frame;
  QSocketNotifier terminate(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&terminate, &QSocketNotifier::activated, &frame, [&] {
    char b;
    [[maybe_unused]] auto n = ::read(signalPipe[0], &b, 1);
    frame.close();
  });
  frame.show();
  return QApplication::exec();
}
