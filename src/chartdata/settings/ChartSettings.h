#pragma once
// What a user has set up for charts, kept per bar period (p = 0 day, 1 week, 2 month,
// 3 year), and the named patterns that switch a chart's choice of indicators at once.
//
// Files (system names, all in MenuDir):
//   LINE-00p.DBF   one 498-byte LineRec per product (record number = product index):
//                  bar width, panel layout, price scale and the indicator words of the
//                  chart and of the second chart of overlay mode
//   DAYS-00p.DEF   one 134-byte text line per indicator 1 .. 35, shared by all products:
//                  the period texts of its lines 1 .. 16 and its signal conditions
//   LINE-nnn.DEF   named pattern nnn = 001, 002, ...: the name, then for indicators
//                  1 .. 35 a line of 16 hex digits (8 for the chart, 8 for overlay mode);
//                  001 is "なし", no pattern
//   SIGN-nnn.DEF   the pattern's name, then its signal-condition lines
//
// Display word of a LineRec: bits 0-3 the bar-width choice less 1 (0 拡大 8 pixels,
// 1 標準 4, 2 縮小 2), bits 4-7 the panel layout times 2 (read back + 1: 1 標準,
// 3 標準＋指数, 5 標準＋売買, 7 標準＋指数＋売買; anything above 7 reads as 1), bits
// 8-15 the number of scale lines (0 automatic, else 2 .. 10). A fresh record holds 129.
//
// Indicator word (words 1 .. 35, overlay set 61 .. 95): bits 0-6 the display order in
// the indicator's panel group, bit 7 shown, bit 7 + k line k of its DaysRec drawn. A word
// of 255 or less has no line on and reads as hidden. Words 0 and 60 are the
// contract-month choice (0 当限, k the k-th month listed, n + 1 先限).
//
// Texts are CP932.
#include "RecordLayout.h"
#include "settings/LineRecKind.h"
#include "text/SaveList.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// Byte layout of a DaysRec: a fixed-width text line ending in CR LF.
namespace daysrec {
constexpr int kLength = 134;
constexpr int kLines = 16;
constexpr int kPeriodLen = 6;   // "  5日 ": number right-aligned in bytes 1-3, unit, blank
constexpr std::size_t Periods = 0;     // 16 x 6
constexpr std::size_t Gap1 = 96;       // 1: separator, written back as read
constexpr std::size_t SellCase = 97;   // 4 x 1 digit: operators of the two sell conditions, link, "0"
constexpr std::size_t BuyCase = 101;   // 4 x 1 digit: the same for buying
constexpr std::size_t Gap2 = 105;
constexpr std::size_t SellData = 106;  // 2 x 4: operands ("#1", "#1-9")
constexpr std::size_t Gap3 = 114;
constexpr std::size_t BuyData = 115;   // 2 x 4
constexpr std::size_t Gap4 = 123;
constexpr std::size_t SellTest = 124;  // 2 x 4: thresholds ("30")
constexpr std::size_t LineEnd = 132;   // CR LF
constexpr std::size_t DataLen = 4;
constexpr int kIndicators = 35;
}  // namespace daysrec

struct LineRec {
  std::int16_t Display = linerec::kFreshDisplay;
  float ScaleStep = 0, ScaleHigh = 0, ScaleLow = 0;
  std::array<std::int32_t, 121> LineWords{};
  bool operator==(const LineRec&) const = default;
};

std::string LineRecEncode(const LineRec& rec);             // 498 bytes
bool LineRecDecode(std::string_view bytes, LineRec& rec);  // false unless 498 bytes
std::string LineFileName(int period);                      // MenuDir + "LINE-000.DBF" .. "LINE-003.DBF"
// Reads product `product`'s record. A record past the end of the file reads as a fresh
// record (true): the start-up fill normally leaves none. False when the file cannot be
// opened or the record cannot be read whole; `rec` is then left as it was. A record that
// does not parse (LineRecKind) is damage: told once, `rec` becomes a fresh record, false.
// A save of the chart settings that a crash stopped is finished first (MasterSaveFinish).
bool LineRecRead(int period, int product, LineRec& rec);

// The chart window's four tables of one period, by (line, indicator 0 .. 35).
struct DaysTables {
  std::array<std::array<std::string, 36>, 18> Text;     // [line 0..17][indicator], 6 bytes each; Text[0][0] = "当限"
  std::array<std::array<int, 36>, 17> Number{};         // [line 1..16][indicator]; 0 = no number
  std::array<std::array<int, 36>, 8> Case{};            // selectors: 0..3 SellCase, 4..7 BuyCase
  std::array<std::array<std::string, 36>, 8> CaseText;  // 0..1 SellData, 2..3 BuyData, 4..5 SellTest, 6..7 = 4..5
  std::array<std::array<char, 36>, 4> Gap{};            // the four separators as read, written back unchanged
  // Indicators whose record is there but could not be read whole: their lines and
  // conditions are not what the file holds, so a save must not write them back.
  std::array<bool, 36> Unread{};
};
// The DaysRec's fields as its writers lay them: 16 period texts and the four separators
// (CP932 text, no control byte), the condition selectors as digits (operators 0 .. 8,
// links 0 .. 3, the unused fourth digit written 0), the operand and threshold texts,
// CR LF.
const RecordKind& DaysRecKind();
std::string DaysFileName(int period);  // MenuDir + "DAYS-000.DEF" ..
// Fills the tables from DAYS-<p>.DEF. A blank period text ends an indicator's lines;
// a period number is that of the text's first three characters when they lie between
// "  1" and "999", else 0. A missing record (or file) leaves the indicator without
// lines and its conditions as the tables held them. A file that is there but cannot be
// read, a record cut by the end of the file and a record whose line end is not CR LF (the
// records have slipped) are unread: such an indicator reads as a missing one and is
// marked in `Unread`; so is a record that does not parse (DaysRecKind). False when any
// record was unread. A save of the chart settings that
// a crash stopped is finished first.
bool DaysRead(int period, DaysTables& t);
// Writes record `indicator` of DAYS-<p>.DEF from the tables; selectors 3 and 7 (the
// unused fourth digits) are set to 0 first. False when it did not reach the disk. For
// the record alone: 記憶 of a settings panel stores it with its LINE records
// (IndicatorSettingsSave).
bool DaysWrite(int period, int indicator, DaysTables& t);

