/*
 * Checks how broker accounts are stored and shown: fixed-length account and address records, the
 * memo, code-list and discount files kept for an account, the fiscal-period arithmetic, and the
 * list lines built from the records. Many tests write through one function, compare the raw bytes
 * on disk, and then read back through the matching reader, so a layout mistake shared by both
 * sides still shows. The fixture gives its tests a program folder and loads a small code table
 * first, because the code lists are filtered against it. Tests that plant a read fault put the
 * former hook back before they end. The last tests check the data files delivered with the
 * program.
 */
#include "brokers/BrokerFiles.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "SysFile.h"
#include "StoreFixture.h"
#include "program/FrameState.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <random>

using namespace zano;
using namespace zano::literals;
namespace fs = std::filesystem;

namespace {

// A program folder with a small master and an empty commodity-futures broker folder.
class BrokerFilesTest : public ::testing::Test {
 protected:
  // The master has to be written before CodeTableLoad reads it. Its codes PP11, GR02 and SI10 are
  // the known ones in the list tests; XXXX and ZZZZ are left out there because they are not in it.
  void SetUp() override {
    fx.writeMaster({test::CodeEntry::Product("1", "PP11"), test::CodeEntry::Product("2", "GR02"),
                    test::CodeEntry::Product("A", "SI10")},
                   400);
    CodeTableLoad(false);
    fs::create_directories(fx.path(folder));
  }

  // Reads the file anew on each call, so a copy taken before a write can be compared with the
  // state after it.
  std::string data() const { return fx.read(folder + "DATA0000.DEF"); }

