/*
 * Tests the list of dated discount steps of one account, from typed text to the record file and
 * back. Put checks a date and a percent and files the step in lines, newest first; Write turns the
 * order round and stores one 64-byte record per step, which Load and DiscFactorAt read again.
 * Nothing typed reaches the file before Write.
 */
#include "brokers/DiscList.h"

#include "CalcFixture.h"
#include "brokers/BrokerFiles.h"

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

using DiscListTest = CalcFixture;

TEST_F(DiscListTest, StepsListNewestFirstAndSaveOldestFirst) {
  DiscList m(folder, 1);
  m.Load();
  ASSERT_EQ(m.Put("970401", "10"), DiscList::Refusal::None);
  ASSERT_EQ(m.Put("050101", "15"), DiscList::Refusal::None);
  ASSERT_EQ(m.Put("010101", "5"), DiscList::Refusal::None);
  // Order goes by the full year: 05 is 2005, 01 is 2001 and 97 is 1997, so 970401 comes last
  // although its digits are the largest.
  EXPECT_EQ(m.lines, (std::vector<std::string>{"050101  15.0％"_sj, "010101   5.0％"_sj, "970401  10.0％"_sj}));
  ASSERT_EQ(m.Put("010101", "2.5"), DiscList::Refusal::None);  // the same date replaces its step
  EXPECT_EQ(m.lines[1], "010101   2.5％"_sj);
  EXPECT_EQ(m.Boxes(1), (std::pair<std::string, std::string>{"010101", "  2.5"}));
  ASSERT_TRUE(m.Write());
  const std::string file = readFile(nativePath(folder + "DISC0001.DAT"));
  ASSERT_EQ(file.size(), 3u * 64);
  EXPECT_EQ(file.substr(0, 14), "19970401, 10.0");
  EXPECT_EQ(file.substr(64, 14), "20010101,  2.5");
  EXPECT_EQ(file.substr(128, 14), "20050101, 15.0");

  // Saving fewer steps frees the records behind them.
  m.Remove(0);
  // The lines close up after a removal, so index 0 takes 2005 first and then 2001, leaving 1997.
  m.Remove(0);
  ASSERT_TRUE(m.Write());
  const std::string less = readFile(nativePath(folder + "DISC0001.DAT"));
  ASSERT_EQ(less.size(), 3u * 64);
  // The file keeps its three records; the two no longer needed carry the date 99999999, and Load
  // passes over them.
  EXPECT_EQ(less.substr(64, 14), "99999999,  0.0");
  EXPECT_EQ(less.substr(128, 14), "99999999,  0.0");
  EXPECT_DOUBLE_EQ(DiscFactorAt(folder, 1, 19970331), 1.0);
  // A step counts from its own day: 10 percent gives 1 - 0.10 = 0.9, while the day before has no
  // step and a factor of 1.
  EXPECT_DOUBLE_EQ(DiscFactorAt(folder, 1, 19970401), 0.9);

  DiscList again(folder, 1);
  again.Load();
  EXPECT_EQ(again.lines, std::vector<std::string>{"970401  10.0％"_sj});
}

TEST_F(DiscListTest, ImpossibleDatesAndPercentsAreRefusedForWhatIsWrong) {
  DiscList m(folder, 1);
  using R = DiscList::Refusal;
  // Six digits cover 1950 to 2049. 20500101 would shorten to 500101, which means 1950, and
  // 19491231 to 491231, which means 2049, so both are refused.
  struct Case {
    const char* date;
    const char* percent;
    R refused;
  } cases[] = {{"250230", "5", R::Date},     {"251301", "5", R::Date},       {"250100", "5", R::Date},
               {"abc", "5", R::Date},        {"", "5", R::Date},             {"250101", "-1", R::Percent},
               {"250101", "100.1", R::Percent},
               // typed in full: only a day the six digits give back
               {"20260230", "5", R::Date},   {"20500101", "5", R::Date},     {"19491231", "5", R::Date},
               {"123456789", "5", R::Date}};
  for (const Case& c : cases) EXPECT_EQ(m.Put(c.date, c.percent), c.refused) << c.date << " " << c.percent;
  EXPECT_TRUE(m.lines.empty());
  // 2024 is a leap year, and both ends of the percent range, 0 and 100, are allowed.
  EXPECT_EQ(m.Put("240229", "100"), R::None);
  EXPECT_EQ(m.Put("240228", "0"), R::None);
  // The eight digits the user typed are the step of that day, kept as its six.
  EXPECT_EQ(m.Put("20261201", "5"), R::None);
  EXPECT_EQ(m.Put("19500101", "1"), R::None);
  EXPECT_EQ(m.lines.front(), "261201   5.0％"_sj);
  EXPECT_EQ(m.lines.back(), "500101   1.0％"_sj);
}

}  // namespace
