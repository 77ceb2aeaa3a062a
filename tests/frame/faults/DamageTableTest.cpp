// Every kind of file a program folder keeps, damaged every way a disk or a backup copy
// leaves a file (cut short by a byte, in the middle of a record, to half, to nothing; a
// partial record or a record of garbage added; a folder in its place), under every user
// action of the file-fault table that reads it. After each run and the next start:
//   - the damaged file holds every byte it held (a folder is still a folder): no save or
//     removal wrote over it or took it away;
//   - the window shows what it shows with the file whole, or the user was told;
//   - every other file is as the action leaves it with the file whole, or the user was
//     told: nothing was computed from less than the file holds and saved as fact.
//
// The kinds come from a seeded program folder, walked as it lies: a seed file of a kind
// that has no row here fails, and so does a kind of fixed records that no action reads.
// The actions are the fault table's rows; which files each reads is what its opens met.
// ZANO_DAMAGE_PLANT=tail runs the table with the record reader made to miss a partial
// tail, which must make its rows fail. The field rows at the end damage every field of
// every record kind in place.
#include "FaultTable.h"

#include "Cp932.h"
#include "FolderTree.h"
#include "RecordDamage.h"
#include "RecordFile.h"
#include "RecordLayout.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "screen/CellScreen.h"
#include "startup/ProcOPEN.h"
#include "windows/ListWindowShell.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace zano::test {
namespace {

// ---- The kinds of files -------------------------------------------------------------------------

struct FileKind {
  // The file's path below the program folder, '/' between folders: '#' stands for a
  // digit, '*' for any run of characters but '/'.
  const char* pattern;
  // Its record length; 0 for a file that is not made of fixed records (text, a database,
  // a picture), which a cut cannot be told from a shorter file: only a folder in its place
  // is damage the program can see; -1 for an input the user hands the program, which it
  // does not keep.
  int length;
};

// First match wins.
const FileKind kKinds[] = {
    // The price store: day records of a month, an option strike's month, a year's totals,
    // a stock's year.
    {"HOST/DATA/*/######.DBF", 52},
    {"HOST/DATA/*/*/######.DBF", 52},
    {"HOST/DATA/*/####_#.DBF", 52},
    {"HOST/CORP/####/########.DBF", 52},
    // The master's contract months and costs.
    {"HOST/DATA/*DATE.DBF", 16},
    {"HOST/DATA/*COST.DBF", 256},
    // Market news: the items as text, the index as a database.
    {"HOST/INFO/*/########.###", 0},
    {"HOST/INFO/INFO####.MDB", 0},
    // A broker folder: accounts, addresses, product lists, trades and their extensions,
    // sums, book, discounts, memos; the initial copies of its files.
    {"DATA/$$##/DATA0000.DEF", 208},
    {"DATA/$$##/ADDR0000.DEF", 212},
    {"DATA/$$##/CODE####.DEF", 0},
    {"DATA/$$##/HIST####.DAT", 76},
    {"DATA/$$##/GIVE####.DAT", 80},
    {"DATA/$$##/BOOK####.DAT", 99},
    {"DATA/$$##/DATA####.DAT", 0},
    {"DATA/$$##/DISC####.DAT", 64},
    {"DATA/$$##/MEMO####.DEF", 0},
    {"DATA/$$##/INIT/*", 0},
    // The master, the host records, the settings records.
    {"DATA/CODE0000.DEF", 128},
    {"DATA/CONV0000.DEF", 208},
    {"DATA/INIT0000.DEF", 278},
    {"DATA/INIT0001.DEF", 256},
    {"DATA/PASS0000.DEF", 120},
    {"DATA/PATH0000.DEF", 208},
    {"DATA/TAKE0000.DEF", 78},
    // The stock multipliers an outside stock source's import reads.
    {"DATA/CORP_GPK.DAT", 12},
    {"DATA/CORP_GPO.DAT", 12},
    {"DATA/MENU0000.DEF", 22},
    {"DATA/MENU-###.DEF", 0},
    {"DATA/MEMO####.DEF", 0},
    // The chart settings: per-product lines, the periods' settings, indicator lists, named
    // patterns and signals.
    {"DATA/LINE-###.DBF", 498},
    {"DATA/LINE####.DBF", 256},
    {"DATA/DAYS-###.DEF", 134},
    {"DATA/GRPH####.DEF", 0},
    {"DATA/LINE-###.DEF", 0},
    {"DATA/SIGN-###.DEF", 0},
    {"DATA/INFO.TXT", 0},
    {"DATA/INIT/*", 0},
    // The program folder's own files.
    {"MSG.DEF", 80},
    {"FUN.DEF", 80},
    {"CHK.DEF", 80},
    {"CONV.DEF", 0},
    {"FONT_16.GIF", 0},
    {"GOOD.PRN", 0},
    {"ZANO-WIN.DEF", 0},
    {"ZANO-WIN.HTM", 0},
    // What a conversion reads: the user's input, not a file the program keeps (-1).
    {"CONV/*", -1},
    // A set-up archive handed over for the next start, unpacked and removed by it.
    {"ZANO_###.LZH", -1},
    // The remembered login's secret beside the settings store: text, not records. One a
    // crash left cut short keys nothing any more and is made anew by design.
    {"remember.key", 0},
    // The rows of a first start: the seed the program ships, which it only reads, and the
    // new program folder made from it, whose files are the seed's copies.
    {"seed/*", -1},
    {"seed/*/*", -1},
    {"home/*", 0},
    {"home/*/*", 0},
    // The maintenance's backup.
    {"BK/*", 0},
    {"BK/*/*", 0},
    {"BK/*/*/*", 0},
    {"BK/*/*/*/*", 0},
};

bool Match(const char* pattern, const char* name) {
  for (;; ++pattern, ++name) {
    switch (*pattern) {
      case '\0': return *name == '\0';
      case '*':
        for (const char* at = name;; ++at) {
          if (Match(pattern + 1, at)) return true;
          if (*at == '\0' || *at == '/') return false;
        }
      case '#':
        if (*name < '0' || *name > '9') return false;
        break;
      default:
        if (std::toupper(static_cast<unsigned char>(*pattern)) != std::toupper(static_cast<unsigned char>(*name)))
          return false;
    }
  }
}

const FileKind* KindOf(const std::string& relative) {
  for (const FileKind& k : kKinds)
    if (Match(k.pattern, relative.c_str())) return &k;
  return nullptr;
}

// Damage the program does not yet tell, each with why: run, and printed when a run meets
// it, but not failed, so that the list shows what is left. A gap mended is taken off.
struct KnownGap {
  const char* pattern;
  bool folderOnly;  // only a folder in the file's place
  const char* why;
};
const KnownGap kKnownGaps[] = {
    {"DATA/LINE-###.DEF", true, "a named pattern's text file in a folder's place reads as no pattern"},
    {"DATA/SIGN-###.DEF", true, "a named signal's text file in a folder's place reads as no signal"},
    {"HOST/INFO/*/########.###", true, "a news item's text in a folder's place is passed over by the list"},
    {"DATA/INIT/*", true, "an initial copy in a folder's place is not told by the start's restore"},
    {"DATA/$$##/INIT/*", true, "an initial copy in a folder's place is not told by the start's restore"},
};

const KnownGap* GapOf(const std::string& file, bool folder) {
  for (const KnownGap& g : kKnownGaps)
    if ((folder || !g.folderOnly) && Match(g.pattern, file.c_str())) return &g;
  return nullptr;
}

// ---- Damage ------------------------------------------------------------------------------------

// FieldDamaged: one field of records, or a whole record, damaged in place (the field rows).
enum class Damage { CutByOne, CutMidRecord, CutToHalf, CutToZero, PartialAdded, GarbageAdded, Folder, FieldDamaged };
constexpr Damage kRecordDamages[] = {Damage::CutByOne,     Damage::CutMidRecord, Damage::CutToHalf,
                                     Damage::CutToZero,    Damage::PartialAdded, Damage::GarbageAdded,
                                     Damage::Folder};

const char* DamageName(Damage d) {
  switch (d) {
    case Damage::CutByOne: return "cut by one byte";
    case Damage::CutMidRecord: return "cut in the middle of its last record";
    case Damage::CutToHalf: return "cut to half";
    case Damage::CutToZero: return "cut to nothing";
    case Damage::PartialAdded: return "a partial record added";
    case Damage::GarbageAdded: return "a record of garbage added";
    case Damage::Folder: return "a folder in its place";
    case Damage::FieldDamaged: return "a field damaged";
  }
  return "?";
}

// A record no field of any record file reads as a value: bytes that are no CP932 text,
// no date and no number.
std::string Garbage(int length) { return std::string(static_cast<std::size_t>(length), '\xFF'); }

// The damaged bytes; nullopt where the damage does not apply to a file of this size.
std::optional<std::string> Damaged(const std::string& bytes, int length, Damage d) {
  const auto len = static_cast<std::size_t>(length);
  switch (d) {
    case Damage::CutByOne:
      if (bytes.empty()) return std::nullopt;
      return bytes.substr(0, bytes.size() - 1);
    case Damage::CutMidRecord:
      if (bytes.size() < len) return std::nullopt;
      return bytes.substr(0, bytes.size() - len / 2);
    case Damage::CutToHalf: {
      // Mid-record at about half: a cut at a record's end is a shorter file, not damage.
      if (bytes.size() < 2 * len) return std::nullopt;
      const std::size_t half = bytes.size() / 2 / len * len + len / 2;
      return bytes.substr(0, half);
    }
    case Damage::CutToZero:
      if (bytes.empty()) return std::nullopt;
      return std::string();
    case Damage::PartialAdded: return bytes + Garbage(length).substr(0, len / 2);
    case Damage::GarbageAdded: return bytes + Garbage(length);
    case Damage::Folder: return std::string();
    case Damage::FieldDamaged: return std::nullopt;
  }
  return std::nullopt;
}

// ---- One run ------------------------------------------------------------------------------------

struct Outcome {
  Files files;
  std::string shows;
  std::vector<QString> boxes;  // every box of the opening and the action
  int toldElsewhere = 0;
  bool unread = false;
  bool stepsFailed = false;  // the user could not take the row's steps
  std::vector<std::string> opened;
  bool damagedIsFolder = false;
};

// Whether a window says, on its message line or in a label, that a file could not be read.
bool SaysSo(const QWidget* w) {
  if (!w) return false;
  const auto says = [](const QString& t) {
    return t.contains(QStringLiteral("読めません")) || t.contains(QStringLiteral("読み込めません")) ||
           t.contains(QStringLiteral("読めなかった")) || t.contains(QStringLiteral("読めない")) ||
           t.contains(QStringLiteral("壊れて"));
  };
  if (const auto* shell = dynamic_cast<const ListWindowShell*>(w))
    if (says(cp932ToQString(shell->MsgLineCells().RowText(1)))) return true;
  for (const QLabel* l : w->findChildren<QLabel*>())
    if (says(l->text())) return true;
  return false;
}

std::string Relative(const fs::path& root, const std::string& absolute) {
  std::error_code ec;
  const fs::path r = fs::relative(fs::path(absolute), fs::weakly_canonical(root, ec), ec);
  return ec ? std::string() : r.generic_string();
}

// The damage a field row plants: the file's bytes in, the damaged bytes out (nullopt where
// the file holds no record it applies to).
using FieldDamager = std::function<std::optional<std::string>(const std::string&)>;

// Runs the row with `damaged` (a name below the program folder) damaged as `d` once the
// row's folder is prepared (Damage::FieldDamaged: as `fieldDamage` makes it); without a
// name, runs it whole and records what it opened.
Outcome RunDamaged(const FaultAction& row, const std::string& damaged, int length, Damage d,
                   std::string* damagedBytes = nullptr, const FieldDamager& fieldDamage = {}) {
  Outcome out;
  FaultRun run;
  if (row.prepare) row.prepare(run);
  ChildFrame::Settle();
  const fs::path target = run.root() / damaged;
  if (!damaged.empty()) {
    const std::optional<std::string> bytes =
        d == Damage::FieldDamaged ? fieldDamage(readFile(target)) : Damaged(readFile(target), length, d);
    if (d == Damage::Folder) {
      fs::remove(target);
      fs::create_directory(target);
    } else {
      writeFile(target, *bytes);
    }
    if (damagedBytes) *damagedBytes = *bytes;
  }
  // The opens the row makes, recorded by the seam armed at an operation it never reaches.
  ArmFileFault(run.root(), LONG_MAX, FileFault::Eio);
  {
    // A row's steps may assert what a whole file lets the user do; with a damaged file the
    // window may rightly refuse them. That is judged below, not failed here.
    testing::TestPartResultArray results;
    {
      testing::ScopedFakeTestPartResultReporter quiet(testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                                                      &results);
      if (row.open) row.open(run);
      ChildFrame::Settle();
      // What the window said before the action closed it counts as well.
      out.unread = SaysSo(run.window());
      bool stopped = false;
      for (int i = 0; i < results.size(); ++i) stopped = stopped || results.GetTestPartResult(i).fatally_failed();
      if (!stopped) row.act(run);
      ChildFrame::Settle();
    }
    for (int i = 0; i < results.size(); ++i)
      if (results.GetTestPartResult(i).failed()) out.stepsFailed = true;
    if (damaged.empty())
      for (int i = 0; i < results.size(); ++i)
        if (results.GetTestPartResult(i).failed())
          ADD_FAILURE() << "the row's steps fail with every file whole: " << results.GetTestPartResult(i).message();
  }
  const FileFaultReport report = DisarmFileFault();
  for (const std::string& path : report.opened) out.opened.push_back(Relative(run.root(), path));
  if (row.shows) out.shows = row.shows(run);
  out.unread = out.unread || (row.saysUnread && row.saysUnread(run)) || SaysSo(run.window());
  for (const MessageRequest& m : run.shown) out.boxes.push_back(m.text);
  out.toldElsewhere = run.toldElsewhere;
  // The user closes what the action opened and the program ends; the next start does what
  // it does before anything reads the folder.
  EndRun(run);
  InitCopiesRestore();
  BrokerBackup();
  out.files = Snapshot(run.root());
  out.damagedIsFolder = !damaged.empty() && fs::is_directory(target);
  return out;
}

// ---- The judgement --------------------------------------------------------------------------------

// The first line where what the window shows differs from what it shows with the file whole.
std::string FirstDifference(const std::string& shows, const std::string& whole) {
  std::istringstream a(shows), b(whole);
  std::string x, y;
  while (true) {
    const bool more = static_cast<bool>(std::getline(a, x)), moreWhole = static_cast<bool>(std::getline(b, y));
    if (!more && !moreWhole) return {};
    if (!more) x = "(nothing)";
    if (!moreWhole) y = "(nothing)";
    if (x != y || !more || !moreWhole) return "    shows: " + x + "\n    whole: " + y + "\n";
  }
}

// What went wrong in one damaged run, as lines; empty when the run is sound.
std::string Judge(const Outcome& whole, const Outcome& r, const std::string& damaged, int length, Damage d,
                  const std::string& damagedBytes) {
  std::ostringstream fault;
  const int told = ExtraBoxes(r.boxes, whole.boxes) + r.toldElsewhere + (r.unread ? 1 : 0);

  // Every byte the damaged file held is still there. A file cut to nothing is a whole
  // empty file, which a save may fill.
  if (d == Damage::Folder) {
    if (!r.damagedIsFolder) fault << "  the folder in the file's place was removed or written over\n";
  } else if (d != Damage::CutToZero) {
    const auto it = r.files.find(damaged);
    // A record of garbage that the program takes for a record (a price record has no bytes
    // that are no price) may be saved around, but is kept where it stands.
    const std::size_t garbageAt = damagedBytes.size() - std::min(damagedBytes.size(), static_cast<std::size_t>(length));
    const bool garbageKept = d == Damage::GarbageAdded && told == 0 && it != r.files.end() &&
                             it->second.size() >= damagedBytes.size() &&
                             it->second.compare(garbageAt, static_cast<std::size_t>(length), damagedBytes, garbageAt,
                                                static_cast<std::size_t>(length)) == 0;
    if (it == r.files.end())
      fault << "  the damaged file was removed\n";
    else if (it->second != damagedBytes && !garbageKept)
      fault << "  the damaged file was written over (" << damagedBytes.size() << " bytes before, "
            << it->second.size() << " after)\n";
  }

  // A file cut to nothing is a whole file without records: what the window shows of it and
  // what a save makes of it are the file's own.
  if (d == Damage::CutToZero) return fault.str();

  // The window shows the file whole, or says it cannot.
  if (r.shows != whole.shows && told == 0)
    fault << "  the window shows other than with the file whole, and nothing says why\n" << FirstDifference(r.shows, whole.shows);

  // Every other file as the action leaves it with the file whole, or the user told.
  if (told == 0) {
    std::set<std::string> names;
    for (const Files* f : {&whole.files, &r.files})
      for (const auto& [name, bytes] : *f) names.insert(name);
    for (const std::string& name : names) {
      // The start's one backup of the broker folder copies what it finds, damage and all.
      if (name == damaged || name.rfind(damaged + "/", 0) == 0 || name.find("/BAKVB61.66/") != std::string::npos)
        continue;
      const auto a = whole.files.find(name), b = r.files.find(name);
      const bool same = (a == whole.files.end()) == (b == r.files.end()) && (a == whole.files.end() || a->second == b->second);
      if (!same) fault << "  " << name << " is not as the action leaves it with the file whole, and nothing says why\n";
    }
    if (r.stepsFailed) fault << "  the user could not take the action's steps, and nothing says why\n";
  }
  return fault.str();
}

// ---- The rows: every action with every kind of file it reads -------------------------------------

struct Reach {
  std::size_t row;
  std::string file;  // the first file of its kind the action opened
  const FileKind* kind;
};

// The files an action reads, one of each kind, by a run with every file whole. Names that
// the row prepared (not what the action itself made) count.
std::vector<Reach> Reaches(std::size_t row, const Outcome& whole, const Files& prepared, std::string* unknown) {
  std::vector<Reach> out;
  std::set<const FileKind*> kinds;
  for (const std::string& name : whole.opened) {
    if (!prepared.count(name)) continue;
    const FileKind* k = KindOf(name);
    if (!k) {
      if (unknown) *unknown += "  " + name + "\n";
      continue;
    }
    if (k->length >= 0 && kinds.insert(k).second) out.push_back({row, name, k});
  }
  return out;
}

Files Prepared(const FaultAction& row) {
  FaultRun run;
  if (row.prepare) row.prepare(run);
  ChildFrame::Settle();
  return Snapshot(run.root());
}

bool Planted() {
  const char* v = std::getenv("ZANO_DAMAGE_PLANT");
  return v && std::string(v) == "tail";
}

// The faults of every damaged run of one action, each headed by the file and the damage.
std::string DamageRow(std::size_t index, int* runs = nullptr) {
  const FaultAction& row = FaultRows()[index];
  const Outcome whole = RunDamaged(row, {}, 0, Damage::Folder);
  std::string unknown;
  const Files prepared = Prepared(row);
  const std::vector<Reach> reaches = Reaches(index, whole, prepared, &unknown);
  std::string faults;
  if (!unknown.empty()) faults += "files of no kind of the table:\n" + unknown;
  for (const Reach& reach : reaches) {
    for (Damage d : kRecordDamages) {
      if (reach.kind->length == 0 && d != Damage::Folder) continue;
      if (d != Damage::Folder && !Damaged(prepared.at(reach.file), reach.kind->length, d)) continue;
      std::string damagedBytes;
      const Outcome r = RunDamaged(row, reach.file, reach.kind->length, d, &damagedBytes);
      if (runs) ++*runs;
      const std::string fault = Judge(whole, r, reach.file, reach.kind->length, d, damagedBytes);
      if (const KnownGap* gap = GapOf(reach.file, d == Damage::Folder)) {
        if (!fault.empty()) {
          std::printf("known gap (%s): %s, %s\n", gap->why, reach.file.c_str(), DamageName(d));
          continue;
        }
      }
      if (!fault.empty()) faults += reach.file + ", " + DamageName(d) + ":\n" + fault;
    }
  }
  return faults;
}

class DamagedFiles : public testing::TestWithParam<std::size_t> {};

TEST_P(DamagedFiles, AreToldAndNeverWrittenOver) {
  if (const OpenFault* open = OpenFaultOf(FaultRows()[GetParam()].name, "damage"); open && !Planted())
    GTEST_SKIP() << "open fault of the program: " << open->why;
  if (Planted()) SetRecordTailIgnored(true);
  int runs = 0;
  const std::string faults = DamageRow(GetParam(), &runs);
  SetRecordTailIgnored(false);
  RecordProperty("runs", runs);
  if (!faults.empty()) ADD_FAILURE() << FaultRows()[GetParam()].name << ":\n" << faults;
}

std::vector<std::size_t> AllRows() {
  std::vector<std::size_t> out(FaultRows().size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = i;
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryAction, DamagedFiles, testing::ValuesIn(AllRows()),
                         [](const testing::TestParamInfo<std::size_t>& p) { return std::string(FaultRows()[p.param].name); });

// The inventory: every file of a seeded program folder is of a kind of the table, and every
// kind of fixed records that the seed holds is read by some action of the table.
TEST(DamageTable, EveryKindOfTheSeedHasARowAndAnAction) {
  TempDir dir;
  const fs::path seed = dir / "seed";
  // The seed as a new program folder gets it: the shipped tree with a short sample store.
  const std::string command = std::string("'") + ZANO_SAMPLEGEN + "' --seed '" + ZANO_DATA_DIR + "' --from 20241201 --to 20241210 '" +
                              seed.string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::set<const FileKind*> seeded;
  std::string unknown;
  for (const auto& [name, bytes] : filesUnder(seed)) {
    const std::string generic = fs::path(name).generic_string();
    if (fs::path(generic).filename() == ".keep" || fs::path(generic).extension() == ".LCK") continue;
    if (const FileKind* k = KindOf(generic))
      seeded.insert(k);
    else
      unknown += "  " + generic + "\n";
  }
  EXPECT_EQ(unknown, "") << "files of the seed that no kind of the table names";

  std::set<const FileKind*> read;
  for (std::size_t i = 0; i < FaultRows().size(); ++i) {
    const Outcome whole = RunDamaged(FaultRows()[i], {}, 0, Damage::Folder);
    for (const Reach& reach : Reaches(i, whole, Prepared(FaultRows()[i]), nullptr)) read.insert(reach.kind);
  }
  std::string unread;
  for (const FileKind* k : seeded)
    if (k->length > 0 && !read.count(k)) unread += std::string("  ") + k->pattern + "\n";
  EXPECT_EQ(unread, "") << "kinds of fixed records that no action of the table reads";
}

// The table can fail: with the record reader made to miss a partial tail, the rows over a
// broker folder's files find the damage they are there to find.
TEST(DamageTable, FailsWhenTheReaderMissesAPartialTail) {
  std::size_t list = FaultRows().size();
  for (std::size_t i = 0; i < FaultRows().size(); ++i)
    if (std::string(FaultRows()[i].name) == "OpenPositionsOpening") list = i;
  ASSERT_LT(list, FaultRows().size());
  SetRecordTailIgnored(true);
  const std::string faults = DamageRow(list);
  SetRecordTailIgnored(false);
  EXPECT_NE(faults.find("HIST0001.DAT, cut by one byte"), std::string::npos) << faults;
}


// ---- The field rows: every field of every record kind, damaged as no writer leaves it ----------
//
// The rows come from the inventory of record kinds (RecordKinds()): for each field, every
// damage its parse refuses (FieldDamages: NULs, letters, one past each end of its range,
// NaN, the infinities, 3e38, INT_MIN) put into every record of the file that the program
// wrote filled; and for each kind whose writers never leave one, a whole record of NULs in
// the middle of the file. Each is run under an action of the table that reads a file of
// the kind and meets the damage (what the user sees or the program leaves differs from a
// run with the file whole): in the suite's quick form the first such action, with
// ZANO_DAMAGE=full every one. Judged as the rows above.
// ZANO_DAMAGE_PLANT=parse runs them with every parse made to accept every record, which
// must make them fail.

struct FieldRow {
  const RecordKind* kind;
  int field;  // index into kind->fields; -1 for a whole record of NULs in the middle
};

void PrintTo(const FieldRow& r, std::ostream* os) {
  *os << r.kind->name << "." << (r.field < 0 ? "(a record of NULs)" : r.kind->fields[static_cast<std::size_t>(r.field)].name);
}

std::vector<FieldRow> AllFieldRows() {
  std::vector<FieldRow> out;
  for (const RecordKind* k : RecordKinds()) {
    for (std::size_t f = 0; f < k->fields.size(); ++f) out.push_back({k, static_cast<int>(f)});
    // A record of NULs is damage only where no writer leaves one (a price file's empty day
    // is one).
    if (!RecordParses(*k, std::string(static_cast<std::size_t>(k->length), '\0'))) out.push_back({k, -1});
  }
  return out;
}

std::string FieldRowName(const FieldRow& r) {
  std::string name = std::string(r.kind->name) + "_" + (r.field < 0 ? "NulRecord" : r.kind->fields[static_cast<std::size_t>(r.field)].name);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

bool OfKind(const RecordKind& kind, const std::string& file) {
  for (const char* pattern : kind.files)
    if (Match(pattern, file.c_str())) return true;
  return false;
}

bool FilledRecord(const RecordKind& kind, std::string_view rec) {
  return RecordParses(kind, rec) && !(kind.freeRecord && kind.freeRecord(rec));
}

// The damager of one row: `bytes` put into the field of every filled record, or a record
// of NULs in place of the middle one.
FieldDamager FieldDamagerOf(const FieldRow& row, const std::string& bytes) {
  return [row, bytes](const std::string& file) -> std::optional<std::string> {
    const RecordKind& kind = *row.kind;
    const auto len = static_cast<std::size_t>(kind.length);
    if (file.size() < len || file.size() % len != 0) return std::nullopt;
    // Which records are filled is judged with the parse in force, whatever the plant.
    const bool skipped = RecordParseSkipped();
    SetRecordParseSkipped(false);
    std::string out = file;
    const std::size_t count = file.size() / len;
    bool changed = false;
    if (row.field < 0) {
      out.replace(count / 2 * len, len, std::string(len, '\0'));
      changed = true;
    } else {
      const RecordField& f = kind.fields[static_cast<std::size_t>(row.field)];
      for (std::size_t n = 0; n < count; ++n) {
        const std::string_view rec(file.data() + n * len, len);
        if (!FilledRecord(kind, rec)) continue;
        out.replace(n * len + f.offset, f.width, bytes);
        changed = true;
      }
    }
    SetRecordParseSkipped(skipped);
    if (!changed || out == file) return std::nullopt;
    return out;
  };
}

bool FullForm() {
  const char* v = std::getenv("ZANO_DAMAGE");
  return v && std::string(v) == "full";
}

bool ParsePlanted() {
  const char* v = std::getenv("ZANO_DAMAGE_PLANT");
  return v && std::string(v) == "parse";
}

// Field damage the program does not yet tell, each with why: run, printed when a run meets
// it, but not failed, so that the list shows what is left. A gap mended is taken off.
struct OpenFieldGap {
  const char* kind;
  const char* field;  // "*" for every field of the kind
  const char* why;
};
const std::vector<OpenFieldGap> kOpenFieldGaps = {
    {"corp multiplier", "*", "no action of the table imports from an outside stock source, which alone reads the multipliers"},
};

const OpenFieldGap* FieldGapOf(const FieldRow& row) {
  for (const OpenFieldGap& g : kOpenFieldGaps) {
    if (std::string(g.kind) != row.kind->name) continue;
    if (std::string(g.field) == "*" ||
        (row.field >= 0 && std::string(g.field) == row.kind->fields[static_cast<std::size_t>(row.field)].name))
      return &g;
  }
  return nullptr;
}

struct FieldRun {
  std::string action;
  std::string file;
  std::string damage;
  std::string fault;  // empty when sound
};

// Whether a damaged run met the damage at all: anything the user sees or the program leaves
// differs from the run with the file whole. A run that did not meet it judges nothing.
bool Met(const Outcome& whole, const Outcome& r, const std::string& damaged, const std::string& damagedBytes) {
  if (r.shows != whole.shows || r.boxes != whole.boxes || r.toldElsewhere != whole.toldElsewhere ||
      r.unread != whole.unread || r.stepsFailed)
    return true;
  Files a = whole.files, b = r.files;
  const auto it = b.find(damaged);
  if (it == b.end() || it->second != damagedBytes) return true;
  a.erase(damaged);
  b.erase(damaged);
  return a != b;
}

// What each action of the table reads with every file whole, found once per test program.
struct ActionReads {
  Files prepared;
  std::optional<Outcome> whole;  // run only for an action whose folder holds a file of a kind asked for
};
ActionReads& ReadsOf(std::size_t action) {
  static std::map<std::size_t, ActionReads> reads;
  auto [it, made] = reads.try_emplace(action);
  if (made) it->second.prepared = Prepared(FaultRows()[action]);
  return it->second;
}

// The file of the kind the action opens that the damage applies to; empty for none.
std::string FileReached(std::size_t action, const FieldRow& row, const std::string& bytes) {
  ActionReads& reads = ReadsOf(action);
  bool holds = false;
  for (const auto& [name, b] : reads.prepared) holds = holds || OfKind(*row.kind, name);
  if (!holds) return {};
  if (!reads.whole) reads.whole = RunDamaged(FaultRows()[action], {}, 0, Damage::Folder);
  for (const std::string& name : reads.whole->opened) {
    const auto it = reads.prepared.find(name);
    if (it != reads.prepared.end() && OfKind(*row.kind, name) && FieldDamagerOf(row, bytes)(it->second)) return name;
  }
  return {};
}

// The runs of one field row: each damage of the field under the first action of the table
// that reads a file of the kind and meets the damage (every such action when `all`). A
// damage no action meets is listed in `unmet`. `reached` says whether any action read a
// file of the kind that the damage could be put into.
std::vector<FieldRun> FieldRowRuns(const FieldRow& row, bool all, bool* reached, std::vector<std::string>* unmet) {
  std::vector<RecordDamage> damages;
  if (row.field < 0) damages.push_back({"a record of NULs in the middle", std::string()});
  else damages = FieldDamages(row.kind->fields[static_cast<std::size_t>(row.field)]);
  std::vector<FieldRun> runs;
  *reached = false;
  for (const RecordDamage& d : damages) {
    bool met = false;
    for (std::size_t i = 0; i < FaultRows().size(); ++i) {
      const std::string file = FileReached(i, row, d.bytes);
      if (file.empty()) continue;
      *reached = true;
      std::string damagedBytes;
      const FaultAction& action = FaultRows()[i];
      const Outcome r = RunDamaged(action, file, row.kind->length, Damage::FieldDamaged, &damagedBytes,
                                   FieldDamagerOf(row, d.bytes));
      const Outcome& whole = *ReadsOf(i).whole;
      if (!Met(whole, r, file, damagedBytes)) continue;
      met = true;
      runs.push_back({action.name, file, d.name, Judge(whole, r, file, row.kind->length, Damage::FieldDamaged, damagedBytes)});
      if (!all) break;
    }
    if (!met) unmet->push_back(d.name);
  }
  return runs;
}

class FieldDamaged : public testing::TestWithParam<FieldRow> {};

TEST_P(FieldDamaged, IsToldAndNeverActedOn) {
  const FieldRow row = GetParam();
  // A field every byte pattern of which is a value its writer stores (a binary count over
  // its whole range) has no damage to tell: named, not judged.
  if (row.field >= 0 && FieldDamages(row.kind->fields[static_cast<std::size_t>(row.field)]).empty())
    GTEST_SKIP() << FieldRowName(row) << ": every value of the field is one its writer stores";
  if (ParsePlanted()) SetRecordParseSkipped(true);
  bool reached = false;
  std::vector<std::string> unmet;
  const std::vector<FieldRun> runs = FieldRowRuns(row, FullForm(), &reached, &unmet);
  SetRecordParseSkipped(false);
  if (const OpenFieldGap* gap = FieldGapOf(row); gap && !reached) {
    std::printf("open gap (%s): %s is reached by no action\n", gap->why, FieldRowName(row).c_str());
    return;
  }
  for (const std::string& d : unmet)
    std::printf("%s: %s is met by no action of the table: nothing a user sees or keeps changes\n", FieldRowName(row).c_str(),
                d.c_str());
  ASSERT_TRUE(reached) << "no action of the table reads a file of kind " << row.kind->name
                       << " holding a record the damage can be put into";
  RecordProperty("runs", static_cast<int>(runs.size()));
  std::string faults;
  int failed = 0;
  for (const FieldRun& r : runs) {
    if (r.fault.empty()) continue;
    ++failed;
    faults += r.action + ", " + r.file + ", " + r.damage + ":\n" + r.fault;
  }
  RecordProperty("failed", failed);
  for (const FieldRun& r : runs)
    std::printf("%s: %s, %s, %s: %s\n", FieldRowName(row).c_str(), r.action.c_str(), r.file.c_str(), r.damage.c_str(),
                r.fault.empty() ? "sound" : "fails");
  if (faults.empty()) return;
  if (const OpenFieldGap* gap = FieldGapOf(row); gap && !ParsePlanted()) {
    std::printf("open gap (%s): %s\n", gap->why, faults.c_str());
    return;
  }
  ADD_FAILURE() << faults;
}

INSTANTIATE_TEST_SUITE_P(EveryField, FieldDamaged, testing::ValuesIn(AllFieldRows()),
                         [](const testing::TestParamInfo<FieldRow>& p) { return FieldRowName(p.param); });

// The table can fail: with every parse made to accept every record, a trade's price of
// letters and a price record's close of NaN are taken as fact by the windows that read
// them, and their rows say so.
TEST(DamageTable, FieldRowsFailWhenTheParseAcceptsEveryRecord) {
  for (const RecordKind* k : RecordKinds()) {
    if (std::string(k->name) != "price") continue;
    const FieldRow row{k, static_cast<int>(&FieldOf(*k, "Price4") - k->fields.data())};
    SetRecordParseSkipped(true);
    bool reached = false;
    std::vector<std::string> unmet;
    const std::vector<FieldRun> runs = FieldRowRuns(row, false, &reached, &unmet);
    SetRecordParseSkipped(false);
    ASSERT_TRUE(reached);
    int failed = 0;
    for (const FieldRun& r : runs) failed += r.fault.empty() ? 0 : 1;
    EXPECT_GT(failed, 0) << "no run of the price record's close fails with the parse accepting every record";
    return;
  }
  FAIL() << "the inventory has no price record";
}

// Every kind of the inventory lays its fields inside its records and apart from each
// other, names the files of its records, and every file it names is of a length-checked
// kind of the table above.
TEST(DamageTable, EveryRecordKindIsLaidOutInsideItsRecordsAndNamesItsFiles) {
  ASSERT_FALSE(RecordKinds().empty());
  for (const RecordKind* k : RecordKinds()) {
    std::vector<bool> used(static_cast<std::size_t>(k->length), false);
    for (const RecordField& f : k->fields) {
      ASSERT_LE(f.offset + f.width, static_cast<std::size_t>(k->length)) << k->name << "." << f.name;
      for (std::size_t i = f.offset; i < f.offset + f.width; ++i) {
        EXPECT_FALSE(used[i]) << k->name << "." << f.name << " overlaps another field at byte " << i;
        used[i] = true;
      }
    }
    EXPECT_FALSE(k->files.empty()) << k->name << " names no file";
    for (const char* pattern : k->files) {
      const FileKind* fk = nullptr;
      for (const FileKind& t : kKinds)
        if (std::string(t.pattern) == pattern) fk = &t;
      ASSERT_NE(fk, nullptr) << k->name << ": " << pattern << " is no file kind of the table";
      EXPECT_EQ(fk->length, k->length) << k->name << ": " << pattern;
    }
  }
}

}  // namespace
}  // namespace zano::test
