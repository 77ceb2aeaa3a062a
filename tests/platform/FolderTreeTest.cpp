// Where a folder lies as the kernel reaches it from the program folder's descriptor, and
// what a name is before it is opened: the two decisions every save list rests on.
#include "FolderTree.h"
#include "FolderThings.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::test;

namespace {

// A folder named by a setting is inside only where the walk from the program folder's
// descriptor ends inside: never by how the name begins.
TEST(FolderTree, AFolderIsInsideOnlyWhereItsWalkEndsInside) {
  TempDir dir;
  const fs::path prog = dir.path() / "prog", other = dir.path() / "other";
  fs::create_directories(prog / "DATA/SUB");
  fs::create_directories(other / "DATA");
  fs::create_directory_symlink(other / "DATA", prog / "OUT");
  fs::create_directory_symlink("DATA", prog / "IN");
  fs::create_directory_symlink("../other", prog / "UP");
  const ScopedCurrentDir here(prog);
  const FolderTree program(".");
  ASSERT_TRUE(program.isOpen());
  struct Case {
    std::string folder;
    int error;
    fs::path is;  // where the inside ones lead
  } cases[] = {
      {"DATA", 0, prog / "DATA"},
      {"DATA/SUB/..", 0, prog / "DATA"},
      {"./DATA/./SUB", 0, prog / "DATA/SUB"},
      {(prog / "DATA").string(), 0, prog / "DATA"},
      {"IN", 0, prog / "DATA"},
      {"", 0, prog},
      {".", 0, prog},
      {"../other/DATA", EXDEV, {}},
      {"../prog/DATA", EXDEV, {}},  // out and back in: only the walk's own spelling is inside
      {"DATA/../../other/DATA", EXDEV, {}},
      {(prog / "../other/DATA").string(), EXDEV, {}},
      {(other / "DATA").string(), EXDEV, {}},
      {"OUT", EXDEV, {}},
      {"UP/DATA", EXDEV, {}},
      {"/", EXDEV, {}},
      {"MISSING", ENOENT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    FolderTree sub;
    EXPECT_EQ(program.subtree(c.folder, sub), c.error);
    EXPECT_EQ(sub.isOpen(), c.error == 0);
    if (c.error != 0) continue;
    struct stat got {}, want {};
    ASSERT_EQ(::fstat(sub.fd(), &got), 0);
    ASSERT_EQ(::stat(c.is.c_str(), &want), 0);
    EXPECT_EQ(got.st_ino, want.st_ino);
    // Names below it are placed as the caller spells them or as they stand.
    FolderTree::Place place;
    EXPECT_EQ(sub.locate(fs::path(c.folder.empty() ? "." : c.folder) / "F.DBF", place), 0);
    EXPECT_EQ(sub.locate(c.is / "F.DBF", place), 0);
  }
  // Links refused: a link inside is then no way in either.
  FolderTree sub;
  EXPECT_EQ(program.subtree("IN", sub, FolderTree::Links::None), ELOOP);

  // The switch that makes the decision one of spelling takes the ".." folder for inside:
  // what the tables that rest on this decision must catch.
  const bool was = FolderTree::SetLexicalContainment(true);
  EXPECT_EQ(program.subtree("../other/DATA", sub), 0);
  FolderTree::SetLexicalContainment(was);
}

// A name is opened only as the regular file of one name that was looked at: anything else
// a folder can hold is refused before it is opened, so no FIFO is waited on and no device
// is opened for writing.
TEST(FolderTree, OnlyARegularFileOfOneNameIsOpened) {
  TempDir dir;
  const fuzz::Things things(dir.path() / "in", dir.path() / "out");
  fs::create_directories(dir.path() / "in");
  const Fd folder(::open((dir.path() / "in").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  things.make(fuzz::Thing::Regular, "FIRST");
  for (const fuzz::Thing kind : fuzz::kEveryThing) {
    const std::string name = things.make(kind, "X");
    if (name.empty()) continue;  // a device node where this system lets nobody make one
    SCOPED_TRACE(fuzz::ThingName(kind));
    for (const int flags : {O_RDONLY, O_WRONLY, O_RDWR | O_CREAT}) {
      Fd fd;
      struct stat st {};
      const int error = OpenRegularAt(folder.get(), name, flags, fd, st);
      const int want = kind == fuzz::Thing::Regular ? 0 : kind == fuzz::Thing::HardLink ? EMLINK : EISDIR;
      EXPECT_EQ(error, want) << flags;
      EXPECT_EQ(fd.get() >= 0, want == 0);
    }
  }
  // A missing name is made only when asked.
  Fd fd;
  struct stat st {};
  EXPECT_EQ(OpenRegularAt(folder.get(), "NEW", O_WRONLY, fd, st), ENOENT);
  EXPECT_EQ(OpenRegularAt(folder.get(), "NEW", O_WRONLY | O_CREAT, fd, st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

}  // namespace
