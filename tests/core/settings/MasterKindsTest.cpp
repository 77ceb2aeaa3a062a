// The commodity master's, contract-month and cost records read field by field: a record
// no writer makes (NULs where a writer puts digits or blanks, letters in a number, a key
// of no month) is damage, told and never taken as a product, a month or a row in force;
// and every writer's record, at the limits of its values, is one the parse takes.
#include "Cp932.h"
#include "RecordDamage.h"
#include "RecordFile.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <set>

using namespace zano;
using namespace zano::literals;
using zano::test::CodeEntry;
using zano::test::CostEntry;
using zano::test::MonthEntry;
namespace fs = std::filesystem;

namespace {

// A path below the program folder matched against a kind's pattern: '#' a digit, '*' any
// run of characters but '/'.
bool Match(const char* pattern, const char* name) {
  for (;; ++pattern, ++name) {
    switch (*pattern) {
      case '\0': return *name == '\0';
      case '*':
        for (const char* at = name;; ++at) {
          if (Match(pattern + 1, at)) return true;
          if (*at == '\0' || *at == '/') return false;
        }
      case '#':
        if (*name < '0' || *name > '9') return false;
        break;
      default:
        if (*pattern != *name) return false;
    }
  }
}

const RecordKind* KindOf(const std::string& path) {
  for (const RecordKind* kind : RecordKinds())
    for (const char* pattern : kind->files)
      if (Match(pattern, path.c_str())) return kind;
  return nullptr;
}

// Every record file the seed ships, its initial copies ("INIT/" left out of their path)
// among them, parses as its kind; and each kind of the master and the settings has a
// file in the seed to parse.
TEST(MasterKinds, EveryRecordTheSeedShipsParses) {
  const fs::path seed = ZANO_DATA_DIR;
  std::map<std::string, int> files;
  for (const auto& e : fs::recursive_directory_iterator(seed)) {
    if (!e.is_regular_file()) continue;
    std::string rel = fs::relative(e.path(), seed).generic_string();
    const std::size_t init = rel.find("INIT/");
    if (init != std::string::npos) rel.erase(init, 5);
    const RecordKind* kind = KindOf(rel);
    if (!kind) continue;
    ++files[kind->name];
    const Records read = ReadRecords(e.path(), kind->length, ParseOf(*kind));
    EXPECT_EQ(read.state, RecordsState::Whole) << rel << " record " << read.badRecord << " is no " << kind->name;
  }
  for (const char* name : {"master row", "contract month", "cost", "port settings", "outside programs",
                           "output template", "file folders", "host", "passwords", "message"})
    EXPECT_GT(files[name], 0) << name;
}

// The month list's own parse of a month record takes exactly what the general parse of
// its kind takes: every record of every month file the seed ships, each with every damage
// of each field, each field at the ends of its range and one past, and random bytes.
TEST(MasterKinds, TheMonthListsParseTakesWhatTheKindTakes) {
  const RecordKind& kind = DateRecKind();
  const auto length = static_cast<std::size_t>(kind.length);
  std::vector<std::string> records;
  for (const auto& e : fs::recursive_directory_iterator(ZANO_DATA_DIR))
    if (e.is_regular_file() && KindOf(fs::relative(e.path(), ZANO_DATA_DIR).generic_string()) == &kind) {
      const std::string bytes = test::readFile(e.path());
      for (std::size_t at = 0; at + length <= bytes.size(); at += length) records.push_back(bytes.substr(at, length));
    }
  ASSERT_GT(records.size(), 100u);
  const std::size_t seeded = records.size();
  const auto putI32 = [](std::string r, std::size_t at, std::int64_t v) {
    const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    for (int b = 0; b < 4; ++b) r[at + static_cast<std::size_t>(b)] = static_cast<char>((u >> (8 * b)) & 0xFF);
    return r;
  };
  // Listed months and free slots (whose days the rule leaves to the fields' ranges).
  std::vector<std::string> bases;
  for (std::size_t i = 0; i < seeded; i += 7) {
    bases.push_back(records[i]);
    bases.push_back(putI32(records[i], daterec::Month, daterec::FreeSlot));
    bases.push_back(putI32(records[i], daterec::Month, daterec::FreeFrom));
  }
  for (const std::string& base : bases) {
    for (const RecordField& field : kind.fields)
      for (const test::RecordDamage& damage : test::FieldDamages(field))
        records.push_back(test::WithField(base, field, damage.bytes));
    for (const std::size_t at : {daterec::Month, daterec::Top, daterec::End})
      for (const std::int64_t v : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{18991200}, std::int64_t{19000099}, std::int64_t{19000100},
                                   std::int64_t{20261300}, std::int64_t{20260231}, std::int64_t{99991231},
                                   std::int64_t{99991232}, std::int64_t{daterec::FreeFrom}, std::int64_t{daterec::FreeSlot},
                                   std::int64_t{std::numeric_limits<std::int32_t>::max()},
                                   std::int64_t{std::numeric_limits<std::int32_t>::min()}})
        records.push_back(putI32(base, at, v));
    for (const char c : {'0', '1', '2', ' ', '\0'})
      for (const std::size_t at : {daterec::TempFlag, daterec::SchedFlag}) {
        std::string r = base;
        r[at] = c;
        records.push_back(r);
      }
  }
  std::uint32_t seed = 12345;
  for (int n = 0; n < 20000; ++n) {
    std::string r = records[static_cast<std::size_t>(n) % seeded];
    seed = seed * 1664525u + 1013904223u;
    r[(seed >> 8) % length] = static_cast<char>(seed >> 24);
    records.push_back(r);
  }
  records.push_back(records[0].substr(0, length - 1));
  records.push_back(records[0] + "x");
  int taken = 0, refused = 0;
  for (const std::string& r : records) {
    const bool general = RecordParses(kind, r);
    EXPECT_EQ(DateRecParses(r), general) << testing::PrintToString(r);
    (general ? taken : refused) += 1;
  }
  EXPECT_GT(taken, 100);
  EXPECT_GT(refused, 100);
}

