#pragma once
// The output date-range dialog: before a list window writes its days to a file or prints
// them, the user chooses the range of dates and (for a file) its name, preset from the
// window kind's template of TAKE0000.DEF.
#include <string>

namespace zano {

// Shows the dialog modally for window kind `kind` (-1: printing, no file name) on the
// base date `base` (yyyymmdd). `from`, `to` and `name` (CP932, a system name) go in as
// presets and come back as chosen. 1 when the user accepted, 0 otherwise; callers go on
// with the output only on 1.
int FileDateDialog(int kind, int base, int& from, int& to, std::string& name);

}  // namespace zano
