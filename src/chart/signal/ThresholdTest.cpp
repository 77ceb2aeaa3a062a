// The indicator threshold test: the rule in the condition tables, its evaluation and
// listing per line (SignLine), and the search over the indicator's periods.
#include "signal/ThresholdTest.h"

#include "Cp932.h"
#include "indicators/BarIndicators.h"
#include "indicators/SeriesIndicators.h"
#include "panels/DrawPanels.h"
#include "redraw/GrphDraw.h"
#include "signal/SignLanguage.h"
#include "text/ByteStrings.h"
#include "text/ScreenNumber.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zano {

using namespace literals;

namespace {

constexpr int kRsi = 1, kAverage = 2, kKairi = 8, kSto = 11, kRci = 12, kVr = 29;

std::size_t At(int i) { return static_cast<std::size_t>(i); }

bool Holds(const std::string& text, const char* piece) { return text.find(piece) != std::string::npos; }

std::string ShortDate(int date) { return ScreenLong("000000", date % 1000000); }

const char* const kAmount = "###,###,##0";
const char* const kTotal = "###,###,###,##0";

float CloseAt(const BarSet& b, int i) { return i >= 0 && At(i) < b.BarClose.size() ? b.BarClose[At(i)] : 0.0f; }
int DateAt(const BarSet& b, int i) { return i >= 0 && At(i) < b.BarDate.size() ? b.BarDate[At(i)] : 0; }

// An operand of the rule: a plain number is read once, a selector at every bar.
struct Operand {
  bool number = false;
  float constant = 0;
  const std::string* text = nullptr;
};

}  // namespace

std::string ThresholdTradeLine(const SignTrade& t, const SignAmounts& a, int signalDate, const std::string& values) {
  std::string row = ShortDate(signalDate) + (t.side == 1 ? " 売り   "_sj : " 買い   "_sj);
  row += ShortDate(a.bestDate) + ScreenColumn(kAmount, a.best) + "  ";
  row += ShortDate(a.worstDate) + ScreenColumn(kAmount, a.worst) + "  ";
  if (t.exitDate != 0)
    row += ShortDate(t.exitDate) + ScreenColumn(kAmount, a.final);
  else
    row += "------          -";
  return row + "  " + values;
}

std::string ThresholdSummaryLine(double best, double worst, double final) {
  return "-------------   " + ScreenDouble(kTotal, best) + "    " + ScreenDouble(kTotal, worst) + "    " +
         ScreenDouble(kTotal, final);
}

std::string ThresholdValueTemplate(int indicator, std::string_view display) {
  if (indicator == kAverage) {
    // An average is a price: a product quoted in tens of thousands with decimals needs
    // every place of its own template, which the six last ones cut.
    const std::string whole = LeftTrim(RightTrim(display));
    return whole.size() > 6 ? whole : ByteRight(display, 6);
  }
  // RCI runs from -100 to 100 and 乖離率 below zero as often as above: their sign takes a
  // place of its own, as in the value list.
  if (indicator == kRci || indicator == kKairi) return "+##0.00";
  return "##0.00";
}

const std::vector<std::string>& ThresholdOperators() {
  static const std::vector<std::string> texts{
      "が(=)"_sj,
      "が次の数値を超える(>)"_sj,
      "が次の数値以上(>=)"_sj,
      "が次の数値以下(<=)"_sj,
      "が次の数値未満(<)"_sj,
      "が次の数値を含む(like)"_sj,
      "が次の数値を含まない(not like)"_sj,
      "が値がない(= null)"_sj,
      "が値がある(<> null)"_sj,
  };
  return texts;
}

const std::vector<std::string>& ThresholdSellLinks() {
  static const std::vector<std::string> texts{"なし"_sj, "が(= 売)"_sj, "かつ(and)"_sj, "または(or)"_sj};
  return texts;
}

const std::vector<std::string>& ThresholdBuyLinks() {
  static const std::vector<std::string> texts{"なし"_sj, "が(= 買)"_sj, "かつ(and)"_sj, "または(or)"_sj};
  return texts;
}

