#pragma once
// What interrupted saves leave behind. A whole-file save on a file system that cannot
// make nameless files writes under a temporary name beside the file (AtomicFile.h); a
// crash or a power cut in the middle leaves that name in the folder.

namespace zano {

// Removes the temporaries of saves that no running process is making from the folders
// whole-file saves write into: the program folder, DataDir and its broker folders
// "$$13" .. "$$18", MenuDir, AutoDir, HostDir and its product folders (not the strike
// folders below those). Called once the environment's folders are known and before
// anything reads them. Returns the number removed.
int SaveLeftoversRemove();

}  // namespace zano
