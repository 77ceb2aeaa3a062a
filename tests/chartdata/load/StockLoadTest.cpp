// A stock's bars: its own price file first, then the outside chart program's file, then
// the GPX archive, whose prices carry the stock's multiplier.
#include "Cp932.h"
#include "RecordFile.h"
#include "StoreFixture.h"
#include "calendar/Calendar.h"
#include "load/GrphRead.h"
#include "load/LoadView.h"
#include "program/FrameState.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"
#include "store/StockArchive.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zano;
using namespace zano::literals;
using zano::test::CodeEntry;
using zano::test::StoreFixture;

namespace {

// Lets GrphRead run without a window: it keeps the speed caption and panel state it is given, so
// that they read back consistently, and ignores scrolling and yielding.
class QuietView : public LoadView {
 public:
  void SetSpeedCaption(const std::string& c) override { caption = c; }
  std::string SpeedCaption() const override { return caption; }
  void SetLoadPanelVisible(bool v) override { panel = v; }
  bool LoadPanelVisible() const override { return panel; }
  CellScreen* MessageLine() override { return nullptr; }
  int ScaleWidth() const override { return 700; }
  void ScrollReset() override {}
  void ScrollRange(int, int) override {}
  void Yield() override {}
  void LoadRunning(bool) override {}
  std::string caption;
  bool panel = false;
};

// Prices are compared exactly, which works because the expected values are whole numbers that a
// float holds without rounding.
struct Day {
  int date;
  float open, high, low, close;
  bool operator==(const Day&) const = default;
};
// GoogleTest finds this by its name and argument type, and prints a mismatch as date and prices
// instead of raw bytes.
void PrintTo(const Day& d, std::ostream* os) {
  *os << d.date << " " << d.open << "/" << d.high << "/" << d.low << "/" << d.close;
}

// The date goes in as a serial day number because the field is a float: a number such as 20070307
// lies above 2^24 and would be rounded.
std::string DdRecord(int date, float o, float h, float l, float c, float volume) {
  std::string r(kDdRecLen, '\0');
  field::putF32(r, 0, static_cast<float>(DateToSerial(date)));
  field::putF32(r, ddrec::Open, o);
  field::putF32(r, ddrec::High, h);
  field::putF32(r, ddrec::Low, l);
  field::putF32(r, ddrec::Close, c);
  field::putF32(r, ddrec::Volume, volume);
  return r;
}

class StockLoad : public testing::Test {
 protected:
  // The master has to be on disk before CodeTableLoad reads it. The three sources overlap on
  // purpose, and each hidden day has prices of its own, so a wrong choice of source is visible.
  void SetUp() override {
    ZanoFrame().HostMode = 1;
    Zano().TradeDate = 20070307;
    store_.writeMaster({CodeEntry::Product("4", "1301", "極洋"_sj)}, 5);
    ASSERT_GT(CodeTableLoad(false), 0);

    // Its own file: 3/7 only (earlier days empty).
    PriceRec r;
    r.Price = {0, 300, 310, 290, 305, 0, 0};
    r.Dekidaka = 1000;
    std::string own;
    // Record of 3/7 from January: day 7 + 2 * 31.
    own.assign((2 * 31 + 7 - 1) * pricerec::Length, '\0');
    // With 31 records to a month, 68 blank ones come first and 3/7 becomes record 69.
    own += PriceRecBytes(r);
    store_.write("HOST\\CORP\\1000\\13012007.DBF", own);

    // The chart program's file: 3/5, 3/6 and a 3/7 the own file hides.
    Env().NetDeDir = "NETDE\\";
    store_.write("NETDE\\DD\\13010", DdRecord(20070305, 400, 410, 390, 405, 2) +
                                         DdRecord(20070306, 420, 430, 410, 425, 3) +
                                         DdRecord(20070307, 1, 1, 1, 1, 1));
    // Dates and their record numbers run in parallel. Slots 1 to 3 ascend by date, and slot 0
    // repeats the latest entry.
    Env().NetDeDates = {std::vector<std::int32_t>{20070307, 20070305, 20070306, 20070307},
                        std::vector<std::int32_t>{3, 1, 2, 3}};
    Env().NetDeLast = 3;

    // The archive of 2007: 3/1, 3/2 and a 3/5 the chart program's file hides.
    Env().GpxDir = "GPX\\";
    // Gives stock 1301 the multiplier 10 that the archive prices are scaled by.
    Env().CorpScale = {std::vector<std::int32_t>{0, 1301}, std::vector<std::int32_t>{1, 10}};
    std::string head(gpkhead::Length * 2, '\0');
    std::string rec2(gpkhead::Length, '\0');
    field::putI16(rec2, gpkhead::Records + 2 * 301, 1);
    // Each month has 32 bytes, March starting at 2 * 32, and the day is added to that. The byte
    // holds the number of the day's entry: 3/5 is at offset 69 and points to entry 3.
    rec2[gpkhead::DayTable + 32 * 2 + 1] = 1;
    rec2[gpkhead::DayTable + 32 * 2 + 2] = 2;
    rec2[gpkhead::DayTable + 32 * 2 + 5] = 3;
    head.replace(gpkhead::Length, gpkhead::Length, rec2);
    store_.write("GPX\\07(HEAD).GPK", head);
    std::string stock(gpkrec::Length, '\0');
    // The first byte is the low, and the later small bytes are added to it before scaling. A low
    // of 40 gives open 420, high 450, low 400 and close 430.
    const auto entry = [&](int e, unsigned char low) {
      const std::string b = {static_cast<char>(low), static_cast<char>(0x80), 2, 5, 3, 7};
      stock.replace(gpkrec::Entries + gpkrec::EntryLength * static_cast<std::size_t>(e), 6, b);
    };
    entry(1, 40);
    entry(2, 50);
    // If the archive won for 3/5, that day would open at 920 instead of 400.
    entry(3, 90);
    store_.write("GPX\\07(1000).GPK", stock);
  }

