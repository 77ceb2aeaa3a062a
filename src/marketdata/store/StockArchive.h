#pragma once
// The outside stock-data sources the store falls back to for a stock day it does not
// hold: the yearly GPX archives (read only) and the daily files of the outside chart
// program. Both belong to other programs; only the fields used here are decoded.
#include "RecordFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zano {

// GpkHeadRec: one per first code digit d (record d + 1) of the file yy + "(HEAD).GPK".
namespace gpkhead {
constexpr int Length = 2560;
// Month M's day table: byte D (1 .. 31) at DayTable + 32 * (M - 1) + D is the day's entry
// number 1 .. 255 in the stock's GpkRec, 0 for none.
constexpr std::size_t DayTable = 128;
// 16-bit record numbers in the stock file, by the last three code digits 000 .. 999;
// 0 or less: the stock is not in the archive.
constexpr std::size_t Records = 512;
}  // namespace gpkhead

// GpkRec: one stock's year in the file yy + "(" + d + "000).GPK" beside the head file.
namespace gpkrec {
constexpr int Length = 1552;
constexpr std::size_t Entries = 16;  // day entries 0 .. 255, six bytes each
constexpr std::size_t EntryLength = 6;
}  // namespace gpkrec

// One decoded day entry.
struct GpkDay {
  float Open = 0;   // 始値
  float High = 0;   // 高値
  float Low = 0;    // 安値
  float Close = 0;  // 終値
  double Volume = 0;  // 出来高, shares
};

// Decodes the six bytes b0 .. b5 of a day entry; the prices are multiplied by
// `multiplier`. False (and `day` untouched) when the entry's present bit is clear or
// the bytes are fewer than six.
bool GpkDecode(std::string_view entry, std::int32_t multiplier, GpkDay& day);

// The price multiplier of a stock from CorpScale: the first entry whose code equals
// `code`, else 1.
std::int32_t CorpMultiplier(std::int32_t code);

// One year of the archive for one stock, read from GpxDir (an empty GpxDir switches the
// source off) or, when the head file is not there, from the data CD's "ZANO\HOST\CORP\".
// Both records are read at open, so nothing stays open afterwards.
class GpkArchive {
 public:
  // Looks the stock `code` (four digits) up in the archive of `year`. False when the
  // source is off, a file is missing, or the stock is not in that year's archive, and
  // when a file is there but cannot be read whole (unread() names it).
  bool open(const std::string& code, int year);
  void close();
  bool isOpen() const { return open_; }
  // The system name of the archive file the last open found there but could not read,
  // or not a whole number of records: the stock's days from it are not known. Empty for
  // none.
  const std::string& unread() const { return unread_; }
  int year() const { return year_; }
  // The entry of month/day, multiplied by the stock's multiplier. False when the day
  // has no entry or the entry is not present.
  bool day(int month, int day, GpkDay& out) const;

 private:
  bool open_ = false;
  int year_ = 0;
  std::int32_t multiplier_ = 1;
  std::string head_;
  std::string stock_;
  std::string unread_;
};

// DdRec, the chart program's 36-byte daily record (kDdRecLen): its date comes from
// NetDeDate; floats 1 .. 4 at these offsets are 始値, 高値, 安値 and 終値, float 5 the
// volume in thousands of shares.
namespace ddrec {
constexpr std::size_t Open = 4;
constexpr std::size_t High = 8;
constexpr std::size_t Low = 12;
constexpr std::size_t Close = 16;
constexpr std::size_t Volume = 20;
}  // namespace ddrec

// The chart program's file of one stock, NetDeDir + "DD\" + code + "0", found through
// the shared date index NetDeDates. The cursor walks only downwards, as readers ask for
// falling dates.
class NetDeFile {
 public:
  // Opens the stock's file when the date index holds entries and the file exists,
  // refreshes the index from it and puts the cursor on the last entry not after `date`.
  bool open(const std::string& code, int date);
  void close();
  bool isOpen() const { return file_.isOpen(); }
  // The file's system name when the last open found it there but could not open it, or
  // not a whole number of records: its days are not known. Empty for none.
  const std::string& unread() const { return unread_; }
  // The record of `date` when the index has it (the cursor moves down to it).
  bool find(int date, std::string& record);

 private:
  RecordFile file_;
  std::int64_t cursor_ = 0;
  std::string unread_;
};

}  // namespace zano
