// The scan table's column set, the per-product series its rows read, and the text of every
// cell of one bar's row.
#include "scan/ScanColumns.h"

#include "Cp932.h"
#include "indicators/BarIndicators.h"
#include "indicators/RangeIndicators.h"
#include "indicators/SeriesIndicators.h"
#include "indicators/ValidBars.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace zano {

using namespace literals;

namespace {

// The order of an indicator that is not shown. The loops over the places start at 14 or 7 and so
// do not meet it, and in the comparison between indicators 3, 4 and 13 it loses to the places
// those loops use.
constexpr int kNoOrder = 99;
constexpr int kSubLines = 16;
// The lines of 一目均衡表 the scan shows are always of the standard periods.
constexpr int kTenkan = 9, kKijun = 26, kSpan = 52;

// The flag words, captions and periods of the state, read as the column rules name them.
struct Flags {
  const SortState& s;

  // An index outside the flag words reads as 0: not shown and without sub-lines.
  std::int32_t Word(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < s.LineFlags.size() ? s.LineFlags[static_cast<std::size_t>(i)] : 0;
  }
  // Bit 0x80 says the indicator is shown, the low seven bits give its place: 0x83 is place 3,
  // while 0x03 gives kNoOrder.
  int Order(int i) const { return (Word(i) & 0x80) ? (Word(i) & 0x7F) : kNoOrder; }
  // Sub-line j has bit 7 + j: j = 1 is 0x100, j = 2 is 0x200 and j = 16 is 0x800000, so j must
  // stay within 1 .. 16.
  bool Sub(int i, int j) const { return (Word(i) & (0x100 << (j - 1))) != 0; }
  // The set sub-lines j = from .. 16 in increasing j.
  std::vector<int> Subs(int i, int from) const {
    std::vector<int> out;
    for (int j = from; j <= kSubLines; ++j)
      if (Sub(i, j)) out.push_back(j);
    return out;
  }
  // The lowest set sub-line, or 0 when none is set; callers must test for 0 before they ask for
  // its period or caption.
  int First(int i, int from) const {
    for (int j = from; j <= kSubLines; ++j)
      if (Sub(i, j)) return j;
    return 0;
  }
  // The table is indexed by sub-line first and indicator second, the reverse of the arguments
  // here. There is no range check as in Word, so j has to be a sub-line that Subs or First gave,
  // or one from a loop within their range.
  int Days(int i, int j) const { return s.SortDays[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]; }
  const std::string& Cap(int i, int j) const {
    return s.SortCaptions[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
  }
  std::string Trim(int i, int j) const { return RightTrim(Cap(i, j)); }
};

std::string Num(const char* picture, int n) { return FormatInt(picture, static_cast<std::int16_t>(n)); }

class ColumnBuilder {
 public:
  explicit ColumnBuilder(const SortState& s) : f_{s}, unit_(SortUnitOf(s.SortSpan)) {}

  // Walks the places from the highest down, so the indicator with the highest place gets the
  // leftmost column. Columns go into out_, which is moved to the caller at the end, so one builder
  // serves one call.
  std::vector<ScanColumn> Build() {
    const SortState& s = f_.s;
    // Prices need the mode to be exactly 1, while the other two groups test a bit: mode 6 gives
    // oscillators followed by volumes, mode 3 only oscillators.
    if (s.SortMode == 1) {
      for (int v = 14; v >= 1; --v) {
        if (f_.Order(9) == v) {
          // 一目均衡表 takes its place alone: whatever else has the same place is passed over, even
          // when Ichimoku adds no column.
          Ichimoku();
          continue;
        }
        if (f_.Order(24) == v) Band(24, "  抵抗"_sj);
        if (f_.Order(25) == v) Band(25, "  支持"_sj);
        // The order of this list settles ties. With 19 and 2 both at place 5, 19 is handled and
        // the break leaves 2 out, whether or not Price added a column. The two bands above are
        // outside this choice and can share a place with one of these.
        for (int i : {19, 20, 2, 3, 13, 18, 21, 31, 30, 22, 32})
          if (f_.Order(i) == v) {
            Price(i);
            break;
          }
      }
    }
    if (s.SortMode & 2) {
      for (int v = 7; v >= 1; --v)
        for (int i : {12, 1, 11, 8, 15, 17, 27})
          if (f_.Order(i) == v) {
            Oscillator(i);
            break;
          }
    }
    if (s.SortMode & 4) {
      for (int v = 7; v >= 1; --v)
        for (int i : {5, 7, 10, 16, 28, 29})
          if (f_.Order(i) == v) {
            Volume(i);
            break;
          }
    }
    // out_ is a member and not a local variable, so without the move the return would copy it.
    return std::move(out_);
  }

