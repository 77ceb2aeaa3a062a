#pragma once
// The frame's two window lists: the Window menu (every open child window, the most
// recently active first) and the File menu's recent list (the ten windows opened last,
// as texts whose command reopens them).
//
// Child windows register here themselves from their load, activation and unload, so
// the lists cannot live in the frame; the frame only shows the menu states kept here
// in its Qt menus and runs their clicks. Entry texts are CP932, of the form
// title + " #" + command, for example "株式検索 #SeekCorp 0".
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace zano {

// A child window as the lists know it. A frame window derives from it beside its Qt
// base, so the frame gets the widget back from a list entry with dynamic_cast.
class ListedWindow {
 public:
  virtual ~ListedWindow() = default;
  // "True" from WindowAdd until the window's first activation, then "False". While
  // it reads "True" the window ignores refresh requests: it is still loading.
  std::string Tag;
  bool Loading() const { return Tag == "True"; }
};

// One item of a menu control array as the frame should show it.
struct MenuItemState {
  std::string Caption;  // CP932, "&" + digit + " " + text, or "なし"
  bool Visible = false;
  bool Enabled = false;
  bool Checked = false;
};

constexpr int kMenuListSize = 10;  // items shown of either list
constexpr int kRecentMax = 10;     // texts kept in the recent list

struct WindowListState {
  // The window list, most recently active first; the two vectors run in step. It
  // holds every open child window, however many; only the first ten are in the menu.
  std::vector<ListedWindow*> WindowForms;
  std::vector<std::string> WindowTitles;
  int WindowCount() const { return static_cast<int>(WindowForms.size()); }

  // The recent list, newest first, at most kRecentMax texts, no two equal.
  std::vector<std::string> RecentList;
  int RecentCount() const { return static_cast<int>(RecentList.size()); }

  // The frame's Window menu (MenuWindowList) and File-menu recent items (MenuFileList).
  // With an empty list item 0 reads "なし", shown and disabled.
  std::array<MenuItemState, kMenuListSize> MenuWindowList;
  std::array<MenuItemState, kMenuListSize> MenuFileList;

  // Enabled states of Cut, Copy and Paste, shared by the Edit menu and the pop-up
  // menu. The frame may change them too (a grid copy enables Paste).
  bool EditCut = false;
  bool EditCopy = true;
  bool EditPaste = false;

  // Set by the frame. MenusChanged runs after every routine below that changed the
  // menu items or the edit states; ShowStatus puts a text into status-bar panel 1
  // (other windows write that panel too, so it is told, not kept here).
  std::function<void()> MenusChanged;
  std::function<void(const std::string&)> ShowStatus;
};

// The program's one pair of lists.
WindowListState& WinList();
// Both lists empty and every menu item as the frame starts with it; the frame's hooks
// are dropped (a new frame, or a test's fresh start).
void ResetWindowList();

// From a window's load: the window goes to the head of the window list under `text`
// and counts as loading (its Tag "True"); panel 1 shows "reading"; Copy is enabled.
void WindowAdd(const std::string& text, ListedWindow* form);
// From a window's unload: the window leaves the list.
void WindowRemove(ListedWindow* form);
// From a window's activation: the window stops counting as loading, goes to the head
// of the list, panel 1 is cleared, and Cut, Copy and Paste take the three flags.
void WindowActivate(ListedWindow* form, bool cut, bool copy, bool paste);

// From the load of a window the File menu can reopen, with the text it gives
// WindowAdd: the text goes to the head of the recent list, an equal entry moving
// there rather than being repeated; an eleventh text drops the oldest.
void RecentAdd(const std::string& text);
// The user picked recent item i (0..9): that entry moves to the head, before the
// frame runs its command. An index outside the list changes nothing.
void RecentTop(int i);

// The command string that reopens the window of an entry: the text after the entry's
// last " #", empty when it has none. Titles may hold "#" (product names do), so the
// last separator is the one the window itself appended.
std::string EntryCommand(const std::string& entry);

// The recent list through the settings store, keys "MenuFileList(0)" .. "(9)". Load
// (frame load) reads up to the first empty value; save (frame unload) writes every
// entry and deletes the keys behind the last, so no older entry comes back later.
void RecentLoad();
void RecentSave();

}  // namespace zano
