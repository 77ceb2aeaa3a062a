#pragma once
// The support mail window "作者とのメール": the mails received from the support, newest
// first, read from the user's Maildir; "送受信" reads the folder again, "新しいﾒｰﾙ" and
// "返信" open the compose dialog that sends to the support by SMTP. One instance.
#include "mail/MailStore.h"
#include "screen/WindowList.h"

#include <QWidget>
#include <array>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace zano {

class FormMail : public QWidget, public ListedWindow {
 public:
  explicit FormMail(QWidget* parent = nullptr);
  ~FormMail() override;

  // Fills the list from the Maildir. The flag is the "送受信" of the command: delivering
  // new mail is the user's mail system's work, so both read the folder as it is now.
  void MailDown(bool download);
  // "新しいﾒｰﾙ" (0) and "返信" (1).
  void CommandMail(int index);

  // The listed mails, row No. 1 first.
  const std::vector<const MailItem*>& Rows() const { return rows_; }
  bool Unloaded() const { return unloaded_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Activated();

  MailScan scan_;
  std::vector<const MailItem*> rows_;
  bool unloaded_ = false, activatedOnce_ = false;

  QLabel* label1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QPushButton* command1_ = nullptr;
  QTreeWidget* listView1_ = nullptr;
  std::array<QPushButton*, 5> commandMail_{};
  QPushButton* commandEsc1_ = nullptr;
};

// The frame's command: the one mail window, opened or brought forward.
void MailShow();
// Puts the mail window into the opener table.
void MailInstall();

}  // namespace zano
