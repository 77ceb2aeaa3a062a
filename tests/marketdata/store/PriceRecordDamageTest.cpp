// A price record of the right length whose fields no writer could have stored (a price
// not finite, below 0 or at the ceiling, a count below 0): every reader of the store shows
// its day as missing and says it could not read it, no total takes it, and no writer
// merges or writes over it. Every writer stores only records the parse accepts.
#include "store/ListRead.h"

#include "Cp932.h"
#include "RecordDamage.h"
#include "RecordLayout.h"
#include "StoreFixture.h"
#include "calendar/TukiList.h"
#include "convert/ConvContext.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"
#include "store/PriceWalk.h"
#include "store/YearTotals.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

using namespace zano;
using namespace zano::literals;
using zano::test::CodeEntry;
using zano::test::FieldDamages;
using zano::test::RecordDamage;
using zano::test::StoreFixture;
using zano::test::WithField;

namespace {

constexpr int kRecords = 40;
constexpr int kDay = 20240305;  // record 5 of both month files, slot 67 of the year file
constexpr int kSlot = 67;
const std::string kJune = "HOST\\DATA\\PP11\\202406.DBF";
const std::string kAugust = "HOST\\DATA\\PP11\\202408.DBF";
const std::string kYear = "HOST\\DATA\\PP11\\2024_0.DBF";

// A day as an import leaves it: every field set, the counts distinct per month.
PriceRec DayRec(int r, int month) {
  PriceRec rec;
  for (int s = 1; s <= 6; ++s) rec.Price[static_cast<std::size_t>(s)] = static_cast<float>(1000 * month + 10 * r + s);
  rec.Dekidaka = 100 * month + r;
  rec.Tenbai = 10 * month;
  rec.Kaimodoshi = 20 * month;
  rec.JikoUri = 2 * pricerec::ShopUnit + month;
  rec.JikoKai = 3 * pricerec::ShopUnit + month;
  rec.Katadate = 5 * month;
  rec.Torikumi = 1000 * month;
  return rec;
}

std::string MonthBytes(int month) {
  std::string bytes;
  for (int r = 1; r <= kRecords; ++r) bytes += PriceRecBytes(DayRec(r, month));
  return bytes;
}
// The year file, its slots past the day's.
std::string YearBytes() {
  std::string bytes;
  for (int r = 1; r <= 2 * kRecords; ++r) bytes += PriceRecBytes(DayRec(r, 9));
  return bytes;
}

// The file with record `r` replaced by `record`.
std::string WithRecord(std::string file, int r, const std::string& record) {
  file.replace(static_cast<std::size_t>(r - 1) * pricerec::Length, pricerec::Length, record);
  return file;
}

// Every field of the price record with every damage its parse refuses.
struct FieldDamage {
  const RecordField* field;
  RecordDamage damage;
};
std::vector<FieldDamage> AllFieldDamages() {
  std::vector<FieldDamage> out;
  for (const RecordField& f : PriceRecKind().fields)
    for (RecordDamage& d : FieldDamages(f)) out.push_back({&f, std::move(d)});
  return out;
}

std::string Damaged(const FieldDamage& fd, int month, int r = 5) {
  return WithField(PriceRecBytes(DayRec(r, month)), *fd.field, fd.damage.bytes);
}

class PriceRecordDamageTest : public testing::Test {
 protected:
  void SetUp() override {
    CodeEntry pp = CodeEntry::Product("1", "PP11", "ﾃｽﾄ商品"_sj);
    pp.sessions = {"前１"_sj, "前２"_sj, "前３"_sj, "後１"_sj, "後２"_sj, "後３"_sj};
    store_.writeMaster({pp});
    store_.writeMonths("PP11", {{20240600, 20240301, 20240625}, {20240800, 20240301, 20240826}});
    store_.writeCosts("PP11", {{20000000, 0, "####0", "####0", 1, "kg"}});
    CodeTableLoad(false);
    DataDirMake("PP11");
    Zano().TradeDate = 20240329;
  }
  void TearDown() override {
    SetRecordParseSkipped(false);
    ResetZano();
  }

