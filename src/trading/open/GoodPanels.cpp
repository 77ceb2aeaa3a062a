// The open-position window's panels: registering new positions, settling one, and
// moving the selected account's cash, collateral and settlement balance.
#include "open/ProcGOOD.h"

#include "Cp932.h"
#include "Seams.h"
#include "book/BookFile.h"
#include "calendar/Calendar.h"
#include "costs/PriceOnDate.h"
#include "costs/TradeCost.h"
#include "master/DateCost.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"
#include "windows/FormHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zano {

using namespace literals;

namespace {

// Day 0 of October 1996: `date > kUnified` holds from 19961001 on.
constexpr std::int32_t kUnified = 19961000;  // slot 3 from 1996-10 on
constexpr std::int64_t kMaxUnits = 99999999;

// Control indexes.
enum : int {
  // The new position's controls count from 1 and the settlement's from 101, so both can live in
  // the one `panel.field` map and an index alone tells which panel it belongs to.
  kDate = 1, kCode = 2, kMonth = 3, kSell = 4, kBuy = 5, kPrice = 6, kMemo = 7,
  kStrike = 11, kGross = 12, kAmount = 13,
  kSDate = 101, kSUnits = 102, kSGross = 103, kSNet = 104, kSMemo = 105, kSPrice = 106, kSStrike = 111,
};
// The three money panels share one layout above their base: +1 date, +2 amount, +3 memo, +11 the
// balance shown. Cash therefore has its date at 201 and its balance at 211. Any other panel kind
// gets 400.
int MoneyBase(GoodPanel p) { return p == GoodPanel::Cash ? 200 : p == GoodPanel::Collateral ? 300 : 400; }

void Tell(const std::string& text) { tellUser(QStringLiteral("ザノ"), cp932ToQString(text), MbExclamation); }

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// The text cut to `n` bytes without splitting a double-byte character.
std::string CutBytes(const std::string& s, std::size_t n) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // Bytes 0x81-0x9F and 0xE0-0xFC lead a two-byte character in code page 932. With a limit of
    // 40, a pair starting at the 40th byte is dropped whole and 39 bytes remain.
    const std::size_t w = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    if (i + w > n) break;
    i += w;
  }
  return s.substr(0, i);
}

// A number as the user typed it: blanks around, an optional sign, digits, a point.
bool IsNumber(const std::string& text) {
  const std::string t = Trim(text);
  std::size_t i = t.empty() || (t[0] != '-' && t[0] != '+') ? 0 : 1;
  bool digits = false, point = false;
  // Commas count only before the point: "1,000.5" passes, "1.5,0" does not. A sign or point alone
  // fails, because at least one digit is needed.
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digits = true;
    } else if (t[i] == ',' && !point) {
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// Rounds to the nearest whole number, halves away from zero, so a typed fraction is not simply cut
// off.
std::int64_t Val64(const std::string& text) { return static_cast<std::int64_t>(std::llround(ValDouble(text))); }

// Keeps the last six digits with leading zeros: 19990510 gives "990510", 20000105 gives "000105".
std::string Yymmdd(std::int32_t date) { return FormatLong("000000", date % 1000000); }

// floor(a / b) for b > 0, as the premium shares are cut.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // C++ division cuts toward zero, so a negative quotient with a remainder is lowered by one: -7 /
  // 2 gives -3 and then -4.
  std::int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

// Right alignment makes plain string order agree with number order for whole strikes: "     950"
// sorts before "    1000", because a blank is less than a digit. The sorted strike list depends on
// it.
std::string Right8(const std::string& s) { return s.size() >= 8 ? s : std::string(8 - s.size(), ' ') + s; }

// The product's code: the right half of its key.
std::string KeyCode(int product) {
  // `product` must be a valid index, 1 or above. The `min` keeps a key shorter than four bytes
  // from throwing and yields an empty code instead.
  const std::string& key = Codes().CodeKeys[static_cast<std::size_t>(product)];
  return Trim(key.substr(std::min<std::size_t>(4, key.size())));
}

// The non-blank half of a master record's option pair: the underlying futures.
std::string Underlying(const std::string& rec, int side) {
  if (rec.size() < coderec::PutCall + 8) return {};
  const std::string put = Trim(rec.substr(coderec::PutCall, 4)), call = Trim(rec.substr(coderec::PutCall + 4, 4));
  if (side == 1) return put;
  if (side == 2) return call;
  // Side 0 means the caller does not know which half is filled; the put half is tried first.
  return put.empty() ? call : put;
}

// Slot 0 is never kept up on its own. Whoever changes slot 1, 2 or 3 has to call this before the
// sums are shown.
void SumSlots(std::array<std::int64_t, 4>& v) { v[0] = v[1] + v[2] + v[3]; }

// The evaluation price of a new open entry: the one the table's open entries of the
// product and month already share (the price step moves them together, so a closing
// price must not stand in for it), else the month's price on `date`, else its opening
// price.
double SharedPrice(const GoodTable& table, const std::string& code, std::int32_t month, std::int32_t date,
                   double strike, double opening) {
  // The entry being built must not be in the table yet, or its own unset price could be the one
  // found.
  for (const GoodEntry& o : table.entries)
    if (o.open() && o.trade().code == code && o.trade().month == month) return o.price;
  const double p = PriceOnDate(code, date, month, static_cast<float>(strike));
  return p != 0 ? p : opening;
}

}  // namespace

// ---- Shared ---------------------------------------------------------------------------

void ProcGOOD::FollowCursor() {
  // While a new position is being entered the account stays put, so moving the cursor cannot
  // redirect the entry to another account.
  if (panel.shown == GoodPanel::Entry) return;
  if (const GoodEntry* e = CursorEntry()) selected = e->pos.account;
  // Falls back to 1 even when the table has no accounts, so 1 alone does not prove that there is
  // one. ShinkiCont and MoneyOpen test the list for emptiness.
  if (selected < 1 || selected > static_cast<int>(table.accounts.size())) selected = 1;
}

void ProcGOOD::SetField(int index, const std::string& text) {
  // Unchanged text stops here, which ends the circle of handlers that set fields which call
  // handlers. Code that writes `panel.field` directly skips the handlers on purpose or has to call
  // the calculation itself.
  if (panel.text(index) == text) return;
  PanelEdit(index, text);
}

void ProcGOOD::PanelShow(GoodPanel kind) {
  panel.shown = kind;
  panel.ordersShown = false;
  panel.focus = 0;
}

// Only what is shown is reset. The fields keep their text until the next panel starts from a fresh
// state.
void ProcGOOD::PanelClose() {
  panel.shown = GoodPanel::None;
  panel.ordersShown = false;
  panel.searchShown = false;
  panel.focus = 0;
}

void ProcGOOD::PanelCancel() { PanelClose(); }

// After a command that went on: the table changed, the list is built and valued again.
void ProcGOOD::PanelDone() {
  // The order matters: FollowCursor does nothing while the entry panel is shown, so the panel
  // closes first, and it needs the rebuilt rows to find the entry under the cursor.
  saveEnabled = true;
  PanelClose();
  Rebuild();
  Recompute();
  FollowCursor();
}

void ProcGOOD::PanelChoose(int list, int item) {
  if (list == 0) panel.validityChoice = item;
  if (list == 1) panel.orderChoice = item;
  if (list == 2) panel.sessionChoice = item;
}