 private:
  // The reference points into out_ and holds only until the next Add, which may move the vector's
  // storage. Callers therefore fill in the other fields at once, or go back by index as the MACD
  // columns do.
  ScanColumn& Add(int indicator, int part, std::string head1, std::string head2) {
    ScanColumn& c = out_.emplace_back();
    c.indicator = indicator;
    c.part = part;
    c.head1 = std::move(head1);
    c.head2 = std::move(head2);
    return c;
  }
  std::string Cap(int i, int j) const { return " " + f_.Cap(i, j); }

  // The first set sub-line from 2 supplies the lag, and all five parts carry it in n. Only the 遅行
  // line depends on it; the other parts are worked out from the fixed 9, 26 and 52.
  void Ichimoku() {
    const int k = f_.First(9, 2);
    if (k == 0 || f_.Days(9, k) < 1) return;
    const std::string head = "  一目"_sj;
    const std::string heads[] = {"  基準"_sj, "  転換"_sj, " " + f_.Trim(9, k) + "遅行"_sj, "  先行１"_sj,
                                 "  先行２"_sj};
    // The part numbers must keep the order of kIchimokuParts and of the parts array in
    // ColumnValues, or a header would stand over another line's values.
    for (int part = 0; part < 5; ++part) Add(9, part, head, heads[part]).n = f_.Days(9, k);
  }

  // 抵抗 and 支持: lines the scan does not compute.
  void Band(int i, const std::string& head) {
    if (!f_.Sub(i, 1)) return;
    for (int j : f_.Subs(i, 2)) Add(i, 0, head, Cap(i, j)).blank = true;
  }

  void Price(int i) {
    switch (i) {
      case 19:
      case 20: {
        if (!f_.Sub(i, 1)) return;
        const std::string head = i == 19 ? "  上昇"_sj : "  下降"_sj;
        std::vector<int> subs = f_.Subs(i, 2);
        // Cut to nine before the periods are tested, so a sub-line without a period still uses up
        // one of the nine.
        if (subs.size() > 9) subs.resize(9);
        for (int j : subs)
          if (f_.Days(i, j) >= 1) Add(i, 0, head, Cap(i, j)).blank = true;
        return;
      }
      case 2: {
        const std::string head = "  移動"_sj;
        std::vector<int> periods;
        for (int j = 2; j <= 12 && periods.size() < 3; ++j)
          if (f_.Sub(2, j)) periods.push_back(j);
        for (int j : periods) {
          if (f_.Days(2, j) < 1) continue;
          Add(2, 0, head, Cap(2, j)).n = f_.Days(2, j);
          for (int b = 13; b <= kSubLines; ++b)
            if (f_.Sub(2, b)) Add(2, 1, head, Cap(2, b)).blank = true;
        }
        return;
      }
      case 3:
      case 13: {
        const int other = i == 3 ? 13 : 3;
        // Of indicators 3, 4 and 13 only the one with the lowest place gets a column here. With 3
        // at place 2, 13 at place 5 and 4 hidden (99), 3 is shown and 13 returns. The comparison
        // is strict, so 3 and 13 at the same place both return.
        if (!(f_.Order(i) < f_.Order(4) && f_.Order(i) < f_.Order(other))) return;
        const int k = f_.First(i, 2);
        if (k == 0 || f_.Days(i, k) < 1) return;
        Add(i, 0, i == 3 ? "  九重"_sj : "  平均"_sj, Cap(i, k)).n = f_.Days(i, k);
        return;
      }
      case 18:
      case 31:
      case 30: {
        const int k = f_.First(i, 2);
        if (k == 0) return;
        // 鈎足 has no periods of its own: its headers name 新値足's.
        const int named = i == 30 ? 18 : i;
        if (i != 30 && f_.Days(i, k) < 1) return;
        const std::string head = i == 18 ? "  新値"_sj : i == 31 ? "  練行"_sj : "  鈎足"_sj;
        const std::string trim = " " + f_.Trim(named, k);
        const std::string heads[] = {Cap(named, k), trim + "上値"_sj, trim + "下値"_sj};
        for (int part = 0; part < 3; ++part) {
          ScanColumn& c = Add(i, part, head, heads[part]);
          c.n = f_.Days(i, k);
          // Indicator 31 keeps its three columns but with empty cells; 18 and 30 are not blank and
          // get the zero form from CellOf.
          c.blank = i == 31;
        }
        return;
      }
      default:  // 21, 22 and 32 take their order slot but show nothing
        return;
    }
  }

  // The first two set sub-lines from column 2 with a period.
  std::vector<int> TwoPeriods(int i) const {
    std::vector<int> out;
    for (int j : f_.Subs(i, 2))
      if (f_.Days(i, j) >= 1 && out.size() < 2) out.push_back(j);
    return out;
  }