// Fields lie inside their record and never over one another.
TEST(MasterKinds, FieldsLieInsideTheirRecordApart) {
  std::set<std::string> names;
  for (const RecordKind* kind : RecordKinds()) {
    EXPECT_TRUE(names.insert(kind->name).second) << kind->name << " twice";
    EXPECT_FALSE(kind->files.empty()) << kind->name;
    std::vector<int> owner(static_cast<std::size_t>(kind->length), -1);
    for (std::size_t i = 0; i < kind->fields.size(); ++i) {
      const RecordField& f = kind->fields[i];
      ASSERT_LE(f.offset + f.width, static_cast<std::size_t>(kind->length)) << kind->name << " " << f.name;
      for (std::size_t b = f.offset; b < f.offset + f.width; ++b) {
        EXPECT_EQ(owner[b], -1) << kind->name << ": " << f.name << " over another field at " << b;
        owner[b] = static_cast<int>(i);
      }
    }
  }
}

constexpr int kDate = 20070305;

struct MasterKindsStore : ::testing::Test {
  test::StoreFixture fx;
  TukiArrays out;
  std::string rec;

  void SetUp() override {
    Zano().TradeDate = kDate;
    fx.writeMaster({CodeEntry::Product("1", "PP11", "白金"_sj, "###0", "####0"),
                    CodeEntry::Product("1", "PP12", "白金２"_sj, "###0", "####0"), CodeEntry{}});
    fx.writeMonths("PP11", {{20070400, 20060325, 20070326}, {20070600, 20060526, 20070525}});
    fx.writeCosts("PP11", {{20060400, 20060101, "###0", "###0", 50, "kg"}});
  }
};

// A master row with letters in the signal test's ratio, which the chart takes as the
// contract's multiplier: the master is told damaged, and that row is no product.
TEST_F(MasterKindsStore, AMasterRowNoWriterMakesIsNoProduct) {
  std::string bytes = fx.read(Env().MenuDir + "CODE0000.DEF");
  bytes.replace(kCodeRecLen + coderec::SignalRatio, coderec::SignalRatioLen, "12A45");
  fx.write(Env().MenuDir + "CODE0000.DEF", bytes);
  test::ScriptedMessages messages;
  ASSERT_EQ(CodeTableLoad(false), 3);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("壊れて"))) << messages.shown[0].text.toStdString();
  EXPECT_EQ(Codes().CodeState, RecordsState::Damaged);
  EXPECT_EQ(CodeIndex("PP11"), 1);
  EXPECT_EQ(CodeIndex("PP12"), 0);
  CodeRec row;
  EXPECT_EQ(CodeRecRead(2, row), IoStatus::Failed);
  EXPECT_EQ(TukiList(rec, 2, kDate, out), 0);
  EXPECT_TRUE(out.Unread);
  // Nothing is written into the file.
  EXPECT_EQ(CodeRecWrite(1, CodeRecFrom(std::string_view(bytes).substr(0, kCodeRecLen))), IoStatus::Failed);
  EXPECT_EQ(fx.read(Env().MenuDir + "CODE0000.DEF"), bytes);
}

