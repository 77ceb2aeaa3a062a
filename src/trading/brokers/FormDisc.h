#pragma once
// The dialog "手数料割引料率の設定": an account's commission discount steps, newest first,
// with the date and percent boxes, 追加/修正, 削除, OK and ｷｬﾝｾﾙ. The rules are DiscList's.
#include "brokers/DiscList.h"

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace zano {

class FormDisc : public QDialog {
  Q_OBJECT
 public:
  FormDisc(const std::string& folder, int account, QWidget* parent = nullptr);
  DiscList& model() { return model_; }

 private:
  void ShowLines(int select);

  DiscList model_;
  QListWidget* list1_;
  QLineEdit* text1_;
  QLineEdit* text2_;
  QPushButton* command3_;
  QPushButton* command4_;
};

// Shows the dialog modally for account `account` of the broker folder.
void DiscDialog(const std::string& folder, int account);

}  // namespace zano
