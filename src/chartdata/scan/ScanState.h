#pragma once
// The indicator scan "指数": one table row per bar of one product or of a whole list of
// products, with the bar's prices and the values of the indicators the chosen chart
// settings show. This is the scan's state, shared by its run, its columns and its rows,
// and the text table they fill (two header rows, column 0 the product, one row per bar);
// the window shows the table and its settings panel edits the state.
//
// Flag word of an indicator (LineFlags 1 .. 35): bits 0-6 its display order in its
// column group (1 first), bit 0x80 shown, bit 0x100 << (j - 1) sub-line j, that is the
// indicator's parameter column j (1 .. 16). Element 0 is the contract-month choice (0
// 当限, 1 .. n a fixed month, n + 1 先限, -1 not read yet). Display mode (SortMode) 1 the
// price-group columns; bit 2 the oscillator group, bit 4 the volume group.
//
// Texts are CP932.
#include "load/BarSet.h"
#include "master/CodeRec.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <string>
#include <vector>

namespace zano {

// The rows one product adds to a scan table. Their texts are made when they are asked
// for, from the product's bars and series, which the rows keep for as long as a table
// holds them: a scan over many products has hundreds of thousands of rows, of which a
// window shows a few dozen.
class ScanRowSource {
 public:
  virtual ~ScanRowSource() = default;
  virtual int Rows() const = 0;
  // The texts of row `row` (0 the product's first), one per column of the table the rows
  // were made for; `cells` holds that many.
  virtual void Texts(int row, std::span<std::string> cells) const = 0;
  virtual std::string Text(int row, int col) const = 0;
};

// The scan table: rows 0 and 1 are the two header lines, every further row one bar of a
// product, the products' rows one after another.
class ScanTable {
 public:
  std::vector<int> widths;  // twips per column
  int fixedCols = 1;

  int Cols() const { return static_cast<int>(head1_.size()); }
  int Rows() const { return Cols() == 0 ? 0 : 2 + rows_; }
  // A cell's text; "" outside the table.
  std::string Cell(int row, int col) const;
  // The texts of a whole row, `texts` sized to the columns; all "" outside the table.
  void RowTexts(int row, std::vector<std::string>& texts) const;
  // Back to column 0 (the product: "[ｺｰﾄﾞ]商品名" over " ----") and the two header rows.
  void Clear();
  // A column with its two header lines, `width` twips wide (before any row is added).
  void AddColumn(const std::string& head1, const std::string& head2, int width);
  // Adds a product's rows after the rows there are, made for this table's columns.
  void AddRows(std::shared_ptr<const ScanRowSource> rows);
  // Keeps the first `rows` rows (the two header rows at least).
  void Resize(int rows);
  // Adds the rows of a table of the same columns after this one's.
  void AppendRows(const ScanTable& other);

 private:
  // A run of one product's rows: its rows from .. from + count - 1 at table row `row`.
  struct Part {
    std::shared_ptr<const ScanRowSource> source;
    int from = 0, count = 0, row = 0;
  };
  const Part* PartOf(int row) const;

  std::vector<std::string> head1_, head2_;
  std::vector<Part> parts_;
  int rows_ = 0;  // the rows after the header rows
};

struct SortState {
  static constexpr int kIndicators = 36;  // 0 .. 35
  static constexpr int kCaptionCols = 18; // 0 .. 17

  int SortSpan = 0;          // 0 day, 1 week, 2 month, 3 year
  int SortRec = 0;           // first product's record
  std::string SortCodes;     // 4-character codes to walk; empty: the selection, or SortRec
  std::int32_t SortDate = 0; // the window's date, the newest day loaded
  int SortTuki = 0;          // months trading at SortDate for the product being scanned
  CodeRec SortProduct;       // the product being scanned (a run leaves the last one)
  std::string SortCode;      // its 4-character code
  std::int32_t SortRangeEnd = 0, SortRangeStart = 0;
  bool SortDirty = true;     // settings and data are reloaded by the next run
  int SortRedraw = 0;        // above 0: a run is due
  bool SortRescan = false;   // the column set is rebuilt and the rows refilled
  bool FunRedraw = false;
  int SortMode = 1;          // 1 .. 7
  int SortZoom = 2;
  int SortSpeed = 1;         // the loader's speed (1 通常表示, 0 高速表示, -1 超速表示)
  std::string SortPriceFormat;  // 8 characters: the price picture
  std::string SortUnit;         // "日", "週", "月" or "年"
  int SortRowBar = 0;           // the bar of the row being written
  int Pattern = 0;              // the pattern box's entry: 0 the products' own settings
  int SortThreads = 0;          // threads loading the products and working out their rows; 0 one per core

  std::vector<std::int32_t> LineFlags = std::vector<std::int32_t>(kIndicators, 0);   // [0] month choice
  std::vector<std::int32_t> LineFlags2 = std::vector<std::int32_t>(kIndicators, 0);  // second pattern word
  // [column 0 .. 17][indicator 0 .. 35]: caption (6 bytes) and its number; row 0 of the
  // captions holds the contract-month captions ("当限", "03月", ..., "先限").
  std::array<std::array<std::string, kIndicators>, kCaptionCols> SortCaptions;
  std::array<std::array<int, kIndicators>, kCaptionCols> SortDays{};
  // Indicators whose DAYS record could not be read: their captions are no settings to store.
  std::array<bool, kIndicators> SortUnread{};

  BarSet Bars;
  // The series a product's rows read, computed once per product: RSI lines 1 and 2;
  // stochastics %D, %K and SD; MACD and its signal; the 平均足 open; OBV of the charted
  // month and of all months. Indexed by bar 0 .. GrphBars.
  std::array<std::vector<float>, 2> Rsi;
  std::array<std::vector<float>, 3> Sto;
  std::vector<float> Macd, MacdSignal, HeikinOpen;
  std::array<std::vector<double>, 2> Obv;
  // For each column of the column set, the value its cells show at each bar (those of
  // the indicators the rows would otherwise work out bar by bar), computed once per
  // product; empty for a column whose cells are texts of the bar's data or of the series
  // above.
  std::vector<std::vector<float>> Values;
};

// The unit character of a bar period: "日", "週", "月" or "年".
std::string SortUnitOf(int span);

}  // namespace zano
