#pragma once
// The broker list window "取引先一覧" of one trade kind: the account lines in a
// multi-select list under their header, the function-key line and the message line with
// the typed code and the window date, and the buttons OK and 閉じる. Everything it shows
// and every rule comes from ProcCALC; the window routes keys and clicks to it.
#include "brokers/ProcCALC.h"
#include "windows/ListWindowShell.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace zano {

class FormCalc : public ListWindowShell {
  Q_OBJECT
 public:
  FormCalc(int kind, int level, int date, QWidget* parent = nullptr);
  ~FormCalc() override;

  ProcCALC& model() { return model_; }
  // Shows the model's state again.
  void Refresh();

 protected:
  void Command(int code, int) override { Run(code); }
  void FunSet(int shift) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Run(int code);
  void Layout();
  void Activate();
  int Columns() const;
  // The list's focused and marked lines into the model, when the user moved them.
  void SelectionTaken();

  ProcCALC model_;
  QLabel* labelHead_ = nullptr;
  QListWidget* calc1_ = nullptr;
  QLabel* guide_ = nullptr;
  bool filling_ = false;
};

}  // namespace zano