// ---- The rule ----------------------------------------------------------------------------

ThresholdRule ThresholdRule::Of(const DaysTables& t, int n) {
  ThresholdRule r;
  if (n < 0 || n > 35) return r;
  for (std::size_t k = 0; k < 8; ++k) {
    r.cases[k] = t.Case[k][At(n)];
    r.texts[k] = t.CaseText[k][At(n)];
  }
  return r;
}

void ThresholdRule::Into(DaysTables& t, int n) const {
  if (n < 0 || n > 35) return;
  for (std::size_t k = 0; k < 8; ++k) {
    t.Case[k][At(n)] = k == 3 || k == 7 ? 0 : cases[k];
    t.CaseText[k][At(n)] = texts[k];
  }
}

bool ThresholdRule::InUse(std::size_t k) const {
  if (k >= 8) return false;
  // Operands 0, 1 and thresholds 4, 5 are the sell row's, 2, 3 and 6, 7 the buy row's.
  const std::size_t c = k % 2;
  const int link = (k % 4) < 2 ? cases[2] : cases[6];
  return link >= 1 && link <= 3 && (c == 0 || link >= 2);
}

// Reading every box instead would let the hidden second operands, which the panel starts
// at "#2", move a one-condition rule on line 1 to line 2: with a single line drawn it would
// never be evaluated, and the search would always pair periods.
int ThresholdRule::Lines() const {
  const auto any = [&](const char* a, const char* b) {
    for (std::size_t k = 0; k < 8; ++k)
      if (InUse(k) && (Holds(texts[k], a) || Holds(texts[k], b))) return true;
    return false;
  };
  if (any("#3", "SD")) return 3;
  if (any("#2", "%K")) return 2;
  return 1;
}

int ThresholdRule::SearchMode() const {
  for (std::size_t c = 0; c < 2; ++c) {
    bool two = false, sd = false;
    for (const std::size_t k : {4 + c, 6 + c, c, 2 + c}) {
      if (!InUse(k)) continue;
      two = two || Holds(texts[k], "#2") || Holds(texts[k], "%K");
      sd = sd || Holds(texts[k], "SD");
    }
    if (two) return 2;
    if (sd) return 3;
  }
  return 1;
}

ThresholdRule ThresholdDefaults() {
  ThresholdRule r;
  r.cases = {1, 1, 0, 0, 4, 4, 0, 0};
  r.texts = {"#1", "#2", "#1", "#2", "30", "30", "70", "70"};
  return r;
}

std::vector<std::string>& ResultTables::Of(int n) {
  if (n < 0 || n > 35) {
    spare_.clear();
    return spare_;
  }
  return lines_[At(n)];
}

const std::vector<std::string>& ResultTables::Of(int n) const {
  static const std::vector<std::string> none;
  return n < 0 || n > 35 ? none : lines_[At(n)];
}

// ---- SignLine ----------------------------------------------------------------------------

