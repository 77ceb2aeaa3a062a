#pragma once
// The ways a fixed-length record file is found damaged, made from a whole file: each
// test of a file kind runs its reader and its save over every one of them.
#include "RecordFile.h"
#include "RecordLayout.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace zano::test {

struct RecordDamage {
  const char* name;
  std::string bytes;
};

// `whole` holds whole records of `length` bytes (at least one). With `parses`, the kind's
// records have a parse (text lines ending in CR LF): the last record is then also put
// in as garbage that is no such line.
inline std::vector<RecordDamage> RecordDamages(const std::string& whole, int length, bool parses) {
  const auto len = static_cast<std::size_t>(length);
  std::vector<RecordDamage> cases = {
      {"cut by one byte", whole.substr(0, whole.size() - 1)},
      {"cut mid-record", whole.substr(0, whole.size() - len / 2)},
      {"a partial record added", whole + std::string(len / 2, 'X')},
  };
  if (parses) cases.push_back({"a garbage record", whole.substr(0, whole.size() - len) + std::string(len, 'X')});
  return cases;
}

// The damages a user met, as functions of a whole file and its record length: the final
// LF cut, 7 bytes cut (the last record's trailing blanks and CR LF), a cut in the middle of
// the last record, and a partial record added.
struct TailDamage {
  const char* what;
  std::function<std::string(std::string, int length)> apply;
};
inline const TailDamage kTailDamages[] = {
    {"final LF cut", [](std::string b, int) { return b.substr(0, b.size() - 1); }},
    {"cut by 7 bytes", [](std::string b, int) { return b.substr(0, b.size() - 7); }},
    {"cut mid-record", [](std::string b, int len) { return b.substr(0, b.size() - static_cast<std::size_t>(len / 2)); }},
    {"partial record added", [](std::string b, int len) { return b + std::string(static_cast<std::size_t>(len / 2), 'X'); }},
};

// The ways one field of a record is found damaged, as the bytes put in its place: NULs,
// letters, a value one past each end of its range (as its writer would lay it out), and
// for a float NaN, both infinities and 3e38, for a binary count INT_MIN. A damage that
// the field's own writer could produce (a range without an end, a text field's letters)
// is not listed.
inline std::vector<RecordDamage> FieldDamages(const RecordField& f) {
  std::vector<RecordDamage> out;
  const std::size_t w = f.width;
  const auto text = [&](double v) -> std::string {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%*.*f", static_cast<int>(w), 0, v);
    std::string t(buf);
    return t.size() == w ? t : std::string();
  };
  const auto binary = [&](double v) {
    std::string rec(w, '\0');
    if (f.type == FieldType::I16) field::putI16(rec, 0, static_cast<std::int16_t>(v));
    else if (f.type == FieldType::I32) field::putI32(rec, 0, static_cast<std::int32_t>(v));
    else field::putF32(rec, 0, static_cast<float>(v));
    return rec;
  };
  // One past an end, where the field can hold it at all.
  const auto past = [&](const char* name, double v) {
    if (!std::isfinite(v)) return;
    switch (f.type) {
      case FieldType::Digits:
        if (v >= 0) {
          std::string t = text(v);
          for (char& c : t) if (c == ' ') c = '0';
          if (!t.empty()) out.push_back({name, t});
        }
        break;
      case FieldType::Number:
        if (std::string t = text(v); !t.empty()) out.push_back({name, t});
        break;
      case FieldType::I16:
        if (v >= INT16_MIN && v <= INT16_MAX) out.push_back({name, binary(v)});
        break;
      case FieldType::I32:
        if (v >= INT32_MIN && v <= INT32_MAX) out.push_back({name, binary(v)});
        break;
      case FieldType::F32: out.push_back({name, binary(v)}); break;
      default: break;
    }
  };
  out.push_back({"NULs", std::string(w, '\0')});
  switch (f.type) {
    case FieldType::Digits:
    case FieldType::Number:
    case FieldType::Chars:
    case FieldType::Literal:
      out.push_back({"letters", std::string(w, 'A').substr(0, w)});
      break;
    case FieldType::Text:
      out.push_back({"control bytes", std::string(w, '\x01')});
      break;
    default: break;
  }
  switch (f.type) {
    case FieldType::Digits:
    case FieldType::Number:
    case FieldType::I16:
    case FieldType::I32:
      past("one below its range", std::floor(f.low) - 1);
      past("one above its range", std::ceil(f.high) + 1);
      break;
    case FieldType::F32:
      past("below its range", f.low - std::max(1.0, std::fabs(f.low)));
      past("above its range", f.high + std::max(1.0, std::fabs(f.high)));
      out.push_back({"NaN", binary(std::numeric_limits<double>::quiet_NaN())});
      out.push_back({"+Inf", binary(HUGE_VAL)});
      out.push_back({"-Inf", binary(-HUGE_VAL)});
      out.push_back({"3e38", binary(3e38)});
      break;
    default: break;
  }
  if (f.type == FieldType::I32) out.push_back({"INT_MIN", binary(INT32_MIN)});
  // A damage its writer could produce is no damage: the field's parse must refuse each.
  std::vector<RecordDamage> kept;
  for (RecordDamage& d : out) {
    std::string probe(f.offset + w, ' ');
    probe.replace(f.offset, w, d.bytes);
    if (!FieldParses(f, probe)) kept.push_back(std::move(d));
  }
  return kept;
}

// `record` with `field` replaced by `bytes`.
inline std::string WithField(std::string record, const RecordField& f, const std::string& bytes) {
  record.replace(f.offset, f.width, bytes);
  return record;
}

}  // namespace zano::test
