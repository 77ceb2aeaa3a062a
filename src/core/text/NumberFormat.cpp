#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include "Cp932.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace zano {
namespace {

// The formatters run for every cell of every list, so they work in stack buffers; only a
// template or a value far beyond anything the program uses moves to the heap.
template <class T, std::size_t N>
class Scratch {
 public:
  explicit Scratch(std::size_t need) {
    if (need > N) {
      heap_ = std::make_unique<T[]>(need);
      p_ = heap_.get();
    }
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  T* data() { return p_; }

 private:
  T local_[N];
  std::unique_ptr<T[]> heap_;
  T* p_ = local_;
};

constexpr bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Bytes of the character at i. A lead byte without a proper second byte stands alone, so a
// damaged template never swallows the digit place after it.
std::size_t charLen(const char* s, std::size_t n, std::size_t i) {
  return isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < n &&
                 isTrail(static_cast<unsigned char>(s[i + 1]))
             ? 2
             : 1;
}

// A magnitude as significant digits: value = 0.d1 d2 ... dn x 10^exp10, d1 not "0";
// no digits for zero.
struct Decimal {
  char digits[48];
  int count = 0;
  int exp10 = 0;
  bool negative = false;
  bool positive = false;
};

Decimal decimalOf(std::int64_t v) {
  Decimal d;
  d.negative = v < 0;
  d.positive = v > 0;
  const std::uint64_t mag = d.negative ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  if (mag != 0) {
    d.count = static_cast<int>(std::to_chars(d.digits, d.digits + sizeof d.digits, mag).ptr - d.digits);
    d.exp10 = d.count;
  }
  return d;
}

// The shortest text that reads back as the same value decides the rounding, so 0.35f, stored
// as 0.3499999940..., rounds to 0.4 as the user who typed 0.35 expects.
template <class F>
Decimal decimalOf(F v) {
  Decimal d;
  if (!std::isfinite(v) || v == 0) return d;
  d.negative = v < 0;
  d.positive = v > 0;
  char text[48];
  const char* end = std::to_chars(text, text + sizeof text, d.negative ? -v : v, std::chars_format::scientific).ptr;
  const char* p = text;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
  int exponent = 0;
  if (p < end) {
    const bool down = p + 1 < end && p[1] == '-';
    const char* q = p + 1 + ((p + 1 < end && (p[1] == '-' || p[1] == '+')) ? 1 : 0);
    std::from_chars(q, end, exponent);
    if (down) exponent = -exponent;
  }
  d.exp10 = exponent + 1;
  return d;
}

enum class Cell : unsigned char { Zero, Hash, Point, Comma, Drop, Literal };

// One character of the working template (after its leading blanks).
struct Slot {
  Cell cell;
  unsigned char len;
  std::uint32_t at;  // byte offset in the template
};

// What the template says, read in one pass before anything is written.
struct Layout {
  std::size_t width = 0;       // characters of the template as passed in
  std::ptrdiff_t nineAt = -1;  // character index of its first "9"
  std::size_t used = 0;        // characters after the leading blanks
  std::size_t pointSlot = 0;   // slot of the decimal point; == used without one
  bool plus = false;           // a "+" became a "#" place
  int intPlaces = 0;
  int intZeroRun = 0;   // integer places from the leftmost "0" place to the point
  int fracPlaces = 0;
  int fracZeroEnd = 0;  // fraction places up to and including the last "0" place
  bool anyZero = false;
  bool grouping = false;
};

Layout layoutOf(std::string_view picture, Slot* cells) {
  const char* s = picture.data();
  const std::size_t n = picture.size();
  Layout l;
  std::size_t i = 0;
  for (; i < n && s[i] == ' '; ++i) ++l.width;
  bool point = false;
  bool commaAfterPlace = false;
  int leftmostZero = -1;
  while (i < n) {
    const std::size_t len = charLen(s, n, i);
    const char c = s[i];
    Cell cell = Cell::Literal;
    if (len == 1) {
      if (c >= '0' && c <= '9') {
        cell = Cell::Zero;
        if (c == '9' && l.nineAt < 0) l.nineAt = static_cast<std::ptrdiff_t>(l.width);
      } else if (c == '#') {
        cell = Cell::Hash;
      } else if (c == '+' && !l.plus) {
        cell = Cell::Hash;
        l.plus = true;
      } else if (c == '.') {
        cell = point ? Cell::Drop : Cell::Point;  // a second point has no place to go
        if (!point) l.pointSlot = l.used;
        point = true;
      } else if (c == ',') {
        cell = Cell::Comma;
        if (!point && l.intPlaces > 0) commaAfterPlace = true;
      }
    }
    if (cell == Cell::Zero) l.anyZero = true;
    if (cell == Cell::Zero || cell == Cell::Hash) {
      if (point) {
        ++l.fracPlaces;
        if (cell == Cell::Zero) l.fracZeroEnd = l.fracPlaces;
      } else {
        if (cell == Cell::Zero && leftmostZero < 0) leftmostZero = l.intPlaces;
        if (commaAfterPlace) l.grouping = true;
        ++l.intPlaces;
      }
    }
    cells[l.used++] = Slot{cell, static_cast<unsigned char>(len), static_cast<std::uint32_t>(i)};
    ++l.width;
    i += len;
  }
  if (!point) l.pointSlot = l.used;
  if (leftmostZero >= 0) l.intZeroRun = l.intPlaces - leftmostZero;
  return l;
}

// Copies a literal character of the template. A stray lead byte becomes "?": next to what
// is written after it, it could pair up into a double-byte character and change the width.
std::size_t putLiteral(char* out, std::size_t o, const char* s, const Slot& slot) {
  if (slot.len == 1 && isCp932Lead(static_cast<unsigned char>(s[slot.at]))) {
    out[o] = '?';
    return o + 1;
  }
  std::memcpy(out + o, s + slot.at, slot.len);
  return o + slot.len;
}

// `cut`, when given, tells whether the text was wider than the template; the text is
// then the template's width of "*" rather than a number that lost its leading digits.
std::string formatPicture(std::string_view picture, const Decimal& value, bool* cut = nullptr) {
  const char* s = picture.data();
  const std::size_t n = picture.size();
  Scratch<Slot, 32> slotBuf(n);
  Slot* cells = slotBuf.data();
  const Layout l = layoutOf(picture, cells);
  if (l.width == 0) return {};
  const int fracPlaces = l.fracPlaces;

  // The magnitude rounded to the template's fraction places, as the digits of
  // round(|value| x 10^fracPlaces), halves away from zero. num[-1] is room for a carry.
  const int keep = value.count == 0 ? -1 : value.exp10 + fracPlaces;
  Scratch<char, 128> numBuf(static_cast<std::size_t>(std::max(keep, 0)) + 2);
  char* num = numBuf.data() + 1;
  int numLen = 0;
  if (keep >= 0) {
    const int copied = std::min(keep, value.count);
    std::memcpy(num, value.digits, static_cast<std::size_t>(copied));
    if (keep > copied) std::memset(num + copied, '0', static_cast<std::size_t>(keep - copied));
    numLen = keep;
    if (keep < value.count && value.digits[keep] >= '5') {
      int i = keep - 1;
      while (i >= 0 && num[i] == '9') num[i--] = '0';
      if (i >= 0) {
        ++num[i];
      } else {
        *--num = '1';
        ++numLen;
      }
    }
  }
  // The first digit of a non-zero value is never "0", so numLen == 0 means it rounded to 0.
  const bool blank = numLen == 0 && !l.anyZero;
  const int intLen = std::max(numLen - fracPlaces, 0);
  const int intWidth = std::max(intLen, l.intZeroRun);
  const int intPad = intWidth - intLen;  // zeros the "0" places add in front
  auto fracDigit = [&](int q) {
    const int at = numLen - fracPlaces + q;
    return at >= 0 ? num[at] : '0';
  };
  int fracShown = l.fracZeroEnd;
  for (int q = fracPlaces - 1; q >= fracShown; --q) {
    if (fracDigit(q) != '0') {
      fracShown = q + 1;
      break;
    }
  }
  const bool minus = value.negative && !blank;

  const std::size_t need = 4 + n + static_cast<std::size_t>(intWidth) * 4 / 3 + static_cast<std::size_t>(fracPlaces);
  Scratch<char, 160> outBuf(need);
  char* out = outBuf.data();
  std::size_t o = 0;
  std::size_t chars = 0;  // characters written to out
  // "+" marks a value above 0 even where the template shows none of its digits.
  if (l.plus && value.positive) {
    out[o++] = '+';
    ++chars;
  }

  // Integer digits t = 0 .. intWidth - 1, left to right; a "," follows every digit that
  // has a multiple of three digits after it.
  int t = 0;
  int group = intWidth % 3;  // digits left before the next ","
  if (group == 0) group = 3;
  auto putDigits = [&](int upto) {
    for (; t < upto; ++t) {
      out[o++] = t < intPad ? '0' : num[t - intPad];
      ++chars;
      if (--group == 0) {
        group = 3;
        if (l.grouping && t + 1 < intWidth) {
          out[o++] = ',';
          ++chars;
        }
      }
    }
  };
  bool lead = false;
  // The sign, and the digits that found no place, go in front of the first digit shown.
  auto putLead = [&](int upto) {
    if (minus) {
      out[o++] = '-';
      ++chars;
    }
    putDigits(upto);
    lead = true;
  };
  int place = 0;
  for (std::size_t k = 0; k < l.pointSlot; ++k) {
    const Slot& slot = cells[k];
    if (slot.cell == Cell::Zero || slot.cell == Cell::Hash) {
      const int fromRight = l.intPlaces - place++;
      if (fromRight <= intWidth) {
        if (!lead) putLead(intWidth - fromRight);
        putDigits(t + 1);
      }
    } else if (slot.cell == Cell::Literal) {
      o = putLiteral(out, o, s, slot);
      ++chars;
    }
  }
  if (!lead) putLead(intWidth);

  if (l.pointSlot < l.used) {
    if (!blank) {
      out[o++] = '.';
      ++chars;
    }
    int q = 0;
    for (std::size_t k = l.pointSlot + 1; k < l.used; ++k) {
      const Slot& slot = cells[k];
      if (slot.cell == Cell::Zero || slot.cell == Cell::Hash) {
        if (q < fracShown) {
          out[o++] = fracDigit(q);
          ++chars;
        }
        ++q;
      } else if (slot.cell == Cell::Literal) {
        o = putLiteral(out, o, s, slot);
        ++chars;
      }
    }
  }

  // Right-align in the template's width; a text too wide keeps its last characters.
  std::size_t from = 0;
  std::size_t pad = 0;
  if (chars > l.width) {
    if (cut) {
      *cut = true;
      return std::string(n, '*');  // as many cells as the picture takes
    }
    for (std::size_t skip = chars - l.width; skip > 0; --skip) from += charLen(out, o, from);
  } else {
    pad = l.width - chars;
  }
  std::string result(pad + (o - from), ' ');
  std::memcpy(result.data() + pad, out + from, o - from);

  if (l.nineAt >= 0) {
    const char* r = result.data();
    const std::size_t rn = result.size();
    std::ptrdiff_t at = 0;
    for (std::size_t k = 0; k < rn; k += charLen(r, rn, k), ++at) {
      if (at > l.nineAt && result[k] >= '1' && result[k] <= '9') result[k] = '0';
    }
  }
  return result;
}

// The leading number of a text, with everything but digits, "." and "-" dropped.
// text() gives it as "-?digits(.digits)?" with at least one integer digit, which is what
// std::from_chars reads.
struct LeadingNumber {
  explicit LeadingNumber(std::string_view source) : buf_(source.size() + 4) {
    char* b = buf_.data();
    std::size_t o = 2;  // room for a "-" and a "0"
    enum { Start, Whole, Fraction } state = Start;
    for (const char c : source) {
      // Every byte kept is below 0x40, so no trail byte of a double-byte character is
      // mistaken for one: dropping byte by byte drops whole characters.
      const bool digit = c >= '0' && c <= '9';
      if (!digit && c != '.' && c != '-') continue;
      if (state == Fraction) {
        if (!digit) break;
        b[o++] = c;
        ++fracCount;
      } else if (digit) {
        if (intCount > 0 || c != '0') {
          b[o++] = c;
          ++intCount;
        }
        sawDigit = true;
        state = Whole;
      } else if (c == '.') {
        fracAt = o;
        b[o++] = '.';
        state = Fraction;
      } else if (state == Start) {
        negative = true;
        state = Whole;
      } else {
        break;
      }
    }
    if (fracCount > 0) sawDigit = true;
    if (fracCount == 0 && fracAt != 0) o = fracAt;  // "5." is 5
    begin_ = 2;
    if (intCount == 0) b[--begin_] = '0';
    if (negative) b[--begin_] = '-';
    end_ = o;
  }
  const char* begin() { return buf_.data() + begin_; }
  const char* end() { return buf_.data() + end_; }
  const char* intDigits() { return buf_.data() + 2; }
  const char* fracDigits() { return buf_.data() + fracAt + 1; }

