#pragma once
// The state of the open-position window's five panels: new position (新規), settlement
// (精算), cash (現金), collateral (証券) and repayment (弁済). One is shown at a time over
// the list. The boxes are known by the index of their control, so the window shows a
// text by the index and hands every edit back by it:
//   新規  1 date, 2 code, 3 month, 4 sell units, 5 buy units, 6 price, 7 memo,
//         11 strike, 12 gross amount (display), 13 amount
//   精算  101 date, 102 units, 103 gross (display), 104 net, 105 memo, 106 price,
//         111 strike (display)
//   現金 / 証券 / 弁済  x01 date, x02 amount, x03 memo, x11 balance (display), x = 2, 3, 4
// The commands themselves are ProcGOOD's (GoodPanels.cpp).
#include "calendar/TukiList.h"
#include "costs/TradeCost.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zano {

enum class GoodPanel { None, Entry, Settle, Cash, Collateral, Repayment };

struct GoodPanelState {
  GoodPanel shown = GoodPanel::None;
  std::map<int, std::string> field;  // box texts (CP932) by control index
  std::set<int> hidden;              // boxes not shown
  std::array<std::string, 10> caption;
  std::array<bool, 10> enabled{};
  std::string heading;
  bool searchShown = false;  // 検索, the default button while the code is unknown
  bool strikeShown = false;  // the strike box and its caption
  bool ordersShown = false;  // OrderListsShown
  std::vector<std::string> validity, orderType, sessions;  // the order lists
  int validityChoice = 0, orderChoice = 0, sessionChoice = 0;
  int focus = 0;  // the box to put the focus in after a command, 0 for the list

  std::int32_t baseDate = 0, date = 0;  // PanelBaseDate, PanelDate
  // New position.
  int product = 0;  // EntryProduct
  TukiArrays months;
  int monthCount = 0, monthChoice = 0;
  // The file the product's months could not be read from, once told; empty when read.
  std::string monthsUnreadTold;
  std::vector<std::string> strikes;  // StrikeList, each right-aligned in 8, ascending
  // What made the figures of the new-position or settlement preview unsound (a damaged
  // schedule row, a file that could not be read): such figures are never booked.
  CostDamage previewDamaged;
  // Settlement: the table index of the entry acted on, and the position it holds as the
  // panel names it (CP932): product, contract month, side and units.
  int settleEntry = -1;
  std::string position;
  // Cash, collateral, repayment.
  int slotAsked = 0, slot = 0;  // CashSlotAsked, CashSlot

  const std::string& text(int index) const {
    static const std::string none;
    auto it = field.find(index);
    return it == field.end() ? none : it->second;
  }
  bool visible(int index) const { return !hidden.count(index); }
};

}  // namespace zano
