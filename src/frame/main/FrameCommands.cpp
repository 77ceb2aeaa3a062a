/*
 * Carries out the frame's commands on program-wide state: ZanoFrame() for the modes, Zano() for
 * the rights level and trading date, Groups() for the windows the group menus hold. Product
 * commands look up a code and switch on a mode to reach an opener; conversions pass FrameGated,
 * settle a file list and dates, and end in ConvShow. Outside the news menu, a category click
 * closes the windows of the category open before and then opens its own. Those steps yield to the
 * event loop, so a busy flag per group turns away a click that arrives meanwhile.
 */
#include "main/FrameCommands.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "main/FrameHelpers.h"
#include "NativePath.h"
#include "main/ProcLEAD.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/FormPass.h"
#include "text/FileUtils.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/Outside.h"

#include <QFileInfo>
#include <QUrl>

#include <filesystem>

namespace zano {

using namespace zano::literals;

namespace {

constexpr int kGate = 14;
constexpr int kNoRangeEnd = 19700101;  // the conversion's range end when none is given

// Exactly one trading month gives 2, any other count -1; OpenGroupWindow passes the result to the
// chart and the scan right after the month count itself.
int MonthChoice(int months) { return months == 1 ? 2 : -1; }

void Say(const QString& text) { tellUser(QStringLiteral("ザノ"), text, MbInformation); }

}  // namespace

// ---- Modes and the date bar ---------------------------------------------------------------

std::string MenuListCaption(int mode) {
  switch (mode) {
    case 1: return "ﾁｬｰﾄ(&C)"_sj;
    case 2: return "帳票(&L)"_sj;
    case 3: return "入力(&R)"_sj;
    case 4: return "設定(&A)"_sj;
    case 5: return "市況(&I)"_sj;
    case 6: return "指数(&N)"_sj;
    default: return {};
  }
}

// Follows ListMode, whereas CodeEnter follows MainMode; the two can differ, so the same code may
// open in different kinds of window from the two places.
void LeadCall(const std::string& codes, const std::string& code, int span) {
  switch (ZanoFrame().ListMode) {
    case 1: LeadGrph(codes, code, span); break;
    case 2: LeadList(codes, code); break;
    case 3: LeadRegs(codes, code); break;
    case 4: LeadRate(codes, code); break;
    case 5: LeadNews(codes, code); break;
    case 6: LeadSort(codes, code, span); break;
    default: break;
  }
}

bool CodeEnter(const std::string& code) {
  // The lookup comes before the switch, so an unknown code opens nothing. From here on the result
  // is true even when MainMode matches no case, because it reports on the code and not on a
  // window.
  if (CodeIndex(code) <= 0) return false;
  const FrameState& f = ZanoFrame();
  switch (f.MainMode) {
    case 1: LeadGrph({}, code, f.BarSpan); break;
    case 2: LeadList({}, code); break;
    case 3: LeadRegs({}, code); break;
    case 4: LeadRate({}, code); break;
    case 5: LeadNews({}, code); break;
    case 6: LeadSort({}, code, f.BarSpan); break;
    default: break;
  }
  return true;
}

// A value outside the cycle restarts it instead of being carried on: both 6 and 0 give 1. The two
// functions below do the same with their own first values, 0 and -1.
int NextMainMode(int mode) { return mode >= 1 && mode < 6 ? mode + 1 : 1; }
int NextBarSpan(int span) { return span >= 0 && span < 3 ? span + 1 : 0; }
int NextHostMode(int mode) { return mode >= -1 && mode < 1 ? mode + 1 : -1; }
bool BarSpanWanted(int mainMode) { return mainMode == 1 || mainMode == 6; }

int RollDate(const std::string& boxText, int value) {
  if (value == 1) return 0;
  // The box's last six digits, as a short date.
  std::string digits;
  for (char c : boxText)
    if (c >= '0' && c <= '9') digits += c;
  // Dropping the separators and keeping six digits turns "2024/03/15" into "20240315" and then
  // "240315". The cut also keeps the number small enough for std::stoi, which throws on overflow;
  // a box without digits skips stoi, which would throw on empty text, and passes 0.
  if (digits.size() > 6) digits = digits.substr(digits.size() - 6);
  const int yymmdd = digits.empty() ? 0 : std::stoi(digits);
  return value == 2 ? TradeDayPrev(false, yymmdd) : TradeDayNext(false, yymmdd);
}

// ---- Conversions ----------------------------------------------------------------------------

bool FrameGated() {
  // The check has a visible effect, the message box, so a command should call it once, before it
  // opens a dialog or writes a file.
  if (Zano().RightsLevel > 0) return false;
  ChkMsgBox(kGate, 3);
  return true;
}

void ConvFileCommand() {
  if (FrameGated()) return;
  const int date = Zano().TradeDate;
  // These are starting values that ConvDateDialog takes by reference and may change; only a result
  // of 1 together with a non-empty file list goes on to the conversion.
  int top = date, end = kNoRangeEnd, exitFlag = 0;
  std::string files;
  if (Openers().MarketData.ConvDateDialog(0, date, top, end, files, exitFlag) != 1 || files.empty()) return;
  Openers().MarketData.ConvShow(files, date, top, end, exitFlag);
}

void ConvClipCommand() {
  if (FrameGated()) return;
  const QString text = clipboardText();
  if (text.isEmpty()) return;
  const std::string bytes = qStringToCp932(text);
  for (int d = 0; d <= 9; ++d) {
    const std::string name = Env().ConvDir + "ClipBuf" + std::to_string(d) + ".TXT";
    // A buffer that cannot be written to is passed over for the next; one that could be
    // but was not written whole is a disk that fails, which the next would meet too.
    const std::filesystem::path file = nativePath(name);
    std::error_code ec;
    // A bare file name has an empty parent path, which stands for the current folder, hence the
    // ".". The error_code overload makes a folder that cannot be examined count as absent rather
    // than throw.
    if (!replaceable(file) || !std::filesystem::is_directory(file.has_parent_path() ? file.parent_path() : ".", ec))
      continue;
    if (!replaceFile(file, bytes)) {
      tellUser(QStringLiteral("ザノ"),
               cp932ToQString(name) + QStringLiteral(" に書き込めないため、クリップボードのデータを変換できません。"),
               MbExclamation);
      return;
    }
    // The same date serves as working date, range start and range end, so clipboard data is
    // converted for the working date alone. The return after it ends the search at the first
    // buffer written.
    const int date = Zano().TradeDate;
    Openers().MarketData.ConvShow(name, date, date, date, 0);
    return;
  }
}

void ConvCorpCommand(int kind) {
  if (FrameGated()) return;
  const int date = Zano().TradeDate;
  int top = date, end = date, exitFlag = 0;
  std::string files;
  if (Openers().MarketData.ConvCorpDialog(kind, date, top, end, files, exitFlag) != 1) return;
  // The dialog may have changed where the source's data lives.
  if (kind == 1) {
    // The settings are read again after the dialog is accepted and before ConvShow, so the
    // conversion works with the place just chosen. Any kind other than 1 takes the second branch.
    GpxInit();
  } else {
    NetDeInit();
  }
  Openers().MarketData.ConvShow(files, date, top, end, exitFlag);
}

std::string DropText(const std::vector<std::string>& nativeFiles) {
  if (nativeFiles.empty()) return {};
  const std::filesystem::path last = std::filesystem::u8path(nativeFiles.back());
  std::string folder;
  if (!reachableName(last.parent_path(), folder)) return {};
  std::string text = folder;
  for (auto it = nativeFiles.rbegin(); it != nativeFiles.rend(); ++it) {
    // Appended as a single char because std::string keeps an embedded NUL; the literal "\0" would
    // be read as an empty C string and add no separator.
    text += '\0';
    text += qStringToCp932(QFileInfo(QString::fromStdString(*it)).fileName());
  }
  return text;
}

void DropFiles(const std::vector<std::string>& nativeFiles) {
  // Dropping converts into the store as the menu's conversion does, so it asks the same
  // rights.
  if (FrameGated()) return;
  const std::string text = DropText(nativeFiles);
  if (text.empty()) return;
  const int date = Zano().TradeDate;
  Openers().MarketData.ConvShow(text, date, date, kNoRangeEnd, 0);
}

void RightsSwitch() {
  ZanoState& z = Zano();
  if (z.RightsLevel > 0) {
    if (ChkMsgBox(15, 1) == 1) z.RightsLevel = 0;
  } else {
    // The dialog's result becomes the level directly. MenuLevelSet then runs on both paths, also
    // after a No, so the menus always match the level that is now in force.
    z.RightsLevel = PassDialog(0, 0);
  }
  MenuLevelSet(z.RightsLevel);
}

// ---- Outside pages and help -------------------------------------------------------------------

bool WebAddressValid(const std::string& url) {
  // Strict parsing refuses malformed text instead of repairing it. A user name or password before
  // the host also makes the address invalid, as does a scheme other than the two accepted.
  const QUrl u(QString::fromStdString(url), QUrl::StrictMode);
  return u.isValid() && (u.scheme() == "http" || u.scheme() == "https") && !u.host().isEmpty() &&
         u.userInfo().isEmpty();
}

void OpenMakerPage(const std::string& page) {
  std::string root = cp932ToUtf8(Reg().RegGet(kHttpHostZanoKey));
  if (!WebAddressValid(root)) {
    Say(QStringLiteral("ザノのホームページの場所が設定されていません。ｵﾌﾟｼｮﾝの「接続先の設定」で設定してください。"));
    return;
  }
  // Without the closing slash, resolving a relative page would replace the root's last segment:
  // root path "/zano" with "index.html" would give "/index.html" instead of "/zano/index.html". A
  // valid root is never empty, so back() has a character to read.
  if (root.back() != '/') root += '/';
  // The page is relative to the root and never leaves it.
  const QUrl base(QString::fromStdString(root));
  const QUrl url = base.resolved(QUrl(QString::fromStdString(page)));
  // Resolving collapses ".." steps and lets an absolute page replace the host, so the prefix is
  // compared after resolving; a page that lands elsewhere opens nothing.
  if (!url.toString().startsWith(base.toString())) return;
  BrowseOrSay(url, QStringLiteral("ザノのホームページ"));
}

void OpenHelp(const std::string& anchor) {
  std::string name;
  for (const char* candidate : {"ZANO-WIN.HTM", "ZANO_WIN.HTM"}) {
    if (FileExists(candidate)) {
      name = candidate;
      break;
    }
  }
  if (name.empty()) {
    Say(QStringLiteral("ヘルプファイル (ZANO-WIN.HTM) がありません。"));
    return;
  }
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(std::filesystem::absolute(nativePath(name)).string()));
  // The anchor is set on the finished URL, since fromLocalFile would treat a '#' in its text as
  // part of the file name.
  if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
  BrowseOrSay(url, QStringLiteral("ヘルプ"));
}

