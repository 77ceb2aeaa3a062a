// The automatic search's loops over the profit and loss rates.
#include "signal/AutoSearch.h"

#include <utility>
#include <vector>

namespace zano {

namespace {

std::vector<std::pair<bool, bool>> Combinations(const AutoSwitches& s) {
  if (s.bothTake && s.bothStop) return {{false, false}, {false, true}, {true, false}, {true, true}};
  if (s.bothStop) return {{s.take, false}, {s.take, true}};
  if (s.bothTake) return {{false, s.stop}, {true, s.stop}};
  return {{s.take, s.stop}};
}

}  // namespace

int AutoSearchLoop(const AutoSwitches& switches, const AutoSearchHost& host) {
  const auto combinations = Combinations(switches);
  const int profitStep = host.profitRange().step;
  const int lossStep = host.lossRange().step;
  if (profitStep <= 0 || lossStep <= 0) return 0;
  int runs = 0;
  bool ended = false;
  // The boxes are read again before every pass: a value below "from" moves up to it, one
  // above "to" ends that loop, so narrowing a range while the search runs takes effect.
  for (int p = host.profitRange().from; !ended; p += profitStep) {
    const AutoRange profit = host.profitRange();
    if (p < profit.from) p = profit.from;
    if (p > profit.to) break;
    for (int q = host.lossRange().from; !ended; q += lossStep) {
      const AutoRange loss = host.lossRange();
      if (q < loss.from) q = loss.from;
      if (q > loss.to) break;
      for (const auto& [take, stop] : combinations) {
        host.run(p, q, take, stop);
        ++runs;
        host.yield();
      }
      while (host.paused() && !host.stopped()) host.yield();
      ended = host.stopped();
    }
  }
  return runs;
}

}  // namespace zano
