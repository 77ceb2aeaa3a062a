#pragma once
// The data export: the daily prices of chosen product groups and periods, read from the
// price store (local, and the data CD where the local folder lacks a file), written into
// CSV or fixed-width "gpx" text files whose names come from the user's file-name form.
//
// Groups and the product kinds they export: 0 通産商品 "1", 1 農水商品 "2", 2 大蔵商品 "A",
// 3 海外商品 "3", 4 国内株式 "4", 5 海外株式 "5", 6 東京外為 "6", 7 海外外為 "7". Groups 0 to 2
// choose contract months (from-year/month .. to-year/month); groups 3 to 7 whole years
// (their months are not used). Kinds "3" and "5" to "7" keep one file a year, named with
// month 12; stocks keep theirs under CorpDir + d + "000\".
//
// Output names: the output folder followed by the form with its tokens replaced, from its
// first character on: "ｺｰﾄﾞ" the code, "日付" the day through the date form, "限月" the month
// key through the contract-month form, "行使" the strike folder, "銘柄" the product's
// name ("不明銘柄" for a code the master lacks). A value taken from a folder or the master
// never makes a folder of its own: "\ / : * ? " < > |" and control bytes in it become "_",
// and a value that is "." or ".." is refused. Every "\" of the user's form makes a
// folder when it is missing.
//
// Texts are CP932; dates are yyyymmdd.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

inline constexpr int kDataGroups = 8;

// A group's range: contract months for groups 0 to 2, years for the others.
struct DataRange {
  int fromYear = 0, fromMonth = 0, toYear = 0, toMonth = 0;
};

// The group's product kind byte ("1", "2", "A", "3" .. "7").
char DataGroupKind(int group);

// Every group's range from two dates: from = the year and month of `from`, to-month =
// the month of `to`, to-year = its year plus 1 for groups 0 and 1, plus 3 for group 2,
// plus 0 for the others.
void DataRangesFill(std::array<DataRange, kDataGroups>& ranges, int from, int to);

struct DataRequest {
  std::string folder;                 // the output folder, as typed (normally ending in "\")
  std::string fileForm;               // "ｺｰﾄﾞ-限月.csv" ...
  int format = 0;                     // 0 csv, 1 gpx
  bool period = false;                // "指定": only the days from `top` to `end` (either order)
  int top = 0, end = 0;
  std::string dateForm = "yyyymmdd";  // for "日付"
  std::string monthForm = "yyyymm";   // for "限月"
  std::array<bool, kDataGroups> groups{};
  std::array<DataRange, kDataGroups> ranges{};
};

// The units of work: per ticked group and year of its range, groups 0 to 2 one per
// month inside the range, group 4 ten, the others one.
int DataUnits(const DataRequest& request);

// What the progress window does for the export.
class DataView {
 public:
  virtual ~DataView() = default;
  virtual bool Cancelled() const = 0;          // "ｷｬﾝｾﾙ" was pressed
  virtual void SetSource(const std::string& text) = 0;  // "出力元:" + file
  virtual void SetTarget(const std::string& text) = 0;  // "出力先:" + file
  virtual void SetProgress(int value, int maximum) = 0;
  virtual void Yield() = 0;                    // let pending events run
  virtual void PauseTimers(bool paused) = 0;   // the frame's two timers
};

struct DataOutcome {
  std::int64_t lines = 0;  // day lines written
  int outputs = 0;         // output files opened (new or appended)
  // Price files that could not be read or dated, and output files that could not be
  // made or written: how many, and the first few names.
  int troubles = 0;
  std::vector<std::string> troubled;
  bool cancelled = false;
};

// Runs the export of every ticked group in the order 0 to 7 (the walk over HostDir and
// CorpDir and their CD twins under CdRoot + "ZANO\HOST\"). Reads the commodity master
// through the open product table.
DataOutcome DataExport(const DataRequest& request, DataView& view);

// ---- Pieces the export is built of ---------------------------------------------------

// The values of one day.
struct DayValues {
  float open = 0, high = 0, low = 0, close = 0;
};
// From a record's six price slots; `afterClose` is the after-close slot (3) or 0.
DayValues DayValuesOf(const std::array<float, 7>& price, int afterClose);

// A token value made safe to stand in a file name; false when it is "." or "..".
bool NameSafe(const std::string& value, std::string& safe);

// The day lines of both formats (CR LF included) and their header lines.
std::string CsvHeader();
std::string GpxHeader(const std::string& code);

}  // namespace zano