  test::StoreFixture fx;
  const std::string folder = BrokerFolder(0);
};

// Starting from a parsed blank record gives raw its full 208 bytes. Tests that overwrite raw at
// offset 167 depend on that, as std::string::replace throws when the offset lies past the end.
DataRec Account(const std::string& code, const std::string& name) {
  DataRec r = DataRecParse(DataRecBlank());
  r.code = code;
  r.name = name;
  return r;
}

// ---- DATA0000.DEF --------------------------------------------------------------------------

TEST(DataRecCodec, FieldsLieAtTheirOffsets) {
  DataRec r = DataRecParse(DataRecBlank());
  r.level = "3";
  r.code = "A001";
  // 31 bytes: the last character does not fit and is left out whole.
  r.name = "x" + "あいうえおかきくけこさしすせそ"_sj;
  r.staff = "担当"_sj;
  r.tel1 = "03-1234-5678";
  r.mobileLine = "184";
  r.fiscalStart = "0401";
  r.prevMargin = "    123456";
  const std::string b = DataRecBytes(r);
  ASSERT_EQ(b.size(), 208u);
  EXPECT_EQ(b.substr(0, 11), "3A001      ");
  // The name field has 30 bytes. One byte for x and 14 two-byte characters make 29, the 15th would
  // make 31, so one space fills the field.
  EXPECT_EQ(b.substr(11, 30), "x" + "あいうえおかきくけこさしす"_sj + "せ"_sj + " ");
  EXPECT_EQ(b.substr(41, 12), "担当"_sj + std::string(8, ' '));
  // The first four bytes come from the blank record, as the test sets no such field; tel1 follows
  // them at offset 57.
  EXPECT_EQ(b.substr(53, 16), "通常"_sj + "03-1234-5678");
  EXPECT_EQ(b.substr(133, 4), "184 ");
  EXPECT_EQ(b.substr(149, 4), "0401");
  EXPECT_EQ(b.substr(179, 10), "    123456");
  EXPECT_EQ(b.substr(206), "\r\n");
}

// Random bytes hold broken character pairs and odd padding that trimmed fields could not give
// back. The round trip works only if a field nobody changed is written from the bytes it was read
// from. The fixed seed makes a failing k repeatable.
TEST(BrokerCodecs, AnUntouchedRecordIsWrittenBackAsRead) {
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> byte(0, 255);
  auto random = [&](std::size_t n) {
    std::string raw(n, ' ');
    for (char& c : raw) c = static_cast<char>(byte(gen));
    return raw;
  };
  for (int k = 0; k < 50; ++k) {
    const std::string d = random(208), a = random(212);
    EXPECT_EQ(DataRecBytes(DataRecParse(d)), d) << k;
    EXPECT_EQ(AddrRecBytes(AddrRecParse(a)), a) << k;
  }
}

TEST_F(BrokerFilesTest, WriteFillsTheGapWithBlankAccountsAndKeepsTheStoredPassword) {
  // The folder has no account file yet, so writing account 3 also has to create records 1 and 2.
  ASSERT_EQ(DataRecWrite(folder, 3, Account("C3", "山田"_sj)), BrokerStatus::Ok);
  ASSERT_EQ(DataRecCount(folder), 3);
  EXPECT_EQ(data().substr(0, 208), DataRecBlank());
  EXPECT_EQ(DataRecBlank().substr(0, 1) + DataRecBlank().substr(53, 4) + DataRecBlank().substr(206),
            "0" + "通常"_sj + "\r\n");

  std::string file = data();
  // Account n starts at (n - 1) * 208, so the password of account 3 lies at 416 + 167 = 583. It is
  // planted in the file itself, because DataRecWrite does not take a password from the record it
  // is given.
  file.replace(2 * 208 + 167, 12, "secret      ");
  fx.write(folder + "DATA0000.DEF", file);
  DataRec r;
  ASSERT_EQ(DataRecRead(folder, 3, r), BrokerStatus::Ok);
  EXPECT_EQ(r.name, "山田"_sj);
  EXPECT_EQ(r.loginPassword, "secret");
  r.staff = "佐藤"_sj;
  r.loginPassword = "changed";
  r.raw.replace(167, 12, "fromraw     ");  // neither the field nor the raw bytes count
  ASSERT_EQ(DataRecWrite(folder, 3, r), BrokerStatus::Ok);
  EXPECT_EQ(data().substr(2 * 208 + 167, 12), "secret      ");
  // The staff name did change, so the write went through and only the password was held back.
  EXPECT_EQ(data().substr(2 * 208 + 41, 4), "佐藤"_sj);
  // A new account starts without one.
  DataRec fresh = Account("C4", "");
  fresh.raw.replace(167, 12, "planted     ");
  // There is no stored account 4 to take a password from, so the field becomes blanks, whatever
  // raw holds.
  ASSERT_EQ(DataRecWrite(folder, 4, fresh), BrokerStatus::Ok);
  EXPECT_EQ(data().substr(3 * 208 + 167, 12), std::string(12, ' '));
}

TEST_F(BrokerFilesTest, AReadPastTheEndGivesBlankFields) {
  ASSERT_EQ(DataRecWrite(folder, 1, Account("C1", "山田"_sj)), BrokerStatus::Ok);
  // The record is filled beforehand, so fields left over from an earlier read would show.
  DataRec r = Account("old", "old");
  EXPECT_EQ(DataRecRead(folder, 2, r), BrokerStatus::Missing);
  EXPECT_EQ(r.code, "");
  EXPECT_EQ(r.name, "");
  // A failed read leaves the level empty, unlike a blank record on disk, whose level is "0".
  EXPECT_EQ(r.level, "");
  // A folder without the file answers the same way as an account past its end.
  EXPECT_EQ(DataRecRead(BrokerFolder(1), 1, r), BrokerStatus::Missing);
}

TEST_F(BrokerFilesTest, TheFramesKeptHandleSeesTheNewFile) {
  ASSERT_EQ(DataRecWrite(folder, 1, Account("C1", "before")), BrokerStatus::Ok);
  FrameState& frame = ZanoFrame();
  // The handle is opened before the second write and not reopened by the test. If it stayed on a
  // replaced file, the read below would still give "before".
  ASSERT_TRUE(frame.BrokerFile.open(nativePath(folder + "DATA0000.DEF"), RecordFile::Mode::Read, 208));
  ASSERT_EQ(DataRecWrite(folder, 1, Account("C1", "after")), BrokerStatus::Ok);
  std::string bytes;
  ASSERT_EQ(frame.BrokerFile.read(1, bytes), IoStatus::Ok);
  EXPECT_EQ(DataRecParse(bytes).name, "after");
}

TEST_F(BrokerFilesTest, AFailedWriteLeavesTheOldFile) {
  ASSERT_EQ(DataRecWrite(folder, 1, Account("C1", "kept")), BrokerStatus::Ok);
  const std::string before = data();
  // Without write permission both cases must fail: rewriting account 1 in place and lengthening
  // the file for account 2.
  fs::permissions(fx.path(folder + "DATA0000.DEF"), fs::perms::owner_read | fs::perms::group_read);
  // The comparison also accepts a status ordered after Failed, so the test does not depend on
  // which error is reported.
  EXPECT_GE(DataRecWrite(folder, 1, Account("C1", "lost")), BrokerStatus::Failed);
  EXPECT_GE(DataRecWrite(folder, 2, Account("C2", "lost")), BrokerStatus::Failed);
  EXPECT_EQ(data(), before);
}

TEST_F(BrokerFilesTest, DeleteBlanksTheAccountAndRemovesItsFiles) {
  DataRec r = Account("C2", "山田"_sj);
  r.level = "2";
  r.tel1 = "0312345678";
  r.telLine1 = "0033";
  r.fiscalStart = "0401";
  r.prevMargin = "    500000";
  r.loginId = "user";
  ASSERT_EQ(DataRecWrite(folder, 2, r), BrokerStatus::Ok);
  std::string file = data();
  // Account 2 starts at 208, so this is its password. A write would keep it; the delete must not.
  file.replace(208 + 167, 12, "secret      ");
  fx.write(folder + "DATA0000.DEF", file);
  AddrRec a = AddrRecParse(AddrRecBlank());
  a.dmTarget = "1";
  a.addr1a = "東京都"_sj;
  ASSERT_EQ(AddrRecWrite(folder, 2, a), BrokerStatus::Ok);
  // The last name belongs to account 1 and must outlive the delete of account 2.
  for (const char* name : {"MEMO0002.DEF", "DATA0002.DAT", "HIST0002.DAT", "BOOK0002.DAT", "DISC0002.DAT",
                           "CODE0002.DEF", "MEMO0001.DEF"})
    fx.write(folder + name, "x");  // GIVE0002.DAT is missing: no error

  ASSERT_EQ(DataRecDelete(folder, 2), BrokerStatus::Ok);
  // A broker registered in the record later inherits no period or margin call.
  EXPECT_EQ(data().substr(208), DataRecBlank());
  // Account 1 was filled in as a blank when account 2 was written, and the delete leaves it so.
  EXPECT_EQ(data().substr(0, 208), DataRecBlank());
  // Address records are 212 bytes long, so the second one starts at 212.
  EXPECT_EQ(fx.read(folder + "ADDR0000.DEF").substr(212), AddrRecBlank());
  for (const char* name :
       {"MEMO0002.DEF", "DATA0002.DAT", "HIST0002.DAT", "BOOK0002.DAT", "DISC0002.DAT", "CODE0002.DEF"})
    EXPECT_FALSE(fs::exists(fx.path(folder + name))) << name;
  EXPECT_TRUE(fs::exists(fx.path(folder + "MEMO0001.DEF")));
}

// ---- ADDR0000.DEF --------------------------------------------------------------------------

TEST_F(BrokerFilesTest, AddressRecordsSplitThePostcodeAndPadWithBlankRecords) {
  // A postcode is stored in two places: six bytes before its address and two more much later in
  // the record. "100-0001" becomes "100-00" at offset 1 and "01" at 139, while "530" fits the
  // first part and leaves the second blank.
  AddrRec a = AddrRecParse(AddrRecBlank());
  a.dmTarget = "1";
  a.post1 = "100-0001";
  a.post2 = "530";
  a.addr1a = "東京都千代田区"_sj;
  a.addr2b = "大阪市"_sj;
  a.orderAddress = "https://example.jp/order";
  ASSERT_EQ(AddrRecWrite(folder, 2, a), BrokerStatus::Ok);
  const std::string file = fx.read(folder + "ADDR0000.DEF");
  ASSERT_EQ(file.size(), 2u * 212);
  EXPECT_EQ(file.substr(0, 212), AddrRecBlank());
  EXPECT_EQ(AddrRecBlank().substr(0, 1) + AddrRecBlank().substr(210), "0\r\n");
  const std::string b = file.substr(212);
  // The leading 1 is dmTarget; the postcode starts behind it.
  EXPECT_EQ(b.substr(0, 7), "1100-00");
  EXPECT_EQ(b.substr(139, 2), "01");
  EXPECT_EQ(b.substr(67, 6), "530   ");
  EXPECT_EQ(b.substr(149, 2), "  ");
  EXPECT_EQ(b.substr(7, 14), "東京都千代田区"_sj);
  EXPECT_EQ(b.substr(103, 6), "大阪市"_sj);
  EXPECT_EQ(b.substr(151, 24), "https://example.jp/order");

  AddrRec back;
  ASSERT_EQ(AddrRecRead(folder, 2, back), BrokerStatus::Ok);
  // The reader joins both parts again, and a short postcode comes back without its padding.
  EXPECT_EQ(back.post1, "100-0001");
  EXPECT_EQ(back.post2, "530");
  EXPECT_EQ(AddrRecBytes(back), b);
  EXPECT_EQ(AddrRecRead(folder, 3, back), BrokerStatus::Missing);
  // A missing address gives the fields of a blank record, so dmTarget is "0" here, while a missing
  // account gives an empty level.
  EXPECT_EQ(back.dmTarget, "0");
}

TEST(AddressLines, SplitsATwoLineText) {
  const std::string longLine = "あいうえおかきくけこさしすせそた"_sj;  // 32 bytes
  // Each line holds at most 30 bytes and is cut at a whole character. After x only 14 two-byte
  // characters fit, as a 15th would make 31; without it 15 fit exactly. What is cut off does not
  // flow into the second line, and a third line is dropped.
  struct Case {
    std::string text, line1, line2;
  } cases[] = {
      {"one\r\ntwo", "one", "two"},
      {"one\r\ntwo\r\nthree", "one", "two"},
      {"only", "only", ""},
      {"one\r\n", "one", ""},
      {"x" + longLine, "x" + "あいうえおかきくけこさしすせ"_sj, ""},
      {"a\r\n" + longLine, "a", "あいうえおかきくけこさしすせそ"_sj},
  };
  for (const Case& c : cases) {
    const auto [l1, l2] = AddressLines(c.text);
    EXPECT_EQ(l1, c.line1) << c.text;
    EXPECT_EQ(l2, c.line2) << c.text;
  }
  // The way back trims the padding of each line and joins the two with a line break.
  EXPECT_EQ(AddressText("one  ", "two "), "one\r\ntwo");
}

// ---- MEMO, CODE ------------------------------------------------------------------------------

TEST_F(BrokerFilesTest, TheMemoFileExistsOnlyWhileTheMemoIsNotEmpty) {
  // The old text must be cleared even when there is no file to read.
  std::string memo = "old";
  EXPECT_EQ(MemoRead(folder, 1, memo), BrokerStatus::Missing);
  EXPECT_EQ(memo, "");
  ASSERT_EQ(MemoWrite(folder, 1, "一行目\r\n二行目"_sj), BrokerStatus::Ok);
  // The writer ends the last line with a line break, so the memo read back is two bytes longer
  // than the one given.
  EXPECT_EQ(fx.read(folder + "MEMO0001.DEF"), "一行目\r\n二行目\r\n"_sj);
  EXPECT_EQ(MemoRead(folder, 1, memo), BrokerStatus::Ok);
  EXPECT_EQ(memo, "一行目\r\n二行目\r\n"_sj);
  ASSERT_EQ(MemoWrite(folder, 1, ""), BrokerStatus::Ok);
  EXPECT_FALSE(fs::exists(fx.path(folder + "MEMO0001.DEF")));
  // Clearing a memo that has no file is no error.
  EXPECT_EQ(MemoWrite(folder, 1, ""), BrokerStatus::Ok);

  std::string twelve;
  for (int i = 1; i <= 12; ++i) twelve += std::to_string(i) + (i == 3 ? "\n" : "\r\n");
  fx.write(folder + "MEMO0001.DEF", twelve);
  EXPECT_EQ(MemoRead(folder, 1, memo), BrokerStatus::Ok);
  EXPECT_EQ(memo, "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");

  // A memo that is there but does not read is no empty memo.
  const ReadFaultHook old = SetReadFault([](const fs::path& p) {
    return p.filename() == "MEMO0001.DEF" ? ReadFault::Error : ReadFault::None;
  });
  EXPECT_EQ(MemoRead(folder, 1, memo), BrokerStatus::Failed);
  // The text is empty here as it is for a missing file, so only the status tells the two apart.
  EXPECT_EQ(memo, "");
  // The hook outlives the test unless it is put back, and would make later reads of this file
  // fail.
  SetReadFault(old);
}

TEST_F(BrokerFilesTest, CodeListsKeepKnownCodesInOrder) {
  // Account 5 has no list of its own, so the reader falls back on CODE0000.DEF and reports that
  // through initial. XXXX is skipped and the others keep the file's order, not the master's.
  fx.write(folder + "CODE0000.DEF", "SI10\r\nXXXX\r\nPP11\r\n");
  bool initial = false;
  EXPECT_EQ(CodeListRead(folder, 5, &initial), (std::vector<std::string>{"SI10", "PP11"}));
  EXPECT_TRUE(initial);

  // With false the list goes to the account's own file. Unknown codes are dropped on writing too,
  // so ZZZZ never reaches the disk.
  ASSERT_EQ(CodeListWrite(folder, 5, {"GR02", "ZZZZ", "PP11"}, false), BrokerStatus::Ok);
  EXPECT_EQ(fx.read(folder + "CODE0005.DEF"), "GR02\r\nPP11\r\n");
  EXPECT_EQ(CodeListRead(folder, 5, &initial), (std::vector<std::string>{"GR02", "PP11"}));
  EXPECT_FALSE(initial);

  // Making it the initial list: the account then follows CODE0000.DEF again.
  ASSERT_EQ(CodeListWrite(folder, 5, {"PP11", "SI10"}, true), BrokerStatus::Ok);
  EXPECT_FALSE(fs::exists(fx.path(folder + "CODE0005.DEF")));
  EXPECT_EQ(fx.read(folder + "CODE0000.DEF"), "PP11\r\nSI10\r\n");
  EXPECT_EQ(CodeListRead(folder, 5, &initial), (std::vector<std::string>{"PP11", "SI10"}));
  EXPECT_TRUE(initial);
}

TEST_F(BrokerFilesTest, AccountFilesOutsideFourDigitsAreNeverTouched) {
  // The shared list is there as a target: if 10000 were cut to its last four digits, the write for
  // that account would land in CODE0000.DEF.
  fx.write(folder + "CODE0000.DEF", "PP11\r\n");
  EXPECT_GE(CodeListWrite(folder, 10000, {"SI10"}, false), BrokerStatus::Failed);
  EXPECT_GE(MemoWrite(folder, 10000, "x"), BrokerStatus::Failed);
  EXPECT_GE(DataRecWrite(folder, 10000, Account("C", "")), BrokerStatus::Failed);
  // Account 0 is refused as well, since numbering starts at 1 and 0000 names the shared files.
  EXPECT_GE(AddrRecWrite(folder, 0, AddrRecParse(AddrRecBlank())), BrokerStatus::Failed);
  EXPECT_EQ(fx.read(folder + "CODE0000.DEF"), "PP11\r\n");
  EXPECT_FALSE(fs::exists(fx.path(folder + "MEMO0000.DEF")));
  EXPECT_FALSE(fs::exists(fx.path(folder + "DATA0000.DEF")));
}

// ---- DISC ------------------------------------------------------------------------------------

std::string DiscRecordText(const std::string& date, const std::string& percent) {
  return date + "," + percent + std::string(46, ' ') + ", \r\n";
}

TEST_F(BrokerFilesTest, DiscountStepsAreStoredInDateOrderAndTheFileNeverShrinks) {
  // The steps are given out of order, and the file must hold them sorted by date.
  ASSERT_EQ(DiscWrite(folder, 1, {{20050101, 15}, {19970401, 10}, {20100101, 5}}), BrokerStatus::Ok);
  EXPECT_EQ(fx.read(folder + "DISC0001.DAT"), DiscRecordText("19970401", " 10.0") +
                                                  DiscRecordText("20050101", " 15.0") +
                                                  DiscRecordText("20100101", "  5.0"));
  // One step replaces three, so the other two records are overwritten with date 99999999 and 0.0
  // instead of being cut off.
  ASSERT_EQ(DiscWrite(folder, 1, {{20050101, 5.5f}}), BrokerStatus::Ok);
  EXPECT_EQ(fx.read(folder + "DISC0001.DAT"), DiscRecordText("20050101", "  5.5") +
                                                  DiscRecordText("99999999", "  0.0") +
                                                  DiscRecordText("99999999", "  0.0"));
  const std::vector<DiscStep> steps = DiscRead(folder, 1);
  // The reader skips those filler records, so they do not come back as steps.
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].start, 20050101);
  EXPECT_FLOAT_EQ(steps[0].percent, 5.5f);
}

