#include "brokers/FormCalcMode.h"

#include "CalcFixture.h"
#include "ChildFrame.h"
#include "ReadFile.h"
#include "ScriptedDialogs.h"
#include "brokers/FormCodeInit.h"
#include "brokers/FormDisc.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"
#include "settings/SecretStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;

class FormCalcModeTest : public CalcFixture {
 protected:
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<FormCalcMode*>(w)) w->close();
    QApplication::processEvents();
    CalcFixture::TearDown();
  }
  FormCalcMode* Open(int level) {
    CalcModeShow(folder, level, 1, 20250303);
    for (int i = 0; i < WinList().WindowCount(); ++i)
      if (auto* form = dynamic_cast<FormCalcMode*>(WinList().WindowForms[static_cast<std::size_t>(i)])) return form;
    return nullptr;
  }
};

TEST_F(FormCalcModeTest, TheLowerSectionShowsAboveLevelOne) {
  Put(1, Account("A1", "1"));
  FormCalcMode* low = Open(1);
  ASSERT_NE(low, nullptr);
  EXPECT_EQ(WinList().WindowTitles[0], "取引先設定(口座A1) #CalcMode 1"_sj);
  EXPECT_TRUE(low->findChild<QWidget*>(QStringLiteral("Picture1"))->isHidden());
  low->close();
  FormCalcMode* high = Open(2);
  ASSERT_NE(high, nullptr);
  EXPECT_FALSE(high->findChild<QWidget*>(QStringLiteral("Picture1"))->isHidden());
  EXPECT_FALSE(high->findChild<QPushButton*>(QStringLiteral("CommandEsc_2"))->isEnabled());
}

// 保存 clicked turns itself off once the account is saved: the keys the click gave it go on
// to the first field, not to the fields' scroll area, where nothing is typed.
TEST_F(FormCalcModeTest, AfterASaveClickedTheKeysAreOnTheFirstField) {
  Put(1, Account("A1", "1"));
  ChildFrame frame;
  CalcModeShow(folder, 2, 1, 20250303);
  ChildFrame::Settle();
  auto* form = dynamic_cast<FormCalcMode*>(frame.ActiveForm());
  ASSERT_NE(form, nullptr);
  QTest::keyClicks(form->findChild<QLineEdit*>(QStringLiteral("s2ANS_2")), QStringLiteral("X"));
  auto* save = form->findChild<QPushButton*>(QStringLiteral("CommandEsc_2"));
  ASSERT_TRUE(save->isEnabled());
  QTest::mouseClick(save, Qt::LeftButton);
  ChildFrame::Settle();
  EXPECT_FALSE(save->isEnabled());
  const QWidget* keys = QApplication::focusWidget();
  EXPECT_EQ(keys ? keys->objectName().toStdString() : "none", "s2ANS_1");
}

// At the first size the 取引先名 box holds a name of 30 bytes and ends before the 担当
// caption, whose box follows it.
TEST_F(FormCalcModeTest, TheNameBoxEndsBeforeTheStaffCaption) {
  Put(1, Account("A1", "1"));
  FormCalcMode* form = Open(5);
  ASSERT_NE(form, nullptr);
  QApplication::processEvents();
  auto* name = form->findChild<QLineEdit*>(QStringLiteral("s2ANS_2"));
  auto* staff = form->findChild<QLineEdit*>(QStringLiteral("s2ANS_3"));
  QLabel* caption = nullptr;
  for (QLabel* l : form->findChildren<QLabel*>())
    if (l->text() == QString::fromUtf8("担当")) caption = l;
  ASSERT_TRUE(name && staff && caption);
  EXPECT_EQ(caption->y(), name->y());
  EXPECT_LT(name->geometry().right(), caption->x());
  EXPECT_LE(caption->x() + caption->fontMetrics().horizontalAdvance(caption->text()), staff->x());
  const int room = name->contentsRect().width() - 4;
  EXPECT_LE(name->fontMetrics().horizontalAdvance(QString(15, QChar(0x6771))), room);  // 15 x 東
}

TEST_F(FormCalcModeTest, ATypedPasswordIsKeptOutOfTheFileAndShownMasked) {
  DataRec r = Account("A1");
  r.loginId = "user";
  Put(1, r);
  FormCalcMode* form = Open(5);
  ASSERT_NE(form, nullptr);
  auto* box = form->findChild<QLineEdit*>(QStringLiteral("s2ANS_41"));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->echoMode(), QLineEdit::Password);
  QTest::keyClicks(box, "hidden1");
  form->Save();
  EXPECT_EQ(SecretRead(folder, 1, "user"), "hidden1");
  EXPECT_EQ(readFile(nativePath(folder + "DATA0000.DEF")).find("hidden1"), std::string::npos);
  EXPECT_EQ(box->text(), QString::fromLatin1(kSecretMask));
}

TEST_F(FormCalcModeTest, F5AndF6OpenTheirDialogsModally) {
  Put(1, Account("A1"));
  FormCalcMode* form = Open(5);
  ASSERT_NE(form, nullptr);
  std::vector<QString> shown;
  setDialogHandler([&shown](QDialog& dialog) {
    shown.push_back(dialog.objectName());
    if (auto* disc = qobject_cast<FormDisc*>(&dialog)) {
      disc->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("250401"));
      disc->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("5"));
      disc->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
      EXPECT_EQ(disc->findChild<QListWidget*>(QStringLiteral("List1"))->count(), 1);
      disc->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
      return disc->result();
    }
    if (auto* code = qobject_cast<FormCodeInit*>(&dialog)) {
      EXPECT_TRUE(code->findChild<QCheckBox*>(QStringLiteral("Check1"))->isChecked());
      EXPECT_FALSE(code->findChild<QPushButton*>(QStringLiteral("CommandEsc_2"))->isEnabled());
    }
    return 0;
  });
  form->Run(KeyCodes.F5);
  form->Run(KeyCodes.F6);
  EXPECT_EQ(shown, (std::vector<QString>{QStringLiteral("FormDisc"), QStringLiteral("FormCodeInit")}));
  EXPECT_EQ(readFile(nativePath(folder + "DISC0001.DAT")).substr(0, 14), "20250401,  5.0");
}