  void Oscillator(int i) {
    switch (i) {
      case 12:
      case 1:
      case 15:
      case 17: {
        const std::string head = i == 12   ? "  Ｒci"_sj
                                 : i == 1  ? "  Ｒsi"_sj
                                 : i == 15 ? "  ％Ｒ "_sj
                                           : "  ｻｲｺﾛ "_sj;
        int k = 0;
        for (int j : TwoPeriods(i)) {
          ScanColumn& c = Add(i, 0, head, Cap(i, j));
          c.n = f_.Days(i, j);
          // Numbers the columns 1 and 2. For indicator 1 this number selects the slot of
          // SortState::Rsi, in SortSeries when it is filled and in CellOf when it is read.
          c.k = ++k;
        }
        return;
      }
      case 8:
        for (int j : TwoPeriods(8)) Add(8, 0, "  乖離"_sj, Num("###0", f_.Days(8, j)) + unit_).n = f_.Days(8, j);
        return;
      case 11: {
        std::vector<int> subs = f_.Subs(11, 2);
        if (subs.size() < 2) return;
        if (subs.size() > 3) subs.resize(3);
        int p[3] = {0, 0, 0};
        // The periods go by the order of the set sub-lines, not their numbers: the first is %D,
        // the second %K, the third SD. With only two set, the third stays 0 and gets no column.
        for (std::size_t x = 0; x < subs.size(); ++x) p[x] = f_.Days(11, subs[x]);
        if (p[0] < 1 || p[1] < 1) return;
        const std::string head = "  ＳTO"_sj;
        const std::string heads[] = {Num("###0", p[0]) + unit_ + "%D", Num("###0", p[1]) + unit_ + "%K",
                                     Num("###0", p[2]) + unit_ + "SD"};
        const int parts = subs.size() == 3 && p[2] >= 1 ? 3 : 2;
        for (int part = 0; part < parts; ++part) {
          ScanColumn& c = Add(11, part, head, heads[part]);
          // Every column carries all three periods, because SortSeries works out the three lines
          // together from a single column.
          c.p1 = p[0], c.p2 = p[1], c.p3 = p[2];
        }
        return;
      }
      case 27: {
        std::vector<int> subs = f_.Subs(27, 2);
        if (subs.empty()) return;
        if (subs.size() > 3) subs.resize(3);
        int p[3] = {0, 0, 0};
        for (std::size_t x = 0; x < subs.size(); ++x) p[x] = f_.Days(27, subs[x]);
        const std::string head = "  MACD";
        // Remembers where the MACD columns begin, since the reference from the first Add may no
        // longer hold after the second.
        const std::size_t from = out_.size();
        std::string head2 = Num("###0", p[0]);
        if (subs.size() >= 2) head2 += "+" + Num("##0", p[1]) + unit_;
        Add(27, 0, head, head2);
        if (subs.size() == 3) Add(27, 1, head, " " + f_.Trim(27, subs[2]) + "SIG");
        // Values need all three sub-lines and a first period of at least 3. Otherwise the headers
        // still appear, over empty cells, and SortSeries leaves the series out.
        const bool values = subs.size() == 3 && p[0] >= 3;
        for (std::size_t x = from; x < out_.size(); ++x) {
          out_[x].p1 = p[0], out_[x].p2 = p[1], out_[x].p3 = p[2];
          out_[x].blank = !values;
        }
        return;
      }
      default:
        return;
    }
  }

  void Volume(int i) {
    const bool all = f_.Sub(i, 2);
    const int cell = all ? 1 : 0;
    switch (i) {
      case 5:
      case 7:
      case 28:
        Add(i, 0, i == 5 ? "  出来高"_sj : i == 7 ? "  取組高"_sj : "  ＯBV"_sj, all ? "      計"_sj : "").cell = cell;
        return;
      case 10:
      case 16: {
        const std::string head = i == 10 ? "  売買"_sj : "  自己玉"_sj;
        Add(i, 0, head, all ? "    売計"_sj : "    売"_sj).cell = cell;
        Add(i, 1, head, all ? "    買計"_sj : "    買"_sj).cell = cell;
        return;
      }
      case 29: {
        std::vector<int> subs = f_.Subs(29, 3);
        if (subs.size() > 2) subs.resize(2);
        int k = 0;
        for (int j : subs) {
          ScanColumn& c = Add(29, 0, "  ＶＲ"_sj, all ? " " + f_.Trim(29, j) + "計"_sj : Cap(29, j));
          c.cell = cell;
          c.n = f_.Days(29, j);
          c.k = ++k;
          c.blank = c.n < 1;
        }
        return;
      }
      default:
        return;
    }
  }

