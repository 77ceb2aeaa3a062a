// The product menu's keys, marks, saved selections and commands.
#include "menu/ProcMENU.h"

#include "Cp932.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "main/FrameCommands.h"
#include "master/CodeRec.h"
#include "menu/MenuFiles.h"
#include "program/FrameState.h"
#include "program/InfoRead.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcZANO.h"
#include "startup/FormPass.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/FormInit.h"
#include "windows/ProcDIALOG.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace zano {

using namespace literals;

namespace {

// The right-click code: a key that runs nothing but redraws.
constexpr int kRightClick = SignedCode(0xEBAF);

// Strips blanks from both ends and nothing else; text made only of blanks comes back empty, since
// the second loop stops where the first one did.
std::string Trim(std::string_view text) {
  std::size_t a = 0, b = text.size();
  while (a < b && text[a] == ' ') ++a;
  while (b > a && text[b - 1] == ' ') --b;
  return std::string(text.substr(a, b - a));
}

bool IsAlnum(int code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

bool FourDigits(const std::string& text) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The master record of a slot; an empty record for a slot the master does not hold.
CodeRec SlotRecord(int slot) {
  CodeRec rec;
  if (slot < 1 || CodeRecRead(slot, rec) != IoStatus::Ok) {
    rec = CodeRec();
    // A blank kind sorts below "1" and is no news kind, so a slot without a record can neither be
    // marked nor open news.
    rec.kind = " ";
    rec.trade = " ";
  }
  return rec;
}

bool NewsKind(const CodeRec& rec) { return rec.kind == "8" || rec.kind == "9"; }

// Element 0 holds the number of marks, element s the place of slot s in the order of marking, and
// 0 means unmarked. The vector belongs to the code table, so a change here is seen by everything
// that reads Codes().
std::vector<std::int16_t>& Marks() { return Codes().CodeMarks; }

// The slotCount a selection may hold: the menu area of the master.
int MenuSlots() {
  // One is taken off because element 0 is the count. With no marks loaded the result is -1, and
  // loops from slot 1 up to it do not run.
  return std::min(Codes().CodeBlocks * kCodeBlock, static_cast<int>(Marks().size()) - 1);
}

// Searches the slots in order for the one marked with this place; 0 when there is none. A place of
// 0 would match the first unmarked slot, so callers pass 1 or more.
int SlotAtPlace(int place, int last) {
  const auto& marks = Marks();
  last = std::min(last, static_cast<int>(marks.size()) - 1);
  for (int s = 1; s <= last; ++s)
    if (marks[static_cast<std::size_t>(s)] == place) return s;
  return 0;
}

void Say(const char* title, const char* text, int icon = MbExclamation) {
  tellUser(QString::fromUtf8(title), QString::fromUtf8(text), icon);
}

// Sets the computer's clock to `date` at the present time of day. The system's own
// tool asks for the right to do so; a refusal is told, never passed over.
void SetSystemDate(int date) {
  const std::time_t t = std::chrono::system_clock::to_time_t(now());
  std::tm local{};
  localtime_r(&t, &local);
  char when[32];
  // The date is one decimal number, year, month and day: 19700101 splits into 1970, 1 and 1.
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d", date / 10000, date / 100 % 100,
                date % 100, local.tm_hour, local.tm_min, local.tm_sec);
  ProcessRequest r;
  r.program = QStringLiteral("timedatectl");
  r.arguments = {QStringLiteral("set-time"), QString::fromLatin1(when)};
  if (runProgram(r) != 0)
    Say("ザノ", "コンピュータの日付を変更できませんでした。変更する権限がないか、時刻の自動設定が有効です。");
}

// The pattern name typed or chosen, without its trailing blanks; an empty one is said with
// `emptySay` (what the command wanted a name for) and comes back empty.
std::string SelectionName(const std::string& text, const char* emptySay) {
  std::string name = text;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) Say("エラー", emptySay, MbNoIcon);
  return name;
}

}  // namespace

// Every name is four bytes in CP932, four half-width kana or two kanji, so mode 3 starts at byte
// 8. The result is four bytes for a mode out of range too, which keeps the field's width.
std::string MenuModeName(int mode) {
  static const std::string names = "ﾁｬｰﾄ帳票入力設定市況指数"_sj;
  if (mode < 1 || mode > 6) return "    ";
  return names.substr(static_cast<std::size_t>(mode - 1) * 4, 4);
}

// Each character is two bytes: span 1 takes bytes 2 and 3. A span outside 0 .. 3 is shown as 0,
// the daily one.
std::string MenuSpanName(int span) {
  static const std::string days = "日週月年"_sj;
  if (span < 0 || span > 3) span = 0;
  return days.substr(static_cast<std::size_t>(span) * 2, 2) + "足"_sj;
}

