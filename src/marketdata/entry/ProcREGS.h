#pragma once
// The manual price entry window's state and rules, without a widget: one day of one
// product as the value table of ListRead shown in three grids (prices, trading
// breakdown, volume and open interest), typing into them with the values that depend
// on what was typed, the cursor, stepping from day to day and product to product, the
// window's keys and commands, and the writing of the typed day into the price store.
//
// The window (FormRegs) owns the widgets: it copies the three grid models below into
// its grids after every call, copies the user's own cursor moves back before one, and
// draws the two text-cell lines the model draws into.
//
// Keys are program key codes (KeyCodes.h) or character codes. Texts are CP932.
#include "Grid.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "screen/CellScreen.h"
#include "store/DayGrids.h"
#include "store/ListModel.h"
#include "store/ListRead.h"
#include "windows/ListWindow.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zano {

class ProcREGS : public DayGrids, public ListModel {
 public:
  // What the model asks of its window.
  struct Hooks {
    // Give the focus to a grid (when it shows).
    std::function<void(int grid)> FocusGrid;
    // Show the date panel with `dateText`.
    std::function<void()> ShowDatePanel;
    // A keystroke or pasted piece was refused: its value cannot be shown whole or
    // held exactly.
    std::function<void()> Refused;
  };

  ProcREGS(CellScreen& funLine, CellScreen& msgLine);

  Hooks hooks;

  // The window's load: the opening parameters, the product and its master record, the
  // output file name, the grids set up. `RegsGot`(base date) follows when it shows.
  void Load(int level, const std::string& codes, int record, int date, int tuki);

  // Refresh for a date: the date line, a pending reload, the function-key line.
  void RegsGot(int date);
  // The window's key routine: a program key code or a character. `shift` is the Shift
  // state the key came with.
  void RegsKey(int code, int shift = 0);

  // The unsaved-changes question before a step. False when the step is abandoned
  // (answered 3, or the day could not be written).
  bool AskUnsaved(bool dayKey);
  // 保存(&A): writes the day; the button goes off when every month was written.
  void Save();
  // Shows the value table in the grids.
  void RegsFill();
  // The last table read lacks values the store holds (ListRead): nothing is saved.
  bool pricesUnread = false;
  // Stores the value table into the price files. False when a month could not be
  // written; the months that failed are named in a message.
  bool RegsWrite();

  // ---- The grids ---------------------------------------------------------------------------
  // A typed character with grid `grid` focused (the window's key-press, then the grid's).
  void GridChar(int grid, int ch);
  // A moving key (Left, Right, Up, Down, PageUp, PageDown, Home, End) in a grid. False
  // when the grid should act on it itself (widening the selection).
  bool GridKeyDown(int grid, int code, int shift);
  // The user moved a grid's cursor (mouse, or the grid's own selection keys).
  void CellMoved();
  void GridFocused(int grid);
  void ColumnHeadClick(int grid, int col);
  void RowHeadClick(int grid, int row);
  void CornerClick(int grid);
  // Paste into the focused grid as typing: each cell of the selection takes its piece of
  // the text, dependent values included. False when nothing was pasted.
  bool Paste(int grid, const std::string& text);
  // Cut: the copy, then each copied cell typed empty.
  std::string Cut(int grid);

  // Header state of the grids: pressed columns and rows (Panel) and the marked row (Blink).
  HeadPress Panel(int grid) const { return HeadsPressed(grids[static_cast<std::size_t>(grid)]); }

  // ---- The date panel ---------------------------------------------------------------------------
  // DateOK with `dateText`.
  void DateOk();

  // ---- What the window shows (beside the grids) ------------------------------------------------
  std::string label1;       // the typing buffer
  bool typing = false;      // a keystroke is being processed
  bool saveEnabled = false; // 保存(&A): the day on screen holds unsaved changes
  int markedRow = 0;
  bool datePanel = false;
  std::string dateText;     // the date panel's text
  bool closed = false;

  // ---- State (the product, the day, the lines: ListModel) ------------------------------------------
  TukiArrays months;
  int n = 0;
  ListValues values;
  int labelWidth = 4;
  int selected = 1;
  int monthRow = 0;      // the month row last typed into
  int activeGrid = GridPrices;
  bool reloadPending = false;
  bool dateRedraw = false;

  // The row's display template with "###" before it, as price cells are formatted.
  std::string PriceFormat(int row) const;
  // A price as its cell shows it: "-" for 0.
  std::string PriceText(int row, float value) const;
  // The 前日比 cell of a row computed from its prices.
  std::string ChangeText(int row) const;

 private:
  void DayStep(int direction) override;
  void ProductStep(int direction) override;
  bool TakeDay(int day);
  void Reload();
  void DayValuesRead();
  void Output(int key);
  void Related(int which) override;
  void Type(int grid, int ch);
  bool TypeText(int grid, int row, int col, const std::string& text);
  void TypeValue(int grid, int row, int col, double v);
  void Totals();
  void Dependents(int t, int row);
  void Enter(int grid);
  void Star(int grid);
  void SetCell(int grid, int row, int col, std::string text);
  void MoveTo(int grid, int row, int col);
  int FirstRow(int grid) const { return grid == GridPrices ? 1 : 0; }
  double& V(int row, int col) { return values[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
  double V(int row, int col) const { return values[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
  int Selected() const;
  // "yyyy年mm月限" of month row k.
  std::string MonthName(int k) const;
  // Why the table cannot be saved as it stands: the first count that the store would
  // refuse or keep as another number (below 0, 新規売 and 新規買 included; past its
  // 32-bit field; 自己売 or 自己買 past what their field shares with 店売 and 店買), with
  // its month, its cell and its limit. Empty when none.
  std::string CountRefused() const;
};

}  // namespace zano
