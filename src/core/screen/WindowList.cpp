#include "screen/WindowList.h"

#include "Cp932.h"
#include "settings/Registry.h"

#include <algorithm>

namespace zano {

using namespace zano::literals;

namespace {

// "&1 " .. "&9 ", then "&0 " for the tenth: only the position's last digit is shown.
std::string ItemCaption(int index, const std::string& text) {
  return std::string("&") + static_cast<char>('0' + (index + 1) % 10) + " " + text;
}

// Lays out one menu array from its list. Every routine rebuilds the items from the
// list as a whole, so the items can never drift from the list they show.
void Rewrite(std::array<MenuItemState, kMenuListSize>& items, const std::vector<std::string>& texts) {
  const int n = static_cast<int>(texts.size());
  for (int i = 0; i < kMenuListSize; ++i) {
    MenuItemState& item = items[i];
    if (i < n) {
      item.Caption = ItemCaption(i, texts[i]);
      item.Visible = true;
      item.Enabled = true;
    } else {
      item.Caption.clear();
      item.Visible = false;
      item.Enabled = false;
    }
    item.Checked = false;
  }
  if (n == 0) {
    items[0].Caption = "なし"_sj;
    items[0].Visible = true;
  }
}

void RewriteWindowMenu(WindowListState& s) {
  Rewrite(s.MenuWindowList, s.WindowTitles);
  if (s.WindowCount() > 0) s.MenuWindowList[0].Checked = true;  // the active window
  if (s.WindowCount() > kMenuListSize) {
    s.MenuWindowList[kMenuListSize - 1].Caption = "&0 その他のウインドウ"_sj;
  }
}

void Notify(const WindowListState& s) {
  if (s.MenusChanged) s.MenusChanged();
}

void Status(const WindowListState& s, const std::string& text) {
  if (s.ShowStatus) s.ShowStatus(text);
}

// Moves entry i of a list to its head; the entries before it move down one.
template <typename T>
void ToHead(std::vector<T>& list, std::size_t i) {
  std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i),
              list.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}

std::string RecentKey(int i) { return "MenuFileList(" + std::to_string(i) + ")"; }

WindowListState FreshState() {
  WindowListState s;
  RewriteWindowMenu(s);
  Rewrite(s.MenuFileList, s.RecentList);
  return s;
}

}  // namespace

WindowListState& WinList() {
  static WindowListState state = FreshState();
  return state;
}

void ResetWindowList() { WinList() = FreshState(); }

void WindowAdd(const std::string& text, ListedWindow* form) {
  if (!form) return;
  WindowListState& s = WinList();
  // The status bar speaks the user's language: "読込中" until the window's first activation.
  Status(s, "読込中"_sj);
  form->Tag = "True";
  s.WindowForms.insert(s.WindowForms.begin(), form);
  s.WindowTitles.insert(s.WindowTitles.begin(), text);
  RewriteWindowMenu(s);
  s.EditCopy = true;
  Notify(s);
}

void WindowRemove(ListedWindow* form) {
  if (!form) return;
  WindowListState& s = WinList();
  // Every entry of the form goes: a window that registered twice must not leave an
  // entry behind that points at a closed window.
  bool found = false;
  for (std::size_t i = s.WindowForms.size(); i-- > 0;) {
    if (s.WindowForms[i] != form) continue;
    s.WindowForms.erase(s.WindowForms.begin() + static_cast<std::ptrdiff_t>(i));
    s.WindowTitles.erase(s.WindowTitles.begin() + static_cast<std::ptrdiff_t>(i));
    found = true;
  }
  if (!found) return;
  RewriteWindowMenu(s);
  if (s.WindowCount() == 0) s.EditCopy = false;
  Notify(s);
}

void WindowActivate(ListedWindow* form, bool cut, bool copy, bool paste) {
  if (!form) return;
  WindowListState& s = WinList();
  form->Tag = "False";
  Status(s, std::string());
  const auto it = std::find(s.WindowForms.begin(), s.WindowForms.end(), form);
  if (it != s.WindowForms.end()) {
    const auto i = static_cast<std::size_t>(it - s.WindowForms.begin());
    ToHead(s.WindowForms, i);
    ToHead(s.WindowTitles, i);
    RewriteWindowMenu(s);
  }
  s.EditCut = cut;
  s.EditCopy = copy;
  s.EditPaste = paste;
  Notify(s);
}

void RecentAdd(const std::string& text) {
  WindowListState& s = WinList();
  const auto it = std::find(s.RecentList.begin(), s.RecentList.end(), text);
  if (it != s.RecentList.end()) {
    ToHead(s.RecentList, static_cast<std::size_t>(it - s.RecentList.begin()));
  } else {
    if (s.RecentCount() == kRecentMax) s.RecentList.pop_back();
    s.RecentList.insert(s.RecentList.begin(), text);
  }
  Rewrite(s.MenuFileList, s.RecentList);
  Notify(s);
}

void RecentTop(int i) {
  WindowListState& s = WinList();
  if (i < 0 || i >= s.RecentCount()) return;
  ToHead(s.RecentList, static_cast<std::size_t>(i));
  Rewrite(s.MenuFileList, s.RecentList);
  Notify(s);
}

std::string EntryCommand(const std::string& entry) {
  // Neither " " nor "#" can be the second byte of a double-byte character, so a
  // byte search cannot land inside one.
  const std::size_t at = entry.rfind(" #");
  if (at == std::string::npos) return std::string();
  return entry.substr(at + 2);
}

void RecentLoad() {
  WindowListState& s = WinList();
  s.RecentList.clear();
  for (int i = 0; i < kRecentMax; ++i) {
    std::string value = Reg().RegGet(RecentKey(i));
    if (value.empty()) break;
    s.RecentList.push_back(std::move(value));
  }
  Rewrite(s.MenuFileList, s.RecentList);
  Notify(s);
}

void RecentSave() {
  const WindowListState& s = WinList();
  Registry& reg = Reg();
  for (int i = 0; i < kRecentMax; ++i) {
    reg.Key = RecentKey(i);
    if (i < s.RecentCount()) {
      reg.RegSave(s.RecentList[i]);
    } else {
      reg.RegDel();
    }
  }
}

}  // namespace zano
