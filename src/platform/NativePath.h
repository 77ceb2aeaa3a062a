#pragma once
// Names of files and folders are built the way the system always built them: CP932
// text with "\" separators, compared without regard to letter case. These two
// functions are the only crossing between such a name and the native file system.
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

// The system name of a native path: CP932, with "\" separators (a folder keeps no
// trailing separator unless the caller adds one).
std::string systemName(const std::filesystem::path& path);

}  // namespace zano
