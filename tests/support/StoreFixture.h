#pragma once
// Small market-data stores written from readable descriptions: a commodity master, the
// contract-month and cost files of its products, and any other file of a program
// folder, each record built field by field at its byte offsets.
#include "TestSupport.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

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

  // MenuDir + "CODE0000.DEF": records 1 .. n from the entries, then empty places up to
  // `atLeast` records.
  void writeMaster(const std::vector<CodeEntry>& records, int atLeast = 0) const;
  // HostDir + code + "DATE.DBF" / "COST.DBF", records in the order given.
  void writeMonths(const std::string& code, const std::vector<MonthEntry>& months) const;
  void writeCosts(const std::string& code, const std::vector<CostEntry>& rows) const;

 private:
  TempDir dir_;
  ScopedCurrentDir here_;
};

}  // namespace zano::test
