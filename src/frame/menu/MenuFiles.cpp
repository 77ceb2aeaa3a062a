// The product menu's page names, saved selections, item memos and news lists.
#include "menu/MenuFiles.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "RecordFile.h"
#include "RecordLayout.h"
#include "SysFile.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "startup/SaveLeftovers.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "text/SaveList.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace zano {

using namespace literals;

namespace {

std::vector<std::string> ReadLines(const std::string& name, int maxLines, bool* unread = nullptr) {
  std::vector<std::string> lines;
  LineReader reader;
  const bool opened = reader.open(nativePath(name));
  std::string line;
  while (opened && (maxLines < 0 || static_cast<int>(lines.size()) < maxLines) && reader.next(line))
    lines.push_back(line);
  if (unread) *unread = reader.unread();
  return lines;
}

bool Digits(const std::string& text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                     text.begin() + static_cast<std::ptrdiff_t>(from + count),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// A number of a selection line as "###0" lays it: right-aligned in four characters, and
// with all its digits when it has five (the picture formatting would cut the first, and
// slot 12345 would be saved as slot 2345).
std::string SelectionNumber(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%4d", value);
  return buf;
}

// A number 1 .. 32767 as "###0" lays it: leading blanks, then digits.
bool PictureNumber(std::string_view text, int& value) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos || first + 5 < text.size()) return false;
  long v = 0;
  for (char c : text.substr(first)) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 32767) return false;
  value = static_cast<int>(v);
  return true;
}

const RecordKind kMenuPageRec{
    .name = "menu page",
    .length = kMenuPageRecLen,
    .fields = {{.name = "Name", .offset = 0, .width = kMenuPageNameLen, .type = FieldType::Text},
               {.name = "LineEnd", .offset = kMenuPageNameLen, .width = 2, .type = FieldType::Literal,
                .allowed = "\r\n"}},
    .freeRecord = {},
    .rule = {},
    .files = {"DATA/MENU0000.DEF"},
};
const RecordKindRegistrar kMenuPageRecRegistered(kMenuPageRec);

}  // namespace

bool SelectionLineParses(std::string_view line, int& slot, int& place) {
  if (RecordParseSkipped()) {
    // As a reader without the parse: two numbers apart, whatever stands between them.
    std::istringstream in{std::string(line)};
    long a = 0, b = 0;
    if (!(in >> a >> b)) return false;
    slot = static_cast<int>(std::clamp(a, 0L, 32767L));
    place = static_cast<int>(std::clamp(b, 0L, 32767L));
    return true;
  }
  // The slot takes four characters, or five digits from 10000 on; the place the rest.
  for (std::size_t width = 4; width <= 5 && width < line.size(); ++width) {
    int s = 0, p = 0;
    if (!PictureNumber(line.substr(0, width), s) || !PictureNumber(line.substr(width), p)) continue;
    if (SelectionNumber(s) + SelectionNumber(p) == line) {
      slot = s;
      place = p;
      return true;
    }
  }
  return false;
}

MenuPlace MenuPlaceOf(int slot) {
  MenuPlace p;
  if (slot < 1) return p;
  p.block = (slot + 399) / 400;
  const int pageInBlock = (slot - p.block * 400 + 419) / 20;  // 1 .. 20
  p.page = (p.block - 1) * kMenuBlockPages + pageInBlock - 1;
  p.row = ((slot - 1) % 20) / 2 + 1;
  p.column = slot % 2 == 1 ? 1 : 2;
  return p;
}

// ---- Page names -------------------------------------------------------------------------

const RecordKind& MenuPageRecKind() { return kMenuPageRec; }

Records MenuPagesRecords(const std::string& bytes) { return RecordsOf(bytes, kMenuPageRecLen, ParseOf(kMenuPageRec)); }

std::vector<std::string> MenuPagesRead(bool* unreadable) {
  std::vector<std::string> names;
  const Records file = ReadRecords(nativePath(Env().MenuDir + "MENU0000.DEF"), kMenuPageRecLen, ParseOf(kMenuPageRec));
  // A file cut short or added to is not a menu with fewer pages: it is told as unread.
  if (unreadable) *unreadable = !file.usable();
  if (!file.usable()) return names;
  names.reserve(static_cast<std::size_t>(file.count));
  for (std::int64_t n = 1; n <= file.count; ++n) names.emplace_back(file.record(n).substr(0, kMenuPageNameLen));
  return names;
}

