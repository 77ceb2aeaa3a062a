#pragma once
// The market data sheet window "帳票", a grid window on its model (ModelGridWindow over
// ProcLIST, see GridWindowShell: the focus, the copy, the output run, the lines, placing,
// refreshing and unloading): one product on one trading day in three grids with their
// head panels, the strip with CheckFile, the bottom buttons and the date box. What it adds
// is its layout, its head panels' marks and the wiring to ProcLIST, where everything it
// shows and every rule comes from. Several may be open at once.
#include "datasheet/ProcLIST.h"
#include "windows/GridWindowShell.h"

#include <array>
#include <string>

namespace zano {

class HeadGrid;

class FormList : public ModelGridWindow<ProcLIST> {
 public:
  FormList(int level, const std::string& codes, int record, int date, int tuki, QWidget* parent = nullptr);

  // The stem of the window's settings keys: "List" + code, or "List-" + code for a
  // window of its own product.
  const std::string& KeyStem() const { return stem_; }

  // A command, as a key or a click on the lines would give it.
  void ListKey(int code);

 protected:
  // The output keys run with the progress bar; the sheet's other keys still move it
  // while a run yields.
  void Command(int code, int shift) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void PullGrid(int grid) override;
  void Sync() override;
  void Refresh() override;
  // The layout follows the width first: wide from 944 pixels.
  bool Resized() override;
  void Layout() override;

 private:
  // The head panels over the selection, and the marked month.
  void Panel(int grid);
  void Blink();

  std::array<HeadGrid*, 3> grids_{};
};

// Opens a sheet of product record `rec` on `date` with `tuki` contract months trading
// then; `codes` are the products its product keys cycle through. Online (HostMode -1) the
// contract-month list opens on the farthest month instead, and that window is returned.
QWidget* ListShow(int level, const std::string& codes, int rec, int date, int tuki);

// The frame's product-menu title for the sheets: "帳票(&L)".
void ListMenuList();

// Puts ListShow and ListLineShow into the opener table.
void SheetsInstall();

}  // namespace zano