// A new account has no steps: the dialog comes up with its keys on the date of the first.
// The date typed in full is taken as that day; one the box cannot take is refused with the
// form it wants, the date keeping the keys.
TEST_F(FormCalcModeTest, ANewAccountsFirstDiscountIsTypedFromTheKeyboard) {
  Put(1, Account("A1"));
  FormCalcMode* form = Open(5);
  ASSERT_NE(form, nullptr);
  std::vector<QString> lines;
  std::string keysAt, keysAfterRefusal;
  ScriptedMessages boxes;
  const ScriptedDialogs dialogs([&](QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
    const auto keys = [] {
      const QWidget* w = QApplication::focusWidget();
      return w ? w->objectName().toStdString() : std::string("none");
    };
    keysAt = keys();
    QTest::keyClicks(QApplication::focusWidget(), "20261201");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "5");
    dialog.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    auto* text1 = dialog.findChild<QLineEdit*>(QStringLiteral("Text1"));
    text1->setFocus();
    text1->selectAll();
    QTest::keyClicks(text1, "2026");
    dialog.findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    keysAfterRefusal = keys();
    auto* list = dialog.findChild<QListWidget*>(QStringLiteral("List1"));
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text());
    dialog.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    return dialog.result();
  });
  form->Run(KeyCodes.F5);
  EXPECT_EQ(keysAt, "Text1");
  EXPECT_EQ(lines, std::vector<QString>{QStringLiteral("261201   5.0％")});
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("20261201"))) << boxes.shown[0].text.toStdString();
  EXPECT_EQ(keysAfterRefusal, "Text1");
  EXPECT_EQ(readFile(nativePath(folder + "DISC0001.DAT")).substr(0, 14), "20261201,  5.0");
}

// A discount file that is there but cannot be read is said, and the dialog does not come
// up with no steps to be written over it: the dialog opened anew, once the file reads,
// saves. A write that fails is said and keeps the dialog open with the list as the user
// left it.
TEST_F(FormCalcModeTest, ADiscountFileThatCannotBeReadIsNeverWrittenOver) {
  Put(1, Account("A1"));
  ASSERT_EQ(DiscWrite(folder, 1, {{19970401, 10}, {20050101, 15}}), BrokerStatus::Ok);
  const fs::path path = nativePath(folder + "DISC0001.DAT");
  const std::string before = readFile(path);
  FormCalcMode* form = Open(5);
  ASSERT_NE(form, nullptr);
  // The user's steps in the dialog: a step added, then the buttons pressed in turn; the
  // lines shown at the opening and whether the dialog closed with OK.
  struct Seen {
    int opened = -1;
    bool accepted = false;
  };
  const auto drive = [&](std::vector<const char*> buttons, const std::function<void()>& beforeOk = {}) {
    Seen seen;
    const DialogHandler old = setDialogHandler([&](QDialog& dialog) {
      auto* disc = qobject_cast<FormDisc*>(&dialog);
      if (!disc) return 0;
      auto* list = disc->findChild<QListWidget*>(QStringLiteral("List1"));
      seen.opened = list->count();
      disc->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("250401"));
      disc->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("5"));
      disc->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
      for (const char* button : buttons) {
        if (beforeOk && std::string(button) == "Command1") beforeOk();
        disc->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        // A refused OK leaves the user's list in the open dialog.
        if (disc->result() != QDialog::Accepted) {
          EXPECT_EQ(list->count(), seen.opened + 1) << button;
        }
      }
      seen.accepted = disc->result() == QDialog::Accepted;
      return disc->result();
    });
    form->Run(KeyCodes.F5);
    setDialogHandler(old);
    return seen;
  };

  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
    SCOPED_TRACE(fault == ReadFault::Error ? "EIO" : "short");
    int reads = 0;
    const ReadFaultHook old = SetReadFault([&](const fs::path& p) {
      return p == path && ++reads == 1 ? fault : ReadFault::None;  // the opening's read only
    });
    ScriptedMessages boxes;
    const Seen seen = drive({"Command1", "Command2"});
    SetReadFault(old);
    EXPECT_EQ(seen.opened, -1);  // steps it could not read are not shown as none
    EXPECT_FALSE(seen.accepted);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("DISC0001.DAT を読めません")));
    EXPECT_EQ(readFile(path), before);
  }

  {
    ScriptedMessages boxes;
    const Seen seen = drive({"Command1", "Command1"}, [&, first = true]() mutable {
      // The first OK meets a file nobody may write, the second one a writable file again.
      fs::permissions(path, first ? fs::perms::owner_read : fs::perms::owner_read | fs::perms::owner_write);
      if (first) {
        EXPECT_TRUE(boxes.shown.empty());
      }
      first = false;
    });
    EXPECT_EQ(seen.opened, 2);
    EXPECT_TRUE(seen.accepted);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("保存できませんでした")));
  }
  const std::string after = readFile(path);
  ASSERT_EQ(after.size(), 3u * 64);
  EXPECT_EQ(after.substr(0, 14), "19970401, 10.0");
  EXPECT_EQ(after.substr(128, 14), "20250401,  5.0");
}

}  // namespace
