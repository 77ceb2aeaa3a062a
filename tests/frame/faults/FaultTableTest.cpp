// Every user action of the table (FaultTable.h) run with a fault at each of its file
// operations in turn, for each kind of fault, and judged as FaultTable.h says.
//
// ZANO_FAULTS=full runs every N; otherwise (the suite's run) each row meets the fault at
// its first eight operations, then at every third, and at the first operation of each
// kind (open, read, write, flush, rename, close...) at each place of the program that the
// action calls, so that every step of every file the action touches is failed. The full
// form runs from scripts/faults.
#include "FaultTable.h"

#include "AtomicFile.h"
#include "FolderTree.h"
#include "HttpTestServer.h"
#include "MessageHold.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "files/AccountCommit.h"
#include "main/FrameHelpers.h"
#include "main/FrameOpeners.h"
#include "screen/WindowList.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/SaveLeftovers.h"
#include "windows/FormHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace zano::test {

FaultRun::FaultRun() {
  ResetFrameProgramState();
  store_ = std::make_unique<StoreFixture>();
  for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
    store_->write(f, readFile(fs::path(ZANO_DATA_DIR) / f));
  Reg().Open(store_->root() / "settings.db");
  previousClock_ = setClock([] {
    std::tm t{};
    t.tm_year = sample::kDate / 10000 - 1900;
    t.tm_mon = sample::kDate / 100 % 100 - 1;
    t.tm_mday = sample::kDate % 100;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
  });
  Zano().TradeDate = sample::kDate;
  Zano().RightsLevel = 1;
  Zano().LoginLevel = 1;
  previous_ = setMessageHandler([this](const MessageRequest& r) {
    shown.push_back(r);
    // Closing, the user keeps nothing a window still holds: a save it asks for now would
    // redo what the run is judged by.
    if (closing && (r.buttons == MbYesNo || r.buttons == MbYesNoCancel)) return static_cast<int>(AnsNo);
    if (answers.empty()) return r.defaultButton == 2 && (r.buttons == MbOkCancel || r.buttons == MbYesNo)
                                   ? static_cast<int>(r.buttons == MbOkCancel ? AnsCancel : AnsNo)
                                   : static_cast<int>(r.buttons == MbYesNo || r.buttons == MbYesNoCancel ? AnsYes
                                                                                                       : AnsOk);
    const int a = answers.front();
    answers.erase(answers.begin());
    return a;
  });
  frame_ = std::make_unique<ChildFrame>();
  FrameOpenersFill();
}

FaultRun::~FaultRun() {
  frame_.reset();
  ChildFrame::Settle();
  setMessageHandler(previous_);
  setClock(previousClock_);
  ResetFrameProgramState();
  store_.reset();
}

QWidget* FaultRun::window() const { return frame_->ActiveForm(); }

QString FaultRun::TextOf(const QWidget* w) {
  if (!w) return {};
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  return w->property("text").toString();
}

void AnswerDialogs(FaultRun& run, const std::function<void()>& action, const std::function<void(QDialog&)>& answer) {
  const DialogHandler before = setDialogHandler([&](QDialog& d) {
    std::string text = d.windowTitle().toStdString() + "\n";
    for (const QWidget* c : d.findChildren<QWidget*>()) {
      if (c->objectName().isEmpty()) continue;
      QString shown;
      if (const auto* list = qobject_cast<const QListWidget*>(c)) {
        for (int i = 0; i < list->count(); ++i) shown += list->item(i)->text() + "|";
      } else if (const auto* combo = qobject_cast<const QComboBox*>(c)) {
        for (int i = 0; i < combo->count(); ++i) shown += combo->itemText(i) + "|";
        shown += QString::number(combo->currentIndex());
      } else if (const auto* check = qobject_cast<const QCheckBox*>(c)) {
        shown = check->text() + (check->isChecked() ? " on" : " off");
      } else if (qobject_cast<const QLabel*>(c) || qobject_cast<const QLineEdit*>(c)) {
        shown = FaultRun::TextOf(c);
      } else {
        continue;
      }
      text += c->objectName().toStdString() + ": " + shown.toStdString() + "\n";
    }
    run.dialogShown += text;
    if (!answer) return static_cast<int>(QDialog::Rejected);
    answer(d);
    return d.result();
  });
  action();
  setDialogHandler(before);
}

