#pragma once
// The option price board window "オプション価格": the underlying months above, the option
// lines below, each in a price grid and a volume grid with their head panels, the
// function-key and message lines, the strip with CheckFile, the bottom buttons, the date
// box and the progress bar of output runs. Everything it shows and every rule comes from
// ProcCONT; the window routes keys and clicks to it and copies the grid models into its
// grids after every call. Several may be open at once.
#include "option/ProcCONT.h"
#include "screen/WindowList.h"
#include "windows/EditTarget.h"

#include <QWidget>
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
class PictureWidget;

class FormCont : public QWidget, public ListedWindow, public EditTarget {
 public:
  FormCont(int level, int record, int date, int tuki, int choice, QWidget* parent = nullptr);
  ~FormCont() override;

  ProcCONT& model() { return model_; }
  const CellScreen& FunLineCells() const { return *funCells_; }
  const CellScreen& MsgLineCells() const { return *msgCells_; }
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
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window became the one the user works in.
  void Activated();
  void Sync();
  void Pull(int index);
  void Layout();
  void Run(int code, int shift);
  QWidget* Outer() const;

  std::unique_ptr<CellScreen> funCells_, msgCells_;
  ProcCONT model_;
  PictureWidget* funLine_ = nullptr;
  PictureWidget* msgLine_ = nullptr;
  QWidget* hand_ = nullptr;
  std::array<QLabel*, 2> labelName_{};
  // Grids 0, 2, 3 and 5 of the board.
  std::array<HeadGrid*, 4> grids_{};
  std::array<QWidget*, 3> pictureMsg_{};
  std::array<QPushButton*, 3> commands_{};
  QCheckBox* checkFile_ = nullptr;
  QProgressBar* progress_ = nullptr;
  DateBox* dateBox_ = nullptr;
  std::string stem_ = "Cont";
  int focused_ = 0;
  bool placed_ = false;
  bool unloaded_ = false;
  bool syncing_ = false;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closePending_ = false;
};

// Opens a board of option product `rec` on `date` (`tuki` months, `choice` the selected
// month, -1 none).
QWidget* ContShow(int level, int rec, int date, int tuki, int choice);

}  // namespace zano