TEST_F(BrokerFilesTest, TheDiscountInForceIsTheLatestStepOnOrBeforeTheDate) {
  EXPECT_DOUBLE_EQ(DiscFactorAt(folder, 1, 20240101), 1.0);  // no file
  ASSERT_EQ(DiscWrite(folder, 1, {{19970401, 10}, {20050101, 15}}), BrokerStatus::Ok);
  // A step counts from its own date to the day before the next one, and the last has no end.
  // Before the first there is no discount. The factor is 1 - percent / 100, so 15 gives 0.85.
  const std::pair<int, double> cases[] = {
      {19970331, 1.0}, {19970401, 0.9}, {20041231, 0.9}, {20050101, 0.85}, {20991231, 0.85}};
  for (const auto& [date, factor] : cases) EXPECT_NEAR(DiscFactorAt(folder, 1, date), factor, 1e-6) << date;
  // Saved again at once, the same size: the next trade sees the new steps.
  ASSERT_EQ(DiscWrite(folder, 1, {{19970401, 20}, {20050101, 25}}), BrokerStatus::Ok);
  EXPECT_NEAR(DiscFactorAt(folder, 1, 20000101), 0.8, 1e-6);
  // This change does not go through DiscWrite, so the reader has to notice by itself that the file
  // is another one.
  fx.write(folder + "DISC0001.DAT", DiscRecordText("19970401", " 30.0"));
  EXPECT_NEAR(DiscFactorAt(folder, 1, 20000101), 0.7, 1e-6);
}