void ProcGOOD::OrdersToggle(int product) {
  // A second press closes the order lists again without reading anything.
  if (panel.ordersShown) {
    panel.ordersShown = false;
    return;
  }
  std::string rec;
  // Product 0 or below leaves the record empty, and the session list then stays empty too.
  if (product >= 1) Codes().CodeFile.read(product, rec);
  panel.sessions.clear();
  if (rec.size() >= coderec::Sessions + coderec::SessionsLen) {
    const std::string first = rec.substr(coderec::Sessions, coderec::SessionLen);
    // Looks at the second character of the first session name. If it is "値" the product gets the
    // fixed three choices; otherwise "全節" and up to six names from the record, ending at the first
    // blank one.
    if (first.substr(2, 2) != "値"_sj) {
      panel.sessions.push_back("全節"_sj);
      for (std::size_t i = 0; i < 6; ++i) {
        const std::string s = Trim(rec.substr(coderec::Sessions + i * coderec::SessionLen, coderec::SessionLen));
        if (s.empty()) break;
        panel.sessions.push_back(s);
      }
    } else {
      panel.sessions = {"なし"_sj, "始値"_sj, "終値"_sj};
    }
  }
  // The lists count from 0, so 4 is "金曜", the last weekday offered.
  panel.validityChoice = 4;
  panel.orderChoice = 0;
  panel.sessionChoice = 0;
  panel.ordersShown = true;
}

static void OrderLists(GoodPanelState& p) {
  p.validity = {"月曜"_sj, "火曜"_sj, "水曜"_sj, "木曜"_sj, "金曜"_sj};
  p.orderType = {"成行"_sj, "指値"_sj, "逆指"_sj};
  p.ordersShown = false;
}

void ProcGOOD::PanelEdit(int index, const std::string& text) {
  // The text is stored before the handlers run, because they read the panel's fields and not the
  // argument.
  panel.field[index] = text;
  switch (panel.shown) {
    case GoodPanel::Entry:
      if (index == kDate) panel.date = FullDate(ValLong(text));
      if (index == kCode) ShinkiCode();
      // The fields that make up the premium recompute the preview at once. The month does not: it
      // is checked when the field is left.
      if (index == kSell || index == kBuy || index == kPrice || index == kStrike) ShinkiCont();
      break;
    case GoodPanel::Settle:
      if (index == kSDate) panel.date = FullDate(ValLong(text));
      if (index == kSDate || index == kSUnits || index == kSPrice) SeisanCalc();
      break;
    case GoodPanel::Cash:
    case GoodPanel::Collateral:
    case GoodPanel::Repayment:
      if (index == MoneyBase(panel.shown) + 1) {
        // The slot can depend on the date, so a new date chooses it again and refreshes the
        // balance shown.
        panel.date = FullDate(ValLong(text));
        MoneySlot();
      }
      break;
    default:
      break;
  }
}

void ProcGOOD::PanelFocus(int index) {
  if (panel.shown != GoodPanel::Entry) return;
  if (index == kCode) {
    // The product search opens with the code field only while the code there is not a known one.
    panel.product = CodeIndex(panel.text(kCode));
    panel.searchShown = panel.product <= 0;
  } else if (index == kMonth || index == kMemo) {
    panel.searchShown = false;
  }
}

// Month and strike are corrected here and not at each keystroke, since a half-typed month would
// match nothing and be replaced under the user's hands.
void ProcGOOD::PanelLeave(int index) {
  if (panel.shown != GoodPanel::Entry) return;
  if ((index == kDate || index == kMonth) && panel.product > 0) ShinkiTuki();
  if (index == kStrike && panel.product > 0) ShinkiStrike();
}

void ProcGOOD::PanelButton(int index) {
  // Button 10 is another name for button 0.
  if (index == 10) index = 0;
  if (index < 0 || index > 9) return;
  switch (panel.shown) {
    case GoodPanel::Entry:
      // The test is needed here as well as on the buttons, because function keys arrive through
      // PanelKey.
      if (!panel.enabled[static_cast<std::size_t>(index)]) return;
      if (index == 0) ShinkiAdd();
      if (index == 1) OrdersToggle(panel.product);
      break;
    case GoodPanel::Settle:
      if (!panel.enabled[static_cast<std::size_t>(index)]) return;
      SeisanCommand(index);
      break;
    case GoodPanel::Cash:
    case GoodPanel::Collateral:
    case GoodPanel::Repayment:
      MoneyCommand(index);
      break;
    default:
      break;
  }
}

void ProcGOOD::PanelKey(int code) {
  const KeyCodeRec& k = KeyCodes;
  // PageDown goes to the previous trading day and PageUp to the next. SetField passes the new date
  // through PanelEdit, so `panel.date` is already updated when ShinkiTuki lists the months again.
  if (code == k.PageDown || code == k.PageUp) {
    const int index = panel.shown == GoodPanel::Entry    ? kDate
                      : panel.shown == GoodPanel::Settle ? kSDate
                                                         : MoneyBase(panel.shown) + 1;
    const int d = code == k.PageDown ? TradeDayPrev(false, ValLong(panel.text(index)))
                                     : TradeDayNext(false, ValLong(panel.text(index)));
    SetField(index, Yymmdd(d));
    if (panel.shown == GoodPanel::Entry && panel.product > 0) ShinkiTuki();
    return;
  }
  if (panel.shown == GoodPanel::Entry && (code == k.Up || code == k.Down) && panel.product > 0) {
    // Up moves toward the first month in the list and Down toward the last. At either end the key
    // does nothing.
    const int choice = panel.monthChoice + (code == k.Up ? -1 : 1);
    if (choice < 1 || choice > panel.monthCount) return;
    panel.monthChoice = choice;
    // Months are held as yyyymm00 and shown as yymm: 19990600 / 100 = 199906, and the last four
    // digits are "9906".
    SetField(kMonth, FormatLong("0000", (panel.months.TukiMonth[static_cast<std::size_t>(choice)] / 100) % 10000));
    ShinkiTuki();
    return;
  }
  // The slot is chosen afresh before a key can run a repayment command on it.
  if (panel.shown == GoodPanel::Repayment) MoneySlot();
  // F1 to F9 give buttons 1 to 9, and F10 gives (9 + 1) % 10 = 0.
  if (code >= k.F1 && code <= k.F10) PanelButton((code - k.F1 + 1) % 10);
}

// ---- New position ---------------------------------------------------------------------

void ProcGOOD::ShinkiOpen() {
  // A fresh state, so nothing from an earlier panel, such as a settled entry or a message already
  // told, carries over.
  panel = GoodPanelState{};
  OrderLists(panel);
  panel.baseDate = panel.date = date;
  panel.field[kDate] = Yymmdd(date);
  for (int i : {kCode, kMonth, kSell, kBuy, kPrice, kMemo, kStrike, kGross, kAmount}) panel.field[i].clear();
  panel.heading = accountKind == 1 ? "購入日　商品"_sj : "建玉日　商品"_sj;
  // The other fields stay hidden until ShinkiCode knows the product, since the product decides
  // which of them apply.
  panel.hidden = {kMonth, kSell, kBuy, kPrice, kMemo, kAmount, kStrike, kGross};
  panel.strikeShown = false;
  panel.caption[0] = accountKind == 1 ? "購入(&0)"_sj : "建玉(&0)"_sj;
  panel.caption[1] = "注文(&1)"_sj;
  for (int i = 2; i <= 9; ++i) panel.caption[static_cast<std::size_t>(i)] = "－－(&"_sj + std::to_string(i) + ")";
  panel.enabled.fill(false);
  PanelShow(GoodPanel::Entry);
  panel.focus = kCode;
  PanelFocus(kCode);
}

