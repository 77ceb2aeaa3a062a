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
  ASSERT_TRUE(m.Put("970401", "10"));
  ASSERT_TRUE(m.Put("050101", "15"));
  ASSERT_TRUE(m.Put("010101", "5"));
  EXPECT_EQ(m.lines, (std::vector<std::string>{"050101  15.0％"_sj, "010101   5.0％"_sj, "970401  10.0％"_sj}));
  ASSERT_TRUE(m.Put("010101", "2.5"));  // the same date replaces its step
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
  m.Remove(0);
  ASSERT_TRUE(m.Write());
  const std::string less = readFile(nativePath(folder + "DISC0001.DAT"));
  ASSERT_EQ(less.size(), 3u * 64);
  EXPECT_EQ(less.substr(64, 14), "99999999,  0.0");
  EXPECT_EQ(less.substr(128, 14), "99999999,  0.0");
  EXPECT_DOUBLE_EQ(DiscFactorAt(folder, 1, 19970331), 1.0);
  EXPECT_DOUBLE_EQ(DiscFactorAt(folder, 1, 19970401), 0.9);

  DiscList again(folder, 1);
  again.Load();
  EXPECT_EQ(again.lines, std::vector<std::string>{"970401  10.0％"_sj});
}

TEST_F(DiscListTest, ImpossibleDatesAndPercentsAreRefused) {
  DiscList m(folder, 1);
  struct Case {
    const char* date;
    const char* percent;
  } cases[] = {{"250230", "5"}, {"251301", "5"}, {"250100", "5"}, {"abc", "5"}, {"250101", "-1"}, {"250101", "100.1"}};
  for (const Case& c : cases) EXPECT_FALSE(m.Put(c.date, c.percent)) << c.date << " " << c.percent;
  EXPECT_TRUE(m.lines.empty());
  EXPECT_TRUE(m.Put("240229", "100"));
  EXPECT_TRUE(m.Put("240228", "0"));
}

}  // namespace
