#pragma once
// Numbers laid into picture templates, and numbers read back from loose text.
//
// Nearly every number the program shows, prints or writes into a fixed-width file goes
// through a Format routine, and nearly every number typed or read from a foreign file comes
// back through a Val routine. All of them are pure: no state, no failure but the parsers'
// overflow.
#include <cstdint>
#include <string>
#include <string_view>

namespace zano {

// ---- Picture templates ----------------------------------------------------------------------
// The result is exactly as wide as the template, counted in CP932 characters (a double-byte
// character is one). In the template:
//   "0"       a digit, always shown;           "#"  a digit shown only when significant;
//   "1".."9"  as "0" (a "9" also zeroes every digit of the result after its own position);
//   "+"       the first one is a "#" place and puts "+" in front of a value above 0;
//   "."       the decimal point (the first one);
//   ","       between integer places: group the integer part by threes;
//   others    (blanks, "/", "月", ...) are copied where they stand.
// A negative value gets "-" in front of its first digit. The fraction is rounded, halves away
// from zero, on the value's shortest decimal form (0.35f with "##0.0" gives "  0.4"). A
// template without any "0" place shows nothing for a value that rounds to 0. The text is
// right-aligned; when it is wider than the template only its last characters are kept, so
// "00" with -5 gives "05". Leading blanks of the template only widen the field.
// Non-finite floating values (from damaged records) are shown as 0.
std::string FormatInt(std::string_view picture, std::int16_t value);
std::string FormatLong(std::string_view picture, std::int32_t value);
std::string FormatSingle(std::string_view picture, float value);
std::string FormatDouble(std::string_view picture, double value);
// True when the value shows whole in the template: its text needs no more characters than
// the template has, so the formatter cuts nothing off. A value that is stored after being
// laid into a template is checked with these first.
bool FormatFitsSingle(std::string_view picture, float value);
bool FormatFitsDouble(std::string_view picture, double value);

// ---- Lenient parsing ------------------------------------------------------------------------
// Every character but "0".."9", "." and "-" is dropped (blanks, "+", ",", letters, double-byte
// characters, full-width digits); the leading number of what is left, -?digits(.digits)?, is
// read, stopping at the first character that does not fit. No digits gives 0.
// Whole numbers round to the nearest, halves to the even neighbour (12.5 -> 12, 13.5 -> 14);
// ValSingle rounds the decimal text straight to the nearest float.
//
// A value outside the result type's range is an overflow: the result is then 0 and *status
// is ValOverflow, so a caller that must leave its variable alone checks the status; otherwise
// *status is ValOk.
enum ValStatus { ValOk = 0, ValOverflow = 1 };

std::int16_t ValInt(std::string_view text, int* status = nullptr);
std::int32_t ValLong(std::string_view text, int* status = nullptr);
float ValSingle(std::string_view text, int* status = nullptr);
double ValDouble(std::string_view text, int* status = nullptr);

}  // namespace zano
