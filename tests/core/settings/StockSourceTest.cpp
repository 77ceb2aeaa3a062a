/*
 * Checks how the links in INIT0001.DEF lead to outside stock data. InitLinkWrite stores the
 * records; GpxInit reads record 1 to choose a folder and load its multipliers, and NetDeInit reads
 * record 2 to find the chart program and index the dates of its reference file. NetDeIndex later
 * brings that index up to date from an open file. The results land in the shared Env(), which the
 * fixture resets, and the files are found relative to the temporary current directory.
 */
#include "RecordFile.h"
#include "TestSupport.h"
#include "calendar/Calendar.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace zano;

namespace {

struct StockSources : ::testing::Test {
  test::TempDir dir;
  // Must stay below dir: it is initialised from dir and, as members are destroyed in reverse
  // order, goes before the folder does.
  test::ScopedCurrentDir here{dir.path()};
  void SetUp() override {
    ResetEnvironment();
    fs::create_directories(dir / "DATA");
  }
  void TearDown() override { ResetEnvironment(); }
};

// In record 1, GpxInit takes the Gk folder from item 1 and the Go folder from item 2; in record 2,
// NetDeInit takes the program from item 0.
InitLinkRec Link(bool on0, const std::string& p0, bool on1, const std::string& p1, bool on2, const std::string& p2) {
  InitLinkRec r;
  r.item[0] = {on0, p0};
  r.item[1] = {on1, p1};
  r.item[2] = {on2, p2};
  return r;
}

// A chart-program file: one 36-byte record per date, the date as a day serial.
std::string DdFile(const std::vector<int>& dates) {
  std::string bytes;
  for (int d : dates) {
    std::string rec(kDdRecLen, '\0');
    // A serial near 39000 is far below 2^24, so the float holds it exactly.
    field::putF32(rec, 0, static_cast<float>(DateToSerial(d)));
    field::putF32(rec, 4, 100.0f);
    bytes += rec;
  }
  return bytes;
}

std::vector<int> Row(const PairTable& t, int row) { return std::vector<int>(t[row].begin(), t[row].end()); }

}  // namespace

TEST_F(StockSources, InitLinkRecordLayout) {
  const std::string rec = InitLinkMake(Link(true, "", true, "C:\\GK\\", false, ""));
  // An item has 80 columns: flag, 3 blanks, 74 for the path, 2 blanks. This path has 6 characters.
  // Three items, 14 blanks and the line end make 256 bytes.
  const std::string item2 = "1   C:\\GK\\" + std::string(74 - 6, ' ') + "  ";
  EXPECT_EQ(rec, "1" + std::string(79, ' ') + item2 + "0" + std::string(79, ' ') + std::string(14, ' ') + "\r\n");

  ASSERT_TRUE(InitLinkWrite(2, Link(true, "NETDE\\CHART.EXE", false, "", false, "")));
  InitLinkRec back;
  ASSERT_TRUE(InitLinkRead(2, back));
  EXPECT_TRUE(back.item[0].on);
  EXPECT_EQ(back.item[0].path, "NETDE\\CHART.EXE");
  EXPECT_FALSE(back.item[1].on);
  // A failed read also clears the record: item 0 was still on from record 2.
  EXPECT_FALSE(InitLinkRead(3, back));
  EXPECT_FALSE(back.item[0].on);
}

