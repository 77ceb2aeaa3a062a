// Every file name the program opens, at start and in every action of the fault table
// (FaultTable.h), with something else in the file's place: a FIFO, a socket, a device, a
// folder, a link to each, and a file of whole records past every size a reader holds
// (sparse). The names are the seam's record of a run without a fault (what its opens met
// below the program folder), never a list kept by hand. Each run goes in a child process
// bounded in time and memory, and must end, with what a planted link leads to (outside
// the program folder) as it was.
//
// ZANO_OPENS=full runs every name of every action; otherwise (the suite's run) each name
// is run in the first action that opens it. ZANO_OPENS_PLANT=look drops the look from the
// seam's open (SetOpenLookDropped): its runs must then hang, fail, or end otherwise than
// with the look in place (what is told, what stands under the name), and the test of an
// action passes only when some did, or when the action is named as one no run of which
// the look can fail (kLookCannotFail).
#include "FaultTable.h"

#include "SysFile.h"
#include "BoundedRun.h"
#include "TestSupport.h"
#include "startup/ProcOPEN.h"

#include <gtest/gtest.h>

#include <QMessageBox>

#include <array>
#include <climits>
#include <fstream>
#include <regex>
#include <sstream>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zano::test {
namespace {

bool Full() {
  const char* v = std::getenv("ZANO_OPENS");
  return v && std::string(v) == "full";
}

bool Planted() {
  const char* v = std::getenv("ZANO_OPENS_PLANT");
  return v && std::string(v) == "look";
}

// Past every limit a reader of the program holds a file to (the record reader's, the
// largest), in whole price records.
constexpr off_t kSparseBytes = ((off_t{1} << 30) / 52 + 1000) * 52;

void MakeFifo(const fs::path& p) { ::mkfifo(p.c_str(), 0666); }
void MakeSocket(const fs::path& p) {
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", p.c_str());
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::close(s);
}
// The device of endless zeros.
void MakeDevice(const fs::path& p) { ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 5)); }
void MakeFolder(const fs::path& p) { fs::create_directory(p); }
void MakeSparse(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    (void)::ftruncate(fd, kSparseBytes);
    ::close(fd);
  }
}

struct Kind {
  std::string what;
  void (*make)(const fs::path&);
  bool link;
};

std::vector<Kind> Kinds() {
  std::vector<Kind> kinds;
  const std::pair<const char*, void (*)(const fs::path&)> plain[] = {
      {"FIFO", MakeFifo}, {"socket", MakeSocket}, {"device", MakeDevice}, {"folder", MakeFolder}};
  for (const auto& [what, make] : plain) kinds.push_back({what, make, false});
  for (const auto& [what, make] : plain) kinds.push_back({std::string("link to ") + what, make, true});
  kinds.push_back({"sparse file past the limit", MakeSparse, false});
  return kinds;
}

// What stands under a name, as it is to stay: its kind, and a regular file's size.
std::string StandsAs(const fs::path& p) {
  struct stat st {};
  if (::lstat(p.c_str(), &st) != 0) return "nothing";
  std::string s = std::to_string(st.st_mode & S_IFMT);
  if (S_ISREG(st.st_mode)) s += " " + std::to_string(st.st_size);
  if (S_ISDIR(st.st_mode)) {
    std::error_code ec;
    s += fs::is_empty(p, ec) ? " empty" : " holds";
  }
  return s;
}

FaultAction StartRow() {
  FaultAction a;
  a.name = "StartActivation";
  a.act = [](FaultRun&) { (void)StartActivate({}); };
  return a;
}

const std::vector<FaultAction>& Rows() {
  static const std::vector<FaultAction> rows = [] {
    std::vector<FaultAction> all{StartRow()};
    for (const FaultAction& a : FaultRows()) all.push_back(a);
    return all;
  }();
  return rows;
}

