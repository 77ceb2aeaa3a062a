#pragma once
// The product menu editor's model: the menu as the editor holds it while the user
// rearranges it (pages, items, the item and page clipboards, the cursor, the two shift
// options), and the save MemoWrite that moves every master record, its chart-settings rows
// and its memo to the slot where its item now stands. Plain C++: FormMemo shows it.
//
// Slots 1 .. N (N = CodeBlocks x 400) are the menu; slot 0 is the item clipboard and
// slots N + 1 .. N + 20 with pageClip the page clipboard; the arrays run to N + 400.
// Texts are CP932.
#include <functional>
#include <string>
#include <vector>

namespace zano {

// The flag the product menu reads after the editor: 1 when the editor saved.
int& MenuSaved();

struct MemoItem {
  int origin = 0;                   // the master record the item came from; 0: an empty slot
  std::string label = "    ";       // 4 bytes: the left half of the key
  std::string name = std::string(24, ' ');  // 24 bytes
  std::string memo;                 // every line followed by CR LF
  bool blank() const;               // a blank name: an empty item for the shift rules
  bool operator==(const MemoItem&) const = default;
};

class ProcMEMO {
 public:
  // Reads the page names, the master's slots 1 .. N and the memo files. The options are
  // given by the caller (they are the window's settings). False, with `unread` naming the
  // file, when the page names or the master are there but could not be read.
  bool Load(bool stopAtBlank = true, bool stopAtPageEnd = true);
  std::string unread;

  int Slots() const { return slots_; }  // N
  int Pages() const { return static_cast<int>(pages.size()); }
  int CursorSlot() const;
  int Block() const { return page / 20 + 1; }
  // " " + name + label: the 29 bytes an item's label shows.
  std::string Caption(int slot) const;
  // The name without its trailing blanks: what the item-name box shows.
  std::string NameText(int slot) const;
  std::string PageText(int p) const;  // the page name without trailing blanks

  // ---- Cursor --------------------------------------------------------------------
  void SelectPage(int p);          // row 1 column 1 of page p
  void SelectItem(int i);          // item i (0 .. 19) of the current page
  void StepPage(bool next);        // wraps inside the page's block
  void StepItem(bool next);        // wraps inside the page

  // ---- Item buttons (on the cursor slot) -----------------------------------------
  void ItemChange(const std::string& text);
  void ItemDelete();
  void ItemKeep();
  // False, with nothing changed and the user told, when the shift would lose an item.
  bool ItemInsert();
  void ItemPaste();
  // The memo box lost the focus: its text becomes the cursor item's memo.
  void MemoSet(const std::string& text);

  // ---- Page buttons (on the current page) -----------------------------------------
  void PageChange(const std::string& text);
  void PageDelete();
  void PageKeep();
  bool PageInsert();
  void PagePaste();

  // The last slot of an item shift starting at `from`, never past N.
  int ItemEnd(int from) const;
  // The last page of a page shift starting at `from`, never past the last page.
  int PageEnd(int from) const;

  // Saves pages, master, chart settings and memos; false (nothing changed on disk, the
  // user told) when any file could not be written.
  bool MemoWrite();

  std::vector<MemoItem> items;     // 0 .. N + 400
  std::vector<std::string> pages;  // 20 bytes each
  std::string pageClip = std::string(20, ' ');
  bool stopAtBlank = true;     // 空白で終了する
  bool stopAtPageEnd = true;   // 頁内で終了する
  int page = 0;                // page index over the whole master
  int row = 1;                 // 1 .. 10
  int column = 1;              // 1 .. 2
  bool changed = false;        // 保存 is enabled

  // For tests: called with each file name (CP932 system name) before it is written;
  // true makes that write fail.
  std::function<bool(const std::string& file)> failWrite;

 private:
  void Clear(int slot);
  bool PageHasItems(int p) const;
  int slots_ = 0;
};

}  // namespace zano
