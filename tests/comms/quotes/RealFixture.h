#pragma once
// A small store for the quotes panels: 東京金 PP11 with the sessions 前１, 前２, 後１ and 後２,
// 東京一般大豆 GR02 with 始値 .. 終値, and two products that get no panel (日経 SI10 of
// class "A", the option TA11); one contract month 2504 each, first traded 26 April 2024.
// Price records are written at their record numbers.
#include "Cp932.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <map>

namespace zano::test {

using namespace zano::literals;

// A Monday; record 351 of the 2504 file (10 + 11 x 31).
constexpr int kRealMonday = 20250310;
constexpr int kRealR = 351;

// A record with price `price` in the slots `places` and volume `volume`.
inline PriceRec RealDay(float price, std::initializer_list<int> places = {4}, int volume = 0) {
  PriceRec r;
  for (int s : places) r.Price[static_cast<std::size_t>(s)] = price;
  r.Dekidaka = volume;
  return r;
}

class RealFixture : public testing::Test {
 protected:
  void SetUp() override {
    CodeEntry gold = CodeEntry::Product("1", "PP11", "東京金"_sj);
    gold.sessions = {"前１"_sj, "前２"_sj, "後１"_sj, "後２"_sj, "", ""};
    CodeEntry soy = CodeEntry::Product("2", "GR02", "東京一般大豆"_sj);
    soy.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", ""};
    CodeEntry nikkei = CodeEntry::Product("A", "SI10", "日経２２５"_sj);
    nikkei.sessions = soy.sessions;
    CodeEntry call = CodeEntry::Product("1", "TA11", "東京金ｺｰﾙ"_sj);
    call.trade = "2";
    store.writeMaster({gold, soy, nikkei, call}, 10);
    for (const char* code : {"PP11", "GR02", "SI10", "TA11"}) store.writeMonths(code, {{20250400, 20240426, 20250425}});
    CodeTableLoad(false);
    Zano().TradeDate = kRealMonday;
  }
  void TearDown() override {
    ResetTuki();
    ResetZano();
  }

  // PP11's (or another code's) 2504 price file from records by number.
  void Prices(const std::string& code, const std::map<int, PriceRec>& records, const std::string& folder = "") {
    const int last = records.empty() ? 0 : records.rbegin()->first;
    std::string bytes;
    for (int n = 1; n <= last; ++n) {
      const auto at = records.find(n);
      bytes += PriceRecBytes(at == records.end() ? PriceRec{} : at->second);
    }
    store.write((folder.empty() ? Env().HostDir : folder) + code + "\\202504.DBF", bytes);
  }
  StoreFixture store;
};

}  // namespace zano::test
