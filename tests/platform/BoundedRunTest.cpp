// The bounded runs the hang and memory tables stand on: a series of runs in one child must
// report each run as it ended, and go on past a run that hangs, ends the child or asks for
// more memory than its bound, as a run of its own would have.
#include "BoundedRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace zano::test {
namespace {

enum class Does { Returns, Hangs, Aborts, Exits, TakesTooMuch };

struct Case {
  Does does;
  bool ended, timedOut;
  int signal;
};

std::string Do(Does d, std::size_t i) {
  switch (d) {
    case Does::Returns:
      // What it says carries every byte, the length's own among them.
      return "run " + std::to_string(i) + std::string("\0\n\x08", 3);
    case Does::Hangs:
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    case Does::Aborts:
      std::abort();
    case Does::Exits:
      ::_exit(0);  // ends the child without saying its end
    case Does::TakesTooMuch: {
      void* p = std::malloc(std::size_t{512} << 20);
      if (!p) std::abort();
      std::memset(p, 1, 4096);
      return "took it";
    }
  }
  return {};
}

TEST(BoundedRunSeries, EachRunIsReportedAsItEndedAndTheRestGoOn) {
  const std::vector<Case> cases = {
      {Does::Returns, true, false, 0},      {Does::Hangs, false, true, 0},   {Does::Returns, true, false, 0},
      {Does::Aborts, false, false, SIGABRT}, {Does::Returns, true, false, 0}, {Does::TakesTooMuch, false, false, SIGABRT},
      {Does::Exits, false, false, 0},       {Does::Returns, true, false, 0},
  };
  const std::vector<BoundedRun> runs = RunBoundedSeries(
      cases.size(), [&](std::size_t i) { return Do(cases[i].does, i); }, std::chrono::milliseconds(1500),
      std::uint64_t{128} << 20);
  ASSERT_EQ(runs.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i));
    EXPECT_EQ(runs[i].ended, cases[i].ended);
    EXPECT_EQ(runs[i].timedOut, cases[i].timedOut);
    EXPECT_EQ(runs[i].signal, cases[i].signal);
    if (cases[i].ended) EXPECT_EQ(runs[i].said, "run " + std::to_string(i) + std::string("\0\n\x08", 3));
    else EXPECT_EQ(runs[i].said, "");
  }
  // A single run is a series of one.
  const BoundedRun one = RunBounded([] { return std::string("one"); }, std::chrono::seconds(20));
  EXPECT_TRUE(one.ended);
  EXPECT_EQ(one.said, "one");
}

}  // namespace
}  // namespace zano::test
