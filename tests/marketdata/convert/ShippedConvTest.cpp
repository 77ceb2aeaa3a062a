// A conversion on a new program folder as the program ships it: an exchange file's products
// are found through the shipped conversion table and land in the shipped products' files.
#include "ConvTestContext.h"
#include "Cp932.h"
#include "ProgramFolder.h"
#include "TestSupport.h"
#include "convert/ProcCONV.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"
#include "program/ProgramState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;
namespace fs = std::filesystem;

namespace {

// Runs the real importers from an input file to the stored bytes. Each test builds a new program
// folder from the shipped data, makes it current, resets the program state, reads the environment,
// loads the code table and sets the trade date, and only then writes its input and calls CONV with
// a relative path. The result is read straight from the contract month's DBF file, at the record
// number counted from the contract's first day. The program state outlives a test, so it is reset
// at both ends.
TEST(ShippedConversion, AnExchangeHistoryFileLandsInTheShippedProductsFiles) {
  TempDir dir;
  ASSERT_NE(prepareProgramFolder(dir / "home", fs::path(ZANO_DATA_DIR)).status, ProgramFolderState::Missing);
  // Declared after dir and so destroyed before it, while the folder still exists.
  ScopedCurrentDir here(dir / "home");
  ResetProgramState();
  EnvRead();
  ASSERT_GT(CodeTableLoad(false), 0);
  Zano().TradeDate = 20261214;
  // Gold (PP11) of the contract month June 2027, listed from 29 June 2026.
  writeFile(dir / "home" / "CONV" / "GOLD.CSV",
            "yr_mo_dy,contract,contract_month,contract_price_m1,contract_price_m2,contract_price_m3,"
            "contract_price_a1,contract_price_a2,contract_price_a3,sett_price,volume,open_int,net_position\r\n"
            "20261214,GOLD,202706,14000,14010,13990,14005,14020,14015,0,321,4567,0\r\n");
  RecordingContext context;
  CONV(context, "CONV\\GOLD.CSV", 20261214, 20261214, 19700101, 0);
  const std::string bytes = readFile(dir / "home" / "HOST" / "DATA" / "PP11" / "202706.DBF");
  const std::int64_t r = PriceRecordNumber(20261214, 20260629);
  // Records count from 1, so record r fills the bytes from (r - 1) * Length up to r * Length. A
  // shorter file stops the test here, before substr could throw on an offset past the end.
  ASSERT_GE(bytes.size(), static_cast<std::size_t>(r * pricerec::Length)) << context.log.size();
  const PriceRec rec = PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
  // The first morning price goes to slot 1 and the first afternoon price, 14005, to slot 4.
  EXPECT_EQ(rec.Price[1], 14000);
  EXPECT_EQ(rec.Price[4], 14005);
  EXPECT_EQ(rec.Dekidaka, 321);
  EXPECT_EQ(rec.Torikumi, 4567);
  ResetProgramState();
}

// The record of `date` in the contract-month file `month` of a shipped product.
PriceRec StoredDay(const fs::path& home, const std::string& code, int month, int date) {
  std::vector<DateRec> months;
  // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(DateLoad(code, months), StoreStatus::Ok);
  int top = 0;
  for (const DateRec& m : months)
    if (m.month == month) top = m.top;
  EXPECT_GT(top, 0) << code << " " << month;
  // Months are held as YYYYMM00, so 20270300 / 100 gives 202703.DBF.
  const std::string bytes =
      readFile(home / "HOST" / "DATA" / code / (std::to_string(month / 100) + ".DBF"));
  const std::int64_t r = PriceRecordNumber(date, top);
  // With an unknown month or a file too short for the day, an empty record goes back, and the
  // caller's value checks fail instead of the read.
  if (top == 0 || bytes.size() < static_cast<std::size_t>(r * pricerec::Length)) return {};
  return PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
}

TEST(ShippedConversion, ATextPriceFileAndARegionalPageLandInTheShippedProducts) {
  TempDir dir;
  ASSERT_NE(prepareProgramFolder(dir / "home", fs::path(ZANO_DATA_DIR)).status, ProgramFolderState::Missing);
  ScopedCurrentDir here(dir / "home");
  ResetProgramState();
  EnvRead();
  ASSERT_GT(CodeTableLoad(false), 0);
  Zano().TradeDate = 20261214;
  // The dollar-yen futures file: 24 fields, prices in hundredths.
  std::string fields = "20261214 0 2703";
  // Three fields are already there, so 4 to 24 complete the line. Field 16 (15012) is read back as
  // price 1, 150.12, field 21 (15050) as price 4, 150.50, and field 20 as the volume.
  for (int i = 4; i <= 24; ++i) {
    const char* v = i == 16 ? "15012" : i == 17 ? "15100" : i == 18 ? "14950" : i == 21 ? "15050" : i == 20 ? "812" : "0";
    fields += std::string(" ") + v;
  }
  writeFile(dir / "home" / "CONV" / "FXud0001.TXT", "HEAD00000051 DOLLAR\r\n" + fields + "\r\n");
  // The Chubu exchange's page: the gasoline section with one contract month.
  std::string page = "<HTML>\n<TD align=\"left\">2026/12/14</TD>\n<img alt=\"OA03\">\n<TABLE>\n<TR align=\"center\">\n"
                     "<TD>27/01<BR>限月</TD>\n</TR>\n"_sj;
  // Each row's value carries its number, so a shifted row shows at once: row 3 gives price 1 as
  // 70003, row 8 gives price 6 as 70008, and the last row is the volume, 44.
  for (int row = 2; row <= 11; ++row)
    page += "<TR><TD align=\"center\" bgcolor=\"#ffffff\">r</TD><TD>" + std::to_string(row == 11 ? 44 : 70000 + row) +
            "</TD></TR>\n";
  writeFile(dir / "home" / "CONV" / "PAGE0601.HTM", page + "</TABLE>\n");

  RecordingContext context;
  for (const char* file : {"CONV\\FXud0001.TXT", "CONV\\PAGE0601.HTM"})
    CONV(context, file, 20261214, 20261214, 19700101, 0);
  const PriceRec fx = StoredDay(dir / "home", "XX10", 20270300, 20261214);
  EXPECT_FLOAT_EQ(fx.Price[1], 150.12f);
  EXPECT_FLOAT_EQ(fx.Price[4], 150.50f);
  EXPECT_EQ(fx.Dekidaka, 812);
  const PriceRec gasoline = StoredDay(dir / "home", "OA03", 20270100, 20261214);
  EXPECT_EQ(gasoline.Price[1], 70003);
  EXPECT_EQ(gasoline.Price[6], 70008);
  EXPECT_EQ(gasoline.Dekidaka, 44);
  ResetProgramState();
}

}  // namespace