ThresholdTotals SignLine(const ThresholdChart& in, const ThresholdRule& rule, int n, int l,
                         const std::array<int, 3>& periods, const IndexValueTable& values, SignMarkTable& marks,
                         std::vector<std::string>& result, SignDays& days) {
  ThresholdTotals out;
  const int sellLink = rule.cases[2], buyLink = rule.cases[6];
  const SignChart& chart = in.chart;
  if ((sellLink == 0 && buyLink == 0) || chart.bars == nullptr || n < 1 || n > 35) return out;
  const int d = rule.Lines();
  if (l != d) return out;
  const BarSet& bars = *chart.bars;
  const SignSettings& settings = in.settings;

  // Evaluation.
  const int pd = periods[At(d - 1)];
  if (d == 1 || pd > 0) {
    const SignSource source{chart.bars, &values, chart.firstData, chart.lastData};
    std::array<Operand, 8> ops;
    for (std::size_t k = 0; k < 8; ++k) {
      ops[k].text = &rule.texts[k];
      ops[k].number = SignKeta(rule.texts[k]) == 0;
      if (ops[k].number) GrphSignData(source, chart.firstData, rule.texts[k], ops[k].constant);
    }
    int bar = 0;
    const auto value = [&](std::size_t k) {
      return ops[k].number ? ops[k].constant : SignData(n, source, bar, *ops[k].text);
    };
    // Row (link, first operator, second operator, first threshold, first operand, ...).
    const auto holds = [&](int link, int op0, int op1, std::size_t t0, std::size_t d0, std::size_t t1, std::size_t d1) {
      if (link < 1 || link > 3) return false;
      const bool c1 = SignCase(op0, value(t0), value(d0)) != 0;
      if (link == 1) return c1;
      const bool c2 = SignCase(op1, value(t1), value(d1)) != 0;
      return link == 2 ? c1 && c2 : c1 || c2;
    };
    const std::int16_t sell = settings.reverse ? 2 : 1, buy = settings.reverse ? 1 : 2;
    for (bar = std::max(0, chart.firstData + pd); bar <= in.lastShown; ++bar) {
      if (!(CloseAt(bars, bar) > 0)) continue;
      marks.Set(bar, l, n, 0);
      if (buyLink > 0 && holds(buyLink, rule.cases[4], rule.cases[5], 6, 2, 7, 3)) marks.Set(bar, l, n, buy);
      // Tested last: a bar where both rows hold keeps the sell mark.
      if (sellLink > 0 && holds(sellLink, rule.cases[0], rule.cases[1], 4, 0, 5, 1)) marks.Set(bar, l, n, sell);
    }
  }

  // The trades of the calculation period. A walk takes the later signals of its contract
  // month; a signal no walk took (another month's) starts its own, so each is listed once.
  const int from = std::max(in.lastShown - settings.calcBars, chart.firstData);
  const int to = std::min(in.lastShown, chart.lastData);
  if (from > to) return out;
  // The table stops taking lines at its size; the walk and the totals go on.
  const auto keep = [&](std::string line) {
    if (result.size() < kResultLines) result.push_back(std::move(line));
  };
  std::vector<char> taken(At(to - from + 1), 0);
  std::vector<SignTrade> trades;
  for (int b = from; b <= to; ++b) {
    if (marks.At(b, l, n) == 0 || taken[At(b - from)]) continue;
    if (!out.listed) keep("*");
    out.listed = true;
    for (const SignTrade& t : SignRead(chart, settings, marks, n, l, b, days)) {
      if ((t.side != 1 && t.side != 2) || t.bar < from || t.bar > to || taken[At(t.bar - from)]) continue;
      taken[At(t.bar - from)] = 1;
      trades.push_back(t);
    }
  }
  if (!out.listed) return out;
  std::stable_sort(trades.begin(), trades.end(), [](const SignTrade& a, const SignTrade& b) { return a.bar < b.bar; });

  const std::string valueTemplate = ThresholdValueTemplate(n, chart.display);
  const int second = d == 1 ? 1 : d;  // the line of the second value
  for (const SignTrade& t : trades) {
    SignAmounts a = SignAmountsOf(t, settings.multiplier);
    a.best = std::nearbyint(a.best);
    a.worst = std::nearbyint(a.worst);
    a.final = std::nearbyint(a.final);
    out.best += a.best;
    out.worst += a.worst;
    if (t.exitDate != 0) out.final += a.final;
    ++out.trades;
    // A search lists every combination into one table, which soon is full.
    if (result.size() >= kResultLines) continue;
    const int before = d == 1 ? t.bar - 1 : t.bar;
    const std::string shown = ScreenSingle(valueTemplate, values.At(t.bar, 1, n)) + "  " +
                              ScreenSingle(valueTemplate, values.At(before, second, n));
    keep(ThresholdTradeLine(t, a, DateAt(bars, t.bar), shown));
  }
  keep(ThresholdSummaryLine(out.best, out.worst, out.final));
  // Each caption stands over its value, however wide the value's template.
  const std::string wider(valueTemplate.size() > 6 ? valueTemplate.size() - 6 : 0, ' ');
  const auto caption = [&wider](int p, const char* suffix) { return wider + ScreenLong("##0", p) + "日"_sj + suffix; };
  std::string captions;
  if (d == 1)
    captions = caption(periods[0], "-0 ") + caption(periods[0], "-1");
  else if (d == 2)
    captions = caption(periods[0], "-0 ") + caption(periods[1], "-0");
  else if (n == kSto)
    captions = wider + "   %D-0 " + wider + "   SD-0";
  else
    captions = caption(periods[0], "-0 ") + caption(periods[2], "-0");
  keep("年月日 Signal(年月日   最大利益)(年月日   最大損失)(年月日   最終損益)"_sj + captions);
  return out;
}