// Only the addresses of the two lines are kept, so both must outlive this object.
ProcMENU::ProcMENU(CellScreen& funLine, CellScreen& msgLine) : fun_(&funLine), msg_(&msgLine) {}

int ProcMENU::CursorSlot() const { return MenuSlot(page, row, column); }

// Blank text and the word for "none" do not count as a pattern name; SelectionSave uses the same
// test to refuse them.
bool ProcMENU::SelectionTextEditable(const std::string& text) {
  const std::string t = Trim(text);
  return !t.empty() && t != "なし"_sj;
}

// ---- Load and redraw ----------------------------------------------------------------------------

void ProcMENU::Load() {
  ZanoState& z = Zano();
  // A lock set while the menu was away stays: the menu never raises the level.
  z.RightsLevel = std::min(z.RightsLevel, z.LoginLevel);
  selections = SelectionNames();
  MsgLineShow(50, *msg_);
  pages = MenuPagesRead(&pagesUnread);
  keySet = 1;
  // 0 is neither key set 1 nor 2, so the next FunSet is sure to draw the function line.
  setDrawn = 0;
  barSpan = ZanoFrame().BarSpan;
  mode = ZanoFrame().MainMode;
  block = 1;
  // Apart from the message line nothing is drawn here: the flags leave date, span, mode and page
  // to the first MenuGot.
  wantReset_ = wantDate_ = wantSpan_ = wantMode_ = true;
}

// Carries out the redraws that the other methods only ask for through the want flags, then
// refreshes the cursor item, its memo and the typed code. The order matters: the date asks for the
// span again, and a reset picks the page that is drawn after it.
void ProcMENU::MenuGot(int date) {
  (void)date;
  // Page names that could not be read are said once the menu stands in front, not passed
  // over as a menu without pages.
  if (pagesUnread) {
    pagesUnread = false;
    Say("ザノ", ("MENU0000.DEF を読めません。メニューのページを表示できません。"));
  }
  // The master may hold fewer blocks than when the block was chosen; a reset would then place the
  // cursor on pages that do not exist.
  if (block > Codes().CodeBlocks) block = 1;
  if (wantDate_) {
    DrawDate();
    wantDate_ = false;
    wantSpan_ = true;
  }
  if (wantReset_) {
    topPage = (block - 1) * kMenuBlockPages;
    page = topPage;
    row = 1;
    column = 1;
    wantReset_ = false;
    wantPage_ = true;
  }
  if (wantSpan_) {
    DrawSpan();
    wantSpan_ = false;
  }
  // Catches a page that was changed without wantPage_ being set.
  if (page != drawnPage) wantPage_ = true;
  if (wantPage_) {
    DrawPage();
    wantPage_ = false;
  }
  // Items run left to right, then down: row 3, column 2 is index 5.
  const int index = (row - 1) * 2 + column - 1;
  // After a command the typed code stays for the next one; after a mere move it becomes the label
  // of the item under the cursor.
  if (!ran) typedCode = labels_[static_cast<std::size_t>(index)];
  // DrawPage draws all items without the cursor, so this must come after it.
  DrawItem(index, true);
  ListMemo(shift_);
  DrawTyped();
  if (wantMode_) {
    DrawModeName();
    wantMode_ = false;
  }
  FunSet(shift_);
}

// Bit 1 of shift shows the other key set while it is held: 3 - keySet turns 1 into 2 and 2 into 1.
// The line is redrawn only when the set differs from the one last drawn.
void ProcMENU::FunSet(int shift) {
  const int set = (shift & 1) ? 3 - keySet : keySet;
  if (set == setDrawn) return;
  FunLineShow(set == 1 ? 3 : 2, *fun_);
  setDrawn = set;
}

// Restores the message line at once and leaves its fields to the next MenuGot, where the date
// brings the span with it and the typed code is drawn in any case.
void ProcMENU::LinesLost() {
  MsgLineShow(50, *msg_);
  setDrawn = 0;
  wantDate_ = wantMode_ = true;
}

void ProcMENU::DrawPage() {
  drawnPage = page;
  for (int i = 0; i < kMenuPageItems; ++i) DrawItem(i, false);
}

