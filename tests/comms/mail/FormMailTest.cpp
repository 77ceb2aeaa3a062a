// The support mail window offscreen: its list over the Maildir fixture, the states of its
// buttons, the messages for missing settings, and new mails and replies sent through the
// compose dialog to an SMTP sink.
#include "MailFixture.h"
#include "ProgramFixture.h"
#include "SmtpSink.h"
#include "mail/FormMail.h"
#include "mail/FormMailSend.h"
#include "program/Openers.h"
#include "screen/WindowList.h"
#include "settings/Registry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTreeWidget>

#include <functional>

namespace zano::test {
namespace {

using namespace zano::literals;

class FormMailTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    keep("MailFolder", kMaildir.string());
    keep("MailSupport", kSupport);
    keep("MailFrom", kUser);
    keep("MailSmtp", sink.address());
  }
  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "FormMail") delete w;
    ProgramFixture::TearDown();
  }
  static std::unique_ptr<FormMail> Open() {
    auto form = std::make_unique<FormMail>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    return form;
  }
  static QPushButton* Button(QWidget& form, const char* name) { return form.findChild<QPushButton*>(name); }
  // True when `text` names one of the mail settings by its settings key.
  static bool NamesAKey(const QString& text) {
    for (const char* key : {"MailFolder", "MailSmtp", "MailSupport", "MailFrom"})
      if (text.contains(QLatin1String(key))) return true;
    return false;
  }
  static std::vector<QStringList> Rows(QWidget& form) {
    auto* list = form.findChild<QTreeWidget*>("ListView1");
    std::vector<QStringList> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = list->topLevelItem(i);
      rows.push_back({item->text(0), item->text(1), item->text(2)});
    }
    return rows;
  }
  // Runs the compose dialog with `edit`, then presses its send button; the dialog's
  // result comes back in `accepted`.
  void Compose(const std::function<void(FormMailSend&)>& edit) {
    setDialogHandler([this, edit](QDialog& d) {
      auto& dialog = dynamic_cast<FormMailSend&>(d);
      ++dialogs;
      edit(dialog);
      dialog.findChild<QPushButton*>("CommandSend")->click();
      accepted = dialog.result() == QDialog::Accepted;
      return dialog.result();
    });
  }

  ScopedTimeZone tokyo{"Asia/Tokyo"};
  SmtpSink sink;
  int dialogs = 0;
  bool accepted = false;
};

TEST_F(FormMailTest, ListsTheSupportMailsNewestFirst) {
  auto form = Open();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("作者とのメール"));
  auto* list = form->findChild<QTreeWidget*>("ListView1");
  EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("No."));
  EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("日付"));
  EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("件名"));
  const std::vector<QStringList> want = {
      {"1", "2023/11/14 09:15", QStringLiteral("ザノ 1.2 の更新について")},
      {"2", "2023/09/18 10:30", QStringLiteral("データ配信の変更")},
      {"3", "2023/07/22 09:00", QStringLiteral("ご購入ありがとうございます")},
  };
  EXPECT_EQ(Rows(*form), want);
  EXPECT_TRUE(Button(*form, "CommandMail_1")->isEnabled());
  EXPECT_FALSE(Button(*form, "CommandMail_2")->isEnabled());
  EXPECT_FALSE(Button(*form, "CommandMail_4")->isEnabled());
  EXPECT_EQ(Button(*form, "Command1")->text(), QStringLiteral("送受信"));
  EXPECT_EQ(Button(*form, "CommandEsc_1")->text(), QStringLiteral("ｷｬﾝｾﾙ"));
  EXPECT_EQ(WinList().WindowTitles.front(), "作者とのメール(K.Morvane) #Mail K.Morvane"_sj);
  form->show();
  form->resize(600, 400);
  EXPECT_EQ(list->geometry(), QRect(8, 42, 600 - 8 - 8, 400 - 42 - 30));
  for (const char* name : {"CommandEsc_1", "CommandMail_1", "CommandMail_2", "CommandMail_4"})
    EXPECT_EQ(Button(*form, name)->y(), 400 - 26) << name;
  // "送受信" reads the folder again.
  Button(*form, "Command1")->click();
  EXPECT_EQ(Rows(*form), want);
}

TEST_F(FormMailTest, WithoutRowsReplyIsDisabled) {
  TempDir other;
  std::filesystem::create_directories(other / "cur");
  writeFile(other / "cur" / "1", "From: \"K.Morvane\" <k.morvane@phish.example>\nSubject: x\n\nx\n");
  struct Case {
    const char* what;
    std::string folder, support;
    const char* said;  // in the warning box; empty: no box
  };
  const Case cases[] = {
      {"no mail from the support", (other / "").string(), kSupport, ""},
      {"no folder set", "", kSupport, "「メールフォルダ（Maildir）」"},
      {"no support address set", kMaildir.string(), "", "「サポートのアドレス」"},
      {"a folder that is not there", (other / "gone").string(), kSupport, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keep("MailFolder", c.folder);
    keep("MailSupport", c.support);
    ScriptedMessages boxes({AnsOk});
    auto form = Open();
    EXPECT_TRUE(Rows(*form).empty());
    EXPECT_FALSE(Button(*form, "CommandMail_1")->isEnabled());
    if (*c.said == 0) {
      EXPECT_TRUE(boxes.shown.empty());
    } else {
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromUtf8(c.said))) << boxes.shown[0].text.toStdString();
      // The user is told what the settings dialog calls it, never the name it is stored by.
      EXPECT_FALSE(NamesAKey(boxes.shown[0].text)) << boxes.shown[0].text.toStdString();
      EXPECT_EQ(boxes.shown[0].icon, MbExclamation);
    }
  }
}

