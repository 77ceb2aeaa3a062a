// The market-news pages of a host log: one file per article under InfoDir, numbered per
// code and day and found again by its title, dated by the rules of its sub-kind.
#include "HostLogFixture.h"
#include "SysFile.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// With .999 in use a new article takes the lowest free number; only a day with every
// number in use refuses it, in the run log and CONV.ERR, and never writes over another
// article or onto .000.
TEST_F(HostLogNews, ANewArticleAfter999TakesAFreeNumberUntilTheDayIsFull) {
  const std::vector<std::string> log = {"貴金属の動き　朝"_sj, "", "三行目"_sj, "本文"_sj, "", "", "",
                                        "(CN07)070110", "ID", "題"_sj, "本文"_sj, "*"};
  const std::vector<std::string> titles = {"貴金属の動き　朝"_sj, "題"_sj};
  struct Case {
    const char* what;
    int upTo, gap;             // the day holds .001 .. .upTo but .gap, and .999
    std::vector<int> numbers;  // where the two articles go; 0: refused
  };
  const Case cases[] = {
      {"only .999", 0, 0, {1, 2}},
      {".001 and .999", 1, 0, {2, 3}},
      {"one free number", 998, 500, {500, 0}},
      {"every number in use", 998, 0, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(fx.path("HOST\\INFO"));
    fs::remove(fx.path("CONV.ERR"));
    fx.write(ConvNewsName("CN07", 20070110, 999), "last\r\n");
    for (int n = 1; n <= c.upTo; ++n)
      if (n != c.gap) std::ofstream(fx.path(ConvNewsName("CN07", 20070110, n)), std::ios::binary) << "A" << n << "\r\n";
    const int before = Files();
    const int stored = static_cast<int>(std::count_if(c.numbers.begin(), c.numbers.end(), [](int n) { return n > 0; }));
    for (int run = 0; run < 2; ++run) {
      Run(log);
      EXPECT_EQ(Files(), before + stored);
      EXPECT_FALSE(fs::exists(fx.path("HOST\\INFO\\CN07\\20070110.000")));
      EXPECT_EQ(fx.read(ConvNewsName("CN07", 20070110, 999)), "last\r\n");
      for (std::size_t i = 0; i < c.numbers.size(); ++i) {
        if (c.numbers[i] > 0) {
          EXPECT_EQ(File(20070110, c.numbers[i]).front(), titles[i]);
        }
      }
    }
    const std::string err = fs::exists(fx.path("CONV.ERR")) ? fx.read("CONV.ERR") : std::string();
    for (std::size_t i = 0; i < c.numbers.size(); ++i) {
      const bool refused = err.find("を超えるため保存できません："_sj + titles[i]) != std::string::npos;
      EXPECT_EQ(refused, c.numbers[i] == 0) << err;
    }
  }
  EXPECT_EQ(ConvNewsName("CN07", 20070110, 1000), "");
}

// An article left empty by a crash of an earlier run is written there again by the next
// one, not under a new number beside it.
TEST_F(HostLogNews, AnArticleLeftEmptyIsWrittenAgainInItsPlace) {
  fx.write(ConvNewsName("CN07", 20070110, 1), "");
  fx.write(ConvNewsName("CN07", 20070110, 2), "貴金属の動き　朝\r\n"_sj);
  fx.write(ConvNewsName("CN07", 20070110, 3), "");
  const std::vector<std::string> log = {"貴金属の動き　昼"_sj, "", "三行目"_sj, "本文"_sj, "", "", ""};
  Run(log);
  Run(log);
  EXPECT_EQ(Files(), 3);
  EXPECT_EQ(File(20070110, 1), (std::vector<std::string>{"貴金属の動き　昼"_sj, "", "三行目"_sj, "本文"_sj}));
  EXPECT_EQ(fx.read(ConvNewsName("CN07", 20070110, 3)), "");
}

// An article that cannot be written is told in the run log and CONV.ERR, the file it
// would replace stays as it was, and an announcement is not listed as received.
TEST_F(HostLogNews, AFailedWriteIsToldAndNotTakenForStored) {
  const std::string old = "お知らせの題\r\n古い本文\r\n"_sj;
  fx.write(ConvNewsName("INFO", 20070110, 1), old);
  fs::permissions(fx.path(ConvNewsName("INFO", 20070110, 1)), fs::perms::owner_read | fs::perms::group_read);
  Run({"(INFO)", "ID", "お知らせの題"_sj, "新しい本文"_sj, "*"});
  EXPECT_EQ(fx.read(ConvNewsName("INFO", 20070110, 1)), old);
  const std::string told = "ファイルに書き込めないため保存できません：お知らせの題"_sj;
  EXPECT_NE(fx.read("CONV.ERR").find(told), std::string::npos);
  EXPECT_NE(std::find(context.log.begin(), context.log.end(), told), context.log.end());
  EXPECT_EQ(std::find(context.log.begin(), context.log.end(), "＊お知らせ"_sj), context.log.end());
}

// Runs the conversion of the log `name` in a child whose files may not grow past `limit`
// bytes. With `die`, the child ends where a write first reaches the limit, as a kill in
// the middle of it; otherwise the write fails as on a full disk and the run goes on.
// The child's exit status: 0 the run ended, 3 it was stopped.
int ConvertInChild(RecordingContext& context, ConvState& state, const std::string& name,
                   rlim_t limit, bool die) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::signal(SIGXFSZ, die ? +[](int) { ::_exit(3); } : SIG_IGN);
    const struct rlimit rl { limit, limit };
    ::setrlimit(RLIMIT_FSIZE, &rl);
    ConvLog(context, state, name);
    state.writer.close();
    ::_exit(0);
  }
  int status = -1;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(HostLogNews, AnArticleTheDiskHasNoRoomForIsToldAndLeavesNothing) {
  const std::string body(1500, 'x');
  Run({"貴金属の動き　朝"_sj, "", "三行目"_sj, "短い"_sj, "", "", "", "貴金属の動き　昼"_sj, "", "三行目"_sj, body},
      "HOST.LOG");
  fs::remove_all(fx.path("HOST\\INFO"));
  fs::remove(fx.path("CONV.ERR"));
  ASSERT_EQ(ConvertInChild(context, state, "HOST.LOG", 1000, false), 0);
  EXPECT_EQ(File(20070110, 1).back(), "短い"_sj);
  EXPECT_EQ(Files(), 1);
  EXPECT_NE(fx.read("CONV.ERR").find("ファイルに書き込めないため保存できません：貴金属の動き　昼"_sj), std::string::npos);
}