TEST_F(StockSources, GpxInitChoosesTheFolderAndItsMultipliers) {
  test::writeFile(dir / "DATA/CORP_GPK.DAT", "1301,   10\r\n    ,     \r\n1332,    1\r\n");
  struct Case {
    const char* what;
    bool linkFile;
    std::string gk, go;
    bool goTable;
    std::string gpxDir, mulFile;
    std::vector<int> codes, multipliers;  // rows 0 and 1 of CorpScale, entry 0 included
  };
  // Entry 0 of the multiplier row is the count. The three lines of CORP_GPK.DAT give rows of four
  // entries; the blank line is not counted, which leaves 2 and a zero entry at the end.
  const Case cases[] = {
      {"Gk folder", true, "GK\\", "", true, "GK\\", "CORP_GPK.DAT", {0, 1301, 1332, 0}, {2, 10, 1, 0}},
      {"Go folder", true, "", "GO\\", true, "GO\\", "CORP_GPO.DAT", {0, 7203}, {1, 100}},
      {"both: Gk wins", true, "GK\\", "GO\\", true, "GK\\", "CORP_GPK.DAT", {0, 1301, 1332, 0}, {2, 10, 1, 0}},
      {"Go folder, table missing", true, "", "GO\\", false, "GO\\", "CORP_GPO.DAT", {0}, {0}},
      {"no folder", true, "", "", true, "", "", {0}, {0}},
      {"no INIT0001.DEF", false, "", "", true, "", "", {0}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetEnvironment();
    fs::remove(dir / "DATA/INIT0001.DEF");
    fs::remove(dir / "DATA/CORP_GPO.DAT");
    if (c.goTable) test::writeFile(dir / "DATA/CORP_GPO.DAT", "7203,  100\r\n");
    if (c.linkFile) InitLinkWrite(1, Link(true, "", !c.gk.empty(), c.gk, !c.go.empty(), c.go));
    // The cases without a folder expect this to be emptied, so GpxInit must write GpxDir even when
    // it finds nothing.
    Env().GpxDir = "STALE\\";
    GpxInit();
    EXPECT_EQ(Env().GpxDir, c.gpxDir);
    EXPECT_EQ(Env().CorpMulFile, c.mulFile);
    EXPECT_EQ(Row(Env().CorpScale, 0), c.codes);
    EXPECT_EQ(Row(Env().CorpScale, 1), c.multipliers);
  }
}

TEST_F(StockSources, NetDeInitSortsTheReferenceFile) {
  NetDeInit();  // no INIT0001.DEF
  EXPECT_EQ(Env().NetDeProgram, "");
  EXPECT_EQ(Row(Env().NetDeDates, 1), std::vector<int>{0});

  InitLinkWrite(2, Link(true, "NETDE\\CHART.EXE", false, "", false, ""));
  NetDeInit();  // no reference file
  EXPECT_EQ(Env().NetDeProgram, "NETDE\\CHART.EXE");
  EXPECT_EQ(Env().NetDeDir, "NETDE\\");
  EXPECT_EQ(Row(Env().NetDeDates, 0), std::vector<int>{0});
  EXPECT_EQ(Row(Env().NetDeDates, 1), std::vector<int>{0});

  test::writeFile(dir / "NETDE/DD/10010", DdFile({20070105, 20070103, 20070108, 20070104}));
  NetDeInit();
  // Row 0 holds the newest day, then the days in ascending order; row 1 holds the count, then the
  // record number of each day, from 1. 20070103 sorts first and came from record 2. NetDeLast is
  // 3, the record with the newest day.
  EXPECT_EQ(Row(Env().NetDeDates, 0), (std::vector<int>{20070108, 20070103, 20070104, 20070105, 20070108}));
  EXPECT_EQ(Row(Env().NetDeDates, 1), (std::vector<int>{4, 2, 4, 1, 3}));
  EXPECT_EQ(Env().NetDeLast, 3);
}

TEST_F(StockSources, NetDeIndexRebuildsOnlyForANewerDay) {
  InitLinkWrite(2, Link(true, "NETDE\\CHART.EXE", false, "", false, ""));
  test::writeFile(dir / "NETDE/DD/10010", DdFile({20070103, 20070104, 20070105}));
  NetDeInit();
  const PairTable indexed = Env().NetDeDates;

  struct Case {
    const char* what;
    std::vector<int> file;
    bool rebuilt;
    int newest, count, last;
  };
  // The record after NetDeLast, here 4, decides. An older day there causes no rebuild, so the
  // count stays 3 although the file has four records.
  const Case cases[] = {
      {"same days", {20070103, 20070104, 20070105}, false, 20070105, 3, 3},
      {"record 4 holds an older day", {20070103, 20070104, 20070105, 20070102}, false, 20070105, 3, 3},
      {"record 4 holds a newer day", {20070103, 20070104, 20070105, 20070108}, true, 20070108, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A rebuild changes both the table and NetDeLast, so each case starts again from the three
    // indexed days.
    Env().NetDeDates = indexed;
    Env().NetDeLast = 3;
    test::writeFile(dir / "NETDE/DD/13010", DdFile(c.file));
    RecordFile f;
    ASSERT_TRUE(f.open(dir / "NETDE/DD/13010", RecordFile::Mode::Read, kDdRecLen));
    EXPECT_EQ(NetDeIndex(f), c.rebuilt);
    EXPECT_EQ(Env().NetDeDates[0][0], c.newest);
    EXPECT_EQ(Env().NetDeDates[1][0], c.count);
    EXPECT_EQ(Env().NetDeLast, c.last);
  }
}

TEST_F(StockSources, NetDeIndexFollowsTheRingOf200Records) {
  // 200 trading days in order: the next day is written over record 1.
  std::vector<int> days;
  for (int s = DateToSerial(20070101); days.size() < 201; ++s) days.push_back(SerialToDate(s));
  std::vector<int> file(days.begin(), days.begin() + 200);
  test::writeFile(dir / "DD", DdFile(file));
  RecordFile f;
  ASSERT_TRUE(f.open(dir / "DD", RecordFile::Mode::Read, kDdRecLen));
  ASSERT_TRUE(NetDeIndex(f));  // empty index: record 1 is new
  EXPECT_EQ(Env().NetDeLast, 200);
  EXPECT_FALSE(NetDeIndex(f));  // record 1 examined: nothing new

  file[0] = days[200];
  // f stays open across this rewrite, so NetDeIndex has to fetch record 1 from the file again to
  // notice the new day.
  test::writeFile(dir / "DD", DdFile(file));
  EXPECT_TRUE(NetDeIndex(f));
  const PairTable& t = Env().NetDeDates;
  EXPECT_EQ(t[0][0], days[200]);
  EXPECT_EQ(t[1][0], 200);  // still the number of entries
  EXPECT_EQ(Env().NetDeLast, 1);
  // Record 1 lost the oldest day, days[0]. The sorted list therefore starts with days[1] from
  // record 2 and ends, at entry 200, with days[200] from record 1.
  EXPECT_EQ(t[0][1], days[1]);
  EXPECT_EQ(t[1][1], 2);
  EXPECT_EQ(t[0][200], days[200]);
  EXPECT_EQ(t[1][200], 1);
  EXPECT_FALSE(NetDeIndex(f));  // record 2 examined next: an old day
}

TEST_F(StockSources, DatesThatAreNoDates) {
  std::string rec(kDdRecLen, '\0');
  field::putF32(rec, 0, 39085.0f);
  EXPECT_EQ(NetDeDate(rec), 20070103);
  // Rounding to the nearest serial would give 39086, which is 20070104; the fraction has to be
  // dropped.
  field::putF32(rec, 0, 39085.75f);  // a time of day does not change the day
  EXPECT_EQ(NetDeDate(rec), 20070103);
  // Too large for an int, and converting such a float is undefined in C++, so the range has to be
  // checked first.
  field::putF32(rec, 0, 1e30f);
  EXPECT_EQ(NetDeDate(rec), 0);
  // Comparisons with NaN are false, so a check that merely rejects values below or above the
  // limits would let it through.
  field::putF32(rec, 0, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(NetDeDate(rec), 0);
}
