#pragma once
// The year slots of the days an import or a save wrote. Whoever writes a day's contract
// months notes the day here; once every month is written, each noted day's slot is
// stored from the day's months as the store then holds them (YearSlotWrite), so that the
// order in which the months came, and what the store held before, decide nothing.
#include "store/PriceStore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zano {

// A day's totals as a source gave them (a host's total row, the entry window's totals
// row). Their firm counts (売店, 買店) go with the slot; the rest is stored as given only
// where the day's months cannot make the slot, which a chart load leaves alone too.
struct GivenTotals {
  PriceValues values{};
  PriceFlags flags{};
};

class YearTotals {
 public:
  // A day of product `code` whose months were written, with the day's list of months
  // (`months` and `listed`, as TukiList gives them), and the totals its source gave, if
  // any. A day listing fewer than two months has no slot and is not kept. A day noted
  // again is kept once, with the totals given last.
  void Note(const std::string& code, int date, const TukiArrays& months, int listed,
            const GivenTotals* given = nullptr);
  bool empty() const { return products_.empty(); }

  // What became of a day whose slot was not stored: a refusal of YearSlotWrite (status
  // BadArgument and above), or ReadFailed when a month file of the day, or the product's
  // master record, could not be read.
  using Failed = std::function<void(const std::string& code, int date, PriceWriteStatus status)>;
  // Stores the slot of every noted day, product by product and day by day, each month
  // file read once, and forgets the days. A day whose month has no record for it keeps
  // its slot, or takes the totals given for it. The last year file stays open in
  // `writer` (closed at once with a quote time, which stamps it).
  void Store(PriceWriter& writer, int quoteTime, const Failed& failed);

 private:
  struct Day {
    int listed = 0;  // the months the day lists
    std::vector<std::pair<std::int32_t, std::int32_t>> months;  // those it holds: month key, first trading day
    std::optional<GivenTotals> given;
  };
  std::map<std::string, std::map<int, Day>> products_;
  // The day noted last: the rows of a day mostly come together.
  std::string lastCode_;
  int lastDate_ = 0;
  Day* last_ = nullptr;
};

}  // namespace zano
