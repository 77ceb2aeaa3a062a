#pragma once
// The main frame's own plain routines, apart from its window so that tests drive them
// without one: the captions of its host menu and date bar, the themes of the port
// record, the stock menus' code tables, the companion hand-over, the caption, placement
// and layout of the frame, the guide panel's texts and the boolean settings values.
//
// Texts are CP932; sizes in twips count 15 to a pixel, as the stored placement does.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// Back to how a new process finds the program, frame included: everything
// ResetProgramState resets, and the group menus' windows and checked categories
// (FrameCommands). What the frame comes to hold for the whole run is reset here.
void ResetFrameProgramState();

// ---- Host environments -------------------------------------------------------------------

// The environments' names are Zano().HostNames, 0 "ZANO-WIN" (the standard one) .. 12.
inline constexpr int HostLast = 12;
// The caption of host menu item i (CP932).
std::string HostMenuCaption(int index);

// ---- Captions of the date bar ---------------------------------------------------------------

// "接続", "高速" or "標準" for host mode -1, 0 or 1 (CP932); "高速" for any other value.
std::string HostModeCaption(int hostMode);
// "ﾁｬｰﾄ", "帳票", "入力", "設定", "市況" or "指数" for main mode 1 .. 6 (4 bytes each).
std::string MainModeCaption(int mainMode);
// "日足", "週足", "月足" or "年足" for bar period 0 .. 3.
std::string BarSpanCaption(int barSpan);

// The themes from the port record's three flag digits: list 0 .. 2, else 1; chart 0 .. 2,
// else 1; print mode 0 .. 1, else 0.
struct PortThemes {
  int List = 1;
  int Grph = 1;
  int Print = 0;
};
PortThemes ThemesFromPort(std::string_view portRecord);

// ---- Stock menus ----------------------------------------------------------------------------

// The fixed tables of the stock menus: texts of 4-byte product codes by sub-list 0 .. 4
// and category 0 .. 11.
using StockMenuTable = std::array<std::array<std::string, 12>, 5>;
StockMenuTable StockMenuCodes();
// The group list of category g: its cells (0, g) .. (4, g) joined.
std::string StockGroup(const StockMenuTable& table, int category);

// ---- Companion hand-over ----------------------------------------------------------------------

// "nnnn": characters 5 .. 8 of the instance key.
std::string InstanceDigits(const std::string& instanceKey);
// The last 8 characters of the instance key ("nnnn.$$$").
std::string InstanceTail(const std::string& instanceKey);
// Writes the hand-over file `name` in the program folder (the instance key, the
// environment file and the eight folders, one a line) and then stores the settings key
// `name` = InstanceKey. False when the file cannot be written (the key is not stored).
bool WriteHandOver(const std::string& name);
// Starts a companion program of the program folder with its arguments, by its absolute
// path and never through a shell; false when the name is not a plain file name of that
// folder, or the program is missing or cannot be started.
bool StartCompanion(const std::string& program, const std::vector<std::string>& arguments);
// The companion of host environment i: the hand-over file "MENU" + InstanceTail written
// (and its key stored), then HostNames(i) + ".EXE" started with "#" and the instance
// digits. False when it could not be started.
bool CompanionRun(int hostIndex);

// The environment's name: EnvFile before its first "." ("ZANO-WYM").
std::string EnvName(const std::string& envFile);
// The key a companion keeps while it runs: EnvFile up to its first "." and "$$$".
std::string CompanionKey(const std::string& envFile);
// Posts a command to the companion of the environment in use ("CallFlag" and "CallMenu"
// with the instance digits); the standard environment has none. False when nothing was
// posted.
bool PostToCompanion(const std::string& command);

// 標準メニュー (item 0) and 専用メニュー (item 1) are remembered per environment under
// "Zano.MenuLineMenu" + item + the environment in two digits; without a stored value
// 標準メニュー is on only in environment 0 and 専用メニュー only in the others.
std::string MenuLineKey(int item, int hostIndex);
bool MenuLineStored(int item, int hostIndex);

// ---- Caption, placement and layout ------------------------------------------------------------

// The frame's caption: title, "/R.", release, " vir Adozire 32-rav", and "#" n when the
// instance number (characters 7 and 8 of the key) is above 1.
std::string FrameCaption(const std::string& instanceKey);

// The window metrics the placement and the text-cell screen are computed from (those of
// the form helpers' InitFont): pixels for the menu bar, twips for the frame's additions.
struct FrameSizes {
  int FormAddHeight = 0;  // twips the caption and borders add to the inner height
  int FormAddWidth = 0;   // twips the borders add to the inner width
  int MenuBarHeight = 0;  // pixels
};

struct FramePlacement {
  double Top = 0, Left = 0, Height = 0, Width = 0;  // twips, the outer frame
  bool Maximized = false;
};
// The first-start placement on a screen of the given size (twips), with the bars' heights
// in pixels (added to twips unconverted, as the stored placements were computed).
FramePlacement DefaultPlacement(double screenWidth, double screenHeight, const FrameSizes& m,
                                int toolbarHeight, int statusHeight);

// Text-cell rows and columns of a frame of the given outer size in twips.
int ScreenRowsOf(double frameHeight, const FrameSizes& m);
int ScreenColumnsOf(double frameWidth, const FrameSizes& m);

// Status-bar panel 1: the frame width less 240 twips and the other panels, at least 1.
double StatusPanel1Width(double frameWidth, double panel2, double panel3, double panel4);
// The date bar's left edge, and the host button's beside it (or at the right edge while the
// date bar is hidden); all twips.
double DateBarLeft(double frameWidth, double dateBarWidth);
double HostButtonLeft(double frameWidth, double buttonWidth, bool dateBarVisible, double dateBarLeft);

// ---- Guide panel --------------------------------------------------------------------------

// The title of a host environment's guide: for the information section (`info`) or the
// start-up section; empty for indexes without one.
std::string GuideTitle(int hostIndex, bool info);
// The lines of MenuDir + "INFO.TXT" before its first "*" line (`info`) or after it; empty
// when the file is missing.
std::vector<std::string> GuideLines(bool info);


}  // namespace zano
