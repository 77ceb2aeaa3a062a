#pragma once
// What the whole program shares about the running session: the working date, the
// user's rights, and which instance this is. Start-up fills it; windows copy what they
// need when they open.
//
// Rights: the login sets RightsLevel and LoginLevel. Afterwards only the frame's own
// commands (the password dialog's result, "ロックと解除") and the product menu store into
// RightsLevel. Every other window copies RightsLevel into a field of its own when it
// opens and works with that copy: it may lower or raise its copy, but never writes it
// back, so a window opened before a lock cannot undo the lock by opening another.
#include <array>
#include <set>
#include <string>

namespace zano {

struct ZanoState {
  int TradeDate = 0;        // the working date, yyyymmdd
  int RightsLevel = 0;      // 0 お客 .. 5 代表; windows keep their own copy of it
  int LoginLevel = 0;       // the level reached at the login
  std::string InstanceKey;  // "CTRLnnnn.$$$"
  int CompanionStart = 0;   // 1 when a companion program started this instance
  // The date the broker list window last started a home-trade session with, yyyymmdd;
  // 0 until it has set one.
  int HomeTradeDate = 0;

  // The program folder (a native path); AppDirSet makes it the current folder.
  std::string ProgramDir;
  // The screen font named by INIT.DEF ("自動" without it), CP932.
  std::string ScreenFont;
  // The host environments by index, "ZANO-WIN" .. "ZANO-ZHV"; filled at the login.
  std::array<std::string, 13> HostNames;
  // Display names of the maker's data-server data sets (CP932), filled at start-up.
  std::array<std::string, 6> PublicDataNames;
  std::array<std::string, 2> MemberDataNames;
  // Files found damaged this session (system names), each told to the user once.
  std::set<std::string> DamagedFiles;
};

ZanoState& Zano();
// Back to a fresh session (a test's new program folder).
void ResetZano();

}  // namespace zano
