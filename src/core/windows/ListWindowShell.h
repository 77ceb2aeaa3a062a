#pragma once
// The widget side every list window shares: the window itself with its function-key and
// message lines and their cell screens, the key routine (Esc, the command keys, Enter and
// the characters to the window's command), the function-key line drawn again as Shift and
// Ctrl go down and up, the clicks on the two lines, the roll whose click picks a line,
// the grids and lists that hand their keys to the window, the bottom buttons and the
// unload. A window derives from it and keeps what is its own: its model, its layout and
// what its keys do; the grid windows derive from GridWindowShell, built on it. The parts
// that are not widgets are in ListWindow.h.
#include "screen/WindowList.h"
#include "windows/FormHelpers.h"

#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QKeyEvent;
class QMouseEvent;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace zano {

class CellScreen;
class DateBox;
class Grid;
class PictureWidget;

class ListWindowShell : public QWidget, public ListedWindow {
 public:
  // Which characters of the keyboard the key routine gives the window's command.
  enum class Chars {
    Printable,          // " " .. "~"
    EnterAndPrintable,  // Enter as CR, and " " .. "~"
    FromBlank,          // every one-byte character from " " on
    Any,                // every one-byte character, Enter as CR
  };
  // What a window's first look at a key decides.
  enum class KeyTake {
    Go,    // on with the key routine
    Used,  // the window used the key
    Pass,  // not the window's: the widget with the focus has it
  };

  ~ListWindowShell() override;

  const CellScreen& FunLineCells() const { return *funCells_; }
  const CellScreen& MsgLineCells() const { return *msgCells_; }
  const CellScreen& RollCells() const { return *rollCells_; }
  // Draws the message line again for the width it has (MsgLineDraw). The shell does so
  // whenever a resize has changed that width.
  void MsgLineRedraw();

 protected:
  // The window "name" (its object name) titled `title` (UTF-8), deleted when it closes,
  // with its function-key line "FunLine" and its message line "MsgLine" and their cell
  // screens. `focus`: the window takes the keyboard itself (by Tab or when given it, not by a click).
  ListWindowShell(QWidget* parent, const char* name, const char* title, Chars chars, bool focus);

  // ---- What a window gives ----------------------------------------------------------------

  // Runs a command: a program key code (KeyCodes.h) or a character, with the shift state
  // (1 Shift, 16 Ctrl) as KeyShiftState gives it.
  virtual void Command(int code, int shift) = 0;
  // Draws the function-key line of the shift state.
  virtual void FunSet(int shift) = 0;
  // Esc, and the ESC cap clicked on a line: the window's 閉じる (bottom button 1) when it
  // has bottom buttons, else the window closes.
  virtual void Escape();
  // A key cap clicked on a line (never 0 or ESC): the command with the shift state held.
  virtual void LineCommand(int code, const QMouseEvent& click);
  // The window's first showing: its placement (and what it reads then).
  virtual void FirstShown();
  // Draws the whole message line for the line's present width, as the window shows it
  // now: a window that draws from the line's right end (a date, a range) gives it. What
  // is drawn from the left alone needs nothing: MsgLineShow fills the line to the
  // screen's width.
  virtual void MsgLineDraw();
  // The window's first look at a key press, after the function-key line is drawn: `code`
  // is the program key code (0 for a key that is none).
  virtual KeyTake KeyFirst(QKeyEvent& event, int code, int shift);
  // A left press on the roll on line `line` (1 the top line shown) and cell column
  // `column` (1 the leftmost).
  virtual void RollClick(int line, int column);
  // The user moved the roll's scroll bar to `top`, the roll's new top line.
  virtual void RollScrolled(int top);

  // ---- The key routine ---------------------------------------------------------------------

  // The function-key line for the shift state; the window's first look; Esc to Escape; a
  // command key, Enter and the characters of the window's Chars to Command. True when the
  // key was used.
  virtual bool Key(QKeyEvent& event);
  // The character the key gives under the window's Chars (CR for Enter where they take
  // it), 0 for none.
  int KeyChar(const QKeyEvent& event) const;
  // The widget the key press on its way came to: a widget handed over below, or the
  // window itself.
  const QObject* KeyFrom() const { return keyFrom_; }

  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // After the window's own resize has laid its lines out, the message line is drawn
  // again when its width changed.
  bool event(QEvent* event) override;
  // The window was shown once.
  bool Placed() const { return placed_; }
  // The lines' clicks, the roll's press and the keys of the widgets handed over below.
  bool eventFilter(QObject* watched, QEvent* event) override;

  // A widget of the window whose keys go through the key routine first; what the routine
  // does not use reaches the widget. Its key releases draw the function-key line.
  void OfferKeys(QWidget* widget);
  // A widget whose keys the window takes, all but those `keeps` leaves to it (arrows that
  // move a grid's cursor, the scrolling keys of a list ...).
  void TakeKeys(QWidget* widget, std::function<bool(const QKeyEvent& key, int code)> keeps);
  // A grid of the window: a key down draws the function-key line and hands a command key
  // to `keyDown` (true: used), a key up draws the line again; the right button offers the
  // frame's pop-up menu.
  void HandGrid(Grid* grid, std::function<bool(int code, int shift)> keyDown);
  // Only the pop-up menu on the grid's right button.
  static void PopUpOn(Grid* grid);

