// The product menu's files: the slot map, saved selections, page names, news lists, and
// a news item laid out as list lines.
#include "../FrameFixture.h"

#include "ReadFile.h"
#include "RecordDamage.h"
#include "RecordLayout.h"
#include "SysFile.h"
#include "menu/MenuFiles.h"
#include "startup/SaveLeftovers.h"
#include "program/InfoRead.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

using MenuFiles = FrameFixture;
using InfoRead = FrameFixture;

constexpr int kSlots = 400;

std::vector<std::int16_t> NoMarks() { return std::vector<std::int16_t>(kSlots + 1, 0); }

TEST_F(MenuFiles, SlotsMapToPagesAndBack) {
  struct Case {
    int slot, block, page, row, column;
  };
  for (const Case& c : {Case{1, 1, 0, 1, 1}, Case{20, 1, 0, 10, 2}, Case{21, 1, 1, 1, 1}, Case{400, 1, 19, 10, 2},
                        Case{401, 2, 20, 1, 1}, Case{800, 2, 39, 10, 2}}) {
    const MenuPlace p = MenuPlaceOf(c.slot);
    EXPECT_EQ(p.block, c.block) << c.slot;
    EXPECT_EQ(p.page, c.page) << c.slot;
    EXPECT_EQ(p.row, c.row) << c.slot;
    EXPECT_EQ(p.column, c.column) << c.slot;
    EXPECT_EQ(MenuSlot(c.page, c.row, c.column), c.slot);
  }
}

TEST_F(MenuFiles, ASelectionIsWrittenAsFixedColumnsAndReadBack) {
  std::vector<std::int16_t> marks = NoMarks();
  marks[0] = 3;
  marks[400] = 1;
  marks[12] = 3;
  marks[5] = 2;
  ASSERT_TRUE(SelectionWrite(2, "金と銀"_sj, kSlots, marks));
  EXPECT_EQ(store->read(Env().MenuDir + "MENU-002.DEF"), "金と銀\r\n   5   2\r\n  12   3\r\n 400   1\r\n"_sj);

  std::vector<std::int16_t> read = NoMarks();
  read[7] = 9;  // a place left from before: the read clears it
  ASSERT_TRUE(SelectionRead(2, kSlots, read));
  EXPECT_EQ(read, marks);

  // A save over a longer file leaves nothing of it behind.
  marks.assign(marks.size(), 0);
  marks[0] = 1;
  marks[3] = 1;
  ASSERT_TRUE(SelectionWrite(2, "短い"_sj, kSlots, marks));
  EXPECT_EQ(store->read(Env().MenuDir + "MENU-002.DEF"), "短い\r\n   3   1\r\n"_sj);
}

TEST_F(MenuFiles, ASelectionReadKeepsOnlyUsableLinesWithoutGaps) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::pair<int, int>> expected;  // slot, place
  };
  const Case cases[] = {
      {"only a name", "なし\r\n"_sj, {}},
      {"places with gaps", "x\r\n  12   5\r\n   3   2\r\n   9   9\r\n", {{3, 1}, {12, 2}, {9, 3}}},
      {"repeated slot", "x\r\n  12   1\r\n  12   2\r\n   4   3\r\n", {{12, 1}, {4, 2}}},
      {"a slot past the master", "x\r\n 401   1\r\n   8   4\r\n", {{8, 1}}},
  };
  for (const Case& c : cases) {
    store->write(Env().MenuDir + "MENU-001.DEF", c.file);
    std::vector<std::int16_t> marks = NoMarks();
    marks[0] = 1;
    marks[100] = 1;
    ASSERT_TRUE(SelectionRead(1, kSlots, marks)) << c.what;
    std::vector<std::int16_t> expected = NoMarks();
    expected[0] = static_cast<std::int16_t>(c.expected.size());
    for (const auto& [slot, place] : c.expected) expected[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(place);
    EXPECT_EQ(marks, expected) << c.what;
  }
  EXPECT_EQ(SelectionNames(), std::vector<std::string>{"x"});
}

