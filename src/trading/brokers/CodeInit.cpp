/*
 * Turns product codes into fixed-width lines and keeps two lists of them, with one mark beside
 * each line. Load decides between the initial list and the account's own, then has Read fill both
 * sides. The moves reorder or transfer lines together with their marks and set `dirty`. Write cuts
 * the code back out of each left line, so the label must stay in the first four bytes.
 */
#include "brokers/CodeInit.h"

#include "Cp932.h"
#include "NativePath.h"
#include "brokers/BrokerFiles.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"

#include <algorithm>
#include <filesystem>

namespace zano {

using namespace literals;

namespace {

std::vector<std::string> Lines(const std::vector<std::string>& codes) {
  std::vector<std::string> lines;
  for (const std::string& code : codes) {
    std::string line = CodeInitLine(code);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Account 7 looks for CODE0007.DEF. The range check comes first because the padding subtracts the
// number's length from 4.
bool OwnFile(const std::string& folder, int account) {
  if (account < 1 || account > kAccountMax) return false;
  std::string n = std::to_string(account);
  n.insert(0, 4 - n.size(), '0');
  std::error_code ec;
  return std::filesystem::exists(nativePath(folder + "CODE" + n + ".DEF"), ec);
}

// Moves the marked lines of `from` to the end of `to`, in their order.
void MoveMarked(std::vector<std::string>& from, std::vector<bool>& fromMarks, std::vector<std::string>& to,
                std::vector<bool>& toMarks) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (fromMarks[i])
      to.push_back(from[i]);
    else
      kept.push_back(from[i]);
  }
  from = std::move(kept);
  // Both mark lists must match their lines in length after a move, so both are rebuilt with
  // nothing marked.
  fromMarks.assign(from.size(), false);
  toMarks.assign(to.size(), false);
}

}  // namespace

std::string CodeInitLine(const std::string& code) {
  const int r = CodeIndex(ByteLeft(code, 4));
  if (r <= 0) return {};
  // The key holds the label in bytes 0 to 3 and the name's key in bytes 4 to 7.
  const std::string key = Codes().CodeKeys[static_cast<std::size_t>(r)];
  std::string rec;
  Codes().CodeFile.read(r, rec);
  // An empty record counts as class blank, which leaves the ministry empty.
  const char kind = rec.empty() ? ' ' : rec[0];
  const std::string ministry = kind == '1' ? "通産"_sj : kind == '2' ? "農水"_sj : kind == 'A' ? "大蔵"_sj : "";
  return key.substr(0, 4) + "  " + BytePad(CodeName(key.substr(4, 4)), 24) + "  " + ministry;
}

CodeInit::CodeInit(std::string dir, int n) : folder(std::move(dir)), account(n) {}

void CodeInit::Load() {
  useInitial = account == 0 || !OwnFile(folder, account);
  Read();
  dirty = false;
}

void CodeInit::Read() {
  BrokerStatus initialRead = BrokerStatus::Ok, ownRead = BrokerStatus::Ok;
  const std::vector<std::string> initial = Lines(CodeListRead(folder, 0, nullptr, &initialRead));
  if (useInitial) {
    list1 = initial;
    list2.clear();
  } else {
    list2 = initial;
    list1 = Lines(CodeListRead(folder, account, nullptr, &ownRead));
    // Both sides come from CodeInitLine, so equal products give equal text and can be matched by
    // whole line.
    for (const std::string& line : list1) {
      const auto at = std::find(list2.begin(), list2.end(), line);
      if (at != list2.end()) list2.erase(at);
    }
  }
  unread = initialRead == BrokerStatus::Failed || ownRead == BrokerStatus::Failed;
  marks1.assign(list1.size(), false);
  marks2.assign(list2.size(), false);
  if (!marks1.empty()) marks1[0] = true;
  if (!marks2.empty()) marks2[0] = true;
}

bool CodeInit::Write() {
  // Saving after a failed read would replace the file with a list that lacks its lines.
  if (unread) return false;
  std::vector<std::string> codes;
  for (const std::string& line : list1) codes.push_back(line.substr(0, 4));
  const bool ok = CodeListWrite(folder, account, codes, useInitial) == BrokerStatus::Ok;
  if (ok) dirty = false;
  return ok;
}

CodeInit::Typed CodeInit::Type(const std::string& text) {
  Typed t;
  const int r = CodeIndex(text);
  if (r <= 0) return t;
  const std::string key = Codes().CodeKeys[static_cast<std::size_t>(r)];
  t.label = key.substr(0, 4);
  t.name = CodeName(key.substr(4, 4));
  // The left list is searched first, and a hit there ends the search.
  for (int k = 1; k <= 2 && t.list == 0; ++k) {
    const std::vector<std::string>& list = k == 1 ? list1 : list2;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i].compare(0, 4, t.label) == 0) {
        t.list = k;
        t.row = static_cast<int>(i);
        break;
      }
  }
  t.newEnabled = t.list == 0;
  return t;
}

void CodeInit::New(const std::string& text) {
  const Typed t = Type(text);
  if (!t.newEnabled) return;
  list1.push_back(CodeInitLine(t.label));
  marks1.push_back(false);
  dirty = true;
}

void CodeInit::Up() {
  // Going from the top moves a marked run as a block: A, B*, C* becomes B*, C*, A.
  for (std::size_t i = 1; i < list1.size(); ++i)
    if (marks1[i]) {
      std::swap(list1[i], list1[i - 1]);
      const bool m = marks1[i];
      marks1[i] = marks1[i - 1];
      marks1[i - 1] = m;
    }
  dirty = true;
}

void CodeInit::Down() {
  // The decrement in the test makes the first index size - 2, the last line that has one below it.
  // Lists under two lines skip the loop, which also keeps size - 1 from wrapping at zero.
  for (std::size_t i = list1.size() < 2 ? 0 : list1.size() - 1; i-- > 0;)
    if (marks1[i]) {
      std::swap(list1[i], list1[i + 1]);
      const bool m = marks1[i];
      marks1[i] = marks1[i + 1];
      marks1[i + 1] = m;
    }
  dirty = true;
}

void CodeInit::Add() {
  MoveMarked(list2, marks2, list1, marks1);
  dirty = true;
}

void CodeInit::Remove() {
  MoveMarked(list1, marks1, list2, marks2);
  dirty = true;
}

}  // namespace zano
