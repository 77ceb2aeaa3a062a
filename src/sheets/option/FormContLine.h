#pragma once
// The option price list window "オプション価格一覧", a grid window (GridWindowShell: the
// focus, the copy): one strike of an option month day by day in a price grid and a volume
// grid with their head panels, the strip with CheckFile, the bottom buttons and the date
// box. What it adds is its layout, the two grids' scrolling together and the wiring to
// ProcContLine, where everything it shows and every rule comes from; it copies the grid
// models into its grids after every call. Several may be open at once.
#include "option/ProcContLine.h"
#include "windows/GridWindowShell.h"

#include <array>
#include <memory>
#include <string>

class QLabel;

namespace zano {

class HeadGrid;

class FormContLine : public GridWindowShell {
 public:
  explicit FormContLine(const ContLineArgs& args, QWidget* parent = nullptr);

  ProcContLine& model() { return model_; }
  // A command, as a key or a click on the lines would give it.
  void ContLineKey(int code);

 protected:
  void Command(int code, int shift) override { Run(code, shift); }
  void FunSet(int shift) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void FirstShown() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Grid 0 (prices) or 2 (volume).
  void PullGrid(int index) override;

 private:
  // The window became the one the user works in.
  void Activated();
  void Sync() override;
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