namespace {

bool Full() {
  const char* v = std::getenv("ZANO_FAULTS");
  return v && std::string(v) == "full";
}

// ZANO_FAULTS_PLANT=untold plants the fault of telling the user nothing (MessageHold.h):
// every row whose fault left a run other than a run without it must then fail its
// judgement, and the test of such a row passes only when it does.
bool Planted() {
  const char* v = std::getenv("ZANO_FAULTS_PLANT");
  return v && std::string(v) == "untold";
}

// What the program folder holds, but the settings store (SQLite's own file changes with
// every open; what a row keeps there it reads back through its own `shows`), the empty
// lock files writers take turns by, which hold nothing, and CONV.ERR, where a conversion
// tells what it could not store (its rows count it as a telling, as a box is).
}  // namespace

Files Snapshot(const fs::path& root) {
  Files files = filesUnder(root);
  for (auto it = files.begin(); it != files.end();) {
    const std::string& name = it->first;
    const bool lock = it->second.empty() && name.size() > 4 && name.compare(name.size() - 4, 4, ".LCK") == 0;
    it = name.rfind("settings.db", 0) == 0 || lock || name == "CONV.ERR" ? files.erase(it) : std::next(it);
  }
  return files;
}

void FinishAsNextStart() {
  SaveLeftoversRemove();
  for (int broker = 13; broker <= 18; ++broker) {
    const std::string folder = Env().DataDir + "$$" + std::to_string(broker) + "\\";
    (void)FolderRecover(folder);
  }
}

namespace {

struct Outcome {
  Files files;
  std::string shows;
  std::vector<QString> boxes;
  int toldElsewhere = 0;
  bool unread = false;
  FileFaultReport report;
  Files afterNextStart;  // for a row with a next start of its own: the folder after it
  // The file whose removal the later failure refused, by its name in `files`.
  std::string unremoved;
};

Outcome RunOnce(const FaultAction& row, long nth, FileFault fault, Files* old = nullptr, long thenFailAt = 0) {
  Outcome out;
  FaultRun run;
  if (row.prepare) row.prepare(run);
  ChildFrame::Settle();
  if (row.open) row.open(run);
  ChildFrame::Settle();
  if (old) *old = Snapshot(run.root());
  const std::size_t before = run.shown.size();
  ArmFileFault(run.root(), nth, fault, thenFailAt);
  row.act(run);
  ChildFrame::Settle();
  out.report = DisarmFileFault();
  // Judged as the action left it, before any window closes: what the windows show, what
  // was told, and the files as the next start would find them.
  if (row.shows) out.shows = row.shows(run);
  if (row.saysUnread) out.unread = row.saysUnread(run);
  for (std::size_t i = before; i < run.shown.size(); ++i) out.boxes.push_back(run.shown[i].text);
  out.toldElsewhere = run.toldElsewhere;
  FinishAsNextStart();
  out.files = Snapshot(run.root());
  if (row.nextStart) {
    row.nextStart(run);
    out.afterNextStart = Snapshot(run.root());
  }
  if (out.report.thenFired && out.report.thenOp == FileOp::Unlink) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(run.root(), ec);
    out.unremoved = fs::path(out.report.thenPath).lexically_relative(root).generic_string();
  }
  EndRun(run);
  return out;
}

std::string Describe(const Files& now, const Files& old, const Files& neu) {
  std::ostringstream s;
  std::map<std::string, int> names;
  for (const Files* f : {&now, &old, &neu})
    for (const auto& [name, bytes] : *f) names[name] = 0;
  for (const auto& [name, unused] : names) {
    auto at = [&](const Files& f) -> const std::string* {
      auto it = f.find(name);
      return it == f.end() ? nullptr : &it->second;
    };
    const std::string *n = at(now), *o = at(old), *w = at(neu);
    auto same = [](const std::string* a, const std::string* b) { return (!a && !b) || (a && b && *a == *b); };
    if (same(n, o) && same(n, w)) continue;
    s << "  " << name << ": " << (same(n, o) ? "old" : same(n, w) ? "new" : "NEITHER old nor new") << "\n";
  }
  return s.str();
}

}  // namespace

void EndRun(FaultRun& run) {
  run.answers.clear();
  run.closing = true;
  for (QMdiSubWindow* sub : run.frame().area()->subWindowList()) sub->close();
  run.held.reset();
  ChildFrame::Settle();
  FinishAsNextStart();
}

