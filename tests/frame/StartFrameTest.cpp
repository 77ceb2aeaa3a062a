// The way a user reaches the frame: a new program folder seeded from the shipped data,
// the start-up window, the initial password, and the main frame it opens.
#include "CodeTable.h"
#include "FormHelpers.h"
#include "FormInit.h"
#include "FormOpen.h"
#include "FrameState.h"
#include "MDIZano.h"
#include "Openers.h"
#include "ProcINIT.h"
#include "ProcOPEN.h"
#include "ProcZANO.h"
#include "ProgramFolder.h"
#include "Registry.h"
#include "TestSupport.h"
#include "TukiList.h"
#include "WindowList.h"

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
  ResetEnvironment();
  ResetCodeTable();
  ResetTuki();
  ResetZano();
  ResetZanoFrame();
  ResetOpeners();
  ResetWindowList();
  ResetFrame();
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
  EXPECT_TRUE(frame->windowTitle().endsWith("#2"));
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

  SetFrameOpener(nullptr);
  ResetOpeners();
  ResetZanoFrame();
  ResetWindowList();
  ResetFrame();
  Reg().Close();
  ResetZano();
  ResetCodeTable();
  ResetTuki();
  ResetEnvironment();
}