// A conversion killed at every byte of its article writes, over a folder holding an
// older version of one of the articles: every article is whole (old or new) or absent,
// and converting the log again gives each its one whole file.
TEST_F(HostLogNews, AConversionKilledAnywhereLeavesEveryArticleWholeOrAbsent) {
  const std::vector<std::string> titles = {"貴金属の動き　朝"_sj, "貴金属の動き　昼"_sj, "貴金属の動き　夕"_sj};
  const std::vector<std::string> bodies = {"短い本文"_sj, std::string(60, 'b'), std::string(120, 'c')};
  std::vector<std::string> log;
  for (std::size_t i = 0; i < 3; ++i)
    for (const std::string& l : {titles[i], std::string(), "三行目"_sj, bodies[i], std::string(), std::string(), std::string()})
      log.push_back(l);
  std::vector<std::string> whole;
  for (std::size_t i = 0; i < 3; ++i) whole.push_back(titles[i] + "\r\n\r\n" + "三行目"_sj + "\r\n" + bodies[i] + "\r\n");
  std::vector<std::string> sorted = whole;
  std::sort(sorted.begin(), sorted.end());
  const std::string older = titles[1] + "\r\n\r\n" + "前の版"_sj + "\r\n";
  Run(log);
  ASSERT_EQ(Files(), 3);
  for (std::size_t i = 0; i < 3; ++i) ASSERT_EQ(fx.read(ConvNewsName("CN07", 20070110, static_cast<int>(i) + 1)), whole[i]);

  int finished = 0;
  for (rlim_t limit = 0; limit < 200; ++limit) {
    SCOPED_TRACE("stopped at byte " + std::to_string(limit));
    fs::remove_all(fx.path("HOST\\INFO"));
    fx.write(ConvNewsName("CN07", 20070110, 1), older);
    const int status = ConvertInChild(context, state, "HOST.LOG", limit, true);
    ASSERT_TRUE(status == 0 || status == 3);
    if (status == 0) ++finished;
    for (const auto& e : fs::directory_iterator(fx.path("HOST\\INFO\\CN07"))) {
      const std::string file = e.path().filename().string();
      if (file.find(".~zano") != std::string::npos) continue;  // a save's temporary: removed at the next start
      const std::string bytes = fx.read("HOST\\INFO\\CN07\\" + file);
      EXPECT_TRUE(std::find(whole.begin(), whole.end(), bytes) != whole.end() || bytes == older) << file;
    }
    ConvLog(context, state, "HOST.LOG");
    state.writer.close();
    std::vector<std::string> now;
    for (const auto& e : fs::directory_iterator(fx.path("HOST\\INFO\\CN07")))
      if (e.path().filename().string().find(".~zano") == std::string::npos)
        now.push_back(fx.read("HOST\\INFO\\CN07\\" + e.path().filename().string()));
    std::sort(now.begin(), now.end());
    EXPECT_EQ(now, sorted);
  }
  // The largest article is shorter than the last limits: some runs end.
  EXPECT_GT(finished, 0);
}

// A day whose articles cannot be listed (the folder fails as it is read) gives no article
// a number: taken for empty, the next article would be written over the day's first.
TEST_F(HostLogNews, ADayWhoseArticlesCannotBeListedStoresNothingAndIsTold) {
  const std::string first = "貴金属の動き　朝\r\n本文\r\n"_sj;
  fx.write(ConvNewsName("CN07", 20070110, 1), first);
  // The folder's own opening is the first operation below it.
  ArmFileFault(fx.path("HOST\\INFO\\CN07"), 1, FileFault::Eio);
  Run({"貴金属の動き　昼"_sj, "", "三行目"_sj, "本文"_sj, "", "", ""});
  const FileFaultReport report = DisarmFileFault();
  ASSERT_TRUE(report.fired);
  EXPECT_EQ(report.op, FileOp::Open);
  EXPECT_EQ(fx.read(ConvNewsName("CN07", 20070110, 1)), first);
  EXPECT_EQ(Files(), 1);
  EXPECT_NE(fx.read("CONV.ERR").find("同じ日の記事のファイルを読めないため保存できません：貴金属の動き　昼"_sj),
            std::string::npos);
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
