// The news list: reading twelve months back, placing, choosing, deleting, exchanging,
// stepping through codes, and the item window's texts.
#include "NewsFixture.h"
#include "news/ProcINFO.h"
#include "SysFile.h"
#include "program/InfoRead.h"

namespace zano::test {
namespace {

using Keys = std::vector<std::string>;

// Runs the list over one store where March 2007 lives in a database and the other months in text
// files, so a single read crosses both kinds.
class ProcINFOTest : public NewsFixture {
 protected:
  void SetUp() override {
    NewsFixture::SetUp();
    // The seconds of a row's time become the item number of its key: 2007-03-15 00:00:02 is listed
    // as 20070315.002. The CN13 row must stay out of the CN07 list.
    Database("HOST\\INFO\\INFO0703.MDB", {{"CN07", "2007-03-01 00:00:01", "三月一日", "a\r\n"},
                                          {"CN07", "2007-03-15 00:00:02", "三月十五日", "b\r\n"},
                                          {"CN07", "2007-03-16 00:00:01", "三月十六日", "c\r\n"},
                                          {"CN13", "2007-03-02 00:00:01", "穀物", "d\r\n"}});
    // A month with a database lists none of its text files.
    Text("CN07", "20070310.001", "無視"_sj);
    Text("CN07", "20070201.001", "二月一日の一"_sj, {"本文一"_sj});
    Text("CN07", "20070201.002", "二月一日の二"_sj, {"本文二"_sj});
    Text("CN07", "20070220.001", "二月二十日"_sj);
    // These two items mark the edge of the twelve months: from March 2007 the oldest month read is
    // April 2006, from February 2007 it is March 2006.
    Text("CN07", "20060401.001", "去年四月"_sj);
    Text("CN07", "20060331.001", "去年三月"_sj);
    store.write("HOST\\INFO\\CN07\\memo.txt", "not an item\r\n");
  }
  // Reads CN07 backwards from date, that day included; max limits the rows over all the months
  // together.
  InfoList Read(int date, int max = 400) {
    InfoList list;
    InfoListOpen(list, 5, "CN07", date);
    InfoListRead(list, max);
    return list;
  }
};

struct ReadCase {
  int date, max;
  Keys keys;
};

TEST_F(ProcINFOTest, ReadsTwelveMonthsNewestFirst) {
  const ReadCase cases[] = {
      {20070315, 400, {"20070315.002", "20070301.001", "20070220.001", "20070201.002", "20070201.001", "20060401.001"}},
      {20070315, 5, {"20070315.002", "20070301.001", "20070220.001", "20070201.002", "20070201.001"}},
      {20070315, 2, {"20070315.002", "20070301.001"}},
      {20070219, 400, {"20070201.002", "20070201.001", "20060401.001", "20060331.001"}},
      {20070331, 1, {"20070316.001"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.date << " max " << c.max);
    const InfoList list = Read(c.date, c.max);
    EXPECT_EQ(list.keys, c.keys);
    EXPECT_EQ(list.chosen, 1);
    EXPECT_EQ(list.marks.front(), 1);
  }
}

TEST_F(ProcINFOTest, PlacingKeepsTheNewest) {
  InfoList list;
  // Placed out of order with a limit of 3: as newer keys arrive, 20070101 and then 20070102 fall
  // off the end.
  for (const char* k : {"20070102.001", "20070105.001", "20070101.001", "20070103.001", "20070104.001"})
    InfoPlace(list, k, k, 3);
  EXPECT_EQ(list.keys, (Keys{"20070105.001", "20070104.001", "20070103.001"}));
  EXPECT_EQ(list.lines, list.keys);
}

TEST_F(ProcINFOTest, LinesAndHeadlinesAsRowsComeIntoView) {
  InfoList list = Read(20070315);
  // A database item has its headline at once; a text item shows the bare date until InfoHeadlines
  // reaches its row.
  EXPECT_EQ(list.lines[0], "070315  三月十五日"_sj);
  EXPECT_EQ(list.lines[2], "070220");
  InfoHeadlines(list, 2);
  EXPECT_EQ(list.lines[2], "070220  二月二十日"_sj);
  EXPECT_EQ(list.lines[3], "070201");
  EXPECT_EQ(list.processed, 3);
}

// A text item whose file cannot be read says so in place of its headline, not a date alone.
TEST_F(ProcINFOTest, AHeadlineThatCannotBeReadSaysSo) {
  InfoList list = Read(20070315);
  ASSERT_EQ(list.lines[2], "070220");
  // Armed after the list is read, so the fault meets the reading of the headline and not the
  // listing.
  ArmFileFault(store.root() / "HOST" / "INFO", 1, FileFault::Eio);
  InfoHeadlines(list, 2);
  DisarmFileFault();
  EXPECT_EQ(list.lines[2], "070220  この記事を読めません。"_sj);
}

TEST_F(ProcINFOTest, ChoiceOrderAndOutput) {
  InfoList list = Read(20070315);
  // Rows newly chosen in one call are ranked in list order, whatever the order of the argument:
  // row 1 gets 1 and row 3 gets 2. Row 0, added by the next call, gets 3.
  InfoChoose(list, {3, 1});
  InfoChoose(list, {3, 1, 0});
  EXPECT_EQ(list.marks, (std::vector<int>{3, 1, 0, 2, 0, 0}));
  // Row 1 is dropped and the ranks close up: row 3 goes from 2 to 1, row 0 from 3 to 2.
  InfoChoose(list, {3, 0});
  EXPECT_EQ(list.marks, (std::vector<int>{2, 0, 0, 1, 0, 0}));
  // Output in list order, database and text items alike.
  InfoChoose(list, {3, 1});
  const std::vector<std::string> out = InfoOutputLines(list, 0);
  EXPECT_EQ(out, (std::vector<std::string>{"(CN07)070301", "*", "三月一日"_sj, "", "a", "*", "(CN07)070201", "*",
                                           "二月一日の二"_sj, "本文二"_sj, "*"}));
  InfoChoose(list, {});
  EXPECT_EQ(InfoOutputLines(list, 2).front(), "(CN07)070220");
}

TEST_F(ProcINFOTest, DeleteRemovesTextFilesAndUnlistsDatabaseItems) {
  InfoList list = Read(20070315);
  InfoChoose(list, {0, 2});
  // Both deleted rows lie below 4, so processed has to fall by two to keep matching the rows that
  // move up.
  list.processed = 4;
  EXPECT_EQ(InfoDelete(list), 2);
  EXPECT_EQ(list.keys, (Keys{"20070301.001", "20070201.002", "20070201.001", "20060401.001"}));
  EXPECT_EQ(list.processed, 2);
  EXPECT_FALSE(std::filesystem::exists(store.path("HOST\\INFO\\CN07\\20070220.001")));
  // The database row itself stays, so a new read lists it again.
  EXPECT_EQ(Read(20070315).keys.front(), "20070315.002");
}

TEST_F(ProcINFOTest, SwapExchangesTwoTextItemsOfOneDay) {
  InfoList list = Read(20070315);
  InfoChoose(list, {3});
  // One chosen row gives 49, rows of different days 50, database rows 51; 0 means the exchange was
  // done.
  EXPECT_EQ(InfoSwap(list), 49);
  InfoChoose(list, {2, 3});
  EXPECT_EQ(InfoSwap(list), 50);
  {
    // Database items of one day are not exchanged.
    Database("HOST\\INFO\\INFO0704.MDB",
             {{"CN07", "2007-04-02 00:00:01", "一", ""}, {"CN07", "2007-04-02 00:00:02", "二", ""}});
    InfoList april = Read(20070430);
    InfoChoose(april, {0, 1});
    EXPECT_EQ(InfoSwap(april), 51);
    EXPECT_EQ(april.lines[0], "070402  二"_sj);
  }
  InfoHeadlines(list, 5);
  // The files trade contents while the keys keep their rows, so row 3 is still 20070201.002 but
  // now carries the other item's headline.
  InfoChoose(list, {3, 4});
  EXPECT_EQ(InfoSwap(list), 0);
  EXPECT_EQ(list.keys[3], "20070201.002");
  EXPECT_EQ(list.lines[3], "070201  二月一日の一"_sj);
  EXPECT_EQ(InfoItemRead("CN07", "20070201.002").head, "二月一日の一"_sj);
  EXPECT_EQ(InfoItemRead("CN07", "20070201.001").head, "二月一日の二"_sj);
}

TEST_F(ProcINFOTest, FailedSwapLeavesBothItems) {
  InfoList list = Read(20070315);
  // A directory takes the name of the first item with $ as its first character, so the exchange
  // cannot put a file there and must leave both items as they were.
  std::filesystem::create_directories(store.path("HOST\\INFO\\CN07\\$0070201.002"));
  InfoChoose(list, {3, 4});
  EXPECT_EQ(InfoSwap(list), 52);
  EXPECT_EQ(InfoItemRead("CN07", "20070201.002").head, "二月一日の二"_sj);
  EXPECT_EQ(InfoItemRead("CN07", "20070201.001").head, "二月一日の一"_sj);
}

TEST_F(ProcINFOTest, CodesStepRoundWithShift) {
  InfoList list;
  // The codes come as one run of four characters each. The related codes are the shown code
  // followed by the news codes of its master entry.
  InfoListOpen(list, 5, "PP11CN13", 20070315);
  EXPECT_EQ(list.related, (Keys{"PP11", "CN07", "CN13"}));
  EXPECT_EQ(list.heading, "年月日  東京金                  "_sj);
  EXPECT_TRUE(InfoRelatedStep(list, -1));
  EXPECT_EQ(list.shownCode, "CN13");
  EXPECT_EQ(list.heading, "年月日  東京金                  ※穀物市況                "_sj);
  EXPECT_TRUE(InfoRelatedStep(list, 1));
  EXPECT_EQ(list.shownCode, "PP11");
  EXPECT_EQ(list.heading, "年月日  東京金                  "_sj);
  EXPECT_TRUE(InfoOpenerStep(list, 1));
  EXPECT_EQ(list.shownCode, "CN13");
  EXPECT_EQ(list.related, (Keys{"CN13"}));
  EXPECT_TRUE(InfoOpenerStep(list, 1));
  EXPECT_EQ(list.shownCode, "PP11");
  EXPECT_TRUE(InfoOpenerStep(list, -1));
  EXPECT_EQ(list.shownCode, "CN13");
  // XX99 is not in the master, so there is no other code to step to and the step reports false.
  InfoListOpen(list, 5, "PP11XX99", 20070315);
  EXPECT_FALSE(InfoOpenerStep(list, 1));
  EXPECT_EQ(list.shownCode, "PP11");
}

TEST_F(ProcINFOTest, ItemWindowTextsInChoiceOrder) {
  InfoList list = Read(20070315);
  // Adding one row per call gives row 4 rank 1, row 0 rank 2 and row 3 rank 3.
  InfoChoose(list, {4});
  InfoChoose(list, {4, 0});
  InfoChoose(list, {4, 0, 3});
  const InfoLineArgs a = InfoLineArgsOf(list, "x");
  const std::vector<std::string> lines = InfoLineTexts("CN07", a.keys, a.marks);
  std::vector<std::string> labels;
  for (const std::string& l : lines)
    if (l.front() == '(') labels.push_back(l);
  EXPECT_EQ(labels, (Keys{"(CN07)070201", "(CN07)070315", "(CN07)070201"}));
  // Two of the labels are alike, so the headline is what shows that row 4 came first.
  EXPECT_EQ(lines[2], "二月一日の一"_sj);

  // Entries past 200 take no part; with none chosen entry 0 is read.
  std::vector<std::string> keys(kInfoLineItems + 2, "20070201.001");
  std::vector<int> marks(kInfoLineItems + 2, 0);
  // A mark on entry 0 turns off the fallback to it without choosing it, and index 201 lies past
  // the limit, so nothing is read.
  marks[0] = 1;
  marks[kInfoLineItems + 1] = 1;
  EXPECT_TRUE(InfoLineTexts("CN07", keys, marks).empty());
  marks[0] = 0;
  keys[0] = "20070220.001";
  EXPECT_EQ(InfoLineTexts("CN07", keys, marks).front(), "(CN07)070220");
  // A missing item: its label line and two "*".
  keys[0] = "20070221.001";
  EXPECT_EQ(InfoLineTexts("CN07", keys, marks), (Keys{"(CN07)070221", "*", "*"}));
}

}  // namespace
}  // namespace zano::test
