#pragma once
// The small file, folder and process helpers that almost every window uses.
//
// File and folder names are system names (CP932, "\" separators, relative to the current
// folder) and are compared, wildcards included, without regard to letter case.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// True when an ordinary file (not a folder) of that name exists; the name is found in
// any letter case.
bool FileExists(std::string_view name);
// Whether anything stands under the name: a file, a folder, a link. A reader whose open
// failed asks this: a name that is taken by what it cannot read is no missing file.
bool NameTaken(std::string_view name);

// Tells the user, once a session, that a file (a system name) is damaged and is not read,
// or read only in part (`what`, UTF-8, says which); the program goes on without it.
void ReportDamagedFile(const std::string& name, const char* what = nullptr);

// True when a name that came from outside (a command line, a file, a download) names one
// file or folder in the folder it is put in and nothing else: not empty, not "." or "..",
// no separator, drive colon, wildcard or control character (a double-byte character
// whose trail byte is 0x5C is no separator), and no byte or pair that is no CP932
// character.
bool IsPlainFileName(std::string_view name);

// ---- Files and folders ----------------------------------------------------------------

// Attribute bits of a listing entry. This file system knows no hidden or system flag,
// so those two bits are never set; ordinary files carry the archive bit as they did
// on the system the program grew up on.
enum DirAttr : int {
  AttrReadOnly = 1,
  AttrHidden = 2,
  AttrSystem = 4,
  AttrFolder = 16,
  AttrArchive = 32,
};

// The result of `PathCheck` when a folder level is missing ("path not found").
inline constexpr int PathNotFound = 76;

struct DirEntry {
  std::string name;     // without folder, CP932
  int attrs = 0;        // DirAttr bits
  std::int64_t size = 0;  // bytes; 0 for folders
  std::string date;     // "yy/mm/dd" of the last write, local time; "--------" for "." and ".."
  std::string time;     // "hh:mm:ss", 24-hour, local time; "--------" for "." and ".."
};

// Lists the entries matching the pattern (wildcards "*" and "?" in its last part).
// Ordinary files always; folders when `attributes` holds 16, and when `attributes` is
// exactly 16 only folders. "." and ".." come first when the pattern matches them and
// the folder is not the file system's root; the other entries follow in name order.
// Every match is listed; a folder that cannot be read gives an empty listing.
std::vector<DirEntry> DirList(int attributes, std::string_view pattern);
// As above, for a caller that must not take a folder it could not list for an empty one:
// `failed` is set when the pattern's folder (the pattern has wildcards) is missing or could
// not be opened or read; the folder is opened through the file seam.
std::vector<DirEntry> DirList(int attributes, std::string_view pattern, bool& failed);

// The name (without folder) of the first ordinary file matching the pattern, or the
// empty text when none matches or the search fails.
std::string FileMatch(std::string_view pattern);

// Deletes every ordinary file matching the pattern. Returns the number that could not be
// deleted (for callers that must not take a file for gone).
int KillFile(std::string_view pattern);

// 0 when every folder level of the path exists, `PathNotFound` when one is missing. The
// levels are the prefixes that end just before a "\" (a drive root such as "C:\" and the
// last part, the file itself, are not levels).
int PathCheck(std::string_view path);

// The moment of the local date "yyyy/mm/dd" and time "hh:mm:ss" (characters 10-11 of the
// time, when present, are milliseconds), converted by the time zone in force at that
// date, summer time included: what a price file's last-write time is set to, through the
// file held open (RecordFile::setWriteTime). False when the date or time is not made of
// digits where digits belong.
bool LocalWriteTime(std::string_view date, std::string_view time, std::timespec& when);

// There are no drive letters here: the drive of the current folder is the empty text,
// and `CurDirOf` gives the current folder (whatever drive it is asked for) as a system
// name ending in "\", so that CurDirOf(CurDrive()) + name names a file in it.
std::string CurDrive();
std::string CurDirOf(std::string_view drive = {});

// ---- Processes and waiting ------------------------------------------------------------

// Starts a program (a system name; a relative name that exists in the current folder is
// taken from there) with its arguments passed one by one, never through a shell. A
// failure to start is passed over.
void ShellMin(std::string_view program, const std::vector<std::string>& arguments = {});

// Waits `seconds` seconds while letting events run.
void WaitSeconds(int seconds);

}  // namespace zano
