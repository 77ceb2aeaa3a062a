#pragma once
// The dialog "商品ｺｰﾄﾞ設定": an account's product list (left) beside the products of the
// folder's initial list it lacks (right), the code box with the product's name, "新商品",
// the four move buttons, "初期ファイルを利用する", and OK, 閉じる, 保存(&A). The rules are
// CodeInit's.
#include "brokers/CodeInit.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zano {

class FormCodeInit : public QDialog {
  Q_OBJECT
 public:
  FormCodeInit(const std::string& folder, int account, QWidget* parent = nullptr);
  CodeInit& model() { return model_; }

 private:
  void ShowLists();
  void Marks();
  void Buttons();
  void Dirty();
  // 保存(&A): false, with the user told why, when nothing was written.
  bool Save();
  // Says so when a list could not be read.
  void TellUnread();

  CodeInit model_;
  QListWidget* list1_;
  QListWidget* list2_;
  QLineEdit* code_;
  QLabel* labelName_;
  QPushButton* commandNew_;
  QPushButton* move_[4];
  QCheckBox* check1_;
  QPushButton* commandEsc_[3];
  bool filling_ = false;
};

// Shows the dialog modally for account `account` (0: the initial list) of the folder.
void CodeInitDialog(const std::string& folder, int account);

}  // namespace zano
