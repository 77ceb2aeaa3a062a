#pragma once
// The compose dialog of the mail window: a new mail to the support or a reply, shown
// modally. The recipient is always the support address and cannot be changed; the user
// edits the subject and the text and sends. A failed submission leaves the dialog open
// with what was written, so nothing typed is lost.
#include "mail/MailSend.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zano {

class FormMailSend : public QDialog {
 public:
  FormMailSend(const MailSettings& settings, const MailDraft& draft, bool reply, QWidget* parent = nullptr);

  // The draft as the user has edited it.
  MailDraft Draft() const;
  // How the last send ended.
  const SmtpResult& Result() const { return result_; }

  // "送信": submits the mail; closes the dialog when it went, else says why and stays.
  void Send();

 private:
  MailSettings settings_;
  MailDraft draft_;
  SmtpResult result_;
  QLineEdit* to_ = nullptr;
  QLineEdit* subject_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
  QPushButton* send_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace zano
