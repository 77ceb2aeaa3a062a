#pragma once
// The option price board window "オプション価格", a grid window on its model
// (ModelGridWindow over ProcCONT, see GridWindowShell: the focus, the copy, the output run,
// placing, refreshing and unloading): the underlying months above, the option lines below,
// each in a price grid and a volume grid with their head panels, the strip with CheckFile,
// the bottom buttons and the date box. What it adds is its layout, the option lines'
// scrolling together and the wiring to ProcCONT, where everything it shows and every rule
// comes from. Several may be open at once.
#include "option/ProcCONT.h"
#include "windows/GridWindowShell.h"

#include <array>
#include <string>

namespace zano {

class HeadGrid;

class FormCont : public ModelGridWindow<ProcCONT> {
 public:
  FormCont(int level, int record, int date, int tuki, int choice, QWidget* parent = nullptr);

  // A command, as a key would give it.
  void ContKey(int code, bool ctrl = false);
  // The grid that last had the focus (0, 2, 3 or 5).
  int Focused() const { return focused_; }

 protected:
  // The board's state stays put under a run: no key moves it until the run ends.
  void Command(int code, int shift) override;
  // Grid 0, 2, 3 or 5 of the board.
  void PullGrid(int index) override;
  void Sync() override;
  void Refresh() override;
  bool Busy() const override { return Running(); }
  void Layout() override;

 private:

  // Grids 0, 2, 3 and 5 of the board.
  std::array<HeadGrid*, 4> grids_{};
  int focused_ = 0;
};

// Opens a board of option product `rec` on `date` (`tuki` months, `choice` the selected
// month, -1 none).
QWidget* ContShow(int level, int rec, int date, int tuki, int choice);

}  // namespace zano
