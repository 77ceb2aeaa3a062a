#pragma once
// The exchange page importer: one downloaded price page of a commodity exchange into the
// price store. The page kind (the exchange) and page number name the products the page
// carries; each product's section is read into fixed-width day lines, one per contract
// month, which go to the readable report ConvDir + "PAGE" + kk + nn + ".DAT" and through
// PriceWrite into the store, followed by the product's year-totals record.

#include <string>
#include <vector>

namespace zano {

class ConvContext;
struct ConvState;

// The product codes of page `page` of page kind `kind`, in the order in which their
// sections stand on the page; empty for a page the table does not know.
std::vector<std::string> ConvPageCodes(int kind, int page);

// Converts the page `path` (a system name) of page kind `kind` and number `page`. Writes
// through state.writer (a quote time on the page closes and stamps each price file); a
// kind-1 page puts its date into state.date9. A page that cannot be read, or a failure
// in the middle of it, ends the page with a run-log line.
void ConvPage(ConvContext& context, ConvState& state, const std::string& path, int kind, int page);

}  // namespace zano
