#include "Application.h"
#include "Seams.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QTranslator>
#include <gtest/gtest.h>

using namespace zano;

TEST(Seams, ClockMessagesDialogsAndProcessesCanBeReplaced) {
  // 2006-12-30 15:00 UTC is already 31 December in Tokyo.
  zano::test::ScopedTimeZone tokyo("Asia/Tokyo");
  Clock old = setClock([] { return std::chrono::system_clock::from_time_t(1167490800); });
  EXPECT_EQ(todayYmd(), 20061231);
  setClock(old);

  {
    zano::test::ScriptedMessages script({AnsNo});
    MessageRequest r;
    r.text = "続けますか";
    r.buttons = MbYesNo;
    EXPECT_EQ(showMessage(r), AnsNo);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, "続けますか");
  }

  DialogHandler oldDialog = setDialogHandler([](QDialog& d) { return d.objectName() == "FormDate" ? 1 : 0; });
  QDialog d;
  d.setObjectName("FormDate");
  EXPECT_EQ(runDialog(d), 1);
  setDialogHandler(oldDialog);

  std::vector<ProcessRequest> started;
  ProcessStarter oldStarter = setProcessStarter([&](const ProcessRequest& r) {
    started.push_back(r);
    return true;
  });
  EXPECT_TRUE(startProcess({"/opt/zano/ZANO-NEW", {"/ZANO-WIN.EXE"}, "/opt/zano"}));
  setProcessStarter(oldStarter);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].arguments, QStringList{"/ZANO-WIN.EXE"});
}

// An exception that escapes a window's action ends that action with a message; the
// dispatch reports it unhandled and the event loop goes on.
TEST(Application, AnEscapedExceptionIsToldAndTheLoopGoesOn) {
  zano::test::ScriptedMessages messages;
  EXPECT_TRUE(zano::guardedDispatch([] { return true; }));
  EXPECT_FALSE(zano::guardedDispatch([]() -> bool { throw std::length_error("vector::_M_default_append"); }));
  EXPECT_FALSE(zano::guardedDispatch([]() -> bool { throw std::bad_alloc(); }));
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].title, QStringLiteral("エラー"));
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("vector::_M_default_append")));
  EXPECT_TRUE(messages.shown[1].text.contains(QStringLiteral("メモリが足りません")));
}

// The standard buttons of a message box read in Japanese once the program's translations
// are in; scripts/setup installs them, so their absence is a broken install.
TEST(Seams, StandardButtonsSpeakJapanese) {
  QTranslator* translator = installJapaneseTranslations();
  ASSERT_NE(translator, nullptr) << "qtbase_ja.qm not found";
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  const QString yes = box.button(QMessageBox::Yes)->text(), no = box.button(QMessageBox::No)->text(),
                cancel = box.button(QMessageBox::Cancel)->text();
  QCoreApplication::removeTranslator(translator);
  delete translator;
  EXPECT_TRUE(yes.startsWith(QStringLiteral("はい"))) << yes.toStdString();
  EXPECT_TRUE(no.startsWith(QStringLiteral("いいえ"))) << no.toStdString();
  EXPECT_TRUE(cancel.startsWith(QStringLiteral("キャンセル"))) << cancel.toStdString();
}