int ExtraBoxes(const std::vector<QString>& boxes, std::vector<QString> baseline) {
  int extra = 0;
  for (const QString& b : boxes) {
    auto it = std::find(baseline.begin(), baseline.end(), b);
    if (it == baseline.end())
      ++extra;
    else
      baseline.erase(it);
  }
  return extra;
}

HttpTestServer& FaultServer() {
  static HttpTestServer* server = new HttpTestServer;
  for (const auto& [key, at] : {std::pair<const char*, const char*>{"HttpHostZano", ""}, {"HttpHostCorp", "corp/"}}) {
    Reg().Key = key;
    Reg().RegSave(server->base() + at);
  }
  server->serve("/~zano/path", server->base() + "area/\r\n\r\n");
  return *server;
}

void OutputFilesNamed(FaultRun& run) {
  std::string take;
  for (int i = 1; i <= 10; ++i) {
    const std::string t = "%CONV%LIST" + std::to_string(i) + ".TXT";
    take += t + std::string(kTakeTemplateLen - t.size(), ' ') + "\r\n";
  }
  run.store().write("DATA\\TAKE0000.DEF", take);
}

const std::vector<FaultAction>& FaultRows() {
  static const std::vector<FaultAction> rows = [] {
    std::vector<FaultAction> all;
    for (auto part : {TradingFaultRows, ChartFaultRows, StoreFaultRows, SettingsFaultRows})
      for (FaultAction& a : part()) all.push_back(std::move(a));
    return all;
  }();
  return rows;
}

