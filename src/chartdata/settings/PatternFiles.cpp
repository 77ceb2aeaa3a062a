// Writing, deleting and renumbering the named-pattern files LINE-nnn.DEF / SIGN-nnn.DEF
// (their reader is LineRead and PatternNames in ChartSettings).
#include "settings/PatternFiles.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "SysFile.h"
#include "settings/ChartSettings.h"
#include "settings/ProcINIT.h"
#include "startup/SaveLeftovers.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/SaveList.h"

#include <algorithm>
#include <cstdio>
#include <optional>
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

PatternStepHook& StepHook() {
  static PatternStepHook hook;
  return hook;
}

// Before every rename or removal of a renumbering: where a test stops the process.
void Step() {
  if (StepHook()) StepHook()();
}

// Removes a plain file; a missing one counts as removed. A folder of that name is no
// file of ours and is left alone.
bool RemoveFile(const std::string& name) {
  if (!FileExists(name)) return true;
  Step();
  std::error_code ec;
  return sys::remove(nativePath(name), ec) && !ec;
}

bool Rename(const std::string& from, const std::string& to) {
  Step();
  std::error_code ec;
  sys::rename(nativePath(from), nativePath(to), ec);
  return !ec;
}

// The right-trimmed first line of a pattern file into `name`; nothing when there is no
// such file. False when the file is there but could not be read: no step may follow
// from a name that was never seen.
bool NameLine(const std::string& file, std::optional<std::string>& name) {
  name.reset();
  if (!FileExists(file)) return true;
  LineReader reader;
  std::string line;
  if (!reader.open(nativePath(file)) || (!reader.next(line) && reader.failed())) return false;
  name = RightTrim(line);
  return true;
}

// The numbers 2 .. 999 that have a file "<kind>-nnn.DEF", in order. False when the folder
// could not be listed: no file is renumbered or removed from a list that may lack some.
bool Numbers(const std::string& kind, std::vector<int>& numbers) {
  numbers.clear();
  bool unlisted = false;
  const std::vector<DirEntry> listed = DirList(0, Env().MenuDir + kind + "-???.DEF", unlisted);
  if (unlisted) return false;
  for (const DirEntry& e : listed) {
    const std::string& n = e.name;
    if (n.size() != kind.size() + 8) continue;
    int number = 0;
    for (std::size_t i = kind.size() + 1; i < kind.size() + 4; ++i)
      number = n[i] >= '0' && n[i] <= '9' && number >= 0 ? number * 10 + (n[i] - '0') : -1;
    if (number >= 2 && number <= kLastNumber) numbers.push_back(number);
  }
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  return true;
}

}  // namespace

PatternStepHook SetPatternStepHook(PatternStepHook hook) {
  PatternStepHook old = std::move(StepHook());
  StepHook() = std::move(hook);
  return old;
}

bool PatternSaveFinish() { return SaveListRecover(nativePath(PatternSaveList())); }

bool PatternGapsClose() {
  // A save stopped after its list names its files by number: it goes in first.
  if (!PatternSaveFinish()) return false;
  // Number 001 ("なし") never moves.
  std::vector<int> lines, signs;
  if (!Numbers("LINE", lines)) return false;
  int t = 2;
  for (const int j : lines) {
    if (j != t) {
      // The pattern at j takes number t. Its conditions are the SIGN file of its own
      // number, or the one a renumbering stopped by a crash had already moved to t (it
      // carries the pattern's name); a SIGN file at t of any other pattern is stale.
      std::optional<std::string> name, signName;
      if (!NameLine(PatternFileName(j), name)) return false;
      if (FileExists(SignFileName(j))) {
        if (!Rename(SignFileName(j), SignFileName(t))) return false;
      } else if (!NameLine(SignFileName(t), signName)) {
        return false;
      } else if (signName != name) {
        if (!RemoveFile(SignFileName(t))) return false;
      }
      if (!Rename(PatternFileName(j), PatternFileName(t))) return false;
    }
    ++t;
  }
  // Conditions past the last pattern belong to none, and would be taken by the next one.
  if (!Numbers("SIGN", signs)) return false;
  for (const int k : signs)
    if (k >= t && !RemoveFile(SignFileName(k))) return false;
  return true;
}

int PatternNumber(const std::string& name) {
  const std::string wanted = RightTrim(name);
  std::vector<std::string> names;
  if (!PatternNamesRead(names)) return -1;
  for (std::size_t k = 0; k < names.size(); ++k)
    if (names[k] == wanted) return static_cast<int>(k) + 1;
  return 0;
}

PatternStatus PatternSave(const std::string& name, const std::array<std::int32_t, 36>& words,
                          const std::array<std::int32_t, 36>& words2, const std::vector<std::string>* conditions,
                          int& number) {
  const std::string trimmed = RightTrim(name);
  if (trimmed.empty()) return PatternStatus::NoSuchName;
  // The number comes from the list: a stopped save or delete is finished first.
  if (!PatternGapsClose()) return PatternStatus::Failed;
  std::vector<std::string> names;
  if (!PatternNamesRead(names)) return PatternStatus::Failed;
  int n = PatternNumber(trimmed);
  if (n < 0) return PatternStatus::Failed;
  // The files of the pattern go in place together, whatever stops the save.
  SaveList save(nativePath(PatternSaveList()));
  if (n == 0) {
    if (names.size() >= static_cast<std::size_t>(kLastNumber)) return PatternStatus::Full;
    // Number 001 is "no pattern" to every reader: a first pattern saved in a folder
    // without it would be taken for none, so the "なし" file is made with it.
    if (names.empty()) {
      static const std::array<std::int32_t, 36> kNone{};
      save.replace(nativePath(PatternFileName(1)), PatternBytes("なし"_sj, kNone, kNone));
      n = 2;
    } else {
      n = static_cast<int>(names.size()) + 1;
    }
  }
  if (conditions) {
    std::string bytes = trimmed + "\r\n";
    for (const std::string& line : *conditions) bytes += line + "\r\n";
    save.replace(nativePath(SignFileName(n)), std::move(bytes));
  } else if (n > static_cast<int>(names.size()) && !RemoveFile(SignFileName(n))) {
    // A new pattern without conditions has none, whatever an earlier crash left under
    // its number.
    return PatternStatus::Failed;
  }
  save.replace(nativePath(PatternFileName(n)), PatternBytes(trimmed, words, words2));
  // Incomplete: the list stands, and the next reader would put the rest in place; it is
  // finished now, so that the save is judged by what that reader would find.
  const SaveListStatus status = save.commit();
  if (status == SaveListStatus::Incomplete ? !PatternSaveFinish() : status != SaveListStatus::Ok)
    return PatternStatus::Failed;
  number = n;
  return PatternStatus::Ok;
}

PatternStatus PatternDelete(int number) {
  if (!PatternSaveFinish()) return PatternStatus::Failed;
  if (number < 2 || number > kLastNumber || !FileExists(PatternFileName(number))) return PatternStatus::NoSuchName;
  // The pattern is gone with its LINE file; moving the later ones down is the closing of
  // the gap it leaves, the same steps a crash in the middle is finished with.
  if (!RemoveFile(PatternFileName(number))) return PatternStatus::Failed;
  return PatternGapsClose() ? PatternStatus::Ok : PatternStatus::Failed;
}

}  // namespace zano