  Flags f_;
  std::string unit_;
  std::vector<ScanColumn> out_;
};

// ---- Cell texts ---------------------------------------------------------------------------

// Counts in a cell: whole while they fit `whole` with their sign, else in 万 or 億 in
// `scaled`, rounded, the unit after each; "-" for none, at the right of `dash` places.
std::vector<std::string> CountTexts(const std::vector<double>& counts, std::string_view whole, std::string_view scaled,
                                    std::size_t dash) {
  std::string unit;
  // One call covers all the counts, so they come out in one common unit, which it stores in `unit`
  // for the loop below. The texts and the unit must therefore come from the same call.
  std::vector<std::string> out =
      ScreenCounts(counts, [&](std::size_t, bool inUnit) { return inUnit ? scaled : whole; }, unit);
  // A count of 0 becomes dash - 1 blanks and "-", without a unit: dash 8 gives seven blanks and
  // the sign. dash must be at least 1, as the subtraction is unsigned.
  for (std::size_t i = 0; i < counts.size(); ++i) out[i] = counts[i] == 0 ? std::string(dash - 1, ' ') + "-" : out[i] + unit;
  return out;
}

// A volume as the 出来高 cell shows it: "-" for none, the number up to nine places (sign
// included), then in ten-thousands (万) or hundred-millions (億); no leading blanks.
std::string VolumeText(double v) { return LeftTrim(CountTexts({v}, "########0", "######0", 1)[0]); }

// 自己玉's sell and buy cells share one scale.
void JikodamaTexts(double sell, double buy, std::string& sellText, std::string& buyText) {
  const std::vector<std::string> t = CountTexts({sell, buy}, "########0", "######0", 8);
  sellText = t[0], buyText = t[1];
}

// The cell holds eight characters: what takes more is shown in 万 or 億 with its unit,
// never with its leading digits cut off.
std::string InterestText(double x) { return CountTexts({x}, "#######0", "#####0", 8)[0]; }

// An index outside the series reads as 0, which covers bar -1 of an unknown row as well as a
// series that was cleared because no column needs it.
float At(const std::vector<float>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0f;
}
double At(const std::vector<double>& v, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0;
}

constexpr const char* kRciPicture = " +##0.00";
constexpr const char* kRatePicture = "  ##0.00";
constexpr const char* kKairiPicture = "  +#0.00";

constexpr Indicator kIchimokuParts[] = {Indicator::IchimokuKijun, Indicator::IchimokuTenkan, Indicator::IchimokuLagging,
                                        Indicator::IchimokuSpan1, Indicator::IchimokuSpan2};

// The bars at which column c of an indicator the rows take from SortState::Values has a
// value; the rows show the others blank.
BarRange ValueBars(const ScanColumn& c, int f, int last) {
  const int n = c.n;
  switch (c.indicator) {
    case 9: {
      const Indicator kind = kIchimokuParts[c.part];
      // Only the lagging line's range depends on the column's n; the other four take the fixed
      // periods.
      return kind == Indicator::IchimokuLagging ? ValidBars(kind, f, last, n) : ValidBars(kind, f, last, kTenkan, kKijun, kSpan);
    }
    case 2:
      return ValidBars(Indicator::Average4, f, last, n);
    case 3:
      return ValidBars(Indicator::NineLine, f, last, n);
    case 12:
      return ValidBars(Indicator::Rci, f, last, n);
    case 8:
      return ValidBars(Indicator::Kairi, f, last, n);
    case 15:
      return ValidBars(Indicator::PercentR, f, last, n);
    case 17:
      return ValidBars(Indicator::Psycho, f, last, n);
    case 29:
      return ValidBars(Indicator::Vr, f, last, n);
    case 10:
      return BarRange{f, last};
    default:
      // Indicators with a series of their own in SortState (1, 11, 13, 27, 28) or with no series
      // at all end here; the empty range keeps their entry in Values empty.
      return BarRange{};
  }
}

// Fills the values of every column of an indicator worked out bar by bar, over the bars
// at which it has a value, one pass over the product's bars per column.
void ColumnValues(SortState& s, const std::vector<ScanColumn>& columns) {
  const BarSet& b = s.Bars;
  const int f = b.BarFirst, last = b.BarLast;
  const VolumeTable volumes = b.Volumes();
  // Values runs parallel to the columns: entry x belongs to column x, and CellOf looks it up by
  // the same index. SortSeries and SortRows must therefore be given the same column list.
  s.Values.resize(columns.size());
  std::vector<IchimokuValues> ichimoku;
  int ichimokuLag = -1;
  for (std::size_t x = 0; x < columns.size(); ++x) {
    const ScanColumn& c = columns[x];
    std::vector<float>& out = s.Values[x];
    const BarRange valid = c.blank || f < 0 || f > last ? BarRange{} : ValueBars(c, f, last);
    if (valid.Empty()) {
      out.clear();
      continue;
    }
    // Sized for all bars and indexed by bar number, with 0 where the column has no value.
    out.assign(static_cast<std::size_t>(b.size()), 0.0f);
    const int n = c.n, from = valid.first, to = valid.last;
    switch (c.indicator) {
      case 9: {
        // The five parts follow one another with the same lag, so the first of them fills
        // `ichimoku` and the other four only pick their field. The start value -1 matches no lag,
        // since Ichimoku adds columns only for a lag of at least 1.
        if (ichimokuLag != n) {
          // Every part of one lag from one pass, over the bars of all five.
          int lo = from, hi = to;
          // The parts have values over different bars, so lo .. hi is widened to take in all five
          // ranges. With only the first part's range, bars that just a later part has would stay
          // 0.
          for (int part = 0; part < 5; ++part) {
            ScanColumn p = c;
            p.part = part;
            const BarRange r = ValueBars(p, f, last);
            if (!r.Empty()) lo = std::min(lo, r.first), hi = std::max(hi, r.last);
          }
          ichimoku.assign(out.size(), IchimokuValues{});
          IchimokuRange(n, kTenkan, kKijun, kSpan, f, lo, hi, b.BarHigh, b.BarLow, b.BarClose, ichimoku);
          ichimokuLag = n;
        }
        for (int i = std::max(from, 0); i <= to && static_cast<std::size_t>(i) < out.size(); ++i) {
          const IchimokuValues& v = ichimoku[static_cast<std::size_t>(i)];
          const float parts[] = {v.kijun, v.tenkan, v.lagging, v.span1, v.span2};
          out[static_cast<std::size_t>(i)] = parts[c.part];
        }
        break;
      }
      case 2:
        Average4Range(n, f, from, to, b.BarOpen, b.BarHigh, b.BarLow, b.BarClose, out);
        break;
      case 3:
        AverageRange(n, from, to, b.BarClose, out);
        break;
      case 12:
        RciRange(n, from, to, b.BarClose, out);
        break;
      case 8:
        KairiRange(n, from, to, b.BarClose, out);
        // A deviation of -100 percent is what a close of 0 gives, (0 - 500) / 500 × 100 against an
        // average of 500; it is shown as 0.
        for (float& k : out)
          if (k == -100.0f) k = 0.0f;
        break;
      case 15:
        PercentRRange(n, from, to, b.BarHigh, b.BarLow, b.BarClose, out);
        break;
      case 17:
        PsychoRange(n, from, to, b.BarClose, out);
        break;
      case 29:
        VrRange(c.cell, n, f, from, to, b.BarClose, volumes, out);
        break;
      case 10:
        BaibaiRange(c.cell, from, to, volumes, out);
        for (int i = std::max(from, 0); i <= to && static_cast<std::size_t>(i) < out.size(); ++i) {
          // The ratio becomes the buy share in percent, and the sell share is the rest: 0.6 gives
          // 60 for buy and 40 for sell. A ratio of 0 leaves both at 0, where the subtraction alone
          // would show a sell share of 100.
          const float r = out[static_cast<std::size_t>(i)] * 100.0f;
          out[static_cast<std::size_t>(i)] = r > 0 ? (c.part == 0 ? 100.0f - r : r) : 0.0f;
        }
        break;
      default:
        out.clear();
        break;
    }
  }
}

}  // namespace

std::vector<ScanColumn> SortColumns(const SortState& s) { return ColumnBuilder(s).Build(); }

// The columns are added in the order in which CellText numbers its cells: the date, the four
// prices, then the indicator columns from cell 6 on. A change here needs the same change there.
void SortHead(const std::vector<ScanColumn>& columns, ScanTable& table) {
  table.Clear();
  const int width = CellWidth * 120 - 30;
  table.AddColumn("  日付"_sj, "--------", width);
  for (const char* price : {"  始値", "  高値", "  安値", "  終値"}) table.AddColumn(utf8ToCp932(price), "       -", width);
  for (const ScanColumn& c : columns) table.AddColumn(c.head1, c.head2, width);
  if (table.Cols() >= 2) table.fixedCols = 2;
}

// Refills every series of the state for the product now in s.Bars, using the periods stored in the
// columns. It has to run after the bars are loaded and before SortRows takes the state over.
// Series that no column needs are emptied, so nothing of the previous product remains.
void SortSeries(SortState& s, const std::vector<ScanColumn>& columns) {
  const BarSet& b = s.Bars;
  const auto size = static_cast<std::size_t>(b.size());
  const int f = b.BarFirst, last = b.BarLast;
  const bool bars = f >= 0 && f <= last;
  // Readies one series and tells whether to work it out. A needed series is set to 0 for every bar
  // even when there are no bars between BarFirst and BarLast, and only the calculation is then
  // left out.
  auto fresh = [&](std::vector<float>& v, bool needed) {
    if (needed)
      v.assign(size, 0.0f);
    else
      v.clear();
    return needed && bars;
  };
  bool rsi[2] = {false, false}, sto = false, macd = false, heikin = false, obv[2] = {false, false};
  // The pointers go into `columns`, which is not changed here, so they stay good until the series
  // are worked out.
  const ScanColumn* stoColumn = nullptr;
  const ScanColumn* macdColumn = nullptr;
  const ScanColumn* heikinColumn = nullptr;
  int rsiPeriod[2] = {0, 0};
  for (const ScanColumn& c : columns) {
    switch (c.indicator) {
      case 1:
        if (c.k >= 1 && c.k <= 2) rsi[c.k - 1] = true, rsiPeriod[c.k - 1] = c.n;
        break;
      case 11:
        sto = true, stoColumn = &c;
        break;
      case 27:
        if (!c.blank) macd = true, macdColumn = &c;
        break;
      case 13:
        heikin = true, heikinColumn = &c;
        break;
      case 28:
        obv[c.cell != 0 ? 1 : 0] = true;
        break;
      default:
        break;
    }
  }
  for (int k = 0; k < 2; ++k)
    if (fresh(s.Rsi[static_cast<std::size_t>(k)], rsi[k]))
      RsiSeries(rsiPeriod[k], f, last, b.BarClose, s.Rsi[static_cast<std::size_t>(k)]);
  bool stoNow = false;
  // All three lines are readied with the same condition, so the result of the last one holds for
  // all.
  for (auto& line : s.Sto) stoNow = fresh(line, sto);
  // %K over the second period, %D over the first, SD over the third.
  if (stoNow)
    StoSeries(stoColumn->p2, stoColumn->p1, stoColumn->p3, f, last, b.BarHigh, b.BarLow, b.BarClose, s.Sto[0],
              s.Sto[1], s.Sto[2]);
  // The single & makes both calls run. With && a false first result would skip the second call,
  // and MacdSignal would keep the previous product's values.
  const bool macdNow = fresh(s.Macd, macd) & fresh(s.MacdSignal, macd);
  if (macdNow)
    MacdSeries(macdColumn->p1, macdColumn->p2, macdColumn->p3, f, last, b.BarClose, s.Macd, s.MacdSignal);
  if (fresh(s.HeikinOpen, heikin))
    HeikinOpenSeries(heikinColumn->n, f, last, b.BarOpen, b.BarHigh, b.BarLow, b.BarClose, s.HeikinOpen);
  for (int cell = 0; cell < 2; ++cell) {
    std::vector<double>& out = s.Obv[static_cast<std::size_t>(cell)];
    if (!obv[cell]) {
      out.clear();
      continue;
    }
    // The running sum is kept in double, which holds whole numbers exactly up to 2^53, where a
    // float stops at 2^24 (16,777,216).
    out.assign(size, 0.0);
    if (!bars) continue;
    std::vector<double> volume(size, 0.0);
    for (int i = f; i <= last; ++i) volume[static_cast<std::size_t>(i)] = b.Volume(0, i, cell);
    ObvSeries(f, last, b.BarClose, volume, out);
  }
  ColumnValues(s, columns);
}

namespace {

// A product's rows: its bars and series, taken over from the state that worked them
// out, and for each column what its cells show, so that a cell's text is one format.
class ProductRows : public ScanRowSource {
 public:
  // Takes the bars and series out of s by move and copies the price format. The code and name used
  // for product_ are not among the moved members, so they can still be read here. The column list
  // is needed only during construction.
  ProductRows(SortState&& s, const std::vector<ScanColumn>& columns, std::vector<int> bars)
      : bars_(std::move(bars)),
        b_(std::move(s.Bars)),
        rsi_(std::move(s.Rsi)),
        sto_(std::move(s.Sto)),
        macd_(std::move(s.Macd)),
        signal_(std::move(s.MacdSignal)),
        heikin_(std::move(s.HeikinOpen)),
        obv_(std::move(s.Obv)),
        values_(std::move(s.Values)),
        price_(s.SortPriceFormat),
        product_("[" + s.SortCode + "]" + RightTrim(s.SortProduct.name)) {
    // The closes of the other months are no cell's.
    b_.BarMonthClose = std::vector<float>();
    // Assigning a new vector gives the memory back at once; clear() would keep the capacity for as
    // long as the rows live.
    b_.BarMonth = std::vector<std::int32_t>();
    volumes_ = b_.Volumes();
    const int f = b_.BarFirst, last = b_.BarLast;
    // Set before the cells are made, because CellOf takes the range of indicator 10 from loaded_.
    loaded_ = BarRange{f, last};
    zero_ = ByteLeft(PriceFormat(price_, 0), 8);
    cells_.reserve(columns.size());
    // Comes last, as the cells store the addresses of series that must already be in their final
    // members.
    for (std::size_t x = 0; x < columns.size(); ++x) cells_.push_back(CellOf(columns[x], x, f, last));
  }

