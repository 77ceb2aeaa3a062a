#pragma once
// The single-position analysis table "建玉分析": the five valued columns of one position
// under their headings, the function-key and message lines, and the OK and 閉じる
// buttons. Everything it shows comes from ProcGOODLIST.
#include "analysis/ProcGOODLIST.h"
#include "windows/ListWindowShell.h"

#include <array>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;

namespace zano {

class FormGoodList : public ListWindowShell {
  Q_OBJECT
 public:
  explicit FormGoodList(PosList list, QWidget* parent = nullptr);

  ProcGOODLIST& model() { return model_; }
  // Runs one key as GoodListKey does and shows the result.
  void Run(int code);
  // Shows the model's table and caption.
  void Refresh();

 protected:
  void Command(int code, int) override { Run(code); }
  // Draws function-key line 1 when the Shift state differs from its last drawing.
  void FunSet(int shift) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ProcGOODLIST model_;
  QWidget* hand_ = nullptr;
  QScrollArea* view_ = nullptr;  // scrolls the table where the window is smaller than it
  std::array<QLabel*, 2> head_{};
  std::array<std::array<QLabel*, 5>, kRowCount> data_{};
  int funShift_ = -1;
  int msg_ = 41;  // the message line shown
};

}  // namespace zano
