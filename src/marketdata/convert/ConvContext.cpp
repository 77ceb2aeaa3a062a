// Yielding, pausing and reporting of a conversion run.
#include "convert/ConvContext.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "MessageHold.h"
#include "NativePath.h"
#include "Seams.h"
#include "SysFile.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <thread>

namespace zano {

using namespace literals;

bool ConvWait(ConvContext& context) {
  // Painting after every row would cost more than the conversion itself; a few
  // milliseconds between yields keep the buttons answering at once.
  const auto t = std::chrono::steady_clock::now();
  // A pause skips the 20 ms limit: pressed 5 ms after the last yield, it still lets events run at
  // once.
  if (t - context.yieldedAt >= std::chrono::milliseconds(20) || context.Paused()) {
    context.Yield();
    // The time is taken again after Yield, so painting that itself lasts longer than 20 ms does
    // not make the very next call yield too.
    context.yieldedAt = std::chrono::steady_clock::now();
  }
  // Yield has to stay inside this loop, since it runs the button presses that end the pause.
  // Cancelled is tested as well, so a run can be cancelled without being resumed first.
  while (context.Paused() && !context.Cancelled()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    context.Yield();
  }
  return !context.Cancelled();
}

// A status without a case here gives an empty text. A new kind of refusal therefore needs its own
// case, or its block in the report shows only the number of days.
std::string PriceWriteStatusText(PriceWriteStatus status) {
  switch (status) {
    case PriceWriteStatus::BadArgument: return "コード・日付・限月が不正なため保存できません"_sj;
    case PriceWriteStatus::RecordRange: return "日付が範囲外のため保存できません"_sj;
    case PriceWriteStatus::Overflow: return "値が大きすぎるため保存できません"_sj;
    case PriceWriteStatus::FolderFailed: return "フォルダを作成できません"_sj;
    case PriceWriteStatus::CdCopyFailed: return "ＣＤのファイルを複写できません"_sj;
    case PriceWriteStatus::OpenFailed: return "ファイルを開けません"_sj;
    case PriceWriteStatus::ReadFailed: return "ファイルを読めません"_sj;
    case PriceWriteStatus::WriteFailed: return "ファイルに書き込めません"_sj;
    case PriceWriteStatus::BadStrike: return "行使価格がフォルダ名にならないため保存できません"_sj;
    case PriceWriteStatus::Damaged: return "ファイルのその日の記録が壊れているため保存できません"_sj;
    case PriceWriteStatus::BadValue: return "値が範囲外のため保存できません"_sj;
    default: return {};
  }
}

std::string PriceWriteDetail(PriceWriteStatus status, float strike) {
  if (status != PriceWriteStatus::BadStrike) return {};
  // to_chars writes the shortest form and no terminating zero, so the string is built up to r.ptr:
  // -100 becomes "-100", 102.5 becomes "102.5".
  char text[32];
  const auto r = std::to_chars(text, text + sizeof text, strike);
  return "行使価格"_sj + std::string(text, r.ptr);
}

void ConvFailures::Add(const std::string& code, PriceWriteStatus status, int date, const std::string& detail) {
  std::string item = std::to_string(date);
  if (!detail.empty()) item += "(" + detail + ")";
  // Entries are matched on code and status together and keep the order of their first failure.
  // Both lists grow by one on each call, so they stay equally long.
  for (Entry& e : entries_) {
    if (e.code == code && e.status == status) {
      e.dates.push_back(date);
      e.items.push_back(std::move(item));
      return;
    }
  }
  entries_.push_back({code, status, {date}, {std::move(item)}});
}

void ConvFailures::Report(ConvContext& context, const std::string& path) {
  for (const Entry& e : entries_) {
    std::vector<std::string> lines;
    // The heading carries the first day added, which is the latest one when an importer runs from
    // new to old.
    lines.push_back(ConvErrSummary(e.code, e.dates.empty() ? 0 : e.dates.front(), CodeName(e.code)));
    lines.push_back(path);
    // This counts refused rows: two strikes refused on one day are added separately and count as
    // two.
    lines.push_back(PriceWriteStatusText(e.status) + "（"_sj + std::to_string(e.dates.size()) + "日）"_sj);
    std::string days;
    for (std::size_t i = 0; i < e.items.size(); ++i) {
      days += (days.empty() ? "" : " ") + e.items[i];
      // Plain eight-digit days reach 71 bytes at the eighth, so a line holds eight of them; the
      // second test flushes the shorter rest.
      if (days.size() > 70 || i + 1 == e.items.size()) {
        lines.push_back(days);
        days.clear();
      }
    }
    ConvErrWrite(lines);
    for (const std::string& l : lines) context.Log(l);
  }
  entries_.clear();
}

std::string ConvErrSummary(const std::string& code, int date, const std::string& name) {
  // The remainder drops the century and the picture keeps leading zeros: 20050103 gives "050103".
  std::string head = "[" + code + "]" + (date > 0 ? FormatLong("000000", date % 1000000) : std::string("xxxxxx")) +
                     "："_sj + name;
  // Cut at 50 bytes without leaving half of a double-byte character, then pad.
  std::string cut = ByteLeft(head, 50);
  if (static_cast<int>(cut.size()) == 50 && ByteKind(head, 50) == 1) cut.pop_back();
  cut.resize(50, ' ');
  const std::time_t t = std::chrono::system_clock::to_time_t(now());
  std::tm local{};
  localtime_r(&t, &local);
  char when[40];
  std::snprintf(when, sizeof when, "%02d-%02d-%04d/%02d:%02d:%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return cut + "(変換日："_sj + when + ")";
}

void ConvMasterUnreadTell(ConvContext& context, const std::string& code, int date) {
  const std::vector<std::string> lines = {ConvErrSummary(code, date, ""),
                                          Env().MenuDir + "CODE0000.DEF を読めないため、このページは変換していません。"_sj};
  (void)ConvErrWrite(lines);
  for (const std::string& l : lines) context.Log(l);
}

bool ConvErrWrite(const std::vector<std::string>& lines) {
  if (tellsDropped()) return true;
  std::string text = "\r\n";
  for (const std::string& l : lines) text += l + "\r\n";
  const int out = sys::open(nativePath(kConvErrFile).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (out < 0) return false;
  const bool written = writeAll(out, text);
  // close comes first in the expression so that it runs even after a failed write, and its own
  // failure also makes the result false.
  return sys::close(out) == 0 && written;
}

}  // namespace zano
