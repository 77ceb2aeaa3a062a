// The account-period windows' shared model: loading, the shared keys, the period moves, the
// save questions and the account lines.
#include "period/AccountPeriodModel.h"

#include "Cp932.h"
#include "Seams.h"
#include "brokers/BrokerFiles.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"

#include <algorithm>

namespace zano {

using namespace literals;

std::string AccountWindowText(const std::string& folder, int account, const std::string& caption, const char* tag) {
  DataRec rec;
  DataRecRead(folder, account, rec);
  return caption + "("_sj + RightTrim(rec.name) + ") #" + tag + " " + std::to_string(account);
}

std::string PeriodGroupName(int group) {
  const char* names[] = {"総合", "通産", "農水"};
  // A group outside 0 to 2 takes the nearest name, so -1 gives 総合 and the index stays inside the
  // array.
  return utf8ToCp932(names[std::clamp(group, 0, 2)]);
}

AccountPeriodModel::AccountPeriodModel(std::string folder_, int level, int mode, std::int32_t date,
                                       const PeriodRules& rules_)
    : folder(std::move(folder_)), RightsLevel(level), accountMode(mode), rules(rules_) {
  outputFile = PathExpand(date, TakeRead(rules.take));
}

// The period is set once here; Reload leaves it alone, so a table read after a period move is that
// of the new period.
void AccountPeriodModel::Load() {
  OpenPeriod();
  Reload();
}

void AccountPeriodModel::Reload() {
  const auto [overflow, unreadable] = LoadTable();
  topRow = 1;
  saveEnabled = false;
  message = overflow ? utf8ToCp932(rules.overflow) : std::string();
  standing = unreadable ? AccountUnreadableText(unreadable) : std::string();
  // Relist comes after LoadTable and before the cursor is set, because Rows() counts the list it
  // builds; an empty list leaves the cursor at 0, for which Entry gives -1.
  Relist();
  cursor = Rows() > 0 ? 1 : 0;
}

void AccountPeriodModel::SetPage(int rows) {
  // At least one row counts as shown, even when the window has no room for any.
  page = std::max(rows, 1);
  Fit();
}

int AccountPeriodModel::Entry(int place) const {
  if (place < 1 || place > Rows()) return -1;
  return List()[static_cast<std::size_t>(place - 1)];
}

// With funBase 20, page 1 gives 22 in group 0 and 21 in the others; page 2 gives 23 from
// RightsLevel 2 up and 24 below.
int AccountPeriodModel::FunEntry(int shift) const {
  if (ShownPage(shift) == 1) return rules.funBase + (Group() == 0 ? 2 : 1);
  return rules.funBase + (RightsLevel > 1 ? 3 : 4);
}

void AccountPeriodModel::Click(int place) {
  if (place < topRow) {
    Key(KeyCodes.Up);
  } else if (place > EndRow()) {
    // Starting from the last whole row makes Down step past the lower edge, wherever the cursor
    // was before.
    cursor = EndRow();
    Key(KeyCodes.Down);
  } else if (place == cursor) {
    Key(' ');
  } else {
    cursor = place;
  }
}

// Saved() is not run on this path; each caller clears saveEnabled itself after a success.
bool AccountPeriodModel::SaveBeforeLeaving() {
  if (SaveTable()) return true;
  message = "保存できませんでした"_sj;
  return false;
}

void AccountPeriodModel::PeriodMove(int which) {
  if (saveEnabled) {
    const int answer = ChkMsgBox(108, 1);
    if (answer == 1) {
      if (!SaveBeforeLeaving()) return;
      saveEnabled = false;
    } else if (answer != 2) {
      return;
    }
  }
  FiscalPeriod& period = Period();
  bool moved = false;
  switch (which) {
    case 0: moved = period.Previous(); break;
    case 1: moved = period.Next(todayYmd()); break;
    default: moved = CurrentPeriod(); break;
  }
  // After answer 2 saveEnabled is still set, and only Reload drops the edits; if the period did
  // not move, they stay and can still be saved.
  if (moved) Reload();
}

bool AccountPeriodModel::SaveAsked() {
  if (ChkMsgBox(106, 1) != 1) return false;
  if (!SaveTable()) {
    message = "保存できませんでした"_sj;
    return false;
  }
  Saved();
  return true;
}

bool AccountPeriodModel::MayClose() {
  if (!saveEnabled) return true;
  const int answer = ChkMsgBox(108, 1);
  if (answer == 1) {
    // A failed save keeps the window and its edits.
    if (!SaveBeforeLeaving()) return false;
  } else if (answer != 2) {
    return false;
  }
  // Cleared for both answers, so asking again during the same close does not repeat the question.
  saveEnabled = false;
  return true;
}

// The first branch that matches takes the key: OwnKey, then the shared keys, then those of the
// page shown, and PageKey last.
PeriodAction AccountPeriodModel::Key(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  const bool output = code == k.F6 || code == k.F7;
  const int page = ShownPage(shift);
  std::optional<PeriodAction> own = OwnKey(code, shift);
  if (own) {
    // The window's own key, on either page.
  } else if (code == k.Up) {
    LineUp();
  } else if (code == k.Down) {
    // When page 1 has no output, F6 and F7 fall through to PageKey there.
    LineDown(Rows());
  } else if (output && (rules.outputOnPageOne || page != 1)) {
    if (RightsLevel < 1) {
      ChkMsgBox(14, 3);
      return PeriodAction::None;
    }
    return code == k.F6 ? PeriodAction::Print : PeriodAction::File;
  } else if (code == k.F9) {
    // 17 is Shift (1) or Ctrl (16). Adding 2 modulo 3 steps back, so 0 goes to 2; without them 2
    // goes on to 0.
    SetGroup((shift & 17) ? (Group() + 2) % 3 : (Group() + 1) % 3);
    Relist();
  } else if (code == k.F10) {
    defaultPage = 3 - defaultPage;
  } else if (page == 1) {
    if (code == k.PageDown && Rows() > 0) {
      PageDown(Rows());
    } else if (code == k.PageUp && Rows() > 0) {
      // Without a row under the cursor, F1 and CR go to PageKey instead of opening the panel.
      PageUp(Rows());
    } else if ((code == k.F1 || code == k.CR) && CursorEntry() >= 0) {
      return PeriodAction::Edit;
    } else {
      own = PageKey(page, code);
    }
  } else {
    if (code == k.PageDown) {
      PeriodMove(0);
    } else if (code == k.PageUp) {
      PeriodMove(1);
    } else if (code == k.F1 || code == k.CR || code == k.F2 || (code == k.F3 && RightsLevel >= 2)) {
      ChkMsgBox(10, 3);
    } else if (code == k.F5) {
      TurnOrder();
      Relist();
    } else {
      own = PageKey(page, code);
    }
  }
  // An action for the window returns before the rows are fitted; None and unused keys go on to
  // Fit.
  if (own && *own != PeriodAction::None) return *own;
  Fit();
  return PeriodAction::None;
}

std::string AccountPeriodModel::AccountHead() const { return CalcHead(accountMode); }

std::vector<std::string> AccountPeriodModel::AccountLines(std::string* unread) const {
  std::string ignored;
  return CalcLines(folder, AccountRecords(), RightsLevel, accountMode, UnreadableAccount(), unread ? *unread : ignored);
}

}  // namespace zano
