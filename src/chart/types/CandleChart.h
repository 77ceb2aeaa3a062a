#pragma once
// The plainest chart types of the price panel: candlesticks and bars with open and close
// ticks (indicator 4) with each bar's candle type, the price lines through one price of
// each bar (indicator 6), and the named two- and three-bar candle patterns (酒田,
// indicator 23) marked above the bars.
//
// A candle code is three characters, upper shadow, body, lower shadow, each "0" absent,
// "1" present or "2" dominant. Colour classes: 0 寄引同事 (close equal to open), 1 陽線
// (close above open), 2 陰線 (close below open). Names are CP932.
#include "panels/PassContext.h"

#include <QColor>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// Bits of the candle indicator's word: the parts of a bar and the two-bar pattern switches
// (line 9 .. 16, one bit per pattern in TwoBarPattern's order).
namespace candlebits {
inline constexpr std::uint32_t OpenTick = 0x200;
inline constexpr std::uint32_t Wick = 0x400;
inline constexpr std::uint32_t CloseTick = 0x800;
inline constexpr std::uint32_t FirstPattern = 0x10000;
}  // namespace candlebits

// Bits of the 酒田 word and the codes its patterns leave at line 0 of indicator 23.
namespace sakatabits {
inline constexpr std::uint32_t Sansen = 0x400;    // 三川明けの明星 / 三川宵いの明星 (no code)
inline constexpr std::uint32_t Sanku = 0x800;     // 三空叩き込み 31 / 三空踏み上げ 32
inline constexpr std::uint32_t Sanpei = 0x1000;   // 黒三兵 41 / 赤三兵 42
inline constexpr std::uint32_t Sanpou = 0x2000;   // 上放れ三法 51 / 下放れ三法 52
inline constexpr int Indicator = 23;
}  // namespace sakatabits

struct CandleCode {
  std::string code;     // e.g. "021"
  int colourClass = 0;  // 0 寄引同事, 1 陽線, 2 陰線
};

// The code of one bar. yHigh and yLow are the pixel rows of its high and low: a doji with
// equal shadows counts them dominant only when it spans more than barWidth - 1 pixels.
CandleCode CandleCodeOf(float open, float high, float low, float close, double yHigh, double yLow, int barWidth);
// k + 16 * class for the first row k (1 .. 10) whose code (its right three characters)
// equals the bar's, else 0.
int CandleTypeOf(const CandleCode& code, const CandleTypeTable& table);

// The two-bar pattern of bar i over bar i - 1: 0 none, else 1 .. 8 = 抱き線, はらみ線,
// かぶせ線, 切り込み線, 差し込み線, 入り首線, 毛抜き天井, 毛抜き底. The first test that
// holds decides, whether or not its mark is switched on.
int TwoBarPattern(const PassContext& c, int i);
// The pattern's name (CP932); "" for 0 and out of range.
const char* TwoBarName(int pattern);

// Draws the bars of the word's parts into c.price, sets candleTypes (sized by the caller)
// for every drawn bar and marks the two-bar patterns whose switches are on.
void DrawCandle(const PassContext& c, std::uint32_t word, std::vector<std::int16_t>& candleTypes,
                const CandleTypeTable& table);
// Tests the three-bar patterns the 酒田 word switches on, stores their codes (0 where none
// holds) and writes their names, a repeated 三空 or 三兵 only at its first bar.
void DrawSakata(const PassContext& c, std::uint32_t word, SignMarkTable& marks);
// One price line: line 1 solid, line 2 dotted, through price type 2 始値, 3 高値, 4 安値,
// 5 終値 or 6 the mean of the four prices.
void DrawPriceLine(const PassContext& c, int lineNo, int priceType);
// A half circle over the highs of bars i - 1 and i with the name written downwards above it.
void DrawPatternMark(const PassContext& c, int i, const std::string& name, const QColor& colour);

}  // namespace zano
