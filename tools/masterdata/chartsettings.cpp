// The chart settings the program is shipped with: the line periods of the 35 indicators
// for each bar period (DATA\DAYS-000.DEF .. DAYS-003.DEF and their initial copies in
// DATA\INIT\), the named patterns DATA\LINE-001.DEF .. with their SIGN- companions, and
// the per-product chart settings DATA\LINE-000.DBF .. LINE-003.DBF of the shipped master:
// candles shown, and every other indicator with its usual lines chosen, so that switching
// one on from the chart menus draws it (start-up pads the files for products added later,
// with nothing chosen).
#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "settings/ProcINIT.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace zano;

namespace {

// Lines 1 .. 16 of each indicator by bar period (日, 週, 月, 年), items separated by ",".
// A number is a period in the bar period's unit; a number with a unit of its own
// ("3本", "5％", "10文", "30度") keeps it; anything else is a line that is only switched
// on or off ("表示", "合計" the totals over all contract months, "自動" the automatic
// analysis of an oscillator). Lines after the last item do not exist.
struct IndicatorDays {
  int number;
  const char* name;
  std::array<const char*, 4> lines;  // 日足, 週足, 月足, 年足
};

const IndicatorDays kDays[] = {
    {1, "ＲＳＩ", {"自動,9,14", "自動,9,13", "自動,6,12", "自動,3,5"}},
    // 移動平均線: lines 2 .. 12 averages, 13 .. 16 the envelope bands.
    {2, "移動平均線",
     {"表示,5,25,75,10,20,50,100,200,13,26,52,3％,5％,10％,20％",
      "表示,13,26,52,5,9,10,20,30,40,50,100,5％,10％,15％,20％",
      "表示,6,12,24,3,5,9,18,36,48,60,120,10％,15％,20％,30％",
      "表示,3,5,10,2,4,6,7,8,15,20,30,10％,20％,30％,50％"}},
    {3, "九重罫線", {"表示,5,10,25", "表示,5,13,26", "表示,3,6,12", "表示,3,5"}},
    // The parts of a bar, then the two-bar pattern marks on lines 9 .. 16.
    {4, "ロウソク足／棒足",
     {"表示,始値,高安,終値,予備,予備,予備,予備,抱き,はらみ,かぶせ,切込み,差込み,入り首,毛天井,毛抜底",
      "表示,始値,高安,終値,予備,予備,予備,予備,抱き,はらみ,かぶせ,切込み,差込み,入り首,毛天井,毛抜底",
      "表示,始値,高安,終値,予備,予備,予備,予備,抱き,はらみ,かぶせ,切込み,差込み,入り首,毛天井,毛抜底",
      "表示,始値,高安,終値,予備,予備,予備,予備,抱き,はらみ,かぶせ,切込み,差込み,入り首,毛天井,毛抜底"}},
    {5, "出来高", {"表示,合計", "表示,合計", "表示,合計", "表示,合計"}},
    {6, "日足／週足／月足／年足",
     {"表示,始値,高値,安値,終値,平均", "表示,始値,高値,安値,終値,平均", "表示,始値,高値,安値,終値,平均",
      "表示,始値,高値,安値,終値,平均"}},
    {7, "取組高", {"表示,合計", "表示,合計", "表示,合計", "表示,合計"}},
    {8, "乖離率", {"自動,25,13", "自動,13,26", "自動,12,24", "自動,5,10"}},
    // 一目均衡表 is drawn with 9, 26 and 52 bars; the line's period is the lag of 遅行.
    {9, "一目均衡表", {"表示,26", "表示,26", "表示,26", "表示,26"}},
    {10, "売買ローテーション", {"表示,合計", "表示,合計", "表示,合計", "表示,合計"}},
    // ストキャスティクス: %D, %K and SD in that order.
    {11, "ストキャスティクス", {"自動,3,9,3", "自動,3,9,3", "自動,3,9,3", "自動,3,5,3"}},
    {12, "ＲＣＩ", {"自動,9,26", "自動,9,13", "自動,6,12", "自動,3,5"}},
    {13, "平均足", {"表示,1本,3本", "表示,1本,3本", "表示,1本,3本", "表示,1本,3本"}},
    {14, "", {"", "", "", ""}},
    {15, "％Ｒオシレーター", {"自動,9,14", "自動,9,13", "自動,6,12", "自動,3,5"}},
    {16, "自己玉", {"表示,合計", "表示,合計", "表示,合計", "表示,合計"}},
    {17, "サイコロジカル・ライン", {"自動,12,24", "自動,12,26", "自動,12,24", "自動,5,10"}},
    {18, "新値足", {"表示,3本,5本,10本", "表示,3本,5本,10本", "表示,3本,5本,10本", "表示,3本,5本"}},
    {19, "時空上昇アングル", {"表示,30度,45度,60度", "表示,30度,45度,60度", "表示,30度,45度,60度", "表示,30度,45度,60度"}},
    {20, "時空下降アングル", {"表示,30度,45度,60度", "表示,30度,45度,60度", "表示,30度,45度,60度", "表示,30度,45度,60度"}},
    {21, "黄金比率", {"表示,38％,50％,62％", "表示,38％,50％,62％", "表示,38％,50％,62％", "表示,38％,50％,62％"}},
    // サヤ: readout underline, a line per month, the term structure, the spread candle.
    {22, "サヤ", {"下線,限月,構造,足型", "下線,限月,構造,足型", "下線,限月,構造,足型", "下線,限月,構造,足型"}},
    {23, "酒田五法", {"表示,三山,三川,三空,三兵,三法", "表示,三山,三川,三空,三兵,三法", "表示,三山,三川,三空,三兵,三法",
                    "表示,三山,三川,三空,三兵,三法"}},
    {24, "支持線", {"表示,20,60,120", "表示,13,26,52", "表示,6,12,24", "表示,3,5,10"}},
    {25, "抵抗線", {"表示,20,60,120", "表示,13,26,52", "表示,6,12,24", "表示,3,5,10"}},
    {26, "天底のパターン", {"表示,天井,大底", "表示,天井,大底", "表示,天井,大底", "表示,天井,大底"}},
    // MACD: the short and long averages, then the signal.
    {27, "ＭＡＣＤ", {"自動,12,26,9", "自動,12,26,9", "自動,6,12,9", "自動,3,6,3"}},
    {28, "ＯＢＶ", {"表示,合計", "表示,合計", "表示,合計", "表示,合計"}},
    {29, "ボリューム・レシオ", {"表示,合計,25,14", "表示,合計,13,26", "表示,合計,6,12", "表示,合計,3,5"}},
    {30, "鈎足", {"表示,1％,3％,5％", "表示,1％,3％,5％", "表示,3％,5％,10％", "表示,5％,10％,20％"}},
    // 錬行足: the brick in units of the smallest price step.
    {31, "錬行足", {"表示,10文,20文,50文", "表示,20文,50文,100文", "表示,50文,100文,200文", "表示,100文,200文,500文"}},
    // 価格帯出来高: line 2 the totals over all months, then band heights in price units.
    {32, "価格帯出来高", {"表示,合計,10文,20文,50文", "表示,合計,20文,50文,100文", "表示,合計,50文,100文,200文",
                        "表示,合計,100文,200文,500文"}},
    {33, "上昇トレンドライン", {"表示", "表示", "表示", "表示"}},
    {34, "下降トレンドライン", {"表示", "表示", "表示", "表示"}},
    // ペンタゴンチャート: line 1 anchors at the shown extremes; the side in bars.
    {35, "ペンタゴンチャート", {"自動,9本,13本", "自動,9本,13本", "自動,5本,9本", "自動,3本,5本"}},
};

const char* const kUnits[] = {"日", "週", "月", "年"};

// Named patterns after 001 "なし": the name and the indicators shown on the chart (with
// their display order and lines, as indicator words), the same for overlay mode.
// A signal condition: head, opening part, operand 1, operator, operand 2, closing part.
struct Condition {
  const char* head;
  const char* opening;
  const char* operand1;
  const char* op;
  const char* operand2;
  const char* closing;
};

struct Pattern {
  const char* name;
  std::vector<std::pair<int, unsigned>> words;  // indicator, word
  std::vector<Condition> conditions;            // its SIGN- file's lines
};

const Pattern kPatterns[] = {
    {"移動平均＋ＲＳＩ",
     {{4, 0x0E82}, {2, 0x0E81}, {1, 0x0681}, {5, 0x0281}},
     // The close crossing the first average: above it today and not yesterday buys, the
     // other way round sells.
     {{"上抜け", "  ((", "終値", "次の数値を超える(>)", "移動(#1)", ") かつ(and)"},
      {"", "   (", "終値(-1)", "次の数値以下(<=)", "移動(#1-1)", ")) が(= 買)"},
      {"下抜け", "  ((", "終値", "次の数値未満(<)", "移動(#1)", ") かつ(and)"},
      {"", "   (", "終値(-1)", "次の数値以上(>=)", "移動(#1-1)", ")) が(= 売)"}}},
    {"一目均衡表＋出来高", {{4, 0x0E82}, {9, 0x0281}, {5, 0x0281}, {7, 0x0282}}, {}},
    {"ＭＡＣＤ＋ストキャスティクス", {{4, 0x0E81}, {2, 0x0682}, {27, 0x0E81}, {11, 0x0E82}, {5, 0x0281}}, {}},
};

std::string Sj(const std::string& utf8) { return utf8ToCp932(utf8); }

// One 6-byte period text: "###" + unit + blank, or an on/off label centred.
std::string PeriodText(const std::string& item, const char* unit) {
  std::size_t digits = 0;
  while (digits < item.size() && item[digits] >= '0' && item[digits] <= '9') ++digits;
  std::string text;
  if (digits > 0) {
    char number[8];
    std::snprintf(number, sizeof number, "%3d", std::stoi(item.substr(0, digits)));
    text = number + Sj(digits < item.size() ? item.substr(digits) : unit) + " ";
  } else {
    const std::string label = Sj(item);
    text = label.size() >= 6 ? label : " " + label + " ";
  }
  text.resize(6, ' ');
  return text;
}

std::string DaysRecord(const IndicatorDays& d, int span) {
  std::string rec;
  std::string items = d.lines[static_cast<std::size_t>(span)];
  int lines = 0;
  while (!items.empty() && lines < 16) {
    const std::size_t comma = items.find(',');
    rec += PeriodText(items.substr(0, comma), kUnits[span]);
    items = comma == std::string::npos ? "" : items.substr(comma + 1);
    ++lines;
  }
  rec.resize(96, ' ');
  // The threshold test's rule as a new chart window offers it, switched off (both links
  // なし): sell ">" and buy "<" against "#1" and "#2", the thresholds 30.
  rec += " 11004400 #1  #2   #1  #2   30  30  ";
  return rec + "\r\n";
}

std::string Hex8(unsigned v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

std::string PatternFile(const std::string& name, const std::vector<std::pair<int, unsigned>>& words) {
  std::string text = Sj(name) + "\r\n";
  for (int i = 1; i <= 35; ++i) {
    unsigned w = 0;
    for (const auto& [indicator, word] : words)
      if (indicator == i) w = word;
    text += Hex8(w) + Hex8(w) + "\r\n";
  }
  return text;
}

// The lines chosen in a shipped product record, by indicator (bit 7 + k = line k): line 1
// (shown / automatic) and the first periods, or what the indicator reads.
unsigned ChosenLines(int indicator) {
  switch (indicator) {
    case 4: return 0x100 | 0x200 | 0x400 | 0x800;  // candle bodies with their wicks
    case 6: return 0x100 | 0x1000;                  // the close line
    case 23: return 0x100 | 0x800 | 0x1000 | 0x2000 | 0x4000;
    case 30: return 0x100;                          // 鈎足 reverses by itself
    case 22: return 0x100 | 0x200 | 0x400 | 0x800 | 0xFF0000;  // every contract month
    case 14: return 0;
    default: return 0x100 | 0x200 | 0x400 | 0x800;  // line 1 and the first three periods
  }
}

// One LINE-00p.DBF record of 498 bytes: display word, three scale prices, 121 words.
std::string ProductLineRecord() {
  std::string rec(498, '\0');
  const std::uint16_t display = 129;  // 標準 bars, layout 標準, automatic scale
  rec[0] = static_cast<char>(display & 0xFF);
  rec[1] = static_cast<char>(display >> 8);
  for (int i = 1; i <= 35; ++i) {
    std::uint32_t w = ChosenLines(i);
    if (i == 4) w |= 0x80 | 1;  // shown, first in its panel group
    for (int b = 0; b < 4; ++b) rec[static_cast<std::size_t>(14 + 4 * i + b)] = static_cast<char>((w >> (8 * b)) & 0xFF);
  }
  return rec;
}

bool Write(const std::string& name, const std::string& bytes) {
  const std::filesystem::path p = nativePath(name);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  return replaceFile(p, bytes);
}

}  // namespace

// Writes the shipped chart settings below the current folder for a master of `products`
// records; returns the failures.
int WriteChartSettings(int products) {
  const std::string& menu = Env().MenuDir;
  int failures = 0;
  std::string lines;
  for (int r = 0; r < products; ++r) lines += ProductLineRecord();
  for (int span = 0; span < 4; ++span)
    if (!Write(menu + "LINE-00" + std::to_string(span) + ".DBF", lines)) ++failures;
  for (int span = 0; span < 4; ++span) {
    std::string days;
    for (const IndicatorDays& d : kDays) days += DaysRecord(d, span);
    const std::string name = "DAYS-00" + std::to_string(span) + ".DEF";
    for (const std::string& path : {menu + name, menu + "INIT\\" + name})
      if (!Write(path, days)) ++failures;
  }
  if (!Write(menu + "LINE-001.DEF", PatternFile("なし", {}))) ++failures;
  int number = 2;
  for (const Pattern& p : kPatterns) {
    char nnn[8];
    std::snprintf(nnn, sizeof nnn, "%03d", number++);
    if (!Write(menu + "LINE-" + nnn + ".DEF", PatternFile(p.name, p.words))) ++failures;
    // The pattern's name, then its condition lines as the signal panel's editor builds them.
    std::string sign = Sj(p.name) + "\r\n";
    for (const Condition& c : p.conditions) {
      std::string head = Sj(c.head);
      head.resize(13, ' ');
      sign += head + c.opening + " '" + Sj(c.operand1) + "' " + Sj(c.op) + " '" + Sj(c.operand2) + "' " +
              Sj(c.closing) + "\r\n";
    }
    if (!Write(menu + "SIGN-" + nnn + ".DEF", sign)) ++failures;
  }
  std::printf("masterdata: chart settings of %zu indicators, %zu named patterns%s\n", std::size(kDays),
              std::size(kPatterns), failures ? " (with failures)" : "");
  return failures;
}
