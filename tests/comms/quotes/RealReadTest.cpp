// The quotes panels: one panel read from the price store as a table of cases, the date
// label's time, the data-CD copy, and the panels built from a broker's commodity list.
#include "NativePath.h"
#include "RealFixture.h"
#include "RecordDamage.h"
#include "RecordLayout.h"
#include "TestSupport.h"
#include "Seams.h"
#include "quotes/ProcREAL.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

using namespace zano;
using namespace zano::test;

namespace {

struct ReadCase {
  const char* name;
  std::map<int, PriceRec> records;
  std::array<const char*, 9> row;  // row 1 of the panel
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class RealReadCases : public RealFixture, public testing::WithParamInterface<ReadCase> {};

TEST_P(RealReadCases, FillsTheMonthRow) {
  Prices("PP11", GetParam().records);
  RealTable t;
  std::string label;
  EXPECT_EQ(RealRead(1, kRealMonday, t, label), 0);
  for (std::size_t c = 0; c < 9; ++c) EXPECT_EQ(t[1][c], GetParam().row[c]) << "column " << c;
  EXPECT_EQ(t[2][0], "");
  EXPECT_EQ(label, "2025-03-10");
}

const int R = kRealR;
INSTANTIATE_TEST_SUITE_P(
    Cases, RealReadCases,
    testing::Values(
        // Sunday and Saturday hold prices that must not be compared with.
        ReadCase{"MondayAgainstFriday",
                 {{R, RealDay(7010, {1, 4}, 321)}, {R - 1, RealDay(1)}, {R - 3, RealDay(7000)}},
                 {"2504", "7010", "-", "", "7010", "-", "", "10", "321"}},
        ReadCase{"EmptyFridayThenThursday",
                 {{R, RealDay(7010)}, {R - 3, PriceRec{}}, {R - 4, RealDay(6990, {5})}},
                 {"2504", "-", "-", "", "7010", "-", "", "20", "0"}},
        ReadCase{"LastLookFourteenBack", {{R, RealDay(7010)}, {R - 14, RealDay(7020)}},
                 {"2504", "-", "-", "", "7010", "-", "", "-10", "0"}},
        ReadCase{"NothingPastFifteenBack", {{R, RealDay(7010)}, {R - 17, RealDay(7000)}},
                 {"2504", "-", "-", "", "7010", "-", "", "-", "0"}},
        ReadCase{"NoChangeShowsDash", {{R, RealDay(7010)}, {R - 3, RealDay(7010)}},
                 {"2504", "-", "-", "", "7010", "-", "", "-", "0"}},
        // The last session in name order with a price is the current one.
        ReadCase{"LastSessionIsCurrent",
                 {{R, RealDay(7030, {5})}, {R - 3, RealDay(7000, {4, 5})}},
                 {"2504", "-", "-", "", "-", "7030", "", "30", "0"}},
        ReadCase{"DatePastTheFileEnd", {{R - 3, RealDay(7000)}}, {"2504", "-", "-", "", "-", "-", "", "-", "0"}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// The clock at a local date and time.
Clock At(int date, int hour, int minute) {
  std::tm t{};
  t.tm_year = date / 10000 - 1900;
  t.tm_mon = date / 100 % 100 - 1;
  t.tm_mday = date % 100;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  const auto point = std::chrono::system_clock::from_time_t(std::mktime(&t));
  return [point] { return point; };
}

class RealLabel : public RealFixture {
 protected:
  void TearDown() override {
    setClock(nullptr);
    RealFixture::TearDown();
  }
};

TEST_F(RealLabel, TimeOnlyForTodayAndNotAfterTheClock) {
  Prices("PP11", {{R, RealDay(7010)}});
  // Stamped as a page conversion stamps it.
  std::timespec when {};
  ASSERT_TRUE(LocalWriteTime("2025/03/10", "15:02:09", when));
  const struct timespec times[2] = {{0, UTIME_OMIT}, when};
  ASSERT_EQ(::utimensat(AT_FDCWD, nativePath(Env().HostDir + "PP11\\202504.DBF").c_str(), times, 0), 0);
  struct {
    int date, hour, minute;
    const char* label;
  } cases[] = {{kRealMonday, 15, 30, "2025-03-10 15:02"},
               {kRealMonday, 15, 2, "2025-03-10"},  // 15:02:00 is before the file's 15:02:09
               {20250311, 15, 30, "2025-03-10"}};
  for (const auto& c : cases) {
    setClock(At(c.date, c.hour, c.minute));
    RealTable t;
    std::string label = "old";
    RealRead(1, kRealMonday, t, label);
    EXPECT_EQ(label, c.label) << c.date << " " << c.hour << ":" << c.minute;
  }
}

TEST_F(RealLabel, DataCdCopyLeavesTheLabel) {
  Env().CdRoot = "CDROM\\";
  Prices("PP11", {{R, RealDay(7010)}, {R - 3, RealDay(7000)}}, "CDROM\\ZANO\\HOST\\DATA\\");
  RealTable t;
  std::string label = "old";
  RealRead(1, kRealMonday, t, label);
  EXPECT_EQ(label, "old");
  EXPECT_EQ(t[1][4], "7010");
  EXPECT_EQ(t[1][7], "10");
}

// A month file that is there but cannot be read (a failed read, or one that ends early)
// shows no figures, not a day without trades, and the label says why; read again, it
// shows the day.
TEST_F(RealLabel, AMonthThatCannotBeReadShowsNoFiguresAndSaysSo) {
  Prices("PP11", {{R, RealDay(7010, {1, 4}, 321)}, {R - 3, RealDay(7000)}});
  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
    RealTable t;
    std::string label;
    {
      const ReadFaultScope refused([fault](const std::filesystem::path&) { return fault; });
      RealRead(1, kRealMonday, t, label);
    }
    EXPECT_EQ(label, "読めません"_sj);
    EXPECT_EQ(t[1][0], "2504");
    for (std::size_t c = 1; c < 9; ++c) EXPECT_EQ(t[1][c], "") << "column " << c;
    RealRead(1, kRealMonday, t, label);
    EXPECT_EQ(label, "2025-03-10");
    EXPECT_EQ(t[1][8], "321");
  }
}

// A month file cut short or added to is told as one that cannot be read: no figures of it
// are shown as the day's, and the file keeps every byte.
TEST_F(RealLabel, ADamagedMonthFileShowsNoFiguresAndSaysSo) {
  Prices("PP11", {{R, RealDay(7010, {1, 4}, 321)}, {R - 3, RealDay(7000)}});
  const std::string name = Env().HostDir + "PP11\\202504.DBF";
  const std::string whole = store.read(name);
  for (const std::string& bytes : {whole.substr(0, whole.size() - 1), whole.substr(0, whole.size() - 26),
                                   whole + std::string(10, '\x7f')}) {
    SCOPED_TRACE(bytes.size());
    store.write(name, bytes);
    RealTable t;
    std::string label;
    RealRead(1, kRealMonday, t, label);
    EXPECT_EQ(label, "読めません"_sj);
    for (std::size_t c = 1; c < 9; ++c) EXPECT_EQ(t[1][c], "") << "column " << c;
    EXPECT_EQ(store.read(name), bytes);
  }
}

// A record of the day, or of the day before, that no writer could have stored (every
// field with every damage its parse refuses) shows no figure of it and the label says the
// prices could not be read; the file keeps every byte.
TEST_F(RealLabel, ADamagedRecordShowsNoFiguresAndSaysSo) {
  Prices("PP11", {{R, RealDay(7010, {1, 4}, 321)}, {R - 3, RealDay(7000)}});
  const std::string name = Env().HostDir + "PP11\\202504.DBF";
  const std::string whole = store.read(name);
  for (const int r : {R, R - 3}) {
    const auto at = static_cast<std::size_t>(r - 1) * pricerec::Length;
    for (const RecordField& f : PriceRecKind().fields) {
      for (const test::RecordDamage& d : test::FieldDamages(f)) {
        SCOPED_TRACE(testing::Message() << r << " " << f.name << " " << d.name);
        std::string bytes = whole;
        bytes.replace(at, pricerec::Length, test::WithField(whole.substr(at, pricerec::Length), f, d.bytes));
        store.write(name, bytes);
        RealTable t;
        std::string label;
        RealRead(1, kRealMonday, t, label);
        EXPECT_EQ(label, "読めません"_sj);
        if (r == R)
          for (std::size_t c = 1; c < 9; ++c) EXPECT_EQ(t[1][c], "") << "column " << c;
        else
          EXPECT_EQ(t[1][7], "-");  // no change against a day not known
        EXPECT_EQ(store.read(name), bytes);
      }
    }
  }
}

// ---- Building the panels -------------------------------------------------------------------

class RealPanels : public RealFixture {
 protected:
  void List(const std::string& name, const std::string& lines) { store.write(RealFolder() + name, lines); }
  static std::vector<std::string> Codes(const std::vector<RealPanel>& panels) {
    std::vector<std::string> codes;
    for (const RealPanel& p : panels) codes.push_back(p.code);
    return codes;
  }
};

TEST_F(RealPanels, OnlyKnownFuturesOfClassesOneAndTwo) {
  List("CODE0003.DEF", "PP11  東京金\r\nXX99\r\nSI10\r\nTA11\r\nGR02\r\n"_sj);
  const std::vector<RealPanel> panels = RealCode(RealFolder(), "0003", kRealMonday);
  EXPECT_EQ(Codes(panels), (std::vector<std::string>{"PP11", "GR02"}));
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0].head, "(PP11)"_sj + BytePad("東京金"_sj, 24));
  // 前１, 前２, 後１ and 後２ in columns 1, 2, 4 and 5.
  const std::array<std::string, 9> heading = {"限月"_sj, "前１"_sj, "前２"_sj, "", "後１"_sj, "後２"_sj, "", "前比"_sj,
                                              "出来高"_sj};
  EXPECT_EQ(panels[0].table[0], heading);
  EXPECT_EQ(panels[1].table[0][3], "安値"_sj);
}

TEST_F(RealPanels, MissingListFallsBackToTheInitialOne) {
  List("CODE0000.DEF", "GR02\r\n");
  EXPECT_EQ(Codes(RealCode(RealFolder(), "0007", kRealMonday)), (std::vector<std::string>{"GR02"}));
  EXPECT_TRUE(RealCode(RealFolder() + "NONE\\", "0000", kRealMonday).empty());
}

TEST_F(RealPanels, BrokerListSkipsBlankRecords) {
  std::string data(3 * 208, ' ');
  data.replace(11, 4, "ABC ");
  data.replace(2 * 208 + 11, 8, "山田証券"_sj);
  store.write(RealFolder() + "DATA0000.DEF", data);
  const std::vector<RealBroker> brokers = RealBrokers(RealFolder());
  ASSERT_EQ(brokers.size(), 3u);
  EXPECT_EQ(brokers[0].text, "0000 初期ファイル"_sj);
  EXPECT_EQ(brokers[1].text, "0001 ABC");
  EXPECT_EQ(brokers[2].text, "0003 山田証券"_sj);
  EXPECT_EQ(RealBrokerAt(brokers, 3), 2);
  EXPECT_EQ(RealBrokerAt(brokers, 2), 0);
}

// Lists that are there but cannot be read are named, not passed over as empty ones.
TEST_F(RealPanels, ListsThatCannotBeReadAreNamed) {
  store.write(RealFolder() + "DATA0000.DEF", std::string(208, ' '));
  List("CODE0000.DEF", "GR02\r\n");
  const ReadFaultScope refused([](const std::filesystem::path&) { return ReadFault::Error; });
  std::string brokers, codes;
  EXPECT_EQ(RealBrokers(RealFolder(), &brokers).size(), 1u);
  EXPECT_EQ(brokers, RealFolder() + "DATA0000.DEF");
  EXPECT_TRUE(RealCode(RealFolder(), "0007", kRealMonday, &codes).empty());
  EXPECT_EQ(codes, RealFolder() + "CODE0000.DEF");
}

// A broker list cut short or added to is named as one that cannot be read, not shown a
// broker fewer.
TEST_F(RealPanels, ADamagedBrokerListIsNamed) {
  std::string data(2 * 208, ' ');
  data.replace(11, 4, "ABC ");
  data.replace(208 + 11, 4, "DEF ");
  for (const std::string& bytes : {data.substr(0, data.size() - 1), data.substr(0, 300), data + "xyz"}) {
    SCOPED_TRACE(bytes.size());
    store.write(RealFolder() + "DATA0000.DEF", bytes);
    std::string unread;
    EXPECT_EQ(RealBrokers(RealFolder(), &unread).size(), 1u);
    EXPECT_EQ(unread, RealFolder() + "DATA0000.DEF");
  }
}

}  // namespace
