// The market-news list and item windows' logic.
#include "news/ProcINFO.h"

#include "Cp932.h"
#include "NativePath.h"
#include "SysFile.h"
#include "calendar/Calendar.h"
#include "master/CodeRec.h"
#include "news/InfoStore.h"
#include "program/InfoRead.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <filesystem>

namespace zano {

using namespace literals;

namespace {

// Cuts trailing blanks alone; a text of nothing but blanks comes back empty, which the callers use
// as the sign of an unused code slot.
std::string RightTrim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Gives exactly four bytes, the width of a slot in the opener string and the form CodeIndex is
// asked with here: "12" becomes "12" and two blanks, and the whole opener string is cut to its
// first code.
std::string Pad4(std::string code) {
  code = code.substr(0, std::min<std::size_t>(code.size(), 4));
  code.resize(4, ' ');
  return code;
}

// The result is 24 bytes in each case, blanks for a record of 0 or one that cannot be read, so
// text built on it keeps its width.
std::string NameOf(int record) {
  CodeRec rec;
  if (record <= 0 || CodeRecRead(record, rec) != IoStatus::Ok) return std::string(24, ' ');
  std::string name = rec.name;
  name.resize(24, ' ');
  return name;
}

// An unknown or unreadable record gives an empty string, which leaves ShowCode with the opener
// code as the sole related code.
std::string NewsOf(int record) {
  CodeRec rec;
  if (record <= 0 || CodeRecRead(record, rec) != IoStatus::Ok) return {};
  return rec.news;
}

// The shown code's product, name and, for an opener code, the related codes.
void ShowCode(InfoList& list, const std::string& code, bool opener) {
  // A code without a record is still shown, as it was given but trimmed; its record is then not
  // above 0 and its name blank.
  list.record = CodeIndex(Pad4(code));
  list.shownCode = list.record > 0 ? InfoCodeOf(list.record) : RightTrim(code);
  list.name = NameOf(list.record);
  // Stepping to a related code stops here, so the opener code, its related codes and the heading
  // survive while another code is shown.
  if (!opener) return;
  list.openerCode = list.shownCode;
  list.openerName = list.name;
  // Place 0 is the opener code itself, so stepping through the related codes comes back to it and
  // relatedAt 0 means that no related code is shown.
  list.related.assign(1, list.openerCode);
  const std::string news = NewsOf(list.record);
  // The news field is read in slots of four bytes and blank slots are skipped: "1234", four blanks
  // and "5678" add two codes.
  for (std::size_t i = 0; i < news.size(); i += 4) {
    const std::string c = RightTrim(news.substr(i, 4));
    if (!c.empty()) list.related.push_back(c);
  }
  list.relatedAt = 0;
  list.heading = "年月日  "_sj + list.name;
}

// The folder and the code are joined as they stand, so InfoDir must end in its own separator.
std::string TextPath(const std::string& code, const std::string& key) {
  return Env().InfoDir + code + "\\" + key;
}

// A position past the end of the marks counts as not chosen.
bool Chosen(const InfoList& list, std::size_t i) { return i < list.marks.size() && list.marks[i] > 0; }

}  // namespace

// The key is read as label (bytes 0 to 3) then code (bytes 4 to 7). It must be at least four bytes
// long, as substr throws when it starts past the end.
std::string InfoCodeOf(int record) { return RightTrim(CodeKeyOf(record).substr(4, 4)); }
std::string InfoLabelOf(int record) { return CodeKeyOf(record).substr(0, 4); }

void InfoListOpen(InfoList& list, int level, const std::string& openers, int date) {
  // Everything left from an earlier list goes first, the items and choice included; InfoListRead
  // must then be called to fill it.
  list = InfoList();
  list.level = level;
  list.openers = openers;
  list.listDate = date;
  ShowCode(list, Pad4(openers), true);
}

// Keys, lines and marks are parallel, so each change is made to all three. With max 2 and the keys
// 20240503.001 and 20240501.001, placing 20240502.001 finds place 1, drops the last item and goes
// in there. An equal key is placed after the one already held.
void InfoPlace(InfoList& list, const std::string& key, const std::string& line, int max) {
  if (max <= 0) return;
  auto at = std::find_if(list.keys.begin(), list.keys.end(), [&](const std::string& k) { return k < key; });
  // Taken as an index because pop_back may invalidate the iterator. The index stays good: an item
  // is dropped only when the place found lies before the end.
  const auto pos = at - list.keys.begin();
  if (static_cast<int>(list.keys.size()) >= max) {
    if (at == list.keys.end()) return;
    list.keys.pop_back();
    list.lines.pop_back();
    list.marks.pop_back();
  }
  list.keys.insert(list.keys.begin() + pos, key);
  list.lines.insert(list.lines.begin() + pos, line);
  list.marks.insert(list.marks.begin() + pos, 0);
}

bool InfoListRead(InfoList& list, int max, const InfoReadHooks& hooks) {
  list.keys.clear();
  list.lines.clear();
  list.marks.clear();
  list.chosen = 0;
  list.processed = 0;
  list.unlisted.clear();
  bool stopped = false;
  // The code names a path and a query only when it is a plain code.
  const bool plain = IsPlainCode(list.shownCode);
  int year = DateYear(list.listDate), month = DateMonth(list.listDate), day = DateDay(list.listDate);
  // A code that is not plain reads no month and leaves an empty list, which still counts as a
  // finished reading. Months run from newest to oldest, so once the list is full an older month
  // could add nothing.
  for (int m = 0; plain && m < 12 && static_cast<int>(list.keys.size()) < max; ++m) {
    // A stop leaves the loop but not the function: the database is still closed, the items found
    // so far get their lines and the first is chosen.
    if (hooks.Stopped && hooks.Stopped()) {
      stopped = true;
      break;
    }
    // Year and month name the database, so May 2024 looks for "2405".
    const std::string yymm = FormatLong("00", year % 100) + FormatLong("00", month);
    const std::string name = InfoDatabaseFind(yymm);
    InfoDatabase db;
    if (!name.empty() && db.Open(name)) {
      const std::string last =
          FormatLong("0000", year) + "-" + FormatLong("00", month) + "-" + FormatLong("00", day) + " 00:00:59";
      for (const InfoRow& row : db.Month(list.shownCode, last)) {
        // A database item brings its headline along. Its line is therefore longer than the bare
        // six-byte date, and InfoHeadlines leaves it alone.
        InfoPlace(list, row.key, row.key.substr(2, 6) + "  " + row.head, max);
        if (hooks.Progress) hooks.Progress(static_cast<int>(list.keys.size()));
        if (static_cast<int>(list.keys.size()) >= max) break;
      }
    } else {
      const std::string folder = Env().InfoDir + list.shownCode + "\\";
      // A code without a folder has no news; one whose folder cannot be listed may have.
      bool unlisted = false;
      const std::vector<DirEntry> listed =
          DirList(0, folder + FormatLong("0000", year) + FormatLong("00", month) + "??.*", unlisted);
      // The first folder that failed is the one kept for the caller to report; later months do not
      // replace it.
      if (unlisted && list.unlisted.empty() && NameTaken(folder)) list.unlisted = folder;
      // There is no early end here as in the database branch: a directory listing need not come in
      // date order, so InfoPlace has to see each file to keep the newest ones.
      for (const DirEntry& e : listed) {
        if (!IsInfoKey(e.name) || ValLong(e.name.substr(0, 8)) > list.listDate) continue;
        // The empty line marks a text item; it gets its date after the loop.
        InfoPlace(list, e.name, "", max);
        if (hooks.Progress) hooks.Progress(static_cast<int>(list.keys.size()));
      }
    }
    if (--month == 0) {
      month = 12;
      --year;
    }
    // Only the list date's own month is cut at a day. Each earlier month is read to its last day,
    // for instance up to 2024-04-30 after a start on 2024-05-17.
    day = MonthDays(year, month);
  }
  InfoDatabaseClose();
  // "20240517.001" gives "240517". A line of exactly six bytes is the sign that the headline has
  // not been loaded yet.
  for (std::size_t i = 0; i < list.keys.size(); ++i)
    if (list.lines[i].empty()) list.lines[i] = list.keys[i].substr(2, 6);
  if (!list.keys.empty()) {
    list.marks[0] = 1;
    list.chosen = 1;
  }
  return !stopped;
}

// Files are opened only as far as the rows asked for. After a call with lastRow 19 `processed` is
// 20, and a call with 39 goes on from there.
void InfoHeadlines(InfoList& list, int lastRow) {
  const int n = static_cast<int>(list.keys.size());
  for (int i = list.processed; i <= lastRow && i < n; ++i) {
    const auto u = static_cast<std::size_t>(i);
    if (list.lines[u].size() == 6) {
      LineReader reader;
      std::string head;
      if (reader.open(nativePath(TextPath(list.shownCode, list.keys[u])))) reader.next(head);
      // An item that is there but cannot be read says so where its headline would stand.
      if (reader.unread()) head = InfoUnreadText();
      // The two blanks are added even when no headline was found, so the line is no longer six
      // bytes and the file is not opened again.
      list.lines[u] += "  " + head;
    }
    list.processed = i + 1;
  }
}

// With marks 2, 0, 1 and the positions 0 and 1 selected, position 0 is kept and becomes 1,
// position 1 is new and becomes 2, and position 2 falls back to 0. The orders thus run from 1 to
// `chosen` without gaps.
void InfoChoose(InfoList& list, const std::vector<int>& selected) {
  // One flag per row makes repeated positions count once and drops those outside the list.
  std::vector<bool> now(list.keys.size(), false);
  for (int s : selected)
    if (s >= 0 && s < static_cast<int>(now.size())) now[static_cast<std::size_t>(s)] = true;
  // Those still chosen keep their order among themselves; new ones follow in list order.
  std::vector<std::pair<int, std::size_t>> kept;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (now[i] && list.marks[i] > 0) kept.emplace_back(list.marks[i], i);
  std::sort(kept.begin(), kept.end());
  // Cleared before numbering, so that a mark of 0 in the last loop means a newly selected row.
  std::fill(list.marks.begin(), list.marks.end(), 0);
  int order = 0;
  for (const auto& k : kept) list.marks[k.second] = ++order;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (now[i] && list.marks[i] == 0) list.marks[i] = ++order;
  list.chosen = order;
}

// The result follows the list, not the order of choosing. `current` counts only when nothing is
// chosen, and passing -1 turns that fallback off.
std::vector<int> InfoChosen(const InfoList& list, int current) {
  std::vector<int> out;
  for (std::size_t i = 0; i < list.keys.size(); ++i)
    if (Chosen(list, i)) out.push_back(static_cast<int>(i));
  if (out.empty() && current >= 0 && current < static_cast<int>(list.keys.size())) out.push_back(current);
  return out;
}

namespace {

// A database item's month has a database; every other item is a text file.
bool TextItem(const InfoList& list, const std::string& key) {
  // The key's form is tested before it is cut or made part of a path. A month with a database
  // rules out a text item even if a file of that name exists.
  return IsInfoKey(key) && InfoDatabaseFind(key.substr(2, 4)).empty() && FileExists(TextPath(list.shownCode, key));
}

}  // namespace

int InfoDelete(InfoList& list, int* kept) {
  int removed = 0;
  if (kept) *kept = 0;
  const bool plain = IsPlainCode(list.shownCode);
  // Runs from the end, so that erasing a row does not shift the ones still to be looked at.
  for (std::size_t i = list.keys.size(); i-- > 0;) {
    if (!Chosen(list, i)) continue;
    // A text that is still there must not look deleted.
    if (plain && TextItem(list, list.keys[i]) && KillFile(TextPath(list.shownCode, list.keys[i])) > 0) {
      list.marks[i] = 0;
      if (kept) ++*kept;
      continue;
    }
    // Also reached by items that are no text file, such as those of a database month: they leave
    // the list and nothing is deleted on disk.
    list.keys.erase(list.keys.begin() + static_cast<std::ptrdiff_t>(i));
    list.lines.erase(list.lines.begin() + static_cast<std::ptrdiff_t>(i));
    list.marks.erase(list.marks.begin() + static_cast<std::ptrdiff_t>(i));
    ++removed;
  }
  list.chosen = 0;
  // Going back by the number removed may look at some rows twice, but a row whose headline is
  // loaded is no longer six bytes long and is not read again.
  list.processed = std::max(0, list.processed - removed);
  return removed;
}

int InfoSwap(InfoList& list) {
  // With -1 the current row cannot stand in for a choice: two rows must really be chosen.
  const std::vector<int> two = InfoChosen(list, -1);
  if (two.size() != 2) return 49;
  const auto a = static_cast<std::size_t>(two[0]), b = static_cast<std::size_t>(two[1]);
  const std::string& ka = list.keys[a];
  const std::string& kb = list.keys[b];
  // The first eight bytes are the date yyyymmdd, so a swap changes the order within one day and
  // never moves an item to another date.
  if (ka.substr(0, 8) != kb.substr(0, 8)) return 50;
  if (!IsPlainCode(list.shownCode) || !TextItem(list, ka) || !TextItem(list, kb)) return 51;
  const std::filesystem::path pa = nativePath(TextPath(list.shownCode, ka));
  const std::filesystem::path pb = nativePath(TextPath(list.shownCode, kb));
  // The passing name is as long as the key, its first character replaced: "20240517.001" gives
  // "$0240517.001". It lies in the same folder, so each step is a plain rename.
  const std::filesystem::path pt = nativePath(TextPath(list.shownCode, "$" + ka.substr(ka.size() - 11)));
  std::error_code ec;
  // The first text steps aside before the second takes its name; renaming straight away could
  // overwrite it.
  sys::rename(pa, pt, ec);
  if (ec) return 52;
  sys::rename(pb, pa, ec);
  if (ec) {
    std::error_code undo;
    sys::rename(pt, pa, undo);
    return 52;
  }
  sys::rename(pt, pb, ec);
  // The second text already bears the first one's name here, so the undo runs in reverse: it goes
  // back first, which frees the name for the one set aside.
  if (ec) {
    std::error_code undo;
    sys::rename(pa, pb, undo);
    sys::rename(pt, pa, undo);
    return 52;
  }
  // The keys stay where they are; the texts, and so the lines, changed places.
  std::swap(list.lines[a], list.lines[b]);
  return 0;
}

bool InfoOpenerStep(InfoList& list, int step) {
  // Rounded up, so a last code shorter than four characters still counts: ten characters are three
  // codes.
  const int n = static_cast<int>(list.openers.size() + 3) / 4;
  if (n <= 0) return false;
  // An opener code not found in the string makes the step count from the first code.
  int at = 0;
  for (int i = 0; i < n; ++i)
    if (RightTrim(list.openers.substr(static_cast<std::size_t>(i) * 4, 4)) == list.openerCode) at = i;
  // The second n lifts a negative remainder, as % keeps the sign in C++: from place 0 of 3, step
  // -1 gives -1, then 2.
  const int next = ((at + step) % n + n) % n;
  const std::string code = Pad4(list.openers.substr(static_cast<std::size_t>(next) * 4, 4));
  // Tested before ShowCode, which would overwrite the list's codes even for an unknown one.
  if (CodeIndex(code) <= 0) return false;
  ShowCode(list, code, true);
  return true;
}

bool InfoRelatedStep(InfoList& list, int step) {
  const int n = static_cast<int>(list.related.size());
  if (n <= 0) return false;
  const int next = ((list.relatedAt + step) % n + n) % n;
  const std::string code = Pad4(list.related[static_cast<std::size_t>(next)]);
  if (CodeIndex(code) <= 0) return false;
  ShowCode(list, code, false);
  list.relatedAt = next;
  // The name added by an earlier step is cut off at its mark before the new one is added, so names
  // do not pile up. Back at place 0 the opener's own heading is left.
  list.heading = list.heading.substr(0, std::min<std::size_t>(list.heading.size(), 48));
  const std::size_t mark = list.heading.find("※"_sj);
  if (mark != std::string::npos) list.heading.resize(mark);
  if (next > 0) list.heading += "※"_sj + list.name;
  return true;
}

std::vector<std::string> InfoOutputLines(const InfoList& list, int current) {
  std::vector<std::string> out;
  // The items go through the reader in list order, whatever order they were chosen in.
  for (int i : InfoChosen(list, current)) InfoRead(list.shownCode, list.keys[static_cast<std::size_t>(i)], out);
  return out;
}

std::vector<std::string> InfoLineTexts(const std::string& code, const std::vector<std::string>& keys,
                                       const std::vector<int>& marks) {
  std::vector<std::string> out;
  // Entry 0 of the marks is a count and not a mark, so the search for an order starts at entry 1.
  const int count = marks.empty() ? 0 : marks[0];
  // With 201 keys and marks this is 200. With either one empty it is -1, and the inner loop does
  // not run.
  const int last = std::min<int>(kInfoLineItems, static_cast<int>(std::min(keys.size(), marks.size())) - 1);
  // Each order is looked up from the start and the first entry bearing it is read; an order that
  // no entry bears is passed over.
  for (int order = 1; order <= count; ++order)
    for (int j = 1; j <= last; ++j)
      if (marks[static_cast<std::size_t>(j)] == order) {
        InfoRead(code, keys[static_cast<std::size_t>(j)], out);
        break;
      }
  if (count == 0 && !keys.empty()) InfoRead(code, keys[0], out);
  return out;
}

InfoLineArgs InfoLineArgsOf(const InfoList& list, const std::string& path) {
  InfoLineArgs a;
  a.level = list.level;
  a.record = list.record;
  a.date = list.listDate;
  a.path = path;
  // One entry more than the items, because entry 0 is set apart for the count and the fallback
  // item. Row 0 goes to entry 1 and row 199 to entry 200; later rows are not passed.
  a.keys.assign(kInfoLineItems + 1, std::string());
  a.marks.assign(kInfoLineItems + 1, 0);
  a.marks[0] = list.chosen;
  for (std::size_t i = 0; i < list.keys.size() && i < kInfoLineItems; ++i) {
    a.keys[i + 1] = list.keys[i];
    a.marks[i + 1] = list.marks[i];
  }
  // The item InfoLineTexts falls back on when the count is 0.
  if (!list.keys.empty()) a.keys[0] = list.keys[0];
  return a;
}

}  // namespace zano
