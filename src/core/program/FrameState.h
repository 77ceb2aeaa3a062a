#pragma once
// What the main frame's load sets up for the whole program and the windows of every
// subsystem read: the host mode and the frame's modes, the record files kept open for
// the run, the indicator lists and the candle-type table, the multi-window options of
// the group menus, and the sizes other windows place themselves by. Plain data and plain
// routines, so that tests drive them without a window.
//
// Texts are CP932.
#include "RecordFile.h"
#include "program/ConvRec.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// ---- Indicator lists -----------------------------------------------------------------------

inline constexpr int kIndexMax = 35;      // indicators 0 .. 35; 0 is the contract-month page
inline constexpr int kIndexCaption = 36;  // bytes of a caption entry

struct FrameState {
  // Host environment and modes.
  int HostIndex = 0;  // the environment in use (its host menu item)
  int MainMode = 1;   // 1 ﾁｬｰﾄ .. 6 指数
  int HostMode = 0;   // -1 接続, 0 高速, 1 標準
  int BarSpan = 0;    // 0 日足 .. 3 年足
  // The mode the product-menu title was last set to (MenuListSet), 0 before the first;
  // the stock menus and LeadCall open products in it.
  int ListMode = 0;

  // Files kept open from the frame's load to its unload (the commodity master is the
  // product-code table's CodeFile).
  RecordFile ConvFile;    // DataDir + "CONV0000.DEF", host records
  // CONV0000.DEF as it was opened: Damaged (cut short, added to, a record that does not
  // end in CR LF) or Unreadable was told then, and its hosts are not listed as all there are.
  RecordsState ConvState = RecordsState::Missing;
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

  // "マルチウインドウで表示する" of the group menus: a window per product, each with its
  // own placement. The frame keeps them in step with the menu ticks.
  bool MultiGrph = false;  // ﾁｬｰﾄ
  bool MultiList = false;  // 帳票
  bool MultiInfo = false;  // 市況
  bool MultiSort = false;  // 指数
  bool MultiRegs = false;  // データ入力
  bool MultiRate = false;  // 商品設定

  // Layout: the bars' heights in pixels (0 while hidden) and the text-cell rows of the
  // frame's client area.
  int ToolbarHeight = 0;
  int StatusHeight = 0;
  int ScreenRows = 0;
  int CellHalf = 7;
};

FrameState& ZanoFrame();
// A fresh state, every file closed (a new frame, or a test's new program folder).
void ResetZanoFrame();

// Reads DataDir + "GRPH0000.DEF". Each line: indicator number, group, first value, second
// value, caption. Returns the number of entries; a missing file leaves the lists empty, and
// so does one that is there but cannot be read whole, with -1.
int IndexListRead(FrameState& state);
// Reads DataDir + "GRPH0004.DEF": ten lines per colour class 0 .. 2, each key, text, note.
// Returns the number of lines stored; a missing file leaves the table blank, and so does
// one that is there but cannot be read whole, with -1.
int IndexTableRead(FrameState& state);

// ---- Files kept open ------------------------------------------------------------------------

// Opens the commodity master, CONV0000.DEF and the commodity-futures DATA0000.DEF (a
// missing one is made empty, read-only when it cannot be written). A failing file is
// passed over.
void FrameFilesOpen(FrameState& state);
void FrameFilesClose(FrameState& state);
// After a switch of host environment: CONV0000.DEF and the commodity-futures DATA0000.DEF
// opened again on the new DataDir, so no host or account number reads another
// environment's record (the commodity master is reloaded by the switch itself).
void HostFilesReopen(FrameState& state);

// A file the frame keeps open was replaced whole (written beside and renamed over):
// the open handle still reads the old one, so it is opened again on the new file.
// Files the frame does not keep open are passed over.
void KeptFileReplaced(FrameState& state, const std::filesystem::path& path);

// Host record h of the open CONV0000.DEF (208 bytes), blank when it cannot be read.
std::string ConvRecRead(const FrameState& state, int host);
// The same into `rec`; false when the record is there but could not be read.
bool ConvRecRead(const FrameState& state, int host, std::string& rec);
// The number of hosts of the open CONV0000.DEF: its whole records, 0 when it is not open;
// -1 when it is damaged or unreadable (told when it was opened), so that a host list is
// not shown as all there are. Use this rather than ConvFile.count().
int ConvHostCount(const FrameState& state);


// DataRec, one broker account of a broker folder's DATA0000.DEF: Shift-JIS text fields,
// left-aligned and blank-padded, CR LF at the end. Each line field (4 bytes: "通常" or a
// carrier prefix) stands just before the number it is dialled with.
namespace datarec {
constexpr int Length = 208;
constexpr std::size_t Level = 0;  // rights digit "0" .. "5"
constexpr std::size_t Code = 1, CodeLen = 10;
constexpr std::size_t Name = 11, NameLen = 30;
constexpr std::size_t Staff = 41, StaffLen = 12;
constexpr std::size_t LineLen = 4, NumberLen = 12;
constexpr std::size_t TelLine1 = 53, Tel1 = 57;
constexpr std::size_t TelLine2 = 69, Tel2 = 73;
constexpr std::size_t FaxLine1 = 85, Fax1 = 89;
constexpr std::size_t FaxLine2 = 101, Fax2 = 105;
constexpr std::size_t PagerLine = 117, Pager = 121;
constexpr std::size_t MobileLine = 133, Mobile = 137;
constexpr std::size_t FiscalStart = 149, FiscalStartLen = 4;  // MMDD; blank or "0000": none
constexpr std::size_t OrderLink = 153, OrderLinkLen = 2;
constexpr std::size_t LoginId = 155, LoginIdLen = 12;
constexpr std::size_t Password = 167, PasswordLen = 12;
constexpr std::size_t PrevMargin = 179, PrevMarginLen = 10;  // "#########0" yen
constexpr std::size_t Spare = 189, SpareLen = 17;
constexpr std::size_t LineEnd = 206;
}  // namespace datarec

// The numeric value of a rights digit or a record-number field: its leading digits after
// blanks, 0 when there are none.
int FieldNumber(std::string_view field);

// The modem string in use of a port record, without its trailing blanks: modem string 0
// begins with the number of the string in use, and a number above 2 takes string 0.
std::string ModemInUse(const std::string& portRecord);

}  // namespace zano
