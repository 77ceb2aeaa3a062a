#pragma once
// The text price file importer: a blank-separated file of one of three fixed kinds (two
// futures series and one option series), told by its first line, whose rows become days
// of fixed products in the price store.
#include "convert/ConvContext.h"
#include "convert/ProcCONV.h"

#include <string>

namespace zano {

// The kind a first line gives: 1 the "001" futures, 51 the "051" futures, 101 the
// options; 0 for a line of no known kind.
int ConvTxtKind(const std::string& firstLine);

// Converts the file `path` (a system name) into the store, its rows taken from the last
// to the first; rows dated outside the run's range are passed over. A file that cannot
// be read converts nothing and says so in the run log; one of no known kind converts
// nothing. Refused days are reported through `context` when the file ends.
void ConvTxt(ConvContext& context, ConvState& state, const std::string& path);

}  // namespace zano