void ProcMENU::DrawItem(int index, bool cursor) {
  MenuItemView& v = items[static_cast<std::size_t>(index)];
  std::string& label = labels_[static_cast<std::size_t>(index)];
  // A page that is not there gives an empty view, and a label of four blanks so that comparisons
  // with the typed code still work on four bytes.
  if (page < 0 || page >= static_cast<int>(pages.size())) {
    v = MenuItemView();
    label = "    ";
    return;
  }
  // Slots count from 1 through the whole master: with 20 items to a page, index 5 of page 2 is
  // slot 46.
  const int slot = page * kMenuPageItems + index + 1;
  const CodeRec rec = SlotRecord(slot);
  label = rec.key().substr(0, 4);
  const auto& marks = Marks();
  // The marks may be shorter than the menu; a slot behind their end counts as unmarked.
  const int place = slot < static_cast<int>(marks.size()) ? marks[static_cast<std::size_t>(slot)] : 0;
  std::string name = ByteLeft(rec.name + std::string(24, ' '), 24);
  // A marked item shows its place where the label stood. labels_ still holds the label, so
  // ResolveTarget recognises the item either way.
  v.caption = " " + name + (place > 0 ? FormatInt("0000", static_cast<std::int16_t>(place)) : label);
  v.marked = place > 0;
  v.cursor = cursor;
}

void ProcMENU::DrawTyped() { DrawCellText(1, 62, 5, 6, typedCode, *msg_); }

void ProcMENU::DrawModeName() {
  const std::string name = MenuModeName(mode);
  DrawCellText(1, 6, 5, 5, name, *msg_);
  // Tag must be nine bytes long before four bytes are put in at position 5.
  if (msg_->Tag.size() < 9) msg_->Tag.resize(9, ' ');
  ByteMidSet(msg_->Tag, 5, 4, name);
}

void ProcMENU::DrawSpan() { DrawCellText(1, 66, 5, 7, MenuSpanName(barSpan), *msg_); }

void ProcMENU::DrawDate() { DateDraw(1, 70, 4, Zano().TradeDate, 0, *msg_); }

// Both lists are emptied first, so a page that is not there leaves nothing of the previous item. A
// product shows its memo lines, a news item the entries of its folder.
void ProcMENU::ListMemo(int shift) {
  memo.clear();
  news.clear();
  const int slot = CursorSlot();
  if (page < 0 || page >= static_cast<int>(pages.size())) return;
  const CodeRec rec = SlotRecord(slot);
  if (!NewsKind(rec)) {
    memo = MemoRead(slot, 10);
  } else if (!(shift & 16)) {
    // Holding Ctrl while moving skips the news folder, which may be large.
    bool unlisted = false;
    // The names are kept beside the displayed entries because NewsChoose uses the chosen row as an
    // index into news. The notice for an unreadable folder goes into memo alone.
    news = NewsNames(rec.code, Zano().TradeDate, unlisted);
    memo = NewsEntries(rec.code, news);
    // Where the list stands, so that a folder that cannot be read is not taken for no news.
    if (unlisted) memo.push_back(Env().InfoDir + RightTrim(rec.code) + "\\ を読めません"_sj);
  }
}

// ---- Keys ---------------------------------------------------------------------------------------

void ProcMENU::MenuKey(int code, int shift) {
  // Letters, digits and the two erase keys edit the typed code and return early. Any other key
  // first settles which slot is meant, then is tried as a movement, a state key and a command in
  // that order, and ends in MenuGot.
  shift_ = shift;
  if (code != 13 && code != 10) {
    if (IsAlnum(code)) {
      const char c = static_cast<char>(code >= 'a' && code <= 'z' ? code - 32 : code);
      // The code is a window of four bytes that moves left: "1301" followed by 7 becomes "3017".
      typedCode = typedCode.substr(1) + c;
      DrawTyped();
      // MenuGot must not run here: it would put the cursor item's label over what has just been
      // typed.
      return;
    }
    if (code == KeyCodes.Delete || code == KeyCodes.BS) {
      // Erasing moves the other way and fills with a blank in front, so "1301" becomes " 130" and
      // the length stays four.
      typedCode = " " + typedCode.substr(0, 3);
      DrawTyped();
      return;
    }
  }
  // The space key marks the item here and then moves right in the chain below. The mark must come
  // first, while the cursor still stands on the item.
  if (code == ' ') ToggleMark();
  ResolveTarget();
  // Takes the cursor off the old item, and shows a mark just set, before row, column or page
  // change; MenuGot draws the new cursor.
  DrawItem((row - 1) * 2 + column - 1, false);

  const int set = (shift & 1) ? 3 - keySet : keySet;
  bool commandRan = false;
  if (code == KeyCodes.End) {
    Search();
  } else if (code == '*') {
    if (hooks.ToggleMaximised) hooks.ToggleMaximised();
  } else if (code == KeyCodes.Up || code == '-' || code == ':' || code == '+') {
    MoveUp();
  } else if (code == KeyCodes.Down || code == '/' || code == '=') {
    MoveDown();
  } else if (code == KeyCodes.Left || code == ';') {
    MoveLeft();
  } else if (code == KeyCodes.Right || code == ']' || code == ' ') {
    MoveRight();
  } else if (set == 1 && (code == KeyCodes.PageDown || code == '(' || code == '@')) {
    ChangePage(+1);
    row = column = 1;
  } else if (set == 1 && (code == KeyCodes.PageUp || code == ')' || code == '[')) {
    ChangePage(-1);
    row = column = 1;
  } else if (!StateKey(code, shift)) {
    commandRan = CommandKey(code, shift);
    if (stop_) {
      // A host switch took the menu away: nothing of it may be touched any more.
      stop_ = false;
      return;
    }
  }
  // Tells MenuGot whether to keep the typed code or to replace it with the cursor item's label.
  ran = commandRan;
  MenuGot(Zano().TradeDate);
}