// What LineRead decodes into.
struct LineView {
  int Layout = 1;                        // layout flags in/out (1,3,5,7; +8/+16 in overlay mode)
  int Zoom = 2;                          // bar-width choice 1..3
  int ScaleLines = 0;                    // 0 automatic, else 2..10
  float ScaleHigh = 0, ScaleLow = 0, ScaleStep = 0;
  std::array<std::int32_t, 36> Words{};  // working words 0..35 (word 0 = month choice, left alone)
};
// Decodes the product's record and, when a pattern is chosen, the pattern's words.
// half 1: digits 1-8 of a pattern line (the chart), half 0 digits 9-16 (overlay mode's
// second chart). With 16 in view.Layout (the second pass of overlay mode) the layout
// is kept and the words come from the overlay set. pattern: the pattern list index
// (0 or -1 = none). `working` receives the product's record as read, its negative
// month choice made 0. `conditions`, when given and a pattern is chosen, is refilled
// from SIGN-nnn.DEF plus the end marker "*". A pattern save a crash stopped is finished
// first; one that cannot be finished reads as a pattern without words or conditions.
void LineRead(int half, int period, int product, int pattern, LineView& view, LineRec& working,
              std::vector<std::string>* conditions = nullptr);
// The pattern list: first line (right-trimmed) of LINE-001.DEF, LINE-002.DEF, ... up to
// the first missing number, once the gaps an interrupted delete left are closed.
std::vector<std::string> PatternNames();
// The same, telling a list cut short apart: false when a pattern file that is there could
// not be read (`names` then holds the names before it). A number taken from such a list
// may belong to another pattern, so a save or a delete needs this one.
bool PatternNamesRead(std::vector<std::string>& names);
std::string PatternFileName(int number);  // MenuDir + "LINE-001.DEF"
std::string SignFileName(int number);     // MenuDir + "SIGN-001.DEF"

// The products a settings writer changes: every product marked in Codes().CodeMarks
// (records 1 .. CodeBlocks * 400 whose mark is 1 or more) when a selection exists
// (CodeMarks[0] > 0), else `product`.
std::vector<int> SelectionTargets(int product);

// The three writers. Targets: every product marked in Codes().CodeMarks (records 1 ..
// CodeBlocks * 400 whose mark is 1 or more) when a selection exists (CodeMarks[0] > 0),
// else `product`. Each reads the target record into `working`, changes only its own
// fields and writes it back, so `working` ends holding the last target's record. Every
// target is stored in one commit of MenuSaveList (settings/CodeTable.h), or none: false,
// with the file unchanged, when any target could not be read whole or the file could not
// be written. A target past the end of the file is added, with fresh records before it.
//
// 記憶 of the price-scale panel: zoomIndex 0 .. 2 (拡大, 標準, 縮小), layoutIndex 0 .. 3
// (標準, 標準＋指数, 標準＋売買, 標準＋指数＋売買), scaleLines 0 (自動) or 2 .. 10,
// the three prices 0 where 自動.
bool LineWriteScale(int period, int product, int zoomIndex, int layoutIndex, int scaleLines, float step,
                    float high, float low, LineRec& working);
// 記憶 of the indicator settings panel, in the overlay set when `overlay`: indicator 1 ..
// 35 gets its shown bit and lines (bit k-1 of lineBits = line k) with its old order,
// then its panel group is re-ordered (groups from ZanoFrame().IndexValue1); indicator
// 0 stores monthIndex as the month choice. The DaysRec half is DaysWrite.
bool LineWriteIndicator(int period, int product, bool overlay, int indicator, bool shown, std::uint32_t lineBits,
                        int monthIndex, LineRec& working);
// 記憶 of an indicator settings panel (the chart's and the scan's) as one commit of
// MenuSaveList: the LINE-<p>.DBF records as LineWriteIndicator writes them and, for
// indicator 1 .. 35 with `days`, record `indicator` of DAYS-<p>.DEF from the tables as
// DaysWrite writes it (a shorter file is first filled with records of no lines). Failed:
// nothing changed (a file could not be read or written, or the indicator's record was
// unread when the tables were filled). Incomplete: the list was written
// but a file could not be put in place; the next start or reader finishes it.
SaveListStatus IndicatorSettingsSave(int period, int product, bool overlay, int indicator, bool shown,
                                     std::uint32_t lineBits, int monthIndex, LineRec& working, DaysTables* days);
// The menus' 表示 ticks: only the shown bit of the indicator's word, or for indicator 0
// the month choice.
bool LineWriteShown(int period, int product, bool overlay, int indicator, bool shown, int monthIndex,
                    LineRec& working);

}  // namespace zano
