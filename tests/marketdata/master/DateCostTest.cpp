/*
 * Checks the rounding of strike prices, the byte codecs of DateRec (16 bytes) and CostRec (256
 * bytes), the lookups over lists of these records, and the files that keep them by product code.
 * Record numbers count from 1 and a lookup returns 0 for none, while the vectors count from 0. A
 * free slot is marked by its key alone, so its other fields may still look like a real month. The
 * last test follows a save or write through to TukiList, whose held list must not outlive the
 * change.
 */
#include "Cp932.h"
#include "RecordFile.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <random>

using namespace zano;
using namespace zano::literals;

namespace {

// The seed fixes the bytes, so a seed named in a failure can be run again with the same result.
std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  // The distribution is over int because the standard does not allow character types here; the
  // cast comes when the byte is stored.
  std::uniform_int_distribution<int> byte(0, 255);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(byte(gen));
  return s;
}

// Keys have the form 20250400 for April 2025, with 00 as the day; top and end are full dates. The
// other fields keep their defaults.
DateRec Month(std::int32_t month, std::int32_t top, std::int32_t end) {
  DateRec r;
  r.month = month;
  r.top = top;
  r.end = end;
  return r;
}

// A row with nothing but the month it starts from, enough for the lookups, which go by that key.
CostRec Row(std::int32_t from) {
  CostRec r;
  r.from = from;
  return r;
}

// ---- StrikeRound -------------------------------------------------------------------------

struct StrikeCase {
  float step;
  float price;
  float expected;
};

TEST(StrikeRound, MovesPricesOntoTheGrid) {
  // Two rules by step: 0.25, 5, 50 and 500 go to the next grid value above, 1 and 1000 to the
  // nearest. For step 500 and 12345.6 the fraction goes first, 12345 holds 24 whole steps, and the
  // 25th gives 12500. For step 1000, 12499 goes down to 12000 and 12500 up to 13000.
  const StrikeCase cases[] = {
      // Next grid value strictly above; a price on the grid moves up one step.
      {5, 12, 15},
      {5, 15, 20},
      {5, 12.3f, 15},
      {0.25f, 100.25f, 100.5f},
      {0.25f, 100.1f, 100.25f},
      {0.25f, 0.1f, 0.25f},
      // Nearest, halves up.
      {1, 12.5f, 13},
      {1, 12.4f, 12},
      {1000, 12499, 12000},
      {1000, 12500, 13000},
      // 50 and 500 drop the fraction first, so the result is always a strike.
      {50, 120, 150},
      {50, 150, 200},
      {50, 123.7f, 150},
      {50, 149.7f, 150},
      {50, 0.4f, 50},
      {500, 12345.6f, 12500},
      {500, 12500, 13000},
      {500, 12999.9f, 13000},
      // So do 0.25 and 5 below their resolution (thousandths, hundredths).
      {0.25f, 123.4567f, 123.5f},
      {0.25f, 99.9999f, 100},
      {5, 12.347f, 15},
      {5, 14.999f, 15},
      // Other steps and prices not above 0 stay as they are.
      {10, 123, 123},
      {125, 38100, 38100},
      {0, 12.3f, 12.3f},
      {5, 0, 0},
      {50, 0, 0},
      {1000, 0, 0},
      {0.25f, -3, -3},
      {500, -12345.6f, -12345.6f},
  };
  for (const StrikeCase& c : cases) {
    // StrikeRound changes its argument in place, so it gets a copy and the case stays whole for
    // the message.
    float price = c.price;
    StrikeRound(c.step, price);
    EXPECT_FLOAT_EQ(price, c.expected) << "step " << c.step << " price " << c.price;
  }
}

TEST(StrikeRound, LeavesValuesThatAreNoPriceAlone) {
  for (float step : {0.25f, 1.0f, 5.0f, 50.0f, 500.0f, 1000.0f}) {
    float nan = std::nanf("");
    StrikeRound(step, nan);
    // NaN is not equal even to itself, so it takes isnan to see that it came through.
    EXPECT_TRUE(std::isnan(nan));
    float inf = INFINITY;
    StrikeRound(step, inf);
    EXPECT_TRUE(std::isinf(inf));
    // Far beyond any integer type: still on the grid, no overflow.
    float huge = 3e20f;
    StrikeRound(step, huge);
    // Near 3e20 neighbouring floats lie about 3.5e13 apart, far more than a step, so the result
    // can only be checked roughly. The tolerance is about 28 such gaps.
    EXPECT_NEAR(huge, 3e20f, 1e15f) << step;
  }
}