  int Rows() const override { return static_cast<int>(bars_.size()); }

  void Texts(int row, std::span<std::string> cells) const override {
    const int bar = Bar(row);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      // 自己玉's sell and buy cells, side by side, share one scale: both texts from one call.
      if (c >= 6 && c + 1 < cells.size() && Pair(c - 6)) {
        const int cell = cells_[c - 6].cell;
        JikodamaTexts(volumes_.At(5, bar, cell), volumes_.At(6, bar, cell), cells[c], cells[c + 1]);
        // The buy cell is already written, so it is stepped over: a pair at 7 fills 7 and 8, and
        // the loop goes on at 9.
        ++c;
        continue;
      }
      cells[c] = CellText(bar, c);
    }
  }
  // Gives one cell by itself. For a sell or buy cell CellText still works out both texts and
  // returns one, so the scale agrees with what Texts shows.
  std::string Text(int row, int col) const override {
    return col >= 0 ? CellText(Bar(row), static_cast<std::size_t>(col)) : std::string();
  }

 private:
  enum class Kind { Blank, Value, Heikin, Zero, Volume, Interest, Sell, Buy, Obv };
  struct Cell {
    Kind kind = Kind::Blank;
    BarRange valid;
    std::string_view picture;
    std::string dash;  // the text of a bar without a value
    const std::vector<float>* series = nullptr;
    int cell = 0;
  };

