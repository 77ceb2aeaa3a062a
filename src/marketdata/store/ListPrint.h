#pragma once
// The day lines and the trading breakdown of one product on one day, written to a report
// file or printed: the list windows, the manual entry window and the positions windows
// print and write out their days through these; and the cell texts with which the
// sheets and the entry window show a value table's prices.
#include "master/CodeRec.h"
#include "store/ListRead.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace zano {

// A price cell: "-" for 0, else the value by "###" + the month's display template
// (`display`, as TukiList gives it) without leading blanks; the overflow form for one
// too wide for it.
std::string ListPriceText(const std::string& display, float value);
// The 前日比 cell of a value-table row: the day's price (the last positive of columns
// 1 .. 6) less the previous day's (column 19), each through its decimal text so that
// float noise never shows; "0" for no change, "-" without a previous price or without a
// price that day; a change too wide for "+" and the template, the overflow form.
std::string ListChangeText(const ListRow& row, const std::string& display);

// `file`: the open report file, nullptr for the printer. `months` and `formats`: the
// month keys and display templates of the day's contract months, entries 1 .. n (as
// TukiList fills TukiMonth and TukiDisplay). `values`: the value table of ListRead; the
// totals lines print the counts of months 1 .. n as ListTotals sums them, the figures the
// sheet's totals row shows, not row 0's Single, which rounds them past 2^24.
// `layout` and `labelWidth` are not used by the day lines.
void ListPrintData(const CodeRec& rec, std::FILE* file, int layout, int record, int date,
                   const std::vector<std::int32_t>& months, const std::vector<std::string>& formats, int n,
                   const ListValues& values, int labelWidth);

// `layout`: 1 prices and breakdown, 2 prices with volume and open interest, 3 breakdown
// only. `heading` and `trailer` (in/out): the heading is written for the first day and
// the trailer after the last; with more than one month both are set to 1 on entry.
void ListPrintBaibai(const CodeRec& rec, std::FILE* file, int layout, int record, int date,
                     const std::vector<std::int32_t>& months, const std::vector<std::string>& formats, int n,
                     const ListValues& values, int labelWidth, int& heading, int& trailer);

}  // namespace zano
