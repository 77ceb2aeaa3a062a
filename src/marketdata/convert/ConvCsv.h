#pragma once
// The exchange CSV importer: one CSV file of an exchange or of a stock-price source into
// the price store. The layout is recognised from the file's first line; every data row
// becomes one day of one product's contract month (or option strike), stored with
// PriceWrite. Once every row is stored, the year slot of each futures day written is made
// of all the day's months as the store holds them, wherever the file listed them.
#include "convert/ConvContext.h"
#include "master/ConvDef.h"
#include "store/PriceStore.h"

#include <string>

namespace zano {

// The layouts, by the number the file's first line gives them; 0 for a file of none.
int ConvCsvLayout(const std::string& firstLine);

// Converts the file `path` (a system name). Days outside `oldest` .. `newest` are passed
// over (layouts 8 and 9 take every day); with `exitBeyond` set, the first row older than
// `oldest` ends the file (rows come newest first). The writer stays open for the caller,
// who closes it at the end of the run. Refused days are reported through `context` when
// the file ends. Returns the layout number, 0 when the file is of no known layout, -1
// when it could not be read.
int ConvCsv(ConvContext& context, PriceWriter& writer, const std::string& path, int newest, int oldest,
            const ConvDefTables& tables, bool exitBeyond = false);

}  // namespace zano
