#pragma once
// A small store for the analysis windows: products with one schedule row each, their
// contract months and daily price files written day by day, and positions on them.
// 2007-01-01 is a Monday.
#include "Cp932.h"
#include "ProgramFixture.h"
#include "StoreFixture.h"
#include "analysis/PosList.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zano::test {

using DayPrices = std::pair<std::int32_t, std::array<float, 6>>;

// A program run of its own (settings store included) with the store as its current folder.
class AnalysisFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    fx.emplace();
    // The store starts a fresh program state: the settings store is opened again.
    ASSERT_TRUE(Reg().Open(dir / "settings.db"));
    using namespace zano::literals;
    fx->writeMaster({CodeEntry::Product("1", "PP11", "東京金"_sj), CodeEntry::Product("1", "GR02", "一般大豆"_sj),
                     CodeEntry::Product("1", "TA11", "金コール"_sj)});
    ASSERT_GT(CodeTableLoad(false), 0);
    fx->writeMonths("PP11", {MonthEntry{20070400, 20061201, 20070425}});
    fx->writeMonths("GR02", {MonthEntry{20070600, 20061201, 20070625}});
    fx->writeMonths("TA11", {MonthEntry{20070300, 20061201, 20070309}});
    Row("PP11", 10, 100000, 500);
    Row("GR02", 1000, 100000, 0, 7000, 3000);
    Row("TA11", 1000, 50000, 0);
  }
  void TearDown() override {
    fx.reset();
    ProgramFixture::TearDown();
  }

  // One schedule row from 2000 on: multiplier, margin and commission per unit, the first
  // temporary and the scheduled increased margin.
  static void Row(const std::string& code, int multiplier, int margin, int commission, int temporary = 0,
                  int scheduled = 0) {
    CostRec r;
    r.from = 20000100;
    r.input = r.display = "####0";
    r.multiplier = static_cast<std::int16_t>(multiplier);
    r.marginBase = margin;
    r.commBase = static_cast<std::int16_t>(commission);
    r.tempMargin[0] = temporary;
    r.schedMargin = scheduled;
    ASSERT_EQ(CostSave(code, {r}), StoreStatus::Ok);
  }

  // A price file (below the local price folder, e.g. "PP11\\200704.DBF") whose month
  // starts with `top`, holding the days given.
  void Prices(const std::string& file, std::int32_t top, const std::vector<DayPrices>& days) const {
    std::string bytes;
    for (const auto& [date, p] : days) {
      const std::size_t r = static_cast<std::size_t>(PriceRecordNumber(date, top));
      if (bytes.size() < r * pricerec::Length) bytes.resize(r * pricerec::Length, '\0');
      PriceRec rec;
      for (std::size_t s = 0; s < 6; ++s) rec.Price[s + 1] = p[s];
      bytes.replace((r - 1) * pricerec::Length, pricerec::Length, PriceRecBytes(rec));
    }
    fx->write(Env().HostDir + file, bytes);
  }

  // A position of one unit on `code`, opened 2007-01-09 at 1000.
  static PosRow Position(const std::string& code, std::int32_t month, int kind, double price, std::int32_t close = 0) {
    PosRow r;
    r.account = 1;
    r.code = code;
    r.display = "   ####0";
    r.open = 20070109;
    r.close = close;
    r.month = month;
    r.kind = kind;
    r.units = 1;
    r.openPrice = 1000;
    r.price = price;
    r.multiplier = PosMultiplier(code, month);
    return r;
  }

  static PosList List(std::vector<PosRow> rows, int current = 1) {
    PosList l;
    l.folder = Env().DataDir + "$$13\\";
    l.date = 20070119;
    l.current = current;
    l.accounts = {1, 1};
    l.rows = std::move(rows);
    return l;
  }

  std::optional<StoreFixture> fx;
};

}  // namespace zano::test
