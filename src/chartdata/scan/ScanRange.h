#pragma once
// The date range of the scan's rows: the two preset boxes of the scan window offer
// relative choices that fit the bar period ("今月末", "先週頭", ...); each run turns the two
// chosen texts into the range's end and start, counted in calendar days from the
// window's date. The choice of each box is kept per bar period under "Sort.Max" + p and
// "Sort.Min" + p. Texts are CP932.
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

// The presets of the range end (ComboMax) and start (ComboMin) of bar period `span`
// (0 day .. 3 year), top to bottom, and the default of both boxes.
const std::vector<std::string>& SortMaxPresets(int span);
const std::vector<std::string>& SortMinPresets(int span);
std::string SortPresetDefault(int span);

// The stored choice of a box ("Sort.Max" + span when `max`, else "Sort.Min" + span); the
// period's default when nothing is stored. A stored text the list lacks is returned as
// it stands (it acts as "今日").
std::string SortPresetStored(bool max, int span);
void SortPresetStore(bool max, int span, const std::string& text);

// The range end or start a preset text gives, counted from `date` (yyyymmdd); any text
// not in the tables acts as "今日" (the date itself).
std::int32_t SortRangeEndOf(const std::string& text, std::int32_t date);
std::int32_t SortRangeStartOf(const std::string& text, std::int32_t date);

// The calendar steps, on a date held as year, month, day changed in place: the next
// calendar day; the previous one; forward to a Friday (a Friday stays); back to a Monday
// (a Monday stays); the last day of the following month.
void DateTop0(int& y, int& m, int& d);
void DateEnd0(int& y, int& m, int& d);
void DateTop1(int& y, int& m, int& d);
void DateEnd1(int& y, int& m, int& d);
void DateTop2(int& y, int& m, int& d);

}  // namespace zano