std::string MenuPagesBytes(const std::string& old, const std::vector<std::string>& names) {
  std::string bytes = old;
  bytes.resize(std::max(names.size() * kMenuPageRecLen, old.size()), ' ');
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::string rec(kMenuPageRecLen, ' ');
    field::putField(rec, 0, kMenuPageNameLen, names[k]);
    rec[20] = '\r';
    rec[21] = '\n';
    bytes.replace(k * kMenuPageRecLen, kMenuPageRecLen, rec);
  }
  return bytes;
}

bool MenuPagesWrite(const std::vector<std::string>& names) {
  const std::string file = Env().MenuDir + "MENU0000.DEF";
  std::string old;
  // A file that is there but cannot be read whole, or is damaged, is not rewritten.
  const ReadStatus status = ReadFileWhole(nativePath(file), old);
  if (status == ReadStatus::Failed || !MenuPagesRecords(old).usable()) return false;
  return replaceFile(nativePath(file), MenuPagesBytes(old, names));
}

// ---- Saved selections ---------------------------------------------------------------------

std::string SelectionFile(int n) {
  return Env().MenuDir + "MENU-" + FormatInt("000", static_cast<std::int16_t>(n)) + ".DEF";
}

std::vector<std::string> SelectionNames() {
  std::vector<std::string> names;
  for (int n = 1; n <= kMenuSelectionsMax; ++n) {
    const std::string file = SelectionFile(n);
    // A name taken by what is no file (a folder) is no missing selection: the list would
    // end there and every selection after it would be gone without a word.
    const bool exists = FileExists(file);
    if (!exists && !NameTaken(file)) break;
    bool unread = !exists;
    const std::vector<std::string> first = exists ? ReadLines(file, 1, &unread) : std::vector<std::string>{};
    // A selection whose name cannot be read keeps its place in the list, said as such.
    if (unread)
      names.push_back("MENU-" + FormatInt("000", static_cast<std::int16_t>(n)) + ".DEF を読めません"_sj);
    else
      names.push_back(first.empty() ? std::string() : RightTrim(first.front()));
  }
  return names;
}

bool SelectionRead(int n, int slotCount, std::vector<std::int16_t>& marks, bool* damaged) {
  if (damaged) *damaged = false;
  std::fill(marks.begin(), marks.end(), std::int16_t{0});
  slotCount = std::min(slotCount, static_cast<int>(marks.size()) - 1);
  std::string bytes;
  if (ReadFileWhole(nativePath(SelectionFile(n)), bytes) != ReadStatus::Ok) return false;
  if (bytes.empty()) return true;  // not even a name: an empty selection
  // Every line the writer makes ends in CR LF: a last line without it was cut, and the
  // numbers left of it may be another slot or place. Each product line is two numbers as
  // "###0" lays them; any other line is no selection the program saved.
  std::vector<std::string_view> lines;
  const std::string_view text(bytes);
  std::size_t at = 0;
  bool whole = true;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string_view::npos) {
      whole = RecordParseSkipped();
      if (whole) lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  struct Kept {
    int slot, place;
  };
  std::vector<Kept> kept;
  std::vector<bool> seen(static_cast<std::size_t>(std::max(slotCount, 0)) + 1, false);
  for (std::size_t i = 1; i < lines.size() && whole; ++i) {
    int slot = 0, place = 0;
    if (!SelectionLineParses(lines[i], slot, place)) {
      whole = false;
      break;
    }
    // A slot the master no longer holds (a shorter master) or one named twice is passed
    // over; the kept ones are numbered again below.
    if (slot < 1 || slot > slotCount || place < 1 || seen[static_cast<std::size_t>(slot)]) continue;
    seen[static_cast<std::size_t>(slot)] = true;
    kept.push_back({slot, place});
  }
  // Part of a selection is not the selection the user saved: nothing of it is marked.
  if (!whole) {
    if (damaged) *damaged = true;
    return false;
  }
  std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.place < b.place; });
  for (std::size_t i = 0; i < kept.size(); ++i)
    marks[static_cast<std::size_t>(kept[i].slot)] = static_cast<std::int16_t>(i + 1);
  if (!marks.empty()) marks[0] = static_cast<std::int16_t>(kept.size());
  return true;
}

