// The way a user reaches the frame: a new program folder seeded from the shipped data,
// the start-up window, the initial password, and the main frame it opens.
#include "main/MDIZano.h"
#include "ProgramFolder.h"
#include "TestSupport.h"
#include "calendar/TukiList.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/WindowList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/FormOpen.h"
#include "startup/ProcOPEN.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;

TEST(StartFrame, LoginOpensTheFrameAndClosingEndsTheInstance) {
  TempDir dir;
  const std::filesystem::path seed = std::filesystem::path(ZANO_DATA_DIR);
  ASSERT_NE(prepareProgramFolder(dir / "home", seed).status, ProgramFolderState::Missing);
  ScopedCurrentDir here(dir / "home");
  ResetFrameProgramState();
  ASSERT_TRUE(Reg().Open(dir / "settings.db"));
  Zano().ProgramDir = (dir / "home").string();
  ScriptedMessages boxes;  // whatever the start asks is answered OK

  QPointer<MDIZano> frame;
  SetFrameOpener([&frame] {
    frame = new MDIZano;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
  });
  {
    FormOpen start;
    ASSERT_EQ(start.Load("#0002"), 0);
    start.show();
    start.Activate();
    ASSERT_TRUE(start.PasswordStage());
    start.findChild<QLineEdit*>("Text1")->setText("8593");
    start.findChild<QPushButton*>("Command1")->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(start.LoggedIn());
  }
  ASSERT_FALSE(frame.isNull());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->windowTitle().startsWith("ザノ/R."));
  // The product menu opens maximised, and a maximised child adds its name to the title.
  EXPECT_TRUE(frame->windowTitle().contains("#2"));
  EXPECT_TRUE(frame->windowTitle().endsWith("[メニュー]")) << frame->windowTitle().toStdString();
  EXPECT_EQ(Zano().InstanceKey, "CTRL0002.$$$");
  EXPECT_FALSE(Reg().RegGet("CTRL0002.$$$").empty());
  EXPECT_GT(Codes().CodeCount, 0);
  EXPECT_TRUE(Codes().CodeFile.isOpen());
  EXPECT_EQ(ZanoFrame().IndexNames.size(), 35u);  // the shipped indicator list
  EXPECT_EQ(MainFrame(), frame.data());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();

  EXPECT_TRUE(frame->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());
  EXPECT_EQ(Reg().RegGet("CTRL0002.$$$"), "");
  EXPECT_EQ(Reg().RegGet("Zano.WindowState"), "0");

  ResetFrameProgramState();
}
