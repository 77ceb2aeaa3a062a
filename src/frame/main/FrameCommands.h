#pragma once
// The main frame's commands as plain routines: the date bar's buttons, the product opener
// that follows the product-menu title, the conversions the menus start (file, clipboard,
// outside stock data, dropped files), the rights switch, the maker's pages and the help
// file, and the six group menus with the windows they keep. The frame's slots only call
// these and then show the state they leave, so a test drives them without a window.
//
// Texts are CP932; dates yyyymmdd. Every routine that says "rights gate" shows numbered
// message 14 at level 0 or below and does nothing else.
#include <QPointer>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

namespace zano {

// ---- Modes and the date bar ---------------------------------------------------------------

// "ﾁｬｰﾄ(&C)", "帳票(&L)", "入力(&R)", "設定(&A)", "市況(&I)" or "指数(&N)" for main mode 1 .. 6;
// empty for any other value.
std::string MenuListCaption(int mode);
// Opens `code` in the mode the product-menu title was last set to (ZanoFrame().ListMode):
// the chart and the scan with the bar period `span`, the others without; nothing before
// the title was first set. `codes` are the products the new window may cycle through.
void LeadCall(const std::string& codes, const std::string& code, int span);
// The code box's OK: false for a code the product table does not know (the box is to be
// cleared); else the product opens in the main mode (MainMode) and the result is true.
bool CodeEnter(const std::string& code);

int NextMainMode(int mode);  // 1 .. 6 and back to 1
int NextBarSpan(int span);   // 0 .. 3 and back to 0
int NextHostMode(int mode);  // -1, 0, 1 and back to -1
// The bar-period button serves only the modes that chart (ﾁｬｰﾄ and 指数).
bool BarSpanWanted(int mainMode);
// The date-box arrows: value 2 (the lower arrow) gives the trading day before the date of
// the box's text, 0 the trading day after it; 1 (the rest position) gives 0.
int RollDate(const std::string& boxText, int value);

// ---- Conversions ----------------------------------------------------------------------------

// The rights gate; true when the command must stop.
bool FrameGated();
// "ファイルのデータ変換" (rights gate): the conversion date dialog, then the conversion window.
void ConvFileCommand();
// "クリップボードのデータ変換" (rights gate): the clipboard's text written as CP932 to the
// first of ConvDir + "ClipBuf0.TXT" .. "ClipBuf9.TXT" that can be written, then converted.
// Nothing for an empty clipboard or when none of the ten can be written.
void ConvClipCommand();
// The stock-data conversion of kind 1 (ＧＰＸ) or 2 (ＮｅｔＤｅ) (rights gate).
void ConvCorpCommand(int kind);
// The text the conversion window takes for files dropped on the frame: the folder of the
// last file, then NUL and each file name from the last to the first. Empty when the
// folder cannot be named in the program's text.
std::string DropText(const std::vector<std::string>& nativeFiles);
// Files dropped on the frame (UTF-8 native paths): converted above level 0 (rights gate).
void DropFiles(const std::vector<std::string>& nativeFiles);

// Tool-bar button ロックと解除: above level 0 asks with message 15 and drops to level 0 on
// Yes; at level 0 the password dialog gives the new level. The menus follow the level.
void RightsSwitch();

// ---- Outside pages and help -------------------------------------------------------------------

// The settings key of the maker's web root, an http(s) address.
inline constexpr const char* kHttpHostZanoKey = "HttpHostZano";
// True for an absolute http or https address with a host (UTF-8).
bool WebAddressValid(const std::string& url);
// Opens a page below the maker's web root (`page` relative, e.g. "~zano/index.html")
// in the browser. Without a valid root it says so and opens nothing.
void OpenMakerPage(const std::string& page);
// The program folder's HTML help: "ZANO-WIN.HTM", else "ZANO_WIN.HTM"; at `anchor` when
// not empty. Says so when neither exists.
void OpenHelp(const std::string& anchor);
// "ＮｅｔＤｅチャート": starts the configured chart program by its argument list, in its own
// folder; nothing when the program file does not exist.
void StartNetDeChart();

// ---- Group menus -----------------------------------------------------------------------------

// The six group menus, in the order of FrameState's Multi* options.
enum GroupKind { GroupGrph = 0, GroupList, GroupInfo, GroupSort, GroupRegs, GroupRate, GroupCount };
inline constexpr int kGroupSlots = 31;  // slot 0 the group window, 1 .. 30 one per product

struct GroupState {
  int checked = 0;     // the checked category item (3 .. 14), 0 for none
  bool busy = false;   // windows are opening or closing (the steps yield)
  std::array<QPointer<QWidget>, kGroupSlots> windows{};
};
std::array<GroupState, GroupCount>& Groups();
void ResetGroups();

// The menu's control name ("MenuGrphLine" ...) and its main mode.
const char* GroupControl(int group);
int GroupMode(int group);
// The price-entry and product-settings menus gate every item.
bool GroupGated(int group);
// Item 0: the menu's main mode becomes MainMode and the product-menu title's mode.
void GroupDetail(int group);
bool GroupMultiOn(int group);
// Item 1: toggles the multi-window option and stores it; returns the new state.
bool GroupMulti(int group);
// A category item k (3 .. 14). Returns false when a run of the same group is still going
// (the click does nothing).
bool GroupCategory(int group, int k);
// The market-news menu's codes of item k (3 .. 14); empty for 14.
std::string NewsCodes(int k);

}  // namespace zano
