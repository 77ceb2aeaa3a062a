#pragma once
// The manual price entry window "入力", a grid window on its model (ModelGridWindow over
// ProcREGS, see GridWindowShell: the focus, the copy, the unload): one day of one product in three grids (prices, trading breakdown, volume and
// open interest) with their head panels, the save button and the date panel. What it adds
// is its layout, the cut and the paste, the count columns' widths, and the wiring to
// ProcREGS, where everything it shows and every rule comes from. Its bottom is the entry
// windows' (OK, ｷｬﾝｾﾙ, 保存), not the sheets'. Several may be open at once.
#include "entry/ProcREGS.h"
#include "windows/GridWindowShell.h"

#include <array>
#include <string>

class QLabel;
class QPushButton;

namespace zano {

class HeadGrid;

class FormRegs : public ModelGridWindow<ProcREGS> {
 public:
  FormRegs(int level, const std::string& codes, int record, int date, int tuki, QWidget* parent = nullptr);
  // The settings-key stem of the window's placement: "Regs" or "Regs-" + code.
  const std::string& KeyStem() const { return stem_; }

  // The key routine, for keys that come from elsewhere than the keyboard.
  void RegsKey(int code);
  // Refresh for a date.
  void RegsGot(int date);
  // Head highlighting: the selected lines' panels pressed; the marked row grey.
  void Panel(int grid);
  void Blink();

  // The edit menu: the focused grid's cut and paste (the copy is the shell's).
  Copied EditCut() override;
  bool EditPaste(const std::string& text) override;

 protected:
  // A command key to the model's key routine, a character into the grid with the focus.
  void Command(int code, int shift) override;
  void LineCommand(int code, const QMouseEvent& click) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void Escape() override;
  void FirstShown() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void PullGrid(int grid) override;

 private:
  // Asks whether to save what was entered: true when the window may close.
  bool MayClose();
  // Model -> widgets, and the user's cursor moves back.
  void Sync() override;
  // Prices at the top left, volume to their right, the breakdown below the prices.
  void Layout() override;
  bool GridKeyDown(int grid, int code, int shift);
  void GridKeyPress(int grid, int ch);

  QLabel* label1_ = nullptr;
  std::array<HeadGrid*, 3> grids_{};
  std::array<QPushButton*, 3> commands_{};
};

// Opens a manual entry window for product record `rec` on `date`, with `tuki` contract
// months trading then; `codes` are the products its product keys cycle through.
QWidget* RegsShow(int level, const std::string& codes, int rec, int date, int tuki);

// The frame's product-menu title for the entry windows: "入力(&R)".
void RegsMenuList();

}  // namespace zano
