/*
 * Builds file names from the shared folder settings, which the routines read through Env() on each
 * call, so a changed folder takes effect at the next one. Product codes must pass IsPlainCode
 * before they enter a name. PathExpand fills templates, finding its tokens character by character
 * in CP932 text. TakeRead and TakeAll return the stored templates unexpanded, so their tokens
 * still have to go through PathExpand.
 */
#include "ProcINIT.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zano {

Environment& Env() {
  static Environment env;
  return env;
}

// Assigns into the same object, so references taken from Env() earlier stay valid and see the
// defaults.
void ResetEnvironment() { Env() = Environment(); }

bool IsPlainCode(const std::string& code) {
  if (code.size() != 4) return false;
  for (char ch : code) {
    // Explicit ranges keep the result independent of the locale and of the sign of `char`.
    const bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (!alnum) return false;
  }
  return true;
}

namespace {
// Stock codes and stock groups sort from "1000" to "9999" as text.
bool IsStockCode(const std::string& code) { return code >= "1000" && code <= "9999"; }
}  // namespace

int DataPath(const std::string& code, std::string& local, std::string& cd) {
  local.clear();
  cd.clear();
  if (!IsPlainCode(code)) return 0;
  const Environment& e = Env();
  // "1301" gives CorpDir + "1000\1301" and 4; "PP11" sorts after "9999" and gives HostDir +
  // "PP11\" and 6.
  if (IsStockCode(code)) {
    const std::string group = code.substr(0, 1) + "000\\" + code;
    local = e.CorpDir + group;
    if (!e.CdRoot.empty()) cd = e.CdRoot + "ZANO\\HOST\\CORP\\" + group;
    return 4;
  }
  local = e.HostDir + code + "\\";
  if (!e.CdRoot.empty()) cd = e.CdRoot + "ZANO\\HOST\\DATA\\" + code + "\\";
  return 6;
}

int DataDirMake(const std::string& code) {
  if (!IsPlainCode(code)) return 2;
  const Environment& e = Env();
  // For a stock only the group folder is made, "1000" for "1301", because the code itself begins
  // the file name.
  const std::string folder =
      IsStockCode(code) ? e.CorpDir + code.substr(0, 1) + "000" : e.HostDir + code;
  std::error_code ec;
  const std::filesystem::path p = nativePath(folder);
  if (!std::filesystem::is_directory(p, ec)) std::filesystem::create_directories(p, ec);
  return 0;
}

namespace {

// The first occurrence of `token` that starts on a character boundary: a token is
// never found inside a double-byte character whose trail byte happens to be a letter.
std::size_t FindToken(const std::string& s, const std::string& token, std::size_t from = 0) {
  // The walk starts at 0 even when `from` is larger, since only a walk from the start knows where
  // characters begin.
  std::size_t i = 0;
  while (i < s.size()) {
    if (i >= from && s.compare(i, token.size(), token) == 0) return i;
    i += isCp932Lead(static_cast<unsigned char>(s[i])) ? 2 : 1;
  }
  return std::string::npos;
}

void ReplaceFirst(std::string& s, const std::string& token, const std::string& with) {
  const std::size_t at = FindToken(s, token);
  if (at != std::string::npos) s.replace(at, token.size(), with);
}

void ReplaceEvery(std::string& s, const std::string& token, const std::string& with) {
  // Replaced text is not searched again, so a folder that itself holds the token
  // cannot make this loop forever.
  std::size_t at = FindToken(s, token);
  while (at != std::string::npos) {
    s.replace(at, token.size(), with);
    at = FindToken(s, token, at + with.size());
  }
}

}  // namespace

std::string PathExpand(int date, const std::string& templ) {
  // The last eight characters of the date's text, blank-padded on the left.
  char buf[16];
  const int n = std::snprintf(buf, sizeof buf, "%8d", date);
  // 20240305 turns "yymmdd" into "240305"; a date of 0 becomes seven blanks and "0".
  const std::string d(buf + (n > 8 ? n - 8 : 0), 8);

  std::string s = templ;
  if (FindToken(s, "yyyy") != std::string::npos) ReplaceFirst(s, "yyyy", d.substr(0, 4));
  else ReplaceFirst(s, "yy", d.substr(2, 2));
  ReplaceFirst(s, "mm", d.substr(4, 2));
  ReplaceFirst(s, "dd", d.substr(6, 2));

  const Environment& e = Env();
  // Folders go in after the date, so an "mm" or "dd" inside a folder name is not taken for a date
  // token.
  ReplaceFirst(s, "%DATA%", e.DataDir);
  ReplaceFirst(s, "%HOST%", e.HostDir);
  ReplaceEvery(s, "%CONV%", e.ConvDir);
  ReplaceFirst(s, "%TERM%", e.TermDir);
  ReplaceFirst(s, "%CORP%", e.CorpDir);
  ReplaceEvery(s, "%INFO%", e.InfoDir);
  return s;
}

std::string TakeRead(int kind) {
  RecordFile f;
  std::string rec;
  // Records count from 1; a smaller kind, a failed open and a failed read all give the same empty
  // text.
  if (kind < 1 || !f.open(nativePath(Env().DataDir + "TAKE0000.DEF"), RecordFile::Mode::Read, kTakeRecLen) ||
      f.read(kind, rec) != IoStatus::Ok)
    return {};
  return field::getTrimmed(rec, 0, kTakeTemplateLen);
}

std::vector<std::string> TakeAll() {
  std::vector<std::string> out;
  RecordFile f;
  if (!f.open(nativePath(Env().DataDir + "TAKE0000.DEF"), RecordFile::Mode::Read, kTakeRecLen)) return out;
  std::string rec;
  // The first read that is not Ok ends the list, whether it is the end of the file or an error.
  for (std::int64_t n = 1; f.read(n, rec) == IoStatus::Ok; ++n)
    out.push_back(field::getTrimmed(rec, 0, kTakeTemplateLen));
  return out;
}

}  // namespace zano
