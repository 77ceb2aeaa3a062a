// A conversion on a new program folder as the program ships it: an exchange file's products
// are found through the shipped conversion table and land in the shipped products' files.
#include "ConvTestContext.h"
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
namespace fs = std::filesystem;

namespace {

TEST(ShippedConversion, AnExchangeHistoryFileLandsInTheShippedProductsFiles) {
  TempDir dir;
  ASSERT_NE(prepareProgramFolder(dir / "home", fs::path(ZANO_DATA_DIR)).status, ProgramFolderState::Missing);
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
  ASSERT_GE(bytes.size(), static_cast<std::size_t>(r * pricerec::Length)) << context.log.size();
  const PriceRec rec = PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
  EXPECT_EQ(rec.Price[1], 14000);
  EXPECT_EQ(rec.Price[4], 14005);
  EXPECT_EQ(rec.Dekidaka, 321);
  EXPECT_EQ(rec.Torikumi, 4567);
  ResetProgramState();
}

}  // namespace
