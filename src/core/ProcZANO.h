#pragma once
// What the whole program shares about the running session: the working date, the
// user's rights, and which instance this is. Start-up fills it; windows copy what they
// need when they open.
#include <string>

namespace zano {

struct ZanoState {
  int TradeDate = 0;        // the working date, yyyymmdd
  int RightsLevel = 0;      // 0 お客 .. 5 代表; windows keep their own copy of it
  int LoginLevel = 0;       // the level reached at the login
  std::string InstanceKey;  // "CTRLnnnn.$$$"
  int CompanionStart = 0;   // 1 when a companion program started this instance
};

ZanoState& Zano();
// Back to a fresh session (a test's new program folder).
void ResetZano();

}  // namespace zano
