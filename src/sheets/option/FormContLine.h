#pragma once
// The option price list window "オプション価格一覧": one strike of an option month day by
// day in a price grid and a volume grid with their head panels, the function-key and
// message lines, the strip with CheckFile, the bottom buttons and the date box.
// Everything it shows and every rule comes from ProcContLine; the window routes keys and
// clicks to it and copies the grid models into its grids after every call. Several may
// be open at once.
#include "option/ProcContLine.h"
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

class DateBox;
class Grid;
class HeadGrid;
class PictureWidget;

class FormContLine : public QWidget, public ListedWindow, public EditTarget {
 public:
  explicit FormContLine(const ContLineArgs& args, QWidget* parent = nullptr);
  ~FormContLine() override;

  ProcContLine& model() { return model_; }
  const CellScreen& FunLineCells() const { return *funCells_; }
  const CellScreen& MsgLineCells() const { return *msgCells_; }
  // A command, as a key or a click on the lines would give it.
  void ContLineKey(int code);
  // Grid 0 (prices) or 2 (volume).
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
  void Pull(int slot);
  void Layout();
  void Run(int code, int shift);
  QWidget* Outer() const;

  std::unique_ptr<CellScreen> funCells_, msgCells_;
  ProcContLine model_;
  PictureWidget* funLine_ = nullptr;
  PictureWidget* msgLine_ = nullptr;
  QWidget* hand_ = nullptr;
  std::array<QLabel*, 2> labelName_{};
  // Grids 0 and 2 of the list.
  std::array<HeadGrid*, 2> grids_{};
  std::array<QWidget*, 3> pictureMsg_{};
  std::array<QPushButton*, 3> commands_{};
  QCheckBox* checkFile_ = nullptr;
  DateBox* dateBox_ = nullptr;
  int focused_ = 0;
  bool placed_ = false;
  bool unloaded_ = false;
  bool syncing_ = false;
};

// Opens a list of strike `args.strike` of `args.strikes`; a list without strikes tells
// the user (message 90) and closes.
QWidget* ContLineShow(const ContLineArgs& args);

}  // namespace zano