// ---- Codecs ---------------------------------------------------------------------------------

TEST(DateCostCodec, EveryByteReadIsWrittenBack) {
  for (unsigned seed = 1; seed <= 50; ++seed) {
    const std::string d = RandomBytes(daterec::Length, seed);
    // Compared as bytes, not as fields: random bytes can put NaN into a float field, and that
    // would not compare equal even when its bits were kept.
    EXPECT_EQ(DateRecBytes(DateRecFrom(d)), d) << "seed " << seed;
    const std::string c = RandomBytes(costrec::Length, seed);
    EXPECT_EQ(CostRecBytes(CostRecFrom(c)), c) << "seed " << seed;
  }
}

TEST(DateCostCodec, FieldsLieAtTheirOffsets) {
  DateRec d;
  // The values differ from field to field, so that two fields swapped or shifted in the codec show
  // up below.
  d.spare = "xy";
  d.tempFlag = '1';
  d.schedFlag = '1';
  d.month = 20250400;
  d.top = 20240426;
  d.end = 20250425;
  const std::string db = DateRecBytes(d);
  ASSERT_EQ(db.size(), 16u);
  EXPECT_EQ(db.substr(0, 4), "xy11");
  EXPECT_EQ(field::getI32(db, 4), 20250400);
  EXPECT_EQ(field::getI32(db, 8), 20240426);
  EXPECT_EQ(field::getI32(db, 12), 20250425);

  CostRec c;
  c.from = 20250200;
  c.stored = 20240228;
  c.input = "####0";
  c.display = "##,##0";
  c.multiplier = 1000;
  c.marginLow = 12000;
  c.marginStep = 3000;
  c.marginBase = 300000;
  c.marginRise = 80000;
  c.marginCount = 3;
  // Sixteen different values, so that both ends of the array can be checked: the first lies at 44,
  // the last at 44 + 15 * 4 = 104 with 16000.
  for (int i = 0; i < 16; ++i) c.tempMargin[static_cast<std::size_t>(i)] = 1000 * (i + 1);
  c.schedMargin = 150000;
  c.commLow = 10000;
  c.commStep = 5000;
  c.commBase = 1650;
  c.commRise = 330;
  c.commCount = 2;
  c.commOpen = 7;
  c.marginBand = 2;
  c.commBand = 3;
  c.dayTrade = 1;
  c.weight = 50;
  c.weightUnit = "ｔ"_sj;
  c.strikeStep = 0.25f;
  // The empty fifth name must still take its four bytes as blanks, or 引後 would move from 162 to
  // 158.
  c.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", "引後"_sj};
  c.commCap = 6000;
  const std::string cb = CostRecBytes(c);
  ASSERT_EQ(cb.size(), 256u);
  EXPECT_EQ(field::getI32(cb, 0), 20250200);
  EXPECT_EQ(field::getI32(cb, 4), 20240228);
  // Text shorter than its field is filled with blanks on the right, not with zero bytes.
  EXPECT_EQ(cb.substr(8, 8), "####0   ");
  EXPECT_EQ(cb.substr(16, 8), "##,##0  ");
  EXPECT_EQ(field::getI16(cb, 24), 1000);
  // The two-byte multiplier puts this float at 26, which is no multiple of four. A plain struct
  // laid over the bytes would normally have padding here and miss it.
  EXPECT_EQ(field::getF32(cb, 26), 12000);
  EXPECT_EQ(field::getF32(cb, 30), 3000);
  EXPECT_EQ(field::getI32(cb, 34), 300000);
  EXPECT_EQ(field::getI32(cb, 38), 80000);
  EXPECT_EQ(field::getI16(cb, 42), 3);
  EXPECT_EQ(field::getI32(cb, 44), 1000);
  EXPECT_EQ(field::getI32(cb, 104), 16000);
  EXPECT_EQ(field::getI32(cb, 108), 150000);
  EXPECT_EQ(field::getF32(cb, 112), 10000);
  EXPECT_EQ(field::getF32(cb, 116), 5000);
  // The commission amounts are 16-bit, unlike the 32-bit margin amounts at 34 and 38, so they
  // cannot go above 32767.
  EXPECT_EQ(field::getI16(cb, 120), 1650);
  EXPECT_EQ(field::getI16(cb, 122), 330);
  EXPECT_EQ(field::getI16(cb, 124), 2);
  EXPECT_EQ(field::getI16(cb, 126), 7);
  EXPECT_EQ(field::getI16(cb, 128), 2);
  EXPECT_EQ(field::getI16(cb, 130), 3);
  EXPECT_EQ(field::getI16(cb, 132), 1);
  EXPECT_EQ(field::getI16(cb, 134), 50);
  EXPECT_EQ(cb.substr(136, 2), "ｔ"_sj);
  EXPECT_EQ(field::getF32(cb, 138), 0.25f);
  EXPECT_EQ(cb.substr(142, 24), "始値高値安値終値    引後"_sj);
  EXPECT_EQ(field::getI16(cb, 166), 6000);
  // The spare bytes fill the record up to 256 (168 + 88) and are zero unless set.
  EXPECT_EQ(cb.substr(168), std::string(88, '\0'));
}

