// The product menu editor's model and its save.
#include "menu/ProcMEMO.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "RecordFile.h"
#include "Seams.h"
#include "menu/MenuFiles.h"
#include "settings/CodeTable.h"
#include "startup/SaveLeftovers.h"
#include "text/ByteStrings.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "text/SaveList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zano {

namespace {

constexpr int kItemLen = 24;
constexpr int kLabelLen = 4;
const std::string kBlankName(kItemLen, ' ');
const std::string kBlankPage(kMenuPageNameLen, ' ');

bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// The whole file; `exists` false (and true returned) when there is none.
bool ReadAll(const std::filesystem::path& path, std::string& bytes, bool& exists) {
  const ReadStatus status = ReadFileWhole(path, bytes);
  exists = status != ReadStatus::Missing;
  return status != ReadStatus::Failed;
}

// A chart-settings row that was never written: display word 129, zeros elsewhere.
std::string FreshRow(int length) {
  std::string row(static_cast<std::size_t>(length), '\0');
  field::putI16(row, 0, 129);
  return row;
}

// The memo file's bytes: each line of the memo ended by CR LF.
std::string MemoBytes(const std::string& memo) {
  std::string out;
  std::size_t at = 0;
  while (at < memo.size()) {
    std::size_t end = memo.find('\n', at);
    if (end == std::string::npos) end = memo.size();
    std::string line = memo.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line + "\r\n";
    at = end + 1;
  }
  return out;
}

// One file of a save: new content to put in place, or a file to remove.
struct SaveFile {
  std::string name;  // system name, for the message and the test hook
  std::filesystem::path path;
  std::string bytes;
  bool remove = false;
  mode_t mode = 0666;
};

// A file that exists must be a plain file its owner may write: a read-only file is
// read-only by intent, and a folder cannot be replaced.
bool Replaceable(const std::filesystem::path& path, bool remove, mode_t& mode) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT && !remove;
  if (!S_ISREG(st.st_mode)) return false;
  mode = st.st_mode & 07777;
  return remove || (st.st_mode & S_IWUSR) != 0;
}

bool Tell(const std::string& file) {
  tellUser(QStringLiteral("エラー"), QStringLiteral("メニューを保存できませんでした。\n") + cp932ToQString(file),
           MbExclamation);
  return false;
}

}  // namespace

int& MenuSaved() {
  static int saved = 0;
  return saved;
}

bool MemoItem::blank() const { return Blank(name); }

// ---- Loading ------------------------------------------------------------------------------

