/*
 * Copies or deletes price, stock and information files between the live data folders and a second
 * folder that holds the same trees under HOST. FileRun turns the request into a source and a
 * target tree, goes through the ticked groups by year and month, and builds a file pattern for
 * each pass of a FileWalk. The walk recurses through the folders, picks product folders by the
 * kind in the master, and copies through FileCopyOver or removes. Failures are counted in the
 * shared outcome and do not stop the run. FileCheck is not called by FileRun, so the caller has to
 * do that first, and FileSteps must agree with the steps FileRun reports.
 */
#include "maintenance/ProcFILE.h"

#include "AtomicFile.h"
#include "ReadFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "SysFile.h"
#include "master/CodeRec.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace zano {

namespace {
// The longest price file there can be: a file longer is none the program wrote.
constexpr std::int64_t kPriceFileMostBytes = std::int64_t{pricerec::MaxRecord} * pricerec::Length;
}  // namespace

using namespace literals;
namespace fs = std::filesystem;

namespace {

// Indexed by group number; the walk compares these bytes with the kind in a product's master
// record.
constexpr char kKinds[kFileGroups] = {'1', '2', 'A', '3', '4', '5', '6', '7', '8'};
constexpr std::size_t kTroubledShown = 5;

// Pads with zeros on the left and never cuts: Digits(7, 2) is "07", Digits(2024, 2) stays "2024".
// Callers wanting two year digits pass y % 100.
std::string Digits(int value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

// An empty name, a missing folder and a failed query all count as no folder. The trailing
// separator is taken off before the file system is asked.
bool IsFolder(const std::string& name) {
  std::string f = name;
  if (EndsWithSeparator(f, "\\")) f.pop_back();
  std::error_code ec;
  return !f.empty() && fs::is_directory(nativePath(f), ec);
}

// Makes one folder level, the level above existing, or with `above` every missing level.
void MakeFolder(const std::string& name, bool above = false) {
  if (IsFolder(name)) return;
  std::string f = name;
  if (EndsWithSeparator(f, "\\")) f.pop_back();
  // The error is dropped on purpose of the flow: if a folder could not be made, FileCopyOver fails
  // to create its temporary file there and the walk counts that file as a trouble.
  std::error_code ec;
  if (above) fs::create_directories(nativePath(f), ec);
  else fs::create_directory(nativePath(f), ec);
}

// Whether the month range of a month-grouped group touches months of year y.
void MonthSpan(const FileRange& r, int y, int& from, int& to) {
  // For 2023/11 to 2025/2 this gives 11..12 for 2023, 1..12 for 2024 and 1..2 for 2025. Within one
  // year a from-month after the to-month gives an empty span, which the callers' loops pass over.
  from = y == r.fromYear ? r.fromMonth : 1;
  to = y == r.toYear ? r.toMonth : 12;
}

bool Monthly(int group) { return group <= 2 || group == 8; }

// The absolute form of a folder, for telling whether one lies inside another.
fs::path Absolute(const std::string& folder) {
  std::string f = folder;
  if (EndsWithSeparator(f, "\\")) f.pop_back();
  std::error_code ec;
  // Resolves links in the part of the path that exists and keeps the rest as written, so a backup
  // tree that has not been made yet can still be compared.
  fs::path p = fs::weakly_canonical(fs::absolute(nativePath(f), ec), ec);
  return p.lexically_normal();
}

// Compares whole path components, not characters: /d/HOST2 is not inside /d/HOST, while
// /d/HOST/DATA is. A folder counts as inside itself, and an outer path without components contains
// everything.
bool Inside(const fs::path& inner, const fs::path& outer) {
  auto a = inner.begin(), b = outer.begin();
  for (; b != outer.end(); ++a, ++b) {
    if (b->empty()) continue;  // a trailing separator
    if (a == inner.end() || *a != *b) return false;
  }
  return true;
}

}  // namespace

char FileGroupKind(int group) { return group >= 0 && group < kFileGroups ? kKinds[group] : 0; }

void FileRangesFill(std::array<FileRange, kFileGroups>& ranges, int date) {
  for (int g = 0; g < kFileGroups; ++g) {
    FileRange& r = ranges[static_cast<std::size_t>(g)];
    r.fromYear = date / 10000;
    // For 20240315, groups 0 and 1 run from 2024/3 to 2025/3, group 2 to 2027/3, and the others
    // start and end in 2024.
    r.toYear = r.fromYear + (g <= 1 ? 1 : g == 2 ? 3 : 0);
    r.fromMonth = r.toMonth = date / 100 % 100;
  }
}

int FileQuestion(int operation) {
  // Message numbers by operation value, in the same order as the entries of the form's combo; an
  // operation outside 0 to 4 gives 0.
  static constexpr int kQuestions[] = {129, 121, 123, 125, 127};
  return operation >= 0 && operation <= 4 ? kQuestions[operation] : 0;
}

std::string FileCaption(int operation, const std::string& text) {
  const std::string& host = Env().HostDir;
  // The text is joined as it stands, just as FileCheck and FileRun join the request's folder, so
  // it has to end in a separator: "D:\BK" would give "D:\BKHOST\DATA*.*".
  const std::string backup = text + "HOST\\DATA*.*";
  switch (operation) {
    case FileFromCd:
    case FileRestore: return "データの保守("_sj + backup + " to " + host + "*.*)";
    case FileBackup: return "データの保守("_sj + host + "*.* to " + backup + ")";
    case FileDeleteData: return "データの保守("_sj + host + "*.*)";
    default: return "データの保守("_sj + backup + ")";
  }
}

int FileSteps(const FileRequest& request) {
  // The count must equal the calls of step() in FileRun, or the bar ends early or late. Months
  // 2024/3 to 2025/3 give 10 + 3 = 13. Stocks take nine steps a year, one per thousands folder,
  // and copying adds one for the pass over the HostDir tree.
  const bool deleting = request.operation == FileDeleteData || request.operation == FileDeleteBackup;
  int steps = 0;
  for (int g = 0; g < kFileGroups; ++g) {
    if (!request.groups[static_cast<std::size_t>(g)]) continue;
    const FileRange& r = request.ranges[static_cast<std::size_t>(g)];
    for (int y = r.fromYear; y <= r.toYear; ++y) {
      if (Monthly(g)) {
        int from = 0, to = 0;
        MonthSpan(r, y, from, to);
        steps += std::max(0, to - from + 1);
      } else if (g == 4) {
        steps += deleting ? 9 : 10;
      } else {
        steps += 1;
      }
    }
  }
  return steps;
}

int FileCheck(const FileRequest& request) {
  const int op = request.operation;
  // Deleting live data does not use the second folder, so whatever the field holds must not refuse
  // it.
  if (op == FileDeleteData) return FileNoRefusal;
  if (op == FileFromCd && Env().CdRoot.empty()) return FileNoCd;
  if (RightTrim(request.other).empty()) return FileNoFolder;
  const Environment& env = Env();
  // Deleting from, or copying into, a backup that is a data folder would touch the data
  // itself.
  for (const char* tree : {"HOST\\DATA", "HOST\\CORP", "HOST\\INFO"}) {
    const fs::path mine = Absolute(request.other + tree);
    // Every tree is held against all three live folders, since a backup's DATA tree could just as
    // well lie inside the stock or information folder.
    for (const std::string* live : {&env.HostDir, &env.CorpDir, &env.InfoDir})
      if (Inside(mine, Absolute(*live))) return FileInsideData;
  }
  return FileNoRefusal;
}

bool FileCopyOver(const std::string& from, const std::string& to) {
  const fs::path source = nativePath(from), target = nativePath(to);
  std::error_code ec;
  const fs::file_status st = fs::status(target, ec);
  if (fs::exists(st)) {
    if (!fs::is_regular_file(st)) return false;
    // A rename replaces a file whatever that file's own permissions are, so a write-protected
    // target has to be refused explicitly.
    if ((st.permissions() & fs::perms::owner_write) == fs::perms::none) return false;
  }
  // A price file longer than any can be is none the program wrote: it is not taken into
  // memory, and the copy is refused (the walk names it).
  const std::string ext = source.extension().string();
  const bool priceFile = ext.size() == 4 && (ext == ".DBF" || ext == ".dbf");
  std::string bytes;
  if (ReadFileWhole(source, bytes, priceFile ? kPriceFileMostBytes : kReadMostBytes) != ReadStatus::Ok) return false;
  // The source's time is carried over to the copy; a time that cannot be read fails the copy
  // before anything is written.
  const fs::file_time_type stamp = fs::last_write_time(source, ec);
  if (ec) return false;
  // The temporary file stands in the target's own folder because a rename cannot cross file
  // systems.
  const fs::path temp = target.parent_path() / saveTempName(target.filename().string());
  {
    // Flushed before it is renamed over the copy it replaces, so that a stop right after
    // leaves the old copy or the new one, never an empty file under the name.
    const int out = sys::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool written = out >= 0 && writeAll(out, bytes) && sys::fsync(out) == 0;
    // The close comes first in the expression so that the descriptor is released even after a
    // failed write; a failing close also makes the copy fail.
    if (out >= 0) written = sys::close(out) == 0 && written;
    if (!written) {
      sys::remove(temp, ec);
      return false;
    }
  }
  // Set before the rename, so the file never appears under its final name with a wrong time.
  fs::last_write_time(temp, stamp, ec);
  if (!ec) sys::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    sys::remove(temp, ignored);
    return false;
  }
  return true;
}

