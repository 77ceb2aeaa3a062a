// Writing, deleting and renumbering the named-pattern files LINE-nnn.DEF / SIGN-nnn.DEF
// (their reader is LineRead and PatternNames in ChartSettings).
#include "settings/PatternFiles.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "settings/ChartSettings.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zano {

namespace {

using namespace literals;

constexpr int kLastNumber = 999;

// The name line and 35 lines of the two words, each 8 upper-case hex digits, CR LF.
std::string PatternBytes(const std::string& name, const std::array<std::int32_t, 36>& words,
                         const std::array<std::int32_t, 36>& words2) {
  std::string bytes = name + "\r\n";
  for (std::size_t i = 1; i <= 35; ++i) {
    char line[24];
    std::snprintf(line, sizeof line, "%08X%08X\r\n", static_cast<unsigned>(static_cast<std::uint32_t>(words[i])),
                  static_cast<unsigned>(static_cast<std::uint32_t>(words2[i])));
    bytes += line;
  }
  return bytes;
}

bool Write(const std::string& name, const std::string& bytes) { return replaceFile(nativePath(name), bytes); }

// Removes a plain file; a missing one counts as removed. A folder of that name is no
// file of ours and is left alone.
bool RemoveFile(const std::string& name) {
  if (!FileExists(name)) return true;
  std::error_code ec;
  return std::filesystem::remove(nativePath(name), ec) && !ec;
}

bool Rename(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(nativePath(from), nativePath(to), ec);
  return !ec;
}

}  // namespace

int PatternNumber(const std::string& name) {
  const std::string wanted = RightTrim(name);
  const std::vector<std::string> names = PatternNames();
  for (std::size_t k = 0; k < names.size(); ++k)
    if (names[k] == wanted) return static_cast<int>(k) + 1;
  return 0;
}

PatternStatus PatternSave(const std::string& name, const std::array<std::int32_t, 36>& words,
                          const std::array<std::int32_t, 36>& words2, const std::vector<std::string>* conditions,
                          int& number) {
  const std::string trimmed = RightTrim(name);
  if (trimmed.empty()) return PatternStatus::NoSuchName;
  const std::vector<std::string> names = PatternNames();
  int n = PatternNumber(trimmed);
  if (n == 0) {
    if (names.size() >= static_cast<std::size_t>(kLastNumber)) return PatternStatus::Full;
    // Number 001 is "no pattern" to every reader: a first pattern saved in a folder
    // without it would be taken for none, so the "なし" file is made first.
    if (names.empty()) {
      static const std::array<std::int32_t, 36> kNone{};
      if (!Write(PatternFileName(1), PatternBytes("なし"_sj, kNone, kNone))) return PatternStatus::Failed;
      n = 2;
    } else {
      n = static_cast<int>(names.size()) + 1;
    }
  }
  // The conditions go first, so a new pattern never shows up without them.
  if (conditions) {
    std::string bytes = trimmed + "\r\n";
    for (const std::string& line : *conditions) bytes += line + "\r\n";
    if (!Write(SignFileName(n), bytes)) return PatternStatus::Failed;
  }
  if (!Write(PatternFileName(n), PatternBytes(trimmed, words, words2))) return PatternStatus::Failed;
  number = n;
  return PatternStatus::Ok;
}

PatternStatus PatternDelete(int number) {
  if (number < 2 || number > kLastNumber || !FileExists(PatternFileName(number))) return PatternStatus::NoSuchName;
  if (!RemoveFile(PatternFileName(number))) return PatternStatus::Failed;
  // The hole moves up one number a step. Each step moves the SIGN file before the LINE
  // file, so every number below the hole has its own conditions or none, never those
  // of its old neighbour.
  for (int f = number; f < kLastNumber; ++f) {
    if (!FileExists(PatternFileName(f + 1))) return RemoveFile(SignFileName(f)) ? PatternStatus::Ok : PatternStatus::Failed;
    const bool moved = FileExists(SignFileName(f + 1)) ? Rename(SignFileName(f + 1), SignFileName(f))
                                                       : RemoveFile(SignFileName(f));
    if (!moved || !Rename(PatternFileName(f + 1), PatternFileName(f))) return PatternStatus::Failed;
  }
  return RemoveFile(SignFileName(kLastNumber)) ? PatternStatus::Ok : PatternStatus::Failed;
}

}  // namespace zano
