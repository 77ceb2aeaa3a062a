#pragma once
// The option price board window "オプション価格": the underlying months above, the option
// lines below, each in a price grid and a volume grid with their head panels, and the
// bottom buttons. Everything it shows and every rule comes from ProcCONT; the window
// routes keys and clicks to it and copies the grid models into its grids after every
// call. Several may be open at once.
#include "option/ProcCONT.h"
#include "screen/WindowList.h"
#include "windows/EditTarget.h"

#include <QWidget>
#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zano {

class Grid;
class HeadGrid;

class FormCont : public QWidget, public ListedWindow, public EditTarget {
 public:
  FormCont(int level, int record, int date, int tuki, int choice, QWidget* parent = nullptr);
  ~FormCont() override;

  ProcCONT& model() { return model_; }
  // A command, as a key would give it.
  void ContKey(int code, bool ctrl = false);
  // The grid that last had the focus (0, 2, 3 or 5).
  int Focused() const { return focused_; }
  Grid* GridAt(int index) const;

  // 編集→コピー: the selection of the focused grid.
  Copied EditCopy() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Sync();
  void Layout();
  QWidget* Outer() const;

  ProcCONT model_;
  QWidget* hand_ = nullptr;
  std::array<QLabel*, 2> labelName_{};
  // Grids 0, 2, 3 and 5 of the board.
  std::array<HeadGrid*, 4> grids_{};
  std::array<QPushButton*, 3> commands_{};
  QCheckBox* checkFile_ = nullptr;
  std::string stem_ = "Cont";
  int focused_ = 0;
  bool placed_ = false;
  bool unloaded_ = false;
  bool syncing_ = false;
};

// Opens a board of option product `rec` on `date` (`tuki` months, `choice` the selected
// month, -1 none).
QWidget* ContShow(int level, int rec, int date, int tuki, int choice);

}  // namespace zano