// A discount file that is there but cannot be read is never "no discount" unsaid: both
// readers say Failed (a missing file is Missing), and the next good read is seen.
TEST_F(BrokerFilesTest, ADiscountFileThatCannotBeReadSaysSo) {
  BrokerStatus status = BrokerStatus::Ok;
  EXPECT_TRUE(DiscRead(folder, 1, &status).empty());
  EXPECT_EQ(status, BrokerStatus::Missing);
  // The factor is 1.0 without a file as well as with no discount; a caller who must tell them
  // apart needs the status.
  EXPECT_DOUBLE_EQ(DiscFactorAt(folder, 1, 20240101, &status), 1.0);
  EXPECT_EQ(status, BrokerStatus::Missing);
  ASSERT_EQ(DiscWrite(folder, 1, {{19970401, 10}}), BrokerStatus::Ok);
  const fs::path path = nativePath(folder + "DISC0001.DAT");
  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
    // The fault hits this one path only. Both readers are asked while it is in force, since one of
    // them reporting it does not prove that the other does.
    const ReadFaultHook old = SetReadFault([&](const fs::path& p) { return p == path ? fault : ReadFault::None; });
    EXPECT_TRUE(DiscRead(folder, 1, &status).empty());
    EXPECT_EQ(status, BrokerStatus::Failed);
    // The value is ignored, because only the status matters after a failed read.
    DiscTenthsAt(folder, 1, 20000101, &status);
    EXPECT_EQ(status, BrokerStatus::Failed);
    SetReadFault(old);
    // 10 percent is 100 tenths. The failure must not be remembered: once the fault is gone, the
    // same unchanged file has to be read properly.
    EXPECT_EQ(DiscTenthsAt(folder, 1, 20000101, &status), 100);
    EXPECT_EQ(status, BrokerStatus::Ok);
    ASSERT_EQ(DiscRead(folder, 1, &status).size(), 1u);
    EXPECT_EQ(status, BrokerStatus::Ok);
    // Written anew, so that the next look reads the file again.
    ASSERT_EQ(DiscWrite(folder, 1, {{19970401, 10}}), BrokerStatus::Ok);
  }
}