void ThresholdPassStart(ResultTables& tables, const ChartState& s) {
  if (s.redrawOnly) return;
  if ((s.mask & 1) && s.Shown(kAverage)) tables.Clear(kAverage);
  if ((s.mask & 2) && (s.layout & 2))
    for (const int n : {kRsi, kKairi, kSto, kRci})
      if (s.Shown(n)) tables.Clear(n);
  if ((s.mask & 4) && (s.layout & 4) && s.Shown(kVr)) tables.Clear(kVr);
}

SignLineHook ThresholdPassHook(const ChartState& state, const SignChart& chart, const SignSettings& settings,
                               ResultTables& results, SignDays& days) {
  return [&state, chart, settings, &results, &days](int n, int line, const std::array<int, 3>& periods,
                                                    PanelTables& t) {
    // The rule and the last shown bar are read at the call: the tables hold what the
    // settings panel stored last, and the pass may have moved the shown range.
    const ThresholdChart in{chart, state.lastShown, settings};
    SignLine(in, ThresholdRule::Of(state.days, n), n, line, periods, t.values, t.signMarks, results.Of(n), days);
  };
}

// ---- 検索開始 ---------------------------------------------------------------------------------

bool ThresholdSearched(int n) {
  return n == kRsi || n == kAverage || n == kKairi || n == kSto || n == kRci || n == kVr;
}

int ThresholdPanelOf(int n) { return n == kAverage ? 1 : n == kVr ? 3 : 2; }

bool ThresholdSearchApplies(int n, int mode) {
  if (!ThresholdSearched(n)) return false;
  return n == kSto ? mode != 1 : mode != 3;
}

std::string ThresholdSearchRefusal(int n, int mode) {
  if (!ThresholdSearched(n)) return "この指数の期間は検索できません。"_sj;
  if (n == kSto && mode == 1) return "ストキャスティクスの検索には%KかSDを使う条件が要ります。"_sj;
  if (n != kSto && mode == 3) return "SDを使う条件で検索できるのはストキャスティクスだけです。"_sj;
  return {};
}

void ThresholdCompute(int n, int line, const std::array<int, 3>& periods, const BarSet& bars, int plane,
                      IndexValueTable& values) {
  const int size = bars.size();
  const int first = bars.BarFirst, last = bars.BarLast;
  const BarValues close(bars.BarClose.data(), bars.BarClose.size());
  const auto clear = [&](int l) {
    for (int i = 0; i <= values.bars(); ++i) values.Set(i, l, n, 0.0f);
  };
  const auto store = [&](int l, const std::vector<float>& col) {
    for (int i = 0; i < size; ++i) values.Set(i, l, n, col[At(i)]);
  };
  if (n == kSto) {
    for (int l = 1; l <= 3; ++l) clear(l);
    const int nD = periods[0], nK = periods[1], nSD = periods[2];
    if (nK <= 0 || nD <= 0) return;
    std::vector<float> d(At(size)), k(At(size)), sd(At(size));
    StoSeries(nK, nD, std::max(nSD, 0), first, last, BarValues(bars.BarHigh.data(), bars.BarHigh.size()),
              BarValues(bars.BarLow.data(), bars.BarLow.size()), close, d, k, sd);
    store(1, d);
    store(2, k);
    store(3, sd);
    return;
  }
  if (line < 1 || line > 3) return;
  clear(line);
  const int p = periods[At(line - 1)];
  if (p <= 0) return;
  std::vector<float> col(At(size), 0.0f);
  switch (n) {
    case kRsi:
      RsiSeries(p, first, last, close, col);
      break;
    case kRci:
      RciSeries(p, first, last, close, col);
      break;
    case kAverage:
      Average4Series(p, first, last, BarValues(bars.BarOpen.data(), bars.BarOpen.size()),
                     BarValues(bars.BarHigh.data(), bars.BarHigh.size()),
                     BarValues(bars.BarLow.data(), bars.BarLow.size()), close, col);
      break;
    case kKairi:
      // As the panel draws it: from the first bar whose whole window lies in the data.
      for (int i = first + p - 1; i <= last; ++i) col[At(i)] = KairiCalc(p, i, close);
      break;
    case kVr:
      VrSeries(plane, p, first, last, close, bars.Volumes(), col);
      break;
    default:
      return;
  }
  store(line, col);
}