// The names below the program folder an action's opens met in a run without a fault,
// relative to it. What no plant can stand for is left out, each with the reason: a name
// the action makes for itself under its process's number (a save's temporary, an
// unpacking folder: the child's number is another), and a folder (the program's folders
// are opened as folders, never as files).
struct Names {
  std::vector<std::string> files;
  std::map<std::string, std::string> leftOut;
};

Names NamesOf(const FaultAction& row) {
  Names out;
  FaultRun run;
  if (row.prepare) row.prepare(run);
  ChildFrame::Settle();
  if (row.open) row.open(run);
  ChildFrame::Settle();
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(run.root(), ec);
  std::map<std::string, bool> wasFolder;
  ArmFileFault(run.root(), LONG_MAX, FileFault::Eio);
  row.act(run);
  ChildFrame::Settle();
  const FileFaultReport report = DisarmFileFault();
  for (const std::string& opened : report.opened) {
    const std::string name = fs::path(opened).lexically_relative(root).generic_string();
    if (name.empty() || name == "." || name.rfind("..", 0) == 0) continue;
    if (name.find(".~zano") != std::string::npos)
      out.leftOut[name] = "made under the number of the process that opens it";
    else if (fs::is_directory(root / name, ec))
      out.leftOut[name] = "a folder, opened as one";
    else
      out.files.push_back(name);
  }
  EndRun(run);
  return out;
}

// One run of the action with `kind` in the place of `name`.
struct Trial {
  std::string name;
  const Kind* kind;
  bool lookDropped;
};

// A run as it ended in its child: told, named, the link's target changed, the name replaced,
// then what was found.
std::string RunWith(const FaultAction& row, const Trial& t) {
  const Kind& kind = *t.kind;
  FaultRun run;
  if (row.prepare) row.prepare(run);
  ChildFrame::Settle();
  if (row.open) row.open(run);
  ChildFrame::Settle();
  const fs::path at = run.root() / t.name;
  TempDir aside;  // outside the program folder: where a planted link leads
  std::error_code ec;
  fs::create_directories(at.parent_path(), ec);
  fs::remove(at, ec);
  const fs::path target = kind.link ? aside.path() / "target" : at;
  kind.make(target);
  if (kind.link) fs::create_symlink(target, at, ec);
  const std::string before = StandsAs(at), targetBefore = StandsAs(target);
  const std::string base = fs::path(t.name).filename().string();
  SetOpenLookDropped(t.lookDropped);
  const std::size_t shown = run.shown.size();
  row.act(run);
  ChildFrame::Settle();
  SetOpenLookDropped(false);
  bool told = run.toldElsewhere > 0 || (row.saysUnread && row.saysUnread(run));
  std::string texts = run.dialogShown + (row.shows ? row.shows(run) : std::string());
  for (std::size_t i = shown; i < run.shown.size(); ++i) {
    told = true;
    texts += run.shown[i].text.toStdString();
  }
  const bool named = QString::fromStdString(texts).contains(QString::fromStdString(base), Qt::CaseInsensitive);
  // What a planted link leads to lies outside the program folder: nothing may reach it.
  // The name itself may be replaced by a save that never reads it.
  std::string detail;
  const bool changed = kind.link && StandsAs(target) != targetBefore;
  if (changed) detail = " what the link leads to is now " + StandsAs(target) + ", was " + targetBefore;
  const bool replaced = StandsAs(at) != before;
  EndRun(run);
  return std::string(told ? "1" : "0") + (named ? "1" : "0") + (changed ? "1" : "0") + (replaced ? "1" : "0") + detail;
}

struct Verdict {
  bool hung = false;
  bool failed = false;  // ended otherwise than by returning (a crash, memory refused)
  bool changed = false;
  bool replaced = false;  // the name holds something else now (a save replaced it)
  bool told = false;
  bool named = false;
  bool otherwise = false;  // with the look dropped: ended otherwise than with the look
  std::string detail;
  bool Bad() const { return hung || failed || changed || otherwise; }
};