// Years 50 to 99 belong to the 1900s and 00 to 49 to the 2000s. A leading zero is lost in a
// number, so 50101 is year 05 and becomes 20050101.
TEST(DiscFullDate, TakesTwoDigitYearsAroundTheCentury) {
  EXPECT_EQ(DiscFullDate(970401), 19970401);
  EXPECT_EQ(DiscFullDate(500101), 19500101);
  EXPECT_EQ(DiscFullDate(491231), 20491231);
  EXPECT_EQ(DiscFullDate(50101), 20050101);
}

// ---- CalcPeriod ------------------------------------------------------------------------------

TEST(CalcPeriod, GivesTheFiscalYearHoldingTheDate) {
  // Only month and day of the start count, so a stored year such as 2019 is replaced. For 20240315
  // with 401 the date lies before 1 April, so the period starts on 20230401 and ends the day
  // before 20240401. If the start has no valid day, its day becomes 00 and the end is not
  // computed: it keeps its own month and day, so 20990900 becomes 20250900.
  struct Case {
    std::int32_t date, start, endIn, expectStart, expectEnd;
  } cases[] = {
      {20240315, 401, 0, 20230401, 20240331},
      {20240401, 401, 0, 20240401, 20250331},
      {20240101, 101, 0, 20240101, 20241231},
      {20241231, 101, 0, 20240101, 20241231},
      {20240615, 0, 0, 20240000, 20250000},
      {20240229, 301, 0, 20230301, 20240229},
      {20230228, 301, 0, 20220301, 20230228},
      {20230301, 301, 0, 20230301, 20240229},  // the end's year decides February
      {20240615, 20190716, 0, 20230716, 20240715},
      {20240801, 716, 0, 20240716, 20250715},
      {20240801, 431, 20990900, 20240400, 20250900},  // April has no 31st
  };
  for (const Case& c : cases) {
    // CalcPeriod overwrites both arguments, so it works on copies and the case stays intact for
    // the messages.
    std::int32_t start = c.start, end = c.endIn;
    CalcPeriod(c.date, start, end);
    EXPECT_EQ(start, c.expectStart) << c.date << " " << c.start;
    EXPECT_EQ(end, c.expectEnd) << c.date << " " << c.start;
  }
}