// Wraps inside the block that starts at topPage, cut off at the last page there is. With 30 pages,
// 20 to a block and topPage 20, the step after page 29 goes to 20 and the step before 20 goes to
// 29.
void ProcMENU::ChangePage(int delta) {
  const int count = static_cast<int>(pages.size());
  if (count == 0) return;
  const int first = std::clamp(topPage, 0, count - 1);
  const int last = std::min(first + kMenuBlockPages - 1, count - 1);
  int p = page + delta;
  if (p > last) p = first;
  if (p < first) p = last;
  page = p;
  wantPage_ = true;
}

void ProcMENU::MoveUp() {
  if (row > 1) {
    --row;
  } else {
    // Leaving by the top enters the previous page at its bottom row, in the same column.
    row = 10;
    ChangePage(-1);
  }
}

void ProcMENU::MoveDown() {
  if (row < 10) {
    ++row;
  } else {
    row = 1;
    ChangePage(+1);
  }
}

void ProcMENU::MoveLeft() {
  if (column == 2) {
    column = 1;
  } else if (row > 1) {
    --row;
    column = 2;
  } else {
    // The step back from the first item lands on the last item of the previous page, so repeated
    // steps pass through every item of the block in order.
    row = 10;
    column = 2;
    ChangePage(-1);
  }
}

void ProcMENU::MoveRight() {
  if (column == 1) {
    column = 2;
  } else if (row < 10) {
    ++row;
    column = 1;
  } else {
    row = 1;
    column = 1;
    ChangePage(+1);
  }
}

void ProcMENU::Search() {
  const std::string code = Openers().Core.FormSeek("", "", 0);
  if (code.empty()) return;
  const int slot = CodeIndex(code);
  if (slot < 1) return;
  typedCode = ByteLeft(code + "    ", 4);
  const MenuPlace p = MenuPlaceOf(slot);
  // Block and topPage move together with the page; otherwise ChangePage would wrap within the
  // block that was shown before the search.
  block = p.block;
  topPage = (p.block - 1) * kMenuBlockPages;
  page = p.page;
  row = p.row;
  column = p.column;
  wantPage_ = true;
}

// Marks the cursor item with the next place, or takes its mark away and closes the gap. markKind,
// set by the first mark, decides what may join: 1 products without options, 2 options, 8 news.
void ProcMENU::ToggleMark() {
  auto& marks = Marks();
  const int slot = CursorSlot();
  const int slotCount = MenuSlots();
  if (slot < 1 || slot > slotCount || page >= static_cast<int>(pages.size())) return;
  std::int16_t& place = marks[static_cast<std::size_t>(slot)];
  if (place > 0) {
    const std::int16_t gone = place;
    --marks[0];
    // Later places move up by one: with places 1, 2 and 3, removing 2 turns 3 into 2. The loop
    // starts at 1 because element 0 is the count, already lowered above.
    for (int s = 1; s <= slotCount; ++s)
      if (marks[static_cast<std::size_t>(s)] > gone) --marks[static_cast<std::size_t>(s)];
    place = 0;
    if (marks[0] <= 0) {
      marks[0] = 0;
      // With the last mark gone, the next one may again be of any kind.
      markKind = 0;
    }
    // Other items of the page may show a changed place, so the whole page is redrawn. A new mark
    // changes just its own item, which MenuKey draws anyway.
    wantPage_ = true;
    return;
  }
  const CodeRec rec = SlotRecord(slot);
  const std::string& k = rec.kind;
  const bool option = rec.trade == "2";
  bool mark = false;
  // These are text comparisons: the length test keeps out a longer kind such as "12", which also
  // sorts between "1" and "7".
  if ((k >= "1" && k <= "7" && k.size() == 1) || k == "A") {
    // The labels of company groups stand for a search, not for a product, and take no mark.
    if (IsCorpGroup(rec.key().substr(0, 4)) == "1") return;
    if (markKind == 0) markKind = option ? 2 : 1;
    mark = (markKind == 1 && !option) || (markKind == 2 && option);
  } else if (NewsKind(rec)) {
    if (markKind == 0) markKind = 8;
    mark = markKind == 8;
  }
  if (!mark) return;
  // The count is raised first and then serves as the place: the third mark gets place 3.
  ++marks[0];
  place = marks[0];
}