void ProcGOOD::ShinkiCode() {
  panel.product = CodeIndex(panel.text(kCode));
  // An unknown code takes the panel back to its first state: search shown, both commands off, all
  // other fields hidden.
  if (panel.product <= 0) {
    panel.searchShown = true;
    panel.ordersShown = false;
    panel.enabled[0] = panel.enabled[1] = false;
    for (int i : {kMonth, kSell, kBuy, kPrice, kMemo, kStrike, kAmount, kGross}) panel.hidden.insert(i);
    panel.strikeShown = false;
    return;
  }
  panel.searchShown = false;
  panel.enabled[0] = panel.enabled[1] = true;
  const std::string& key = Codes().CodeKeys[static_cast<std::size_t>(panel.product)];
  const std::string left = Trim(key.substr(0, 4));
  // Written directly, so the handler that is running is not entered again. A stock group's entry
  // shows its own code, other products the left half of their key.
  panel.field[kCode] = IsCorpGroup(left) == "1" ? KeyCode(panel.product) : left;
  for (int i : {kMonth, kSell, kBuy, kPrice, kMemo}) panel.hidden.erase(i);
  std::string rec;
  Codes().CodeFile.read(panel.product, rec);
  const bool option = rec.size() > coderec::Trade && rec[coderec::Trade] == '2';
  // Each branch sets both what is hidden and what is shown, because the user may switch from one
  // kind of product to another in the same panel.
  if (!option) {
    if (accountKind == 0) {
      panel.heading = "建玉日　商品　限月　売　買　成立値　備考"_sj;
      panel.hidden.insert(kAmount);
      panel.hidden.insert(kGross);
    } else if (accountKind == 1) {
      panel.heading = quantity ? "購入日　商品　　数量　　成立値　　購入料金　備考"_sj
                               : "購入日　商品　　枚数　　成立値　　購入料金　備考"_sj;
      // A spot holding is only ever bought and has no contract month to type, so those two fields
      // go and the purchase amount fields come.
      panel.hidden.insert(kMonth);
      panel.hidden.insert(kSell);
      panel.hidden.erase(kAmount);
      panel.hidden.erase(kGross);
    } else {
      panel.heading = "建玉日　商品　　売数　　買数　　成立値　備考"_sj;
      for (int i : {kMonth, kAmount, kGross}) panel.hidden.insert(i);
    }
    panel.hidden.insert(kStrike);
    panel.strikeShown = false;
  } else {
    panel.heading = "建玉日　商品　限月　売　買　成立値　ﾌﾟﾚﾐｱﾑ料金　備考"_sj;
    for (int i : {kStrike, kGross, kAmount}) panel.hidden.erase(i);
    panel.strikeShown = true;
  }
  // Comes last: it fills in month and price, and for an option also the strike.
  ShinkiTuki();
}

void ProcGOOD::ShinkiTuki() {
  const int product = panel.product;
  if (product <= 0) return;
  std::string rec;
  // `rec` goes in empty and is read further down to tell an option from other products.
  panel.monthCount = TukiList(rec, product, panel.date, panel.months);
  // Months listed from a file that could not be read whole are not the product's: none is
  // offered, so no position is registered in a month the file may not hold. Told once.
  if (panel.months.Unread) {
    const std::string file = GoodMonthsUnreadable(KeyCode(product));
    if (panel.monthsUnreadTold != file) {
      panel.monthsUnreadTold = file;
      message = file + " を読めません。限月が分からないため、登録できません。"_sj;
      Tell(message);
    }
    panel.monthCount = 0;
  } else {
    panel.monthsUnreadTold.clear();
  }
  // With no month to offer, the code is cleared through SetField, so ShinkiCode runs once more on
  // the empty code.
  if (panel.monthCount <= 0) {
    panel.monthChoice = 0;
    for (int i : {kSell, kBuy, kPrice, kMemo}) panel.field[i].clear();
    if (!panel.text(kMonth).empty()) panel.field[kMonth].clear();
    SetField(kCode, "");
    return;
  }
  const int typed = ValLong(panel.text(kMonth));
  panel.monthChoice = 0;
  // Compares the typed yymm with each listed month: "9906" matches 19990600.
  for (int i = 1; i <= panel.monthCount; ++i)
    if ((panel.months.TukiMonth[static_cast<std::size_t>(i)] / 100) % 10000 == typed && !panel.text(kMonth).empty()) {
      panel.monthChoice = i;
      break;
    }
  // An empty or unmatched month becomes the last one in the list. It is written directly, as the
  // price that depends on it is set below anyway.
  if (panel.monthChoice == 0) {
    panel.monthChoice = panel.monthCount;
    panel.field[kMonth] =
        FormatLong("0000", (panel.months.TukiMonth[static_cast<std::size_t>(panel.monthCount)] / 100) % 10000);
  }
  const std::int32_t month = panel.months.TukiMonth[static_cast<std::size_t>(panel.monthChoice)];
  const std::string code = KeyCode(product);
  const bool option = rec.size() > coderec::Trade && rec[coderec::Trade] == '2';
  // Products other than options need only the month's price; the strikes below do not concern
  // them.
  if (!option) {
    SetField(kPrice, SingleText(PriceOnDate(code, panel.date, month, 0)));
    return;
  }
  // The strikes with a price file of the month, and the grid around the underlying.
  panel.strikes.clear();
  // Inserts in order and skips a strike already there, so strikes found as folders and those of
  // the grid merge into one ascending list.
  auto add = [&](const std::string& s) {
    const std::string r = Right8(s);
    auto at = std::lower_bound(panel.strikes.begin(), panel.strikes.end(), r);
    if (at == panel.strikes.end() || *at != r) panel.strikes.insert(at, r);
  };
  // Prices lie in one folder per strike below the product's, with one file per month: month
  // 19990600 is looked for as "199906.DBF".
  const std::string folder = Env().HostDir + code + "\\";
  const std::string file = std::to_string(month / 100) + ".DBF";
  bool unlisted = false;
  for (const DirEntry& d : DirList(16, folder + "*", unlisted))
    if (d.name != "." && d.name != ".." && FileExists(folder + d.name + "\\" + file)) add(d.name);
  // The strikes offered would lack those with prices, with nothing said.
  if (unlisted && NameTaken(folder)) Tell(folder + " を読めません。一覧にない権利行使価格があるかもしれません。"_sj);
  const std::string under = Underlying(rec, 0);
  // The grid is centred on the underlying's price of the trading day before the panel's date.
  // Without an underlying or a price it stays 0 and no grid is made.
  float p = under.empty() ? 0 : PriceOnDate(under, TradeDayPrev(false, panel.date % 1000000), month, 0);
  float step = 0;
  std::vector<CostRec> rows;
  if (CostLoad(code, rows) == StoreStatus::Ok && !rows.empty()) {
    const int r = CostInForce(rows, month);
    // Takes the row in force for the month, or the first row when none is.
    step = rows[static_cast<std::size_t>(r > 0 ? r - 1 : 0)].strikeStep;
    StrikeRound(step, p);
  }
  // Seven strikes around the price: 1000 with a step of 50 gives 850 to 1150. A step of 0 gives
  // the same strike seven times, of which `add` keeps one.
  if (p > 0)
    for (int i = -3; i <= 3; ++i) add(SingleText(p + step * static_cast<float>(i)));
  // Proposes the lowest strike at or above the underlying's price, which works because the list is
  // ascending. If none is that high, the strike field keeps its text.
  for (const std::string& s : panel.strikes)
    if (ValSingle(s) >= p) {
      panel.field[kStrike] = Trim(s);
      break;
    }
  SetField(kPrice, SingleText(PriceOnDate(code, panel.date, month, ValSingle(panel.text(kStrike)))));
  // Called outright because the strike was written without its handler, and SetField does nothing
  // when the price has not changed.
  ShinkiCont();
}

