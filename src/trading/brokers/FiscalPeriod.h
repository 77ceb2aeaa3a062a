#pragma once
// The accounting period a window over an account shows (the closed-position window, the
// book): from the first account's fiscal start, and the moves 前期, 次期 and 今期 with the
// buttons they leave enabled.
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

class FiscalPeriod {
 public:
  // 前期 and 次期 (against today's period); true when the period was set again (the
  // caller reloads). 次期 at today's period moves nothing.
  bool Previous();
  bool Next(std::int32_t today);
  bool PreviousEnabled() const { return backEnabled_; }
  bool NextEnabled() const { return nextEnabled_; }
  bool CurrentEnabled() const { return currentEnabled_; }
  std::int32_t Top() const { return top_; }
  std::int32_t Last() const { return last_; }
  // Sets the period directly (a test starting from a given period).
  void SetPeriod(std::int32_t top, std::int32_t last) { top_ = top, last_ = last; }

 protected:
  // The period of `date` from the fiscal start of the first of `records`; 前期 enabled,
  // 次期 and 今期 disabled.
  void PeriodOpen(const std::string& folder, const std::vector<int>& records, std::int32_t date);
  // 今期: the period of `date` again.
  bool PeriodCurrent(std::int32_t date);

  std::int32_t top_ = 0, last_ = 0;
  // The first account's record, which holds the fiscal start, could not be read: the
  // period is a guess, and what a window loads for it is no account's.
  bool periodUnread_ = false;
  bool backEnabled_ = true, nextEnabled_ = false, currentEnabled_ = false;
};

}  // namespace zano