// ---- The walks --------------------------------------------------------------------------------

void FileWalk::Trouble(const std::string& name) {
  // The count goes on past the limit; only the list of names stops at kTroubledShown.
  ++out_.troubles;
  if (out_.troubled.size() < kTroubledShown) out_.troubled.push_back(name);
}

std::vector<DirEntry> FileWalk::Listed(int attributes, const std::string& folder, const std::string& pattern) {
  bool unlisted = false;
  std::vector<DirEntry> entries = DirList(attributes, folder + pattern, unlisted);
  // The same folder is listed again for each month and year, so the set makes sure an unlistable
  // one is told once per walk object, not once per pass.
  if (unlisted && unlisted_.insert(folder).second) Trouble(folder);
  return entries;
}

std::vector<std::string> FileWalk::Folders(int depth, const std::string& folder, char mode, bool corp) {
  std::vector<std::string> taken;
  for (const DirEntry& e : Listed(AttrFolder, folder, "*")) {
    if (Stopped()) break;
    if (!(e.attrs & AttrFolder) || e.name == "." || e.name == "..") continue;
    // Just under a HOST\DATA or HOST\INFO tree the folders are products, known by the first four
    // bytes of their names. Deeper levels and the stock tree are taken without asking the master.
    if (depth == 1 && !corp) {
      const std::string code = ByteLeft(e.name, 4);
      auto it = kinds_.find(code);
      if (it == kinds_.end()) {
        char kind = 0;
        CodeRec rec;
        const int index = CodeIndex(code);
        const IoStatus read = index > 0 ? CodeRecRead(index, rec) : IoStatus::Ok;
        if (index > 0 && read == IoStatus::Ok && !rec.kind.empty()) kind = rec.kind[0];
        // A product whose record cannot be read may be of the group: its folder passed
        // over is told with the rest, never taken for a product of another group.
        if (read == IoStatus::Failed) Trouble(folder + e.name);
        // The kind is kept per code, so later passes do not read the master again. A code the
        // master lacks and a failed read are both kept as 0, which matches no group; the failure
        // is therefore told only once.
        it = kinds_.emplace(code, kind).first;
      }
      if (it->second == 0 || it->second != mode) continue;
    }
    taken.push_back(e.name);
  }
  return taken;
}

