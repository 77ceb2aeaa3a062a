#pragma once
// The option price list window "オプション価格一覧", a grid window on its model
// (ModelGridWindow over ProcContLine, see GridWindowShell: the focus, the copy, placing,
// refreshing and unloading): one strike of an option month day by day in a price grid and
// a volume grid with their head panels, the strip with CheckFile, the bottom buttons and
// the date box. What it adds is its layout, the two grids' scrolling together and the
// wiring to ProcContLine, where everything it shows and every rule comes from. Several may
// be open at once.
#include "option/ProcContLine.h"
#include "windows/GridWindowShell.h"

#include <array>
#include <string>

namespace zano {

class HeadGrid;

class FormContLine : public ModelGridWindow<ProcContLine> {
 public:
  explicit FormContLine(const ContLineArgs& args, QWidget* parent = nullptr);

  // A command, as a key or a click on the lines would give it.
  void ContLineKey(int code);

 protected:
  void Command(int code, int shift) override;
  // Grid 0 (prices) or 2 (volume).
  void PullGrid(int index) override;
  void Sync() override;
  void Refresh() override;
  void Layout() override;

 private:
  // Slot 0 (prices) or 1 (volume) of grids_.
  void Pull(int slot);

  // Grids 0 and 2 of the list.
  std::array<HeadGrid*, 2> grids_{};
  int focused_ = 0;
};

// Opens a list of strike `args.strike` of `args.strikes`; a list without strikes tells
// the user (message 90) and closes.
QWidget* ContLineShow(const ContLineArgs& args);

}  // namespace zano