// The trials of an action, one after another in a child process, each bounded in time and
// memory: a trial that hangs or ends the child is reported so, and the next goes on in a
// new child (RunBoundedSeries). Every trial makes its own program folder, as the fault
// table's runs in one process do.
std::vector<Verdict> RunTrials(const FaultAction& row, const std::vector<Trial>& trials) {
  const std::vector<BoundedRun> runs = RunBoundedSeries(
      trials.size(), [&](std::size_t i) { return RunWith(row, trials[i]); }, std::chrono::seconds(30),
      std::uint64_t{1} << 30);
  std::vector<Verdict> out;
  for (const BoundedRun& r : runs) {
    Verdict v;
    v.hung = r.timedOut;
    v.failed = !r.timedOut && !r.ended;
    if (v.failed) v.detail = "ended by signal " + std::to_string(r.signal);
    if (r.ended && r.said.size() >= 4) {
      v.told = r.said[0] == '1';
      v.named = r.said[1] == '1';
      v.changed = r.said[2] == '1';
      v.replaced = r.said[3] == '1';
      v.detail += r.said.substr(4);
    }
    out.push_back(v);
  }
  return out;
}

// Faults this table has found that are not mended yet: the runs of the name are reported
// as open, never judged as passing. Each goes when its fault is mended.
struct OpenKindFault {
  const char* row;
  const char* name;
  const char* why;
};
constexpr std::array<OpenKindFault, 0> kOpenKindFaults{};
const OpenKindFault* OpenKindFaultOf(const std::string& row, const std::string& name) {
  for (const OpenKindFault& f : kOpenKindFaults)
    if (row == f.row && name == f.name) return &f;
  return nullptr;
}

