#pragma once
// The shell of the account-period windows (帳簿, 落玉一覧), on the list-window shell: the
// account lines, the group and cursor-row labels, the list with its heading and totals
// lines, the period buttons, the output switch, OK, 閉じる and 保存(&A), the edit panel's
// frame over the bottom, the load, activation, layout, refresh, keys, output and closing.
// A window derives from it and keeps its own: its model (an AccountPeriodModel), its
// heading, rows and edit panel.
#include "period/AccountPeriodModel.h"
#include "windows/ListWindowShell.h"

#include <functional>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace zano {

// The accounts an opener's list names (element 0 the count), the frame shown; empty when
// there are none or when an account is above the level (refused with message 14).
std::vector<int> AccountPeriodAccounts(const std::string& folder, int level, const std::vector<std::int16_t>& accounts);

class AccountPeriodWindow : public ListWindowShell {
 public:
  ~AccountPeriodWindow() override;

  QString ModeText() const;
  QString NameText() const;
  int AccountSelected() const;
  bool PanelShown() const;
  // Runs a key as the keyboard would (program key code or character).
  void Run(int code, int shift = 0);
  void Refresh();
  // Makes a window by `make` and shows it as a child of the frame (ShowMade), where it
  // stood last or at the corner.
  static void ShowPlaced(const std::function<AccountPeriodWindow*()>& make);

 protected:
  // Where CheckFile stands.
  enum class CheckPlace {
    BesideOrAbove,  // between the period buttons and OK where its caption fits whole, else over them
    Between,        // between the period buttons and OK, clear of both
  };
  // What tells one window from the other in the shell.
  struct Shape {
    const char* stem;         // settings keys of the placement and CheckFile
    int firstWidth;           // twips, before FormAddWidth
    int headMessage;          // the message line's record under the period
    const char* reportTitle;  // UTF-8, drawn double height on the printer
    int rollTop;              // where the rows start in the list, under its heading
    int headingLess;          // the heading's width short of the list's
    int totalsLess;           // the totals lines' width short of the list's
    // The closed positions offer the frame's Copy as the other list windows do; the book
    // offers no edit item.
    bool copy;
    // The book's account list keeps its moving keys while it has the focus, and so the
    // book takes the focus back after its buttons; the closed positions' list has handed
    // every key to the window.
    bool listKeepsKeys;
    // The book keeps the scroll bar off its account list; the closed positions' list
    // shows one when a line is wider.
    bool listScrollsSideways;
    // The book ignores the keys clicked on the lines while its edit panel is open; the
    // closed positions run them.
    bool linesWhilePanel;
    CheckPlace checkPlace;
  };

  AccountPeriodWindow(QWidget* parent, const char* name, const char* title, const Shape& shape);

  virtual AccountPeriodModel& Model() = 0;

  // ---- Building, in this order: the shell's constructor makes the roll, the account
  // lines, the group and name labels and the heading "LabelHead8" ----
  // The totals lines, the list's scroll bar, the list holding `above` (what the window
  // shows over its heading, if anything), the heading, the roll and the totals lines, then
  // the buttons.
  void MakeList(QWidget* above = nullptr);
  // The edit panel's frame "name", hidden.
  QFrame* MakePanel(const char* name);
  // The load: the window listed under `text`, the account lines, the model loaded.
  void Open(const std::string& text);

  // ---- What a window gives ----
  // Draws the row of display place `place` on roll line `line`, `width` cells wide.
  virtual void DrawRow(int line, int place, int width) = 0;
  // The refresh's own part, for the cursor's table index `entry` (-1 none).
  virtual void Refreshed(int entry) = 0;
  // The edit panel for the cursor row, and its place over the bottom.
  virtual void OpenPanel() = 0;
  virtual void PlacePanel(int buttonsTop) = 0;
  // What the list holds besides heading, rows and totals, placed after them.
  virtual void ListPlaced() {}
  // An action of a key that is neither the edit panel nor an output.
  virtual void Act(PeriodAction) {}
  // A key press while the edit panel is shown.
  virtual KeyTake PanelKeyFirst(QKeyEvent&, int) { return KeyTake::Go; }

  // The panel shown and the keys in its `focus`, the account lines off; and hidden again.
  void ShowPanel(QWidget* focus);
  void HidePanel();
  void DrawHead();
  int Columns() const;

  void Command(int code, int shift) override { Run(code, shift); }
  void FunSet(int shift) override;
  void LineCommand(int code, const QMouseEvent& click) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void RollClick(int line, int column) override;
  void RollScrolled(int top) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  QListWidget* calc1_ = nullptr;
  QLabel* labelHead8_ = nullptr;
  QLabel* totals_[4] = {};  // 合計, 繰越, ＊＊, 小計
  QFrame* editPanel_ = nullptr;

 private:
  void Layout();
  void PlaceList();
  void Activate();
  void DrawLines();
  void Output(bool printer, bool ctrl);
  // Refreshed, and the focus back to the window where the account list keeps keys.
  void AfterButton();
  // The user's key, click or command: the message held on the message line goes.
  void Acted();

  const Shape shape_;
  QLabel* labelHead9_ = nullptr;
  QLabel* labelMode_ = nullptr;
  QLabel* labelName_ = nullptr;
  // The list "BASE" with the heading, the rows and the totals lines: as wide as its
  // longest line, in a view that scrolls it sideways in a narrower window.
  QWidget* base_ = nullptr;
  int listTop_ = -1;    // where the list's view stands; -1 while the window is too small
  int listBottom_ = 0;  // where it ends: above the buttons, or above CheckFile over them
  QPushButton* period_[3] = {};
  // What the model last said (a file it could not read, a full table, a failed save):
  // an activation or a resize draws the message line again, and an empty list must not
  // stand there as fact, so it stays until the user acts.
  std::string held_;
  bool nameTold_ = false;  // the cursor row's name could not be read, and held_ said so
};

}  // namespace zano