void StartNetDeChart() {
  InitLinkRec rec;
  if (!InitLinkRead(2, rec)) return;
  const std::string program = rec.item[0].path;
  if (program.empty() || !FileExists(program)) return;
  const std::filesystem::path path = nativePath(program);
  ProcessRequest r;
  r.program = QString::fromStdString(std::filesystem::absolute(path).string());
  // The program runs in its own folder, not the frame's. The path is made absolute for both
  // fields, so neither depends on how the settings spell it.
  r.workingDirectory = QString::fromStdString(std::filesystem::absolute(path).parent_path().string());
  StartOrSay(r, QStringLiteral("ＮｅｔＤｅチャート"));
}

// ---- Group menus -----------------------------------------------------------------------------

std::array<GroupState, GroupCount>& Groups() {
  // One table for the whole process, created on the first call; the reference stays valid, which
  // BusyGuard relies on while it holds one group's state.
  static std::array<GroupState, GroupCount> groups;
  return groups;
}

void ResetGroups() {
  // Clears the marks and forgets the windows, but does not close them; windows that should go must
  // be closed beforehand.
  for (GroupState& g : Groups()) g = GroupState();
}

const char* GroupControl(int group) {
  static const char* const names[GroupCount] = {"MenuGrphLine", "MenuListLine", "MenuInfoLine",
                                                "MenuSortLine", "MenuRegsLine", "MenuRateLine"};
  return group >= 0 && group < GroupCount ? names[group] : "";
}