void ProcMENU::ResolveTarget() {
  // The cursor stands on an item only on a page the menu shows: with no page (its names
  // could not be read) no hidden item is acted on, though a typed code still is.
  target_ = page >= 0 && page < static_cast<int>(pages.size()) ? CursorSlot() : 0;
  const std::string& label = labels_[static_cast<std::size_t>((row - 1) * 2 + column - 1)];
  const std::string code = SlotRecord(target_).key().substr(4, 4);
  // Text equal to the label means the cursor item itself. It is replaced by the right half of the
  // key, except for a group label, which EnterFunction still has to recognise.
  if (Trim(typedCode) == Trim(label)) {
    if (IsCorpGroup(label) != "1" && page < static_cast<int>(pages.size())) typedCode = code;
    return;
  }
  if (typedCode == code) return;
  // The lookup works on a copy, so an unknown text leaves both the typed code and the cursor's
  // slot as they were.
  std::string text = typedCode;
  const int found = CodeByName(text);
  if (found > 0) {
    target_ = found;
    typedCode = text;
  }
}

// Handles the keys that change what the menu shows without opening anything. True means the key
// was used, and CommandKey is then not asked.
bool ProcMENU::StateKey(int code, int shift) {
  ZanoState& z = Zano();
  FrameState& f = ZanoFrame();
  if (code == KeyCodes.Home) {
    // Adding 3 modulo 4 is one step back without a negative remainder: 0 becomes 3.
    barSpan = (shift & 1) ? (barSpan + 3) % 4 : (barSpan + 1) % 4;
    f.BarSpan = barSpan;
    wantSpan_ = true;
    return true;
  }
  if (code == KeyCodes.F1) {
    if (shift & 1) {
      mode = mode <= 1 ? 6 : mode - 1;
      // At rights level 0 modes 3 and 4 are skipped: going back from 5 gives 2, and going forward
      // from 2 gives 5.
      if (z.RightsLevel == 0 && mode == 4) mode = 2;
    } else {
      mode = mode >= 6 ? 1 : mode + 1;
      if (z.RightsLevel == 0 && mode == 3) mode = 5;
    }
    f.MainMode = mode;
    wantMode_ = true;
    return true;
  }
  if (code == KeyCodes.F9) {
    const int blocks = Codes().CodeBlocks;
    if (blocks <= 1) {
      ChkMsgBox(16, 3);
      wantDate_ = true;
      return true;
    }
    block = topPage / kMenuBlockPages + 1;
    // Either bit, 1 or 16 (Ctrl), turns the direction; both ways wrap between the first and the
    // last block.
    if (shift & (1 | 16))
      block = block <= 1 ? blocks : block - 1;
    else
      block = block >= blocks ? 1 : block + 1;
    wantReset_ = true;
    return true;
  }
  if (code == KeyCodes.F10) {
    keySet = 3 - keySet;
    wantMode_ = true;
    return true;
  }
  return false;
}

// Returns true when the key went to RunFunction, which makes MenuGot keep the typed code; the
// other keys return false and the label comes back. Holding bit 1 of shift picks the function of
// the other key set.
bool ProcMENU::CommandKey(int code, int shift) {
  const int set = (shift & 1) ? 3 - keySet : keySet;
  const bool one = set == 1;
  if (code == 13 || code == 10) {
    RunFunction(EnterFunction());
    return true;
  }
  if (code == KeyCodes.F2) return RunFunction(one ? 1 : 11), true;
  if (code == KeyCodes.F3) return RunFunction(one ? 2 : 6), true;
  if (code == KeyCodes.F4) return RunFunction(one ? 3 : 15), true;
  if (code == KeyCodes.F5) return RunFunction(one ? 4 : 18), true;
  if (code == KeyCodes.F6) {
    if (!one) return RunFunction(13), true;
    if (!Refused()) Openers().Core.InitDialog();
    return false;
  }
  if (code == KeyCodes.F7) {
    if (one)
      LogInOut();
    else
      EditorKey();
    return false;
  }
  if (code == KeyCodes.F8) {
    if (one) return RunFunction(5), true;
    DateKey();
    return false;
  }
  if (!one && (code == KeyCodes.PageDown || code == KeyCodes.PageUp)) {
    ZanoState& z = Zano();
    // The trading-day functions are given the date without its century: 19700101 becomes 700101.
    const int yymmdd = z.TradeDate % 1000000;
    z.TradeDate = code == KeyCodes.PageDown ? TradeDayPrev(false, yymmdd) : TradeDayNext(false, yymmdd);
    wantDate_ = true;
    return false;
  }
  (void)kRightClick;  // the right click runs nothing: it only redraws
  return false;
}

// ---- Commands ---------------------------------------------------------------------------------------