  static TukiArrays Months(int date) {
    std::string master;
    TukiArrays m;
    TukiList(master, 1, date, m);
    return m;
  }

  // The store of a day of two months, its year slot held.
  void WholeStore() {
    store_.write(kJune, MonthBytes(1));
    store_.write(kAugust, MonthBytes(2));
    store_.write(kYear, YearBytes());
  }

  struct Listed {
    ListValues values = ListValues(3, ListRow{});
    int count = 0;
    bool unread = false;
  };
  static Listed List() {
    Listed l;
    int width = 0, selected = 0;
    ListRead(1, kDay, l.count, l.values, width, selected, &l.unread);
    return l;
  }

  StoreFixture store_;
};

// ---- The parse ---------------------------------------------------------------------------

// The parse every reader calls is the kind's own: every field has damages, each of which
// both refuse; a record as written passes both. With the test switch on, the parse takes
// the bytes as they stand, as a reader without it would.
TEST_F(PriceRecordDamageTest, TheReadersParseIsTheKindsParse) {
  const std::string good = PriceRecBytes(DayRec(5, 1));
  PriceRec rec;
  EXPECT_TRUE(RecordParses(PriceRecKind(), good));
  EXPECT_TRUE(PriceRecParse(good, rec));
  EXPECT_EQ(rec, DayRec(5, 1));
  EXPECT_TRUE(PriceRecParse(std::string(pricerec::Length, '\0'), rec));  // an empty day
  EXPECT_FALSE(PriceRecParse(good.substr(1), rec));

  ASSERT_EQ(PriceRecKind().fields.size(), 13u);
  for (const RecordField& f : PriceRecKind().fields) EXPECT_FALSE(FieldDamages(f).empty()) << f.name;
  for (const FieldDamage& fd : AllFieldDamages()) {
    SCOPED_TRACE(testing::Message() << fd.field->name << " " << fd.damage.name);
    const std::string bytes = Damaged(fd, 1);
    EXPECT_FALSE(RecordParses(PriceRecKind(), bytes));
    rec = DayRec(1, 1);
    EXPECT_FALSE(PriceRecParse(bytes, rec));
    EXPECT_EQ(rec, PriceRec{});  // nothing of it reaches the caller
    SetRecordParseSkipped(true);
    EXPECT_TRUE(PriceRecParse(bytes, rec));
    SetRecordParseSkipped(false);
  }

  // Over records of values near every limit the two never differ.
  std::mt19937 random(109);
  const float prices[] = {0.0f, -0.0f, 1e-45f, 0.5f, 999999936.0f, 1e9f, -1e-45f, -1.0f, 3e38f,
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  const std::int32_t counts[] = {0, 1, INT32_MAX, -1, INT32_MIN, 2 * pricerec::ShopUnit + 5};
  for (int i = 0; i < 20000; ++i) {
    std::string bytes(pricerec::Length, '\0');
    for (int s = 1; s <= 6; ++s)
      if (random() % 3 == 0) field::putF32(bytes, pricerec::Price(s), prices[random() % std::size(prices)]);
    for (std::size_t at = pricerec::Tenbai; at < pricerec::Length; at += 4)
      if (random() % 3 == 0) field::putI32(bytes, at, counts[random() % std::size(counts)]);
    EXPECT_EQ(PriceRecParse(bytes, rec), RecordParses(PriceRecKind(), bytes)) << i;
  }
}

// ---- The writers -------------------------------------------------------------------------

// parse(write(x)): the one writer of every import and of the entry window's save stores
// only records that parse. Values at their limits are stored; one past a limit (a price
// not finite, below 0 or rounding to the ceiling, a count that would be stored below 0)
// is refused with the day, the file as it was.
TEST_F(PriceRecordDamageTest, TheWriterStoresOnlyRecordsThatParse) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = HUGE_VAL;
  // Values at the limits, those that are stored first: most draws take them.
  const double prices[] = {0, 1e-45, 0.5, 999999936.0, 999999999.0, 1e9, -1, -1e-45, 3e38, 1e300, inf, -inf, nan};
  const double counts[] = {0, 1, 999999, INT32_MAX, -1, -5, INT32_MIN, 2147483648.0};
  std::mt19937 random(2024);
  const auto draw = [&](const auto& values, std::size_t stored) {
    return random() % 8 != 0 ? values[random() % stored] : values[random() % std::size(values)];
  };
  const TukiArrays months = Months(kDay);
  int written = 0, refused = 0;
  for (int i = 0; i < 600; ++i) {
    PriceValues v{};
    PriceFlags f{};
    for (int s = 1; s <= 6; ++s) {
      if (random() % 2 == 0) continue;
      v[static_cast<std::size_t>(s)] = draw(prices, 4);
      f[static_cast<std::size_t>(s)] = 1;
    }
    for (int k = 7; k <= 18; ++k) {
      if (k == 15 || random() % 3 != 0) continue;
      v[static_cast<std::size_t>(k)] = k >= 17 ? static_cast<double>(random() % 3000) : draw(counts, 3);
      f[static_cast<std::size_t>(k)] = 8;
    }
    // Into an empty day and into a day that holds counts, so that a difference may fall
    // below 0 against what the record held.
    const bool held = random() % 2 == 0;
    store_.write(kAugust, held ? MonthBytes(2) : std::string());
    const std::string before = store_.read(kAugust);
    PriceWriter w;
    const PriceWriteStatus s = PriceWrite(w, "PP11", kDay, 0, months, 2, v, f);
    ASSERT_TRUE(w.close());
    const std::string after = store_.read(kAugust);
    if (s == PriceWriteStatus::Written) {
      ++written;
      ASSERT_GE(after.size(), 5u * pricerec::Length);
      const std::string rec = after.substr(4 * pricerec::Length, pricerec::Length);
      EXPECT_TRUE(RecordParses(PriceRecKind(), rec)) << i;
      EXPECT_EQ(PriceRecsDamaged(after), 0) << i;
    } else {
      ++refused;
      EXPECT_TRUE(s == PriceWriteStatus::BadValue || s == PriceWriteStatus::Overflow) << i << " " << static_cast<int>(s);
      EXPECT_EQ(after, before) << i;
    }
  }
  EXPECT_GT(written, 50);
  EXPECT_GT(refused, 50);

  // The named values one by one.
  struct Named {
    const char* name;
    std::vector<std::pair<int, double>> values;  // entry, value
    PriceWriteStatus status;
  };
  const Named named[] = {
      {"a close of NaN", {{4, nan}}, PriceWriteStatus::BadValue},
      {"a close of +Inf", {{4, inf}}, PriceWriteStatus::BadValue},
      {"a close of 3e38", {{4, 3e38}}, PriceWriteStatus::BadValue},
      {"a close rounding to the ceiling", {{4, 999999999.9}}, PriceWriteStatus::BadValue},
      {"a close below 0", {{4, -1}}, PriceWriteStatus::BadValue},
      {"the highest close", {{4, 999999936.0}}, PriceWriteStatus::Written},
      {"a 出来高 of -5", {{7, -5}}, PriceWriteStatus::BadValue},
      {"新規売 above 出来高", {{7, 5}, {9, 1379}}, PriceWriteStatus::BadValue},
      {"新規買 above 出来高", {{7, 5}, {11, 6}}, PriceWriteStatus::BadValue},
      {"a 取組高 of INT_MIN", {{8, INT32_MIN}}, PriceWriteStatus::BadValue},
      {"a 売店 count below 0", {{17, -1}}, PriceWriteStatus::BadValue},
      {"the largest 取組高", {{8, INT32_MAX}}, PriceWriteStatus::Written},
  };
  for (const Named& n : named) {
    SCOPED_TRACE(n.name);
    store_.write(kAugust, MonthBytes(2));
    PriceValues v{};
    PriceFlags f{};
    for (const auto& [k, value] : n.values) {
      v[static_cast<std::size_t>(k)] = value;
      f[static_cast<std::size_t>(k)] = k <= 6 ? 1 : 8;
    }
    PriceWriter w;
    EXPECT_EQ(PriceWrite(w, "PP11", kDay, 0, Months(kDay), 2, v, f), n.status);
    w.close();
    if (n.status != PriceWriteStatus::Written) EXPECT_EQ(store_.read(kAugust), MonthBytes(2));
    EXPECT_EQ(PriceRecsDamaged(store_.read(kAugust)), 0);
  }
  // The conversion names both refusals in CONV.ERR.
  EXPECT_FALSE(PriceWriteStatusText(PriceWriteStatus::BadValue).empty());
  EXPECT_FALSE(PriceWriteStatusText(PriceWriteStatus::Damaged).empty());
}

// The year slot's writer, over months whose counts reach their limits, stores sums held at
// the field's limit: records that parse.
TEST_F(PriceRecordDamageTest, TheYearSlotWriterStoresOnlyRecordsThatParse) {
  PriceRec big;
  big.Price[4] = 999999936.0f;
  big.Dekidaka = big.Torikumi = big.Tenbai = big.Kaimodoshi = big.Katadate = INT32_MAX;
  big.JikoUri = big.JikoKai = 2147 * pricerec::ShopUnit + 483647;
  for (const YearShops& shops : {YearShops{}, YearShops{2147, 0}, YearShops{0, 2147}}) {
    store_.write(kYear, YearBytes());
    PriceWriter w;
    EXPECT_EQ(YearSlotWrite(w, "PP11", kDay, 0, {big, big}, 2, true, shops), PriceWriteStatus::Written);
    ASSERT_TRUE(w.close());
    EXPECT_EQ(PriceRecsDamaged(store_.read(kYear)), 0);
  }
}

// A day whose record as stored does not parse is never merged or written over: the
// writer refuses it (Damaged, named in CONV.ERR), every byte stays; the next day of the
// same file is stored as ever. The year slot's writer the same over a damaged slot.
TEST_F(PriceRecordDamageTest, TheWritersNeverWriteOverADamagedRecord) {
  for (const FieldDamage& fd : AllFieldDamages()) {
    SCOPED_TRACE(testing::Message() << fd.field->name << " " << fd.damage.name);
    const std::string august = WithRecord(MonthBytes(2), 5, Damaged(fd, 2));
    store_.write(kAugust, august);
    PriceValues v{};
    PriceFlags f{};
    v[4] = 555, f[4] = 1;
    v[7] = 9, f[7] = 8;
    PriceWriter w;
    EXPECT_EQ(PriceWrite(w, "PP11", kDay, 0, Months(kDay), 2, v, f), PriceWriteStatus::Damaged);
    EXPECT_EQ(store_.read(kAugust), august);
    // Kept open or opened afresh alike.
    EXPECT_EQ(PriceWrite(w, "PP11", kDay + 1, 0, Months(kDay + 1), 2, v, f), PriceWriteStatus::Written);
    EXPECT_EQ(PriceWrite(w, "PP11", kDay, 0, Months(kDay), 2, v, f), PriceWriteStatus::Damaged);
    ASSERT_TRUE(w.close());
    EXPECT_EQ(store_.read(kAugust).substr(0, 5 * pricerec::Length), august.substr(0, 5 * pricerec::Length));

    const std::string year = WithRecord(YearBytes(), kSlot, Damaged(fd, 9, kSlot));
    store_.write(kYear, year);
    EXPECT_EQ(YearSlotWrite(w, "PP11", kDay, 0, {DayRec(5, 1), DayRec(5, 2)}, 2, true), PriceWriteStatus::Damaged);
    w.close();
    EXPECT_EQ(store_.read(kYear), year);
  }
}

// An import of the day's other month beside a damaged record sums it into no slot: the
// day's slot is refused as damaged (so CONV.ERR names it) and keeps what it held.
TEST_F(PriceRecordDamageTest, AnImportBesideADamagedRecordSumsItIntoNoSlot) {
  for (const FieldDamage& fd : AllFieldDamages()) {
    SCOPED_TRACE(testing::Message() << fd.field->name << " " << fd.damage.name);
    WholeStore();
    const std::string june = WithRecord(MonthBytes(1), 5, Damaged(fd, 1));
    store_.write(kJune, june);
    // The August row of the day, as an importer stores it, then the year slots.
    PriceValues v{};
    PriceFlags f{};
    v[4] = 2222, f[4] = 1;
    v[7] = 50, f[7] = 8;
    v[8] = 60, f[8] = 8;
    PriceWriter w;
    const TukiArrays months = Months(kDay);
    ASSERT_EQ(PriceWrite(w, "PP11", kDay, 0, months, 2, v, f), PriceWriteStatus::Written);
    YearTotals totals;
    totals.Note("PP11", kDay, months, 2);
    std::vector<std::pair<int, PriceWriteStatus>> failed;
    totals.Store(w, 0, [&](const std::string&, int date, PriceWriteStatus s) { failed.emplace_back(date, s); });
    w.close();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].first, kDay);
    EXPECT_EQ(failed[0].second, PriceWriteStatus::Damaged);
    EXPECT_EQ(store_.read(kYear), YearBytes());
    EXPECT_EQ(store_.read(kJune), june);
  }
}