  bool negative = false;
  bool sawDigit = false;
  int intCount = 0;  // without leading zeros
  int fracCount = 0;
  std::size_t fracAt = 0;

 private:
  Scratch<char, 64> buf_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

template <class T>
T valWhole(std::string_view text, int* status) {
  if (status) *status = ValOk;
  LeadingNumber num(text);
  if (!num.sawDigit) return 0;
  auto overflow = [&] {
    if (status) *status = ValOverflow;
    return T{0};
  };
  if (num.intCount > 18) return overflow();
  std::uint64_t mag = 0;
  const char* d = num.intDigits();
  for (int i = 0; i < num.intCount; ++i) mag = mag * 10 + static_cast<std::uint64_t>(d[i] - '0');
  if (num.fracCount > 0) {
    const char* f = num.fracDigits();
    bool above = f[0] > '5';
    if (f[0] == '5') {
      above = std::any_of(f + 1, f + num.fracCount, [](char c) { return c != '0'; }) || (mag & 1) != 0;
    }
    if (above) ++mag;
  }
  const std::uint64_t limit = num.negative
                                  ? 0 - static_cast<std::uint64_t>(std::numeric_limits<T>::min())
                                  : static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  if (mag > limit) return overflow();
  return static_cast<T>(num.negative ? -static_cast<std::int64_t>(mag) : static_cast<std::int64_t>(mag));
}

template <class F>
F valFloating(std::string_view text, int* status) {
  if (status) *status = ValOk;
  LeadingNumber num(text);
  if (!num.sawDigit) return 0;
  F v = 0;
  const auto r = std::from_chars(num.begin(), num.end(), v, std::chars_format::fixed);
  if (r.ec == std::errc::result_out_of_range) {
    if (num.intCount > 0) {
      if (status) *status = ValOverflow;
    }
    return 0;  // without integer digits it was too small for the type: nearest is 0
  }
  if (r.ec != std::errc{}) return 0;
  return v == 0 ? F{0} : v;  // no "-0"
}

}  // namespace

std::string FormatInt(std::string_view picture, std::int16_t value) {
  return formatPicture(picture, decimalOf(static_cast<std::int64_t>(value)));
}

std::string FormatLong(std::string_view picture, std::int32_t value) {
  return formatPicture(picture, decimalOf(static_cast<std::int64_t>(value)));
}

std::string FormatSingle(std::string_view picture, float value) {
  return formatPicture(picture, decimalOf(value));
}

std::string FormatDouble(std::string_view picture, double value) {
  return formatPicture(picture, decimalOf(value));
}

bool FormatFitsSingle(std::string_view picture, float value) {
  bool cut = false;
  formatPicture(picture, decimalOf(value), &cut);
  return !cut;
}

bool FormatFitsDouble(std::string_view picture, double value) {
  bool cut = false;
  formatPicture(picture, decimalOf(value), &cut);
  return !cut;
}

namespace {

// A value that does not fit with its thousands grouped may fit without it (a billion has
// ten digits and three commas): its commas become digit places before the field gives up.
std::string screenPicture(std::string_view picture, const Decimal& value) {
  bool cut = false;
  std::string text = formatPicture(picture, value, &cut);
  if (!cut || picture.find(',') == std::string_view::npos) return text;
  std::string plain(picture);
  for (std::size_t i = 0; i < plain.size(); i += charLen(plain.data(), plain.size(), i))
    if (plain[i] == ',') plain[i] = '#';
  cut = false;
  return formatPicture(plain, value, &cut);
}

}  // namespace

std::string ScreenLong(std::string_view picture, std::int64_t value) { return screenPicture(picture, decimalOf(value)); }
std::string ScreenDouble(std::string_view picture, double value) { return screenPicture(picture, decimalOf(value)); }
std::string ScreenSingle(std::string_view picture, float value) { return screenPicture(picture, decimalOf(value)); }
std::string ScreenColumn(std::string_view picture, double value) {
  if (picture.empty()) return {};
  const std::size_t first = charLen(picture.data(), picture.size(), 0);
  return std::string(first, ' ') + screenPicture(picture.substr(first), decimalOf(value));
}

std::vector<std::string> ScreenCounts(const std::vector<double>& counts,
                                      const std::function<std::string_view(std::size_t, bool)>& picture,
                                      std::string& unit) {
  // A count reaching a digit past its field, or below 0 with its sign, goes to 万 or 億
  // rather than lose a digit.
  static constexpr struct {
    double divisor;
    const char* unit;
  } kUnits[] = {{1, ""}, {1e4, "万"}, {1e8, "億"}};
  std::vector<std::string> out(counts.size());
  for (const auto& u : kUnits) {
    bool fits = true;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      out[i] = ScreenDouble(picture(i, u.divisor > 1), counts[i] / u.divisor);
      fits = fits && out[i].find('*') == std::string::npos;
    }
    unit = utf8ToCp932(u.unit);
    if (fits) break;
  }
  return out;
}

std::int16_t ValInt(std::string_view text, int* status) { return valWhole<std::int16_t>(text, status); }
std::int32_t ValLong(std::string_view text, int* status) { return valWhole<std::int32_t>(text, status); }
float ValSingle(std::string_view text, int* status) { return valFloating<float>(text, status); }
double ValDouble(std::string_view text, int* status) { return valFloating<double>(text, status); }

}  // namespace zano