ThresholdSearchResult ThresholdSearch(const ThresholdSearchInput& in, std::vector<std::string>& result,
                                      const ThresholdSearchHooks& hooks, SignDays& days) {
  ThresholdSearchResult r;
  const int n = in.indicator;
  r.mode = in.rule.SearchMode();
  r.applies = ThresholdSearchApplies(n, r.mode);
  if (!r.applies || in.chart.chart.bars == nullptr) return r;
  result.clear();
  if (hooks.clear) hooks.clear();
  const BarSet& bars = *in.chart.chart.bars;
  PanelTables t;
  t.values.Reset(bars.GrphBars);
  t.signMarks.Reset(bars.GrphBars);

  const int lastPlace = n == kAverage ? 12 : n == kSto ? 8 : 16;
  const auto period = [&](int k) { return in.periods[At(k)]; };
  std::vector<int> candidates;
  for (int k = 2; k <= lastPlace; ++k)
    if (period(k) > 0) candidates.push_back(k);

  // A line computed is drawn at once and the window gets a turn, so the search shows its
  // progress.
  const auto compute = [&](int line, const std::array<int, 3>& periods) {
    ThresholdCompute(n, line, periods, bars, in.plane, t.values);
    if (hooks.draw) hooks.draw(line, periods, t);
    if (hooks.yield) hooks.yield();
  };
  // The marks of a combination are its own: those of the one before are cleared.
  const auto evaluate = [&](int line, const std::array<int, 3>& periods, const std::array<int, 3>& places) {
    for (int i = 0; i <= t.signMarks.bars(); ++i) t.signMarks.Set(i, line, n, 0);
    const ThresholdTotals totals = SignLine(in.chart, in.rule, n, line, periods, t.values, t.signMarks, result, days);
    if (++r.tried == 1 || totals.final > r.total) {
      r.best = places;
      r.periods = periods;
      r.total = totals.final;
    }
  };

  const std::size_t count = candidates.size();
  if (r.mode == 1) {
    for (const int l : candidates) {
      const std::array<int, 3> periods{period(l), 0, 0};
      compute(1, periods);
      evaluate(1, periods, {l, 0, 0});
    }
  } else if (r.mode == 2) {
    for (std::size_t i = 0; i + 1 < count; ++i) {
      const int l = candidates[i];
      if (hooks.clear) hooks.clear();
      // The stochastics compute their lines together, once the %K period is known.
      if (n != kSto) compute(1, {period(l), 0, 0});
      for (std::size_t j = i + 1; j < count; ++j) {
        const int m = candidates[j];
        const std::array<int, 3> periods{period(l), period(m), 0};
        compute(2, periods);
        evaluate(2, periods, {l, m, 0});
      }
    }
  } else {
    for (int k = 10; k <= 16; ++k) {
      if (period(k) <= 0) continue;
      for (std::size_t i = 0; i + 1 < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j) {
          const int l = candidates[i], m = candidates[j];
          const std::array<int, 3> periods{period(l), period(m), period(k)};
          compute(3, periods);
          evaluate(3, periods, {l, m, k});
        }
    }
  }
  return r;
}

}  // namespace zano