// ---- CalcLine --------------------------------------------------------------------------------

TEST_F(BrokerFilesTest, ListLinesPutEachFieldUnderItsCaption) {
  DataRec r = Account("C0001", "山田商店"_sj);
  r.staff = "佐藤"_sj;
  r.tel1 = "0311112222";
  r.fax1 = "0333334444";
  ASSERT_EQ(DataRecWrite(folder, 1, r), BrokerStatus::Ok);
  struct Case {
    int mode;
    std::vector<std::pair<std::string, std::string>> columns;  // caption, value under it
  } cases[] = {
      {1, {{"取引先ｺｰﾄﾞ"_sj, "C0001"}}},
      {2, {{"取引先名"_sj, "山田商店"_sj}, {"担当"_sj, "佐藤"_sj}, {"連絡先１"_sj, "0311112222"}}},
      {3, {{"取引先名"_sj, "山田商店"_sj}, {"担当"_sj, "佐藤"_sj}, {"ＦＡＸ１"_sj, "0333334444"}}},
      {4, {{"取引先名"_sj, "山田商店"_sj}, {"連絡先１"_sj, "0311112222"}, {"ＦＡＸ１"_sj, "0333334444"}}},
      {5, {{"取引先名"_sj, "山田商店"_sj}, {"担当"_sj, "佐藤"_sj}, {"ＦＡＸ１"_sj, "0333334444"}}},
  };
  for (const Case& c : cases) {
    DataRec into;
    // The 5 is the reader's rights level, high enough for this account, and the 1 is the account
    // number.
    const std::string line = CalcLine(folder, into, 5, 1, c.mode);
    const std::string head = CalcHead(c.mode);
    ASSERT_EQ(line.size(), 76u) << c.mode;
    // A value must begin at the same byte offset as its caption. In CP932 a full-width character
    // takes two bytes and two columns, so equal offsets mean equal columns on the screen.
    for (const auto& [caption, value] : c.columns)
      EXPECT_EQ(line.find(value), head.find(caption)) << c.mode << " " << value;
  }
  // 0 and 6 lie just outside the modes 1 to 5 and give no heading.
  EXPECT_EQ(CalcHead(0), "");
  EXPECT_EQ(CalcHead(6), "");
}

