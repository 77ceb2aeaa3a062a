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

// Makes `home` ready for use. When it does not exist or holds no file, every file of
// `seed` is copied into it (existing files are never overwritten). A missing seed is
// not an error: the folder simply starts empty.
ProgramFolderState prepareProgramFolder(const std::filesystem::path& home,
                                        const std::filesystem::path& seed);

// The default program folder: <user data folder>/zano.
std::filesystem::path defaultProgramFolder();

}  // namespace zano
