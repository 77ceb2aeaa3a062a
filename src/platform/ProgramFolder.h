#pragma once
// The program folder: where all of a user's data lives. A new one is seeded from the
// shipped data so that a new user starts with a working program.
#include <filesystem>
#include <string>

namespace zano {

struct ProgramFolderState {
  enum Status {
    Ready,     // exists and is writable
    ReadOnly,  // exists but cannot be written: the program can show data, not save it
    Missing,   // does not exist and cannot be made
  };
  Status status = Missing;
  bool seeded = false;   // files were copied from the seed this time
  std::string message;   // UTF-8, for the user, empty when all is well
};

// What seeding leaves in the program folder. All start with ".zano-", which no file of
// the seed or of the program uses; files of those names in a seed are not copied.
// In the folder's root from the moment seeding begins until every file is in place:
inline constexpr char kSeedingMarker[] = ".zano-seeding";
// In the folder's root once seeding has finished (the marker above, renamed):
inline constexpr char kSeededMarker[] = ".zano-seeded";
// A file on its way into place is written as <prefix><name>.XXXXXX beside it:
inline constexpr char kSeedPartPrefix[] = ".zano-part.";

// Makes `home` ready for use. When it does not exist or holds no file, every file of
// `seed` is copied into it. When an earlier start was stopped while seeding, what it
// did not finish is done now: missing files are copied and files it left cut short are
// replaced; any other file stays as it is. Otherwise the folder is not touched. A
// missing seed is not an error: the folder simply starts empty. Copies keep the seed's
// permissions, always the user's to read and write, and a file that HoldsSecret is 0600.
ProgramFolderState prepareProgramFolder(const std::filesystem::path& home,
                                        const std::filesystem::path& seed);

// Whether a file of the program folder holds a password hash or another secret, by its
// name (in any folder, any letter case): the user-rights passwords "PASS????.DEF" and
// their initial copies. Such a file is the user's alone (0600) from the moment it is made.
bool HoldsSecret(const std::string& fileName);

// The default program folder: <user data folder>/zano.
std::filesystem::path defaultProgramFolder();

}  // namespace zano
