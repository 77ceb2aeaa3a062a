// The automatic search's loops: the pairs and switch combinations run, ranges changed
// while running, pause and stop.
#include "signal/AutoSearch.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace zano;

namespace {

struct Recorder {
  AutoRange profit{100, 400, 50}, loss{100, 400, 50};
  std::vector<std::tuple<int, int, bool, bool>> runs;
  std::function<void()> afterRun;
  bool pausedFlag = false, stoppedFlag = false;
  int yields = 0;
  AutoSearchHost Host() {
    AutoSearchHost h;
    h.profitRange = [this] { return profit; };
    h.lossRange = [this] { return loss; };
    h.run = [this](int p, int q, bool take, bool stop) {
      runs.emplace_back(p, q, take, stop);
      if (afterRun) afterRun();
    };
    h.yield = [this] {
      ++yields;
      if (pausedFlag && yields > 5) pausedFlag = false;  // the user presses 再開
    };
    h.paused = [this] { return pausedFlag; };
    h.stopped = [this] { return stoppedFlag; };
    return h;
  }
};

TEST(AutoSearchTest, PairsAndSwitchCombinations) {
  struct Case {
    bool bothTake, bothStop;
    int runs;
    std::vector<std::pair<bool, bool>> firstPair;
  };
  const Case cases[] = {
      {false, false, 49, {{true, false}}},
      {false, true, 98, {{true, false}, {true, true}}},
      {true, false, 98, {{false, false}, {true, false}}},
      {true, true, 196, {{false, false}, {false, true}, {true, false}, {true, true}}},
  };
  for (const Case& c : cases) {
    Recorder r;
    AutoSwitches s{c.bothTake, c.bothStop, true, false};
    EXPECT_EQ(AutoSearchLoop(s, r.Host()), c.runs);
    ASSERT_EQ(r.runs.size(), static_cast<std::size_t>(c.runs));
    for (std::size_t i = 0; i < c.firstPair.size(); ++i) {
      EXPECT_EQ(std::get<0>(r.runs[i]), 100);
      EXPECT_EQ(std::get<1>(r.runs[i]), 100);
      EXPECT_EQ(std::make_pair(std::get<2>(r.runs[i]), std::get<3>(r.runs[i])), c.firstPair[i]);
    }
    EXPECT_EQ(std::get<0>(r.runs.back()), 400);
    EXPECT_EQ(std::get<1>(r.runs.back()), 400);
  }
}

TEST(AutoSearchTest, RangesReadAgainWhileRunning) {
  // Lowering the profit range's "to" ends its loop at the next pass; raising the loss
  // range's "from" moves the next loss rate up to it.
  Recorder r;
  r.afterRun = [&] {
    if (r.runs.size() == 3) {
      r.profit.to = 100;
      r.loss.from = 300;
    }
  };
  AutoSearchLoop({}, r.Host());
  std::vector<std::pair<int, int>> pairs;
  for (const auto& run : r.runs) pairs.emplace_back(std::get<0>(run), std::get<1>(run));
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{100, 100}, {100, 150}, {100, 200}, {100, 300}, {100, 350}, {100, 400}}));

  Recorder empty;
  empty.profit = {400, 100, -50};  // from above to gives no run whatever the step
  EXPECT_EQ(AutoSearchLoop({}, empty.Host()), 0);
  empty.profit = {100, 400, 0};    // a step that would never end is not run
  EXPECT_EQ(AutoSearchLoop({}, empty.Host()), 0);
}

TEST(AutoSearchTest, StopLetsThePairFinishAndPauseWaits) {
  Recorder r;
  r.afterRun = [&] {
    if (r.runs.size() == 6) r.stoppedFlag = true;  // 検索中止 during the second pair
  };
  EXPECT_EQ(AutoSearchLoop({true, true, false, false}, r.Host()), 8);

  Recorder paused;
  paused.pausedFlag = true;
  paused.loss = {100, 150, 50};
  paused.profit = {100, 100, 50};
  EXPECT_EQ(AutoSearchLoop({}, paused.Host()), 2);
  EXPECT_GT(paused.yields, 5);
}

}  // namespace
