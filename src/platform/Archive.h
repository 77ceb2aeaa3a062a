#pragma once
// LHA (.LZH) archives: the set-up archives the maker ships are read and unpacked here.
//
// Archives come from outside, so an entry may only ever land inside the folder it is
// unpacked into: an archive that holds an absolute name, a drive letter, a ".." part,
// a link or anything else than ordinary files and folders is refused as a whole,
// before a single byte is written.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

enum ArchiveStatus {
  ArchiveOk = 0,
  ArchiveUnreadable = 1,   // not an archive, damaged, or a name that cannot be decoded
  ArchiveRefused = 2,      // an entry could reach outside the folder: nothing was written
  ArchiveWriteFailed = 3,  // a file could not be written; the entries before it stay
};

struct ArchiveEntryInfo {
  std::string name;  // UTF-8 (decoded from the archive's CP932), "/" between the parts
  std::int64_t size = 0;
  bool folder = false;
  bool link = false;  // a symbolic or hard link
};

// The entries of an archive. `problem` (when given) receives a UTF-8 description of
// what went wrong.
int archiveList(const std::filesystem::path& archive, std::vector<ArchiveEntryInfo>& entries,
                std::string* problem = nullptr);

// Reads the whole archive, every entry's data with its check sum: ArchiveOk only for an
// archive of at least one entry whose every entry reads back whole and unchanged, closed
// by its end mark (ArchiveUnreadable otherwise). For a file whose end nothing else
// vouches for.
int archiveCheck(const std::filesystem::path& archive, std::string* problem = nullptr);

// True when an entry name stays inside the folder it is unpacked into: not empty, not
// absolute, no drive letter, no ".." part ("\" counts as a separator too).
bool archiveNameSafe(std::string_view name);

// Unpacks every entry into `folder` (which must exist), replacing files of the same
// name; existing parts of a name are matched without regard to letter case, as the
// program's own file names are. Every entry is checked first, and a file is written
// through a temporary name and renamed into place, never through a link.
// `wanted`, when given, chooses the entries unpacked (every entry is still checked);
// `written`, when given, receives the names (UTF-8, as in the archive) of the files
// written, in archive order.
int archiveExtract(const std::filesystem::path& archive, const std::filesystem::path& folder,
                   std::string* problem = nullptr,
                   const std::function<bool(const ArchiveEntryInfo&)>& wanted = nullptr,
                   std::vector<std::string>* written = nullptr);

}  // namespace zano