  // The roll "ROLL": the list's text cells, in the list's back colour when `back` is
  // valid. Its keys are offered as above.
  PictureWidget* MakeRoll(const QColor& back = QColor());
  // The roll's scroll bar "VScroll1". RollBarShow shows it when the roll has more lines
  // (`rows`) than it shows (`page`), with the top line `top` of 1 .. rows - page + 1.
  QScrollBar* MakeRollBar();
  void RollBarShow(int rows, int page, int top);
  // The list "BASE" of a window whose list is wider than the window at its first size: a
  // view (WideHand) that scrolls the roll and `inside` (its headings and totals) sideways
  // together; the roll's scroll bar stays at the window's edge over the view.
  QWidget* MakeWideList(std::initializer_list<QWidget*> inside);
  // Places that list at `place`, as wide as `cells` cells and the roll's scroll bar, the
  // `lines` (totals) at its foot, each as wide as the list less `linesLess` pixels, and
  // the roll from `rollTop` down to them, as wide as the list less its scroll bar, which
  // stands beside the roll at the window's right edge. Returns the rows shown whole.
  int WideListPlace(QWidget* base, const QRect& place, int cells, int rollTop, std::initializer_list<QWidget*> lines,
                    int linesLess);

  // ---- Layout, buttons, unload -------------------------------------------------------------

  // The function-key line at `funTop` and the message line at `msgTop`, as wide as the
  // window; `pictures`: their pictures cut to that width too.
  void LinesAt(int funTop, int msgTop, bool pictures = false);
  // The entry windows' bottom: the function-key line at `funTop`, the message line 48
  // pixels above the bottom and, under it, OK, ｷｬﾝｾﾙ and 保存 (`ok`, `cancel`, `save`) at
  // the right with CheckFile at the left; only the lines when the window is too small for a
  // layout (false).
  bool PlaceEntryBottom(int funTop, QPushButton* ok, QPushButton* cancel, QPushButton* save);
  // The entry windows' buttons "Command1" .. "Command3": OK, ｷｬﾝｾﾙ and 保存(&A), 66 by 26
  // pixels, reached by Tab.
  std::array<QPushButton*, 3> EntryButtons();
  // The bottom buttons "CommandEsc_0" .. (buttons_) with these captions (UTF-8), `width` by
  // 26 pixels.
  void EscButtons(std::initializer_list<const char*> captions, int width, Qt::FocusPolicy focus);
  // The box "CheckFile" (checkFile_), ticked as the settings store keeps it under `key`,
  // which the unload keeps it under again.
  QCheckBox* MakeCheckFile(const std::string& key);
  // The sheets' strip over the message line: "PictureMsg_0" and the two rules under it
  // (strip_), and PlaceStrip laying them out at the window's height.
  void MakeStrip();
  void PlaceStrip();
  // The sheets' bottom at the window's size: the lines at its top and its bottom and, unless
  // the window is too small for a layout (false), the three bottom buttons, the strip and
  // CheckFile.
  bool PlaceSheetBottom();
  // The date box (dateBox_, see DateBox).
  DateBox* MakeDateBox(bool keep);
  // The bottom buttons and the date box over the window's grids.
  void RaiseBottom();
  // Both lines drawn again.
  void UpdateLines();
  // The first size of most list windows: FormAddWidth + 8400 by FormAddHeight + 5250 twips.
  void ListFirstSize();
  // The progress bar "ProgressBar1" of a run, hidden, at the right end of the message line
  // (PlaceProgress).
  QProgressBar* MakeProgress();
  void PlaceProgress(QProgressBar* bar);

  // ---- The hidden-lines option ---------------------------------------------------------------

  // The window's lines can be hidden (while `hidden` says so): the pointer over `area` within
  // 10 pixels of its top or its bottom brings the function-key or the message line back, the
  // pointer over any other widget the window watches hides both again. With the message line
  // go `parts` and the bottom `buttons` (moved out of sight and out of the Tab order).
  void HideableLines(QWidget* area, std::function<bool()> hidden, std::vector<QWidget*> parts,
                     std::vector<QPushButton*> buttons);
  void ShowFunLine(bool shown);
  void ShowMsgLine(bool shown);
  // Both lines hidden when the option is on.
  void HideLinesIfSet();
  // The window's lines can be hidden (HideableLines), and they are now.
  bool LinesHideable() const { return static_cast<bool>(hidden_); }
  bool LinesHidden() const { return hidden_ && hidden_(); }
  // The window as the frame holds it (its MDI sub-window).
  QWidget* Outer() const { return OuterWindow(this); }
  // The unload, once: the placement kept under `stem` when there is one (a minimised or
  // maximised window's only with `always`), CheckFile kept when the window has one, and the
  // window off the window list. False when the window was unloaded already.
  bool Unload(const std::string& stem, bool always);
  bool Unloaded() const { return unloaded_; }
  // True for a normal window: neither minimised nor maximised.
  bool Normal() const;

  PictureWidget* funLine_ = nullptr;
  PictureWidget* msgLine_ = nullptr;
  PictureWidget* roll_ = nullptr;
  std::unique_ptr<CellScreen> funCells_, msgCells_, rollCells_;
  std::array<QWidget*, 3> strip_{};
  QScrollBar* rollBar_ = nullptr;
  std::vector<QPushButton*> buttons_;
  QCheckBox* checkFile_ = nullptr;
  DateBox* dateBox_ = nullptr;

 private:
  struct Handed {
    QWidget* widget;
    std::function<bool(const QKeyEvent&, int)> keeps;  // empty: offered
  };
  const Handed* HandedOf(const QObject* watched) const;

  Chars chars_;
  std::vector<Handed> handed_;
  const QObject* keyFrom_ = nullptr;
  bool rollBarShowing_ = false;
  std::string checkKey_;
  bool placed_ = false;
  QWidget* hideArea_ = nullptr;
  std::function<bool()> hidden_;
  std::vector<QWidget*> msgParts_;
  std::vector<QPushButton*> msgButtons_;
  bool unloaded_ = false;
  int msgWidth_ = -1;  // the width the message line was last drawn again for
};

}  // namespace zano
