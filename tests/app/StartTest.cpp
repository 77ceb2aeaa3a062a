#include "main/MDIZano.h"
#include "SettingsDb.h"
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
  EXPECT_TRUE(frame->windowTitle().startsWith("ザノ/R.")) << frame->windowTitle().toStdString();
  EXPECT_NE(frame->findChild<QMdiArea*>("MDIArea"), nullptr);
  EXPECT_TRUE(frame->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());
}

// The real program on the offscreen platform: it seeds a new program folder, runs the
// start-up up to the password stage (the initial copies show it got there), and ends
// with status 0 when asked to close, without logging in.
TEST(Program, StartsOnANewFolderWaitsForThePasswordAndClosesCleanly) {
  TempDir dir;
  zano::test::writeFile(dir / "seed/DATA/INIT/INIT0000.DEF", std::string(276, ' ') + "\r\n");  // one blank port
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((dir / "config").string()));
  p.setProcessEnvironment(env);
  p.start(ZANO_BINARY, {"--home", QString::fromStdString((dir / "home").string()), "--seed",
                        QString::fromStdString((dir / "seed").string()), "#0002"});
  ASSERT_TRUE(p.waitForStarted(10000));

  // The initial copy is made by the start-up just before the password stage.
  for (int i = 0; i < 200 && !fs::exists(dir / "home/DATA/INIT0000.DEF"); ++i) QThread::msleep(50);
  ASSERT_TRUE(fs::exists(dir / "home/DATA/INIT0000.DEF"));
  QThread::msleep(300);
  EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();

  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(15000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);

  // No login, so the instance was never claimed.
  zano::SettingsDb db;
  ASSERT_TRUE(db.open(dir / "config/zano/settings.db"));
  EXPECT_FALSE(db.get("ZANO", "Testing", "CTRL0002.$$$").has_value());
}