int GroupMode(int group) {
  // Indexed by GroupKind, whose order differs from that of the main modes: GroupInfo is 2 here but
  // mode 5, and GroupRegs is 4 but mode 3. A new group needs its entry at the same place here, in
  // GroupControl and in MultiFlag.
  static const int modes[GroupCount] = {1, 2, 5, 6, 3, 4};
  return group >= 0 && group < GroupCount ? modes[group] : 1;
}

// The group test stands first so that FrameGated, which shows a message, runs only for the two
// gated menus.
bool GroupGated(int group) { return (group == GroupRegs || group == GroupRate) && FrameGated(); }

namespace {

// Returns a reference into the frame state, so GroupMulti can toggle the option in place. The
// index is not checked here: the group must be 0 .. GroupCount - 1.
bool& MultiFlag(int group) {
  FrameState& f = ZanoFrame();
  bool FrameState::* const flags[GroupCount] = {&FrameState::MultiGrph, &FrameState::MultiList,
                                                &FrameState::MultiInfo, &FrameState::MultiSort,
                                                &FrameState::MultiRegs, &FrameState::MultiRate};
  return f.*flags[group];
}

// The kinds whose windows need a contract month trading at the working date.
bool MonthChecked(int group) { return group != GroupRate && group != GroupInfo; }

// The market news has no case here and would give null; GroupCategory sends that group to LeadNews
// before it gets this far. The sheet has two forms, and host mode -1 selects the line form.
QWidget* OpenGroupWindow(int group, const std::string& codes, int rec, int months) {
  const ZanoState& z = Zano();
  const FrameState& f = ZanoFrame();
  OpenerTable& t = Openers();
  switch (group) {
    case GroupGrph:
      return t.ChartData.GrphShow(z.RightsLevel, f.BarSpan, codes, f.HostMode, rec, z.TradeDate, months,
                                  MonthChoice(months), PositionNone);
    case GroupSort:
      return t.ChartData.SortShow(z.RightsLevel, f.BarSpan, codes, rec, z.TradeDate, months, MonthChoice(months),
                                  PositionNone);
    case GroupList:
      if (f.HostMode == -1)
        return t.Sheets.ListLineShow(z.RightsLevel, codes, rec, z.TradeDate, months, months + 1, 1);
      return t.Sheets.ListShow(z.RightsLevel, codes, rec, z.TradeDate, months);
    case GroupRegs: return t.MarketData.RegsShow(z.RightsLevel, codes, rec, z.TradeDate, months);
    case GroupRate: return t.MarketData.RateShow(codes, rec, z.TradeDate);
    default: return nullptr;
  }
}

void CloseGroupWindows(GroupState& g) {
  for (QPointer<QWidget>& slot : g.windows) {
    if (!slot) continue;
    QWidget* w = slot.data();
    // The slot is emptied before the close, so no event handled during the close or the yield
    // finds a window on its way out. A window the user already closed and destroyed has left a
    // null QPointer and is skipped.
    slot = nullptr;
    w->close();
    yieldToEvents();
  }
}

// The product record and its months trading at the working date; false for a code the
// product table does not know.
bool Product(const std::string& code, int& rec, int& months) {
  rec = CodeIndex(code);
  months = 0;
  if (rec <= 0) return false;
  std::string record;
  TukiArrays arrays;
  // Only the month count is wanted; the record and the arrays TukiList fills are dropped. For an
  // unknown code rec and months are still written, with months 0.
  months = TukiList(record, rec, Zano().TradeDate, arrays);
  return true;
}

// Clears the flag on every way out of GroupCategory, including its early returns and an exception;
// a flag left set would block the group's menu for good.
struct BusyGuard {
  GroupState& g;
  explicit BusyGuard(GroupState& s) : g(s) { g.busy = true; }
  ~BusyGuard() { g.busy = false; }
};

}  // namespace

