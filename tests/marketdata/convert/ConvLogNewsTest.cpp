// The market-news pages of a host log: one file per article under InfoDir, numbered per
// code and day and found again by its title, dated by the rules of its sub-kind.
#include "HostLogFixture.h"

#include <algorithm>
#include <filesystem>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;
namespace fs = std::filesystem;

namespace {

class HostLogNews : public HostLogTest {
 protected:
  // The lines of a news file; empty when it is missing.
  std::vector<std::string> File(int date, int number) const {
    const fs::path p = fx.path(ConvNewsName("CN07", date, number));
    std::vector<std::string> lines;
    if (!fs::exists(p)) return lines;
    const std::string text = fx.read(ConvNewsName("CN07", date, number));
    for (std::size_t start = 0, end; start < text.size(); start = end + 2) {
      end = text.find("\r\n", start);
      lines.push_back(text.substr(start, end - start));
    }
    return lines;
  }
  int Files() const {
    const fs::path folder = fx.path("HOST\\INFO\\CN07");
    if (!fs::exists(folder)) return 0;
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
};

TEST_F(HostLogNews, ArticlesAreNumberedAndFoundAgainByTheirTitle) {
  const std::vector<std::string> log = {"貴金属の動き　朝"_sj, "", "三行目"_sj, "本文"_sj, "", "", "",
                                        "貴金属の動き　昼"_sj, "", "三行目"_sj, "本文"_sj, "", "", ""};
  Run(log);
  Run(log);
  EXPECT_EQ(Files(), 2);
  EXPECT_EQ(File(20070110, 1).front(), "貴金属の動き　朝"_sj);
  EXPECT_EQ(File(20070110, 2).front(), "貴金属の動き　昼"_sj);
}

TEST_F(HostLogNews, TheArticleDateFollowsTheSubKind) {
  struct Case {
    const char* what;
    std::vector<std::string> log;
    int date;  // 0: no file
  };
  const Case cases[] = {
      {"sub-kind 1: the trading day before the log date", {"*070105", "金市況"_sj, "三行目"_sj, "本文"_sj}, 20070104},
      {"sub-kind *: 5日 in the third header line", {"今日の金"_sj, "  5日の相場"_sj, "本文"_sj}, 20070105},
      {"sub-kind *: ２５日 at byte 7", {"今日の金"_sj, "  ２５日の相場"_sj, "本文"_sj}, 20061225},
      {"sub-kind *: 週明け８日", {"今日の金"_sj, "  週明け８日の相場"_sj, "本文"_sj}, 20070108},
      {"sub-kind *: a day that cannot be writes nothing", {"今日の金"_sj, "  ４０日"_sj, "本文"_sj}, 0},
      {"sub-kind *: the title's １２月２８日", {"今日の金　１２月２８日"_sj, "相場"_sj, "本文"_sj}, 20061228},
      {"sub-kind *: ２日続伸 is no day", {"今日の金　２日続伸"_sj, "相場"_sj, "本文"_sj}, 20070110},
      {"sub-kind *: ２日続伸 then ５日", {"今日の金　２日続伸、５日は"_sj, "相場"_sj, "本文"_sj}, 20070105},
      {"a code line's yymmdd", {"(CN07)061222", "ID", "題"_sj, "本文"_sj, "*"}, 20061222},
  };
  for (const Case& c : cases) {
    fs::remove_all(fx.path("HOST\\INFO"));
    Run(c.log);
    if (c.date == 0) {
      EXPECT_EQ(Files(), 0) << c.what;
    } else {
      EXPECT_FALSE(File(c.date, 1).empty()) << c.what;
      EXPECT_EQ(Files(), 1) << c.what;
    }
  }
}

TEST_F(HostLogNews, ArticlesEndByTheirTitlesRule) {
  Run({"貴金属の動き＝大引け＝以下略"_sj, "", "三行目  "_sj, "a  ", "", "", "b", "", "", "", "c"});
  EXPECT_EQ(File(20070110, 1),
            (std::vector<std::string>{"貴金属の動き＝大引け＝"_sj, "", "三行目"_sj, "a", "", "", "b"}));
  Run({"速報《金の話題》です"_sj, "概要"_sj, "a", "", "b"});
  EXPECT_EQ(File(20070110, 2), (std::vector<std::string>{"《金の話題》"_sj, "", "概要"_sj, "a"}));
}

TEST_F(HostLogNews, AnAnnouncementIsListedInTheRunLog) {
  Run({"(INFO)", "ID", "お知らせの題"_sj, "本文"_sj, "*"});
  EXPECT_TRUE(fs::exists(fx.path(ConvNewsName("INFO", 20070110, 1))));
  const auto at = std::find(context.log.begin(), context.log.end(), "＊お知らせ"_sj);
  ASSERT_NE(at, context.log.end());
  ASSERT_NE(at + 1, context.log.end());
  EXPECT_EQ((at + 1)->substr(0, 12), "[INFO]070110");
}

// With .999 in use the day's numbers are used up: a new article is refused in the run
// log and CONV.ERR, and neither .000 nor any other article is written over.
TEST_F(HostLogNews, ANewArticleAfter999IsRefused) {
  fx.write(ConvNewsName("CN07", 20070110, 1), "first\r\n");
  fx.write(ConvNewsName("CN07", 20070110, 999), "last\r\n");
  const std::vector<std::string> log = {"貴金属の動き　朝"_sj, "", "三行目"_sj, "本文"_sj, "", "", "",
                                        "(CN07)070110", "ID", "題"_sj, "本文"_sj, "*"};
  for (int run = 0; run < 2; ++run) {
    Run(log);
    EXPECT_EQ(Files(), 2);
    EXPECT_FALSE(fs::exists(fx.path("HOST\\INFO\\CN07\\20070110.000")));
    EXPECT_EQ(fx.read(ConvNewsName("CN07", 20070110, 1)), "first\r\n");
    EXPECT_EQ(fx.read(ConvNewsName("CN07", 20070110, 999)), "last\r\n");
  }
  const std::string err = fx.read("CONV.ERR");
  for (const std::string& title : {"貴金属の動き　朝"_sj, "題"_sj}) {
    EXPECT_NE(err.find("を超えるため保存できません："_sj + title), std::string::npos) << err;
    EXPECT_NE(std::find_if(context.log.begin(), context.log.end(),
                           [&](const std::string& l) { return l.ends_with(title); }),
              context.log.end());
  }
  EXPECT_EQ(ConvNewsName("CN07", 20070110, 1000), "");
}

TEST_F(HostLogNews, ConvNewsFindGivesTheNextFreeNumber) {
  fx.write(ConvNewsName("CN07", 20070110, 1), "A\r\n");
  fx.write(ConvNewsName("CN07", 20070110, 5), "B  \r\nbody\r\n");
  int number = 0;
  EXPECT_EQ(ConvNewsFind("CN07", 20070110, "B", number), 1);
  EXPECT_EQ(number, 5);
  EXPECT_EQ(ConvNewsFind("CN07", 20070110, "C", number), 0);
  EXPECT_EQ(number, 6);
  EXPECT_EQ(ConvNewsFind("CN07", 20070111, "C", number), 0);
  EXPECT_EQ(number, 1);
}

}  // namespace
