#pragma once
// The stock-data importers: a yearly GPX stock archive, or one stock's daily file of the
// outside chart program, converted into the stock price files. Both report stock codes
// the commodity master does not know in CONV.ERR and store their days all the same.
#include "convert/ConvContext.h"
#include "convert/ProcCONV.h"

#include <string>

namespace zano {

// The listing of the last archive converted, in the program folder.
inline constexpr const char* kCorpListFile = "CORP.DAT";

// Chooses the importer by the name of `path` (a system name): a name ending in "GPK" is
// an archive; a name whose last five characters are a code 1000 .. 9999 followed by "0",
// after a "\", is a chart-program file; any other name converts nothing. The days
// converted lie in state.oldest .. state.newest; state.date9 is left at the last one.
void ConvCorp(ConvContext& context, ConvState& state, const std::string& path);

// The archive yy + "(" + d + "000).GPK" with its head file yy + "(HEAD).GPK" beside it:
// every stock of the archive, its days within the range and the archive's year; each
// stock is listed with its days in CORP.DAT.
void ConvCorpGpxD(ConvContext& context, ConvState& state, const std::string& path);

// A chart-program file (36-byte records) whose name is the stock code followed by "0",
// its days found through the shared date index NetDeDates. Code 1001 is stored as the
// product SI01.
void ConvCorpNetI(ConvContext& context, ConvState& state, const std::string& path);

}  // namespace zano
