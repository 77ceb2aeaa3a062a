#pragma once
// What the main frame's load sets up for the whole program, beside the frame window
// itself: the host environment and modes, the record files kept open for the run, the
// indicator lists, the sizes other windows place themselves by, and the fixed tables
// of the stock menus. Plain data and plain routines, so that tests drive them without
// a window.
//
// Texts are CP932; sizes in twips count 15 to a pixel, as the stored placement does.
#include "RecordFile.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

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

// ---- Indicator lists -----------------------------------------------------------------------

inline constexpr int kIndexMax = 35;      // indicators 0 .. 35; 0 is the contract-month page
inline constexpr int kIndexCaption = 36;  // bytes of a caption entry

struct FrameState {
  // Host environment and modes.
  int HostIndex = 0;  // the environment in use (its host menu item)
  int MainMode = 1;   // 1 ﾁｬｰﾄ .. 6 指数
  int HostMode = 0;   // -1 接続, 0 高速, 1 標準
  int BarSpan = 0;    // 0 日足 .. 3 年足

  // Files kept open from the frame's load to its unload (the commodity master is the
  // product-code table's CodeFile).
  RecordFile ConvFile;    // DataDir + "CONV0000.DEF", host records
  std::string BrokerDir;  // DataDir + "$$13\"; the account targets set it again before use
  RecordFile BrokerFile;  // BrokerDir + "DATA0000.DEF", broker accounts
  std::string BrokerRecord;  // the account record a target read last

  // GRPH0000.DEF: captions "g#text" padded to 36 bytes in file order and the indicator
  // number of each; by indicator number its group and two values.
  std::vector<std::string> IndexNames;
  std::vector<int> IndexOrder;
  std::array<int, kIndexMax + 1> IndexGroup{};
  std::array<int, kIndexMax + 1> IndexValue1{};
  std::array<int, kIndexMax + 1> IndexValue2{};
  // GRPH0004.DEF: the candle-type table by line 1 .. 10 and colour class 0 .. 2 (line 0
  // unused). A key keeps its first 4 bytes.
  std::array<std::array<std::string, 3>, 11> IndexTableKey{};
  std::array<std::array<std::string, 3>, 11> IndexTableText{};
  std::array<std::array<std::string, 3>, 11> IndexTableNote{};

  // Layout: the bars' heights in pixels (0 while hidden) and the text-cell rows of the
  // frame's client area.
  int ToolbarHeight = 0;
  int StatusHeight = 0;
  int ScreenRows = 0;
  int CellHalf = 7;

  // The stock menus: texts of 4-byte product codes by sub-list 0 .. 4 and category 0 .. 11.
  std::array<std::array<std::string, 12>, 5> StockCodes{};
};

FrameState& ZanoFrame();
// A fresh state, every file closed (a new frame, or a test's new program folder).
void ResetZanoFrame();

// Reads DataDir + "GRPH0000.DEF". Each line: indicator number, group, first value, second
// value, caption. Returns the number of entries; a missing file leaves the lists empty.
int IndexListRead(FrameState& state);
// Reads DataDir + "GRPH0004.DEF": ten lines per colour class 0 .. 2, each key, text, note.
// Returns the number of lines stored; a missing file leaves the table blank.
int IndexTableRead(FrameState& state);

// The themes from the port record's three flag digits: list 0 .. 2, else 1; chart 0 .. 2,
// else 1; print mode 0 .. 1, else 0.
struct PortThemes {
  int List = 1;
  int Grph = 1;
  int Print = 0;
};
PortThemes ThemesFromPort(std::string_view portRecord);

// Fills StockCodes.
void StockMenuFill(FrameState& state);
// The group list of category g: its cells (0, g) .. (4, g) joined.
std::string StockGroup(const FrameState& state, int category);

// ---- Files kept open ------------------------------------------------------------------------

// Opens the commodity master, CONV0000.DEF and the commodity-futures DATA0000.DEF (a
// missing one is made empty, read-only when it cannot be written). A failing file is
// passed over.
void FrameFilesOpen(FrameState& state);
void FrameFilesClose(FrameState& state);

// Host record h of the open CONV0000.DEF (208 bytes), blank when it cannot be read.
std::string ConvRecRead(const FrameState& state, int host);
// Account record d of a broker folder's DATA0000.DEF (208 bytes), blank when it cannot be
// read. The open BrokerFile serves the folder it was opened on.
std::string DataRecRead(const FrameState& state, const std::string& folder, int account);

namespace convrec {
constexpr int Length = 208;
constexpr std::size_t Level = 0;
constexpr std::size_t Name = 11, NameLen = 30;
constexpr std::size_t LineType = 41, LineTypeLen = 4;
constexpr std::size_t Phone = 45, PhoneLen = 12;
constexpr std::size_t LogTemplate = 72, LogTemplateLen = 12;
constexpr std::size_t AbcNet1 = 84, AbcNet2 = 96, AbcNetLen = 12;
constexpr std::size_t Service = 108, ServiceLen = 74;
constexpr std::size_t Marker = 187, MarkerLen = 12;
}  // namespace convrec

namespace datarec {
constexpr int Length = 208;
constexpr std::size_t Level = 0;
constexpr std::size_t Name = 11, NameLen = 30;
constexpr std::size_t Staff = 41, StaffLen = 12;
constexpr std::size_t OrderLink = 153, OrderLinkLen = 2;
constexpr std::size_t LoginId = 155, LoginIdLen = 12;
constexpr std::size_t Password = 167, PasswordLen = 12;
}  // namespace datarec

// The numeric value of a rights digit or a record-number field: its leading digits after
// blanks, 0 when there are none.
int FieldNumber(std::string_view field);

// ---- Companion hand-over ----------------------------------------------------------------------

// "nnnn": characters 5 .. 8 of the instance key.
std::string InstanceDigits(const std::string& instanceKey);
// The last 8 characters of the instance key ("nnnn.$$$").
std::string InstanceTail(const std::string& instanceKey);
// Writes the hand-over file `name` in the program folder (the instance key, the
// environment file and the eight folders, one a line) and then stores the settings key
// `name` = InstanceKey. False when the file cannot be written (the key is not stored).
bool WriteHandOver(const std::string& name);
// Starts a companion program of the program folder with its arguments; false when the
// program is missing or cannot be started.
bool StartCompanion(const std::string& program, const std::vector<std::string>& arguments);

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

// Boolean settings text: "True", "-1" or "1" is true, "False" or "0" false, anything else
// (an absent key) the default.
bool SettingBool(const std::string& value, bool defaultValue);
std::string BoolText(bool value);

}  // namespace zano
