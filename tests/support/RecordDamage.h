#pragma once
// The ways a fixed-length record file is found damaged, made from a whole file: each
// test of a file kind runs its reader and its save over every one of them.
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

}  // namespace zano::test