// A selection whose file fails at any of its reads is refused with no place kept, never
// taken in part as the one the user saved.
TEST_F(MenuFiles, ASelectionThatCannotBeReadWholeIsRefused) {
  std::vector<std::int16_t> marks = NoMarks();
  marks[0] = kSlots;
  for (int s = 1; s <= kSlots; ++s) marks[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(kSlots + 1 - s);
  // A name past the reader's buffer, so that the places come in more than one read.
  ASSERT_TRUE(SelectionWrite(1, std::string(5000, 'x'), kSlots, marks));
  ArmFileFault(store->root(), LONG_MAX, FileFault::Eio);
  std::vector<std::int16_t> read = NoMarks();
  ASSERT_TRUE(SelectionRead(1, kSlots, read));
  const long seen = DisarmFileFault().seen;
  EXPECT_EQ(read, marks);
  ASSERT_GE(seen, 3);
  for (long n = 1; n <= seen; ++n) {
    SCOPED_TRACE(n);
    ArmFileFault(store->root(), n, FileFault::Eio);
    read = NoMarks();
    read[5] = 1;
    const bool whole = SelectionRead(1, kSlots, read);
    DisarmFileFault();
    EXPECT_EQ(read, whole ? marks : NoMarks());
  }
}

// A selection whose name cannot be read keeps its place in the list, said as such.
TEST_F(MenuFiles, ASelectionNameThatCannotBeReadIsSaid) {
  store->write(Env().MenuDir + "MENU-001.DEF", "金と銀\r\n"_sj);
  store->write(Env().MenuDir + "MENU-002.DEF", "白金\r\n"_sj);
  ArmFileFault(store->root(), 1, FileFault::Eio);
  const std::vector<std::string> names = SelectionNames();
  DisarmFileFault();
  EXPECT_EQ(names, (std::vector<std::string>{"MENU-001.DEF を読めません"_sj, "白金"_sj}));
  // A folder in a selection's place is said the same way, and the list goes on past it.
  std::filesystem::remove(store->path(Env().MenuDir + "MENU-001.DEF"));
  std::filesystem::create_directories(store->path(Env().MenuDir + "MENU-001.DEF"));
  EXPECT_EQ(SelectionNames(), (std::vector<std::string>{"MENU-001.DEF を読めません"_sj, "白金"_sj}));
}

TEST_F(MenuFiles, DeletingASelectionClosesTheGap) {
  const char* names[] = {"一", "二", "三", "四", "五"};
  for (int n = 1; n <= 5; ++n)
    store->write(Env().MenuDir + "MENU-00" + std::to_string(n) + ".DEF", utf8ToCp932(names[n - 1]) + "  \r\n");
  ASSERT_TRUE(SelectionDelete(3));
  EXPECT_EQ(SelectionNames(), (std::vector<std::string>{"一"_sj, "二"_sj, "四"_sj, "五"_sj}));
  EXPECT_FALSE(std::filesystem::exists(store->path(Env().MenuDir + "MENU-005.DEF")));
  // A file behind a gap is never listed.
  store->write(Env().MenuDir + "MENU-006.DEF", "六\r\n"_sj);
  EXPECT_EQ(SelectionNames().size(), 4u);
}

// A delete that fails at any of its file operations leaves the selections as they were or
// as deleted, once the next start has finished what it left: never a gap that drops the
// selections after it from the menu. It says it was done exactly when it was.
TEST_F(MenuFiles, ADeleteThatFailsPartWayLosesNoSelection) {
  std::vector<std::string> before, after;
  for (const char* name : {"一", "二", "三", "四", "五"}) before.push_back(utf8ToCp932(name));
  after = before;
  after.erase(after.begin() + 2);
  for (long n = 1;; ++n) {
    SCOPED_TRACE(n);
    for (int i = 1; i <= 5; ++i)
      store->write(Env().MenuDir + "MENU-00" + std::to_string(i) + ".DEF", before[static_cast<std::size_t>(i - 1)] + "\r\n");
    ArmFileFault(store->root(), n, n % 2 ? FileFault::Eio : FileFault::Enospc);
    const bool done = SelectionDelete(3);
    const FileFaultReport report = DisarmFileFault();
    ASSERT_TRUE(MasterSaveFinish());
    const std::vector<std::string> names = SelectionNames();
    EXPECT_TRUE(names == before || names == after) << names.size();
    EXPECT_EQ(done, names == after);
    if (!report.fired) break;
  }
}

TEST_F(MenuFiles, PageNamesAreReadAndWrittenAsRecords) {
  EXPECT_TRUE(MenuPagesRead().empty());  // no file
  auto rec = [](const std::string& name) {
    std::string r = name;
    r.resize(20, ' ');
    return r + "\r\n";
  };
  store->write(Env().MenuDir + "MENU0000.DEF", rec("A") + rec("B") + rec("C") + rec("D"));
  EXPECT_EQ(MenuPagesRead(), (std::vector<std::string>{rec("A").substr(0, 20), rec("B").substr(0, 20),
                                                       rec("C").substr(0, 20), rec("D").substr(0, 20)}));
  // 21 bytes: the cut at 20 may not split the last double-byte character.
  ASSERT_TRUE(MenuPagesWrite({"新"_sj, "Aあいうえおかきくけこ"_sj}));
  EXPECT_EQ(store->read(Env().MenuDir + "MENU0000.DEF"),
            rec("新"_sj) + rec("Aあいうえおかきくけ"_sj) + rec("C") + rec("D"));

  // A page file that fails or comes back short on reading is no empty file: the names
  // are not written over it.
  const std::string before = store->read(Env().MenuDir + "MENU0000.DEF");
  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
    const ReadFaultHook old = SetReadFault([fault](const std::filesystem::path&) { return fault; });
    EXPECT_FALSE(MenuPagesWrite({"X"}));
    SetReadFault(old);
    EXPECT_EQ(store->read(Env().MenuDir + "MENU0000.DEF"), before);
  }
}