void ProcGOOD::ShinkiStrike() {
  if (panel.strikes.empty() || panel.monthChoice < 1) return;
  const float typed = ValSingle(panel.text(kStrike));
  // Moves a typed strike up to the next one in the list. With 950, 1000 and 1050, typing 970 gives
  // 1000. Anything above the list gets the last strike, which is why the loop leaves that one out.
  std::string chosen = panel.strikes.back();
  for (std::size_t i = 0; i + 1 < panel.strikes.size(); ++i)
    if (ValSingle(panel.strikes[i]) >= typed) {
      chosen = panel.strikes[i];
      break;
    }
  SetField(kStrike, Trim(chosen));
  const std::int32_t month = panel.months.TukiMonth[static_cast<std::size_t>(panel.monthChoice)];
  SetField(kPrice, SingleText(PriceOnDate(KeyCode(panel.product), panel.date, month, ValSingle(chosen))));
}

void ProcGOOD::ShinkiCont() {
  // Cleared before any return, so the damage found for an earlier product cannot block the
  // registration of the present one.
  panel.previewDamaged = {};
  if (panel.product <= 0) return;
  std::string rec;
  Codes().CodeFile.read(panel.product, rec);
  if (rec.size() < kCodeRecLen) return;
  const int optionSide = GoodOptionSide(rec);
  const bool option = rec[coderec::Trade] == '2';
  int side = 0;
  std::int64_t units = 0;
  // For an option a typed sell quantity wins over a buy quantity, so the preview shows one side
  // only.
  if (option) {
    const std::int64_t sell = Val64(panel.text(kSell));
    side = sell > 0 ? 1 : 2;
    units = sell > 0 ? sell : Val64(panel.text(kBuy));
  } else if (accountKind == 1) {
    side = 2;
    units = Val64(panel.text(kBuy));
  } else {
    // Futures and margin positions book no amount when they are opened, so there is nothing to
    // preview.
    return;
  }
  CostInput in;
  in.folder = folder;
  in.account = table.accounts.empty() ? 0 : table.accounts[static_cast<std::size_t>(selected - 1)].record;
  in.accountKind = accountKind;
  in.option = option && optionSide != 0;
  in.code = KeyCode(panel.product);
  in.open = in.date = panel.date;
  in.month = FullDate(ValLong(panel.text(kMonth)) * 100);
  in.kind = side;
  in.units = units;
  // Both prices are the typed one, since nothing has moved yet at the opening.
  in.a = in.b = ValSingle(panel.text(kPrice));
  const CostOutput out = TradeCostCalc(in);
  panel.previewDamaged = out.damaged;
  const std::int64_t costs = out.openCommission + out.openTransTax + out.openConsTax;
  // Costs come off on either side. With costs of 1,000, a gross of 50,000 leaves 49,000 and a
  // gross of -50,000 becomes -51,000.
  const std::int64_t gross = side == 1 ? out.diff : -out.diff;
  panel.field[kGross] = std::to_string(gross);
  panel.field[kAmount] = std::to_string(gross - costs);
}

bool ProcGOOD::ShinkiAdd() {
  const std::string sellText = panel.text(kSell), buyText = panel.text(kBuy);
  auto units = [](const std::string& t) { return Trim(t).empty() ? 0 : Val64(t); };
  const std::int64_t sell = units(sellText), buy = units(buyText);
  // Both columns may be filled: that makes two separate entries, one sold and one bought.
  const int adding = (sell > 0) + (buy > 0);
  std::string rec;
  Codes().CodeFile.read(panel.product, rec);
  // Padded with blanks so that the fixed offsets read below exist even if the read gave a short
  // record.
  if (rec.size() < kCodeRecLen) rec.resize(kCodeRecLen, ' ');
  const bool option = rec[coderec::Trade] == '2';
  if (adding > 0) {
    // Nothing is registered with a value the user did not type.
    std::string wrong;
    if ((!Trim(sellText).empty() && !IsNumber(sellText)) || (!Trim(buyText).empty() && !IsNumber(buyText)))
      wrong = "枚数"_sj;
    else if (sell > kMaxUnits || buy > kMaxUnits)
      wrong = "枚数（99,999,999まで）"_sj;
    else if (!IsNumber(panel.text(kPrice)))
      wrong = "成立値"_sj;
    else if (!IsNumber(panel.text(kMonth)) || ValLong(panel.text(kMonth)) <= 0)
      wrong = "限月"_sj;
    else if (!IsNumber(panel.text(kDate)) || ValLong(panel.text(kDate)) <= 0)
      wrong = "建玉日"_sj;
    else if (option && !IsNumber(panel.text(kStrike)))
      wrong = "権利行使価格"_sj;
    if (!wrong.empty()) {
      message = wrong + "が正しく入力されていません。"_sj;
      Tell(message);
      return false;
    }
    // Without a configured limit the table holds 200 entries. Both new entries are counted
    // beforehand, so never only one of a pair is registered.
    const int room = Env().MaxGood > 0 ? Env().MaxGood : 200;
    if (static_cast<int>(table.entries.size()) + adding > room) {
      message = "建玉が一杯のため、登録できません。"_sj;
      Tell(message);
      return false;
    }
    // The amount an option or a spot holding books comes from the preview.
    if ((option || accountKind == 1) && !panel.previewDamaged.empty()) {
      message = DamagedScheduleText(panel.previewDamaged) + "登録できません。"_sj;
      Tell(message);
      return false;
    }
  }
  saveEnabled = true;
  const std::string code = KeyCode(panel.product);
  const std::int32_t open = FullDate(ValLong(panel.text(kDate)));
  const std::int32_t month = FullDate(ValLong(panel.text(kMonth)) * 100);
  const std::int64_t amount = Val64(panel.text(kAmount));
  // The checks are over, and from here on the account and the table are changed.
  GoodAccount& acc = table.accounts[static_cast<std::size_t>(selected - 1)];
  for (int kind : {kSoldOpen, kBoughtOpen}) {
    const std::int64_t n = kind == kSoldOpen ? sell : buy;
    if (n <= 0) continue;
    GoodEntry e;
    Trade& t = e.pos.trade;
    t.memo = CutBytes(panel.text(kMemo), 40);
    e.pos.account = selected;
    // Record 0 marks an entry that is not in the file yet. SeisanPass tests this to decide between
    // marking the entry and erasing it.
    e.pos.record = 0;
    t.close = 0;
    t.kind = kind;
    t.units = n;
    t.openPrice = ValSingle(panel.text(kPrice));
    t.code = code;
    e.ministry = GoodMinistry(rec);
    e.option = GoodOptionSide(rec);
    if (option) {
      t.strike = ValSingle(panel.text(kStrike));
      // The premium stays with the entry, so a later settlement can share it out over the units
      // settled.
      t.premium = amount;
    } else {
      t.strike = 0;
      t.premium = accountKind == 1 ? amount : 0;
    }
    if ((option || accountKind == 1) && amount != 0) {
      // The premium or purchase amount goes into the settlement balance at the opening, in slot 3
      // whatever the product's ministry.
      acc.sums.pl[3] += amount;
      SumSlots(acc.sums.pl);
    }
    t.open = open;
    t.month = month;
    t.display = GoodDisplayTemplate(code, rec, month);
    // GoodSelector takes the record by reference, so it gets a copy and `rec` stays as read for
    // the second entry.
    std::string r = rec;
    // A month not trading on the window's date gets position 0 here, not the 1 that GoodLoad uses,
    // and so no temporary margin.
    e.selector = GoodSelector(code, r, panel.product, panel.baseDate, month, 0, &e.lastDay);
    // Asked before the entry is added. When both sides are registered together, the second finds
    // the first one's price and shares it.
    e.price = SharedPrice(table, code, month, panel.baseDate, t.strike, t.openPrice);
    table.entries.push_back(std::move(e));
  }
  PanelDone();
  return true;
}

