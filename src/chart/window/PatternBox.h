#pragma once
// The pattern list's 保存 and 削除 buttons, as the chart window and the indicator scan both
// offer them: the name from the list's box, the messages, the files through the pattern
// writer, and the list refilled from the files afterwards.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;

namespace zano {

// Fills the box with the pattern names, entry 0 "なし". A list that could not be read
// whole is told, unless `tell` is false (a message has just told of the files). False
// when it could not be read whole.
bool PatternBoxFill(QComboBox* box, bool tell = true);
// How wide the box must be to show its longest name whole, in its font.
int PatternBoxWidth(const QComboBox* box);
// 保存 under the box's text: the words (index 1 .. 35), the second chart's words and, when
// given, the condition lines (without the end marker). Returns the pattern's number, 0
// when nothing was saved (a message told why); the box then shows the saved entry.
int PatternBoxSave(QComboBox* box, const std::array<std::int32_t, 36>& words,
                   const std::array<std::int32_t, 36>& words2, const std::vector<std::string>* conditions);
// 削除 of the pattern named in the box, after the user confirms. True when the files
// changed; the box is refilled with entry 0 selected.
bool PatternBoxDelete(QComboBox* box);

}  // namespace zano
