#pragma once
// The conversion run: a file, or a list of files, converted into the price store and the
// product files. Each file's kind is told by its name and the file handed to the importer
// for that kind; LHA archives are unpacked into the conversion folder first and what they
// held is converted. The run reports through its ConvContext (the conversion window, or a
// test) and never shows a message box.
#include "convert/ConvContext.h"
#include "master/ConvDef.h"
#include "store/PriceStore.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zano {

struct ConvLogState;

// What the importers of one run share.
struct ConvState {
  PriceWriter writer;  // stays open across rows and files; closed at the end of the run
  ConvDefTables tables;
  int date = 0;    // the run date
  int date9 = 0;   // the run date, or the last date an HTML or stock importer converted
  int newest = 0;  // the range in order: newest >= oldest
  int oldest = 0;
  int exitFlag = 0;  // end a file at its first row beyond the range
  // The settings "Conv.CostValue_1" .. "_5" (1 when empty), entries 1 .. 5.
  std::array<int, 6> costValue{};
  // The product code last stored and the date its contract months were loaded for; both
  // start afresh with every file.
  std::string lastCode;
  int lastDate = 0;
  // What the host-log reader carries from file to file (made by its first log).
  std::shared_ptr<ConvLogState> hostLog;
};

// The kinds of file a run converts.
enum class ConvKind { Csv, Html, TextPrice, Stock, HostLog };
// The kind by the name: "CSV"/"csv" a CSV file, "HTM" a page, "TXT"/"txt" whose name's
// tenth and ninth characters from the end are "ey", "ud" or "op" a text price file,
// "GPK" a stock archive, a name whose sixth character from the end is "\" and whose last
// is "0" the outside chart program's daily stock file, anything else a host text log.
ConvKind ConvKindOf(const std::string& path);

// The paths of a file list: one path, or a folder followed by names each after a NUL,
// taken from the last name to the first.
std::vector<std::string> ConvPaths(const std::string& files);

// The importers of the kinds converted elsewhere; tests may put their own in their place.
using ConvImporter = std::function<void(ConvContext&, ConvState&, const std::string& path)>;
struct ConvImporters {
  ConvImporter Html, TextPrice, Stock, HostLog;
};
ConvImporters& ConvSlots();
void ResetConvSlots();

// Runs the conversion of `files` with the run date `date`, the range `top` .. `end` (in
// either order) and the exit flag.
void CONV(ConvContext& context, const std::string& files, int date, int top, int end, int exitFlag);

}  // namespace zano