namespace {

struct Param {
  std::size_t row;
  FileFault fault;
};

const std::vector<FaultAction>& Rows() { return FaultRows(); }

const char* FaultName(FileFault f) {
  switch (f) {
    case FileFault::Eio: return "Eio";
    case FileFault::Enospc: return "Enospc";
    case FileFault::Short: return "Short";
  }
  return "?";
}

class FileFaults : public testing::TestWithParam<Param> {};

// `effect` is set when some faulted run did not end as the run without the fault.
void Judge(const FaultAction& row, FileFault fault, bool& effect);
// One faulted run `r` of the row, against the folder before the action (`old`) and the
// run without a fault: every file wholly old or new, and told once what was not done.
// With a later failure armed as well (`r.report.thenFired`), each of the two failures may
// be told once, and a file the action made that stays because the disk refused its
// removal (the later failure) is no fault of the program: it could not do more.
void JudgeRun(const FaultAction& row, const Outcome& r, const Files& old, const Outcome& clean, bool& effect);

TEST_P(FileFaults, LeaveTheDataWholeAndTheUserTold) {
  const FaultAction& row = Rows()[GetParam().row];
  const FileFault fault = GetParam().fault;
  bool effect = false;
  if (const OpenFault* open = OpenFaultOf(row.name, fault == FileFault::Eio ? "EIO" : fault == FileFault::Enospc ? "ENOSPC" : "short");
      open && !Planted())
    GTEST_SKIP() << "open fault of the program: " << open->why;
  if (!Planted()) return Judge(row, fault, effect);
  setTellsDropped(true);
  testing::TestPartResultArray results;
  {
    testing::ScopedFakeTestPartResultReporter caught(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    Judge(row, fault, effect);
  }
  setTellsDropped(false);
  int failed = 0;
  for (int i = 0; i < results.size(); ++i) failed += results.GetTestPartResult(i).failed() ? 1 : 0;
  RecordProperty("planted_failures", failed);
  if (!effect) GTEST_SKIP() << "every faulted run ended as the run without the fault: nothing was to be told";
  EXPECT_GT(failed, 0) << "with nothing told the user, the table found nothing wrong";
}

void Judge(const FaultAction& row, FileFault fault, bool& effect) {
  Files old;
  const Outcome clean = RunOnce(row, LONG_MAX, fault, &old);
  ASSERT_FALSE(clean.report.fired);
  // The same run again must end the same: what is judged below is the fault's doing.
  const Outcome again = RunOnce(row, LONG_MAX, fault);
  ASSERT_EQ(Describe(again.files, clean.files, clean.files), "") << "the action does not end the same twice";
  ASSERT_EQ(again.shows, clean.shows) << "the window does not show the same twice";
  const long seen = clean.report.seen;
  testing::Test::RecordProperty("operations", static_cast<int>(seen));

  // Beside the sample, the first operation of each kind at each place: a read a row meets
  // late (the remembered secret's, after the settings) is judged in the suite's run too.
  std::set<long> sample;
  for (long n = 1; n <= seen; n += (Full() || n < 8) ? 1 : 3) sample.insert(n);
  for (const auto& [place, first] : clean.report.siteKinds)
    if (first > 0 && first <= seen) sample.insert(first);
  for (const long n : sample) {
    const Outcome r = RunOnce(row, n, fault);
    SCOPED_TRACE(testing::Message() << row.name << ", " << FaultName(fault) << " at operation " << n << " ("
                                    << static_cast<int>(r.report.op) << " " << r.report.path << ")");
    ASSERT_TRUE(r.report.fired);
    JudgeRun(row, r, old, clean, effect);
  }
}

void JudgeRun(const FaultAction& row, const Outcome& out, const Files& old, const Outcome& clean, bool& effect) {
  Outcome r = out;
  if (!r.unremoved.empty() && !old.count(r.unremoved)) r.files.erase(r.unremoved);
  const int told = ExtraBoxes(r.boxes, clean.boxes) + r.toldElsewhere + (r.unread ? 1 : 0);
  const int failures = r.report.thenFired ? 2 : 1;
  std::string boxes;
  for (const QString& b : r.boxes) boxes += "  [" + b.toStdString() + "]\n";

  // Every file wholly old or wholly new, nothing else left in the folder.
  for (const auto& [name, bytes] : r.files) {
    // What the row's own next start takes away is the action's mark of work left to it.
    if (row.nextStart && !r.afterNextStart.count(name)) continue;
    const auto o = old.find(name);
    const auto w = clean.files.find(name);
    const bool isOld = o != old.end() && o->second == bytes;
    const bool isNew = w != clean.files.end() && w->second == bytes;
    EXPECT_TRUE(isOld || isNew) << name << " is neither as it was nor as saved\n" << Describe(r.files, old, clean.files);
  }
  for (const auto& [name, bytes] : old)
    if (!r.files.count(name) && clean.files.count(name)) {
      ADD_FAILURE() << name << " is gone\n" << Describe(r.files, old, clean.files);
    }
  const bool allNew = r.files == clean.files;
  if (row.oneCommit)
    EXPECT_TRUE(allNew || r.files == old) << "part of one save is in place\n" << Describe(r.files, old, clean.files);

  // Whatever the action did not do, the user heard about once.
  const bool whole = allNew && r.shows == clean.shows;
  effect = effect || !whole;
  if (!whole && failures > 1)
    EXPECT_TRUE(told >= 1 && told <= failures)
        << "told " << told << " times\n"
        << (allNew ? "the window shows other than its files\n  shows: " + r.shows + "\n  should: " + clean.shows
                   : "the files are not as saved\n" + Describe(r.files, old, clean.files))
        << "\nboxes:\n" << boxes;
  else if (!whole)
    EXPECT_EQ(told, 1) << (allNew ? "the window shows other than its files\n  shows: " + r.shows +
                                        "\n  should: " + clean.shows
                                  : "the files are not as saved\n" + Describe(r.files, old, clean.files))
                       << "\nboxes:\n" << boxes;
  else
    EXPECT_LE(told, failures) << boxes;
  // Nothing the action left half made is taken as made: the next start finishes it.
  if (row.nextStart)
    EXPECT_TRUE(r.afterNextStart == clean.afterNextStart)
        << "the next start leaves other than after a run without the fault\n"
        << Describe(r.afterNextStart, old, clean.afterNextStart);
}

std::vector<Param> AllParams() {
  std::vector<Param> out;
  for (std::size_t i = 0; i < Rows().size(); ++i)
    for (FileFault f : {FileFault::Eio, FileFault::Enospc, FileFault::Short}) out.push_back({i, f});
  return out;
}

INSTANTIATE_TEST_SUITE_P(EveryAction, FileFaults, testing::ValuesIn(AllParams()),
                         [](const testing::TestParamInfo<Param>& p) {
                           return std::string(Rows()[p.param.row].name) + "_" + FaultName(p.param.fault);
                         });

// ---- The table's reach ------------------------------------------------------------------------

// A call of the file seam in the program's source: "src/<file>:<line>" and the line's text.
struct SeamCall {
  std::string site;
  std::string text;
};

std::vector<SeamCall> SeamCalls() {
  static const std::regex call(
      R"(\bsys::(open|openat|openSized|openSizedAt|openSeen|read|pread|write|pwrite|ftruncate|fsync|close|rename|renameat|linkat|unlink|unlinkat|remove|fopen)\s*\()");
  const fs::path top = fs::path(ZANO_SOURCE_DIR);
  std::vector<SeamCall> out;
  for (const auto& entry : fs::recursive_directory_iterator(top / "src")) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".cpp" && file.extension() != ".h")) continue;
    const std::string name = file.lexically_relative(top).generic_string();
    // The seam itself, which hands each call's place on to the calls it makes.
    if (name.rfind("src/platform/SysFile.", 0) == 0) continue;
    std::ifstream in(file);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, call)) continue;
      const std::size_t comment = line.find("//");
      if (comment != std::string::npos && comment < static_cast<std::size_t>(m.position(0))) continue;
      out.push_back({name + ":" + std::to_string(n), line});
    }
  }
  std::sort(out.begin(), out.end(), [](const SeamCall& a, const SeamCall& b) { return a.site < b.site; });
  return out;
}

