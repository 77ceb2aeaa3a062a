#pragma once
// The broker list window "取引先一覧" of one trade kind: the account lines in a
// multi-select list under their header, the function-key line and the message line with
// the typed code and the window date, and the buttons OK and 閉じる. Everything it shows
// and every rule comes from ProcCALC; the window routes keys and clicks to it.
#include "calc/ProcCALC.h"
#include "screen/WindowList.h"

#include <QWidget>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

namespace zano {

class CellScreen;
class PictureWidget;

class FormCalc : public QWidget, public ListedWindow {
  Q_OBJECT
 public:
  FormCalc(int kind, int level, int date, QWidget* parent = nullptr);
  ~FormCalc() override;

  ProcCALC& model() { return model_; }
  const CellScreen& FunLineCells() const { return *funCells_; }
  const CellScreen& MsgLineCells() const { return *msgCells_; }
  // Shows the model's state again.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool Key(QKeyEvent* event);
  void Run(int code);
  void Layout();
  void Activate();
  void Unload();
  int Columns() const;

  ProcCALC model_;
  PictureWidget* funLine_ = nullptr;
  PictureWidget* msgLine_ = nullptr;
  std::unique_ptr<CellScreen> funCells_;
  std::unique_ptr<CellScreen> msgCells_;
  QLabel* labelHead_ = nullptr;
  QListWidget* calc1_ = nullptr;
  QLabel* guide_ = nullptr;
  QPushButton* commandEsc_[2] = {nullptr, nullptr};
  bool filling_ = false;
  bool unloaded_ = false;
};

}  // namespace zano
