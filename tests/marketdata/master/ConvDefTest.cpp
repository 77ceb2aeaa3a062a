/*
 * Runs ConvDefRead on CONV.DEF files laid out in a store fixture and compares the parallel tables
 * it fills (codes, titles, classes, kinds) with the expected entries. The reader is given no path,
 * so the fixture has to be set up first. Case texts are UTF-8 and go through utf8ToCp932 both into
 * the file and into the expected titles, so both sides are compared in CP932. The later tests
 * cover the entry limit, a missing file, a FIFO and the sample store.
 */
#include "Cp932.h"
#include "StoreFixture.h"
#include "BoundedRun.h"
#include "TestSupport.h"
#include "master/ConvDef.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sys/stat.h>

using namespace zano;
using namespace zano::literals;

namespace {

// An empty cls stands for a line before any class line. A kind of "*" goes with a title taken
// whole, an empty kind with a line too short to have one.
struct Entry {
  std::string code, title, cls, kind;  // title without its padding
};

struct ConvCase {
  const char* what;
  std::vector<std::string> lines;  // UTF-8 here, CP932 in the file
  std::vector<Entry> entries;
};

// The title as the table keeps it: 46 characters, blank-padded.
std::string Padded(const std::string& title) {
  // Counts characters, not bytes, so title must already be CP932. 東京金 is six bytes but three
  // characters and gets 43 blanks; GOLD gets 42.
  int chars = 0;
  for (std::size_t i = 0; i < title.size(); ++chars)
    i += isCp932Lead(static_cast<unsigned char>(title[i])) ? 2 : 1;
  // The max keeps a title longer than 46 characters from giving a negative count, which the cast
  // would turn into a huge length.
  return title + std::string(static_cast<std::size_t>(std::max(0, 46 - chars)), ' ');
}

std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(ConvDefRead, ClassesAndColumns) {
  const ConvCase cases[] = {
      {"G: five-character title, separator dropped", {"* G", "GM61=ＮＹ金先物,0"}, {{"GM61", "ＮＹ金先物", "G", "0"}}},
      {"I and h cut the same way", {"* I", "PP11=GOLD,0", "* h", "PP11=東京金　場況,1"},
       {{"PP11", "GOLD", "I", "0"}, {"PP11", "東京金　場況", "h", "1"}}},
      {"c: columns 6-9 with blanks, sub-kind at 11", {"* c", "SI10=NK  ,0"}, {{"SI10", "NK  ", "c", "0"}}},
      {"f, g, k alike", {"* f", "PP11=TKGD,1", "* g", "GR02=TGSY,0", "* k", "PP11=金続く　,2"},
       {{"PP11", "TKGD", "f", "1"}, {"GR02", "TGSY", "g", "0"}, {"PP11", "金続く　", "k", "2"}}},
      {"c without column 11", {"* c", "SI10=OSNK"}, {{"SI10", "OSNK", "c", ""}}},
      {"before any class: the rest of the line", {"PP11=東京金　日報", "PP12=G"},
       {{"PP11", "東京金　日報", "", "*"}, {"PP12", "G", "", "*"}}},
      {"the class switches at the second class line only", {"* G", "GM61=ＮＹ金,1", "* k", "PP11=GDK2,0"},
       {{"GM61", "ＮＹ金", "G", "1"}, {"PP11", "GDK2", "k", "0"}}},
      {"whole, case-sensitive class names", {"* Gx", "GM61=ＮＹ金,1", "* g", "GR02=TGSY,1"},
       {{"GM61", "ＮＹ金,1", "G", "*"}, {"GR02", "TGSY", "g", "1"}}},
      {"other classes: the whole title, sub-kind *", {"* D", "PP11=東京金　値段表", "* N", "CN07=《貴金属》"},
       {{"PP11", "東京金　値段表", "D", "*"}, {"CN07", "《貴金属》", "N", "*"}}},
      {"a title without characters", {"* I", "PP11=,0"}, {{"PP11", "", "I", "0"}}},
      {"no entry: = in column 4 or 6, short lines, comments",
       {"PP1=GOLD,0", "PP111=GOLD,0", "PP11=", "; PP11=GOLD", "", "* ", "*"}, {}},
      {"50 characters are cut to 46", {"PP11=" + Repeat("金", 25) + Repeat("A", 25)},
       {{"PP11", Repeat("金", 25) + Repeat("A", 21), "", "*"}}},
      {"codes that could name no folder are passed over", {"..\\X=GOLD,0", "P/11=GOLD", "金金金金=GOLD", "PP 1=GOLD"},
       {}},
  };
  for (const ConvCase& c : cases) {
    test::StoreFixture fx;
    std::vector<std::string> lines;
    for (const std::string& l : c.lines) lines.push_back(utf8ToCp932(l));
    fx.writeConvDef(lines);
    ConvDefTables t;
    const int n = ConvDefRead(t);
    // ASSERT, not EXPECT: the loop below indexes c.entries up to n, so a wrong count has to end
    // the test here.
    ASSERT_EQ(n, static_cast<int>(c.entries.size())) << c.what;
    EXPECT_EQ(t.count, n);
    // The tables count from 1 and c.entries from 0, hence the i - 1.
    for (int i = 1; i <= n; ++i) {
      const Entry& e = c.entries[static_cast<std::size_t>(i - 1)];
      const std::size_t k = static_cast<std::size_t>(i);
      const std::string title = utf8ToCp932(e.title);
      EXPECT_EQ(t.codes[k], e.code) << c.what;
      EXPECT_EQ(t.titles[k], Padded(title)) << c.what;
      EXPECT_EQ(t.classes[k], e.cls) << c.what;
      EXPECT_EQ(t.kinds[k], e.kind) << c.what;
    }
  }
}

TEST(ConvDefRead, StopsAtTheFirstEntryThatDoesNotFit) {
  test::StoreFixture fx;
  fx.writeConvDef({"* I", "PP11=GOLD,0", "PP12=SILVER,0", "; between", "PP13=PLATINUM,0", "PP14=PALLADIUM,0"});
  ConvDefTables t;
  // With room for two entries, PP13 is the first that does not fit. The codes then have three
  // elements because element 0 is not an entry.
  EXPECT_EQ(ConvDefRead(t, 2), 2);
  EXPECT_EQ(t.codes.size(), 3u);
  EXPECT_EQ(t.codes[2], "PP12");
  // The same tables read again give 4, not 6: a read starts over and does not append. The comment
  // line is not counted.
  EXPECT_EQ(ConvDefRead(t), 4);
}

TEST(ConvDefRead, AMissingFileGivesNoEntries) {
  test::StoreFixture fx;
  ConvDefTables t;
  // A count left from earlier use, to show that the reader resets it even when there is no file.
  t.count = 5;
  EXPECT_EQ(ConvDefRead(t), 0);
  EXPECT_EQ(t.count, 0);
}

// A FIFO another tool left as CONV.DEF never holds the conversion (Ctrl+B): it is a file
// that could not be read, which the conversion tells.
TEST(ConvDefRead, AFifoInItsPlaceIsUnreadWithoutWaiting) {
  test::StoreFixture fx;
  ASSERT_EQ(::mkfifo((fx.root() / "CONV.DEF").c_str(), 0666), 0);
  // A plain blocking open of a FIFO for reading waits until a writer comes, and none does here, so
  // the read runs under a time limit. The result comes back as text; -1 sets an unreadable file
  // apart from a missing one, which gives 0.
  const test::BoundedRun run = test::RunBounded(
      [] {
        ConvDefTables t;
        return std::to_string(ConvDefRead(t));
      },
      std::chrono::seconds(10));
  EXPECT_FALSE(run.timedOut) << "the read waited on the FIFO";
  EXPECT_EQ(run.said, "-1");
}

TEST(ConvDefRead, TheSampleStoreHasAnEntryUnderEveryClass) {
  test::StoreFixture fx;
  fx.writeSampleStore();
  ConvDefTables t;
  // The count must match first, since the loop uses it to index kConvClasses. The entries must
  // also come in the order of that array.
  ASSERT_EQ(ConvDefRead(t), static_cast<int>(std::size(test::sample::kConvClasses)));
  for (int i = 1; i <= t.count; ++i)
    EXPECT_EQ(t.classes[static_cast<std::size_t>(i)], test::sample::kConvClasses[i - 1]) << i;
}

}  // namespace