// Each field of the master row damaged in turn: the file is told damaged and the row is no
// product.
TEST_F(MasterKindsStore, EachFieldOfAMasterRowDamagedIsToldAndNoProduct) {
  const std::string whole = fx.read(Env().MenuDir + "CODE0000.DEF");
  int rows = 0;
  for (const RecordField& field : CodeRecKind().fields)
    for (const test::RecordDamage& damage : test::FieldDamages(field)) {
      SCOPED_TRACE(std::string(field.name) + ": " + damage.name);
      ++rows;
      ResetZano();
      std::string bytes = whole;
      bytes.replace(kCodeRecLen, kCodeRecLen, test::WithField(whole.substr(kCodeRecLen, kCodeRecLen), field, damage.bytes));
      fx.write(Env().MenuDir + "CODE0000.DEF", bytes);
      test::ScriptedMessages messages;
      CodeTableLoad(false);
      EXPECT_EQ(messages.shown.size(), 1u);
      EXPECT_EQ(Codes().CodeState, RecordsState::Damaged);
      EXPECT_EQ(CodeKeyOf(2), std::string(8, ' '));
      EXPECT_EQ(CodeIndex("PP11"), 1);
    }
  EXPECT_GT(rows, 30);
}

// A contract month whose key is NULs, over days that hold the date: it was listed as a
// month 0. Now no month is made of it, and the list says it is not the product's whole.
TEST_F(MasterKindsStore, AContractMonthKeyOfNulsListsNoMonth) {
  std::string bytes = fx.read(Env().HostDir + "PP11DATE.DBF");
  bytes.replace(daterec::Length + daterec::Month, 4, std::string(4, '\0'));
  fx.write(Env().HostDir + "PP11DATE.DBF", bytes);
  ASSERT_EQ(CodeTableLoad(false), 3);
  const int count = TukiList(rec, 1, kDate, out);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(out.TukiMonth[1], 20070400);
  EXPECT_TRUE(out.Unread);
  std::vector<DateRec> months;
  EXPECT_EQ(DateLoad("PP11", months), StoreStatus::Failed);
  DateRec added;
  added.month = 20070800;
  added.top = 20060726;
  added.end = 20070725;
  EXPECT_EQ(DateWrite("PP11", 3, added), StoreStatus::Failed);
  EXPECT_EQ(fx.read(Env().HostDir + "PP11DATE.DBF"), bytes);
}