bool ProcMENU::Refused() const {
  if (Zano().RightsLevel > 0) return false;
  ChkMsgBox(14, 3);
  return true;
}

// The tests run from the most specific to the most general: "$$22" gives function 22, a group code
// starting with 3 gives 3000, marked news gives 5. After these a news item under the cursor gives
// 5, and everything else the current mode.
int ProcMENU::EnterFunction() const {
  if (typedCode.compare(0, 2, "$$") == 0) return ValInt(typedCode.substr(2, 2));
  if (IsCorpGroup(typedCode) == "1") return (typedCode[0] - '0') * 1000;
  if (markKind == 8) return 5;
  const int slot = CursorSlot();
  if (page < static_cast<int>(pages.size())) {
    const CodeRec rec = SlotRecord(slot);
    const std::string key = rec.key();
    // The typed text was resolved to the product's code when it named the cursor item.
    if (typedCode == key.substr(0, 4) || typedCode == key.substr(4, 4)) return NewsKind(rec) ? 5 : mode;
  }
  return mode;
}

void ProcMENU::RunFunction(int function) {
  // The thousands come from a group code in EnterFunction and go back to the search as four
  // digits.
  if (function >= 1000 && function <= 9000 && function % 1000 == 0) {
    Openers().Core.FormSeekCorp(FormatInt("0000", static_cast<std::int16_t>(function)));
    return;
  }
  switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
      ProductFunction(function);
      return;
    case 5:
      NewsFunction();
      return;
    default:
      // Numbers outside the known ranges do nothing, as a typed number may be anything.
      if (function >= 10 && function <= 51) SpecialFunction(function);
      return;
  }
}

void ProcMENU::NewsFunction() {
  if (target_ < 1) return;
  std::string key;
  // Marked news goes out as one string of four-byte codes in the order of marking, so two marks
  // give eight bytes. The slot search is also bounded by CodeCount, since CodeKeys is read with
  // the slot found.
  if (markKind == 8) {
    const int count = Marks().empty() ? 0 : Marks()[0];
    const int last = std::min(Codes().CodeCount, MenuSlots());
    for (int place = 1; place <= count; ++place) {
      const int slot = SlotAtPlace(place, last);
      if (slot > 0) key += Codes().CodeKeys[static_cast<std::size_t>(slot)].substr(4, 4);
    }
  } else {
    const CodeRec rec = SlotRecord(target_);
    // A news item gives the left half of its own key, a product the news code of its record; a
    // product without one opens nothing.
    key = NewsKind(rec) ? rec.key().substr(0, 4) : Trim(rec.news);
  }
  if (Trim(key).empty()) return;
  Openers().Comms.InfoShow(Zano().RightsLevel, key, Zano().TradeDate);
  wantDate_ = true;
}

void ProcMENU::ProductFunction(int function) {
  if ((function == 3 || function == 4) && Refused()) return;
  ZanoState& z = Zano();
  // The target is settled in rising priority: the slot from ResolveTarget, then a code of four
  // digits, then the product marked first. An unknown code leaves nothing to open unless there is
  // a mark.
  if (FourDigits(typedCode)) target_ = CodeIndex(typedCode);
  if (!Marks().empty() && Marks()[0] > 0) target_ = SlotAtPlace(1, MenuSlots());
  if (target_ < 1) return;
  const int date = z.TradeDate;
  const int level = z.RightsLevel;
  // This function needs no list of months, so it branches off before TukiList, whose result of 0
  // ends the others.
  if (function == 4) {
    Openers().MarketData.RateShow("", target_, date);
    return;
  }
  std::string rec;
  TukiArrays months;
  const int k = TukiList(rec, target_, date, months);
  if (k == 0) return;
  // The length is tested first because the record text may end before this byte.
  const bool option = rec.size() > coderec::Trade && rec[coderec::Trade] == '2';
  const int choice = k == 1 ? 2 : -1;
  // An option product's chart, sheet and entry are all its price board.
  if (option && function != 6) function = -function;
  // For options functions 1 to 3 arrive negated and all reach ContShow, which gets the positive
  // number back; 6 is left unchanged and serves both kinds.
  switch (function) {
    case -1:
    case -2:
    case -3:
      Openers().Sheets.ContShow(level, -function, 0, target_, date, k, 0);
      break;
    case 1:
      Openers().ChartData.GrphShow(level, barSpan, "", ZanoFrame().HostMode, target_, date, k, choice, PositionNone);
      break;
    case 2:
      Openers().Sheets.ListShow(level, "", target_, date, k);
      break;
    case 3:
      Openers().MarketData.RegsShow(level, "", target_, date, k);
      break;
    case 6:
      Openers().ChartData.SortShow(level, barSpan, "", target_, date, k, choice, PositionNone);
      break;
    default:
      return;
  }
  wantDate_ = true;
}

