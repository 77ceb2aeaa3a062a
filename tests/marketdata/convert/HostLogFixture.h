#pragma once
// A small program folder for the host text-log tests: a futures product with three
// contract months, an overseas product with one, two market-news products, and a CONV.DEF
// with one entry per class; logs are written from UTF-8 lines laid out by byte column.
#include "ConvTestContext.h"
#include "Cp932.h"
#include "StoreFixture.h"
#include "convert/ConvLog.h"
#include "convert/ProcCONV.h"
#include "master/ConvDef.h"
#include "settings/CodeTable.h"
#include "store/PriceStore.h"
#include "text/ByteStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace zano::test {

using namespace zano::literals;

// A CP932 line holding each text (UTF-8) at its byte column (from 1), blanks between.
inline std::string Cols(std::initializer_list<std::pair<int, const char*>> parts) {
  std::string line;
  for (const auto& [column, text] : parts) {
    const std::string t = utf8ToCp932(text);
    if (static_cast<int>(line.size()) < column - 1) line.resize(static_cast<std::size_t>(column - 1), ' ');
    line.replace(static_cast<std::size_t>(column - 1), std::min(line.size() - (column - 1), t.size()), t);
  }
  return line;
}

// A part of Cols for a half-width text that ends at byte column `end`.
inline std::pair<int, const char*> Right(int end, const char* text) {
  return {end - static_cast<int>(std::char_traits<char>::length(text)) + 1, text};
}

// The byte column (from 1) of a word (UTF-8) in a CP932 line; 0 when absent.
inline int Col(const std::string& line, const char* word) {
  const std::size_t at = line.find(utf8ToCp932(word));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// The products and their contract months at the turn of 2006/2007.
constexpr int kGoldFeb = 20070200, kGoldFebTop = 20050301;  // PP11 2007-02
constexpr int kGoldApr = 20070400, kGoldAprTop = 20050501;  // PP11 2007-04
constexpr int kGoldJun = 20070600, kGoldJunTop = 20050701;  // PP11 2007-06
constexpr int kNyFeb = 20070200, kNyFebTop = 20060101;      // GM61 2007-02, its only month

class HostLogTest : public testing::Test {
 protected:
  void SetUp() override {
    CodeEntry gold = CodeEntry::Product("1", "PP11", "東京金"_sj, "####0", "####0");
    CodeEntry ny = CodeEntry::Product("3", "GM61", "ＮＹ金"_sj, "###0.0", "###0.0");
    CodeEntry news = CodeEntry::Product("8", "CN07", "貴金属市況"_sj);
    CodeEntry info = CodeEntry::Product("8", "INFO", "お知らせ"_sj);
    fx.writeMaster({gold, ny, news, info}, 400);
    fx.writeMonths(
        "PP11",
        {{kGoldFeb, kGoldFebTop, 20070223}, {kGoldApr, kGoldAprTop, 20070425}, {kGoldJun, kGoldJunTop, 20070625}});
    fx.writeCosts("PP11", {CostEntry{20000000, 0, "####0", "####0", 1, "kg"}});
    fx.writeMonths("GM61", {{kNyFeb, kNyFebTop, 20070228}});
    fx.writeConvDef({"* c"_sj,
                     "PP11=KINC 1",
                     "* f"_sj,
                     "PP11=KINF 1",
                     "PP11=KIN3 3",
                     "PP11=KIN4 4",
                     "PP11=KIN5 5",
                     "* h",
                     "PP11=東京金場節,1"_sj,
                     "* k",
                     "PP11=ZOKU *",
                     "* D",
                     "PP11=東京金日報"_sj,
                     "* E",
                     "PP11=東京金週報"_sj,
                     "* G",
                     "GM61=ＮＹ金,1"_sj,
                     "GM61=ＮＹ銀,4"_sj,
                     "* I",
                     "CN07=金市況,1"_sj,
                     "CN07=《金の話題》,*"_sj,
                     "CN07=今日の金,*"_sj,
                     "* N",
                     "CN07=貴金属の動き"_sj,
                     "PP11=東京金価格表"_sj,
                     "CN07=○外電"_sj});
    ASSERT_EQ(CodeTableLoad(false), 400);
    ConvDefRead(state.tables);
    state.date = 20070110;
    state.costValue = {0, 1, 1, 1, 1, 1};
  }
  void TearDown() override { state.writer.close(); }

  // Writes the log (CP932 lines, CR LF) and reads it.
  void Run(const std::vector<std::string>& lines, const std::string& name = "HOST.LOG") {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    fx.write(name, bytes);
    ConvLog(context, state, name);
    state.writer.close();
  }

  // The stored day of a contract month (firstDay its first trading day) or, for month 0,
  // of the year totals; an empty record when missing.
  PriceRec Stored(const std::string& code, int month, int firstDay, int date) const {
    const std::string name =
        "HOST\\DATA\\" + code + "\\" + (month == 0 ? YearTotalsName(date / 10000) : PriceFileName(month, 6));
    const int first = month == 0 ? date / 10000 * 10000 + 101 : firstDay;
    const std::string bytes = fx.read(name);
    const auto r = static_cast<std::size_t>(PriceRecordNumber(date, first));
    if (r < 1 || bytes.size() < r * pricerec::Length) return {};
    return PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
  }

  StoreFixture fx;
  RecordingContext context;
  ConvState state;
};

inline PriceRec Prices(std::initializer_list<float> prices, std::int32_t volume = 0, std::int32_t openInterest = 0) {
  PriceRec r;
  std::size_t i = 1;
  for (float p : prices) r.Price[i++] = p;
  r.Dekidaka = volume;
  r.Torikumi = openInterest;
  return r;
}

}  // namespace zano::test
