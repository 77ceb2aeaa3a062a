#pragma once
// The sample store with two days of 東京金 (PP11) in its price files: Friday 28 February
// and Monday 3 March 2025, six contract months trading. On the Monday the farthest month
// has no prices (only the Friday's close), and the second month closes where it closed on
// the Friday.
#include "Cp932.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "datasheet/ProcLIST.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace zano::test {

using namespace zano::literals;

constexpr int kFriday = 20250228;
constexpr int kMonday = sample::kDate;

class SheetFixture : public testing::Test {
 protected:
  void SetUp() override {
    store.writeSampleStore();
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      store.write(f, readFile(std::filesystem::path(ZANO_DATA_DIR) / f));
    // The output template of the sheets (record 2 of TAKE0000.DEF).
    std::string take;
    for (std::string t : {"%CONV%REGSyymmdd.TXT", "%CONV%LISTyymmdd.TXT"})
      take += t + std::string(kTakeTemplateLen - t.size(), ' ') + "\r\n";
    store.write("DATA\\TAKE0000.DEF", take);
    std::filesystem::create_directories(store.root() / "CONV");
    CodeTableLoad(false);
    Zano().TradeDate = kMonday;
    for (int k = 1; k <= 6; ++k) Day("PP11", kFriday, k, 7000 + 10 * k, 100 * k);
    for (int k = 1; k <= 5; ++k) Day("PP11", kMonday, k, k == 2 ? 7020 : 7005 + 10 * k, 110 * k);
  }
  void TearDown() override {
    model.reset();
    ResetTuki();
    ResetZano();
  }

  // Month k of the day's list: 始値 close - 20, 高値 + 30, 安値 - 30, 終値 `close`; the
  // counts from `volume`.
  void Day(const std::string& code, int date, int k, float close, int volume) {
    std::string rec;
    TukiArrays months;
    ASSERT_GE(TukiList(rec, CodeIndex(code), date, months), k);
    PriceValues v{};
    PriceFlags f{};
    v[1] = close - 20, v[2] = close + 30, v[3] = close - 30, v[4] = close;
    f[1] = f[2] = f[3] = f[4] = 1;
    v[7] = static_cast<float>(volume);
    v[8] = static_cast<float>(volume * 10);
    v[10] = static_cast<float>(volume / 2);
    v[12] = static_cast<float>(volume / 4);
    v[13] = 3, v[14] = 4, v[16] = 7, v[17] = 2, v[18] = 1;
    for (int i : {7, 8, 10, 12, 13, 14, 16, 17, 18}) f[static_cast<std::size_t>(i)] = 8;
    DataDirMake(code);
    PriceWriter w;
    ASSERT_EQ(PriceWrite(w, code, date, 0, months, k, v, f), PriceWriteStatus::Written) << code << " " << date;
    ASSERT_TRUE(w.close());
  }

  ProcLIST& Open(int record, int date = kMonday, const std::string& codes = "", int handWidth = 560) {
    std::string rec;
    TukiArrays m;
    const int n = TukiList(rec, record, date, m);
    model = std::make_unique<ProcLIST>(funCells, msgCells);
    width = handWidth;
    model->hooks.HandWidth = [this] { return width; };
    model->Load(1, codes, record, date, n);
    model->ListGot();
    return *model;
  }

  StoreFixture store;
  Picture funPicture{560, 14}, msgPicture{560, 14};
  CellScreen funCells{funPicture}, msgCells{msgPicture};
  std::unique_ptr<ProcLIST> model;
  int width = 560;
};

}  // namespace zano::test