TEST_F(BrokerFilesTest, ListLinesHideAccountsAboveTheRightsAndCutWholeCharacters) {
  DataRec r = Account("C1", "x" + "あいうえおかきくけこさしすせそ"_sj);
  r.level = "3";
  ASSERT_EQ(DataRecWrite(folder, 1, r), BrokerStatus::Ok);
  RecordFile file;
  ASSERT_TRUE(file.open(nativePath(folder + "DATA0000.DEF"), RecordFile::Mode::Read, 208));
  DataRec into;
  // Rights 2 are below the account's level 3, so the whole line is dashes; rights equal to the
  // level are enough, as the next call shows.
  EXPECT_EQ(CalcLine(file, into, 2, 1, 5), std::string(76, '-'));
  const std::string line = CalcLine(file, into, 3, 1, 5);
  EXPECT_EQ(line.substr(0, 30), "x" + "あいうえおかきくけこさしす"_sj + "せ"_sj + " ");
  EXPECT_EQ(line.size(), 76u);

  // A record that cannot be read blanks the name and staff and keeps the rest.
  into.code = "kept";
  into.staff = "gone";
  EXPECT_EQ(CalcLine(file, into, 5, 9, 1), "kept" + std::string(72, ' '));
  EXPECT_EQ(into.staff, "");
}

