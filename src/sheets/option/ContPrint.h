#pragma once
// One day of the option board as fixed-width text for the printer or the output file:
// the product's name line, a header, the totals line (several months and volume or open
// interest kept), then every option line that holds a price or open interest. Fields
// follow each other without separators; the price fields are as wide as the option's
// display template plus two (at least six), so the days of a run line up in one file.
#include "master/CodeRec.h"
#include "option/ContRead.h"

#include <cstdio>
#include <string>
#include <vector>

namespace zano {

// The columns the board's printed day and the option list's printed rows share: price
// fields as wide as the first month's display template plus two (at least six), the
// sessions the master names, 出来高 and 取組高 where the master keeps them.
struct OptionPrintColumns {
  // `first`: the first month's display template, trimmed; `several`: more than one month
  // (the lines name theirs).
  OptionPrintColumns(const CodeRec& master, const std::string& first, bool several);

  // `text` right-aligned in a price field, cut at its left when longer.
  std::string Right(const std::string& text) const;
  // The opening of a print: the name line `name`, "*" and the head line.
  void Open(std::FILE* file, const std::string& name) const;

  int w = 4;  // the template's width
  bool several = false, volume = false, interest = false;
  std::vector<std::string> sessions;  // the named sessions, in the master's order
};

// Writes `date` of option product `master` (menu label `label`) as `board` holds it
// after ContRead to `file` (nullptr: the printer). Nothing without option lines.
void ContPrint(std::FILE* file, const CodeRec& master, const std::string& label, int date, const ContBoard& board);

}  // namespace zano
