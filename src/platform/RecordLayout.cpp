// The field-by-field parse of a record kind and the inventory of kinds.
#include "RecordLayout.h"

#include "RecordFile.h"

#include <atomic>
#include <cmath>
#include <stdexcept>

namespace zano {

namespace {

// Only RecordParses looks at this switch; FieldParses and FieldValue judge as usual while it is
// set. Relaxed order is enough because the flag guards no other data.
std::atomic<bool> parseSkipped{false};

bool Blank(std::string_view f) { return f.find_first_not_of(' ') == std::string_view::npos; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a number laid out by the picture formatting, or false when the text is no
// such number. Grouping commas stand only between digits.
bool NumberText(std::string_view f, double& value) {
  // Traced on " -1,234.5 ": the blanks at both ends go, the sign is noted, the comma is passed
  // over, v grows to 1234, then the 5 adds 5 * 0.1, and the result is -1234.5.
  std::size_t i = 0, n = f.size();
  while (i < n && f[i] == ' ') ++i;
  while (n > i && f[n - 1] == ' ') --n;
  if (i == n) return false;
  bool negative = false;
  if (f[i] == '-') {
    negative = true;
    ++i;
  }
  double v = 0;
  int digits = 0;
  bool point = false;
  double scale = 1;
  char last = '\0';
  for (; i < n; ++i) {
    const char c = f[i];
    if (IsDigit(c)) {
      if (point) {
        scale /= 10;
        v += (c - '0') * scale;
      } else {
        v = v * 10 + (c - '0');
      }
      // Digits on both sides of the point count together, so ".5" and "5." are numbers while "-"
      // and "." are not.
      ++digits;
    } else if (c == ',' && !point && IsDigit(last) && i + 1 < n && IsDigit(f[i + 1])) {
      // a grouping comma
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
    // The comma test looks back at this byte and ahead at the next, so "1,,2" and "1," are
    // refused.
    last = c;
  }
  if (digits == 0) return false;
  value = negative ? -v : v;
  return true;
}

// Both ends belong to the range. A NaN fails the comparisons, but an infinity passes where the
// bound is unset.
bool InRange(const RecordField& f, double v) { return v >= f.low && v <= f.high; }

}  // namespace

bool FieldParses(const RecordField& f, std::string_view rec) {
  // This must come before the bytes are fetched: substr would quietly shorten a field that runs
  // past the record's end.
  if (f.offset + f.width > rec.size()) return false;
  const std::string_view v = rec.substr(f.offset, f.width);
  switch (f.type) {
    case FieldType::Digits: {
      // Blanks pass only when the whole field is blank; a mix such as "12  " fails at its first
      // blank.
      if (f.blankAllowed && Blank(v)) return true;
      double value = 0;
      for (char c : v) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
      }
      return InRange(f, value);
    }
    case FieldType::Number: {
      if (f.blankAllowed && Blank(v)) return true;
      double value = 0;
      return NumberText(v, value) && InRange(f, value);
    }
    case FieldType::Text:
      for (char c : v) {
        // Where char is signed, a CP932 lead byte such as 0x81 would be negative and count as a
        // control byte without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) return false;
      }
      return true;
    case FieldType::Chars: {
      const std::string_view allowed(f.allowed);
      for (char c : v)
        if (allowed.find(c) == std::string_view::npos) return false;
      return true;
    }
    // The lengths are compared too, so the field's width must equal the length of `allowed`.
    case FieldType::Literal: return v == std::string_view(f.allowed);
    case FieldType::I16: return InRange(f, field::getI16(rec, f.offset));
    case FieldType::I32: return InRange(f, field::getI32(rec, f.offset));
    case FieldType::F32: {
      const float x = field::getF32(rec, f.offset);
      // The finite test is needed beside the range, since unset bounds would let an infinity
      // through.
      return std::isfinite(x) && InRange(f, x);
    }
  }
  return false;
}

bool BlankRecord(std::string_view rec) {
  if (rec.size() >= 2 && rec.substr(rec.size() - 2) == "\r\n") rec.remove_suffix(2);
  return rec.find_first_not_of(' ') == std::string_view::npos;
}

bool RecordParses(const RecordKind& kind, std::string_view rec) {
  if (parseSkipped.load(std::memory_order_relaxed)) return true;
  if (rec.size() != static_cast<std::size_t>(kind.length)) return false;
  // A free record is accepted before the fields are looked at, as its filler need not satisfy
  // them. The rule runs last and can count on fields that have parsed.
  if (kind.freeRecord && kind.freeRecord(rec)) return true;
  for (const RecordField& f : kind.fields)
    if (!FieldParses(f, rec)) return false;
  return !kind.rule || kind.rule(rec);
}

std::function<bool(std::string_view)> ParseOf(const RecordKind& kind) {
  // The function holds a reference, so `kind` must outlive it; never pass a temporary.
  return [&kind](std::string_view rec) { return RecordParses(kind, rec); };
}

double FieldValue(const RecordField& f, std::string_view rec) {
  if (f.offset + f.width > rec.size()) return 0;
  const std::string_view v = rec.substr(f.offset, f.width);
  switch (f.type) {
    case FieldType::Digits:
    case FieldType::Number: {
      double value = 0;
      // A blank field gives 0 just as a stored zero does; ask FieldParses or look at the bytes
      // where the difference matters.
      return NumberText(v, value) ? value : 0;
    }
    case FieldType::I16: return field::getI16(rec, f.offset);
    case FieldType::I32: return field::getI32(rec, f.offset);
    case FieldType::F32: {
      const float x = field::getF32(rec, f.offset);
      return std::isfinite(x) ? x : 0;
    }
    default: return 0;
  }
}

const RecordField& FieldOf(const RecordKind& kind, std::string_view name) {
  for (const RecordField& f : kind.fields)
    if (name == f.name) return f;
  throw std::logic_error(std::string(kind.name) + " has no field " + std::string(name));
}

namespace {
std::vector<const RecordKind*>& Kinds() {
  // Built on first call, so registrars at namespace scope in other source files can add to it
  // whatever order their initialisation runs in.
  static std::vector<const RecordKind*> kinds;
  return kinds;
}
}  // namespace

const std::vector<const RecordKind*>& RecordKinds() { return Kinds(); }

// Only the address is kept, so the kind must live as long as the inventory is used.
RecordKindRegistrar::RecordKindRegistrar(const RecordKind& kind) { Kinds().push_back(&kind); }

void SetRecordParseSkipped(bool skipped) { parseSkipped.store(skipped, std::memory_order_relaxed); }
bool RecordParseSkipped() { return parseSkipped.load(std::memory_order_relaxed); }

}  // namespace zano
