// The chart settings record's kind: its fields and the rule between them.
#include "settings/LineRecKind.h"

#include "RecordFile.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace zano {

namespace {

// Display word: the bar-width choice less 1 in bits 0-3, the panel layout's list index
// times 2 in bits 4-7 (8 in a fresh record, read as 標準) and the scale-line count in
// bits 8-15.
constexpr int kDisplayHighest = 2 + 16 * 8 + 256 * 10;
bool DisplayParses(int display) {
  const int zoom = display & 0xF, layout = (display >> 4) & 0xF, lines = display >> 8;
  return display >= 0 && zoom <= 2 && layout % 2 == 0 && layout <= 8 && (lines == 0 || (lines >= 2 && lines <= 10));
}

// A scale price as the chart takes it: below the floor it is automatic.
float ScalePrice(float v) { return v < linerec::kScaleFloor ? 0.0f : v; }

RecordField ScaleField(const char* name, std::size_t offset) {
  return {.name = name, .offset = offset, .width = 4, .type = FieldType::F32, .low = 0,
          .high = std::nextafter(linerec::kScaleCeiling, 0.0)};
}

std::vector<RecordField> LineRecFields() {
  static std::array<std::string, linerec::kWordCount> names;
  std::vector<RecordField> fields = {
      {.name = "Display", .offset = linerec::kDisplay, .width = 2, .type = FieldType::I16, .low = 0,
       .high = kDisplayHighest},
      ScaleField("ScaleStep", linerec::kScaleStep),
      ScaleField("ScaleHigh", linerec::kScaleHigh),
      ScaleField("ScaleLow", linerec::kScaleLow),
  };
  for (int w = 0; w < linerec::kWordCount; ++w) {
    names[static_cast<std::size_t>(w)] = "LineWords" + std::to_string(w);
    // Words 0 and 60 the month choices, 1 .. 35 and 61 .. 95 indicator words (order,
    // shown bit, 16 line bits); the rest unused.
    const bool month = w == 0 || w == linerec::kOverlaySet;
    const bool indicator = (w >= 1 && w <= 35) || (w >= 61 && w <= 95);
    fields.push_back({.name = names[static_cast<std::size_t>(w)].c_str(),
                      .offset = static_cast<std::size_t>(linerec::kWords + 4 * w), .width = 4,
                      .type = FieldType::I32, .low = 0,
                      .high = month ? linerec::kMonthChoiceMost : indicator ? 0xFFFFFF : 0});
  }
  return fields;
}

const RecordKind kLineRec{
    .name = "chart settings",
    .length = linerec::kLength,
    .fields = LineRecFields(),
    .freeRecord = {},
    .rule =
        [](std::string_view rec) {
          if (!DisplayParses(field::getI16(rec, linerec::kDisplay))) return false;
          const float high = ScalePrice(field::getF32(rec, linerec::kScaleHigh));
          const float low = ScalePrice(field::getF32(rec, linerec::kScaleLow));
          return high == 0 || low == 0 || high > low;
        },
    .files = {"DATA/LINE-###.DBF"},
};
const RecordKindRegistrar kLineRecRegistered(kLineRec);

}  // namespace

const RecordKind& LineRecKind() { return kLineRec; }

}  // namespace zano
