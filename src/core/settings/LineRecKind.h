#pragma once
// The byte layout of a chart settings record (LineRec, one 498-byte record per product in
// MenuDir + "LINE-00p.DBF") and its record kind: the fields as the chart's writers lay
// them. The chart settings (chartdata/settings/ChartSettings.h) read and write it; the
// sheets read its contract-month choice. Both take a record through this one parse.
#include "RecordLayout.h"

#include <cstdint>

namespace zano {

// Byte layout of a LineRec; the words are 32-bit integers from kWords on.
namespace linerec {
constexpr int kLength = 498, kDisplay = 0, kScaleStep = 2, kScaleHigh = 6, kScaleLow = 10, kWords = 14, kWordCount = 121;
constexpr std::int16_t kFreshDisplay = 129;  // 標準 bars, layout 標準, automatic scale lines
constexpr int kOverlaySet = 60;              // word of the overlay set's month choice
// Scale prices below this are read as 0, automatic.
constexpr float kScaleFloor = 0.0001f;
// No product's price reaches this (the price store's ceiling): no scale price either.
constexpr double kScaleCeiling = 1e9;
// The highest month choice: 16 months and 先限 after them.
constexpr int kMonthChoiceMost = 17;
}  // namespace linerec

// The LineRec's fields as its writers lay them: the display word with a bar width of
// 拡大, 標準 or 縮小 (bits 0-3: 0 .. 2), a layout the price-scale panel offers or the fresh
// record's (bits 4-7: 0, 2, 4, 6 or 8) and 0 or 2 .. 10 scale lines (bits 8-15); three
// scale prices, finite, from 0 below the ceiling, the top above the bottom when both are
// set; the month choices 0 .. 17, the indicator words of 24 bits (order, shown bit, 16
// lines) and the unused words 0. A record out of these is damage: it is read as a fresh
// record's settings, told, and no writer stores over it.
const RecordKind& LineRecKind();
// What the user is told of a file holding such a record (after "… は壊れているため、").
inline constexpr const char* kLineRecDamagedSay = "壊れた商品のチャートの設定は既定のものを使います。その設定は記憶できません。";

}  // namespace zano