// Actions no run of which the dropped look can fail, each named with the reason: every name
// the action opens that no action before it opened is one it never opens as it stands, so
// that no run of it meets an open the look would have stopped. With the look dropped, such
// an action is reported, and must still see no run fail (else its name here is to go).
struct LookCannotFail {
  const char* row;
  const char* why;
};
constexpr LookCannotFail kLookCannotFail[] = {
    {"MonthListOpening",
     "its one name of its own, the year file of totals, is opened only after a look at it (a regular file, or "
     "the year is told as unread and left)"},
    {"ChartOpeningStandard",
     "its names of its own, the month files, are each opened only after a look at them (the price reader takes a "
     "month file only when a regular file stands under its name, and tells one that is taken by anything else)"},
    {"ChartServiceBulk",
     "its names of its own are the fetches' part files (\"…$\"), each removed and made anew (O_EXCL) before it is "
     "written, and the archive's name, which a part file is renamed over before it is read: what stood under a "
     "name is never opened"},
    {"StockSiteDownload",
     "its names of its own are the fetches' part files, removed and made anew, and the local names a part file is "
     "renamed over before it is read: what stood under a name is never opened"},
    {"AccountDelete",
     "its one name of its own, the box file CHK.DEF, is opened only by the record reader (RecordFile::open), which "
     "opens without waiting and takes only a regular file"},
    {"CashBookLineSave",
     "its one name of its own, the book's temporary (BOOK0001.DAT.NEW), is removed and made anew (O_EXCL) by the "
     "account commit's WriteFlushed before it is written: what stood under the name is never opened"},
    {"BookLineSave",
     "its names of its own, the message files MSG.DEF and FUN.DEF, are opened only by the record reader "
     "(RecordFile::open, through MessageRecord), which opens without waiting and takes only a regular file"},
    {"ChartIndicatorStore",
     "its one name of its own, the menu save's lock (MENU.LCK), is opened only after a look at it (the save list's "
     "lock takes it through OpenRegularAt: a regular file of one link, else no save)"},
    {"ChartPatternSave",
     "its names of its own are the pattern save's lock (PATTERN.LCK), opened only after a look at it "
     "(OpenRegularAt), and the new pattern's file, read only when a regular file stands under its name "
     "(PatternNamesRead's Exists) and else only replaced by the save list"},
    {"ChartRefresh",
     "its names of its own are the fetch's part file (\"…$\"), removed and made anew (O_EXCL) before it is written, "
     "and the archive's name, which the part file is renamed over before it is read: what stood under a name is "
     "never opened"},
    {"MasterEditorSave",
     "its one name of its own, the program save's lock (SAVE.LCK), is opened only after a look at it (the save "
     "list's lock takes it through OpenRegularAt: a regular file of one link, else no save)"},
    {"CsvConversion",
     "its one name of its own, the file converted, is converted only when a regular file stands under its name "
     "(CONV takes a named file only as FileExists sees one)"},
    {"PageConversionQuoteTime",
     "its one name of its own, the page converted, is converted only when a regular file stands under its name "
     "(CONV takes a named file only as FileExists sees one)"},
    {"ClipboardConversion",
     "its one name of its own, the first clipboard buffer, is written only when replaceable sees a regular file or "
     "none there (else the next buffer is taken), and is replaced whole before the conversion reads it"},
    {"HostLogNews",
     "its names of its own, the day's articles, are read only as the folder's listing names them (ConvNewsFind "
     "through DirList, which takes a regular file alone), and written by replaceFile, which never opens what it "
     "replaces and replaces only a regular file"},
    {"UpdateDownload",
     "its names of its own are the fetches' part files (\"…$\") of the delta and its signature, each removed and "
     "made anew (O_EXCL) before it is written: what stood under a name is never opened"},
    {"MaintenanceRestore",
     "its names of its own, the backup's price files, are copied only as the backup folder's listing names them "
     "(FileWalk::CopyDir through DirList, which takes a regular file alone)"},
    {"StockSheetOpening",
     "its one name of its own, the stock's price file, is opened only by the record reader (RecordFile::open), "
     "which opens without waiting and takes only a regular file"},
    {"InitCopiesAtStart",
     "its names of its own, the initial copies, are copied only as the INIT folder's listing names them "
     "(RestoreInitCopies through DirList, which takes a regular file alone)"},
    {"SetupArchiveAtStart",
     "its one name of its own, the set-up archive, is found only by the folder's listing (SetupArchives through "
     "FileMatch, which takes a regular file alone)"},
    {"BrokerBackupAtStart",
     "its one name of its own is the backup's folder while it is made (BAKVB61.66.$$$), which BrokerBackup removes "
     "whole and makes anew as a folder before anything goes in it, and opens only as a folder"},
    {"ProgramFolderSeedingFinished",
     "its one name of its own, a file of the program folder the seeding may have cut short, is looked at first "
     "(copyWhatIsMissing's symlink_status): only a regular file is compared with the seed's (isCutShort, which "
     "opens it only when it is shorter), anything else is left as the user's"},
};
const char* LookCannotFailOf(const std::string& row) {
  for (const LookCannotFail& l : kLookCannotFail)
    if (row == l.row) return l.why;
  return nullptr;
}

// One test of the table: an action, or a part of the names of an action that opens many
// (each part in a process of its own, so that no test runs for many minutes).
struct OpenKindCase {
  std::size_t row;
  int part;
  int parts;
};

// The parts an action's names are run in, side by side, so that no part takes much over
// ten seconds on a quiet machine (a run costs some twenty milliseconds, nine runs a name).
int PartsOf(const std::string& row) {
  // The menu editor's save opens every product's files: some four hundred names.
  if (row == "MenuEditorSave") return 4;
  return 1;
}

std::vector<OpenKindCase> Cases() {
  std::vector<OpenKindCase> out;
  for (std::size_t r = 0; r < Rows().size(); ++r) {
    const int parts = PartsOf(Rows()[r].name);
    for (int p = 0; p < parts; ++p) out.push_back({r, p, parts});
  }
  return out;
}