TEST(DateCostCodec, SameValuesIgnoreKeyDateAndSpareOnly) {
  CostRec a = Row(20250200);
  a.display = "####0";
  a.marginBase = 100;
  CostRec b = a;
  b.from = 20250800;
  b.stored = 20250101;
  b.spare[3] = 'x';
  b.display = "####0   ";  // the same text as stored in the file
  EXPECT_TRUE(CostSameValues(a, b));

  // Each function changes one field. The array fields are changed in their last element, so a
  // comparison that stops short of the end is caught.
  const std::vector<void (*)(CostRec&)> changes = {
      [](CostRec& r) { r.input = "###0"; },          [](CostRec& r) { r.multiplier = 2; },
      [](CostRec& r) { r.marginStep = 1; },          [](CostRec& r) { r.tempMargin[15] = 1; },
      [](CostRec& r) { r.commOpen = 1; },            [](CostRec& r) { r.commBand = 1; },
      [](CostRec& r) { r.weightUnit = "kg"; },       [](CostRec& r) { r.strikeStep = 50; },
      [](CostRec& r) { r.sessions[5] = "引後"_sj; }, [](CostRec& r) { r.commCap = 1; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    // A fresh copy each time, so that one change cannot hide behind an earlier one.
    CostRec c = a;
    changes[i](c);
    EXPECT_FALSE(CostSameValues(a, c)) << "change " << i;
  }
}

// ---- Reading the records -----------------------------------------------------------------

TEST(DateRecords, AFreeSlotCopiedFromTheLastMonthIsNeverAMonth) {
  const std::vector<DateRec> file = {
      Month(20250200, 20240228, 20250226), Month(20250400, 20240426, 20250425),
      Month(20250600, 20240627, 20250626),
      Month(daterec::FreeSlot, 20240627, 20250626),  // the editor deleted a month
  };
  // The free slot has the dates of 2506, which include 20250501, so only its key keeps it out.
  // 2502 and 2504 have already ended.
  const std::vector<DateRec> on = DateMonthsAt(file, 20250501);
  ASSERT_EQ(on.size(), 1u);
  EXPECT_EQ(on[0].month, 20250600);
  EXPECT_EQ(DateFind(file, 20250600), 3);
  // Even a search for the free key itself finds nothing; a free slot is looked up with
  // DateFreeSlot.
  EXPECT_EQ(DateFind(file, daterec::FreeSlot), 0);
  EXPECT_EQ(DateFind(file, 20250800), 0);
  // The converter puts its next month into the free slot, not behind it.
  EXPECT_EQ(DateFreeSlot(file), 4);
  // With no free slot the answer is one past the end: 4 for three records, 1 for none. Either way
  // the number can go straight to DateWrite.
  EXPECT_EQ(DateFreeSlot({file.begin(), file.end() - 1}), 4);
  EXPECT_EQ(DateFreeSlot({}), 1);
  // Any key from 99990000 on is free.
  EXPECT_TRUE(Month(99990000, 0, 0).free());
  EXPECT_FALSE(Month(99989900, 0, 0).free());
}

TEST(DateRecords, MonthsAtADateAreInKeyOrderWithBothEndsIncluded) {
  // Stored out of key order, as a converter may leave them.
  const std::vector<DateRec> file = {
      Month(20250800, 20240829, 20250827), Month(20250400, 20240426, 20250425),
      Month(20250600, 20240627, 20250626), Month(20251000, 20250425, 20251029)};
  std::vector<std::int32_t> keys;
  // The date is both the end of 2504 and the top of 2510, so leaving out either end would lose a
  // month.
  for (const DateRec& r : DateMonthsAt(file, 20250425)) keys.push_back(r.month);
  EXPECT_EQ(keys, (std::vector<std::int32_t>{20250400, 20250600, 20250800, 20251000}));
  EXPECT_TRUE(DateMonthsAt(file, 20240101).empty());
}

TEST(CostRecords, RowInForce) {
  // The row in force is the latest one that starts no later than the month: 20260600 lies between
  // 20251200 and 20260800 and gets row 2.
  const std::vector<CostRec> rows = {Row(20250400), Row(20251200), Row(20260800), Row(costrec::FreeSlot)};
  const std::pair<std::int32_t, int> cases[] = {
      {20250200, 0},  // older than every row: none in force
      {20250400, 1},  {20251000, 1}, {20251200, 2}, {20260600, 2},
      {20260800, 3},  {20271200, 3}, {99990000, 3},  // a free row never holds
  };
  for (const auto& [month, row] : cases) EXPECT_EQ(CostInForce(rows, month), row) << month;
  EXPECT_EQ(CostInForce({}, 20250400), 0);
}

// ---- The files --------------------------------------------------------------------------------

TEST(DateCostFiles, SaveLoadAndWriteByCode) {
  test::StoreFixture fx;
  // With the folder there, Missing below can only mean the file.
  std::filesystem::create_directories(fx.path(Env().HostDir));
  const std::vector<DateRec> months = {Month(20250400, 20240426, 20250425), Month(20250600, 20240627, 20250626)};

  std::vector<DateRec> got;
  EXPECT_EQ(DateLoad("PP11", got), StoreStatus::Missing);
  EXPECT_TRUE(got.empty());

  ASSERT_EQ(DateSave("PP11", months), StoreStatus::Ok);
  // The file is the records one after another with no header, so record n starts at (n - 1) * 16.
  EXPECT_EQ(fx.read("HOST\\DATA\\PP11DATE.DBF"), DateRecBytes(months[0]) + DateRecBytes(months[1]));
  ASSERT_EQ(DateLoad("PP11", got), StoreStatus::Ok);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(DateRecBytes(got[1]), DateRecBytes(months[1]));

  // In place, and past the end; the edit copy is a file of its own.
  ASSERT_EQ(DateWrite("PP11", 3, Month(20250800, 20240829, 20250827)), StoreStatus::Ok);
  ASSERT_EQ(DateLoad("PP11", got), StoreStatus::Ok);
  EXPECT_EQ(got.size(), 3u);
  // The last argument picks the edit copy, so this changed end date goes to the $$$ file and not
  // to the DBF.
  ASSERT_EQ(DateWrite("PP11", 1, Month(20250400, 20240426, 20250424), true), StoreStatus::Ok);
  EXPECT_TRUE(std::filesystem::exists(fx.path("HOST\\DATA\\PP11DATE.$$$")));
  EXPECT_EQ(DateFileName("PP11", true), "HOST\\DATA\\PP11DATE.$$$");

  std::vector<CostRec> rows = {Row(20250400), Row(20251200)};
  rows[1].weightUnit = "kg";
  ASSERT_EQ(CostSave("PP11", rows), StoreStatus::Ok);
  ASSERT_EQ(CostWrite("PP11", 3, Row(costrec::FreeSlot)), StoreStatus::Ok);
  std::vector<CostRec> gotRows;
  ASSERT_EQ(CostLoad("PP11", gotRows), StoreStatus::Ok);
  ASSERT_EQ(gotRows.size(), 3u);
  EXPECT_EQ(CostRecBytes(gotRows[1]), CostRecBytes(rows[1]));
  EXPECT_TRUE(gotRows[2].free());

  // Well past the end: the records skipped are free slots, never zero records that would
  // read as a month or a row in force.
  ASSERT_EQ(DateWrite("PP11", 6, Month(20260400, 20250301, 20260424)), StoreStatus::Ok);
  ASSERT_EQ(CostWrite("PP11", 6, Row(20260400)), StoreStatus::Ok);
  ASSERT_EQ(DateLoad("PP11", got), StoreStatus::Ok);
  ASSERT_EQ(CostLoad("PP11", gotRows), StoreStatus::Ok);
  ASSERT_EQ(got.size(), 6u);
  ASSERT_EQ(gotRows.size(), 6u);
  for (std::size_t i : {3u, 4u}) {
    EXPECT_TRUE(got[i].free()) << i;
    EXPECT_TRUE(gotRows[i].free()) << i;
  }
  EXPECT_EQ(got[5].month, 20260400);
  // Row 6 starts only in 20260400, so row 2 from 20251200 still holds. A skipped row filled with
  // zeros would start before every month and could be taken instead.
  EXPECT_EQ(CostInForce(gotRows, 20260300), 2);
}

TEST(DateCostFiles, ACodeThatIsNoPlainCodeMakesNoFile) {
  test::StoreFixture fx;
  std::filesystem::create_directories(fx.path(Env().HostDir));
  // Most of these are four bytes long, and 東京 is too in CP932, so a check of the length alone
  // would let them through. PP1 and PP111 are the ones with a wrong length.
  for (const std::string& code : std::vector<std::string>{"..\\X", "../X", "P:11", "PP1", "PP111", "PP*1", "東京"_sj}) {
    EXPECT_EQ(DateFileName(code), "") << code;
    EXPECT_EQ(DateSave(code, {Month(20250400, 1, 2)}), StoreStatus::BadCode) << code;
    EXPECT_EQ(DateWrite(code, 1, Month(20250400, 1, 2)), StoreStatus::BadCode) << code;
    EXPECT_EQ(CostSave(code, {Row(20250400)}), StoreStatus::BadCode) << code;
    EXPECT_EQ(CostWrite(code, 1, Row(20250400), true), StoreStatus::BadCode) << code;
    std::vector<DateRec> d;
    EXPECT_EQ(DateLoad(code, d), StoreStatus::BadCode) << code;
  }
  // Counts files in the whole store, not just in the data folder, so one written to a wrong place
  // in it shows as well.
  std::size_t files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(fx.root()))
    if (e.is_regular_file()) ++files;
  EXPECT_EQ(files, 0u);
}

