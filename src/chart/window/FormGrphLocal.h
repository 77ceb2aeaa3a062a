#pragma once
// What the chart window's source files (FormGrph*.cpp) share of their own: the CP932 text
// of a caption or label as Qt shows it. Included by those files only.
#include "Cp932.h"

#include <QString>
#include <string>

namespace zano::formgrph {

inline QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

}  // namespace zano::formgrph
