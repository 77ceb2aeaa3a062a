// Reading the support's mails from a Maildir: which are listed, in which order, and the
// texts decoded from their charsets and transfer encodings.
#include "MailFixture.h"
#include "mail/MailSend.h"
#include "mail/MailStore.h"

#include <gtest/gtest.h>

#include <set>

namespace zano::test {
namespace {

using namespace zano::literals;
namespace fs = std::filesystem;

std::set<fs::path> FilesUnder(const fs::path& dir) {
  std::set<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) files.insert(e.path());
  return files;
}

TEST(MailStoreTest, ListsOnlyTheSupportAddressNewestFirst) {
  ScopedTimeZone tokyo("Asia/Tokyo");
  const std::set<fs::path> before = FilesUnder(kMaildir);
  const MailScan scan = MailRead(kMaildir);
  EXPECT_EQ(scan.error, 0);
  // Five delivered mails; the dot file and the one still in tmp/ are none.
  EXPECT_EQ(scan.mails.size(), 5u);
  const std::vector<const MailItem*> rows = MailRows(scan, kSupport);
  struct Row {
    const char* date;
    std::string subject;
    const char* messageId;
  };
  const std::vector<Row> want = {
      {"2023/11/14 09:15", "ザノ 1.2 の更新について"_sj, "m3.20231114@zano.example"},
      {"2023/09/18 10:30", "データ配信の変更"_sj, "m2.20230918@zano.example"},
      {"2023/07/22 09:00", "ご購入ありがとうございます"_sj, "m1.20230722@zano.example"},
  };
  ASSERT_EQ(rows.size(), want.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(MailDateText(rows[i]->date), want[i].date);
    EXPECT_EQ(rows[i]->subject, want[i].subject);
    EXPECT_EQ(rows[i]->messageId, want[i].messageId);
  }
  // The newest mail of all names itself "K.Morvane" but comes from elsewhere.
  EXPECT_EQ(scan.mails.back().senderName, "K.Morvane");
  EXPECT_FALSE(MailFromSupport(scan.mails.back(), kSupport));
  for (const MailItem* m : rows) EXPECT_NE(m->sender.find('@'), std::string::npos);
  EXPECT_TRUE(MailRows(scan, "").empty());
  // Reading moves, renames and flags nothing.
  EXPECT_EQ(FilesUnder(kMaildir), before);
}

TEST(MailStoreTest, DecodesCharsetsAndTransferEncodings) {
  const MailScan scan = MailRead(kMaildir);
  const std::vector<const MailItem*> rows = MailRows(scan, kSupport);
  ASSERT_EQ(rows.size(), 3u);
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"UTF-8, quoted-printable", "新しい版を公開しました。\r\n.ドットで始まる行\r\nよろしくお願いします。\r\n"_sj},
      // The line break before a boundary belongs to the boundary.
      {"Shift_JIS 8bit, the first text/plain after an HTML part", "配信時刻が変わります。"_sj},
      {"ISO-2022-JP, base64", "ご購入ありがとうございます。\r\nザノのサポートです。\r\n"_sj},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(rows[i]->text, cases[i].text);
  }
  EXPECT_EQ(rows[0]->references, (std::vector<std::string>{"m1.20230722@zano.example", "m2.20230918@zano.example"}));
  EXPECT_EQ(rows[1]->references, (std::vector<std::string>{"m1.20230722@zano.example"}));
}

TEST(MailStoreTest, MissingFoldersAndDates) {
  TempDir dir;
  // No such folder: an error the window can show.
  const MailScan none = MailRead(dir / "nowhere");
  EXPECT_NE(none.error, 0);
  EXPECT_FALSE(none.errorText.empty());
  // A Maildir without cur/ is read all the same; a mail without Date takes its file's time.
  fs::create_directories(dir / "box" / "new");
  writeFile(dir / "box" / "new" / "a", "From: support@zano.example\nSubject: undated\n\nbody\n");
  writeFile(dir / "box" / "new" / "b",
            "From: support@zano.example\nSubject: dated\nDate: Mon, 1 Jan 2001 00:00:00 +0000\n\nbody\n");
  const auto t = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  fs::last_write_time(dir / "box" / "new" / "a", t);
  const MailScan scan = MailRead(dir / "box");
  EXPECT_EQ(scan.error, 0);
  ASSERT_EQ(scan.mails.size(), 2u);
  EXPECT_EQ(scan.mails[0].subject, "dated");
  EXPECT_EQ(scan.mails[1].subject, "undated");
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(t).time_since_epoch()).count();
  EXPECT_EQ(scan.mails[1].date, seconds);
}

}  // namespace
}  // namespace zano::test
