#pragma once
// A small store for the manual entry window: products with two or one contract months,
// an option, a product without months, and the message files of the seed folder.
#include "Cp932.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "entry/ProcREGS.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace zano::test {

using namespace zano::literals;

enum RegsRec { kPP11 = 1, kRB11 = 2, kSI10 = 3, kXX11 = 4, kTA11 = 5 };
constexpr int kMonday = 20250303;

class RegsFixture : public testing::Test {
 protected:
  void SetUp() override {
    // PP11: named sessions at columns 1 and 3 only, so grid column 1 is session column 3.
    CodeEntry pp = CodeEntry::Product("1", "PP11", "ﾃｽﾄ金"_sj);
    pp.sessions = {"前１"_sj, "", "後１"_sj, "", "", ""};
    CodeEntry rb = CodeEntry::Product("1", "RB11", "ｺﾞﾑ"_sj);
    rb.sessions = {"前１"_sj, "後１"_sj, "", "", "", ""};
    CodeEntry si = CodeEntry::Product("A", "SI10", "日経"_sj);
    si.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", ""};
    CodeEntry xx = CodeEntry::Product("1", "XX11", "月なし"_sj);
    CodeEntry ta = CodeEntry::Product("1", "TA11", "ｺｰﾙ"_sj);
    ta.trade = "2";
    store.writeMaster({pp, rb, si, xx, ta}, kCodeBlock);
    const std::vector<MonthEntry> two = {{20250400, 20240426, 20250425}, {20250600, 20240627, 20250625}};
    store.writeMonths("PP11", two);
    store.writeMonths("SI10", two);
    store.writeMonths("TA11", two);
    store.writeMonths("RB11", {{20250400, 20240426, 20250425}});
    for (const char* c : {"PP11", "RB11", "SI10", "TA11"}) store.writeCosts(c, {{20000000, 0, "####0", "####0", 1, "kg"}});
    CodeTableLoad(false);
    for (const char* c : {"PP11", "RB11", "SI10", "TA11"}) DataDirMake(c);
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      store.write(f, readFile(std::filesystem::path(ZANO_DATA_DIR) / f));
    Zano().TradeDate = kMonday;
  }
  void TearDown() override {
    model.reset();
    ResetTuki();
    ResetZano();
  }

  ProcREGS& Open(int record, int date = kMonday) {
    std::string rec;
    TukiArrays m;
    const int n = TukiList(rec, record, date, m);
    model = std::make_unique<ProcREGS>(funCells, msgCells);
    model->Load(1, "", record, date, n);
    model->RegsGot(date);
    return *model;
  }

  // Types the characters into a cell of a grid.
  void TypeAt(int grid, int row, int col, const std::string& keys) {
    model->grids[static_cast<std::size_t>(grid)].setRow(row);
    model->grids[static_cast<std::size_t>(grid)].setCol(col);
    model->CellMoved();
    for (char c : keys) model->GridChar(grid, static_cast<unsigned char>(c));
  }

  // The stored record of a day in a price file of `code` (a name under its data folder).
  PriceRec Stored(const std::string& code, const std::string& file, int date, int firstDay) {
    std::string local, cd;
    DataPath(code, local, cd);
    const std::string bytes = store.read(local + file);
    const std::int64_t r = PriceRecordNumber(date, firstDay);
    if (static_cast<std::int64_t>(bytes.size()) < r * pricerec::Length) return PriceRec{};
    return PriceRecRead(std::string_view(bytes).substr(static_cast<std::size_t>((r - 1) * pricerec::Length), 52));
  }

  StoreFixture store;
  Picture funPicture{560, 14}, msgPicture{560, 14};
  CellScreen funCells{funPicture}, msgCells{msgPicture};
  std::unique_ptr<ProcREGS> model;
};

}  // namespace zano::test
