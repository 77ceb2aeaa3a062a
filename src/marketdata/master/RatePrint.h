#pragma once
// The margin and commission listing "委託証拠金" of the product shown in the master
// editor: kind line, margin table, both commission tables, day-trade flag and the
// contract-month rows with their additional margins, written to a report file or to the
// printer. Its byte columns are those of the host's 委託証拠金 page, which the host-log
// reader takes apart again, so every field is laid out to the byte.
//
// The listing prints what the editor's boxes hold as they stand (a value typed but not
// yet stored is listed as typed), so it takes the boxes' contents, not the cost row.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zano {

// ---- Marks ---------------------------------------------------------------------------
// CP932 texts of the state of a control, as the listing and the host page show them.

// An option button: "◎" on, "○" off.
std::string OptionMark(bool on);
// A check box: "×" ticked, "□" not.
std::string CheckMark(bool ticked);
// The text with the user-defined glyphs F0F1, F0F3, F0F5 and F0F7 (the frame's drawn
// marks) replaced by "○", "◎", "□" and "×"; every other character unchanged. The text is
// walked by characters, so a trail byte F0 is never taken for the start of a glyph.
std::string GlyphMarks(std::string_view text);

// The fixed words of the host's 委託証拠金 page, CP932. The listing writes them and the
// host-log reader finds the page's fields by them, so both take them from here.
struct MarginPageWords {
  std::string settingsHead;  // the line over the formats, multiplier and weight
  std::string tableHead;     // the line over the band table
  std::string monthHead;     // the line over the contract months
  std::string over, under, automatic;  // 以上, 未満, 自動
  std::string open, close, period;     // 新規, 仕切, ヶ月毎: commission 2's rows
  std::string dayTrade;                // 日計り取引
  std::string current;                 // ＊: the current month, and the title's mark
};
const MarginPageWords& MarginPage();

// ---- Starting the listing --------------------------------------------------------------

// Only products of kind 通産商品 (index 1) and 農水商品 (index 2) have a listing.
bool RateHasListing(int kindIndex);
// The message shown instead of a listing: 53 for printing (F6), 54 for a file (F7).
int RateRefusalMessage(bool toFile);
// Whether the output dialog is asked: the check box "印刷・出力の範囲やファイル名を選択する"
// asks it, and Ctrl held down turns that choice around for one run.
bool RateAsksDialog(bool checkBoxTicked, bool ctrlHeld);

// ---- The editor's boxes ------------------------------------------------------------------
// Every text is CP932, as the box shows it.

// One row of a band table (margin or commission 1). Row 0 ("以上") has no threshold.
struct RateBandRow {
  std::string threshold;
  bool on = false;  // the row's band selector button
  std::string amount;
};

struct RateBands {
  std::array<RateBandRow, 4> rows;
  bool autoOn = false;  // the "---------" selector beside "自動"
};

// One contract-month row.
struct RateMonthRow {
  std::string top;         // 発会日 box (yymmdd)
  std::string end;         // 納会日 box
  bool temp = false;       // 臨時増証拠金 check box
  std::string tempAmount;  // 臨時増証拠金 amount
};

struct RateForm {
  std::string key;         // key box: label + product code
  std::string name;        // name box
  std::string kind;        // 商品区分 drop-down text
  std::string trade;       // 取引区分 drop-down text
  std::string news;        // 関連市況
  std::string putCall;     // ﾌﾟｯﾄコｰﾙ
  std::string input;       // 入力ﾌｫｰﾑ
  std::string display;     // 表示ﾌｫｰﾑ
  std::string unit;        // 単位 drop-down text
  std::string multiplier;  // 倍率
  std::string weight;      // 重量
  std::string weightUnit;  // weight unit drop-down text
  std::string strikeStep;  // 権利刻幅 (options arrangement)
  std::array<std::string, 6> sessions;  // 節１ .. 節６ drop-down texts
  std::string volume;        // 出来高 drop-down text
  std::string openInterest;  // 取組高 drop-down text
  RateBands margin;
  RateBands comm;          // commission 1
  std::string commOpen;    // commission 2 新規
  std::string commClose;   // 仕切
  std::string commMonths;  // months per period
  std::string commPeriod;  // amount per period
  std::string commCap;     // 最大
  bool dayTrade = false;   // 日計り取引
  std::vector<RateMonthRow> rows;  // month row i at index i - 1
  bool sched = false;              // row 1's 定時増証拠金 check box
  std::string schedAmount;         // row 1's 定時増証拠金 amount
};

// Writes the listing through PrintLine. `file`: the open report file, nullptr for the
// printer. `code`: the product code (the listing itself names the product by its label).
// `date`: the window's base date yyyymmdd. `months`: the listed month keys, entries
// 1 .. count (as TukiList fills them). `selected`: the selected month row, 0 = none.
// A month row the form does not hold is listed with blank boxes. False when a line could
// not be written (the rest is still tried).
bool RatePrint(std::FILE* file, const std::string& code, std::int32_t date,
               const std::vector<std::int32_t>& months, int count, int selected, const RateForm& form);

}  // namespace zano
