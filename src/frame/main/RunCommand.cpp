#include "main/RunCommand.h"

#include "main/ProcLEAD.h"
#include "program/Openers.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "text/ByteStrings.h"

namespace zano {

namespace {

bool IsDigitAt(const std::string& s, int position) {
  return position >= 1 && position <= static_cast<int>(s.size()) && s[position - 1] >= '0' &&
         s[position - 1] <= '9';
}

// A one-byte digit field: its value, 0 when missing or not a digit.
int Digit(const std::string& s, int position) { return IsDigitAt(s, position) ? s[position - 1] - '0' : 0; }

}  // namespace

std::string ExtraCodes(const std::string& command, int first) {
  const std::vector<std::int16_t>& marks = Codes().CodeMarks;
  const int n = marks.empty() ? 0 : marks[0];
  std::string out;
  for (int k = 1; k <= n; ++k) {
    const std::string code = ByteMid(command, first + 5 * k, 4);
    // Past the end of the string the fields are empty; those and codes the table does
    // not know are dropped, so nothing from outside reaches a file name or a query.
    if (!IsPlainCode(code) || CodeIndex(code) <= 0) continue;
    out += code;
  }
  return out;
}

void RunCommand(const std::string& command) {
  const std::string verb = ByteLeft(command, 4);
  const std::string sub = ByteMid(command, 5, 4);
  const int tradeDate = Zano().TradeDate;

  if (verb == "Show") {
    if (Openers().Frame.FocusFrame) Openers().Frame.FocusFrame();
  } else if (verb == "Exit") {
    if (Openers().Frame.CloseFrame) Openers().Frame.CloseFrame();
  } else if (verb == "Conv") {
    ShowFrame();
    LeadConv(Digit(command, 6));
  } else if (verb == "Home") {
    if (sub == "Menu" || sub == "User" || sub == "Hist") {
      ShowFrame();
      HomeSession(sub == "Menu" ? 1 : sub == "User" ? 2 : 3, Digit(command, 10));
    } else if (sub == "Auto") {
      const std::string what = ByteMid(command, 9, 4);
      if (what == "Menu") {
        HomeAutoMenu(1, Digit(command, 14), tradeDate, tradeDate);
      } else if (what.size() == 4 && what.compare(0, 3, "Log") == 0 && what[3] >= '0' && what[3] <= '8') {
        HomeAutoLog(Digit(command, 12), Digit(command, 14));
      } else {
        HomeAutoDial(Digit(command, 14), tradeDate, tradeDate);
      }
    }
  } else if (verb == "Lead") {
    if (sub == "Info") {
      ShowFrame();
      LeadInfo(Digit(command, 10));
    }
  } else if (verb == "Init") {
    ShowFrame();
    // The menu item offers this only above level 0; a command must not get further.
    if (Zano().RightsLevel <= 0) {
      ChkMsgBox(14, 3);
      return;
    }
    Openers().Core.InitDialog();
  } else if (verb == "Regs") {
    LeadRegs(ExtraCodes(command, 6), ByteMid(command, 6, 4));
  } else if (verb == "List") {
    LeadList(ExtraCodes(command, 6), ByteMid(command, 6, 4));
  } else if (verb == "Info") {
    LeadNews(ExtraCodes(command, 6), ByteMid(command, 6, 4));
  } else if (verb == "Grph") {
    const int span = Digit(command, 6);
    if (span > 3) return;
    LeadGrph(ExtraCodes(command, 8), ByteMid(command, 8, 4), span);
  } else if (verb == "Sort") {
    // The scan's recent entry: "Sort p,label", fields as the chart's.
    const int span = Digit(command, 6);
    if (span > 3) return;
    LeadSort(ExtraCodes(command, 8), ByteMid(command, 8, 4), span);
  } else if (verb == "Real") {
    // The quotes window's recent entry: no fields.
    ShowFrame();
    Openers().Comms.HttpRealShow();
  } else if (verb == "Term") {
    if (sub == "Call") {
      // Missing digits count as 0 like any other field; TermCall itself refuses the one
      // pair that cannot be fetched (the maker's server from no first date).
      ShowFrame();
      TermCall(Digit(command, 10), Digit(command, 12));
    } else if (sub == "Http") {
      // The progress window's recent entry: the maker's server (host 0) from the working
      // date on, as the fetch menu's 当日分から would open it; no other host fetches here.
      if (Digit(command, 10) != 0) return;
      ShowFrame();
      TermCall(0, 1);
    } else if (sub == "Init") {
      ShowFrame();
      LeadTermInit();
    } else if (sub == "Mode") {
      ShowFrame();
      LeadTermMode(Digit(command, 10));
    }
  } else if (verb == "Calc") {
    ShowFrame();
    if (sub == "Mode") {
      LeadCalcMode(Digit(command, 10));
    } else if (sub == "Good" || sub == "Hist" || sub == "Book") {
      // Every digit from byte 10 on: a recent entry of account 12 opens account 12.
      int account = 0;
      for (int at = 10; IsDigitAt(command, at) && account < 100000; ++at) account = account * 10 + Digit(command, at);
      LeadAccount(sub == "Good" ? 0 : sub == "Hist" ? 1 : 2, account);
    } else {
      LeadCalc(0);
    }
  }
}

}  // namespace zano
