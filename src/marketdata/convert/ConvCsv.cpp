// The exchange CSV importer.
#include "convert/ConvCsv.h"

namespace zano {

int ConvCsvLayout(const std::string&) { return 0; }

int ConvCsv(ConvContext&, PriceWriter&, const std::string&, int, int, const ConvDefTables&, bool) { return 0; }

}  // namespace zano