// ---- The shared reader (入力, the data sheets, the option boards' futures) ---------------------

// A damaged record of a month shows no figure of its day, nor an earlier day's price, and
// the reader says it could not read everything; the totals row holds the other month
// alone. A damaged year slot gives no firm counts. The switch that skips the parse brings
// back what the table catches (a figure of the damaged field).
TEST_F(PriceRecordDamageTest, TheSharedReaderShowsADamagedDayAsMissing) {
  WholeStore();
  const Listed whole = List();
  ASSERT_EQ(whole.count, 2);
  ASSERT_FALSE(whole.unread);
  ASSERT_EQ(whole.values[2][4], DayRec(5, 2).Price[4]);
  int caught = 0;
  for (const FieldDamage& fd : AllFieldDamages()) {
    for (bool skipped : {false, true}) {
      SCOPED_TRACE(testing::Message() << fd.field->name << " " << fd.damage.name << (skipped ? " skipped" : ""));
      SetRecordParseSkipped(skipped);
      WholeStore();
      const std::string august = WithRecord(MonthBytes(2), 5, Damaged(fd, 2));
      store_.write(kAugust, august);
      const Listed l = List();
      SetRecordParseSkipped(false);
      bool right = l.unread;
      for (std::size_t c = 1; c <= 18; ++c) right = right && l.values[2][c] == 0;
      for (std::size_t c = 7; c <= 16; ++c) right = right && l.values[0][c] == whole.values[1][c];
      right = right && l.values[1] == whole.values[1];
      if (!skipped) {
        EXPECT_TRUE(right);
        EXPECT_TRUE(l.unread);
        EXPECT_EQ(l.values[2][4], 0);
        EXPECT_EQ(l.values[2][7], 0);
        EXPECT_EQ(l.values[2][9], 0);
        EXPECT_EQ(l.values[0][8], whole.values[1][8]);  // 合計 of 取組高: June's alone
      } else if (!right) {
        ++caught;
      }
      EXPECT_EQ(store_.read(kAugust), august);
    }
  }
  EXPECT_EQ(caught, static_cast<int>(AllFieldDamages().size()));

  // The year slot's firm counts.
  for (const FieldDamage& fd : AllFieldDamages()) {
    SCOPED_TRACE(testing::Message() << "year " << fd.field->name << " " << fd.damage.name);
    WholeStore();
    store_.write(kYear, WithRecord(YearBytes(), kSlot, Damaged(fd, 9, kSlot)));
    const Listed l = List();
    EXPECT_TRUE(l.unread);
    EXPECT_EQ(l.values[0][17], 0);
    EXPECT_EQ(l.values[0][18], 0);
    EXPECT_EQ(l.values[2], whole.values[2]);
  }

  // The previous price: a damaged earlier day is told, and the day before it is not taken
  // in its place.
  WholeStore();
  ASSERT_EQ(whole.values[2][19], DayRec(4, 2).Price[6]);
  store_.write(kAugust, WithRecord(MonthBytes(2), 4, std::string(pricerec::Length, '\xff')));
  const Listed prev = List();
  EXPECT_TRUE(prev.unread);
  EXPECT_EQ(prev.values[2][4], DayRec(5, 2).Price[4]);
  EXPECT_EQ(prev.values[2][19], 0);
}