  // Loads into a fresh BarSet and returns the bars newest first. It also leaves the volume of the
  // bar before the newest in volume0_, so a caller must load before reading that.
  std::vector<Day> Load(int speed) {
    BarSet bars;
    bars.Dimension(200);
    std::vector<std::int32_t> flags(36, 0);
    int tuki = 0;
    QuietView view;
    GrphRead(view, speed, 2, 0, 1, 20070307, tuki, flags, bars);
    EXPECT_EQ(tuki, 1);
    std::vector<Day> out;
    for (int i = bars.BarLast; i >= bars.BarFirst; --i) {
      const auto k = static_cast<std::size_t>(i);
      out.push_back({bars.BarDate[k], bars.BarOpen[k], bars.BarHigh[k], bars.BarLow[k], bars.BarClose[k]});
    }
    volume0_ = bars.Volume(0, bars.BarLast - 1, 0);
    return out;
  }

  StoreFixture store_;
  double volume0_ = 0;
};

TEST_F(StockLoad, OwnFileThenChartProgramThenArchive) {
  const std::vector<Day> expected = {
      {20070307, 300, 310, 290, 305},
      {20070306, 420, 430, 410, 425},
      {20070305, 400, 410, 390, 405},
      {20070302, 520, 550, 500, 530},  // (50 + 2, + 5, 50, + 3) x 10
      {20070301, 420, 450, 400, 430},
  };
  // The order of the sources must not depend on the speed, so all three speeds have to give the
  // same five days.
  for (int speed : {1, 0, -1}) {
    EXPECT_EQ(Load(speed), expected) << "speed " << speed;
    EXPECT_EQ(volume0_, 3000) << "speed " << speed;  // 3/6: 3 thousand shares
  }
  // The load must not leave a year file for the stock beside its own price file.
  EXPECT_FALSE(std::filesystem::exists(store_.path("HOST\\CORP\\1000\\13012007_0.DBF")));
}

}  // namespace
