/*
 * Finds a stock's day in two outside sources. The archive's open reads one head record and one
 * stock record into memory; day then goes from the date through a one-byte entry number to six
 * packed bytes, which GpkDecode turns into prices. The daily file stays open instead, and find
 * reads one record at a time through the date index shared in Env(). Its cursor only moves down,
 * so after an open the dates must be asked for in falling order.
 */
#include "store/StockArchive.h"

#include "NativePath.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zano {

// The other prices are stored as steps above the low, all in the unit 10^priceExp. With multiplier
// 1, b1 = 0xA5 and b0 = 16 give unit 10 and low (256 + 16) * 10 = 2720; b2 = 3 makes the open
// 2750, and b5 = 7 with volume exponent 2 makes 700 shares. The multiplier leaves the volume
// alone.
bool GpkDecode(std::string_view entry, std::int32_t multiplier, GpkDay& day) {
  if (entry.size() < gpkrec::EntryLength) return false;
  const auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(entry[i])); };
  if ((b(1) & 0x80) == 0) return false;
  const int volumeExp = static_cast<int>((b(1) >> 4) & 7);
  const int priceExp = static_cast<int>((b(1) >> 2) & 3);
  const double unit = std::pow(10.0, priceExp);
  const double low = static_cast<double>((b(1) & 3) * 256 + b(0)) * unit;
  const double m = multiplier;
  day.Low = static_cast<float>(low * m);
  day.Open = static_cast<float>((low + b(2) * unit) * m);
  day.High = static_cast<float>((low + b(3) * unit) * m);
  day.Close = static_cast<float>((low + b(4) * unit) * m);
  day.Volume = b(5) * std::pow(10.0, volumeExp);
  return true;
}

std::int32_t CorpMultiplier(std::int32_t code) {
  const PairTable& t = Env().CorpScale;
  if (t[1].empty()) return 1;
  // Entries 1 .. (1, 0), as far as both rows reach.
  const std::size_t entries = static_cast<std::size_t>(std::max(0, t[1][0]));
  // Slot 0 of the second row is the entry count, so a count of 5 over rows of 4 stops at index 3.
  const std::size_t n = std::min({entries + 1, t[0].size(), t[1].size()});
  for (std::size_t i = 1; i < n; ++i)
    if (t[0][i] == code) return t[1][i];
  return 1;
}

namespace {

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

}  // namespace

bool GpkArchive::open(const std::string& code, int year) {
  close();
  const Environment& e = Env();
  if (e.GpxDir.empty() || code.size() != 4 || !AllDigits(code)) return false;
  const int d = code[0] - '0';
  const int t = std::stoi(code.substr(1));

  char yy[8];
  std::snprintf(yy, sizeof yy, "%02d", ((year % 100) + 100) % 100);
  const std::string headName = std::string(yy) + "(HEAD).GPK";
  const std::string stockName = std::string(yy) + "(" + std::to_string(d) + "000).GPK";

  std::string folder = e.GpxDir;
  if (folder.back() != '\\') folder += '\\';
  // The head file alone picks the folder, so head and stock file come from the same place.
  if (!FileExists(folder + headName)) {
    if (e.CdRoot.empty()) return false;
    folder = e.CdRoot + "ZANO\\HOST\\CORP\\";
  }
  if (!FileExists(folder + headName) || !FileExists(folder + stockName)) return false;

  // Files there that cannot be read whole are told, not taken for an archive without
  // the stock: a stock's days would go missing as fact.
  RecordFile head, stock;
  const auto refused = [&](const std::string& name) {
    unread_ = folder + name;
    head_.clear();
    stock_.clear();
    return false;
  };
  if (!head.open(nativePath(folder + headName), RecordFile::Mode::Read, gpkhead::Length) || !head.whole())
    return refused(headName);
  if (!stock.open(nativePath(folder + stockName), RecordFile::Mode::Read, gpkrec::Length) || !stock.whole())
    return refused(stockName);
  const IoStatus headRead = head.read(d + 1, head_);
  if (headRead == IoStatus::Failed) return refused(headName);
  if (headRead != IoStatus::Ok) return false;
  // Code 7203 reads head record 8 and the number at 512 + 2 * 203 = 918.
  const std::int16_t record = field::getI16(head_, gpkhead::Records + 2 * static_cast<std::size_t>(t));
  if (record <= 0) return false;
  const IoStatus stockRead = stock.read(record, stock_);
  if (stockRead == IoStatus::Failed) return refused(stockName);
  if (stockRead != IoStatus::Ok) return false;

  multiplier_ = CorpMultiplier(std::stoi(code));
  year_ = year;
  open_ = true;
  return true;
}

void GpkArchive::close() {
  open_ = false;
  unread_.clear();
  year_ = 0;
  multiplier_ = 1;
  head_.clear();
  stock_.clear();
}

bool GpkArchive::day(int month, int day, GpkDay& out) const {
  if (!open_ || month < 1 || month > 12 || day < 1 || day > 31) return false;
  // The unsigned cast keeps entry numbers 128 .. 255 from turning negative as an index.
  const auto entry = static_cast<unsigned char>(head_[gpkhead::DayTable + 32 * static_cast<std::size_t>(month - 1) +
                                                      static_cast<std::size_t>(day)]);
  if (entry == 0) return false;
  // Entry 255 starts at 1546 and ends exactly at the record's 1552 bytes.
  const std::size_t at = gpkrec::Entries + gpkrec::EntryLength * entry;
  return GpkDecode(std::string_view(stock_).substr(at, gpkrec::EntryLength), multiplier_, out);
}

bool NetDeFile::open(const std::string& code, int date) {
  close();
  const Environment& e = Env();
  if (e.NetDeDates[1].empty() || e.NetDeDates[1][0] < 1) return false;
  const std::string name = e.NetDeDir + "DD\\" + code + "0";
  if (!FileExists(name)) return false;
  if (!file_.open(nativePath(name), RecordFile::Mode::Read, kDdRecLen) || !file_.whole()) {
    file_.close();
    unread_ = name;
    return false;
  }
  NetDeIndex(file_);
  // Looked up after NetDeIndex, which refreshes the index, so the cursor starts from the new
  // count.
  const PairTable& t = Env().NetDeDates;
  // The cursor stops at entry 1 even when that is later than the date; find's equality test then
  // rejects it.
  cursor_ = std::min<std::int64_t>(t[1].empty() ? 0 : t[1][0], static_cast<std::int64_t>(t[0].size()) - 1);
  while (cursor_ > 1 && t[0][static_cast<std::size_t>(cursor_)] > date) --cursor_;
  return true;
}

void NetDeFile::close() {
  file_.close();
  unread_.clear();
  cursor_ = 0;
}

bool NetDeFile::find(int date, std::string& record) {
  const PairTable& t = Env().NetDeDates;
  if (!file_.isOpen() || t[1].empty() || t[1][0] < 1 || cursor_ < 1) return false;
  // Limited again on each call, because the index is shared and may have become shorter since
  // open.
  const std::int64_t last = std::min<std::int64_t>({cursor_, static_cast<std::int64_t>(t[0].size()) - 1,
                                                    static_cast<std::int64_t>(t[1].size()) - 1});
  cursor_ = last;
  if (cursor_ < 1) return false;
  while (cursor_ > 1 && t[0][static_cast<std::size_t>(cursor_)] > date) --cursor_;
  // A date not in the index leaves the cursor in place, ready for an earlier one.
  if (t[0][static_cast<std::size_t>(cursor_)] != date) return false;
  return file_.read(t[1][static_cast<std::size_t>(cursor_)], record) == IoStatus::Ok;
}

}  // namespace zano
