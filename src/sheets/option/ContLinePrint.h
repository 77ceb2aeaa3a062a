#pragma once
// The option price list as fixed-width text for the printer or the output file: the
// product's name line with the month it follows, a header, the rows of a date range and
// the closing "*". Fields follow each other without separators; the price fields are as
// wide as the first month's display template plus two (at least six), as on the board's
// printed day.
#include "master/CodeRec.h"
#include "option/ContLineRead.h"

#include <cstdio>
#include <string>

namespace zano {

// The month note after the name for month choice `choice` of `rows`' months: "（当限）"
// for 0, "（先限）" beyond the months, else "（yy年mm月限）" (the window's title writes the
// year in four digits).
std::string ContLineMonthNote(const ContLineRows& rows, int choice, bool longYear);

// Writes the rows of `rows` (strike `strike`, an 8-character list entry) dated between
// `top` and `end` to `file` (nullptr: the printer). With `end` before `top` the rows go
// from `top` back to `end`, newest first; otherwise from `top` on to `end`, oldest first.
// 前比 compares each row with the next older row of the list.
void ContLinePrint(std::FILE* file, const CodeRec& master, const std::string& label, int choice,
                   const ContLineRows& rows, const std::string& strike, int top, int end);

}  // namespace zano