  // Whether column x is a sell cell with its buy cell next to it.
  bool Pair(std::size_t x) const {
    return x + 1 < cells_.size() && cells_[x].kind == Kind::Sell && cells_[x + 1].kind == Kind::Buy &&
           cells_[x].cell == cells_[x + 1].cell;
  }

  // A row outside the list becomes bar -1. The reads of the date, the interest and the series all
  // check the bar, so such a row gets a date of zeros and cells without values.
  int Bar(int row) const { return row >= 0 && static_cast<std::size_t>(row) < bars_.size() ? bars_[static_cast<std::size_t>(row)] : -1; }

  // What column c (the x-th) shows, from the bars f .. last.
  Cell CellOf(const ScanColumn& c, std::size_t x, int f, int last) const {
    Cell out;
    if (c.blank) return out;
    const int n = c.n;
    const std::vector<float>* values = x < values_.size() ? &values_[x] : nullptr;
    auto value = [&](BarRange valid, std::string_view picture, const std::vector<float>* series) {
      out.kind = Kind::Value;
      out.valid = valid;
      out.picture = picture;
      // Formats the bar just before the valid range, which gives the text for "no value" once.
      // Later cells without a value copy it and need no formatting.
      out.dash = GrphFormat(valid.first - 1, valid.first, valid.last, picture, 0);
      out.series = series;
    };
    out.cell = c.cell;
    switch (c.indicator) {
      case 9:
      case 2:
      case 3:
        value(ValueBars(c, f, last), price_, values);
        break;
      case 13:
        value(ValidBars(Indicator::HeikinOpen, f, last, n), price_, &heikin_);
        // Must follow value(), which sets the kind to Value; Heikin differs only in that CellText
        // cuts the text to eight bytes.
        out.kind = Kind::Heikin;
        break;
      case 18:
      case 30:  // no line tables for the scan: the zero form
        out.kind = Kind::Zero;
        break;
      case 12:
        value(ValueBars(c, f, last), kRciPicture, values);
        break;
      case 1:
        value(ValidBars(Indicator::Rsi, f, last, n), kRatePicture, &rsi_[c.k == 2 ? 1 : 0]);
        break;
      case 11: {
        static constexpr Indicator kinds[] = {Indicator::StoD, Indicator::StoK, Indicator::StoSD};
        // The %K period p2 goes before the %D period p1, in the same order as in the StoSeries
        // call; parts 0, 1 and 2 are %D, %K and SD.
        value(ValidBars(kinds[c.part], f, last, c.p2, c.p1, c.p3), kRatePicture, &sto_[static_cast<std::size_t>(c.part)]);
        break;
      }
      case 8:
        value(ValueBars(c, f, last), kKairiPicture, values);
        break;
      case 15:
      case 17:
      case 29:
        value(ValueBars(c, f, last), kRatePicture, values);
        break;
      case 27:
        if (c.part == 0)
          value(ValidBars(Indicator::Macd, f, last, c.p1, c.p2), price_, &macd_);
        else
          value(ValidBars(Indicator::MacdSignal, f, last, c.p1, c.p2, c.p3), price_, &signal_);
        break;
      case 5:
        out.kind = Kind::Volume;
        break;
      case 7:
        out.kind = Kind::Interest;
        break;
      case 10:
        value(loaded_, kRatePicture, values);
        break;
      case 16:
        out.kind = c.part == 0 ? Kind::Sell : Kind::Buy;
        break;
      case 28:
        out.kind = Kind::Obv;
        out.valid = ValidBars(Indicator::Obv, f, last);
        break;
      default:
        break;
    }
    return out;
  }

