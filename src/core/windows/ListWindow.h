#pragma once
// What every list window shares: the function-key line of two pages (F10 switches the
// page the window works in, Shift held shows and works the other one), the check box
// strip "印刷・出力の範囲やファイル名を選択する" beside the bottom buttons, and the output run
// that writes a window's days to a report file or to the printer after the output
// date-range dialog.
#include "screen/CellScreen.h"

#include <cstdio>
#include <functional>
#include <string>

class QCheckBox;
class QWidget;

namespace zano {

class PictureWidget;

// A function-key or message line: one text-cell row as wide as the screen, drawn in the
// cell font. Being that wide from the start, it keeps what the window draws before it is
// first laid out.
PictureWidget* LinePicture(QWidget* parent, const char* name);

// The two pages of a list window's function-key line: records `record1` (mode 1) and
// `record2` (mode 2) of FUN.DEF.
class FunPages {
 public:
  FunPages(int record1, int record2) : record1_(record1), record2_(record2) {}

  // The page chosen by F10: 1 or 2.
  int BaseMode() const { return base_; }
  void SetBaseMode(int mode) { base_ = mode == 2 ? 2 : 1; }
  void Toggle() { base_ = 3 - base_; }
  // The page in force: the base page, the other one while Shift (bit 1) is held.
  int Mode(int shift) const { return (shift & 1) ? 3 - base_ : base_; }
  int Shown() const { return shown_; }
  // Draws the page in force when it is not the one shown. True when it drew.
  bool Set(int shift, CellScreen& line);
  // The line was wiped (its picture changed size): the next Set draws again.
  void Lost() { shown_ = 0; }

 private:
  int record1_, record2_;
  int base_ = 1;
  int shown_ = 0;
};

// ---- The check box strip --------------------------------------------------------------------

// The box "CheckFile", ticked as the settings store keeps it under `key` (unticked when
// nothing is kept).
QCheckBox* CheckFileMake(QWidget* parent, const std::string& key);
// Keeps the box's state under `key` ("1" ticked, "0" not).
void CheckFileStore(const QCheckBox* box, const std::string& key);
// The strip sits 4 pixels below the top of the bottom buttons, from the left edge.
void CheckFilePlace(QCheckBox* box, int buttonsTop);

// ---- The output run -------------------------------------------------------------------------

struct ListOutput {
  bool printer = false;  // the printer, else a report file
  bool ask = false;      // CheckFile ticked: the date-range dialog asks first
  int kind = 1;          // the window's record in TAKE0000.DEF
  int base = 0;          // the window's base date (for the dialog's file-name template)
  int date = 0;          // the date shown, the range start the dialog starts with
  std::string name;      // the window's output file (a system name); the dialog may change it
};

// Runs one output: the dialog when asked for (anything but OK stops), for a file the folder
// check (a missing folder stops) and the file opened for appending (created when
// missing), for the printer its font and start; then `write` with the open file (nullptr
// for the printer), and the file closed. False when nothing was written.
bool ListOutputRun(ListOutput& out, const std::function<void(std::FILE* file)>& write);

}  // namespace zano
