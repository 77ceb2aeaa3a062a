#pragma once
// One save of several files, whole or not at all, all of them in the list's folder or
// the folders below it.
//
// Every new file content first goes to a flushed temporary beside its file (named by
// saveTempName, so that what a crash leaves before the list is found and removed as any
// interrupted save's temporary), then the list names what is to happen, and only then
// are the temporaries renamed into place and the records written in place. A list found
// later (a crash after it was written) is finished by SaveListRecover: every step can be
// done again, so a crash in the middle of finishing is finished by the next run. Without
// a list, nothing was changed: the old files stand.
//
// Lists stand only in the program folder (the working folder) and the folders beneath
// it, as resolved from its descriptor (FolderTree::subtree): a folder the settings place
// elsewhere (spelt with "..", absolute, through a link) may be another program folder's,
// whose lists name files as that program reaches them. There a save writes its files one
// after the other with no list, and a list found there is left as it stands.
//
// A list found in a folder may not have been written by this program (a set-up archive
// unpacks into the program folder, a folder may be copied from elsewhere), so it is only
// ever carried out inside its own folder tree, and by construction: every step, of a
// commit as of a list finished later, opens, renames and deletes through a descriptor of
// the tree, its names resolved beneath it (FolderTree.h), so neither a link that leads
// out nor what an earlier step did can take a step outside. The list, its lock and every
// file a step opens are looked at before they are opened and opened only as the regular
// file of one name that was seen (OpenRegularAt), so a FIFO, a device or a hard link
// under such a name is set aside, never opened, waited on or written through.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zano {

// The longest list a save writes (SaveList::commit refuses a save whose list would be
// longer): far above what the program's saves name (the master with every row of its
// additions area and their chart settings rows comes to a few megabytes), so a list
// found longer is none of the program's and is set aside unread.
inline constexpr std::uint64_t kSaveListMostBytes = 16u << 20;
// The most steps a list names (SaveList::commit, and an account's commit list, refuse a
// save of more): the largest save names a file per page of the menu or per file of an
// account, a few hundred at most. A list found with more is none of the program's and is
// set aside unread: carried out, each step placed in its tree, it would hold the start up
// for minutes.
inline constexpr std::size_t kSaveListMostSteps = 4096;

enum class SaveListStatus {
  Ok,
  Failed,      // a temporary or the list could not be written: nothing changed
  Incomplete,  // the list was written but a step failed: SaveListRecover finishes it
};

class SaveList {
 public:
  // `list`: the list file; its folder exists. Every file the save changes lies in that
  // folder or below it, reached from it without leaving it ("." and ".." taken as they
  // lead, a symbolic link followed only where it stays in the tree), or the commit fails.
  // A folder outside the program folder gets no list: its files are saved one after the
  // other (each whole), and a failure part way is Failed with the files before it saved.
  explicit SaveList(std::filesystem::path list) : list_(std::move(list)) {}

  // The file gets `bytes` as its whole content. Refused at commit (nothing changed) when
  // the file is there but is no plain file or nobody may write it.
  void replace(const std::filesystem::path& file, std::string bytes);
  // `bytes` are written at `offset` of the file, which exists and stays as long as it is
  // when it is not longer: a fixed-length record rewritten in place or added at the end
  // (an offset past the end is refused at commit).
  void patch(const std::filesystem::path& file, std::int64_t offset, std::string bytes);
  // The file is deleted; a missing one is no error. Refused at commit as replace is.
  void remove(const std::filesystem::path& file);

  // Writes a patch in this process instead of through the list's folder: for a file the
  // process holds open with what it knows of it (the commodity master and its keys).
  // Whether it was written, or nullopt for a file the patcher does not hold, which the
  // commit then writes itself.
  using Patcher = std::function<std::optional<bool>(const std::filesystem::path& file, std::int64_t offset,
                                                    const std::string& bytes)>;
  SaveListStatus commit(const Patcher& patcher = {});

 private:
  struct Change {
    char what;  // 'R' replace, 'P' patch, 'D' delete
    std::filesystem::path file;
    std::filesystem::path temp;
    std::int64_t offset;
    std::string bytes;
  };
  std::filesystem::path list_;
  std::vector<Change> changes_;
};

// Finishes the save a list names, if there is one, and removes the list. False when the
// disk failed a step (an I/O error, a full disk: the list stays for the next try). Takes
// the list's lock, so that it never runs beside a commit of another process.
//
// Every step acts in `tree` only, as commit does; `tree` is the list's own folder, or the
// program folder for a list left where an older build kept it, never a folder that
// settings name. A list whose folder lies outside the program folder is left untouched
// (true). A list is set aside under its name with ".BAD" (SaveListSetAsideName),
// `setAside` (when given) becomes true and SaveListsSetAside reports it, and true is
// returned, when it holds a line this program never writes (a rename that is not of a
// save's temporary onto its file, a folder renamed, anything past the line's end), or
// names a file outside the tree, or when it, or its lock, is no regular file of one name
// or is longer than kSaveListMostBytes: then nothing of it is done (it is not read). It is set aside too, with
// the steps before done, when a step cannot be carried out at all (the step would lead
// out of the tree through what is there now, a folder or a link stands where it acts, a
// patch lies past its file's end): such a list would be tried again at every start.
bool SaveListRecover(const std::filesystem::path& list, const std::filesystem::path& tree = {},
                     bool* setAside = nullptr);

// Where SaveListRecover puts a list it does not carry out: the list's name with ".BAD".
std::filesystem::path SaveListSetAsideName(const std::filesystem::path& list);

// The lists SaveListRecover has set aside (under their own names, as they stood) since
// the last call, which empties the record: the start tells the user of them once.
std::vector<std::filesystem::path> SaveListsSetAside();

// For tests: called at every place where a crash would stop a commit (after the
// temporaries, after the list, after each step); a test ends the process there.
using SaveListHook = std::function<void()>;
SaveListHook SetSaveListHook(SaveListHook hook);

}  // namespace zano
