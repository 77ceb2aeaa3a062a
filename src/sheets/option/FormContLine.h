#pragma once
// The option price list window "オプション価格一覧": one strike of an option month day by
// day in a price grid and a volume grid with their head panels, the function-key and
// message lines, the strip with CheckFile, the bottom buttons and the date box.
// Everything it shows and every rule comes from ProcContLine; the window routes keys and
// clicks to it and copies the grid models into its grids after every call. Several may
// be open at once.
#include "option/ProcContLine.h"
#include "windows/EditTarget.h"
#include "windows/ListWindowShell.h"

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

class FormContLine : public ListWindowShell, public EditTarget {
 public:
  explicit FormContLine(const ContLineArgs& args, QWidget* parent = nullptr);

  ProcContLine& model() { return model_; }
  // A command, as a key or a click on the lines would give it.
  void ContLineKey(int code);
  // Grid 0 (prices) or 2 (volume).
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
  void Pull(int slot);
  void Layout();
  void Run(int code, int shift);

  ProcContLine model_;
  QWidget* hand_ = nullptr;
  std::array<QLabel*, 2> labelName_{};
  // Grids 0 and 2 of the list.
  std::array<HeadGrid*, 2> grids_{};
  int focused_ = 0;
  bool syncing_ = false;
};

// Opens a list of strike `args.strike` of `args.strikes`; a list without strikes tells
// the user (message 90) and closes.
QWidget* ContLineShow(const ContLineArgs& args);

}  // namespace zano
