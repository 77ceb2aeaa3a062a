// The accounting period of the account windows.
#include "brokers/FiscalPeriod.h"

#include "brokers/BrokerFiles.h"
#include "text/NumberFormat.h"

namespace zano {

void FiscalPeriod::PeriodOpen(const std::string& folder, const std::vector<int>& records, std::int32_t date) {
  DataRec rec;
  // With no records nothing is read, and the fiscal start is that of a fresh DataRec.
  periodUnread_ = !records.empty() && DataRecRead(folder, records[0], rec) == BrokerStatus::Failed;
  top_ = ValLong(rec.fiscalStart);
  last_ = 0;
  CalcPeriod(date, top_, last_);
  backEnabled_ = true;
  nextEnabled_ = currentEnabled_ = false;
}

bool FiscalPeriod::Previous() {
  // Dates are yyyymmdd, so 10000 is one year: 20240401 becomes 20230401.
  CalcPeriod(top_ - 10000, top_, last_);
  backEnabled_ = top_ / 10000 > 1980;
  nextEnabled_ = currentEnabled_ = true;
  return true;
}

bool FiscalPeriod::Next(std::int32_t today) {
  std::int32_t s = top_, e = 0;
  CalcPeriod(today, s, e);
  backEnabled_ = true;
  // The shown period already reaches the end of today's, so nothing moves.
  if (last_ >= e) return false;
  // Same start but an earlier end: the period is worked out again without stepping a year.
  if (top_ == s) CalcPeriod(top_, top_, last_);
  else CalcPeriod(top_ + 10000, top_, last_);
  nextEnabled_ = currentEnabled_ = top_ != s;
  return true;
}

bool FiscalPeriod::PeriodCurrent(std::int32_t date) {
  CalcPeriod(date, top_, last_);
  backEnabled_ = true;
  nextEnabled_ = currentEnabled_ = false;
  return true;
}

}  // namespace zano
