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

namespace zano {

// Writes `date` of option product `master` (menu label `label`) as `board` holds it
// after ContRead to `file` (nullptr: the printer). Nothing without option lines.
void ContPrint(std::FILE* file, const CodeRec& master, const std::string& label, int date, const ContBoard& board);

}  // namespace zano
