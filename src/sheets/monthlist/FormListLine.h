#pragma once
// The contract-month list window "限月一覧", a grid window on its model (ModelGridWindow over
// ProcLINE, see GridWindowShell: the focus, the copy, the progress bar, the lines, placing,
// refreshing and unloading): one product's days for one contract-month series in three
// grids with their head panels, the strip with LabelInfo and CheckFile, the bottom buttons
// and the date box. What it adds is its layout, its own head panels, the loader's and the
// chart-service download's view, and the wiring to ProcLINE, where everything it shows and
// every rule comes from. Several may be open at once.
#include "monthlist/ProcLINE.h"
#include "program/Openers.h"
#include "windows/GridWindowShell.h"

#include <array>
#include <string>
#include <vector>

class QLabel;

namespace zano {

class Grid;
class Panel3D;

class FormListLine : public ModelGridWindow<ProcLINE>, public ListLineView, public DownView {
 public:
  FormListLine(int level, const std::string& codes, int record, int date, int tuki, int choice, int mode,
               QWidget* parent = nullptr);

  // "ListLine" + code, or "ListLine-" + code in multi-window mode.
  const std::string& KeyStem() const { return stem_; }

  // A command, as a key or a click on the lines would give it.
  void ListLineKey(int code);

  // ListLineView.
  void SetBusy(bool busy) override;
  CellScreen* MessageLine() override { return msgCells_.get(); }
  void Progress(int max, int value, bool visible) override;
  void Heads(const std::vector<std::string>& heads) override;
  bool Yield() override;
  // DownView.
  bool CloseEnabled() const override;
  void SetInfo(const std::string& text) override;

 protected:
  // One command at a time: while the load runs only the buttons get in.
  void Command(int code, int shift) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  // Never under a running load: the window goes once the load has ended.
  void closeEvent(QCloseEvent* event) override;
  void PullGrid(int grid) override;
  void Sync() override;
  // The model's refresh (the load when one is due), shown unless the window went or is going.
  void Refresh() override;
  bool Busy() const override { return model_->Loading(); }
  // Refreshed only while the price grid shows.
  bool Resized() override;
  void Layout() override;
  // The column heads of grid `g` over the columns it shows, from its left column on.
  void PlaceHeads(int g);

 private:

  std::array<QWidget*, 3> pictures_{};
  std::array<Grid*, 3> grids_{};
  std::array<Panel3D*, 3> corners_{};
  std::array<std::vector<Panel3D*>, 3> heads_{};
  std::size_t pricesHeads_ = 7;  // the price grid's heads the product has
  QLabel* labelInfo_ = nullptr;
  bool closing_ = false;
};

// Opens a list of product record `rec` from `date` with `tuki` months trading then, on
// series `choice` (-1: the product's saved chart choice) in display mode `mode` (1 .. 3).
// `codes` is the frame's product list, which only the frame's 帳票 menu hands over.
QWidget* ListLineShow(int level, const std::string& codes, int rec, int date, int tuki, int choice, int mode);

}  // namespace zano