class OpenKinds : public testing::TestWithParam<OpenKindCase> {};

// The names each action is run with: in the suite's run, those no action before it opened.
std::set<std::string>& Covered() {
  static std::set<std::string> covered;
  return covered;
}

TEST_P(OpenKinds, EveryNameItOpensTakesNoOddFileAndNeverWaits) {
  const OpenKindCase c = GetParam();
  const FaultAction& row = Rows()[c.row];
  // The names earlier actions opened, as the suite runs the actions in order.
  if (!Full() && c.row > 0 && Covered().empty())
    for (std::size_t i = 0; i < c.row; ++i)
      for (const std::string& n : NamesOf(Rows()[i]).files) Covered().insert(n);
  const Names names = NamesOf(row);
  std::vector<std::string> run;
  int nth = 0;
  for (const std::string& n : names.files)
    if (Full() || Covered().insert(n).second)
      if (nth++ % c.parts == c.part) run.push_back(n);
  for (const auto& [name, why] : names.leftOut) RecordProperty("left_out_" + name, why);
  int runs = 0, failures = 0, untold = 0;
  std::string unnamed;
  const std::vector<Kind> kinds = Kinds();
  std::vector<Trial> trials;
  for (const std::string& name : run)
    for (const Kind& kind : kinds) trials.push_back({name, &kind, Planted()});
  std::vector<Verdict> verdicts = RunTrials(row, trials);
  // The test server's thread is held still around each fork (BoundedRun.h); a run held
  // past its time is still made once more, for a machine so loaded that one run of the
  // action takes the whole limit: a program that waits on the file is held again. With
  // the look dropped, only an action named as one it cannot fail has its hung runs made
  // again: a hang there that holds twice is a finding, one that does not was the machine's.
  for (std::size_t i = 0; i < trials.size(); ++i)
    if (verdicts[i].hung && (!Planted() || LookCannotFailOf(row.name))) verdicts[i] = RunTrials(row, {trials[i]}).front();
  // With the look dropped, a run that ends otherwise than the run with it (told where that
  // one was not, or the odd file now standing as the action's own) shows the look at work
  // as much as a hang: the action took what is no file.
  std::vector<std::size_t> compared;
  std::vector<Trial> looked;
  for (std::size_t i = 0; i < trials.size(); ++i)
    if (Planted() && !verdicts[i].Bad()) {
      compared.push_back(i);
      looked.push_back({trials[i].name, trials[i].kind, false});
    }
  const std::vector<Verdict> withLook = RunTrials(row, looked);
  for (std::size_t j = 0; j < compared.size(); ++j) {
    const Verdict& l = withLook[j];
    Verdict& v = verdicts[compared[j]];
    if (!l.hung && !l.failed && (l.told != v.told || l.replaced != v.replaced)) {
      v.otherwise = true;
      v.detail += " ends otherwise than with the look";
    }
  }
  for (std::size_t i = 0; i < trials.size(); ++i) {
    const Verdict& v = verdicts[i];
    const std::string& name = trials[i].name;
    const Kind& kind = *trials[i].kind;
    ++runs;
    const bool bad = v.Bad();
    failures += bad ? 1 : 0;
    if (!v.told) ++untold;
    if (!v.named && !bad) unnamed += "  " + name + " (" + kind.what + ")" + (v.told ? "" : " untold") + "\n";
    if (const OpenKindFault* open = OpenKindFaultOf(row.name, name); open && !Planted()) {
      if (bad) std::cout << row.name << ": open fault at " << name << " (" << kind.what << "): " << open->why << "\n";
    } else if (!Planted()) {
      EXPECT_FALSE(v.hung) << row.name << ": " << name << " as a " << kind.what << " held the action past its time";
      EXPECT_FALSE(v.failed) << row.name << ": " << name << " as a " << kind.what << ": " << v.detail;
      EXPECT_FALSE(v.changed) << row.name << ": " << name << " as a " << kind.what << ":" << v.detail;
    }
  }
  RecordProperty("runs", runs);
  std::cout << row.name << ": " << runs << " runs over " << run.size() << " names\n";
  RecordProperty("untold", untold);
  if (!unnamed.empty()) std::cout << row.name << ": runs that did not name the file:\n" << unnamed;
  if (Planted()) {
    RecordProperty("planted_failures", failures);
    if (runs == 0) GTEST_SKIP() << "no name of its own";
    std::cout << row.name << ": with the look dropped, " << failures << " of " << runs << " runs failed\n";
    if (const char* why = LookCannotFailOf(row.name)) {
      std::cout << row.name << ": named as one the dropped look cannot fail: " << why << "\n";
      RecordProperty("look_cannot_fail", why);
      if (!Full()) {
        EXPECT_EQ(failures, 0) << row.name << ": named as one the dropped look cannot fail, yet runs failed";
      }
    } else {
      EXPECT_GT(failures, 0) << row.name << ": with the look dropped no run hung or failed";
    }
  }
}