void ProcGOOD::ShinkiGot() {
  panel.date = FullDate(ValLong(panel.text(kDate)));
  const int y = panel.date / 10000, m = panel.date / 100 % 100, d = panel.date % 100;
  // Weekdays count from 0 in the list. A choice that lies before the typed date's weekday by this
  // test goes back to 4, "金曜".
  if (panel.validityChoice + 1 < WeekDay(y, m, d)) panel.validityChoice = 4;
}

void ProcGOOD::PanelSearch() {
  if (panel.shown != GoodPanel::Entry || !Openers().Core.FormSeek) return;
  const int record = table.accounts.empty() ? 0 : table.accounts[static_cast<std::size_t>(selected - 1)].record;
  const std::string code = Openers().Core.FormSeek(panel.text(kCode), folder, record);
  // When the search brings back no known product, the code field keeps its text and takes the
  // focus again.
  if (CodeIndex(code) <= 0) {
    panel.focus = kCode;
    return;
  }
  // Runs ShinkiCode, which settles what is hidden. The focus can only be chosen after that: the
  // month where there is one, else the buy quantity.
  SetField(kCode, code);
  panel.focus = panel.visible(kMonth) ? kMonth : kBuy;
  panel.searchShown = false;
}

// ---- Settlement -----------------------------------------------------------------------

// The panel covers the list's rows at a small size: it names the position it settles, so
// that two months of one product are told apart.
std::string ProcGOOD::SettledPosition(const GoodEntry& e) const {
  // A month of 19990600 reads "1999年06月限". The side names are indexed by kind 1 .. 4, open sides
  // first, so other kinds get no side.
  const Trade& t = e.trade();
  std::string text = RightTrim(CodeName(t.code));
  if (t.month > 0)
    text += "  "_sj + std::to_string(t.month / 10000) + "年"_sj + FormatLong("00", t.month / 100 % 100) + "月限"_sj;
  static const char* const sides[] = {"", "売建", "買建", "買落", "売落"};
  if (t.kind >= 1 && t.kind <= 4) text += "  "_sj + utf8ToCp932(sides[t.kind]);
  text += "  "_sj + std::to_string(t.units) + (quantity ? std::string() : "枚"_sj);
  return text;
}

void ProcGOOD::SeisanOpen() {
  const GoodEntry* e = CursorEntry();
  if (!e) return;
  panel = GoodPanelState{};
  // The cursor counts rows from 1, and `rows` turns that into an index into the table. The index
  // stays good only while the table is not changed, so SeisanPass drops it at the end.
  panel.settleEntry = rows[static_cast<std::size_t>(cursor - 1)];
  panel.baseDate = date;
  // A position still open is settled on the window's date, while a closed one starts from its own
  // closing date.
  panel.date = e->open() ? date : e->trade().close;
  const bool option = e->option != 0;
  if (option)
    panel.heading = "落玉日  枚数  成立値    ﾌﾟﾚﾐｱﾑ料金  備考"_sj;
  else if (accountKind == 0)
    panel.heading = "落玉日  枚数  成立値    差引損益金  備考"_sj;
  else if (accountKind == 2)
    panel.heading = "落玉日    枚数    成立値    差引損益金  備考"_sj;
  else
    panel.heading = "売却日    "_sj + (quantity ? "数量"_sj : "枚数"_sj) + "    成立値    差引損益金  備考"_sj;
  panel.position = SettledPosition(*e);
  panel.strikeShown = option;
  panel.field[kSStrike] = option ? Trim(FormatSingle(e->trade().display, static_cast<float>(e->trade().strike))) : "";
  OrderLists(panel);
  // The panel has to be shown before the fields are filled, because PanelEdit picks its handler by
  // the panel shown.
  PanelShow(GoodPanel::Settle);
  SeisanGot(true);
  panel.focus = kSUnits;
}

void ProcGOOD::SeisanGot(bool fields) {
  const GoodEntry& e = table.entries[static_cast<std::size_t>(panel.settleEntry)];
  if (fields) {
    // Setting price and date runs SeisanCalc, which fills the empty units field with the whole
    // position. Gross and net are then overwritten with the entry's own figures, so the panel
    // opens with what the list shows until the user changes something.
    SetField(kSPrice, SingleText(static_cast<float>(e.price)));
    SetField(kSDate, Yymmdd(panel.date));
    SetField(kSUnits, std::to_string(e.trade().units));
    panel.field[kSMemo] = Trim(e.trade().memo);
    panel.field[kSGross] = std::to_string(e.diff);
    panel.field[kSNet] = std::to_string(e.net);
  }
  const bool spot = accountKind == 1 && e.option == 0;
  const int kind = e.trade().kind;
  const bool sold = kind == kSoldOpen || kind == kSoldClosed;
  for (int i = 0; i <= 9; ++i) {
    panel.caption[static_cast<std::size_t>(i)] = "－－(&"_sj + std::to_string(i) + ")";
    panel.enabled[static_cast<std::size_t>(i)] = false;
  }
  panel.caption[0] = !e.open() ? "変更(&0)"_sj : spot ? "売却(&0)"_sj : sold ? "買戻(&0)"_sj : "転売(&0)"_sj;
  panel.caption[1] = "注文(&1)"_sj;
  panel.caption[3] = "削除(&3)"_sj;
  panel.caption[6] = "組合(&6)"_sj;
  panel.caption[8] = !e.option ? "現物(&8)"_sj : sold ? "割当(&8)"_sj : "行使(&8)"_sj;
  panel.caption[9] = !e.option || sold ? "消滅(&9)"_sj : "放棄(&9)"_sj;
  panel.enabled[0] = panel.enabled[3] = true;
  // A closed position can only be changed or deleted, so the other commands stay off.
  if (!e.open()) return;
  panel.enabled[1] = true;
  panel.enabled[6] = !spot;
  panel.enabled[8] = !spot;
  // Only an option can expire. Button 8 stays on for other open positions, but SeisanCommand
  // answers it with a message.
  panel.enabled[9] = e.option != 0;
}

void ProcGOOD::SeisanCalc() {
  if (panel.settleEntry < 0) return;
  const GoodEntry& e = table.entries[static_cast<std::size_t>(panel.settleEntry)];
  const Trade& t = e.trade();
  std::int64_t units = Val64(panel.text(kSUnits));
  // A quantity outside the position becomes the whole of it: with 5 units held, typing 0 or 6
  // gives 5.
  if (units < 1 || units > t.units) {
    units = t.units;
    panel.field[kSUnits] = std::to_string(units);
  }
  CostInput in;
  in.folder = folder;
  in.account = table.accounts[static_cast<std::size_t>(e.pos.account - 1)].record;
  in.accountKind = accountKind;
  in.option = e.option != 0;
  in.code = t.code;
  in.open = t.open;
  in.date = panel.date;
  in.month = t.month;
  // The calculation wants the opening side, so closed kinds 3 and 4 are passed as 1 and 2.
  in.kind = t.kind >= 3 ? t.kind - 2 : t.kind;
  in.units = units;
  in.a = t.openPrice;
  in.b = ValSingle(panel.text(kSPrice));
  const CostOutput out = TradeCostCalc(in);
  panel.field[kSGross] = std::to_string(out.diff);
  panel.field[kSNet] = std::to_string(out.net);
  // Kept with the figures it belongs to. SeisanCommand refuses to book while it is not empty.
  panel.previewDamaged = out.damaged;
}

