#pragma once
// The keyboard product menu: the commodity master shown as pages of twenty items, a
// cursor moved over them, a product typed by its label or code, products marked for
// windows that cycle through a selection, the main mode, bar period and working date,
// and the commands that open windows for the chosen product.
//
// This is the menu's state and every rule of its keys, marks, saved selections and
// commands, without a widget: the window (FormMenu) hands it keys and clicks, shows
// what it leaves in its fields and draws the two text-cell lines it draws into. Keys
// are program key codes (KeyCodes.h) or character codes.
//
// Texts are CP932.
#include "screen/CellScreen.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zano {

// What one item label of the grid shows.
struct MenuItemView {
  std::string caption;  // a blank, the name cut to 24 bytes, the label or the mark place "0000"
  bool marked = false;
  bool cursor = false;
};

// The names of the modes 1 .. 6 and of the bar periods 0 .. 3.
std::string MenuModeName(int mode);
std::string MenuSpanName(int span);

class ProcMENU {
 public:
  // What the model asks of its window.
  struct Hooks {
    std::function<void()> ToggleMaximised;  // "*"
    // The product menu editor, modal: 1 when it saved.
    std::function<int(int block, int page, int item)> Editor;
    // 閉じる answered "close the menu": the window goes and the frame's code box gets
    // the focus.
    std::function<void()> CloseToCodeBox;
  };

  ProcMENU(CellScreen& funLine, CellScreen& msgLine);

  Hooks hooks;

  // The window's load: rights, page names, saved selections, state and every request.
  void Load();
  // One key, with the Shift (1) and Ctrl (16) state it came with.
  void MenuKey(int code, int shift = 0);
  // Redraws what the requests ask for and the cursor.
  void MenuGot(int date);
  // Draws the function-key line of the key set in force when it changed.
  void FunSet(int shift);
  // Both lines drawn afresh at the next redraw (their pictures changed size).
  void LinesLost();

  // The mouse.
  void ItemClick(int index, int shift = 0);        // label 0 .. 19, left button
  void ItemDoubleClick(int index, int shift = 0);
  void PageClick(int page);                        // page index of the page list
  void RightClick();
  // The news entries chosen in the memo list (rows of `memo`): their texts into `list1`.
  // True when at least one is chosen.
  bool NewsChoose(const std::vector<int>& rows);
  // The page list was scrolled so that `page` is its first shown entry.
  void PageListScrolled(int page) { topPage = page; }

  // Saved selections: the combo box's entries are `selections`.
  void SelectionChoose(int entry);  // entry from 0; loads MENU-(entry + 1).DEF
  // Whether 削除 and 保存 are enabled for an entry chosen / a text typed.
  static bool SelectionEntryEditable(int entry) { return entry > 0; }
  static bool SelectionTextEditable(const std::string& text);
  // 保存 / 削除 with the box's text; the entry to select afterwards (-1: leave it).
  int SelectionSave(const std::string& text);
  int SelectionRemove(const std::string& text);

  // The bottom buttons: OK sends Enter; 閉じる clears a selection or asks message 203.
  void Ok();
  void Close();

  // ---- What the window shows -------------------------------------------------------------
  std::vector<std::string> pages;       // page names, 20 bytes each
  bool pagesUnread = false;             // their file is there but could not be read
  std::vector<std::string> selections;  // saved selection names
  std::array<MenuItemView, 20> items;
  std::vector<std::string> memo;   // Menu3: the memo's first lines or the news entries
  std::vector<std::string> news;   // file names of the news entries listed in memo
  std::vector<std::string> list1;  // the chosen news texts
  int topPage = 0;                 // first page the page list shows
  int drawnPage = -1;              // the page the grid shows

  // ---- State --------------------------------------------------------------------------------
  int block = 1;
  int page = 0;  // selected page index of the page list
  int row = 1, column = 1;
  std::string typedCode = "    ";
  int markKind = 0;  // 0 none, 1 non-option products, 2 options, 8 news items
  int keySet = 1;
  int setDrawn = 0;
  int mode = 1;
  int barSpan = 0;
  bool ran = false;
  bool closed = false;  // the window should go (閉じる answered 2, a host switch)

  int CursorSlot() const;
  // The cursor's label of item `index`, empty for a blank slot.
  const std::string& Label(int index) const { return labels_[static_cast<std::size_t>(index)]; }

 private:
  // Keys.
  void MoveUp();
  void MoveDown();
  void MoveLeft();
  void MoveRight();
  void ChangePage(int delta);
  void ToggleMark();
  void ResolveTarget();
  void Search();
  bool StateKey(int code, int shift);
  bool CommandKey(int code, int shift);

  // Commands.
  int EnterFunction() const;
  void RunFunction(int function);
  void NewsFunction();
  void ProductFunction(int function);
  void SpecialFunction(int number);
  void LogInOut();
  void EditorKey();
  void DateKey();
  void FullRedraw();
  bool Refused() const;  // rights level 0: message 14

  // Drawing.
  void DrawPage();
  void DrawItem(int index, bool cursor);
  void DrawTyped();
  void DrawModeName();
  void DrawSpan();
  void DrawDate();
  void ListMemo(int shift);

  CellScreen* fun_;
  CellScreen* msg_;
  std::array<std::string, 20> labels_;
  int target_ = 0;
  int shift_ = 0;
  bool stop_ = false;  // a command took the menu away
  // Requests.
  bool wantPage_ = false, wantReset_ = false, wantDate_ = false, wantSpan_ = false, wantMode_ = false;
};

}  // namespace zano