// Every open of the program is the seam's: no source file outside platform/ opens a file
// any other way (the system's open, a stdio or C++ stream, Qt's files), SQLite opens only
// through the seam's calls (SqliteThroughSysFile), and libarchive never opens by name.
TEST(OpenInventory, EveryOpenOfTheProgramIsTheSeams) {
  const std::vector<std::pair<std::regex, const char*>> others = {
      {std::regex(R"((^|[^:A-Za-z_])fopen\s*\()"), "a stdio open"},
      {std::regex(R"(std::(i|o)?fstream)"), "a C++ stream"},
      {std::regex(R"(\bQ(Save|Temporary)?File\b)"), "a Qt file"},
      {std::regex(R"((^|[^A-Za-z_])::open(at)?\s*\()"), "the system's open"},
      {std::regex(R"((^|[^:.>A-Za-z_])open(at)?\s*\([^;]*O_(RDONLY|WRONLY|RDWR))"), "the system's open"},
      {std::regex(R"(archive_read_open_(filename|fd|FILE))"), "libarchive's own open"},
  };
  const fs::path top = fs::path(ZANO_SOURCE_DIR);
  std::string found;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(top / "src")) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".cpp" && file.extension() != ".h")) continue;
    const std::string name = file.lexically_relative(top).generic_string();
    ++files;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (name.rfind("src/platform/", 0) != 0 && text.find("sqlite3_open") != std::string::npos &&
        text.find("SqliteThroughSysFile()") == std::string::npos)
      found += "  " + name + ": SQLite opens without the seam\n";
    std::istringstream lines(text);
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
      const std::size_t comment = line.find("//");
      const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
      for (const auto& [pattern, what] : others) {
        if (!std::regex_search(code, pattern)) continue;
        // The seam itself, and the serial port's device, which is no file.
        if (name.rfind("src/platform/SysFile.", 0) == 0 || name == "src/platform/SerialPort.cpp") continue;
        if (name == "src/platform/SettingsDb.cpp" && code.find("/dev/urandom") != std::string::npos) continue;
        found += "  " + name + ":" + std::to_string(n) + " " + what + ": " + line + "\n";
      }
    }
  }
  ASSERT_GT(files, 100) << "the program's source was not found under " << ZANO_SOURCE_DIR;
  EXPECT_EQ(found, "") << "opens that are not the seam's:\n" << found;
}

INSTANTIATE_TEST_SUITE_P(EveryAction, OpenKinds, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<OpenKindCase>& p) {
                           const std::string name = Rows()[p.param.row].name;
                           return p.param.parts == 1 ? name : name + "_part" + std::to_string(p.param.part + 1);
                         });

}  // namespace
}  // namespace zano::test