namespace {
// kClose, kExercise and kExpire apply to open entries and kChange to closed ones; kDelete takes
// either. SeisanPass relies on the button states for this.
enum SettleCommand { kClose, kChange, kDelete, kExercise, kExpire };
}

void ProcGOOD::SeisanCommand(int index) {
  GoodEntry& e = table.entries[static_cast<std::size_t>(panel.settleEntry)];
  const int kind = e.trade().kind;
  const bool option = e.option != 0;
  const bool open = e.open();
  if (index == 1) {
    OrdersToggle(CodeIndex(e.trade().code));
    return;
  }
  if (index == 6 || (index == 8 && !option)) {
    ChkMsgBox(10, 3);
    return;
  }
  int command = kClose, ask = 0;
  if (index == 0) {
    command = open ? kClose : kChange;
    // `ask` is the number of the question put to the user. It changes with the entry's state and
    // side, while the command does not.
    ask = !open ? 30 : !option ? 12 : kind == kSoldOpen ? 89 : 88;
  } else if (index == 3) {
    command = kDelete;
    ask = !open ? 31 : !option ? 32 : kind == kSoldOpen ? 95 : 100;
  } else if (index == 8) {
    command = kExercise;
    // Whether the table holds open underlying entries the assignment or exercise meets.
    std::string rec;
    int product = 0;
    rec = GoodMasterRecord(e.trade().code, product);
    const std::string under = Underlying(rec, e.option);
    const bool sold = kind == kSoldOpen;
    // An assigned put or an exercised call buys the underlying, so it can meet sold entries. An
    // assigned call or an exercised put sells it and can meet bought ones.
    const int wanted = (e.option == 1) == sold ? kSoldOpen : kBoughtOpen;
    std::int64_t held = 0;
    for (const GoodEntry& o : table.entries)
      if (o.trade().code == under && o.trade().month == e.trade().month && o.trade().kind == wanted)
        held += o.trade().units;
    // Holding too few units does not stop the command, it only changes the wording of the
    // question.
    const bool fewer = held < Val64(panel.text(kSUnits));
    ask = sold ? (fewer ? 91 : 92) : (fewer ? 96 : 97);
  } else if (index == 9) {
    command = kExpire;
    panel.field[kSGross] = "0";
    panel.field[kSNet] = "0";
    SetField(kSPrice, SingleText(static_cast<float>(e.trade().openPrice)));
    ask = kind == kSoldOpen ? 94 : 99;
  } else {
    return;
  }
  // Every command but 削除 books the preview's figures; figures computed without a file or
  // from a damaged schedule row are never booked.
  if (command != kDelete && !panel.previewDamaged.empty()) {
    message = DamagedScheduleText(panel.previewDamaged) + "精算できません。"_sj;
    Tell(message);
    return;
  }
  // Any answer but 1 leaves the panel open and the table as it was.
  if (ChkMsgBox(ask, 1) != 1) return;
  SeisanPass(command);
}

bool ProcGOOD::SeisanPass(int command) {
  const std::size_t ei = static_cast<std::size_t>(panel.settleEntry);
  // A copy, because the additions below may move the table's storage and the last step alters or
  // removes the entry itself.
  const GoodEntry E = table.entries[ei];
  const Trade& et = E.trade();
  std::int64_t n = Val64(panel.text(kSUnits));
  if (n > et.units) n = et.units;
  if (n <= 0) {
    PanelClose();
    Rebuild();
    Recompute();
    return false;
  }
  const bool option = E.option != 0;
  const bool open = E.open();
  const bool stored = E.pos.record != 0;
  // An open entry that was never saved leaves no trace when it is deleted: nothing of it is in the
  // file.
  const bool addsC = !(command == kDelete && open && !stored);
  const bool addsR = n < et.units;
  // A stored entry stays in the table as a removal mark, an unsaved one goes away. Closing 2 of 5
  // units adds the closed part and the rest: 2 more entries if it was stored, 1 if not.
  const int adding = addsC + (command == kExercise) + addsR - (stored ? 0 : 1);
  const int room = Env().MaxGood > 0 ? Env().MaxGood : 200;
  if (static_cast<int>(table.entries.size()) + adding > room) {
    message = "建玉が一杯のため、精算できません。"_sj;
    Tell(message);
    return false;
  }
  GoodAccount& acc = table.accounts[static_cast<std::size_t>(E.pos.account - 1)];
  auto& pl = acc.sums.pl;
  // From October 1996 the result goes to the unified slot, before that to the product's ministry.
  // The clamp keeps a ministry of 0 off the summed slot.
  const std::size_t s = static_cast<std::size_t>(panel.date > kUnified ? 3 : std::clamp(E.ministry, 1, 3));
  const std::int64_t net = Val64(panel.text(kSNet));
  const std::int64_t gross = Val64(panel.text(kSGross));
  const bool shares = option || accountKind == 1;

  // 1. What the command books before the new entries.
  if (command == kClose) {
    // Only the settlement's own net is added. A premium was already booked when the position was
    // registered.
    pl[s] += net;
  } else if (command == kChange) {
    pl[s] -= et.net;
    pl[s] += net + (shares ? et.premium : 0);
  } else if (command == kDelete) {
    if (open && option)
      pl[3] -= et.premium;
    else if (!open && option)
      pl[3] = pl[3] + et.premium - et.net;
    else if (!open)
      pl[s] -= et.net;
  }

  // 2. The closing entry.
  const std::int64_t share = et.units > 0 ? FloorDiv(et.premium * n, et.units) : 0;
  // Declared outside the block because step 4 subtracts its figures. A closed entry always has
  // `addsC` set, so it is filled whenever step 4 reads it.
  GoodEntry C;
  if (addsC) {
    C = E;
    // The copy is to become a new record, so it must not keep the old one's number, its image as
    // read or its pairing.
    C.pos.record = 0;
    C.pos.read.reset();
    C.pos.pair.clear();
    Trade& c = C.pos.trade;
    c.close = panel.date;
    c.units = n;
    // Kinds move in steps of 2. A sold position goes from 1 to 3 when settled, from 3 back to 1
    // when its settlement is deleted, and to 5 when it is deleted while open. Kind 5 or 6 lies
    // outside 1 .. 4, so it gets no row and is not valued.
    if (open)
      c.kind = command == kDelete ? et.kind + 4 : et.kind + 2;
    else
      c.kind = command == kChange ? et.kind : et.kind - 2;
    double price = ValSingle(panel.text(kSPrice));
    std::int64_t diff = gross;
    // Deleting a settlement opens the position again: it loses its closing date and difference and
    // takes the price its open siblings share.
    if (!open && command == kDelete) {
      c.close = 0;
      diff = 0;
      price = SharedPrice(table, et.code, et.month, panel.baseDate, et.strike, et.openPrice);
    }
    C.price = price;
    c.closePrice = c.closed() ? price : 0;
    c.diff = diff;
    C.diff = diff;
    // Exercise and expiry leave the settlement balance alone in step 1, so the premium share is
    // all the closed entry has as its result.
    if (option && (command == kExercise || command == kExpire)) {
      c.premium = share;
      c.net = share;
    } else if (shares) {
      // The entry's own net includes its part of the premium: a net of 300 with a share of -100 is
      // recorded as 200.
      c.premium = share;
      c.net = net + share;
    } else {
      c.premium = 0;
      c.net = net;
    }
    C.net = c.net;
    c.memo = CutBytes(panel.text(kSMemo), 40);
    table.entries.push_back(C);
  }

  // 3. The underlying position an assignment or exercise opens.
  if (command == kExercise) {
    int product = 0;
    const std::string under = Underlying(GoodMasterRecord(et.code, product), E.option);
    // The second call overwrites `product` with the underlying's index, which the selector below
    // needs. An unknown underlying gives selector 0.
    std::string rec = GoodMasterRecord(under, product);
    GoodEntry F;
    F.pos.account = E.pos.account;
    Trade& f = F.pos.trade;
    f.code = under;
    F.ministry = GoodMinistry(rec);
    F.option = 0;
    f.open = panel.date;
    f.month = et.month;
    f.memo = et.memo;
    f.units = n;
    // The underlying is taken over at the strike price, whatever its market price.
    f.openPrice = et.strike;
    const bool sold = et.kind == kSoldOpen;
    // An assigned put and an exercised call leave a bought position, the other two a sold one: the
    // opposite side to the one SeisanCommand counted.
    f.kind = (E.option == 1) == sold ? kBoughtOpen : kSoldOpen;
    f.display = GoodDisplayTemplate(under, rec, et.month);
    F.selector = product > 0 ? GoodSelector(under, rec, product, panel.baseDate, et.month, 0, &F.lastDay) : 0;
    F.price = SharedPrice(table, under, et.month, panel.baseDate, 0, f.openPrice);
    table.entries.push_back(std::move(F));
  }

  // 4. The units left.
  if (addsR) {
    // Made from the untouched copy, so changes to the closing entry do not leak into the rest.
    GoodEntry R = E;
    R.pos.record = 0;
    R.pos.read.reset();
    R.pos.pair.clear();
    Trade& r = R.pos.trade;
    r.units = et.units - n;
    // Taken as the remainder and not divided again, so no yen is lost: a premium of 1,000 with 1
    // of 3 units settled splits into 333 and 667, and -1,000 into -334 and -666.
    r.premium = et.premium - share;
    if (r.closed()) {
      // For a closed entry the net is split as well, so that the two parts add up to the net it
      // had.
      r.premium = et.premium - C.trade().premium;
      r.net = et.net - C.trade().net;
      R.net = r.net;
      pl[s] += r.net;
    }
    table.entries.push_back(std::move(R));
  }

  // 5. The entry itself: a stored one is marked for the save to remove.
  GoodEntry& stale = table.entries[ei];
  // New entries were only appended, so `ei` still points at the same entry. Erasing comes last
  // because it shifts everything behind it.
  if (stored)
    stale.pos.trade.kind = stale.pos.trade.soldFirst() ? kRemoveSold : kRemoveBought;
  else
    table.entries.erase(table.entries.begin() + static_cast<std::ptrdiff_t>(ei));

  SumSlots(pl);
  // The index may now point at another entry or past the end, so it is dropped before the list is
  // rebuilt.
  panel.settleEntry = -1;
  PanelDone();
  return true;
}

