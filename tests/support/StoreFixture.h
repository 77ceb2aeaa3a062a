#pragma once
// Small market-data stores written from readable descriptions: a commodity master, the
// contract-month and cost files of its products, and any other file of a program
// folder, each record built field by field at its byte offsets.
#include "TestSupport.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace zano {
struct PriceRec;
// Stored records print as their values in failed comparisons.
void PrintTo(const PriceRec& r, std::ostream* os);
}  // namespace zano

namespace zano::test {

// One record of the commodity master CODE0000.DEF. Texts are CP932 ("..."_sj for
// Japanese). A default entry is an empty place (blank key).
struct CodeEntry {
  std::string kind = "0";   // 商品区分: "1" .. "3", "A" futures, "4" .. "7" stocks and currencies
  std::string trade = "1";  // 取引区分
  std::string label;        // 4 bytes, what the menu shows
  std::string code;         // 4 bytes, names the data files
  std::string name;         // 24 bytes
  std::string input;        // 8 bytes, input picture template
  std::string display;      // 8 bytes, display picture template
  std::string unit;         // 2 bytes, price unit
  std::array<std::string, 6> sessions{};  // 4 bytes each
  std::string volume;       // 4 bytes: "あり"_sj / "なし"_sj
  std::string openInterest; // 4 bytes
  std::string news;         // 16 bytes: related market-news codes
  std::string putCall;      // 8 bytes: an option's underlying in its first or second half

  // A product whose label is its code.
  static CodeEntry Product(const std::string& kind, const std::string& code, const std::string& name = {},
                           const std::string& input = "####0", const std::string& display = "####0");
};

// One record of <code>DATE.DBF.
struct MonthEntry {
  std::int32_t month = 0;  // yyyymm00; 99999900 for a free slot
  std::int32_t top = 0;    // first trading day
  std::int32_t end = 0;    // last trading day
  char tempFlag = '0';     // 臨時増証拠金
  char schedFlag = '0';    // 定時増証拠金

  // The slot the master editor leaves when it deletes a month: its days stay.
  static MonthEntry FreeSlot(const MonthEntry& deleted);
};

// One row of <code>COST.DBF; the fields not named here are zero.
struct CostEntry {
  std::int32_t from = 0;    // first month the row applies to; 99999999 for a free slot
  std::int32_t stored = 0;  // date the row was stored
  std::string input;        // 8 bytes
  std::string display;      // 8 bytes
  std::int16_t weight = 0;
  std::string unit;         // 2 bytes: "kg", "ｔ"_sj, "袋"_sj, ...
};

std::string CodeRecord(const CodeEntry& e);    // 128 bytes, ending in CR LF
std::string DateRecord(const MonthEntry& e);   // 16 bytes
std::string CostRecord(const CostEntry& e);    // 256 bytes

// What StoreFixture::writeSampleStore() puts into the program folder: a one-block
// commodity master (records 1 .. 400, the records not listed here empty places), the
// contract-month and cost files of its products with months, and a CONV.DEF with
// entries under every class.
namespace sample {
// A Monday on which every product with months trades: PP11 then lists six months
// (2504 .. 2602), GR02 three, SI10 five, GM61 six, TA11 five.
constexpr int kDate = 20250303;
// Record numbers; the products are the only non-empty records of the master.
constexpr int kGold = 1;       // PP11 東京金: kind "1", futures; DATE ends in a free slot
                               // copied from its last month, COST in a free row
constexpr int kSoybean = 2;    // GR02 東京一般大豆: kind "2"; its one cost row starts at 2506,
                               // so 2504 has no row in force
constexpr int kNikkei = 3;     // SI10 日経２２５先物: kind "A", commission 2
constexpr int kNyGold = 4;     // GM61 ﾆｭｰﾖｰｸ金: kind "3", contract months only
constexpr int kGoldCall = 5;   // TA11 東京金ｺｰﾙ: trade kind "2" on PP11, strike step 50
constexpr int kStock = 21;     // 2914 日本たばこ産業: kind "4"
constexpr int kStockGroup = 22;  // 2XXX 国内株式 2000番台: kind "4" stock group
constexpr int kNews = 41;      // CN07 貴金属市況: kind "8", market news
constexpr int kRecords = 400;
// The classes of the CONV.DEF entries, in file order ("" for the entry before the first
// class line).
constexpr const char* kConvClasses[] = {"", "G", "I", "I", "h", "c", "f", "g", "k", "D", "E", "N"};
}  // namespace sample

// A fresh program folder made the current folder, with the program's folders, product
// table and month-list cache reset on entry and on exit. Files go where the current
// environment (Env()) puts them.
class StoreFixture {
 public:
  StoreFixture();
  ~StoreFixture();
  StoreFixture(const StoreFixture&) = delete;
  StoreFixture& operator=(const StoreFixture&) = delete;

  const std::filesystem::path& root() const { return dir_.path(); }
  // The native path of a system name ("HOST\\DATA\\PP11DATE.DBF") in this folder.
  std::filesystem::path path(const std::string& systemName) const;

  // Writes a file by its system name, creating its folders. The file is replaced by a
  // new one, never rewritten in place.
  void write(const std::string& systemName, const std::string& bytes = {}) const;
  std::string read(const std::string& systemName) const;
  // Several files at once, in the order named: a state to compare and to put back.
  std::vector<std::string> read(const std::vector<std::string>& systemNames) const;
  void write(const std::vector<std::string>& systemNames, const std::vector<std::string>& bytes) const;

  // MenuDir + "CODE0000.DEF": records 1 .. n from the entries, then empty places up to
  // `atLeast` records.
  void writeMaster(const std::vector<CodeEntry>& records, int atLeast = 0) const;
  // HostDir + code + "DATE.DBF" / "COST.DBF", records in the order given.
  void writeMonths(const std::string& code, const std::vector<MonthEntry>& months) const;
  void writeCosts(const std::string& code, const std::vector<CostEntry>& rows) const;
  // CONV.DEF in the program folder: the lines (CP932, "..."_sj for Japanese), each
  // ended by CR LF.
  void writeConvDef(const std::vector<std::string>& lines) const;

  // Every chart-settings file of both families in MenuDir ("LINE-00p.DBF" and
  // "LINE000p.DBF", p = 0 .. 3), one row per record of the loaded master, each row the
  // display word 129 and the record's key in bytes 2-9, zeros elsewhere: a row shows
  // which product it stands beside. Returns their system names.
  std::vector<std::string> writeChartRowsNamingKeys() const;

  // The sample store described in namespace sample.
  void writeSampleStore() const;

  // One day of contract month k (1 ..) of `code` through the price writer: the close in
  // price slot 4 (none when 0), 出来高 and 取組高; of strike `strike` when above 0. The
  // month list and the product table must be in place.
  void writeDay(const std::string& code, int date, int k, float close, int volume, int interest,
                float strike = 0) const;

 private:
  TempDir dir_;
  ScopedCurrentDir here_;
};

}  // namespace zano::test
