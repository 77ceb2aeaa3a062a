#pragma once
// What interrupted saves leave behind. A whole-file save on a file system that cannot
// make nameless files writes under a temporary name beside the file (AtomicFile.h); a
// crash or a power cut in the middle leaves that name in the folder.

#include <string>
#include <string_view>

namespace zano {

// The list (text/SaveList.h) of the saves that must change several of the program's
// files at once (the master editor's: the master record in MenuDir, the month and the
// cost file of a product in HostDir): "SAVE.LST" in the program folder, which is the tree
// it acts in, whatever the environment file says; such a save is refused when its files
// lie elsewhere. Builds before this one kept it as DataDir + "SAVE.LST" (SaveLeftoversRemove
// still finishes one left there, within the program folder).
std::string ProgramSaveList();
// The list of a named pattern's save (its LINE-nnn.DEF with its SIGN-nnn.DEF): MenuDir +
// "PATTERN.LST". Every reader of the pattern files finishes it first.
std::string PatternSaveList();

// Finishes the two lists that can name the master, its chart-settings rows and a product's
// month and cost files (the program's, then MenuSaveList), in the order the next start
// would. Every writer of those files calls it first: a list an earlier save left is then
// never replayed later over what the writer wrote. False when either could not be
// finished: the files may hold parts of that save, and the writer refuses.
bool MasterSaveFinish();

// The folder an unpacking into ConvDir makes aside is saveTempName(kUnpackStem): one a
// killed run left is removed by SaveLeftoversRemove with what it holds.
inline constexpr std::string_view kUnpackStem = "GRPH";

// Finishes the saves the program's, the patterns' and MenuDir's (MenuSaveList,
// CodeTable.h) save lists name, if a crash left them (a list that is none of the
// program's is set aside: SaveListsSetAside); then removes the temporaries of saves that
// no running process is making from the folders whole-file saves and the maintenance
// copies write into, as far as they lie in the program folder: the program folder,
// DataDir and its broker folders "$$13" .. "$$18", MenuDir, AutoDir, and HostDir, CorpDir
// and InfoDir with two levels of folders below them, and the unpacking folders of ConvDir
// (kUnpackStem), never through a link. Called once
// the environment's folders are known and before anything reads them. Returns the number
// removed.
int SaveLeftoversRemove();

}  // namespace zano