void ProcGOOD::PanelMemoFix() {
  if (panel.shown != GoodPanel::Settle || panel.settleEntry < 0) return;
  // Changes the memo alone, in place: the entry keeps its record number and the sums are not
  // touched.
  table.entries[static_cast<std::size_t>(panel.settleEntry)].pos.trade.memo = CutBytes(panel.text(kSMemo), 40);
  PanelDone();
}

// ---- Cash, collateral, repayment ------------------------------------------------------

std::int64_t& ProcGOOD::MoneyBalance(GoodAccount& a, int slot) {
  // Gives a reference to the balance itself, chosen by the panel shown. It must therefore be taken
  // before PanelClose resets that.
  const auto s = static_cast<std::size_t>(std::clamp(slot, 0, 3));
  if (panel.shown == GoodPanel::Cash) return a.sums.cash[s];
  if (panel.shown == GoodPanel::Collateral) return a.sums.securities[s];
  return a.sums.pl[s];
}

void ProcGOOD::MoneySlot() {
  GoodAccount& a = table.accounts[static_cast<std::size_t>(selected - 1)];
  const int asked = panel.slotAsked;
  panel.slot = asked;
  // From October 1996 a ministry's slot is used only while something is left in it, otherwise slot
  // 3. Cash and collateral must be at least 1; a settlement balance may be negative and needs only
  // to differ from 0.
  if ((asked == 1 || asked == 2) && panel.date >= 19961001) {
    const std::int64_t b = MoneyBalance(a, asked);
    if (panel.shown == GoodPanel::Repayment ? b == 0 : b < 1) panel.slot = 3;
  }
  // The summed view has no slot of its own: slot 0 is recomputed from the others, so
  // whatever a command did to it would be lost, and its book lines would name no slot.
  if (asked == 0) panel.slot = 3;
  panel.field[MoneyBase(panel.shown) + 11] = ScreenDouble("####,###,##0", static_cast<double>(MoneyBalance(a, panel.slot)));
}

void ProcGOOD::MoneyOpen(GoodPanel kind) {
  if (table.accounts.empty()) return;
  // In the summed view before the unified account there is no single slot to ask about, so both
  // balances are moved without a panel.
  if (kind == GoodPanel::Repayment && filter == 0 && date <= kUnified) {
    BensaiAtOnce();
    return;
  }
  panel = GoodPanelState{};
  // Shown before MoneySlot is called, which reads the panel kind to find the balance and its
  // field.
  PanelShow(kind);
  const int base = MoneyBase(kind);
  panel.date = panel.baseDate = date;
  panel.slotAsked = filter;
  panel.field[base + 1] = Yymmdd(date);
  panel.field[base + 2] = kind == GoodPanel::Repayment ? "0" : "";
  panel.field[base + 3].clear();
  panel.heading = "年月日          金額　備考"_sj;
  const char* repayment[] = {"残高(&0)", "全額(&1)", nullptr, "返済(&3)", "引出(&4)", "振替(&5)", "現金(&6)"};
  const char* others[] = {"残高(&0)", "全額(&1)", nullptr, "預入(&3)", "引出(&4)", "振替(&5)", "帳尻(&6)"};
  for (int i = 0; i <= 9; ++i) {
    // The gap at 2 and the places from 7 on get the dash caption. They are enabled but fall
    // through MoneyCommand without effect.
    const char* c = i <= 6 ? (kind == GoodPanel::Repayment ? repayment : others)[i] : nullptr;
    panel.caption[static_cast<std::size_t>(i)] = c ? utf8ToCp932(c) : "－－(&"_sj + std::to_string(i) + ")";
    panel.enabled[static_cast<std::size_t>(i)] = true;
  }
  MoneySlot();
  panel.focus = base + 2;
}

void ProcGOOD::BookLine(int account, int slot, int counterpart, int column, std::int64_t amount) {
  BookEntry b;
  b.date = panel.date;
  b.slot = slot;
  b.counterpart = counterpart;
  b.column = column;
  b.amount = amount;
  // Date and memo come from the panel, so it must still be open when the line is made. The line
  // waits in the account until the window is saved.
  b.memo = CutBytes(panel.text(MoneyBase(panel.shown) + 3), 40);
  if (const auto bytes = BookRecBytes(b))
    table.accounts[static_cast<std::size_t>(account - 1)].pendingBook.push_back(*bytes);
}