void ProcMENU::SpecialFunction(int number) {
  ZanoState& z = Zano();
  const int date = z.TradeDate;
  switch (number) {
    case 10:
      if (z.RightsLevel == 0) {
        z.RightsLevel = PassDialog(0, 0);
        MenuLevelSet(z.RightsLevel);
      } else {
        PassDialog(0, 1);
      }
      FullRedraw();
      break;
    case 11:
      Openers().Comms.BbsAccess(z.RightsLevel, date);
      FullRedraw();
      break;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
      // Functions 13 to 18 become the numbers 0 to 5.
      Openers().Trading.CalcShow(number - 13, z.RightsLevel, date);
      FullRedraw();
      break;
    case 19:
      if (!Refused()) Openers().MarketData.FormFile();
      break;
    case 20:
      // Makes MenuKey return without MenuGot once this call has unwound.
      if (Openers().Parts.HostDialog() == 1) stop_ = true;
      break;
    case 22: {
      if (Refused()) break;
      int top = date, end = 19700101, exitFlag = 0;
      std::string files;
      if (Openers().MarketData.ConvDateDialog(0, date, top, end, files, exitFlag) != 0)
        Openers().MarketData.ConvShow(files, date, top, end, exitFlag);
      wantDate_ = true;
      break;
    }
    case 23:
      if (Refused()) break;
      ExeDialog(1, date);
      wantDate_ = true;
      break;
    case 50:
      OpenMakerPage("~zano/index.html");
      break;
    case 51:
      Openers().Comms.MailShow();
      break;
    default:
      break;
  }
}

// Only sets flags; the MenuGot at the end of MenuKey does the drawing, and the date brings the
// span with it.
void ProcMENU::FullRedraw() {
  wantMode_ = true;
  wantDate_ = true;
  setDrawn = 0;
}

void ProcMENU::LogInOut() {
  ZanoState& z = Zano();
  if (z.RightsLevel > 0) {
    if (ChkMsgBox(15, 1) == 1) {
      z.RightsLevel = 0;
      // Any mode above 2 falls back to 1 on logout, including 5 and 6, which can be chosen again
      // at level 0. MainMode is changed as well because Load takes the mode from it.
      if (mode > 2) {
        mode = 1;
        ZanoFrame().MainMode = 1;
      }
    }
  } else {
    z.RightsLevel = PassDialog(0, 0);
  }
  MenuLevelSet(z.RightsLevel);
  FullRedraw();
}

void ProcMENU::EditorKey() {
  // The editor gets the item's number within the page counted from 1: row 3, column 2 is 6. Any
  // result but 0 makes the menu read the page names again and return to the first item of the
  // block.
  if (!Refused() && hooks.Editor &&
      hooks.Editor(block, page, (row - 1) * 2 + column) != 0) {
    pages = MenuPagesRead(&pagesUnread);
    wantReset_ = true;
  }
  wantDate_ = true;
}

void ProcMENU::DateKey() {
  ZanoState& z = Zano();
  int date = z.TradeDate;
  // The clock is set only when the dialog was accepted and the question after it confirmed. The
  // trade date below takes the date whatever the answer to that question was.
  if (Openers().Core.DateDialog(date) != 0 && ChkMsgBox(17, 3) == 1) SetSystemDate(date);
  z.TradeDate = date;
  wantDate_ = true;
}

// ---- The mouse ----------------------------------------------------------------------------------------

void ProcMENU::ItemClick(int index, int shift) {
  if (index < 0 || index >= kMenuPageItems) return;
  const int r = index / 2 + 1, c = index % 2 + 1;
  // A click on the item that already has the cursor acts as Enter; a click elsewhere only moves
  // the cursor.
  if (r == row && c == column) {
    MenuKey(13, shift);
    return;
  }
  DrawItem((row - 1) * 2 + column - 1, false);
  row = r;
  column = c;
  ran = false;
  shift_ = shift;
  MenuGot(Zano().TradeDate);
}

void ProcMENU::ItemDoubleClick(int index, int shift) {
  if (index < 0 || index >= kMenuPageItems) return;
  DrawItem((row - 1) * 2 + column - 1, false);
  row = index / 2 + 1;
  column = index % 2 + 1;
  ran = false;
  // The cursor must be moved and its label taken as typed code before Enter is sent; otherwise
  // Enter would act on the code left from the item before.
  MenuGot(Zano().TradeDate);
  MenuKey(13, shift);
}

void ProcMENU::PageClick(int p) {
  if (p < 0 || p >= static_cast<int>(pages.size())) return;
  page = p;
  row = column = 1;
  ran = false;
  wantPage_ = true;
  MenuGot(Zano().TradeDate);
}

// As no command runs, MenuGot also replaces a half-typed code with the cursor item's label.
void ProcMENU::RightClick() { MenuKey(kRightClick); }

