#pragma once
// The ways a fixed-length record file is found damaged, made from a whole file: each
// test of a file kind runs its reader and its save over every one of them.
#include <functional>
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

}  // namespace zano::test