void GroupDetail(int group) {
  ZanoFrame().MainMode = GroupMode(group);
  MenuListSet(GroupMode(group));
}

bool GroupMultiOn(int group) { return group >= 0 && group < GroupCount && MultiFlag(group); }

bool GroupMulti(int group) {
  bool& flag = MultiFlag(group);
  flag = !flag;
  Registry& reg = Reg();
  // Key must be set before RegSave, which takes only the value. The name is built from the
  // control, for example "Zano.MenuGrphLine".
  reg.Key = std::string("Zano.") + GroupControl(group);
  reg.RegSave(BoolText(flag));
  return flag;
}

std::string NewsCodes(int k) {
  static const char* const codes[] = {"CN07GN61", "CN13CN60", "CN08CN12CN62", "CN02CN76", "CN03CN65", "CN06",
                                      "CN01CN66", "XN01XN61", "XN03XN73",     "XN02XN62", "SN01SN61", ""};
  return k >= 3 && k <= 14 ? codes[k - 3] : std::string();
}

bool GroupCategory(int group, int k) {
  // True here although nothing is done, because false is kept for the one case of a group still
  // busy.
  if (group < 0 || group >= GroupCount || k < 3 || k > 14) return true;
  GroupState& g = Groups()[static_cast<std::size_t>(group)];
  if (g.busy) return false;
  BusyGuard busy(g);
  const bool multi = MultiFlag(group);

  if (group == GroupInfo) {
    const std::string codes = NewsCodes(k);
    if (codes.empty()) return true;
    if (multi) {
      // Codes are four bytes each: item 3, "CN07GN61", opens "CN07" and then "GN61". Without the
      // multi option one window gets the whole text and starts on its first code.
      for (std::size_t i = 0; i + 4 <= codes.size(); i += 4) {
        LeadNews(codes.substr(i, 4), codes.substr(i, 4));
        yieldToEvents();
      }
    } else {
      LeadNews(codes, codes.substr(0, 4));
    }
    return true;
  }

  // One category of a menu is open at a time; clicking the open one closes it.
  const bool wasOpen = g.checked == k;
  if (g.checked != 0) {
    g.checked = 0;
    CloseGroupWindows(g);
  }
  if (wasOpen) return true;
  // Marked before the windows open and kept even if none does, so the next click on the same item
  // only removes the mark.
  g.checked = k;

  const std::string codes = StockGroup(StockMenuCodes(), k - 3);
  if (multi) {
    int slot = 1;
    // Slots 1 .. 30 bound the loop, so at most 30 windows open. A product passed over for an
    // unknown code or for no trading month uses up no slot.
    for (std::size_t i = 0; i + 4 <= codes.size() && slot < kGroupSlots; i += 4) {
      const std::string code = codes.substr(i, 4);
      int rec = 0, months = 0;
      if (!Product(code, rec, months)) continue;
      if (MonthChecked(group) && months <= 0) continue;
      g.windows[static_cast<std::size_t>(slot++)] = OpenGroupWindow(group, code, rec, months);
      yieldToEvents();
    }
  } else if (codes.size() >= 4) {
    int rec = 0, months = 0;
    // Only the first product is looked up, and its record and months open the window; the full
    // code list goes along. If the first one fails the test, no window opens.
    if (Product(codes.substr(0, 4), rec, months) && (!MonthChecked(group) || months > 0))
      g.windows[0] = OpenGroupWindow(group, codes, rec, months);
  }
  return true;
}

}  // namespace zano