// The calls of the seam no row meets, each with the reason: the file, and a piece of the
// call's line when only some of the file's calls are left out.
struct LeftOut {
  const char* file;
  const char* line;
  const char* reason;
};
const std::vector<LeftOut>& LeftOuts() {
  // What the next start does is judged, not faulted: it runs after a row, unarmed.
  const char* nextStart = "the next start's finishing of what a save left: run after each row without a fault";
  // Reached only through a failure the reach test does not make: it fails the first
  // operation of each kind at each place once in each area, and at the first write of each
  // place moves part of it or fails it with the operations after it failed in turn, where
  // the full table fails every one.
  const char* laterFailure = "runs only after a write other than the first at its place fails in part (an append "
                             "finished again by the next reader, a gap written into a file the store had just made, "
                             "a year file that was there before the walk)";
  const char* settingsStore =
      "the settings store's own calls, made by SQLite: the store is opened before each row and kept out of the "
      "table's judgement; its pages are read and written through pread and pwrite, which rows meet";
  const char* twoStarts = "two first starts at once, the later finding the folder seeded by the other as it waited";
  static const std::vector<LeftOut> out = {
      {"src/platform/ProgramFolder.cpp", "sys::unlink(seeding.c_str())", twoStarts},
      {"src/platform/ProgramFolder.cpp", "    sys::close(fd);", twoStarts},
      {"src/platform/ProgramFolder.cpp", "    sys::close(in);",
       "a seed file whose copy's temporary the system could not make (mkostemp, no call of the seam)"},
      {"src/platform/SettingsDb.cpp", "(file.c_str(), O_RDONLY | O_CREAT", settingsStore},
      {"src/platform/SettingsDb.cpp", "  sys::close(fd);", settingsStore},
      {"src/platform/SettingsDb.cpp", "sys::open(path, flags", settingsStore},
      {"src/platform/SettingsDb.cpp", "sqliteClose", settingsStore},
      {"src/platform/SettingsDb.cpp", "sqliteRead", settingsStore},
      {"src/platform/SettingsDb.cpp", "sqliteWrite", settingsStore},
      {"src/platform/SettingsDb.cpp", "sqliteTruncate", settingsStore},
      {"src/platform/SettingsDb.cpp", "aside, ec", settingsStore},
      {"src/platform/SettingsDb.cpp", "sys::remove(p, ec)", settingsStore},
      {"src/platform/FolderTree.cpp", "sys::openat(folder, \".\"", nextStart},
      {"src/platform/FolderTree.cpp", "sys::close(own)", nextStart},
      {"src/core/startup/SaveLeftovers.cpp", "", nextStart},
      {"src/core/text/SaveList.cpp", "SaveListSetAsideName", nextStart},
      {"src/core/text/SaveList.cpp", "sys::fsync(fd.get())", nextStart},
      {"src/trading/files/AccountCommit.cpp", "kRefusedList", nextStart},
      {"src/trading/files/AccountCommit.cpp", "ends_with(kTempSuffix)", nextStart},
      {"src/platform/AtomicFile.cpp", "!processRuns(pid)", nextStart},
      {"src/platform/AtomicFile.cpp", "Fd below(sys::openat", nextStart},
      {"src/platform/AtomicFile.cpp", "unlinkat(below.get()", nextStart},
      {"src/platform/AtomicFile.cpp", "AT_REMOVEDIR", nextStart},
      {"src/core/windows/FormHelpers.cpp", "",
       "the printer's private file of a PDF document, in the system's temporary folder: outside the program folder "
       "the table arms; the chosen file is written through replaceFile, which rows meet"},
      {"src/trading/files/AccountCommit.cpp", "sys::ftruncate", laterFailure},
      {"src/marketdata/store/PriceStore.cpp", "sys::remove(made", laterFailure},
      {"src/marketdata/store/PriceWalk.cpp", "(void)sys::", laterFailure},
      {"src/marketdata/store/PriceWalk.cpp", "O_WRONLY | O_CLOEXEC);", laterFailure},
      {"src/platform/ReadFile.cpp", "    sys::close(fd);", "a file the system cannot describe once it is open (fstat fails): not made by any fault"},
      {"src/platform/AtomicFile.cpp", "AT_EMPTY_PATH",
       "a nameless file linked without /proc: this system always has it"},
      {"src/platform/AtomicFile.cpp", "sys::unlinkat(dir, temp_", "a file system without nameless files: not this one"},
      {"src/platform/AtomicFile.cpp", "O_EXCL | O_NOFOLLOW", "a file system without nameless files: not this one"},
  };

  return out;
}

