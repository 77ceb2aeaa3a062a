// The monthly news databases and the item reader over them and the text files.
#include "NewsFixture.h"
#include "program/InfoRead.h"
#include "SysFile.h"

#include <climits>
#include <filesystem>

namespace zano::test {
namespace {

using Lines = std::vector<std::string>;

// The tests write items as rows of a monthly database or as text files and fetch them again by
// code and key. InfoRead gives the framed lines for display, InfoItemRead the item with a flag for
// its source, and InfoDatabase is also used directly. A key such as 20070301.005 leads to
// INFO0703.MDB, an SQLite file despite its suffix; when the month has no usable database, the
// item's text file is read instead.
class InfoStoreTest : public NewsFixture {};

TEST_F(InfoStoreTest, KeysOfDatabaseAndTextItems) {
  // The other two rows are near misses: one has the same code but another second, the other the
  // same second but another code. Only the row matching in both may be returned.
  Database("HOST\\INFO\\INFO0703.MDB",
           {{"CN07", "2007-03-01 00:00:05", "金続伸", "ＮＹ高を映す\r\n買い優勢\r\n"},
            {"CN07", "2007-03-01 00:00:04", "別の記事", "x\r\n"},
            {"CN13", "2007-03-01 00:00:05", "他の市況", "y\r\n"}});
  Text("CN07", "20070201.012", "二月の記事"_sj, {"本文"_sj});
  Lines db, text;
  InfoRead("CN07", "20070301.005", db);
  EXPECT_EQ(db, (Lines{"(CN07)070301", "*", "金続伸"_sj, "", "ＮＹ高を映す"_sj, "買い優勢"_sj, "*"}));
  InfoRead("CN07", "20070201.012", text);
  EXPECT_EQ(text, (Lines{"(CN07)070201", "*", "二月の記事"_sj, "本文"_sj, "*"}));
}

// A text item whose file fails at any of its reads shows a line that says so, never a part
// of it as the whole; the copy says the same.
TEST_F(InfoStoreTest, AnItemThatCannotBeReadSaysSoAtEveryRead) {
  Text("CN07", "20070201.012", "二月の記事"_sj, {"本文"_sj, std::string(9000, 'x')});
  const Lines whole = {"(CN07)070201", "*", "二月の記事"_sj, "本文"_sj, std::string(9000, 'x'), "*"};
  const Lines unread = {"(CN07)070201", "*", "この記事を読めません。"_sj, "*"};
  const std::filesystem::path news = store.root() / "HOST" / "INFO";
  // A count this high is never reached, so nothing fails and the run merely counts the file
  // operations of one read.
  ArmFileFault(news, LONG_MAX, FileFault::Eio);
  Lines lines;
  InfoRead("CN07", "20070201.012", lines);
  const long seen = DisarmFileFault().seen;
  EXPECT_EQ(lines, whole);
  ASSERT_GE(seen, 2);  // the open and a read at least
  // Each of the counted operations fails once in its turn, from the first to the last.
  for (long n = 1; n <= seen; ++n) {
    SCOPED_TRACE(n);
    ArmFileFault(news, n, FileFault::Eio);
    lines.clear();
    InfoRead("CN07", "20070201.012", lines);
    DisarmFileFault();
    // An operation the reader can do without may fail and still leave the whole item; what is
    // ruled out is anything between the whole and the message.
    if (lines != whole) EXPECT_EQ(lines, unread);
  }
  ArmFileFault(news, 1, FileFault::Eio);
  EXPECT_NE(InfoCopyText("CN07", "20070201.012").find("この記事を読めません。"_sj), std::string::npos);
  DisarmFileFault();
}

TEST_F(InfoStoreTest, NewsFolderBeforeTheCd) {
  Env().CdRoot = "CD\\";
  Database("CD\\ZANO\\HOST\\INFO\\INFO0703.MDB", {{"CN07", "2007-03-01 00:00:01", "CD", ""}});
  EXPECT_EQ(InfoDatabaseFind("0703"), "CD\\ZANO\\HOST\\INFO\\INFO0703.MDB");
  EXPECT_EQ(InfoItemRead("CN07", "20070301.001").head, "CD");
  Database("HOST\\INFO\\INFO0703.MDB", {{"CN07", "2007-03-01 00:00:01", "HOST", ""}});
  // The first read has used the database on the CD. Closing it makes the next read look for the
  // month's file again, and the news folder is then preferred.
  InfoDatabaseClose();
  EXPECT_EQ(InfoItemRead("CN07", "20070301.001").head, "HOST");
}

TEST_F(InfoStoreTest, LastLineWithoutLineEndIsShown) {
  Database("HOST\\INFO\\INFO0703.MDB", {{"CN07", "2007-03-02 00:00:01", "見出し", "一行目\r\n二行目"}});
  Lines lines;
  InfoRead("CN07", "20070302.001", lines);
  EXPECT_EQ(lines, (Lines{"(CN07)070302", "*", "見出し"_sj, "", "一行目"_sj, "二行目"_sj, "*"}));
}

TEST_F(InfoStoreTest, FileThatIsNoDatabaseCountsAsNone) {
  store.write("HOST\\INFO\\INFO0702.MDB", "Standard Jet DB\r\nnot sqlite");
  Text("CN07", "20070201.001", "テキスト"_sj);
  InfoDatabase db;
  EXPECT_FALSE(db.Open("HOST\\INFO\\INFO0702.MDB"));
  // The database cannot be opened, but that must not hide the item, which exists as a text file.
  const InfoItem item = InfoItemRead("CN07", "20070201.001");
  EXPECT_TRUE(item.found);
  EXPECT_FALSE(item.database);
  EXPECT_EQ(item.head, "テキスト"_sj);
}

TEST_F(InfoStoreTest, AnInfoThatIsNoTableIsRefused) {
  // A view that never ends: reading the month through it would not come back.
  const std::filesystem::path p = store.path("HOST\\INFO\\INFO0704.MDB");
  std::filesystem::create_directories(p.parent_path());
  sqlite3* made = nullptr;
  ASSERT_EQ(sqlite3_open(p.string().c_str(), &made), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(made,
                         "CREATE VIEW info AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) "
                         "SELECT 'CN07' AS sCODE, '2007-04-02 00:00:01' AS sDATE, 'x' AS sHEAD, 'y' AS sDATA FROM r",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(made);
  InfoDatabase db;
  // The view offers all the columns of a news table, so refusing it depends on looking at what
  // kind of object info is, before any row is read.
  EXPECT_FALSE(db.Open("HOST\\INFO\\INFO0704.MDB"));
  EXPECT_FALSE(db.IsOpen());
  EXPECT_TRUE(db.Month("CN07", "2007-04-30 00:00:59").empty());
  // The item reader passes on to the text file of the item.
  Text("CN07", "20070402.001", "テキスト"_sj);
  const InfoItem item = InfoItemRead("CN07", "20070402.001");
  EXPECT_TRUE(item.found);
  EXPECT_FALSE(item.database);
}

TEST_F(InfoStoreTest, CodesAndKeysOfOtherFormsReachNothing) {
  Database("HOST\\INFO\\INFO0703.MDB", {{"CN07", "2007-03-01 00:00:05", "金", ""}});
  // A text file where a path built from "../x" would lead.
  store.write("HOST\\x\\20070301.005", "outside\r\n");
  // The first code would change an SQL statement if it were pasted into one; the others climb out
  // of the folder with either kind of slash.
  for (const std::string& code : {std::string("PP11' OR '1'='1"), std::string("../x"), std::string("..\\x")}) {
    SCOPED_TRACE(code);
    Lines lines;
    InfoRead(code, "20070301.005", lines);
    // Three lines are the label and two asterisks with nothing between them, the form of an item
    // that was not found. The text of the outside file would add a fourth.
    EXPECT_EQ(lines.size(), 3u);
    InfoDatabase db;
    // The database must really open, or the empty answers below would say nothing about the code.
    ASSERT_TRUE(db.Open("HOST\\INFO\\INFO0703.MDB"));
    InfoRow row;
    EXPECT_FALSE(db.Item(code, "20070301.005", row));
    EXPECT_TRUE(db.Month(code, "2007-03-31 00:00:59").empty());
  }
  Lines lines;
  InfoRead("CN07", "../../x.005", lines);
  EXPECT_EQ(lines.size(), 3u);
}

TEST(InfoKeyTest, KeyOfDateAndDataLines) {
  // The date loses its hyphens and the final 05 becomes the three-digit number 005. A date without
  // a time has no such number and gives an empty key.
  EXPECT_EQ(InfoKeyOfDate("2007-03-01 00:00:05"), "20070301.005");
  EXPECT_EQ(InfoKeyOfDate("2007/03/01"), "");
  EXPECT_EQ(InfoDataLines("a\r\nb\r\nc"), (std::vector<std::string>{"a", "b", "c"}));
  // A line end closes a line and does not start another, so two of them make two lines, the second
  // empty.
  EXPECT_EQ(InfoDataLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
  EXPECT_TRUE(IsInfoKey("20070301.012"));
  // Both refused names are twelve characters long like a real key. The first has its dot one place
  // too early; the second has it in the right place, but letters where digits belong.
  EXPECT_FALSE(IsInfoKey("2007030.0012"));
  EXPECT_FALSE(IsInfoKey("INFO0703.MDB"));
}

}  // namespace
}  // namespace zano::test
