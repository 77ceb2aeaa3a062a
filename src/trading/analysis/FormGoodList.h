#pragma once
// The single-position analysis table "建玉分析": the five valued columns of one position
// under their headings, the function-key and message lines, and the OK and 閉じる
// buttons. Everything it shows comes from ProcGOODLIST.
#include "analysis/ProcGOODLIST.h"
#include "screen/WindowList.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;

namespace zano {

class CellScreen;
class PictureWidget;

class FormGoodList : public QWidget, public ListedWindow {
  Q_OBJECT
 public:
  explicit FormGoodList(PosList list, QWidget* parent = nullptr);
  ~FormGoodList() override;

  ProcGOODLIST& model() { return model_; }
  const CellScreen& MsgLineCells() const { return *msgCells_; }
  // Runs one key as GoodListKey does and shows the result.
  void Run(int code);
  // Shows the model's table and caption.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // Draws function-key line 1 when the Shift state differs from its last drawing.
  void FunSet(int shift);

  ProcGOODLIST model_;
  PictureWidget* funLine_ = nullptr;
  PictureWidget* msgLine_ = nullptr;
  std::unique_ptr<CellScreen> funCells_, msgCells_;
  QWidget* hand_ = nullptr;
  std::array<QLabel*, 2> head_{};
  std::array<std::array<QLabel*, 5>, kRowCount> data_{};
  QPushButton* commandEsc_[2] = {};
  int funShift_ = -1;
  int msg_ = 41;  // the message line shown
  bool unloaded_ = false;
};

}  // namespace zano
