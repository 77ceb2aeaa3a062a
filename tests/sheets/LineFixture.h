#pragma once
// A small store for the contract-month list, from Monday 3 March to Monday 14 April 2025:
//   LL11 (group "1") lists three months at a time and rolls twice in the span, on
//        Friday 7 March (2503 expires, 2506 lists on Monday 10) and on Wednesday 9 April
//        (2504 expires, 2507 lists on Thursday 10). Thursday 20 March is a holiday. 2504
//        lies only on the data CD; 2503 has no file. Its 2025 year file holds the 先限
//        prices and the totals of every day up to 14 April.
//   LL12 (group "1") one month only.
//   LL13 (group "2") one month, sessions 前１ 前２ 後１ 引後 (引後 in slot 3).
//   LL14 (group "3") one month listed for years, no data at all.
//   LL15 (group "4") a year a month, no data.
// A month's prices on a day: close = 100 × month number + day of month, open close - 2,
// high close + 3, low close - 4; 出来高 10 × month number + day, 取組高 ten times that.
#include "Cp932.h"
#include "StoreFixture.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "monthlist/ListLineRead.h"
#include "program/FrameState.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"
#include "windows/FormHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace zano::test {

using namespace zano::literals;

namespace line {
constexpr int kRoll = 1, kOne = 2, kHikego = 3, kEmpty = 4, kIndex = 5;
constexpr int kFirst = 20250303, kStart = 20250414, kHoliday = 20250320;
}  // namespace line

// The loader's view, recording what it is shown.
class QuietLineView : public ListLineView {
 public:
  void SetBusy(bool b) override { busy = b; }
  CellScreen* MessageLine() override { return nullptr; }
  void Progress(int m, int v, bool shown) override {
    if (m >= 0) max = m;
    value = v;
    visible = shown;
  }
  void Heads(const std::vector<std::string>& h) override {
    heads = h;
    ++loads;
  }
  bool Yield() override {
    ++yields;
    if (atYield) atYield();
    return !goneAtYield;
  }
  std::function<void()> atYield;
  bool busy = false, visible = false, goneAtYield = false;
  int max = 0, value = 0, yields = 0, loads = 0;
  std::vector<std::string> heads;
};