  // The value text of a bar: the value when the bar has one, else the dash form.
  static std::string Format(int bar, const BarRange& valid, std::string_view picture, const std::vector<float>* series) {
    return GrphFormat(bar, valid.first, valid.last, picture, valid.Contains(bar) && series ? At(*series, bar) : 0.0f);
  }
  static std::string Format(int bar, const Cell& c) {
    return c.valid.Contains(bar) ? FormatSingle(c.picture, c.series ? At(*c.series, bar) : 0.0f) : c.dash;
  }

  std::string CellText(int bar, std::size_t col) const {
    switch (col) {
      case 0:
        return product_;
      case 1:
        return FormatLong("00000000", bar >= 0 && static_cast<std::size_t>(bar) < b_.BarDate.size() ? b_.BarDate[static_cast<std::size_t>(bar)] : 0);
      case 2:
        return Format(bar, loaded_, price_, &b_.BarOpen);
      case 3:
        return Format(bar, loaded_, price_, &b_.BarHigh);
      case 4:
        return Format(bar, loaded_, price_, &b_.BarLow);
      case 5:
        return Format(bar, loaded_, price_, &b_.BarClose);
      default:
        break;
    }
    // Columns 0 .. 5 have returned above, so the unsigned subtraction cannot wrap. A column past
    // the last indicator gives an empty text.
    if (col - 6 >= cells_.size()) return {};
    const Cell& c = cells_[col - 6];
    switch (c.kind) {
      case Kind::Value:
        return Format(bar, c);
      case Kind::Heikin:
        return ByteLeft(Format(bar, c), 8);
      case Kind::Zero:
        return zero_;
      case Kind::Volume:
        return VolumeText(volumes_.At(0, bar, c.cell));
      case Kind::Interest:
        // A bar set without interest figures counts as 0, which InterestText shows as "-".
        return InterestText(bar >= 0 && bar < b_.size() && !b_.BarInterest.empty() ? b_.Interest(bar, c.cell) : 0);
      case Kind::Sell:
      case Kind::Buy: {
        std::string sell, buy;
        JikodamaTexts(volumes_.At(5, bar, c.cell), volumes_.At(6, bar, c.cell), sell, buy);
        return c.kind == Kind::Sell ? sell : buy;
      }
      case Kind::Obv:
        // A sum of exactly 0 also shows "-", since VolumeText writes no zero; it cannot be told
        // from a bar without a value.
        return c.valid.Contains(bar) ? VolumeText(At(obv_[c.cell != 0 ? 1 : 0], bar)) : std::string("-");
      case Kind::Blank:
        break;
    }
    return {};
  }

