#pragma once
// The market data sheet window "帳票": one product on one trading day in three grids with
// their head panels, the function-key and message lines, the strip with CheckFile and
// the bottom buttons, the date box and the progress bar of output runs. Everything it
// shows and every rule comes from ProcLIST; the window routes keys and clicks to it and
// copies the grid models into its grids after every call. Several may be open at once.
#include "datasheet/ProcLIST.h"
#include "windows/EditTarget.h"
#include "windows/ListWindowShell.h"

#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace zano {

class DateBox;
class HeadGrid;

class FormList : public ListWindowShell, public EditTarget {
 public:
  FormList(int level, const std::string& codes, int record, int date, int tuki, QWidget* parent = nullptr);

  ProcLIST& model() { return *model_; }
  // The stem of the window's settings keys: "List" + code, or "List-" + code for a
  // window of its own product.
  const std::string& KeyStem() const { return stem_; }

  // A command, as a key or a click on the lines would give it.
  void ListKey(int code);
  // An output run is going on.
  bool Running() const { return running_; }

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
  void Panel(int grid);
  void Blink();
  void Layout();
  void Run(int code, int shift);
  void Pull(int grid);
  int FocusedGrid() const;

  std::unique_ptr<ProcLIST> model_;
  QWidget* hand_ = nullptr;
  std::array<QLabel*, 2> labelName_{};
  std::array<HeadGrid*, 3> grids_{};
  QProgressBar* progress_ = nullptr;
  std::string stem_ = "List";
  bool multi_ = false;
  bool syncing_ = false;
  bool running_ = false;
  bool stopRequested_ = false;
  bool closePending_ = false;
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
