#pragma once
// What the grid windows' models share (the market data sheet, the contract-month list,
// the option board and the option list, the manual entry): the product they show with
// its master record, the rights level, the base date and the day shown, the output range
// and file, the two pages of the function-key line and the message line they draw into,
// the opening of a command key, the step keys and the lines key of the sheets, the
// related option product, the step to another day, the output range kept inside the days
// read and the output run over the range's days. A model derives from it and keeps its
// grids, its keys, its rules and its texts; its window (ModelGridWindow in
// core/windows/GridWindowShell.h) shows it.
#include "master/CodeRec.h"
#include "screen/CellScreen.h"
#include "windows/ListWindow.h"

#include <functional>
#include <string>

namespace zano {

// What a step key of the sheets asks: -1 or 1 for the day or the product, 1 or 2 for the
// related product; all 0 for any other key.
struct StepKey {
  int day = 0;
  int product = 0;
  int related = 0;
  bool any() const { return day != 0 || product != 0 || related != 0; }
};
// The step key `key`: the day back (PageDown, "@", and "(" where `parenBack`) or on
// (PageUp, ")", "["), the product back (Home, "-", ":") or on (End, "/"), the related
// products (F2, F3).
StepKey StepKeyOf(int key, bool parenBack);

class ListModel {
 public:
  virtual ~ListModel() = default;
  // The function-key and message lines the model draws into (none attached: nothing drawn).
  void Attach(CellScreen* funLine, CellScreen* msgLine);
  // The function-key line of the page in force with `shift` held.
  void FunSet(int shift);

  int level = 0;
  int record = 0;
  std::string label;  // the product's menu label: its key's first four characters
  std::string codes;  // the selection stepped through: 4-character codes one after another, or ""
  std::string code;   // the product's data code (the option windows leave it empty)
  CodeRec master;
  int baseDate = 0;
  int date = 0;                // the day shown
  int rangeA = 0, rangeB = 0;  // the output range (the manual entry outputs its day alone)
  FunPages fun;
  bool lineRedraw = true;      // the message line is to be drawn again
  int lineWidth = 80;          // the message line in cells
  bool checkFile = false;      // CheckFile
  std::string outName;         // the output file (a system name)
  bool masterUnread = false;   // the product's master record could not be read (Open)

 protected:
  // The function-key line's pages are records `funRecord1` and `funRecord2` of FUN.DEF.
  ListModel(int funRecord1, int funRecord2, CellScreen* funLine = nullptr, CellScreen* msgLine = nullptr);

  // The load's opening: rights `level`, product `rec` with its label and its master
  // record. Returns the product's key.
  std::string Open(int level, int rec);
  // The load's opening over the selection `codeList` (Open) with the data code: the key's
  // four characters after the label, or with `codeLast` its last four (the month list's).
  void OpenCodes(int level, const std::string& codeList, int rec, bool codeLast = false);
  // The product `direction` (-1, 1) away in the selection on the base date opened (Open)
  // with its data code. False when there is none.
  bool ProductTake(int direction);
  // A command key's opening: the shift state kept for the function-key line. Returns the
  // page in force.
  int KeyPage(int shift);
  // When the message line is to be drawn again: message `message` of MSG.DEF and, with
  // `range`, the output range at its right end.
  void RangeLine(int message, bool range = true);
  // Day `day` shown, and the output range's start, when the product trades then; the
  // message line is drawn again, the window's picked month `pick` is kept within the
  // day's months and `reload` is set. False (nothing changed) when it does not trade.
  bool TakeDay(int day, int& pick, bool& reload);
  // Day `day` into `shown` (the day shown, or the base day of a window that keeps its own
  // months) when it is another day and the product trades then. True when it was taken.
  bool ShowDay(int day, int& shown) const;
  // The output range's ends brought inside the days read, `newest` to `oldest`: one end a
  // time, the message line drawn again.
  void RangeInside(int newest, int oldest);
  // The related product `which` (1 or 2) of the master's pair: its record, or 0 after
  // message 87.
  int RelatedOption(int which) const;
  // The keys of a sheet whose lines can be hidden: the menu key hides or shows them
  // (`toggle`), "*" fits the window round `fit()` (`fitTo`). False for any other key.
  static bool LinesKey(int key, const std::function<void()>& toggle, const std::function<void(FitPixels)>& fitTo,
                       const std::function<FitPixels()>& fit);
  // The output run of the sheets (ListRunDays) from `key` (F5, F6, F7) with Ctrl as
  // `ctrl` for the window's record `kind` of TAKE0000.DEF; the run's message on the
  // message line. The range and the file it ends with are kept.
  void RunDays(int key, bool ctrl, int kind, ListRunHooks hooks);
  // A step key (StepKeyOf) carried out by the model's own steps below.
  void Step(const StepKey& s);
  // The steps a model has: to the day `direction` weekdays away, to the product `direction`
  // away in the selection, to its related product `which`; none of them does anything here.
  virtual void DayStep(int /*direction*/) {}
  virtual void ProductStep(int /*direction*/) {}
  virtual void Related(int /*which*/) {}

  CellScreen* fun_ = nullptr;
  CellScreen* msg_ = nullptr;
  int shift_ = 0;
};

}  // namespace zano
