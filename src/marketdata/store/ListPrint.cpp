// Day lines and trading breakdown.
#include "store/ListPrint.h"

namespace zano {

void ListPrintData(const CodeRec&, std::FILE*, int, int, int, const std::vector<std::int32_t>&,
                   const std::vector<std::string>&, int, const ListValues&, int) {}

void ListPrintBaibai(const CodeRec&, std::FILE*, int, int, int, const std::vector<std::int32_t>&,
                     const std::vector<std::string>&, int, const ListValues&, int, int&, int&) {}

}  // namespace zano