int FileWalk::CopyDir(int next, const std::string& from, const std::string& to, const std::string& pattern,
                      char mode, bool corp) {
  // Callers start with 0, so depth is 1 in the walk's own folder. Subfolders are finished before
  // the files of the folder itself, and a missing source folder is simply nothing to do.
  const int depth = next + 1;
  if (!IsFolder(from)) return 0;
  // Below the walk's own folder, a target folder is made with the first file copied into
  // it: a back-up folder that holds nothing of the walk makes none, so a folder standing
  // where a file belongs is never copied into the data as an empty folder in its place.
  if (depth == 1) MakeFolder(to);
  std::vector<std::string> folders = Folders(depth, from, mode, corp);
  // A folder named like the files this walk copies is told, and not entered.
  for (const DirEntry& e : Listed(AttrFolder, from, pattern)) {
    if (!(e.attrs & AttrFolder) || e.name == "." || e.name == "..") continue;
    folders.erase(std::remove(folders.begin(), folders.end(), e.name), folders.end());
    Trouble(from + e.name);
  }
  view_.Yield();
  if (Stopped()) return 0;
  for (const std::string& f : folders) {
    if (Stopped()) return 0;
    CopyDir(depth, from + f + "\\", to + f + "\\", pattern, mode, corp);
  }
  if (Stopped()) return 0;
  view_.PauseTimers(true);
  for (const DirEntry& e : Listed(0, from, pattern)) {
    // Leaves by break, not return, so that the timers paused above are always set going again.
    if (Stopped()) break;
    view_.SetLabel(2, "複写元:"_sj + from + e.name);
    view_.SetLabel(3, "複写先:"_sj + to + e.name);
    view_.Yield();
    MakeFolder(to, true);
    if (FileCopyOver(from + e.name, to + e.name)) ++out_.handled;
    else Trouble(from + e.name);
  }
  view_.PauseTimers(false);
  return 0;
}

