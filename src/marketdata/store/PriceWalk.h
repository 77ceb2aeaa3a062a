#pragma once
// What the day walks over the price store read alike (the chart's load and the
// contract-month list): a contract month's file read whole and its records by number, the
// year-totals file's local name with the CD's copy taken over, and a stock's day from its
// outside sources (the day file and the year archive).
#include "store/PriceStore.h"
#include "store/StockArchive.h"

#include <cstdint>
#include <string>

namespace zano {

// A contract month's price file as read whole: a contract's file is a few hundred
// records, and a day of the walk then costs no system call.
struct MonthFile {
  std::string data;
  std::int64_t count = 0;
};

// Reads the price file `name` from the folder `local`, else from the CD's folder `cd`
// (empty: none): its records up to MaxRecord (a longer file is read that far), none when
// the read fails. False, and `file` untouched, when neither folder holds it or `name` is
// empty.
bool MonthFileRead(const std::string& local, const std::string& cd, const std::string& name, MonthFile& file);
// Record `r` (1 .. file.count) of the file.
PriceRec MonthFileRecord(const MonthFile& file, std::int64_t r);

// The local path of `year`'s totals file in the folder `local`, its copy on the CD (`cd`,
// empty: none) taken over first when only the CD has one.
std::string YearFileLocal(const std::string& local, const std::string& cd, int year);

// A stock's day `d` from its day file, when open and holding the day: the four prices and
// the volume (thousands in the file). True when the day was found.
bool DdDayFill(NetDeFile& dd, int d, PriceRec& day);
// The same from the year archive, when open and holding the day.
bool GpkDayFill(GpkArchive& archive, int d, PriceRec& day);

}  // namespace zano