// A page file cut short, added to or holding a record that is no line is no menu with
// fewer pages: it reads as unread, with no names, and no save of the names writes over it.
TEST_F(MenuFiles, DamagedPageNamesAreUnreadAndNeverSavedOver) {
  std::string whole;
  for (const char* name : {"A", "B", "C"}) whole += name + std::string(19, ' ') + "\r\n";
  const std::string file = Env().MenuDir + "MENU0000.DEF";
  for (const RecordDamage& damage : RecordDamages(whole, kMenuPageRecLen, true)) {
    SCOPED_TRACE(damage.name);
    store->write(file, damage.bytes);
    bool unreadable = false;
    EXPECT_TRUE(MenuPagesRead(&unreadable).empty());
    EXPECT_TRUE(unreadable);
    EXPECT_FALSE(MenuPagesWrite({"X"}));
    EXPECT_EQ(store->read(file), damage.bytes);
  }
}

// Every selection the menu writes reads back as written, for slots and places at their
// limits (a slot of five digits from 10000 on); every line of it parses.
TEST_F(MenuFiles, SelectionsTheMenuWritesParse) {
  constexpr int kMost = 32767;
  std::vector<std::int16_t> marks(kMost + 1, 0);
  const int chosen[] = {1, 9, 10, 999, 1000, 9999, 10000, 32766, kMost};
  for (std::size_t i = 0; i < std::size(chosen); ++i)
    marks[static_cast<std::size_t>(chosen[i])] = static_cast<std::int16_t>(std::size(chosen) - i);
  marks[0] = static_cast<std::int16_t>(std::size(chosen));
  ASSERT_TRUE(SelectionWrite(3, "端"_sj, kMost, marks));
  const std::string bytes = store->read(Env().MenuDir + "MENU-003.DEF");
  std::size_t at = bytes.find("\r\n") + 2, lines = 0;
  for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2, ++lines) {
    int slot = 0, place = 0;
    EXPECT_TRUE(SelectionLineParses(bytes.substr(at, end - at), slot, place)) << bytes.substr(at, end - at);
  }
  EXPECT_EQ(lines, std::size(chosen));
  EXPECT_EQ(at, bytes.size());
  std::vector<std::int16_t> read(kMost + 1, 0);
  bool damaged = true;
  ASSERT_TRUE(SelectionRead(3, kMost, read, &damaged));
  EXPECT_FALSE(damaged);
  EXPECT_EQ(read, marks);
}

