// The contract-month menu's entries from a walk's month list.
#include "windows/TukiMenu.h"

#include "Cp932.h"

#include <algorithm>
#include <string>

namespace zano {

using namespace literals;

TukiMenuState TukiMenuOf(const std::vector<std::int32_t>& months, int n, int choice) {
  TukiMenuState menu;
  menu.Enabled = n > 1;
  // Two of the kEntries places stay reserved for 当限 and 先限.
  const int shown = std::min(n, TukiMenuState::kEntries - 2);
  menu.Captions[0] = "当限"_sj;
  menu.Visible[0] = true;
  for (int k = 1; k <= shown; ++k) {
    const std::int32_t key = months[static_cast<std::size_t>(k)];
    // The key is cut by division: 20070300 / 10000 is 2007 and 20070300 / 100 % 100 is 3.
    menu.Captions[k] = std::to_string(key / 10000) + "年"_sj + std::to_string(key / 100 % 100) + "月限"_sj;
    menu.Visible[k] = true;
  }
  menu.Captions[shown + 1] = "先限"_sj;
  menu.Visible[shown + 1] = true;
  // 先限 is recognised by the full count n but sits right after the shown months: with 20 months,
  // choice 21 checks entry 16, while choice 16 gives -1.
  if (choice == 0) menu.Checked = 0;
  else if (choice >= n + 1) menu.Checked = shown + 1;
  else menu.Checked = choice <= shown ? choice : -1;
  return menu;
}

void TukiMenuShow(const std::vector<std::int32_t>& months, int n, int choice) {
  FrameLink& link = Frame();
  if (link.TukiMenuSet) link.TukiMenuSet(TukiMenuOf(months, n, choice));
}

}  // namespace zano
