#pragma once
// Downloaded web pages into the price store: the page's name tells whether it is an
// exchange's price page ("PAGE" + kind + number) or a stock-price table ("CORP" + kind
// + number), and the page goes to the importer for it. The stock-price importer lives
// here; the exchange-page importer is reached through a settable hook, so that each
// can be built without the other.
#include "convert/ConvContext.h"
#include "convert/ProcCONV.h"

#include <functional>
#include <string>

namespace zano {

// The exchange-page importer: the page's path, its page kind and its page number.
using ConvHtmPageHook =
    std::function<void(ConvContext&, ConvState&, const std::string& path, int kind, int page)>;
// Empty until the exchange-page importer is set; a "PAGE" page then only gets a run-log
// line saying it cannot be converted yet.
ConvHtmPageHook& ConvPageSlot();

// Converts one page by the last 12 characters of its path: "PAGE" or "CORP" (letter
// case counts), the page kind kk and page number nn as two digits each, and a
// four-character extension. Any other name converts nothing.
void ConvHtm(ConvContext& context, ConvState& state, const std::string& path);

// The stock-price table page `path` of page kind `kind` (1 or 2) and number `page`:
// each row's open, high, low, close and volume go into the report ConvDir +
// "CORPkknn.DAT" and, for stocks the product-code table knows, into the price store
// for the date state.date9. A date the page carries replaces state.date9 for the rows
// after it. A page of another kind leaves the report empty. A page that cannot be read
// or a report that cannot be written ends the page with a run-log line.
void ConvCorpPage(ConvContext& context, ConvState& state, const std::string& path, int kind, int page);

}  // namespace zano
