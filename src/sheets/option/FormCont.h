#pragma once
// The option price board window "オプション価格": the underlying months above, the option
// lines below, each in a price grid and a volume grid with their head panels, the
// function-key and message lines, the strip with CheckFile, the bottom buttons, the date
// box and the progress bar of output runs. Everything it shows and every rule comes from
// ProcCONT; the window routes keys and clicks to it and copies the grid models into its
// grids after every call. Several may be open at once.
#include "option/ProcCONT.h"
#include "windows/EditTarget.h"
#include "windows/ListWindowShell.h"

#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zano {

class DateBox;
class Grid;
class HeadGrid;

class FormCont : public ListWindowShell, public EditTarget {
 public:
  FormCont(int level, int record, int date, int tuki, int choice, QWidget* parent = nullptr);

  ProcCONT& model() { return model_; }
  // A command, as a key would give it.
  void ContKey(int code, bool ctrl = false);
  // An output run is going on.
  bool Running() const { return running_; }
  // The grid that last had the focus (0, 2, 3 or 5).
  int Focused() const { return focused_; }
  Grid* GridAt(int index) const;

  // 編集→コピー: the selection of the focused grid.
  Copied EditCopy() override;

 protected:
  void Command(int code, int shift) override { Run(code, shift); }
  void FunSet(int shift) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void FirstShown() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window became the one the user works in.
  void Activated();
  void Sync();
  void Pull(int index);
  void Layout();
  void Run(int code, int shift);

  ProcCONT model_;
  QWidget* hand_ = nullptr;
  std::array<QLabel*, 2> labelName_{};
  // Grids 0, 2, 3 and 5 of the board.
  std::array<HeadGrid*, 4> grids_{};
  QProgressBar* progress_ = nullptr;
  std::string stem_ = "Cont";
  int focused_ = 0;
  bool syncing_ = false;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closePending_ = false;
};

// Opens a board of option product `rec` on `date` (`tuki` months, `choice` the selected
// month, -1 none).
QWidget* ContShow(int level, int rec, int date, int tuki, int choice);

}  // namespace zano