TEST_F(FormMailTest, ReplyOnRowOneAnswersTheNewestSupportMail) {
  auto form = Open();
  Compose([](FormMailSend& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("返信"));
    auto* to = d.findChild<QLineEdit*>("TextTo");
    EXPECT_TRUE(to->isReadOnly());
    EXPECT_EQ(to->text(), QStringLiteral("\"ザノｻﾎﾟｰﾄ\" <support@zano.example>"));
    EXPECT_EQ(d.findChild<QLineEdit*>("TextSubject")->text(), QStringLiteral("Re: ザノ 1.2 の更新について"));
    auto* text = d.findChild<QPlainTextEdit*>("TextBody");
    text->setPlainText(QStringLiteral("ありがとうございます。\n") + text->toPlainText());
  });
  Button(*form, "CommandMail_1")->click();
  EXPECT_TRUE(accepted);
  ASSERT_EQ(sink.sessions.size(), 1u);
  EXPECT_EQ(sink.sessions[0].rcptTo, std::vector<std::string>{kSupport});
  const ReadBack mail = Parse(sink.sessions[0].data);
  EXPECT_EQ(mail.to, kSupport);
  EXPECT_EQ(mail.subject, "Re: ザノ 1.2 の更新について");
  EXPECT_TRUE(mail.text.starts_with("ありがとうございます。\r\n\r\n> 新しい版を公開しました。\r\n")) << mail.text;
  EXPECT_EQ(mail.inReplyTo, "<m3.20231114@zano.example>");
}

TEST_F(FormMailTest, NewMailTakesTheSubjectBox) {
  auto form = Open();
  form->findChild<QLineEdit*>("Text1")->setText(QStringLiteral("起動しません"));
  Compose([](FormMailSend& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("新しいﾒｰﾙ"));
    EXPECT_EQ(d.findChild<QLineEdit*>("TextSubject")->text(), QStringLiteral("ザノ: 起動しません"));
    EXPECT_EQ(d.findChild<QPlainTextEdit*>("TextBody")->toPlainText(), "\n" + QString(48, '-') + "\n");
  });
  Button(*form, "CommandMail_0")->click();
  EXPECT_TRUE(accepted);
  ASSERT_EQ(sink.sessions.size(), 1u);
  const ReadBack mail = Parse(sink.sessions[0].data);
  EXPECT_EQ(mail.subject, "ザノ: 起動しません");
  EXPECT_TRUE(mail.inReplyTo.empty());
}

TEST_F(FormMailTest, AFailedSendWarnsAndKeepsTheDialog) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const std::string refusing = "127.0.0.1:" + std::to_string(closed.serverPort());
  closed.close();
  struct Case {
    const char* what;
    std::string smtp;
    bool refuseData;
    QString starts;
  };
  const Case cases[] = {
      {"550 to the data", sink.address(), true, QStringLiteral("550\n5.7.1 message refused")},
      {"connection refused", refusing, false,
       QString::number(static_cast<int>(QAbstractSocket::ConnectionRefusedError)) + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keep("MailSmtp", c.smtp);
    sink.refuseData = c.refuseData;
    auto form = Open();
    ScriptedMessages boxes({AnsOk});
    Compose([](FormMailSend&) {});
    Button(*form, "CommandMail_0")->click();
    EXPECT_FALSE(accepted);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(c.starts)) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(boxes.shown[0].icon, MbExclamation);
  }
}

TEST_F(FormMailTest, SendingWithoutItsKeysSaysWhichAreMissing) {
  keep("MailSmtp", "");
  keep("MailFrom", "");
  auto form = Open();
  ScriptedMessages boxes({AnsOk, AnsOk});
  Compose([](FormMailSend&) {});
  Button(*form, "CommandMail_0")->click();
  Button(*form, "CommandMail_1")->click();
  EXPECT_EQ(dialogs, 0);
  ASSERT_EQ(boxes.shown.size(), 2u);
  for (const MessageRequest& box : boxes.shown) {
    EXPECT_TRUE(box.text.contains(QStringLiteral("「送信サーバー（SMTP）」「自分のアドレス」がありません")))
        << box.text.toStdString();
    EXPECT_FALSE(box.text.contains(QStringLiteral("サポートのアドレス")));
    EXPECT_FALSE(NamesAKey(box.text));
    EXPECT_TRUE(box.text.contains(QStringLiteral("接続先の設定")));
  }
  EXPECT_TRUE(sink.sessions.empty());
}

TEST_F(FormMailTest, OneWindowKeepsItsPlace) {
  MailInstall();
  Openers().Comms.MailShow();
  Openers().Comms.MailShow();
  std::vector<FormMail*> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<FormMail*>(w)) open.push_back(f);
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->size(), QSize(560, 350));
  open[0]->move(20, 30);
  open[0]->resize(700, 400);
  open[0]->close();
  EXPECT_EQ(Reg().RegGet("Mail.Top"), "450");
  EXPECT_EQ(Reg().RegGet("Mail.Left"), "300");
  EXPECT_EQ(Reg().RegGet("Mail.Height"), "6000");
  EXPECT_EQ(Reg().RegGet("Mail.Width"), "10500");
  QApplication::processEvents();
  Openers().Comms.MailShow();
  FormMail* again = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<FormMail*>(w); f && !f->Unloaded()) again = f;
  ASSERT_NE(again, nullptr);
  // The height comes back; the width is always the window's own.
  EXPECT_EQ(again->pos(), QPoint(20, 30));
  EXPECT_EQ(again->size(), QSize(560, 400));
}

}  // namespace
}  // namespace zano::test
