#pragma once
// The market data sheet window "帳票", a grid window (GridWindowShell: the focus, the copy,
// the output run, the lines): one product on one trading day in three grids with their
// head panels, the strip with CheckFile, the bottom buttons and the date box. What it adds
// is its layout and the wiring to ProcLIST, where everything it shows and every rule
// comes from; it copies the grid models into its grids after every call. Several may be
// open at once.
#include "datasheet/ProcLIST.h"
#include "windows/GridWindowShell.h"

#include <array>
#include <memory>
#include <string>

class QLabel;

namespace zano {

class HeadGrid;

class FormList : public GridWindowShell {
 public:
  FormList(int level, const std::string& codes, int record, int date, int tuki, QWidget* parent = nullptr);

  ProcLIST& model() { return *model_; }
  // The stem of the window's settings keys: "List" + code, or "List-" + code for a
  // window of its own product.
  const std::string& KeyStem() const { return stem_; }

  // A command, as a key or a click on the lines would give it.
  void ListKey(int code);

 protected:
  void Command(int code, int shift) override { Run(code, shift); }
  void FunSet(int shift) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void FirstShown() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void PullGrid(int grid) override { Pull(grid); }

 private:
  // The window became the one the user works in.
  void Activated();
  void Sync() override;
  void Panel(int grid);
  void Blink();
  void Layout();
  void Run(int code, int shift);
  void Pull(int grid);

  std::unique_ptr<ProcLIST> model_;
  QWidget* hand_ = nullptr;
  std::array<QLabel*, 2> labelName_{};
  std::array<HeadGrid*, 3> grids_{};
  std::string stem_ = "List";
  bool multi_ = false;
  bool syncing_ = false;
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