  std::vector<int> bars_;
  BarSet b_;
  std::array<std::vector<float>, 2> rsi_;
  std::array<std::vector<float>, 3> sto_;
  std::vector<float> macd_, signal_, heikin_;
  std::array<std::vector<double>, 2> obv_;
  std::vector<std::vector<float>> values_;
  std::string price_, product_, zero_;
  VolumeTable volumes_;
  BarRange loaded_;
  // The cells point into the series members above, so the object must stay where it was built and
  // those vectors must not be resized. A copied or moved object would still point into the first
  // one.
  std::vector<Cell> cells_;
};

}  // namespace

// Uses the state up: its bars and series are moved out, so they have to be loaded and worked out
// again before s is used for another product. The rows own all they show and do not depend on s or
// `columns` afterwards.
std::shared_ptr<const ScanRowSource> SortRows(SortState&& s, const std::vector<ScanColumn>& columns,
                                              std::vector<int> bars) {
  return std::make_shared<const ProductRows>(std::move(s), columns, std::move(bars));
}

void SortRow(const SortState& s, const std::vector<ScanColumn>& columns, ScanTable& table) {
  // SortRows empties the state it is given, so a copy is handed over and the caller's s stays
  // whole. The copy includes every bar and series, for a single row at SortRowBar.
  SortState copy = s;
  table.AddRows(SortRows(std::move(copy), columns, {s.SortRowBar}));
}

}  // namespace zano
