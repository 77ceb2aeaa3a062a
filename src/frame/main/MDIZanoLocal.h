#pragma once
// What the main frame's source files (MDIZano*.cpp) share of their own: the twips to a
// pixel and a few short helpers. Included by those files only.
#include "Cp932.h"
#include "settings/Registry.h"

#include <QString>
#include <string>

namespace zano::mdizano {

inline constexpr int kTwips = 15;  // twips to a pixel

inline QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

inline std::string Setting(const std::string& key) { return Reg().RegGet(key); }

inline void Delete(const std::string& key) {
  Registry& reg = Reg();
  if (reg.RegGet(key).empty()) return;
  reg.Key = key;
  reg.RegDel();
}

inline QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

}  // namespace zano::mdizano