bool SelectionWrite(int n, const std::string& name, int slotCount, const std::vector<std::int16_t>& marks) {
  std::string text = name + "\r\n";
  slotCount = std::min(slotCount, static_cast<int>(marks.size()) - 1);
  for (int s = 1; s <= slotCount; ++s) {
    const std::int16_t place = marks[static_cast<std::size_t>(s)];
    if (place > 0)
      text += SelectionNumber(s) + SelectionNumber(place) + "\r\n";
  }
  return replaceFile(nativePath(SelectionFile(n)), text);
}

bool SelectionDelete(int n) {
  // The selections after n move down one place and the last name goes, all in one commit:
  // renamed one by one, a failure part way left a gap, and every selection after the gap
  // was gone from the menu (the list is read up to the first missing file).
  if (!FileExists(SelectionFile(n))) return false;
  // A list an earlier save left is finished first, so it is never replayed over this one.
  if (!MasterSaveFinish()) return false;
  SaveList save(nativePath(MenuSaveList()));
  int last = n;
  for (int j = n + 1; j <= kMenuSelectionsMax && FileExists(SelectionFile(j)); ++j) {
    std::string bytes;
    if (ReadFileWhole(nativePath(SelectionFile(j)), bytes) != ReadStatus::Ok) return false;
    save.replace(nativePath(SelectionFile(j - 1)), std::move(bytes));
    last = j;
  }
  save.remove(nativePath(SelectionFile(last)));
  const SaveListStatus status = save.commit();
  // A list left standing by a failed step is the next reader's to finish: finished now,
  // the delete is judged by what the files then hold.
  return status == SaveListStatus::Ok || (status == SaveListStatus::Incomplete && MasterSaveFinish());
}

// ---- Memos ----------------------------------------------------------------------------------

std::string MemoFile(int slot) {
  return Env().MenuDir + "MEMO" + FormatInt("0000", static_cast<std::int16_t>(slot)) + ".DEF";
}

std::vector<std::string> MemoRead(int slot, int maxLines, bool* unread) {
  return ReadLines(MemoFile(slot), maxLines, unread);
}

// ---- News items --------------------------------------------------------------------------------

std::vector<std::string> NewsNames(const std::string& code, int date, bool& unlisted) {
  unlisted = false;
  std::vector<std::string> names;  // highest first
  const std::string trimmed = RightTrim(code);
  if (!IsPlainFileName(trimmed)) return names;
  int year = date / 10000, month = date / 100 % 100;
  for (int m = 0; m < 12 && names.size() < 10; ++m) {
    const std::string pattern = Env().InfoDir + trimmed + "\\" +
                                FormatLong("0000", year) + FormatInt("00", static_cast<std::int16_t>(month)) +
                                "??.*";
    bool failed = false;
    const std::vector<DirEntry> listed = DirList(0, pattern, failed);
    if (failed && NameTaken(Env().InfoDir + trimmed)) unlisted = true;
    for (const DirEntry& e : listed) {
      if (!Digits(e.name, 0, 8) || std::stol(e.name.substr(0, 8)) > date) continue;
      const auto below = std::find_if(names.begin(), names.end(), [&](const std::string& n) { return n < e.name; });
      if (names.size() < 10) {
        names.insert(below, e.name);
      } else if (below != names.end()) {
        names.insert(below, e.name);
        names.pop_back();
      }
    }
    if (--month == 0) {
      month = 12;
      --year;
    }
  }
  return names;
}

std::vector<std::string> NewsEntries(const std::string& code, const std::vector<std::string>& names) {
  std::vector<std::string> entries;
  const std::string folder = Env().InfoDir + RightTrim(code) + "\\";
  for (const std::string& name : names) {
    const std::vector<std::string> head = ReadLines(folder + name, 1);
    entries.push_back(name.substr(2, 6) + "  " + (head.empty() ? std::string() : head.front()));
  }
  return entries;
}

}  // namespace zano