// The named faults of the sheet and 入力: a close of NaN, a 出来高 of -5 (新規売 -1379),
// an INT_MIN 取組高 in 合計.
TEST_F(PriceRecordDamageTest, TheNamedFaultsOfTheSheet) {
  WholeStore();
  const Listed whole = List();
  struct Fault {
    const char* name;
    std::size_t at;
    std::string bytes;
  };
  std::string nan(4, '\0'), minus5(4, '\0'), intMin(4, '\0');
  field::putF32(nan, 0, std::numeric_limits<float>::quiet_NaN());
  field::putI32(minus5, 0, -5);
  field::putI32(intMin, 0, INT32_MIN);
  for (const Fault& f : {Fault{"close NaN", pricerec::Price(4), nan}, Fault{"出来高 -5", pricerec::Dekidaka, minus5},
                         Fault{"取組高 INT_MIN", pricerec::Torikumi, intMin}}) {
    SCOPED_TRACE(f.name);
    WholeStore();
    PriceRec held = DayRec(5, 2);
    held.Tenbai = 1374;
    std::string rec = PriceRecBytes(held);
    rec.replace(f.at, 4, f.bytes);
    store_.write(kAugust, WithRecord(MonthBytes(2), 5, rec));
    const Listed l = List();
    EXPECT_TRUE(l.unread);
    EXPECT_EQ(l.values[2][4], 0);
    EXPECT_EQ(l.values[2][7], 0);
    EXPECT_EQ(l.values[2][9], 0);  // no 新規売 of -1379
    EXPECT_EQ(l.values[0][8], whole.values[1][8]);
    EXPECT_EQ(l.values[0][7], whole.values[1][7]);
  }
}

// ---- The day walks (the chart's load, the month list, the signal test) --------------------

TEST_F(PriceRecordDamageTest, TheDayWalksTakeADamagedDayAsMissing) {
  for (const FieldDamage& fd : AllFieldDamages()) {
    SCOPED_TRACE(testing::Message() << fd.field->name << " " << fd.damage.name);
    store_.write(kAugust, WithRecord(MonthBytes(2), 5, Damaged(fd, 2)));
    MonthFile file;
    ASSERT_TRUE(MonthFileRead(Env().HostDir + "PP11\\", "", "202408.DBF", file));
    EXPECT_FALSE(file.unread);
    PriceRec rec = DayRec(1, 1);
    bool damaged = false;
    EXPECT_FALSE(MonthFileDay(file, 5, rec, damaged));
    EXPECT_TRUE(damaged);
    EXPECT_EQ(rec, PriceRec{});
    damaged = false;
    EXPECT_TRUE(MonthFileDay(file, 6, rec, damaged));
    EXPECT_FALSE(damaged);
    EXPECT_EQ(rec, DayRec(6, 2));
    EXPECT_FALSE(MonthFileRecord(file, 5, rec));
  }
}

}  // namespace
