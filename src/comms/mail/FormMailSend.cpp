// The compose dialog of the mail window.
#include "mail/FormMailSend.h"

#include "Cp932.h"
#include "Seams.h"
#include "screen/CellScreen.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace zano {

namespace {

// Lets the user edit a draft and submits it. The constructor fills the boxes, turning CP932 text
// with CR LF into Unicode with LF; Draft converts the boxes back at each call, and Send passes
// that to MailSend. Success closes the dialog through accept, while a failure is told and leaves
// the boxes as they are for another try.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

// The edit box's text has LF line ends; the program's texts have CR LF.
std::string FromBox(const QString& text) {
  std::string out;
  for (char c : qStringToCp932(text)) {
    // "a\nb" becomes "a\r\nb". Going byte by byte is sound, because the second byte of a CP932
    // character is never as low as a line feed.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

QString ToBox(const std::string& cp932) {
  QString text = Q(cp932);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

}  // namespace

// Settings and draft are copied, so the dialog does not depend on the caller's objects. The reply
// flag only picks the title.
FormMailSend::FormMailSend(const MailSettings& settings, const MailDraft& draft, bool reply, QWidget* parent)
    : QDialog(parent), settings_(settings), draft_(draft) {
  setObjectName(QStringLiteral("FormMailSend"));
  setWindowTitle(reply ? QStringLiteral("返信") : QStringLiteral("新しいﾒｰﾙ"));
  auto* grid = new QGridLayout(this);
  auto* toLabel = new QLabel(QStringLiteral("宛先 :"), this);
  to_ = new QLineEdit(this);
  to_->setObjectName(QStringLiteral("TextTo"));
  to_->setReadOnly(true);
  to_->setText(QStringLiteral("\"%1\" <%2>").arg(QString::fromUtf8(kMailSupportName), Q(settings.support)));
  auto* subjectLabel = new QLabel(QStringLiteral("件名 :"), this);
  subject_ = new QLineEdit(this);
  subject_->setObjectName(QStringLiteral("TextSubject"));
  subject_->setText(Q(draft.subject));
  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QStringLiteral("TextBody"));
  text_->setPlainText(ToBox(draft.text));
  text_->setFont(ScreenFontAt(10.5));
  send_ = new QPushButton(QStringLiteral("送信"), this);
  send_->setObjectName(QStringLiteral("CommandSend"));
  cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cancel_->setObjectName(QStringLiteral("CommandEsc"));
  // In a dialog, Enter in the subject line would otherwise press one of these buttons.
  send_->setAutoDefault(false);
  cancel_->setAutoDefault(false);
  grid->addWidget(toLabel, 0, 0);
  grid->addWidget(to_, 0, 1);
  grid->addWidget(subjectLabel, 1, 0);
  grid->addWidget(subject_, 1, 1);
  grid->addWidget(text_, 2, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(send_);
  buttons->addWidget(cancel_);
  grid->addLayout(buttons, 3, 0, 1, 2);
  connect(send_, &QPushButton::clicked, this, [this] { Send(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  resize(600, 420);
  text_->setFocus();
  text_->moveCursor(QTextCursor::Start);
}

MailDraft FormMailSend::Draft() const {
  // Starting from the stored draft keeps whatever it carries besides subject and text.
  MailDraft d = draft_;
  d.subject = qStringToCp932(subject_->text());
  d.text = FromBox(text_->toPlainText());
  return d;
}

void FormMailSend::Send() {
  // Both buttons are off until MailSend returns, so a second click cannot submit the mail twice or
  // close the dialog during the send.
  send_->setEnabled(false);
  cancel_->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  result_ = MailSend(settings_, Draft());
  // Cursor and buttons are restored before the result is looked at, so the failure message does
  // not appear under a wait cursor.
  QApplication::restoreOverrideCursor();
  send_->setEnabled(true);
  cancel_->setEnabled(true);
  if (result_.ok) {
    accept();
    return;
  }
  tellUser(QStringLiteral("作者とのメール"), Q(SmtpFailureText(result_)), MbExclamation);
}

}  // namespace zano
