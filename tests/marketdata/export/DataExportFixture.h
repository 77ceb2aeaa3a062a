#pragma once
// A small price store for the export and maintenance tests: a master of a few products,
// their DATE.DBF files, and price files written day by day at their record numbers, in
// the local tree or on the data CD.
#include "Cp932.h"
#include "NativePath.h"
#include "ProgramFixture.h"
#include "StoreFixture.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zano::test {

class PriceTreeFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    Env().CdRoot = "CD\\";
  }

  // The master (MenuDir + "CODE0000.DEF") and the product table read from it.
  void master(const std::vector<CodeEntry>& products) {
    std::string bytes;
    for (const CodeEntry& e : products) bytes += CodeRecord(e);
    put(Env().MenuDir + "CODE0000.DEF", bytes);
    CodeTableLoad(false);
  }
  void months(const std::string& code, const std::vector<MonthEntry>& list) {
    std::string bytes;
    for (const MonthEntry& m : list) bytes += DateRecord(m);
    put(Env().HostDir + code + "DATE.DBF", bytes);
  }
  // Writes the day's record into the price file `name` (a system name) whose first
  // month is that of `firstDay`.
  void day(const std::string& name, int firstDay, int date, const PriceRec& rec) {
    const std::filesystem::path p = nativePath(name);
    std::string bytes = std::filesystem::exists(p) ? readFile(p) : std::string();
    const auto r = static_cast<std::size_t>(PriceRecordNumber(date, firstDay));
    if (bytes.size() < r * pricerec::Length) bytes.resize(r * pricerec::Length, '\0');
    bytes.replace((r - 1) * pricerec::Length, pricerec::Length, PriceRecBytes(rec));
    put(name, bytes);
  }
  static void put(const std::string& name, const std::string& bytes) {
    const std::filesystem::path p = nativePath(name);
    std::filesystem::create_directories(p.parent_path());
    writeFile(p, bytes);
  }
  static std::string read(const std::string& name) { return readFile(nativePath(name)); }
  static bool exists(const std::string& name) { return std::filesystem::exists(nativePath(name)); }

  static PriceRec Prices(std::initializer_list<float> prices, std::int32_t volume = 0, std::int32_t interest = 0) {
    PriceRec r;
    int s = 1;
    for (float p : prices) r.Price[static_cast<std::size_t>(s++)] = p;
    r.Dekidaka = volume;
    r.Torikumi = interest;
    return r;
  }
};

}  // namespace zano::test