// Reads the chosen entries in list order, whatever order they were picked in. Rows outside news
// are skipped, and false means that nothing was read; list1 has been emptied even then.
bool ProcMENU::NewsChoose(const std::vector<int>& rows) {
  list1.clear();
  const CodeRec rec = SlotRecord(CursorSlot());
  if (!NewsKind(rec)) return false;
  std::vector<int> sorted = rows;
  std::sort(sorted.begin(), sorted.end());
  bool any = false;
  for (int r : sorted) {
    if (r < 0 || r >= static_cast<int>(news.size())) continue;
    InfoRead(rec.code, news[static_cast<std::size_t>(r)], list1);
    any = true;
  }
  return any;
}

// ---- Saved selections and the bottom buttons ---------------------------------------------------------

void ProcMENU::SelectionChoose(int entry) {
  if (entry < 0 || entry >= static_cast<int>(selections.size())) return;
  bool damaged = false;
  // Entries count from 0 in the list, while their files count from 1.
  if (!SelectionRead(entry + 1, MenuSlots(), Marks(), &damaged)) {
    // A damaged selection marks nothing: a cut line could name another product.
    if (damaged)
      Say("エラー", (cp932ToUtf8(SelectionFile(entry + 1).substr(Env().MenuDir.size())) +
                     " は壊れているため、選択した銘柄の組み合わせを読み込みませんでした。")
                        .c_str());
    else
      Say("エラー", "選択した銘柄の組み合わせを読めませんでした。");
  }
  // Redrawn after a failed read too, so that the page shows the marks as they now stand.
  wantPage_ = true;
  MenuGot(Zano().TradeDate);
}

// Returns the entry the pattern was saved under, or -1 when nothing was saved.
int ProcMENU::SelectionSave(const std::string& text) {
  const std::string name = SelectionName(text, "保存するファイル名を入力または選択してください。");
  if (name.empty()) return -1;
  if (!SelectionTextEditable(name)) return -1;
  auto it = std::find(selections.begin(), selections.end(), name);
  // For a new name find returns the end, so entry is the size of the list: with three patterns the
  // new one is entry 3, in file 4.
  int entry = static_cast<int>(it - selections.begin());
  // The first entry is the program's own and is never written over.
  if (entry == 0 && it != selections.end()) return -1;
  if (it == selections.end()) {
    if (entry >= kMenuSelectionsMax) {
      Say("エラー", "これ以上保存できません。不要なパターンを削除してください。");
      return -1;
    }
  }
  if (!SelectionWrite(entry + 1, name, MenuSlots(), Marks())) {
    Say("エラー", "ファイルに保存できませんでした。");
    return -1;
  }
  // Added only after the write succeeded, so the list holds no name without its file.
  if (it == selections.end()) selections.push_back(name);
  return entry;
}

// The first entry cannot be removed, just as SelectionSave does not write over it. -1 means that
// nothing was attempted.
int ProcMENU::SelectionRemove(const std::string& text) {
  const std::string name = SelectionName(text, "削除するパターン名を入力または選択してください。");
  if (name.empty()) return -1;
  const auto it = std::find(selections.begin(), selections.end(), name);
  if (it == selections.end() || it == selections.begin()) return -1;
  MessageRequest r;
  r.title = QStringLiteral("確認");
  r.text = QStringLiteral("指定のパターン名を削除します。");
  r.buttons = MbOkCancel;
  r.icon = MbCritical;
  if (showMessage(r) != AnsOk) return -1;
  const bool removed = zano::SelectionDelete(static_cast<int>(it - selections.begin()) + 1);
  // The list is read anew whether or not the removal worked, so it follows the files.
  selections = SelectionNames();
  if (!removed) Say("エラー", "ファイルを削除できませんでした。");
  // Goes back to the first entry, so the marks no longer come from the removed pattern; the 0
  // returned is that entry.
  SelectionChoose(0);
  return 0;
}

void ProcMENU::Ok() { MenuKey(13); }

void ProcMENU::Close() {
  auto& marks = Marks();
  // Closing takes two steps while anything is marked: the first call just clears the marks and
  // their count, and the next one asks how to close.
  if (!marks.empty() && marks[0] > 0) {
    std::fill(marks.begin(), marks.end(), std::int16_t{0});
    markKind = 0;
    wantPage_ = true;
    MenuGot(Zano().TradeDate);
    return;
  }
  switch (ChkMsgBox(203, 1)) {
    case 1:
      if (Openers().Frame.CloseFrame) Openers().Frame.CloseFrame();
      break;
    case 2:
      closed = true;
      if (hooks.CloseToCodeBox) hooks.CloseToCodeBox();
      break;
    default:
      break;
  }
}

}  // namespace zano