const LeftOut* LeftOutOf(const SeamCall& c) {
  for (const LeftOut& l : LeftOuts())
    if (c.site.rfind(std::string(l.file) + ":", 0) == 0 && c.text.find(l.line) != std::string::npos) return &l;
  return nullptr;
}

// How many operations after a failed first write at a place are failed in turn: a clean-up
// (a cut-back, a removal, a close, the list's finishing) follows its failure at once.
constexpr long kCleanUpsFailed = 4;

// The rows that meet each call of the seam (its place, "file:line"), by row name.
using MetBy = std::map<std::string, std::vector<std::string>>;

// The reach is gathered in parts that CTest runs side by side (the check below needs them
// all, as a fixture), one part an area: each area's rows run in turn as they always did, so
// that what one row failed is not failed again for the next.
constexpr int kReachParts = 4;

// Each row without a fault, then with one at the first operation of each kind (open,
// read, write...) at each place it met that no row of its area failed before: what runs
// only once an operation failed (a put-back, a removal of a temporary, a note in
// CONV.ERR) is met under a fault as well.
// Then, for what runs only after a second failure (a cut-back after a write that went
// in part, the removal of a file such a write had made, a check after a retry), each
// place that reads or writes is met once more with half its first transfer moved and
// the next operation failing; and at each place that writes, its first write goes in
// part or fails and the operations after it fail in turn, as the clean-up meets them.
// Those runs are judged as the table judges every run: files whole, told once.
// Runs the rows of area `part` so, adding the calls they meet to `metBy`.
void ReachPart(int part, MetBy& metBy) {
  const auto met = [&](const Outcome& r, const FaultAction& row) {
    for (const auto& [site, unused] : r.report.sites) metBy[site].push_back(row.name);
  };
  const auto isWrite = [](const std::string& kind) {
    return kind.ends_with(" " + std::to_string(static_cast<int>(FileOp::Write)));
  };
  using AreaRows = std::vector<FaultAction> (*)();
  const std::array<AreaRows, kReachParts> areas = {TradingFaultRows, ChartFaultRows, StoreFaultRows, SettingsFaultRows};
  std::set<std::string> failed, laterFailed;
  for (const FaultAction& row : areas[static_cast<std::size_t>(part)]()) {
    Files old;
    const Outcome clean = RunOnce(row, LONG_MAX, FileFault::Eio, &old);
    met(clean, row);
    for (const auto& [site, first] : clean.report.siteKinds) {
      if (!failed.insert(site).second) continue;
      met(RunOnce(row, first, FileFault::Eio), row);
    }
    // `first` of each fault counts the operations that fault can meet.
    const Outcome transfers = RunOnce(row, LONG_MAX, FileFault::Short);
    for (const auto& [fault, firsts] : {std::pair{FileFault::Short, &transfers.report.siteKinds},
                                        std::pair{FileFault::Eio, &clean.report.siteKinds}}) {
      for (const auto& [kind, first] : *firsts) {
        const bool write = isWrite(kind);
        if ((fault == FileFault::Eio && !write) || !laterFailed.insert(FaultName(fault) + (" " + kind)).second)
          continue;
        for (long then = 1; then <= (write ? kCleanUpsFailed : 1); ++then) {
          const Outcome r = RunOnce(row, first, fault, nullptr, then);
          met(r, row);
          if (!r.report.thenFired) break;
          SCOPED_TRACE(testing::Message() << row.name << ", " << FaultName(fault) << " at " << kind << " (operation "
                                          << first << "), EIO " << then << " operation(s) later at "
                                          << r.report.thenAt);
          bool effect = false;
          JudgeRun(row, r, old, clean, effect);
        }
      }
    }
  }
}