TEST(DateCostFiles, EveryWriteIsSeenByTheNextMonthList) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  // The code table is loaded from the sample store, so this comes after the store is written and
  // before TukiList.
  CodeTableLoad(false);
  std::string rec;
  TukiArrays out;
  const int date = test::sample::kDate;
  // The starting point for the counts below. This call also leaves the list held for PP11, which
  // the later writes have to drop.
  ASSERT_EQ(TukiList(rec, test::sample::kGold, date, out), 6);

  // A replaced file: a list kept open on the old one would still see six months.
  std::vector<DateRec> months;
  ASSERT_EQ(DateLoad("PP11", months), StoreStatus::Ok);
  months[1].end = 20250228;  // 2504 now ends before the date
  ASSERT_EQ(DateSave("PP11", months), StoreStatus::Ok);
  EXPECT_EQ(TukiList(rec, test::sample::kGold, date, out), 5);

  // A row written in place changes the templates of the months it holds for.
  std::vector<CostRec> rows;
  ASSERT_EQ(CostLoad("PP11", rows), StoreStatus::Ok);
  rows[0].display = "###0.0";
  ASSERT_EQ(CostWrite("PP11", 1, rows[0]), StoreStatus::Ok);
  EXPECT_EQ(TukiList(rec, test::sample::kGold, date, out), 5);
  // The list sets the template to the right in eight characters, with blanks in front, whereas the
  // record pads it behind. Element 1 is the first month.
  EXPECT_EQ(out.TukiDisplay[1], "  ###0.0");
  EXPECT_EQ(Tuki().TukiCode, "PP11");
  ASSERT_EQ(DateWrite("PP11", 9, Month(20260400, 20250301, 20260424)), StoreStatus::Ok);
  // The write clears the code the list is held for, so the next call reads the files again instead
  // of reusing it. The new month runs from 20250301 to 20260424 and brings the count from five
  // back to six.
  EXPECT_EQ(Tuki().TukiCode, "");
  EXPECT_EQ(TukiList(rec, test::sample::kGold, date, out), 6);
}

}  // namespace
