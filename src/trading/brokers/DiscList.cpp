/*
 * Holds discount steps as display lines, newest first, while the file's records run oldest first.
 * Load and Write therefore both walk backwards. The text is the sole copy of a step between them,
 * so the date must stay in bytes 0 to 5 and the percent must start at byte 7.
 */
#include "brokers/DiscList.h"

#include "Cp932.h"
#include "brokers/BrokerFiles.h"
#include "calendar/Calendar.h"
#include "files/TradeFiles.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

namespace zano {

using namespace literals;

namespace {

std::string Line(std::int32_t yymmdd, float percent) {
  return FormatLong("000000", yymmdd) + " " + FormatSingle("##0.0", percent) + "％"_sj;
}

std::int32_t LineDate(const std::string& line) { return DiscFullDate(ValLong(line.substr(0, 6))); }

}  // namespace

DiscList::DiscList(std::string dir, int n) : folder(std::move(dir)), account(n) {}

BrokerStatus DiscList::Load() {
  lines.clear();
  BrokerStatus status = BrokerStatus::Ok;
  const std::vector<DiscStep> steps = DiscRead(folder, account, &status);
  unread = status == BrokerStatus::Failed;
  // The record's full date is cut to six digits: 20240401 becomes 240401.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) lines.push_back(Line(it->start % 1000000, it->percent));
  return status;
}

DiscList::Refusal DiscList::Put(const std::string& dateText, const std::string& percentText) {
  int status = ValOk;
  std::int32_t yymmdd = ValLong(dateText, &status);
  if (status != ValOk || yymmdd < 0) return Refusal::Date;
  // A date typed in full is kept as its six digits when they read back as the same day.
  if (yymmdd > 999999) {
    // 20240401 shortens to 240401 and reads back the same, so it passes. 20500101 would read back
    // as 1950 and is refused.
    if (yymmdd > 99999999 || DiscFullDate(yymmdd % 1000000) != yymmdd) return Refusal::Date;
    yymmdd %= 1000000;
  }
  const std::int32_t full = DiscFullDate(yymmdd);
  const int month = full / 100 % 100, day = full % 100;
  // The month is checked before MonthDays is asked about it.
  if (month < 1 || month > 12 || day < 1 || day > MonthDays(full / 10000, month)) return Refusal::Date;
  const float percent = ValSingle(percentText, &status);
  // Written as a negated range so that a NaN is refused too.
  if (status != ValOk || !(percent >= 0.0f && percent <= 100.0f)) return Refusal::Percent;
  const std::string line = Line(yymmdd, percent);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::int32_t at = LineDate(lines[i]);
    if (at == full) {
      lines[i] = line;
      return Refusal::None;
    }
    // The first older line marks the place that keeps the order newest first.
    if (at < full) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i), line);
      return Refusal::None;
    }
  }
  // Reached when the list is empty or each line is newer.
  lines.push_back(line);
  return Refusal::None;
}

void DiscList::Remove(int row) {
  if (row >= 0 && row < static_cast<int>(lines.size())) lines.erase(lines.begin() + row);
}

std::pair<std::string, std::string> DiscList::Boxes(int row) const {
  if (row < 0 || row >= static_cast<int>(lines.size())) return {};
  const std::string& line = lines[static_cast<std::size_t>(row)];
  return {line.substr(0, 6), line.substr(7, 5)};
}

bool DiscList::Write() const {
  if (unread) return false;
  std::vector<DiscStep> steps;
  for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    steps.push_back({LineDate(*it), ValSingle(it->substr(7, 5))});
  return DiscWrite(folder, account, steps) == BrokerStatus::Ok;
}

std::string DiscList::FileName() const { return AccountFile(folder, "DISC", account, ".DAT"); }

}  // namespace zano
