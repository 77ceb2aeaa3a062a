#pragma once
// The broker settings window "取引先設定" of one account: code, name and person in
// charge, rights, addresses and postcodes, the numbers with their lines, the accounting
// period, the order route with its address or host, the home-trade login, the memo, and
// OK, 閉じる and 保存(&A). The lower section shows above rights level 1 only. The rules
// are ProcCALCMODE's; the window holds the controls.
#include "brokers/ProcCALCMODE.h"
#include "windows/ListWindowShell.h"

#include <array>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace zano {

class FormCalcMode : public ListWindowShell {
  Q_OBJECT
 public:
  FormCalcMode(const std::string& folder, int level, int account, int date, QWidget* parent = nullptr);

  ProcCALCMODE& model() { return model_; }
  // The controls from the model, and the model from the controls.
  void Show();
  void Take();
  // A key of the window (program key code).
  void Run(int code);
  // OK, 閉じる, 保存(&A).
  void Ok();
  bool Save();  // false: not saved, the user was told

 protected:
  void Command(int code, int) override { Run(code); }
  // The function-key line shows the one set of the window.
  void FunSet(int) override {}
  // The keys the window has (Esc, F1 .. F10, Enter in a box) it takes before its boxes do.
  KeyTake KeyFirst(QKeyEvent&, int, int) override { return KeyTake::Pass; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLineEdit* Box(int index, int x, int y, int w, int max, QWidget* parent);
  QComboBox* LineCombo(int index, int x, int y, QWidget* parent);
  void OrderShow();
  void Changed();

  ProcCALCMODE model_;
  QScrollArea* scroll_ = nullptr;
  QWidget* fields_ = nullptr;
  int upperHeight_ = 0;
  QWidget* picture1_ = nullptr;
  QLineEdit* code_ = nullptr;
  QLineEdit* name_ = nullptr;
  QLineEdit* staff_ = nullptr;
  QComboBox* level_ = nullptr;
  QLineEdit* post1_ = nullptr;
  QPlainTextEdit* addr1_ = nullptr;
  std::array<QLineEdit*, kCalcModeNumbers> numbers_{};
  std::array<QComboBox*, kCalcModeNumbers> lines_{};
  QComboBox* dm_ = nullptr;
  QLineEdit* post2_ = nullptr;
  QPlainTextEdit* addr2_ = nullptr;
  QLineEdit* startMonth_ = nullptr;
  QLineEdit* startDay_ = nullptr;
  QLabel* endMonth_ = nullptr;
  QLabel* endDay_ = nullptr;
  QComboBox* order_ = nullptr;
  QLabel* orderLabel_ = nullptr;
  QLineEdit* orderAddress_ = nullptr;
  QLineEdit* loginId_ = nullptr;
  QLineEdit* password_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  bool filling_ = false;
};

}  // namespace zano