// With a fault at each file operation of the line in turn, a line that is not the
// account's says that the account could not be read: never blanks, nor the fields of the
// line read before it.
TEST_F(BrokerFilesTest, AListLineThatCannotBeReadSaysSo) {
  ASSERT_EQ(DataRecWrite(folder, 1, Account("C1", "one")), BrokerStatus::Ok);
  ASSERT_EQ(DataRecWrite(folder, 2, Account("C2", "two")), BrokerStatus::Ok);
  DataRec into;
  const std::string clean = CalcLine(folder, into, 5, 2, 2);
  // A fault set this far away does not fire, so this run only counts the file operations that one
  // line needs.
  ArmFileFault(fx.root(), LONG_MAX, FileFault::Eio);
  (void)CalcLine(folder, into, 5, 2, 2);
  const long seen = DisarmFileFault().seen;
  // Without operations to count, the loops below would check nothing.
  ASSERT_GT(seen, 1);
  for (FileFault kind : {FileFault::Eio, FileFault::Short})
    for (long n = 1; n <= seen; ++n) {
      SCOPED_TRACE(n);
      // The record holds account 1 again, as it would after the line before, so fields carried
      // over from it would show.
      into = Account("C1", "one");
      ArmFileFault(fx.root(), n, kind);
      const std::string line = CalcLine(folder, into, 5, 2, 2);
      const FileFaultReport report = DisarmFileFault();
      // Some faults hit an operation whose failure does not matter, such as one with a fallback;
      // the correct line is then an accepted result.
      if (!report.fired || line == clean) continue;
      EXPECT_EQ(line.find("取引先を読み込めませんでした"_sj), 0u) << line;
      // The caller's record is emptied too, so the code of account 1 cannot be taken for that of
      // account 2.
      EXPECT_EQ(RightTrim(into.code), "");
    }
}

// ---- Shipped files -----------------------------------------------------------------------------

TEST(ShippedBrokerFiles, TheOrderNoteCarriesEachFieldOnceInOrder) {
  const std::string note = test::readFile(fs::path(ZANO_DATA_DIR) / "GOOD.PRN");
  int lines = 0;
  // The search moves two bytes on after each hit, past the line break just counted.
  for (std::size_t at = 0; (at = note.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 7);
  ASSERT_TRUE(note.ends_with("\r\n"));
  // Marks are "&" and the whole number after it, so "&10" is no "&1".
  std::vector<int> marks;
  for (std::size_t i = 0; i < note.size(); ++i) {
    if (note[i] != '&') continue;
    // The digits are consumed here, so the outer loop goes on behind the number. An & without
    // digits counts as 0 and fails the comparison below.
    int n = 0;
    while (i + 1 < note.size() && note[i + 1] >= '0' && note[i + 1] <= '9') n = n * 10 + (note[++i] - '0');
    marks.push_back(n);
  }
  // Comparing the whole list catches a missing, doubled or misplaced mark alike.
  EXPECT_EQ(marks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(ShippedBrokerFiles, EachFolderListsKnownProducts) {
  const fs::path seed = ZANO_DATA_DIR;
  test::StoreFixture fx;
  // The delivered main list has to be in place before the table is loaded, as it decides which
  // codes are known.
  fx.write("DATA\\CODE0000.DEF", test::readFile(seed / "DATA" / "CODE0000.DEF"));
  CodeTableLoad(false);
  for (int kind = 0; kind < 6; ++kind) {
    const std::string folder = BrokerFolder(kind);
    // Kinds 0 to 5 belong to the folders $$13 to $$18.
    const std::string name = "$$1" + std::to_string(3 + kind);
    const std::string list = test::readFile(seed / "DATA" / name / "CODE0000.DEF");
    fx.write(folder + "CODE0000.DEF", list);
    // Account 1 has no list of its own here, so this reads the folder's shared list.
    const std::vector<std::string> codes = CodeListRead(folder, 1);
    EXPECT_FALSE(codes.empty()) << name;
    // A line is a four-character code and a line break, six bytes. If one code were dropped as
    // unknown, the product would be six short of the file size.
    EXPECT_EQ(codes.size() * 6, list.size()) << name << ": every line a known code";
    // The copy under INIT must match the working list byte for byte.
    EXPECT_EQ(test::readFile(seed / "DATA" / name / "INIT" / "CODE0000.DEF"), list) << name;
  }
}

}  // namespace
