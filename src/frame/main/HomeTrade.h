#pragma once
// The home-trade entries of the frame (接続 → ﾎｰﾑﾄﾚｰﾄﾞ and the drop-down of tool-bar button
// 13): every broker account of the six trade kinds through which an order can be placed,
// by telephone through a host, by telephone directly or on the broker's web page, and
// the start of that route when an entry is chosen.
//
// Captions are CP932: the account name, "(", the kind name, "を", the route, ") #TermCall ",
// the kind code, "," and the account number in (at least) two digits.
#include <array>
#include <string>
#include <vector>

namespace zano {

struct HomeTradeKind {
  const char* folder;  // below DataDir, with the trailing "\"
  const char* code;    // the kind code of the captions
  const char* name;    // UTF-8
};
// The trade kinds in the order of the entries.
const std::array<HomeTradeKind, 6>& HomeTradeKinds();

inline constexpr int kHomeTradeEntries = 20;
// The caption of a separator entry.
inline constexpr const char* kHomeTradeSeparator = "-";

// The entries in order, a separator before the first entry of each kind after the first
// of the table, at most kHomeTradeEntries with the separators. Host routes read the
// frame's open CONV0000.DEF; a kind whose folder or list is missing gives no entry.
std::vector<std::string> HomeTradeEntries();

// Starts the route of the entry with this caption: the home-trade menu of the account's
// host, a direct call of the broker, or the account's net-order page in the browser (only
// an http or https address opens). A caption that names no kind and account does nothing.
void HomeTradeRun(const std::string& caption);

}  // namespace zano
