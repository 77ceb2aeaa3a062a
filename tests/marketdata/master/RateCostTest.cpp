// The master editor's schedule boxes and its in-memory cost history and contract-month
// records: showing and reading back a cost row, the store rule and the removals.
#include "master/RateCost.h"

#include "Cp932.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

using namespace zano;
using namespace zano::literals;

namespace {

// Key of a slot that holds no row in force. Such slots stand behind the real rows and may still
// carry another row's values, so only the key tells them apart.
constexpr std::int32_t Free = costrec::FreeSlot;

// A cost row told apart from the others by its multiplier.
CostRec Row(std::int32_t from, std::int16_t multiplier) {
  CostRec r;
  r.from = from;
  // The same stored date goes into every row, so the cases differ only in month and multiplier.
  r.stored = 20240105;
  r.multiplier = multiplier;
  return r;
}

using Keyed = std::vector<std::pair<std::int32_t, std::int16_t>>;  // key, multiplier

// Keeps the order given and sorts nothing, so a case has to list its months ascending with the
// free slots last.
std::vector<CostRec> Rows(const Keyed& keyed) {
  std::vector<CostRec> rows;
  for (const auto& [key, m] : keyed) rows.push_back(Row(key, m));
  return rows;
}

// Free slots are read back too, so comparing the result also checks the length of the history and
// what is left in the unused slots.
Keyed KeysOf(const std::vector<CostRec>& rows) {
  Keyed keyed;
  for (const CostRec& r : rows) keyed.emplace_back(r.from, r.multiplier);
  return keyed;
}

// ---- CostStore ---------------------------------------------------------------------------

struct StoreCase {
  // Becomes the suffix of the generated test name, so it must be unique within the suite and hold
  // only letters, digits and underscores.
  const char* name;
  Keyed before;
  std::pair<std::int32_t, std::int16_t> row;
  CostStored result;
  Keyed after;
};

class CostStoreTest : public testing::TestWithParam<StoreCase> {};

TEST_P(CostStoreTest, StoresByTheRule) {
  const StoreCase& c = GetParam();
  std::vector<CostRec> rows = Rows(c.before);
  // CostStore changes the vector in place, so the keys are read only after the call. Both checks
  // are EXPECTs, so a wrong result code still shows the resulting rows.
  EXPECT_EQ(CostStore(rows, Row(c.row.first, c.row.second)), c.result);
  EXPECT_EQ(KeysOf(rows), c.after);
}

// A new row is compared with the one in force before its month. With 5 stored from 20240400, a 5
// for 20240600 adds nothing, while a 6 gets its own row. If 20240600 already has a row and goes
// back to 5, that row is redundant and is removed. An empty history compares like an all-zero row.
// In RemovalStopsAfterFreeSlot the shift copies the first free slot (9) one place forward and
// stops there, so 9 appears twice and the 8 behind it stays. An insert lengthens the vector even
// when a free slot is available.
INSTANTIATE_TEST_SUITE_P(
    Cases, CostStoreTest,
    testing::Values(
        StoreCase{"EmptyAllZero", {}, {20240400, 0}, CostStored::Unchanged, {}},
        StoreCase{"EmptyFirstRow", {}, {20240400, 5}, CostStored::Inserted, {{20240400, 5}}},
        StoreCase{"LaterMonthSameValues", {{20240400, 5}}, {20240600, 5}, CostStored::Unchanged, {{20240400, 5}}},
        StoreCase{"LaterMonthNewValues",
                  {{20240400, 5}},
                  {20240600, 6},
                  CostStored::Inserted,
                  {{20240400, 5}, {20240600, 6}}},
        StoreCase{"OwnRowReplaced",
                  {{20240400, 5}, {20240600, 6}},
                  {20240600, 7},
                  CostStored::Replaced,
                  {{20240400, 5}, {20240600, 7}}},
        StoreCase{"OwnRowSameValues",
                  {{20240400, 5}, {20240600, 6}},
                  {20240600, 6},
                  CostStored::Unchanged,
                  {{20240400, 5}, {20240600, 6}}},
        // The history keeps its length: the last record becomes a free copy of the last row.
        StoreCase{"BackToRowBeforeRemoves",
                  {{20240400, 5}, {20240600, 6}, {20240800, 7}},
                  {20240600, 5},
                  CostStored::Removed,
                  {{20240400, 5}, {20240800, 7}, {Free, 7}}},
        StoreCase{"RemovalStopsAfterFreeSlot",
                  {{20240400, 5}, {20240600, 6}, {20240800, 7}, {Free, 9}, {Free, 8}},
                  {20240600, 5},
                  CostStored::Removed,
                  {{20240400, 5}, {20240800, 7}, {Free, 9}, {Free, 9}, {Free, 8}}},
        StoreCase{"InsertInTheMiddleMovesLaterRows",
                  {{20240400, 5}, {20240800, 7}},
                  {20240600, 6},
                  CostStored::Inserted,
                  {{20240400, 5}, {20240600, 6}, {20240800, 7}}},
        StoreCase{"InsertBeforeFreeSlots",
                  {{20240400, 5}, {Free, 0}},
                  {20240600, 6},
                  CostStored::Inserted,
                  {{20240400, 5}, {20240600, 6}, {Free, 0}}},
        StoreCase{"InsertAtTheStart",
                  {{20240800, 7}},
                  {20240400, 6},
                  CostStored::Inserted,
                  {{20240400, 6}, {20240800, 7}}},
        // An older month shows the first row; leaving it unchanged stores nothing.
        StoreCase{"AtTheStartSameAsFirstRow", {{20240800, 7}}, {20240400, 7}, CostStored::Unchanged, {{20240800, 7}}},
        // A free slot still holds the removed row's values but is no row in force.
        StoreCase{"FreeSlotIsNoComparisonRow",
                  {{Free, 5}},
                  {20240400, 5},
                  CostStored::Inserted,
                  {{20240400, 5}, {Free, 5}}}),
    [](const testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

TEST(RateCostRemove, MonthRowRemovedOrFalse) {
  std::vector<CostRec> rows = Rows({{20240400, 5}, {20240600, 6}});
  // Removal needs the exact key. The row from 20240400 is the one in force in 20240500, yet it
  // must not be taken for that month's own row.
  EXPECT_FALSE(CostRemoveMonth(rows, 20240500));
  EXPECT_EQ(KeysOf(rows), (Keyed{{20240400, 5}, {20240600, 6}}));
  EXPECT_TRUE(CostRemoveMonth(rows, 20240600));
  EXPECT_EQ(KeysOf(rows), (Keyed{{20240400, 5}, {Free, 6}}));
  // The free slot left by the first removal moves forward over the last real row, so both slots
  // end as free copies with multiplier 6 and the length stays 2.
  EXPECT_TRUE(CostRemoveMonth(rows, 20240400));
  EXPECT_EQ(KeysOf(rows), (Keyed{{Free, 6}, {Free, 6}}));
}

// ---- DateRemoveMonth ---------------------------------------------------------------------

DateRec Month(std::int32_t month, std::int32_t top) {
  DateRec r;
  r.month = month;
  r.top = top;
  // Dates are yyyymmdd numbers, so adding 10000 gives the same day a year later: 20230401 becomes
  // 20240401.
  r.end = top + 10000;
  return r;
}

struct DateCase {
  const char* name;
  std::vector<std::pair<std::int32_t, std::int32_t>> before;  // month, first day
  std::int32_t month;
  // The expected return value; when it is false the records must come back untouched.
  bool found;
  std::vector<std::pair<std::int32_t, std::int32_t>> after;
};

class RateCostDateRemove : public testing::TestWithParam<DateCase> {};

TEST_P(RateCostDateRemove, MovesBackAndKeepsLength) {
  const DateCase& c = GetParam();
  std::vector<DateRec> records;
  for (const auto& [m, top] : c.before) records.push_back(Month(m, top));
  EXPECT_EQ(DateRemoveMonth(records, c.month), c.found);
  std::vector<std::pair<std::int32_t, std::int32_t>> got;
  // Month and first day are read back together, so a record whose key moved without its data would
  // show up.
  for (const DateRec& r : records) got.emplace_back(r.month, r.top);
  EXPECT_EQ(got, c.after);
}

// Later records move one place forward and the last slot is given the key 99999900 while keeping
// its old first day. A record already keyed 99999900 ends the shift once it has been copied, which
// is why 99999999 stays in place in FreeSlotStops. The key 99990000 is moved like an ordinary
// month, so 20240800 behind it still moves up.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateCostDateRemove,
    testing::Values(
        DateCase{"LaterMonthsMoveBack",
                 {{20240400, 20230401}, {20240600, 20230601}, {20240800, 20230801}},
                 20240400,
                 true,
                 {{20240600, 20230601}, {20240800, 20230801}, {99999900, 20230801}}},
        DateCase{"LastMonth",
                 {{20240400, 20230401}, {20240600, 20230601}},
                 20240600,
                 true,
                 {{20240400, 20230401}, {99999900, 20230601}}},
        DateCase{"FreeSlotStops",
                 {{20240400, 20230401}, {20240600, 20230601}, {99999900, 1}, {99999999, 2}},
                 20240400,
                 true,
                 {{20240600, 20230601}, {99999900, 1}, {99999900, 1}, {99999999, 2}}},
        DateCase{"LowerFreeKeyDoesNotStop",
                 {{20240400, 20230401}, {99990000, 1}, {20240800, 20230801}},
                 20240400,
                 true,
                 {{99990000, 1}, {20240800, 20230801}, {99999900, 20230801}}},
        DateCase{"UnknownMonth",
                 {{20240400, 20230401}},
                 20240500,
                 false,
                 {{20240400, 20230401}}}),
    [](const testing::TestParamInfo<DateCase>& info) { return std::string(info.param.name); });

// ---- ScheduleRow ---------------------------------------------------------------------------

struct BandCase {
  const char* name;
  std::array<const char*, 4> thresholds;  // row 0 has none
  std::array<const char*, 4> amounts;
  int count;      // the margin's
  int commCount;  // commission 1's: 0 when its row-0 amount is 0
  // The lowest threshold in use and the distance between thresholds. The test compares them
  // exactly, which works because values such as 1500.5 and 499.5 have an exact binary form.
  float low, step;
  // The amount at the lowest threshold in use, and how much the amount grows with each row above
  // it.
  std::int32_t base, rise;
};

class ScheduleRowBands : public testing::TestWithParam<BandCase> {};

// Fills only the text boxes; the band switches keep their defaults.
RateBands Bands(const BandCase& c) {
  RateBands b;
  for (std::size_t j = 0; j < 4; ++j) {
    b.rows[j].threshold = c.thresholds[j];
    b.rows[j].amount = c.amounts[j];
  }
  return b;
}

// Margin and commission 1 read their tables alike.
TEST_P(ScheduleRowBands, CountsUpToFirstZeroAmount) {
  const BandCase& c = GetParam();
  RateForm form;
  form.margin = Bands(c);
  form.comm = Bands(c);
  // One call reads both tables, so a case gives the same text to each and only the counts may
  // differ.
  const CostRec r = ScheduleRow(form, 20240600, 20240105);
  EXPECT_EQ(r.marginCount, c.count);
  EXPECT_EQ(r.marginLow, c.low);
  EXPECT_EQ(r.marginStep, c.step);
  EXPECT_EQ(r.marginBase, c.base);
  EXPECT_EQ(r.marginRise, c.rise);
  EXPECT_EQ(r.commCount, c.commCount);
  EXPECT_EQ(r.commLow, c.low);
  EXPECT_EQ(r.commStep, c.step);
  EXPECT_EQ(r.commBase, c.base);
  EXPECT_EQ(r.commRise, c.rise);
  // The opening amount and the cap belong to commission 2, so a commission-1 table must leave both
  // at 0.
  EXPECT_EQ(r.commOpen, 0);
  EXPECT_EQ(r.commCap, 0);
}

// In Two, the rows 2000/2000 and 1500.5/1000 give count 2, low 1500.5, step 2000 - 1500.5 = 499.5,
// base 1000 and rise 1000. A blank amount and a typed 0 both end the table, so the 1500 in the
// last row of One is ignored. With no threshold in use, the base is the row-0 amount. In
// ThreeBlankTop the rise still comes out as 1000, so it can't be taken from the blank row 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleRowBands,
    testing::Values(BandCase{"None", {"", "", "", ""}, {"3000", "", "5000", ""}, 0, 0, 0, 0, 3000, 0},
                    BandCase{"NoneButThresholdsTyped", {"", "900", "", ""}, {"3000", "0", "", ""}, 0, 0, 0, 0, 3000, 0},
                    // A single threshold is its own distance.
                    BandCase{"One", {"", "1000", "900", "800"}, {"3000", "2000", "0", "1500"}, 1, 1, 1000, 1000, 2000,
                             1000},
                    BandCase{"Two", {"", "2000", "1500.5", ""}, {"3000", "2000", "1000", ""}, 2, 2, 1500.5f, 499.5f,
                             1000, 1000},
                    BandCase{"Three", {"", "1500", "1000", "500"}, {"4000", "3000", "2000", "1000"}, 3, 3, 500, 500,
                             1000, 1000},
                    BandCase{"ThreeBlankTop", {"", "1500", "1000", "500"}, {"", "3000", "2000", "1000"}, 3, 0, 500,
                             500, 1000, 1000}),
    [](const testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

TEST(ScheduleRowTest, FieldsFromTheBoxes) {
  RateForm form;
  form.input = "####0";
  form.display = "###0.0";
  form.multiplier = "50";
  form.weight = "1000";
  form.weightUnit = "kg";
  form.strikeStep = "0.25";
  form.schedAmount = "7000";
  form.sessions = {"前１"_sj, "前２"_sj, "前３"_sj, "後１"_sj, "後２"_sj, "後３"_sj};
  form.rows.resize(16);
  // All sixteen rows get an amount, 100 to 1600, so the check below can show where reading stops.
  for (std::size_t i = 0; i < form.rows.size(); ++i) form.rows[i].tempAmount = std::to_string((i + 1) * 100);
  form.margin.rows[2].on = true;
  form.comm.autoOn = true;
  form.dayTrade = true;
  // Commission 2 wins over a typed commission-1 table.
  form.comm.rows[0].amount = "900";
  form.comm.rows[1] = {"100", false, "800"};
  form.commOpen = "500";
  form.commClose = "400";
  form.commMonths = "1";
  form.commPeriod = "100";
  form.commCap = "2000";

  const CostRec r = ScheduleRow(form, 20240600, 20240105);
  EXPECT_EQ(r.from, 20240600);
  EXPECT_EQ(r.stored, 20240105);
  EXPECT_EQ(r.input, "####0");
  EXPECT_EQ(r.display, "###0.0");
  EXPECT_EQ(r.multiplier, 50);
  EXPECT_EQ(r.weight, 1000);
  EXPECT_EQ(r.weightUnit, "kg");
  EXPECT_EQ(r.strikeStep, 0.25f);
  EXPECT_EQ(r.schedMargin, 7000);
  EXPECT_EQ(r.sessions, form.sessions);
  // Only the first nine month rows are read: slots 0 to 8 hold 100 to 900 and the other seven stay
  // 0 although their boxes were filled.
  for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(r.tempMargin[i], i < 9 ? static_cast<int>(i + 1) * 100 : 0) << i;
  // The band is stored as row index plus one, so switching on rows[2] gives 3, and the automatic
  // choice is stored as 0.
  EXPECT_EQ(r.marginBand, 3);
  EXPECT_EQ(r.commBand, 0);
  EXPECT_EQ(r.dayTrade, 1);
  EXPECT_EQ(r.commLow, 0);
  EXPECT_EQ(r.commStep, 0);
  EXPECT_EQ(r.commOpen, 500);
  // Commission 2 shares record fields with the commission-1 table: the closing amount goes into
  // commBase, the months into commCount and the period amount into commRise. Low and step stay 0,
  // which shows that the typed 100/800 row was not used.
  EXPECT_EQ(r.commBase, 400);
  EXPECT_EQ(r.commCount, 1);
  EXPECT_EQ(r.commRise, 100);
  EXPECT_EQ(r.commCap, 2000);
}

// ---- ScheduleShow --------------------------------------------------------------------------

TEST(ScheduleShowTest, CommissionWithBlankTopAndMonthRows) {
  CostRec row = Row(20240600, 10);
  row.commLow = 500;
  row.commStep = 100;
  row.commBase = 200;
  row.commRise = 50;
  // A count of 0 together with a low threshold and a step stands for a full table whose top amount
  // is blank, the record that ThreeBlankTop produces for commission 1.
  row.commCount = 0;
  row.commBand = 2;
  // There are only four band rows, so a band of 5 matches none and the automatic choice is shown
  // instead.
  row.marginBand = 5;
  row.tempMargin[15] = 1600;
  RateForm form;
  form.commOpen = "300";  // left over from another month
  form.rows.resize(3);
  form.rows[0] = {"230601", "240630", true, "1"};

  ScheduleShow(row, form);
  EXPECT_EQ(form.comm.rows[0].amount, "");
  // The table is rebuilt upwards from its lowest row: 500 + 2 * 100 = 700 for the threshold and
  // 200 + 2 * 50 = 300 for the amount.
  EXPECT_EQ(form.comm.rows[1].threshold, "700");
  EXPECT_EQ(form.comm.rows[1].amount, "300");
  EXPECT_EQ(form.comm.rows[3].threshold, "500");
  EXPECT_EQ(form.comm.rows[3].amount, "200");
  EXPECT_EQ(form.commOpen, "");
  EXPECT_TRUE(form.comm.rows[1].on);
  EXPECT_FALSE(form.comm.autoOn);
  EXPECT_TRUE(form.margin.autoOn);
  // A margin without thresholds shows its base in row 0, even when that is 0, and leaves the rows
  // below blank.
  EXPECT_EQ(form.margin.rows[0].amount, "0");
  EXPECT_EQ(form.margin.rows[1].amount, "");
  EXPECT_EQ(form.margin.rows[1].threshold, "");
  // Only the amounts of the month rows are filled; their days and flags stay.
  ASSERT_EQ(form.rows.size(), 16u);
  EXPECT_EQ(form.rows[0].top, "230601");
  EXPECT_TRUE(form.rows[0].temp);
  EXPECT_EQ(form.rows[0].tempAmount, "0");
  EXPECT_EQ(form.rows[15].tempAmount, "1600");
}

// Rows as the editor stores them come back unchanged through the boxes.
struct TripCase {
  const char* name;
  CostRec row;
};

CostRec TripRow(std::int16_t marginCount, float low, float step, std::int32_t base, std::int32_t rise) {
  CostRec r = Row(20240600, 50);
  r.input = "####0";
  r.display = "###0.0";
  r.weight = 1000;
  r.weightUnit = "kg";
  r.strikeStep = 0.25f;
  r.marginCount = marginCount;
  r.marginLow = low;
  r.marginStep = step;
  r.marginBase = base;
  r.marginRise = rise;
  // Only nine amounts are set because ScheduleRow reads back no more; a value in a later slot
  // would be lost on the way.
  for (std::size_t i = 0; i < 9; ++i) r.tempMargin[i] = static_cast<std::int32_t>(i) * 500;
  r.schedMargin = 8000;
  r.dayTrade = 1;
  return r;
}

// Takes the record by value, so it can wrap a TripRow call directly. Opening amount and cap are
// left alone, which keeps the row a commission-1 row.
CostRec Comm1(CostRec r, std::int16_t count, float low, float step, std::int16_t base, std::int16_t rise) {
  r.commCount = count;
  r.commLow = low;
  r.commStep = step;
  r.commBase = base;
  r.commRise = rise;
  return r;
}

CostRec Comm2(CostRec r) {
  r.commOpen = 500;
  r.commBase = 400;
  // For commission 2 this is the number of months, not a count of thresholds, so low and step stay
  // unset.
  r.commCount = 2;
  r.commRise = 100;
  r.commCap = 3000;
  r.marginBand = 1;
  r.commBand = 4;
  return r;
}

class ScheduleRoundTrip : public testing::TestWithParam<TripCase> {};

TEST_P(ScheduleRoundTrip, KeepsTheValues) {
  const CostRec& row = GetParam().row;
  RateForm form;
  ScheduleShow(row, form);
  // Month and stored date have no box in the form, so they are passed in from the original row.
  const CostRec back = ScheduleRow(form, row.from, row.stored);
  EXPECT_TRUE(CostSameValues(back, row));
  // These fields are compared once more one by one, so that a failure names the value that was
  // lost.
  EXPECT_EQ(back.marginCount, row.marginCount);
  EXPECT_EQ(back.marginLow, row.marginLow);
  EXPECT_EQ(back.marginStep, row.marginStep);
  EXPECT_EQ(back.marginBase, row.marginBase);
  EXPECT_EQ(back.marginRise, row.marginRise);
  EXPECT_EQ(back.commCount, row.commCount);
  EXPECT_EQ(back.commBase, row.commBase);
  EXPECT_EQ(back.commRise, row.commRise);
}

// Each row has to be one the boxes can express. With a single threshold the step must equal the
// low value, as in 1000 and 1000, because that is how it is read back. TwoThresholds shows its
// margin as 1750.5/15000 and 1500.5/10000 below a top amount of 20000. The commission in
// ThreeThresholds has count 0 and low 500, so it covers the blank top amount in both directions.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleRoundTrip,
    testing::Values(TripCase{"NoThreshold", Comm1(TripRow(0, 0, 0, 30000, 0), 0, 0, 0, 500, 0)},
                    TripCase{"OneThreshold", Comm2(TripRow(1, 1000, 1000, 20000, 10000))},
                    TripCase{"TwoThresholds", Comm1(TripRow(2, 1500.5f, 250, 10000, 5000), 2, 100, 50, 300, 100)},
                    TripCase{"ThreeThresholds", Comm1(TripRow(3, 500, 500, 10000, 10000), 0, 500, 100, 200, 50)}),
    [](const testing::TestParamInfo<TripCase>& info) { return std::string(info.param.name); });

}  // namespace