void FileWalk::KillDir(int next, const std::string& folder, const std::string& pattern, char mode, bool corp) {
  // Works like CopyDir, subfolders first, but removes only files; emptied folders stay.
  const int depth = next + 1;
  if (!IsFolder(folder)) return;
  const std::vector<std::string> folders = Folders(depth, folder, mode, corp);
  view_.Yield();
  if (Stopped()) return;
  for (const std::string& f : folders) {
    if (Stopped()) return;
    KillDir(depth, folder + f + "\\", pattern, mode, corp);
  }
  // The files lying directly in a data folder belong to no product.
  if (Stopped() || (depth <= 1 && !corp)) return;
  view_.SetLabel(2, "削除中:"_sj + folder + pattern);
  view_.Yield();
  view_.PauseTimers(true);
  // There is no stop test in this loop: once begun, a folder's matching files are worked through
  // to the end.
  for (const DirEntry& e : Listed(0, folder, pattern)) {
    std::error_code ec;
    if (sys::remove(nativePath(folder + e.name), ec)) ++out_.handled;
    else Trouble(folder + e.name);
  }
  view_.PauseTimers(false);
}

// ---- The run ----------------------------------------------------------------------------------

FileOutcome FileRun(const FileRequest& request, FileView& view) {
  FileOutcome outcome;
  const Environment& env = Env();
  const int op = request.operation;
  const std::string& o = request.other;
  const bool deleting = op == FileDeleteData || op == FileDeleteBackup;
  static const char* const kTrees[] = {"HOST\\DATA\\", "HOST\\CORP\\", "HOST\\INFO\\"};
  if (op != FileDeleteData) {
    // MakeFolder makes one level per call here, so the folder, its HOST and the trees below must
    // come in this order.
    MakeFolder(o);
    MakeFolder(o + "HOST\\");
  }
  for (int g = 0; g < kFileGroups; ++g) {
    if (!request.groups[static_cast<std::size_t>(g)] || op == FileDeleteData) continue;
    MakeFolder(o + kTrees[g == 4 ? 1 : g == 8 ? 2 : 0]);
  }
  const int steps = FileSteps(request);
  // Nothing ticked, or all ranges empty.
  if (steps == 0) return outcome;
  int done = 0;
  view.SetProgress(0, steps);
  // Ends one unit of work. It records a cancel in the outcome and returns false, on which the
  // callers leave FileRun at once with what has been done so far.
  auto step = [&] {
    view.SetProgress(std::min(++done, steps), steps);
    if (view.Cancelled()) outcome.cancelled = true;
    return !outcome.cancelled;
  };

  FileWalk walk(view, outcome);
  const std::string live[] = {env.HostDir, env.CorpDir, env.InfoDir};
  const std::string other[] = {o + kTrees[0], o + kTrees[1], o + kTrees[2]};
  // Index 0 is the DATA tree, 1 CORP and 2 INFO in all these arrays. A backup goes from live to
  // other, the CD copy and the restore from other to live. Deleting uses src alone: live for the
  // data, other for the backup.
  const bool toOther = op == FileBackup;
  const std::string* src = toOther || op == FileDeleteData ? live : other;
  const std::string* dst = toOther ? other : live;
  if (!deleting)
    for (int t = 0; t < 3; ++t) MakeFolder(dst[t]);

  for (int g = 0; g < kFileGroups; ++g) {
    if (!request.groups[static_cast<std::size_t>(g)]) continue;
    const FileRange& r = request.ranges[static_cast<std::size_t>(g)];
    const char kind = kKinds[g];
    for (int y = r.fromYear; y <= r.toYear; ++y) {
      const std::string yyyy = Digits(y, 4), yy = Digits(y % 100, 2);
      // Groups without months make a single pass with month 12, the name their yearly file
      // carries: 2024 gives "202412.DBF".
      int from = 12, to = 12;
      if (Monthly(g)) MonthSpan(r, y, from, to);
      if (deleting) {
        if (g == 4) {
          for (int d = 1; d <= 9; ++d) {
            walk.KillDir(0, src[1] + std::to_string(d) + "000\\", "????" + yyyy + ".DBF", '4', true);
            if (!step()) return outcome;
          }
          continue;
        }
        for (int m = from; m <= to; ++m) {
          const std::string mm = Digits(m, 2);
          if (g == 8) {
            walk.KillDir(0, src[2], yyyy + mm + "??.???", '8', false);
            walk.KillDir(0, src[2], yyyy + mm + "??.???", '9', false);
          } else {
            walk.KillDir(0, src[0], yyyy + mm + ".DBF", kind, false);
          }
          if (!step()) return outcome;
        }
        continue;
      }
      // A file per year, not per month, so it is copied outside the month loop whichever months
      // are chosen, and it has no step of its own.
      if (g <= 2) walk.CopyDir(0, src[0], dst[0], yyyy + "_0.DBF", kind, false);
      for (int m = from; m <= to; ++m) {
        const std::string mm = Digits(m, 2);
        if (g == 8) {
          walk.CopyDir(0, src[2], dst[2], "INFO" + yy + mm + ".MDB", '8', false);
          walk.CopyDir(0, src[2], dst[2], yyyy + mm + "??.???", '8', false);
        } else {
          walk.CopyDir(0, src[0], dst[0], yyyy + mm + ".DBF", kind, false);
        }
        if (!step()) return outcome;
      }
      if (g == 4) {
        walk.CopyDir(0, src[1], dst[1], yy + "(HEAD).GPK", '4', true);
        for (int d = 1; d <= 9; ++d) {
          const std::string k = std::to_string(d) + "000";
          walk.CopyDir(0, src[1], dst[1], yy + "(" + k + ").GPK", '4', true);
          walk.CopyDir(0, src[1] + k + "\\", dst[1] + k + "\\", "????" + yyyy + ".DBF", '4', true);
          if (!step()) return outcome;
        }
      }
    }
  }
  return outcome;
}

}  // namespace zano