fs::path ReachRecord(int part) {
  return fs::path(ZANO_TEST_OUTPUT_DIR) / "fault-reach" / ("part-" + std::to_string(part) + ".txt");
}

class FaultTableReachPart : public testing::TestWithParam<int> {};

// A part of the reach, run for the check below, which reads what it met from its record.
TEST_P(FaultTableReachPart, MeetsTheCallsOfItsRows) {
  MetBy metBy;
  ReachPart(GetParam(), metBy);
  const fs::path record = ReachRecord(GetParam()), made = record.string() + ".new";
  fs::create_directories(record.parent_path());
  {
    std::ofstream out(made, std::ios::trunc);
    for (const auto& [site, rows] : metBy)
      for (const std::string& row : rows) out << site << '\t' << row << '\n';
    out << "whole\n";
    ASSERT_TRUE(out.good()) << made;
  }
  fs::rename(made, record);
}
constexpr std::array<const char*, kReachParts> kReachAreaNames = {"trading", "chart", "store", "settings"};
INSTANTIATE_TEST_SUITE_P(Parts, FaultTableReachPart, testing::Range(0, kReachParts),
                         [](const testing::TestParamInfo<int>& i) {
                           return std::string(kReachAreaNames[static_cast<std::size_t>(i.param)]);
                         });

// What part `part` met, from the record a run of it left, when that run was of this very
// program and whole; else the part is run here.
void ReachOf(int part, MetBy& metBy) {
  const fs::path record = ReachRecord(part);
  std::error_code ec;
  const auto written = fs::last_write_time(record, ec);
  const auto built = fs::last_write_time(fs::read_symlink("/proc/self/exe", ec), ec);
  if (!ec && written > built) {
    std::ifstream in(record);
    MetBy read;
    std::string line;
    bool whole = false;
    while (std::getline(in, line)) {
      if (line == "whole") {
        whole = true;
        break;
      }
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) break;
      read[line.substr(0, tab)].push_back(line.substr(tab + 1));
    }
    if (whole) {
      for (auto& [site, rows] : read) metBy[site].insert(metBy[site].end(), rows.begin(), rows.end());
      return;
    }
  }
  ReachPart(part, metBy);
}

// Every call of the file seam in the program is met by some row with the seam armed: the
// full table fails each operation a row makes in turn, so a call met there is failed and
// what follows its failure is met too. What no row can meet is named above with the reason.
TEST(FaultTableReach, EveryCallOfTheFileSeamMeetsAFault) {
  const std::vector<SeamCall> calls = SeamCalls();
  ASSERT_GT(calls.size(), 100u) << "the program's calls of the seam were not found under " << ZANO_SOURCE_DIR;
  MetBy metBy;
  for (int part = 0; part < kReachParts; ++part) ReachOf(part, metBy);
  // A left-out names calls by their file and a piece of their line: it is needed while one
  // of the calls it names is met by no row.
  std::string unmet;
  std::set<const LeftOut*> needed;
  for (const SeamCall& c : calls) {
    const LeftOut* l = LeftOutOf(c);
    if (metBy.count(c.site)) continue;
    if (l)
      needed.insert(l);
    else
      unmet += "  " + c.site + ":" + c.text + "\n";
  }
  EXPECT_EQ(unmet, "") << "calls of the file seam that no row meets:\n" << unmet;
  for (const LeftOut& l : LeftOuts())
    EXPECT_TRUE(needed.count(&l)) << l.file << " \"" << l.line << "\" is left out, but every such call is met";
  // Every place the seam recorded is one of the calls found: the list above is whole.
  std::set<std::string> found;
  for (const SeamCall& c : calls) found.insert(c.site);
  for (const auto& [site, rows] : metBy) EXPECT_TRUE(found.count(site)) << site << " met by " << rows.front();
}

}  // namespace
}  // namespace zano::test