bool ProcMEMO::Load(bool blankStop, bool pageStop) {
  stopAtBlank = blankStop;
  stopAtPageEnd = pageStop;
  // The items are what the save writes back: read them as a save left unfinished ends,
  // not as it began. One that cannot be finished now makes MemoWrite refuse.
  MasterSaveFinish();
  slots_ = Codes().CodeBlocks * kCodeBlock;
  items.assign(static_cast<std::size_t>(slots_) + kCodeBlock + 1, MemoItem{});
  // Pages behind the last slot would own the page clipboard's slots: the list stops at N.
  // A file there that could not be read is not an empty menu: saved from it, every item
  // would be written away.
  unread.clear();
  bool unreadable = false;
  pages = MenuPagesRead(&unreadable);
  if (unreadable) unread = Env().MenuDir + "MENU0000.DEF";
  if (Pages() > slots_ / kMenuPageItems) pages.resize(static_cast<std::size_t>(slots_ / kMenuPageItems));
  pageClip = kBlankPage;

  std::string master;
  bool exists = false;
  // A master cut short or added to would be saved back without what it lost.
  if ((!ReadAll(nativePath(Env().MenuDir + "CODE0000.DEF"), master, exists) || !RecordsOf(master, kCodeRecLen, CodeRecParses).usable()) &&
      unread.empty())
    unread = Env().MenuDir + "CODE0000.DEF";
  for (int s = 1; s <= slots_; ++s) {
    const std::size_t at = static_cast<std::size_t>(s - 1) * kCodeRecLen;
    if (at + kCodeRecLen > master.size()) break;
    MemoItem& it = items[static_cast<std::size_t>(s)];
    it.origin = s;
    it.label = master.substr(at + coderec::Label, kLabelLen);
    it.name = master.substr(at + coderec::Name, kItemLen);
  }

  // A memo folder that could not be listed would show every memo empty, and the next
  // save would remove them all.
  bool unlisted = false;
  const std::vector<DirEntry> memos = DirList(0, Env().MenuDir + "MEMO????.DEF", unlisted);
  if (unlisted && unread.empty()) unread = Env().MenuDir;
  for (const DirEntry& e : memos) {
    if (e.name.size() != 12 || !std::all_of(e.name.begin() + 4, e.name.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const int s = ValLong(e.name.substr(4, 4));
    if (s < 1 || s > slots_) continue;
    std::string memo;
    bool memoUnread = false;
    for (const std::string& line : MemoRead(s, -1, &memoUnread)) memo += line + "\r\n";
    // A memo read as empty would be removed by the next save.
    if (memoUnread && unread.empty()) unread = MemoFile(s);
    items[static_cast<std::size_t>(s)].memo = memo;
  }
  page = 0;
  row = 1;
  column = 1;
  changed = false;
  return unread.empty();
}

int ProcMEMO::CursorSlot() const { return MenuSlot(page, row, column); }

std::string ProcMEMO::Caption(int slot) const {
  const MemoItem& it = items[static_cast<std::size_t>(slot)];
  return " " + it.name + it.label;
}

std::string ProcMEMO::NameText(int slot) const { return RightTrim(items[static_cast<std::size_t>(slot)].name); }

std::string ProcMEMO::PageText(int p) const {
  return p >= 0 && p < Pages() ? RightTrim(pages[static_cast<std::size_t>(p)]) : std::string();
}

// ---- Cursor ----------------------------------------------------------------------------------

void ProcMEMO::SelectPage(int p) {
  if (p < 0 || p >= Pages()) return;
  page = p;
  row = 1;
  column = 1;
}

void ProcMEMO::SelectItem(int i) {
  if (i < 0 || i >= kMenuPageItems) return;
  row = i / 2 + 1;
  column = i % 2 + 1;
}

void ProcMEMO::StepPage(bool next) {
  if (Pages() == 0) return;
  const int first = page / kMenuBlockPages * kMenuBlockPages;
  const int count = std::min(kMenuBlockPages, Pages() - first);
  const int in = page - first;
  SelectPage(first + (in + (next ? 1 : count - 1)) % count);
}

void ProcMEMO::StepItem(bool next) {
  const int i = (row - 1) * 2 + column - 1;
  SelectItem((i + (next ? 1 : kMenuPageItems - 1)) % kMenuPageItems);
}

// ---- Items -------------------------------------------------------------------------------------

void ProcMEMO::Clear(int slot) { items[static_cast<std::size_t>(slot)] = MemoItem{}; }

int ProcMEMO::ItemEnd(int from) const {
  for (int k = from; k <= slots_; ++k) {
    if (stopAtBlank && items[static_cast<std::size_t>(k)].blank()) return k;
    if (stopAtPageEnd && k % kMenuPageItems == 0) return k;
  }
  // The slots behind N are the page clipboard: a shift never reaches them.
  return slots_;
}

void ProcMEMO::ItemChange(const std::string& text) {
  const int a = CursorSlot();
  field::putField(items[static_cast<std::size_t>(a)].name, 0, kItemLen, text);
  changed = true;
}

void ProcMEMO::ItemDelete() {
  const int a = CursorSlot();
  items[0] = items[static_cast<std::size_t>(a)];
  if (!items[static_cast<std::size_t>(a)].blank()) {
    Clear(a);
  } else {
    // With 頁内で終了する the gap closes inside the page: the page's last item has
    // nothing behind it to pull up.
    int k = stopAtPageEnd && a % kMenuPageItems == 0 ? a : ItemEnd(a + 1);
    if (k < a) k = a;
    for (int s = a; s < k; ++s) items[static_cast<std::size_t>(s)] = items[static_cast<std::size_t>(s) + 1];
    Clear(k);
  }
  changed = true;
}

void ProcMEMO::ItemKeep() {
  items[0] = items[static_cast<std::size_t>(CursorSlot())];
  changed = true;
}

bool ProcMEMO::ItemInsert() {
  const int a = CursorSlot();
  const int k = ItemEnd(a);
  if (!items[static_cast<std::size_t>(k)].blank()) {
    tellUser(QStringLiteral("メニュー編集"),
             QStringLiteral("挿入すると末尾の項目が失われるため挿入できません。\n"
                            "空いた項目を作ってから挿入してください。"),
             MbExclamation);
    return false;
  }
  for (int s = k; s > a; --s) items[static_cast<std::size_t>(s)] = items[static_cast<std::size_t>(s) - 1];
  items[static_cast<std::size_t>(a)] = items[0];
  changed = true;
  return true;
}

void ProcMEMO::ItemPaste() {
  items[static_cast<std::size_t>(CursorSlot())] = items[0];
  changed = true;
}

void ProcMEMO::MemoSet(const std::string& text) {
  MemoItem& it = items[static_cast<std::size_t>(CursorSlot())];
  if (it.memo == text) return;
  it.memo = text;
  changed = true;
}

// ---- Pages ---------------------------------------------------------------------------------------

bool ProcMEMO::PageHasItems(int p) const {
  for (int i = 1; i <= kMenuPageItems; ++i)
    if (!items[static_cast<std::size_t>(p * kMenuPageItems + i)].blank()) return true;
  return false;
}

int ProcMEMO::PageEnd(int from) const {
  const int last = Pages() - 1;
  int j = std::min(from, last);
  while (j < last) {
    if (stopAtBlank && Blank(pages[static_cast<std::size_t>(j)])) break;
    if (stopAtPageEnd && (j + 1) % kMenuBlockPages == 0) break;
    ++j;
  }
  return j;
}

namespace {
// Copies the name and the 20 items of a page; page index -1 is the page clipboard.
void CopyPage(ProcMEMO& m, int from, int to) {
  const int n = m.Slots();
  const int fromBase = from < 0 ? n : from * kMenuPageItems;
  const int toBase = to < 0 ? n : to * kMenuPageItems;
  (to < 0 ? m.pageClip : m.pages[static_cast<std::size_t>(to)]) =
      from < 0 ? m.pageClip : m.pages[static_cast<std::size_t>(from)];
  for (int i = 1; i <= kMenuPageItems; ++i)
    m.items[static_cast<std::size_t>(toBase + i)] = m.items[static_cast<std::size_t>(fromBase + i)];
}
}  // namespace

void ProcMEMO::PageChange(const std::string& text) {
  if (page >= Pages()) return;
  std::string& name = pages[static_cast<std::size_t>(page)];
  field::putField(name, 0, kMenuPageNameLen, text);
  changed = true;
}

void ProcMEMO::PageDelete() {
  const int p = page;
  if (p >= Pages()) return;
  CopyPage(*this, p, -1);
  int j = p;
  if (Blank(pages[static_cast<std::size_t>(p)])) {
    // With 頁内で終了する the gap closes inside the block.
    j = stopAtPageEnd && (p + 1) % kMenuBlockPages == 0 ? p : PageEnd(p + 1);
    for (int q = p; q < j; ++q) CopyPage(*this, q + 1, q);
  }
  pages[static_cast<std::size_t>(j)] = kBlankPage;
  for (int i = 1; i <= kMenuPageItems; ++i) Clear(j * kMenuPageItems + i);
  changed = true;
}

void ProcMEMO::PageKeep() {
  if (page >= Pages()) return;
  CopyPage(*this, page, -1);
  changed = true;
}

bool ProcMEMO::PageInsert() {
  const int p = page;
  if (p >= Pages()) return false;
  const int j = PageEnd(p);
  if (!Blank(pages[static_cast<std::size_t>(j)]) || PageHasItems(j)) {
    tellUser(QStringLiteral("メニュー編集"),
             QStringLiteral("挿入すると末尾の頁が失われるため挿入できません。\n"
                            "空いた頁を作ってから挿入してください。"),
             MbExclamation);
    return false;
  }
  for (int q = j; q > p; --q) CopyPage(*this, q - 1, q);
  CopyPage(*this, -1, p);
  changed = true;
  return true;
}

void ProcMEMO::PagePaste() {
  if (page >= Pages()) return;
  CopyPage(*this, -1, page);
  changed = true;
}

// ---- The save ------------------------------------------------------------------------------------

// Every new file is built in memory and the whole set is one commit of MenuSaveList: the
// files are written whole beside the old ones, and only when all are written do they
// replace the old files (and memos of slots left without one go). So a failure leaves the
// menu folder as it was, a crash leaves it as it was or as saved, and the master never
// stands half moved. The save runs without yielding to the event loop for the same reason.
bool ProcMEMO::MemoWrite() {
  const std::string& dir = Env().MenuDir;
  const int n = slots_;
  std::vector<SaveFile> files;
  // The files are read as one save left them, and its list is never written over.
  if (!MasterSaveFinish()) return Tell(MenuSaveList());

  auto plan = [&](const std::string& name, std::string bytes, const std::string& old, bool exists) {
    if (exists && bytes == old) return;  // unchanged: left unwritten
    files.push_back({name, nativePath(name), std::move(bytes), false, 0666});
  };

  // Page names: records behind the last page are kept.
  {
    const std::string name = dir + "MENU0000.DEF";
    std::string old;
    bool exists = false;
    if (!ReadAll(nativePath(name), old, exists) || !MenuPagesRecords(old).usable()) return Tell(name);
    std::string bytes = MenuPagesBytes(old, pages);
    if (!pages.empty() || exists) plan(name, std::move(bytes), old, exists);
  }

  // The master: record s becomes the record of its item's origin (every origin read from
  // the master as it stood before the save), an empty slot an empty record.
  std::string master;
  {
    const std::string name = dir + "CODE0000.DEF";
    std::string old;
    bool exists = false;
    if (!ReadAll(nativePath(name), old, exists) || !RecordsOf(old, kCodeRecLen, CodeRecParses).usable() ||
        old.size() < static_cast<std::size_t>(n) * kCodeRecLen)
      return Tell(name);
    master = old;
    for (int s = 1; s <= n; ++s) {
      const int o = items[static_cast<std::size_t>(s)].origin;
      const std::size_t at = static_cast<std::size_t>(s - 1) * kCodeRecLen;
      if (o >= 1 && o <= n) {
        master.replace(at, kCodeRecLen, old, static_cast<std::size_t>(o - 1) * kCodeRecLen, kCodeRecLen);
        // The item's name as the user left it (renamed with 変更, or as read).
        master.replace(at + coderec::Name, coderec::NameLen, items[static_cast<std::size_t>(s)].name, 0, coderec::NameLen);
      } else {
        master[at + coderec::Kind] = '0';
        master[at + coderec::Trade] = '0';
        master.replace(at + coderec::Key, coderec::KeyLen, coderec::KeyLen, ' ');
        master.replace(at + coderec::Name, coderec::NameLen, coderec::NameLen, ' ');
      }
    }
    plan(name, master, old, exists);
  }

  // The chart settings follow their master records; rows of empty slots and rows behind
  // N stay as they are.
  for (const auto& [name, length] : ChartSettingsFiles()) {
    std::string old;
    bool exists = false;
    // A damaged file is not moved with the master: its bytes stay as they are.
    if (!ReadAll(nativePath(name), old, exists) || !RecordsOf(old, length).usable()) return Tell(name);
    if (!exists) continue;
    const std::size_t len = static_cast<std::size_t>(length);
    std::string bytes = old;
    for (int s = 1; s <= n; ++s) {
      const int o = items[static_cast<std::size_t>(s)].origin;
      if (o < 1 || o > n || o == s) continue;
      const std::size_t from = static_cast<std::size_t>(o - 1) * len;
      const std::string row = from + len <= old.size() ? old.substr(from, len) : FreshRow(length);
      const std::size_t to = static_cast<std::size_t>(s - 1) * len;
      if (bytes.size() < to + len) {
        while (bytes.size() < to) bytes += FreshRow(length);
        bytes += row;
      } else {
        bytes.replace(to, len, row);
      }
    }
    plan(name, std::move(bytes), old, exists);
  }

  // Memos: exactly the memo's lines under the slot's number, or no file.
  std::vector<std::string> memos(static_cast<std::size_t>(n) + 1);
  for (int s = 1; s <= n; ++s) {
    const MemoItem& it = items[static_cast<std::size_t>(s)];
    const bool wanted = it.origin > 0 && !it.memo.empty() && it.memo != "\r\n";
    const std::string name = MemoFile(s);
    std::string old;
    bool exists = false;
    if (!ReadAll(nativePath(name), old, exists)) return Tell(name);
    if (wanted) {
      memos[static_cast<std::size_t>(s)] = it.memo;
      plan(name, MemoBytes(it.memo), old, exists);
    } else if (exists) {
      files.push_back({name, nativePath(name), {}, true, 0666});
    }
  }

  // Everything is checked before anything is written; then every file goes in, or goes,
  // in one commit, which the next start or reader of the master finishes when a crash
  // stops it: the master never stands moved without its chart rows or its menu pages.
  for (SaveFile& f : files)
    if (!Replaceable(f.path, f.remove, f.mode) || (failWrite && failWrite(f.name))) return Tell(f.name);
  SaveList save(nativePath(MenuSaveList()));
  for (SaveFile& f : files) {
    if (f.remove)
      save.remove(f.path);
    else
      save.replace(f.path, std::move(f.bytes));
  }
  // Nothing changed writes nothing, not even the list's lock.
  const SaveListStatus status = files.empty() ? SaveListStatus::Ok : save.commit();
  if (status == SaveListStatus::Failed) return Tell(dir);
  // A list left standing by a failed rename is the next reader's to finish: finished now,
  // the save is judged by what the files then hold.
  const bool placed = status == SaveListStatus::Ok || MasterSaveFinish();

  // The clipboards follow their records: an item whose record now stands elsewhere
  // refers to it there; one whose record was emptied by this save has nothing left to
  // paste and is cleared, so that a paste never shows a name without its record.
  {
    std::vector<int> standsAt(static_cast<std::size_t>(n) + 1, 0);
    for (int s = n; s >= 1; --s) {
      const int o = items[static_cast<std::size_t>(s)].origin;
      if (o >= 1 && o <= n) standsAt[static_cast<std::size_t>(o)] = s;
    }
    auto follow = [&](MemoItem& it) {
      if (it.origin < 1 || it.origin > n) return;
      const int s = standsAt[static_cast<std::size_t>(it.origin)];
      if (s > 0) it.origin = s;
      else it = MemoItem{};
    };
    follow(items[0]);
    for (int i = 1; i <= kMenuPageItems; ++i) follow(items[static_cast<std::size_t>(n + i)]);
  }

  // The model now describes what was written: every item stands at its own record.
  CodeFileOpen();
  CodeTable& t = Codes();
  for (int s = 1; s <= n; ++s) {
    const std::size_t at = static_cast<std::size_t>(s - 1) * kCodeRecLen;
    MemoItem& it = items[static_cast<std::size_t>(s)];
    if (static_cast<std::size_t>(s) < t.CodeKeys.size()) t.CodeKeys[static_cast<std::size_t>(s)] = master.substr(at + coderec::Key, coderec::KeyLen);
    it.origin = s;
    it.label = master.substr(at + coderec::Label, kLabelLen);
    it.name = master.substr(at + coderec::Name, kItemLen);
    it.memo = memos[static_cast<std::size_t>(s)];
  }
  if (!placed) {
    // A rename inside one folder after every file was written, and the list could not be
    // finished either: it stays for the next start to finish.
    return Tell(MenuSaveList());
  }
  changed = false;
  MenuSaved() = 1;
  return true;
}

}  // namespace zano