class LineFixture : public testing::Test {
 protected:
  void SetUp() override {
    ZanoFrame().HostMode = 1;
    Zano().TradeDate = line::kStart;
    Env().CdRoot = "CD\\";
    CodeEntry roll = CodeEntry::Product("1", "LL11", "テスト金"_sj);
    roll.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", ""};
    roll.volume = roll.openInterest = "あり"_sj;
    CodeEntry one = roll;
    one.label = one.code = "LL12";
    one.name = "一限月"_sj;
    CodeEntry hikego = CodeEntry::Product("2", "LL13", "引後品"_sj);
    hikego.sessions = {"前１"_sj, "前２"_sj, "後１"_sj, "引後"_sj, "", ""};
    hikego.volume = "あり"_sj;
    hikego.openInterest = "なし"_sj;
    CodeEntry empty = CodeEntry::Product("3", "LL14", "空品"_sj);
    CodeEntry index = CodeEntry::Product("4", "LL15", "指数"_sj);
    store.writeMaster({roll, one, hikego, empty, index}, 10);
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      store.write(f, readFile(std::filesystem::path(ZANO_DATA_DIR) / f));
    store.writeMonths("LL11", {{20250200, 20241105, 20250207},
                               {20250300, 20241206, 20250307},
                               {20250400, 20250110, 20250409},
                               {20250500, 20250210, 20250509},
                               {20250600, 20250310, 20250610},
                               {20250700, 20250410, 20250710}});
    store.writeMonths("LL12", {{20250600, 20241001, 20250630}});
    store.writeMonths("LL13", {{20250600, 20241001, 20250630}});
    store.writeMonths("LL14", {{20300600, 20200101, 20300630}});
    ASSERT_GT(CodeTableLoad(false), 0);

    std::map<int, PriceRec> year;
    for (int d = line::kFirst; d <= line::kStart; d = SerialToDate(DateToSerial(d) + 1)) {
      const int wd = WeekDay(DateYear(d), DateMonth(d), DateDay(d));
      if (wd == 0 || wd == 6 || d == line::kHoliday) continue;
      std::string rec;
      TukiArrays months;
      const int n = TukiList(rec, line::kRoll, d, months);
      PriceRec total;
      for (int k = 1; k <= n; ++k) {
        const PriceRec r = Write("LL11", d, months, k);
        total.Dekidaka += r.Dekidaka;
        total.Torikumi += r.Torikumi;
        total.Tenbai += r.Tenbai;
        if (k == n) total.Price = r.Price;
      }
      year[(DateMonth(d) - 1) * 31 + DateDay(d)] = total;
      for (int product : {line::kOne, line::kHikego}) {
        TukiList(rec, product, d, months);
        Write(product == line::kOne ? "LL12" : "LL13", d, months, 1, product == line::kHikego);
      }
    }
    std::string bytes;
    for (int slot = 1; slot <= year.rbegin()->first; ++slot)
      bytes += year.count(slot) ? PriceRecBytes(year[slot]) : std::string(pricerec::Length, '\0');
    store.write(Env().HostDir + "LL11\\2025_0.DBF", bytes);
    yearBytes = bytes;
    // 2504 only on the CD; 2503 nowhere.
    namespace fs = std::filesystem;
    fs::create_directories(store.path("CD\\ZANO\\HOST\\DATA\\LL11\\"));
    fs::rename(store.path(Env().HostDir + "LL11\\202504.DBF"), store.path("CD\\ZANO\\HOST\\DATA\\LL11\\202504.DBF"));
    fs::remove(store.path(Env().HostDir + "LL11\\202503.DBF"));
    ResetTuki();
  }
  void TearDown() override {
    ResetTuki();
    ResetZanoFrame();
    ResetFrame();
  }

  // Month k of the day's list as described above; 引後 0 on odd days for LL13.
  PriceRec Write(const std::string& code, int d, const TukiArrays& months, int k, bool hikego = false) {
    const int mnum = months.TukiMonth[static_cast<std::size_t>(k)] / 100 % 100;
    const float close = static_cast<float>(100 * mnum + DateDay(d));
    PriceValues v{};
    PriceFlags f{};
    v[1] = close - 2, v[2] = close + 3, v[3] = close - 4, v[4] = close;
    if (hikego) v[3] = DateDay(d) % 2 ? 0 : close + 1;
    for (int i = 1; i <= 4; ++i) f[static_cast<std::size_t>(i)] = 1;
    const int volume = 10 * mnum + DateDay(d);
    v[7] = static_cast<float>(volume);
    v[8] = static_cast<float>(volume * 10);
    v[10] = static_cast<float>(volume / 2);
    for (int i : {7, 8, 10}) f[static_cast<std::size_t>(i)] = 8;
    DataDirMake(code);
    PriceWriter w;
    EXPECT_EQ(PriceWrite(w, code, d, 0, months, k, v, f), PriceWriteStatus::Written) << code << " " << d;
    EXPECT_TRUE(w.close());
    PriceRec r;
    for (int i = 1; i <= 4; ++i) r.Price[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)];
    r.Dekidaka = volume;
    r.Torikumi = volume * 10;
    r.Tenbai = volume / 2;
    return r;
  }

  // One load; `rows` keeps its arrays.
  int Load(int product, int choice, int mode = 0, int date = line::kStart, LineStats* stats = nullptr) {
    rows.Size(Env().MaxList);
    int count = 0;
    ListLineRead(view, mode, 0, product, date, tuki, choice, count, rows, stats);
    return count;
  }

  StoreFixture store;
  QuietLineView view;
  LineRows rows;
  int tuki = 0;
  std::string yearBytes;
};

}  // namespace zano::test
