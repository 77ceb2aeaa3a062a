#pragma once
// Data maintenance: copying the price and news data of chosen groups and periods from
// the data CD into the data folders, backing it up into a backup folder and restoring
// it, and deleting it from either place.
//
// Operations: 0 data CD -> data folders, 1 data folders -> backup, 2 delete from the data
// folders, 3 backup -> data folders, 4 delete from the backup. The other place O is
// CdRoot + "ZANO\" (0, 2) or the backup folder (1, 3, 4); its trees are O + "HOST\DATA\",
// "HOST\CORP\" and "HOST\INFO\" beside HostDir, CorpDir and InfoDir.
//
// Groups and their product kinds: 0 "1", 1 "2", 2 "A" (contract months), 3 "3", 4 "4"
// (stocks: also the stock folders and archives), 5 "5", 6 "6", 7 "7" (years: month 12
// only), 8 "8" market news (deleting also "9"; months).
//
// Copies are written under a temporary name and renamed into place, keeping the
// source's modification time; a read-only target is left alone. Failures do not stop
// the work; they are counted with the first few names. Folders are never removed, and
// deleting never touches the files lying directly in a data folder.
//
// Texts are CP932.
#include "text/FileUtils.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zano {

inline constexpr int kFileGroups = 9;

enum FileOperation { FileFromCd = 0, FileBackup = 1, FileDeleteData = 2, FileRestore = 3, FileDeleteBackup = 4 };

struct FileRange {
  int fromYear = 0, fromMonth = 0, toYear = 0, toMonth = 0;
};

// The group's kind byte ("1", "2", "A", "3" .. "8").
char FileGroupKind(int group);

// The ranges a new window starts with for working date `date`: from the date's year and
// month to the same month of the same year, plus 1 year for groups 0 and 1 and plus 3
// for group 2.
void FileRangesFill(std::array<FileRange, kFileGroups>& ranges, int date);

struct FileRequest {
  int operation = FileFromCd;
  std::string other;  // O, ending in "\"
  std::array<bool, kFileGroups> groups{};
  std::array<FileRange, kFileGroups> ranges{};
};

// The question asked before an operation (121 .. 129), and the window caption for it
// with the other place `text` ("データの保守(...)").
int FileQuestion(int operation);
std::string FileCaption(int operation, const std::string& text);

// The steps of the work: per ticked group and year, groups 0 to 2 and 8 one per month
// of the range, the others one, group 4 nine more (only those nine when deleting).
int FileSteps(const FileRequest& request);

// Why an operation is refused before it starts: 0 when it may go ahead, else the
// number of the message that says why.
enum FileRefusal {
  FileNoRefusal = 0,
  FileNoCd = 190,        // operation 0 without a data CD
  FileNoFolder = 191,    // a blank backup folder
  FileInsideData = 192,  // O + HOST\DATA, CORP or INFO is, or lies inside, a data folder
};
int FileCheck(const FileRequest& request);

// What the progress window does for the work.
class FileView {
 public:
  virtual ~FileView() = default;
  virtual bool Cancelled() const = 0;
  // Label 2 ("複写元:", "削除中:") or 3 ("複写先:").
  virtual void SetLabel(int index, const std::string& text) = 0;
  virtual void SetProgress(int value, int maximum) = 0;
  virtual void Yield() = 0;
  virtual void PauseTimers(bool paused) = 0;
};

struct FileOutcome {
  int handled = 0;   // files copied or deleted
  int troubles = 0;  // reads, writes, copies and deletes that failed
  std::vector<std::string> troubled;  // the first few of them
  bool cancelled = false;
};

// The walks over one folder tree, with the counts of what they did.
class FileWalk {
 public:
  FileWalk(FileView& view, FileOutcome& outcome) : view_(view), out_(outcome) {}

  // Copies every file matching `pattern` from `from` and its sub-folders to the same
  // places under `to` (both ending in "\"), making a target folder below `to` with the
  // first file copied into it. At the top, without `corp`, only folders of products of
  // kind `mode` are entered. A folder matching `pattern` is a trouble and is not entered.
  int CopyDir(int next, const std::string& from, const std::string& to, const std::string& pattern, char mode,
              bool corp);
  // Deletes every file matching `pattern` in the sub-folders of `folder` (with the same
  // top-level rule), and in `folder` itself only with `corp`.
  void KillDir(int next, const std::string& folder, const std::string& pattern, char mode, bool corp);

 private:
  bool Stopped() const { return view_.Cancelled(); }
  std::vector<std::string> Folders(int depth, const std::string& folder, char mode, bool corp);
  // The entries of `folder` matching `pattern`; a folder that cannot be listed is a
  // trouble (named once, with nothing of it taken for gone or copied).
  std::vector<DirEntry> Listed(int attributes, const std::string& folder, const std::string& pattern);
  void Trouble(const std::string& name);

  FileView& view_;
  FileOutcome& out_;
  std::map<std::string, char> kinds_;  // product code -> kind byte (0: not in the master)
  std::set<std::string> unlisted_;     // the folders told as troubles for their listing
};

// Runs the operation: folders of O made when missing (not for deleting from the data
// folders), the steps walked, the progress advanced, stopped at a cancel.
FileOutcome FileRun(const FileRequest& request, FileView& view);

// Copies one file over another through a temporary name, keeping its modification time.
// False, with the target unchanged, when the source cannot be read, the target is
// read-only or cannot be written.
bool FileCopyOver(const std::string& from, const std::string& to);

}  // namespace zano
