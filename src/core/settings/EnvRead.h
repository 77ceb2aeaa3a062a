#pragma once
// The environment file read with what it could not give: a file that is there but could
// not be read, and folder values no path can be. The start and the switch of environments
// tell both (EnvProblemsText); EnvRead (ProcINIT.h) is this read without the refused keys.
#include <cstddef>
#include <string>
#include <vector>

namespace zano {

// The longest folder value taken: no path of this system is longer.
inline constexpr std::size_t kFolderMostBytes = 4096;

// As EnvRead: 0 read, 1 missing, and 2 when the file is there but could not be read (no
// regular file, longer than any environment file, a failed read): the folders are then
// the defaults, which are not the user's. A folder value longer than kFolderMostBytes is
// none the file could mean: refused, the folder keeps its default, and `refused` (when
// given) gets its key line cut to a few characters.
int EnvReadChecked(std::vector<std::string>* refused);

// The message (CP932) of a read of the environment file `file` that gave `status` and
// `refused`; empty when there is nothing to tell. No value is quoted past a few characters.
std::string EnvProblemsText(const std::string& file, int status, const std::vector<std::string>& refused);

}  // namespace zano
