#pragma once
// The option price board window "オプション価格", a grid window (GridWindowShell: the
// focus, the copy, the output run): the underlying months above, the option lines below,
// each in a price grid and a volume grid with their head panels, the strip with CheckFile,
// the bottom buttons and the date box. What it adds is its layout, the option lines'
// scrolling together and the wiring to ProcCONT, where everything it shows and every rule
// comes from; it copies the grid models into its grids after every call. Several may be
// open at once.
#include "option/ProcCONT.h"
#include "windows/GridWindowShell.h"

#include <array>
#include <memory>
#include <string>

class QLabel;

namespace zano {

class HeadGrid;

class FormCont : public GridWindowShell {
 public:
  FormCont(int level, int record, int date, int tuki, int choice, QWidget* parent = nullptr);

  ProcCONT& model() { return model_; }
  // A command, as a key would give it.
  void ContKey(int code, bool ctrl = false);
  // The grid that last had the focus (0, 2, 3 or 5).
  int Focused() const { return focused_; }

 protected:
  void Command(int code, int shift) override { Run(code, shift); }
  void FunSet(int shift) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void FirstShown() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void PullGrid(int index) override { Pull(index); }

 private:
  // The window became the one the user works in.
  void Activated();
  void Sync() override;
  void Pull(int index);
  void Layout();
  void Run(int code, int shift);

  ProcCONT model_;
  QWidget* hand_ = nullptr;
  std::array<QLabel*, 2> labelName_{};
  // Grids 0, 2, 3 and 5 of the board.
  std::array<HeadGrid*, 4> grids_{};
  std::string stem_ = "Cont";
  int focused_ = 0;
  bool syncing_ = false;
};

// Opens a board of option product `rec` on `date` (`tuki` months, `choice` the selected
// month, -1 none).
QWidget* ContShow(int level, int rec, int date, int tuki, int choice);

}  // namespace zano
