// The scan's indicator columns, worked out once per product as series, against the
// point routines bar by bar, bit for bit: every product the scan can walk in a newly
// seeded program folder, daily and weekly bars, every column the scan works out from a
// point routine at a spread of periods, and the stochastics' %K against its windows
// scanned bar by bar.
#include "HeadlessView.h"
#include "ProgramFixture.h"
#include "SampleStore.h"
#include "calendar/TukiList.h"
#include "indicators/BarIndicators.h"
#include "indicators/ValidBars.h"
#include "load/GrphRead.h"
#include "master/CodeRec.h"
#include "program/FrameState.h"
#include "scan/ScanColumns.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace zano;
namespace fs = std::filesystem;

namespace {

constexpr int kPeriods[] = {1, 2, 5, 9, 14, 26, 52, 75};
// The scan's date: a Tuesday on which most products of the master trade.
constexpr int kDate = 20261215;
// The lines of 一目均衡表 the scan shows are of the standard periods.
constexpr int kTenkan = 9, kKijun = 26, kSpan = 52;

ScanColumn Column(int indicator, int n, int part = 0, int cell = 0) {
  ScanColumn c;
  c.indicator = indicator;
  c.n = n;
  c.part = part;
  c.cell = cell;
  return c;
}

// Every column the scan takes from a point routine, at every period; and one
// stochastics column.
std::vector<ScanColumn> Columns() {
  std::vector<ScanColumn> out;
  for (int n : kPeriods) {
    for (int part = 0; part < 5; ++part) out.push_back(Column(9, n, part));  // 一目, n the lag
    for (int indicator : {2, 3, 12, 8, 15, 17}) out.push_back(Column(indicator, n));
    for (int cell : {0, 1}) out.push_back(Column(29, n, 0, cell));
  }
  for (int cell : {0, 1})
    for (int part : {0, 1}) out.push_back(Column(10, 0, part, cell));
  ScanColumn sto = Column(11, 0);
  sto.p1 = 3, sto.p2 = 14, sto.p3 = 3;
  out.push_back(sto);
  return out;
}

// What column c shows at bar i of the loaded bars by its point routine, and the bars at
// which it shows a value (elsewhere the series holds 0).
struct Expected {
  BarRange valid;
  std::function<float(int)> at;
};

Expected ExpectedOf(const ScanColumn& c, const BarSet& b) {
  const int f = b.BarFirst, last = b.BarLast, n = c.n;
  const BarValues open = b.BarOpen, high = b.BarHigh, low = b.BarLow, close = b.BarClose;
  const VolumeTable volumes = b.Volumes();
  switch (c.indicator) {
    case 9: {
      static constexpr Indicator kinds[] = {Indicator::IchimokuKijun, Indicator::IchimokuTenkan,
                                            Indicator::IchimokuLagging, Indicator::IchimokuSpan1,
                                            Indicator::IchimokuSpan2};
      const Indicator kind = kinds[c.part];
      const BarRange valid = kind == Indicator::IchimokuLagging ? ValidBars(kind, f, last, n)
                                                                 : ValidBars(kind, f, last, kTenkan, kKijun, kSpan);
      return {valid, [=](int i) {
                IchimokuValues v;
                IchimokuCalc(n, kTenkan, kKijun, kSpan, f, i, high, low, close, v);
                const float parts[] = {v.kijun, v.tenkan, v.lagging, v.span1, v.span2};
                return parts[c.part];
              }};
    }
    case 2:
      return {ValidBars(Indicator::Average4, f, last, n),
              [=](int i) { return Average4Calc(n, i, f, open, high, low, close); }};
    case 3:
      return {ValidBars(Indicator::NineLine, f, last, n), [=](int i) { return AverageCalc(n, i, close); }};
    case 12:
      return {ValidBars(Indicator::Rci, f, last, n), [=](int i) { return RciCalc(n, i, close); }};
    case 8:  // the cell shows no -100 for a window without a positive price
      return {ValidBars(Indicator::Kairi, f, last, n), [=](int i) {
                const float k = KairiCalc(n, i, close);
                return k == -100.0f ? 0.0f : k;
              }};
    case 15:
      return {ValidBars(Indicator::PercentR, f, last, n), [=](int i) { return PercentRCalc(n, i, high, low, close); }};
    case 17:
      return {ValidBars(Indicator::Psycho, f, last, n), [=](int i) { return PsychoCalc(n, i, close); }};
    case 29:
      return {ValidBars(Indicator::Vr, f, last, n), [=](int i) { return CalcVR(c.cell, n, i, f, close, volumes); }};
    case 10:  // 売 and 買 in per cent of the day's breakdown
      return {BarRange{f, last}, [=](int i) {
                const float r = BaibaiCalc(c.cell, i, volumes) * 100.0f;
                return r > 0 ? (c.part == 0 ? 100.0f - r : r) : 0.0f;
              }};
    default:
      return {};
  }
}

// %K of the stochastics by its definition, its window scanned bar by bar.
float PercentKByWindow(int n, int f, int i, const BarSet& b) {
  double hh = b.BarHigh[static_cast<std::size_t>(i)], ll = b.BarLow[static_cast<std::size_t>(i)];
  for (int j = std::max(i - n + 1, f); j < i; ++j) {
    hh = std::max(hh, static_cast<double>(b.BarHigh[static_cast<std::size_t>(j)]));
    ll = std::min(ll, static_cast<double>(b.BarLow[static_cast<std::size_t>(j)]));
  }
  if (static_cast<float>(hh - ll) == 0) return 0;
  return static_cast<float>((b.BarClose[static_cast<std::size_t>(i)] - ll) / (hh - ll) * 100.0);
}

class ScanSeriesStore : public test::ProgramFixture {};

TEST_F(ScanSeriesStore, EveryColumnOfEveryProductEqualsItsPointRoutineAtEveryBar) {
  std::error_code ec;
  fs::copy(ZANO_DATA_DIR, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
  EnvRead();
  ASSERT_GT(CodeTableLoad(true), 0);
  sample::Options o;
  o.to = sample::LastListedDay();
  ASSERT_GE(o.to, kDate);
  ASSERT_EQ(sample::Generate(o).failures, 0);
  ZanoFrame().HostMode = 1;

  const std::vector<ScanColumn> columns = Columns();
  const CodeTable& codes = Codes();
  int products = 0;
  long compared = 0;
  for (int r = 1; r <= codes.CodeCount; ++r) {
    std::string master;
    TukiArrays months;
    if (TukiList(master, r, kDate, months) < 1 || (master.size() > 1 && master[1] == '2')) continue;  // no options
    ++products;
    const std::string code = CodeRecFrom(master).code;
    for (int span : {0, 1}) {
      SortState s;
      BarSet& b = s.Bars;
      b.Dimension(Env().MaxList);
      b.BarFirst = b.GrphBars - 54;
      std::vector<std::int32_t> flags(36, 0);
      int speed = kSpeedNormal, tuki = 0;
      test::HeadlessView view;
      GrphRead(view, speed, 2, span, r, kDate, tuki, flags, b);
      if (b.BarFirst > b.BarLast) continue;
      b.BarAxisEnd = AxisEndFor(flags, b.BarLast);
      SortSeries(s, columns);
      ASSERT_EQ(s.Values.size(), columns.size());
      for (std::size_t x = 0; x < columns.size(); ++x) {
        const ScanColumn& c = columns[x];
        std::ostringstream what;
        what << code << " span " << span << " indicator " << c.indicator << " part " << c.part << " n " << c.n
             << " cell " << c.cell;
        if (c.indicator == 11) {
          const BarRange valid = ValidBars(Indicator::StoK, b.BarFirst, b.BarLast, c.p2);
          for (int i = valid.first; i <= valid.last; ++i, ++compared)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(s.Sto[1][static_cast<std::size_t>(i)]),
                      std::bit_cast<std::uint32_t>(PercentKByWindow(c.p2, b.BarFirst, i, b)))
                << what.str() << " bar " << i;
          continue;
        }
        const Expected e = ExpectedOf(c, b);
        const std::vector<float>& got = s.Values[x];
        if (e.valid.Empty()) {
          EXPECT_TRUE(got.empty()) << what.str();
          continue;
        }
        ASSERT_EQ(got.size(), static_cast<std::size_t>(b.size())) << what.str();
        for (int i = 0; i < b.size(); ++i, ++compared) {
          const float want = e.valid.Contains(i) ? e.at(i) : 0.0f;
          ASSERT_EQ(std::bit_cast<std::uint32_t>(got[static_cast<std::size_t>(i)]), std::bit_cast<std::uint32_t>(want))
              << what.str() << " bar " << i << " of " << b.BarFirst << ".." << b.BarLast;
        }
      }
    }
  }
  EXPECT_GT(products, 40);
  EXPECT_GT(compared, 5'000'000);
}

}  // namespace
