#include "MDIZano.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using zano::test::TempDir;

TEST(Frame, ShowsTheMdiAreaAndClosesCleanly) {
  QPointer<zano::MDIZano> frame = new zano::MDIZano;
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->show();
  EXPECT_EQ(frame->windowTitle(), "ザノ");
  EXPECT_NE(frame->findChild<QMdiArea*>("MDIArea"), nullptr);
  EXPECT_TRUE(frame->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());
}

// The real program on the offscreen platform: it seeds a new program folder, shows its
// frame, and ends with status 0 when asked to close.
TEST(Program, StartsOnANewFolderAndClosesCleanly) {
  TempDir dir;
  zano::test::writeFile(dir / "seed/DATA/INIT/INIT0000.DEF", "init");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
  p.setProcessEnvironment(env);
  p.start(ZANO_BINARY, {"--home", QString::fromStdString((dir / "home").string()), "--seed",
                        QString::fromStdString((dir / "seed").string())});
  ASSERT_TRUE(p.waitForStarted(10000));

  // Ready once the folder is seeded and the settings store made.
  for (int i = 0; i < 200 && !(fs::exists(dir / "home/DATA/INIT/INIT0000.DEF") &&
                               fs::exists(dir / "config/zano/settings.db"));
       ++i)
    QThread::msleep(50);
  ASSERT_TRUE(fs::exists(dir / "home/DATA/INIT/INIT0000.DEF"));
  QThread::msleep(300);
  EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();

  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(15000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
}