// A selection line the menu could not have written is damage: the selection is refused,
// told as damaged, with no place marked, never read as a smaller selection or with a line
// taken for another slot or place.
TEST_F(MenuFiles, ADamagedSelectionLineRefusesTheSelection) {
  const std::string name = "金と銀\r\n"_sj, first = "  12   1\r\n";
  const struct {
    const char* what;
    std::string tail;
  } cases[] = {
      {"the last line's CR LF cut", "  13   2"},
      {"the last line cut to its slot", "  13"},
      {"the last line cut mid-place", "  13  "},
      {"a place cut short, read as another", "  13  2\r\n"},
      {"letters in a slot", "  ab   2\r\n"},
      {"a negative place", "  13  -2\r\n"},
      {"slot 0", "   0   2\r\n"},
      {"place 0", "  13   0\r\n"},
      {"a slot past 32767", "32768   2\r\n"},
      {"NULs", std::string(8, '\0') + "\r\n"},
      {"an empty line", "\r\n"},
      {"a bare LF", "  13   2\n"},
      {"two blanks too many", "    13   2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store->write(Env().MenuDir + "MENU-002.DEF", name + first + c.tail);
    std::vector<std::int16_t> marks = NoMarks();
    marks[0] = 1;
    marks[5] = 1;
    bool damaged = false;
    EXPECT_FALSE(SelectionRead(2, kSlots, marks, &damaged));
    EXPECT_TRUE(damaged);
    EXPECT_EQ(marks, NoMarks());
  }
  // A name line cut before its CR LF is a cut file too.
  store->write(Env().MenuDir + "MENU-002.DEF", "金と銀"_sj);
  std::vector<std::int16_t> marks = NoMarks();
  bool damaged = false;
  EXPECT_FALSE(SelectionRead(2, kSlots, marks, &damaged));
  EXPECT_TRUE(damaged);
}

// The page names the editor writes parse, for names at their limits; a page record with
// any field damaged any way reads as unread, and no save writes over it.
TEST_F(MenuFiles, PageRecordsTheEditorWritesParseAndDamagedOnesAreRefused) {
  const RecordKind& kind = MenuPageRecKind();
  const std::string file = Env().MenuDir + "MENU0000.DEF";
  const std::vector<std::string> names = {"", "A", std::string(20, 'Z'), std::string(25, 'W'), "あいうえおかきくけこ"_sj,
                                          "Aあいうえおかきくけこ"_sj, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅ"_sj};
  store->write(file, "");
  ASSERT_TRUE(MenuPagesWrite(names));
  const std::string bytes = store->read(file);
  ASSERT_EQ(bytes.size(), names.size() * kMenuPageRecLen);
  for (std::size_t r = 0; r < names.size(); ++r)
    EXPECT_TRUE(RecordParses(kind, std::string_view(bytes).substr(r * kMenuPageRecLen, kMenuPageRecLen))) << r;

  const std::string good = bytes.substr(kMenuPageRecLen, kMenuPageRecLen);
  int rows = 0;
  for (const RecordField& f : kind.fields) {
    for (const RecordDamage& d : FieldDamages(f)) {
      SCOPED_TRACE(std::string(f.name) + ": " + d.name);
      ++rows;
      const std::string damaged = bytes.substr(0, kMenuPageRecLen) + WithField(good, f, d.bytes) + bytes.substr(2 * kMenuPageRecLen);
      store->write(file, damaged);
      bool unreadable = false;
      EXPECT_TRUE(MenuPagesRead(&unreadable).empty());
      EXPECT_TRUE(unreadable);
      EXPECT_FALSE(MenuPagesWrite({"X"}));
      EXPECT_EQ(store->read(file), damaged);
    }
  }
  EXPECT_GE(rows, 4);
}

TEST_F(MenuFiles, NewsListsTheTenNewestTextsUpToTheWorkingDate) {
  const std::string folder = Env().InfoDir + "CN07\\";
  // Newest first; 20240611 is after the working date 20240610.
  const std::vector<std::string> listed = {"20240610.001", "20240603.002", "20240603.001", "20240531.001",
                                           "20240515.001", "20240501.001", "20240410.001", "20240105.001",
                                           "20231202.001", "20231201.001"};
  for (const std::string& name : listed) store->write(folder + name, "見出し"_sj + name + "\r\n本文\r\n"_sj);
  store->write(folder + "20240611.001", "後日\r\n"_sj);
  store->write(folder + "20230703.001", "十一番目\r\n"_sj);
  bool unlisted = true;
  const std::vector<std::string> names = NewsNames("CN07", kTradeDate, unlisted);
  EXPECT_EQ(names, listed);
  EXPECT_FALSE(unlisted);
  EXPECT_EQ(NewsEntries("CN07", {names[0]}), std::vector<std::string>{"240610  見出し20240610.001"_sj});

  // Twelve months back from June 2024 reach July 2023, not June 2023.
  store->write(Env().InfoDir + "CN13\\20230703.001", "七月\r\n"_sj);
  store->write(Env().InfoDir + "CN13\\20230630.001", "六月\r\n"_sj);
  EXPECT_EQ(NewsNames("CN13", kTradeDate, unlisted), std::vector<std::string>{"20230703.001"});
  // A code without a folder has no news; one whose folder fails as it is listed is not
  // taken for one without.
  EXPECT_TRUE(NewsNames("CN99", kTradeDate, unlisted).empty());
  EXPECT_FALSE(unlisted);
  ArmFileFault(store->path(Env().InfoDir + "CN13"), 1, FileFault::Eio);
  NewsNames("CN13", kTradeDate, unlisted);
  EXPECT_TRUE(DisarmFileFault().fired);
  EXPECT_TRUE(unlisted);

  // Twelve texts of one day: the ten highest serials stay.
  std::vector<std::string> day;
  for (int n = 12; n >= 1; --n) {
    const std::string name = "20240601.0" + std::string(n < 10 ? "0" : "") + std::to_string(n);
    store->write(Env().InfoDir + "CN20\\" + name, "x\r\n");
    if (n >= 3) day.push_back(name);
  }
  EXPECT_EQ(NewsNames("CN20", kTradeDate, unlisted), day);
}

TEST_F(InfoRead, AnItemIsFramedByItsLabelLineAndStars) {
  store->write(Env().InfoDir + "GS01\\20240610.012", "見出し\r\n本文一\r\n本文二\r\n"_sj);
  std::vector<std::string> lines = {"前"};
  zano::InfoRead("GS01", "20240610.012", lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"前", "(金銀)240610"_sj, "*", "見出し"_sj, "本文一"_sj, "本文二"_sj, "*"}));

  lines.clear();
  zano::InfoRead("GS01", "20240610.013", lines);  // no such text
  EXPECT_EQ(lines, (std::vector<std::string>{"(金銀)240610"_sj, "*", "*"}));

  // A month with a database: headline, an empty line, the text.
  InfoDatabaseReader old = SetInfoDatabaseReader(
      [](const std::string& code, const std::string& key, InfoItem& item) {
        if (key.compare(0, 6, "202406") != 0) return false;
        item.found = true;
        item.head = "DB " + code;
        item.lines = {"一行"};
        return true;
      });
  lines.clear();
  zano::InfoRead("GS01", "20240610.012", lines);
  zano::InfoRead("GS01", "20240510.001", lines);  // no database that month, no text
  SetInfoDatabaseReader(old);
  EXPECT_EQ(lines, (std::vector<std::string>{"(金銀)240610"_sj, "*", "DB GS01", "", "一行", "*", "(金銀)240510"_sj,
                                             "*", "*"}));
}

TEST_F(InfoRead, CopiedAsTheItemsLinesAsStored) {
  store->write(Env().InfoDir + "GS01\\20240610.012", "見出し\r\n本文一\r\n"_sj);
  EXPECT_EQ(InfoCopyText("GS01", "20240610.012"), "(金銀)240610\r\n*\r\n見出し\r\n本文一\r\n*\r\n"_sj);
  EXPECT_EQ(InfoCopyText("GS01", "20240610.099"), "(金銀)240610\r\n*\r\n*\r\n"_sj);
  // A database item is copied without its headline.
  InfoDatabaseReader old = SetInfoDatabaseReader([](const std::string&, const std::string&, InfoItem& item) {
    item.found = true;
    item.head = "見出し"_sj;
    item.lines = {"一行"_sj, "最後の行"_sj};
    return true;
  });
  EXPECT_EQ(InfoCopyText("GS01", "20240610.012"), "(金銀)240610\r\n*\r\n一行\r\n最後の行\r\n*\r\n"_sj);
  SetInfoDatabaseReader(old);
}

}  // namespace