void ProcGOOD::MoneyCommand(int index) {
  const GoodPanel kind = panel.shown;
  const int base = MoneyBase(kind);
  const int A = selected;
  GoodAccount& acc = table.accounts[static_cast<std::size_t>(A - 1)];
  const int slot = panel.slot;
  const std::int64_t X = Val64(panel.text(base + 2));
  // A reference, so changing B changes the account's sum directly.
  std::int64_t& B = MoneyBalance(acc, slot);
  // Where a transfer goes: the unified slot from October 1996 on, before that the other ministry,
  // 1 to 2 and 2 to 1.
  const int T = panel.date > kUnified ? 3 : slot == 1 ? 2 : 1;
  // Slot 3 has nowhere to transfer to, so the transfer commands do nothing there.
  const bool transferable = slot == 1 || slot == 2;
  // Shows the message and leaves `done` false, so the panel stays open with what was typed.
  auto refuse = [](int n) {
    ChkMsgBox(n, 3);
    return false;
  };
  auto ask = [](int n, int button = 1) { return ChkMsgBox(n, button) == 1; };
  auto sumAll = [&] {
    SumSlots(acc.sums.cash);
    SumSlots(acc.sums.pl);
    SumSlots(acc.sums.securities);
  };
  if (index == 1) {
    // Fills in the whole balance as the amount. A settlement debt of -300 is offered as 300,
    // because the repayment commands take positive amounts only.
    panel.field[base + 2] = std::to_string(kind == GoodPanel::Repayment ? std::llabs(B) : B);
    return;
  }
  bool done = false;
  if (kind == GoodPanel::Cash) {
    switch (index) {
      case 0:
        // Sets the balance outright to the typed amount and writes no book line, unlike the
        // movements below.
        if ((done = ask(141, 3))) B = X;
        break;
      case 3:
        // Zero, negative and too large amounts are refused before the user is asked. `done`
        // becomes true only on a yes.
        if (X == 0) refuse(23);
        else if (X < 0) refuse(26);
        else if ((done = ask(76 + slot))) {
          B += X;
          BookLine(A, slot, 0, BookDeposit, X);
        }
        break;
      case 4:
        if (X == 0) refuse(24);
        else if (X < 0 || X > B) refuse(27);
        else if ((done = ask(65))) {
          B -= X;
          BookLine(A, slot, 0, BookWithdrawal, X);
        }
        break;
      case 5:
        if (!transferable) break;
        // A transfer leaves two book lines, each naming the other slot as counterpart. Moving 500
        // from slot 1 in 1997 lowers cash 1 and raises cash 3 by 500, so the total stays the same.
        if (X == 0) refuse(25);
        else if (X < 0 || X > B) refuse(28);
        else if ((done = ask(panel.date > kUnified ? 75 : 61 + slot))) {
          B -= X;
          acc.sums.cash[static_cast<std::size_t>(T)] += X;
          BookLine(A, slot, T, BookWithdrawal, X);
          BookLine(A, T, slot, BookDeposit, X);
        }
        break;
      case 6:
        // Moves cash into the settlement balance of the same slot, and a single book line stands
        // for both sides.
        if (X == 0) refuse(19);
        else if (X < 0) refuse(28);
        else if ((done = ask(61))) {
          B -= X;
          acc.sums.pl[static_cast<std::size_t>(slot)] += X;
          BookLine(A, slot, slot, BookLoss, X);
        }
        break;
      default:
        break;
    }
  } else if (kind == GoodPanel::Collateral) {
    // Securities are recorded as the broker reports them: the cash panel's checks apply.
    switch (index) {
      case 0:
        if ((done = ask(143, 3))) B = X;
        break;
      case 3:
        // From October 1996 new collateral is taken only into slot 3; the ministry slots can still
        // be drawn down or transferred.
        if (!(slot == 3 || (transferable && panel.date <= kUnified))) break;
        if (X == 0) refuse(23);
        else if (X < 0) refuse(26);
        else B += X, done = true;
        break;
      case 4:
        if (X == 0) refuse(24);
        else if (X < 0 || X > B) refuse(27);
        else B -= X, done = true;
        break;
      case 5:
        if (!transferable) break;
        if (X == 0) refuse(25);
        else if (X < 0 || X > B) refuse(28);
        else {
          B -= X;
          acc.sums.securities[static_cast<std::size_t>(T)] += X;
          done = true;
        }
        break;
      default:
        break;
    }
  } else {
    // The balance before the command, for the checks; B itself changes below.
    const std::int64_t P = B;
    switch (index) {
      case 0:
        if ((done = ask(145, 3))) B = X;
        break;
      case 3:
        // Only a debt can be repaid, and not by more than it is: at -300 an amount of 300 passes
        // and 301 is refused.
        if (P >= 0) refuse(21);
        else if (X == 0) refuse(74);
        else if (X < 0 || X + P > 0) refuse(26);
        else if ((done = ask(79 + slot))) {
          B += X;
          // The money comes in as a deposit and goes straight out against the loss, so the book
          // gets two lines and the cash sum is not touched.
          BookLine(A, slot, 0, BookDeposit, X);
          BookLine(A, slot, slot, BookLoss, X);
        }
        break;
      case 4:
        // Only a positive balance can be drawn, up to its full amount. The profit line and the
        // withdrawal line again leave the cash sum alone.
        if (P <= 0) refuse(22);
        else if (X == 0) refuse(24);
        else if (X < 0 || X > P) refuse(27);
        else if ((done = ask(60))) {
          B -= X;
          BookLine(A, slot, slot, BookProfit, X);
          BookLine(A, slot, 0, BookWithdrawal, X);
        }
        break;
      case 5:
        if (!transferable) break;
        // The profit passes through the slot's own cash on its way to T, which takes three book
        // lines. Only the settlement balance and the cash of T change.
        if (P <= 0) refuse(22);
        else if (X == 0) refuse(25);
        else if (X < 0 || X > P) refuse(28);
        else if ((done = ask(panel.date > kUnified ? 76 : 56 + slot))) {
          B -= X;
          acc.sums.cash[static_cast<std::size_t>(T)] += X;
          BookLine(A, slot, slot, BookProfit, X);
          BookLine(A, slot, T, BookWithdrawal, X);
          BookLine(A, T, slot, BookDeposit, X);
        }
        break;
      case 6:
        // Settles the balance against the same slot's cash, with one profit line for the movement.
        if (X == 0) refuse(20);
        else if (X < 0) refuse(28);
        else if ((done = ask(56))) {
          B -= X;
          acc.sums.cash[static_cast<std::size_t>(slot)] += X;
          BookLine(A, slot, slot, BookProfit, X);
        }
        break;
      default:
        break;
    }
  }
  // Refused, declined and empty commands end here with the panel still open.
  if (!done) return;
  // Slot 0 of all three sums is renewed before PanelDone revalues and redraws from them.
  sumAll();
  PanelDone();
}

// The summed view before the unified account: both slots' settlement balances go into
// their cash at once.
void ProcGOOD::BensaiAtOnce() {
  GoodAccount& acc = table.accounts[static_cast<std::size_t>(selected - 1)];
  panel = GoodPanelState{};
  panel.shown = GoodPanel::Repayment;  // for the book lines' memo box
  panel.date = date;
  // Only the two ministry slots are cleared; slot 3 is not touched.
  for (int slot : {1, 2}) {
    const auto s = static_cast<std::size_t>(slot);
    const std::int64_t P = acc.sums.pl[s];
    if (P > 0) BookLine(selected, slot, slot, BookProfit, P);
    // Book amounts are positive and the column tells the direction. A balance of -300 is written
    // as a loss of 300, lowers the slot's cash by 300 and becomes 0.
    if (P < 0) BookLine(selected, slot, slot, BookLoss, -P);
    acc.sums.cash[s] += P;
    acc.sums.pl[s] = 0;
  }
  SumSlots(acc.sums.cash);
  SumSlots(acc.sums.pl);
  // Also closes the panel state set up above, which was never meant to be seen.
  PanelDone();
}

}  // namespace zano