// A cost row with NULs in its weight unit was in force, its weight taken as grams of no
// unit. Now the row is in force for no month: the master's templates, no weight, and the
// list says it is not whole.
TEST_F(MasterKindsStore, ACostRowNoWriterMakesIsInForceForNoMonth) {
  std::string bytes = fx.read(Env().HostDir + "PP11COST.DBF");
  bytes.replace(costrec::WeightUnit, 2, std::string(2, '\0'));
  fx.write(Env().HostDir + "PP11COST.DBF", bytes);
  ASSERT_EQ(CodeTableLoad(false), 3);
  const int count = TukiList(rec, 1, kDate, out);
  ASSERT_EQ(count, 2);
  EXPECT_TRUE(out.Unread);
  for (int i = 1; i <= count; ++i) {
    EXPECT_EQ(out.TukiWeight[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(out.TukiDisplay[static_cast<std::size_t>(i)], "   ####0") << i;
  }
  std::vector<CostRec> rows;
  EXPECT_EQ(CostLoad("PP11", rows), StoreStatus::Failed);
  EXPECT_EQ(fx.read(Env().HostDir + "PP11COST.DBF"), bytes);
}

// Each field of a month and of a cost row damaged in turn: the file is refused whole, its
// bytes kept, and the month list says it is not whole.
TEST_F(MasterKindsStore, EachFieldOfAMonthOrCostRowDamagedIsRefused) {
  ASSERT_EQ(CodeTableLoad(false), 3);
  struct File {
    const RecordKind& kind;
    std::string name;
    std::function<StoreStatus()> load;
  };
  const File files[] = {
      {DateRecKind(), Env().HostDir + "PP11DATE.DBF",
       [] {
         std::vector<DateRec> r;
         return DateLoad("PP11", r);
       }},
      {CostRecKind(), Env().HostDir + "PP11COST.DBF",
       [] {
         std::vector<CostRec> r;
         return CostLoad("PP11", r);
       }},
  };
  int rows = 0;
  for (const File& file : files) {
    const std::string whole = fx.read(file.name);
    for (const RecordField& field : file.kind.fields)
      for (const test::RecordDamage& damage : test::FieldDamages(field)) {
        SCOPED_TRACE(file.name + ": " + field.name + " " + damage.name);
        ++rows;
        const auto length = static_cast<std::size_t>(file.kind.length);
        const std::string bytes = test::WithField(whole.substr(0, length), field, damage.bytes) + whole.substr(length);
        fx.write(file.name, bytes);
        TukiCacheInvalidate();
        TukiList(rec, 1, kDate, out);
        EXPECT_TRUE(out.Unread);
        EXPECT_EQ(file.load(), StoreStatus::Failed);
        EXPECT_EQ(fx.read(file.name), bytes);
      }
    fx.write(file.name, whole);
  }
  EXPECT_GT(rows, 40);
}

// ---- The writers at their limits -----------------------------------------------------------

TEST_F(MasterKindsStore, TheMonthAndCostWritersWriteRecordsTheirParseTakes) {
  constexpr auto i16max = std::numeric_limits<std::int16_t>::max();
  constexpr auto i16min = std::numeric_limits<std::int16_t>::min();
  constexpr auto i32max = std::numeric_limits<std::int32_t>::max();
  constexpr auto i32min = std::numeric_limits<std::int32_t>::min();
  std::vector<DateRec> months;
  for (const auto& [month, top, end] : {std::tuple{19000100 + 100, 19000101, 19000131},
                                        std::tuple{99991200, 99991201, 99991231}, std::tuple{20070100, 20070101, 20071231}}) {
    DateRec d;
    d.month = month;
    d.top = top;
    d.end = end;
    d.tempFlag = '1';
    d.schedFlag = '1';
    d.spare = std::string("\xFF\x01", 2);  // kept as read, whatever it is
    months.push_back(d);
  }
  DateRec freed = months.back();
  freed.month = daterec::FreeSlot;
  months.push_back(freed);
  ASSERT_EQ(DateSave("PP11", months), StoreStatus::Ok);
  // A write past the end leaves free slots in the gap.
  ASSERT_EQ(DateWrite("PP11", 9, months[0]), StoreStatus::Ok);
  std::vector<DateRec> back;
  EXPECT_EQ(DateLoad("PP11", back), StoreStatus::Ok);
  EXPECT_EQ(back.size(), 9u);

  std::vector<CostRec> rows;
  CostRec low, high;
  low.from = 19000000;
  low.stored = 0;
  low.multiplier = i16min;
  low.marginLow = -99999999.0f;
  low.marginStep = -99999999.0f;
  low.marginBase = i32min;
  low.marginRise = i32min;
  low.tempMargin.fill(i32min);
  low.schedMargin = i32min;
  low.commBase = low.commRise = low.commCap = low.weight = i16min;
  low.weightUnit = "ｇ"_sj;
  high.from = 99991200;
  high.stored = 99991231;
  high.input = "########";
  high.display = "##,##0.0";
  high.multiplier = high.commBase = high.commRise = high.commCap = high.weight = i16max;
  high.marginLow = high.marginStep = high.commLow = high.commStep = high.strikeStep = 99999999.0f;
  high.marginBase = high.marginRise = high.schedMargin = i32max;
  high.tempMargin.fill(i32max);
  high.marginCount = 3;
  high.commCount = 3;
  high.marginBand = high.commBand = 4;
  high.dayTrade = 1;
  high.weightUnit = "kl";
  high.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "前１"_sj, "引後"_sj};
  CostRec second = high;  // commission 2: nine months a period
  second.from = 20070800;
  second.commOpen = i16min;
  second.commCount = 9;
  rows = {low, second, high};
  CostRec free = high;
  free.from = costrec::FreeSlot;
  rows.push_back(free);
  ASSERT_EQ(CostSave("PP11", rows), StoreStatus::Ok);
  ASSERT_EQ(CostWrite("PP11", 7, rows[1]), StoreStatus::Ok);
  std::vector<CostRec> costs;
  EXPECT_EQ(CostLoad("PP11", costs), StoreStatus::Ok);
  EXPECT_EQ(costs.size(), 7u);
}

TEST_F(MasterKindsStore, TheMasterWritersWriteRecordsTheirParseTakes) {
  ASSERT_EQ(CodeTableLoad(false), 3);
  const std::vector<CodeRec> limits = [] {
    CodeRec a = CodeRecFrom({});
    a.kind = "A";
    a.trade = "4";
    a.label = "ＡＢ"_sj;  // double-byte, the field's width
    a.code = "9XXX";
    a.name = std::string(40, 'N');  // cut to its width
    a.input = "##,##0.00";
    a.display = "・";
    a.unit = "￡"_sj;
    a.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "前１"_sj, "引後"_sj};
    a.volume = "あり"_sj;
    a.openInterest = "なし"_sj;
    a.news = "CN07GN61CN08GN62";
    a.signalRatio = "99999";
    a.putCall = "TA12TA11";
    a.profitRate = "9999";
    a.lossRate = "   0";
    a.signalFlags = "3";
    a.signalReverse = "1";
    CodeRec b = CodeRecFrom({});
    b.kind = "0";
    b.trade = " ";  // a host addition's
    b.label = "PP13";
    b.code = "PP13";
    CodeRec erased = a;
    CodeRecErase(erased);
    return std::vector<CodeRec>{a, b, erased};
  }();
  int record = 3;
  for (const CodeRec& r : limits) {
    ASSERT_EQ(CodeRecWrite(record, r), IoStatus::Ok) << record;
    ++record;
  }
  EXPECT_EQ(ReadRecords(fx.path(Env().MenuDir + "CODE0000.DEF"), kCodeRecLen, ParseOf(CodeRecKind())).state,
            RecordsState::Whole);
}

}  // namespace

