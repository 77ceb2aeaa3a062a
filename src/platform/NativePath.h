#pragma once
// Names of files and folders are built the way the system always built them: CP932
// text with "\" separators, compared without regard to letter case. The functions below
// are the only crossing between such a name and the native file system.
//
// The program folder is the current folder and a native path: a user's folder may hold
// characters that CP932 cannot spell (é, ü, emoji), so only names below or beside it
// pass through CP932, never the folder's own absolute path.
#include <filesystem>
#include <string>
#include <string_view>

namespace zano {

// Maps a system name to a native path. The CP932 text is decoded before "\" becomes
// "/", so the 0x5C trail byte of a character such as "ソ" is never taken for a
// separator. Every leading part of the path that exists is spelt as it is on disk,
// whatever letter case the name used; the parts that do not exist yet keep the
// spelling of the name, so a new file lands in the existing folder.
std::filesystem::path nativePath(std::string_view name);
// The same for a relative system name below a native folder, which never passes
// through CP932 itself.
std::filesystem::path nativePath(const std::filesystem::path& folder, std::string_view relativeName);

// The system name of a native path: CP932, with "\" separators (a folder keeps no
// trailing separator unless the caller adds one).
std::string systemName(const std::filesystem::path& path);

// The system name by which the program reaches an existing native path (a file or
// folder a dialog chose): its absolute name when CP932 can spell it, else its name
// relative to the current folder ("..\" included) when that one can be spelt. False
// when neither can.
bool reachableName(const std::filesystem::path& path, std::string& name);

}  // namespace zano