namespace {

// The rows above fail without the parse: with every parse accepting everything (the
// damage table's switch), the damaged master row is a product again, the month key of
// NULs is listed as a month 0 and the cost row of no unit is in force.
TEST_F(MasterKindsStore, WithoutTheParseTheDamagedRecordsActAgain) {
  std::string master = fx.read(Env().MenuDir + "CODE0000.DEF");
  master.replace(kCodeRecLen + coderec::SignalRatio, coderec::SignalRatioLen, "12A45");
  fx.write(Env().MenuDir + "CODE0000.DEF", master);
  std::string months = fx.read(Env().HostDir + "PP11DATE.DBF");
  months.replace(daterec::Length + daterec::Month, 4, std::string(4, '\0'));
  fx.write(Env().HostDir + "PP11DATE.DBF", months);
  std::string costs = fx.read(Env().HostDir + "PP11COST.DBF");
  costs.replace(costrec::WeightUnit, 2, std::string(2, '\0'));
  fx.write(Env().HostDir + "PP11COST.DBF", costs);
  SetRecordParseSkipped(true);
  ASSERT_EQ(CodeTableLoad(false), 3);
  const bool found = CodeIndex("PP12") == 2;
  const int count = TukiList(rec, 1, kDate, out);
  const std::vector<std::int32_t> listed(out.TukiMonth.begin() + 1, out.TukiMonth.begin() + 1 + count);
  const std::int32_t weight = count >= 2 ? out.TukiWeight[2] : -1;  // April's
  SetRecordParseSkipped(false);
  EXPECT_TRUE(found);
  EXPECT_EQ(listed, (std::vector<std::int32_t>{0, 20070400}));
  EXPECT_EQ(weight, 50);
}

}  // namespace
