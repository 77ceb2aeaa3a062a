#include "settings/ProcINIT.h"

#include "settings/EnvRead.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "RecordFile.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

namespace zano {

Environment& Env() {
  static Environment env;
  return env;
}

void ResetEnvironment() { Env() = Environment(); }

bool IsPlainCode(const std::string& code) {
  if (code.size() != 4) return false;
  for (char ch : code) {
    const bool alnum = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (!alnum) return false;
  }
  return true;
}

bool IsStockCode(const std::string& code) { return code >= "1000" && code <= "9999"; }

int DataPath(const std::string& code, std::string& local, std::string& cd) {
  local.clear();
  cd.clear();
  if (!IsPlainCode(code)) return 0;
  const Environment& e = Env();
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
  const std::string d(buf + (n > 8 ? n - 8 : 0), 8);

  std::string s = templ;
  if (FindToken(s, "yyyy") != std::string::npos) ReplaceFirst(s, "yyyy", d.substr(0, 4));
  else ReplaceFirst(s, "yy", d.substr(2, 2));
  ReplaceFirst(s, "mm", d.substr(4, 2));
  ReplaceFirst(s, "dd", d.substr(6, 2));

  const Environment& e = Env();
  ReplaceFirst(s, "%DATA%", e.DataDir);
  ReplaceFirst(s, "%HOST%", e.HostDir);
  ReplaceEvery(s, "%CONV%", e.ConvDir);
  ReplaceFirst(s, "%TERM%", e.TermDir);
  ReplaceFirst(s, "%CORP%", e.CorpDir);
  ReplaceEvery(s, "%INFO%", e.InfoDir);
  return s;
}

namespace {

// The templates as the one reader finds them; a damaged file is told and gives none.
Records TakeRecords() {
  const std::string name = Env().DataDir + "TAKE0000.DEF";
  Records file = ReadRecords(nativePath(name), kTakeRecLen, ParseOf(TakeRecKind()));
  if (file.state == RecordsState::Damaged) ReportDamagedFile(name);
  return file;
}

}  // namespace

bool LineRecordParses(std::string_view record) {
  return record.size() >= 2 && record.substr(record.size() - 2) == "\r\n";
}

// ---- The settings record kinds ------------------------------------------------------------

namespace {

RecordField SetText(const char* name, std::size_t offset, std::size_t width) {
  return {.name = name, .offset = offset, .width = width, .type = FieldType::Text};
}
RecordField SetChars(const char* name, std::size_t offset, const char* allowed) {
  return {.name = name, .offset = offset, .width = 1, .type = FieldType::Chars, .allowed = allowed};
}
RecordField SetLiteral(const char* name, std::size_t offset, const char* bytes) {
  return {.name = name, .offset = offset, .width = std::string_view(bytes).size(), .type = FieldType::Literal,
          .allowed = bytes};
}
RecordField SetNumber(const char* name, std::size_t offset, std::size_t width, double low, double high) {
  return {.name = name, .offset = offset, .width = width, .type = FieldType::Number, .low = low, .high = high,
          .allowed = "", .blankAllowed = true};
}

// Blanks to the CR LF: the place a writer leaves for a record it has not filled.
bool BlankLine(std::string_view rec) { return rec.ends_with("\r\n") && BlankRecord(rec); }

const RecordKind kPortRec{
    .name = "port settings",
    .length = initrec::kLength,
    .fields = {SetText("Ident", initrec::kIdent, initrec::kIdentLen),
               SetNumber("Saver", initrec::kSaver, initrec::kSaverLen, 0, 999),
               SetText("PortName", initrec::kPortName, initrec::kPortNameLen),
               SetText("Reserved1", initrec::kReserved1, initrec::kReserved1Len),
               SetChars("ListTheme", initrec::kListTheme, "012"),
               SetChars("GrphTheme", initrec::kGrphTheme, "012"),
               SetChars("PrintColor", initrec::kPrintColor, "01"),
               SetChars("Speed", initrec::kSpeed, " 0123456789"),
               SetChars("DialKind", initrec::kDialKind, "TP"),
               SetText("Prefix", initrec::kPrefix, initrec::kPrefixLen),
               SetNumber("Calls", initrec::kCalls, initrec::kCallsLen, 0, 999),
               SetNumber("Wait", initrec::kWait, initrec::kWaitLen, 0, 999),
               SetText("Reserved2", initrec::kReserved2, initrec::kReserved2Len),
               SetText("Modem0", initrec::kModem, initrec::kModemLen),
               SetText("Modem1", initrec::kModem + initrec::kModemLen, initrec::kModemLen),
               SetText("Modem2", initrec::kModem + 2 * initrec::kModemLen, initrec::kModemLen),
               SetLiteral("LineEnd", initrec::kLength - 2, "\r\n")},
    // The blank lines written before a port's record; record 1 among them still names the
    // port in use.
    .freeRecord =
        [](std::string_view rec) {
          std::string blanked(rec);
          blanked.replace(initrec::kPortName, initrec::kPortNameLen, initrec::kPortNameLen, ' ');
          return BlankLine(blanked) && FieldParses(SetText("PortName", initrec::kPortName, initrec::kPortNameLen), rec);
        },
    .rule = {},
    .files = {"DATA/INIT0000.DEF"},
};
const RecordKindRegistrar kPortRecRegistered(kPortRec);

constexpr std::size_t kLinkItemBytes = 80;
constexpr std::size_t kLinkPathAt = 4;
constexpr std::size_t kLinkPathBytes = 74;

std::vector<RecordField> LinkFields() {
  static const char* const kNames[3][4] = {{"Item1On", "Item1Gap", "Item1Path", "Item1End"},
                                           {"Item2On", "Item2Gap", "Item2Path", "Item2End"},
                                           {"Item3On", "Item3Gap", "Item3Path", "Item3End"}};
  std::vector<RecordField> f;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t at = k * kLinkItemBytes;
    f.push_back(SetChars(kNames[k][0], at, "01"));
    f.push_back(SetLiteral(kNames[k][1], at + 1, "   "));
    f.push_back(SetText(kNames[k][2], at + kLinkPathAt, kLinkPathBytes));
    f.push_back(SetLiteral(kNames[k][3], at + kLinkPathAt + kLinkPathBytes, "  "));
  }
  f.push_back(SetLiteral("Tail", 3 * kLinkItemBytes, "              "));
  f.push_back(SetLiteral("LineEnd", kInitLinkRecLen - 2, "\r\n"));
  return f;
}

const RecordKind kInitLinkRec{
    .name = "outside programs",
    .length = kInitLinkRecLen,
    .fields = LinkFields(),
    .freeRecord = {},
    .rule = {},
    .files = {"DATA/INIT0001.DEF"},
};
const RecordKindRegistrar kInitLinkRecRegistered(kInitLinkRec);

const RecordKind kTakeRec{
    .name = "output template",
    .length = kTakeRecLen,
    .fields = {SetText("Template", 0, kTakeTemplateLen), SetLiteral("LineEnd", kTakeTemplateLen, "\r\n")},
    .freeRecord = {},
    .rule = {},
    .files = {"DATA/TAKE0000.DEF"},
};
const RecordKindRegistrar kTakeRecRegistered(kTakeRec);

const RecordKind kCorpMulRec{
    .name = "corp multiplier",
    .length = kCorpMulRecLen,
    .fields = {{.name = "Code", .offset = 0, .width = 4, .type = FieldType::Digits, .low = 0, .high = 9999,
                .allowed = "", .blankAllowed = true},
               SetLiteral("Comma", 4, ","),
               SetNumber("Multiplier", 5, 5, -9999, 99999),
               SetLiteral("LineEnd", 10, "\r\n")},
    .freeRecord = {},
    .rule = {},
    .files = {"DATA/CORP_GPK.DAT", "DATA/CORP_GPO.DAT"},
};
const RecordKindRegistrar kCorpMulRecRegistered(kCorpMulRec);

}  // namespace

const RecordKind& PortRecKind() { return kPortRec; }
const RecordKind& InitLinkRecKind() { return kInitLinkRec; }
const RecordKind& TakeRecKind() { return kTakeRec; }
const RecordKind& CorpMulRecKind() { return kCorpMulRec; }

std::string TakeRead(int kind) {
  const Records file = TakeRecords();
  if (!file.usable() || kind < 1 || kind > file.count) return {};
  return field::getTrimmed(file.record(kind), 0, kTakeTemplateLen);
}

std::vector<std::string> TakeAll() {
  std::vector<std::string> out;
  const Records file = TakeRecords();
  if (!file.usable()) return out;
  for (std::int64_t n = 1; n <= file.count; ++n) out.push_back(field::getTrimmed(file.record(n), 0, kTakeTemplateLen));
  return out;
}

// ---- The environment file ----------------------------------------------------------

using namespace literals;

namespace {

constexpr char kInfoWin[] = "INFO-WIN.DEF";

struct DirKey {
  const char* key;
  std::string Environment::*global;
};
constexpr DirKey kDirKeys[] = {
    {"AUTO", &Environment::AutoDir}, {"DATA", &Environment::DataDir}, {"HOST", &Environment::HostDir},
    {"CONV", &Environment::ConvDir}, {"TERM", &Environment::TermDir}, {"CORP", &Environment::CorpDir},
    {"INFO", &Environment::InfoDir}, {"MENU", &Environment::MenuDir},
};

struct LimitKey {
  const char* key;
  int Environment::*global;
};
constexpr LimitKey kLimitKeys[] = {
    {"MaxGOOD", &Environment::MaxGood}, {"MaxHIST", &Environment::MaxHist}, {"MaxBOOK", &Environment::MaxBook},
    {"MaxINFO", &Environment::MaxInfo}, {"MaxLIST", &Environment::MaxList},
};

bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The comma-separated items of one line: blanks around an item are dropped and a
// double-quoted item loses its quotes (what follows its closing quote up to the next
// comma is dropped too). ",", '"' and blanks are never trail bytes of CP932, so the
// bytes can be scanned directly.
void SplitItems(std::string_view line, std::vector<std::string>& items) {
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t comma;
    if (i < line.size() && line[i] == '"') {
      const std::size_t close = line.find('"', i + 1);
      items.emplace_back(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
      comma = close == std::string_view::npos ? close : line.find(',', close + 1);
    } else {
      comma = line.find(',', i);
      items.emplace_back(TrimBlanks(line.substr(i, comma == std::string_view::npos ? comma : comma - i)));
    }
    if (comma == std::string_view::npos) return;
    i = comma + 1;
  }
}

// The largest environment file read: far above any the settings window writes (a title,
// two sections, comments), far below what would hold the start up.
constexpr std::int64_t kEnvFileMostBytes = std::int64_t{16} << 20;

// 0 read, 1 missing, 2 there but not read (no regular file, too long, a failed read).
int ReadItems(const std::string& file, std::vector<std::string>& items) {
  std::string text;
  switch (ReadFileWhole(nativePath(file), text, kEnvFileMostBytes)) {
    case ReadStatus::Missing: return 1;
    case ReadStatus::Failed: return 2;
    case ReadStatus::Ok: break;
  }
  // Lines end in CR LF, or a bare LF or CR, as the line reader takes them.
  const std::string_view all(text);
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = all.size();
    SplitItems(all.substr(at, end - at), items);
    at = end;
    if (at < all.size() && all[at] == '\r') ++at;
    else if (at < all.size()) ++at;  // a bare LF
    if (at < all.size() && all[at] == '\n' && all[at - 1] == '\r') ++at;
  }
  return 0;
}

// One item of the file; `section` is the section the item is in. The switch of
// environments reads neither the AUTO key nor the limits. A folder value longer than a
// path is refused into `refused`.
void ApplyItem(const std::string& item, std::string& section, bool withAutoAndLimits,
               std::vector<std::string>* refused = nullptr) {
  Environment& e = Env();
  if (StartsWith(item, "*")) {
    section = TrimBlanks(std::string_view(item).substr(1));
  } else if (section == "D") {
    for (const DirKey& k : kDirKeys) {
      if (!withAutoAndLimits && k.global == &Environment::AutoDir) continue;
      if (!StartsWith(item, k.key)) continue;
      int start = 0;
      std::string value = DefValue(start, item);
      if (value.size() > kFolderMostBytes) {
        if (refused) refused->push_back(std::string(k.key) + "=" + value.substr(0, 40));
        continue;
      }
      e.*k.global = std::move(value);
    }
  } else if (section == "F" && withAutoAndLimits) {
    // The value is the four characters after the seven-letter key and its "=".
    for (const LimitKey& k : kLimitKeys)
      if (StartsWith(item, k.key)) e.*k.global = ValInt(ByteMid(item, 9, 4));
  }
}

}  // namespace

std::string DefValue(int& start, std::string_view line) {
  const std::size_t eq = line.find('=');
  const std::size_t from = eq == std::string_view::npos ? 0 : eq + 1;
  std::size_t end = from;
  while (end < line.size() && line[end] != ';' && line[end] != '\t') ++end;
  start = static_cast<int>(end) + 1;
  return std::string(line.substr(from, end - from));
}

int EnvRead() { return EnvReadChecked(nullptr); }

int EnvReadChecked(std::vector<std::string>* refused) {
  Environment& e = Env();
  const Environment defaults;
  for (const DirKey& k : kDirKeys) e.*k.global = defaults.*k.global;
  for (const LimitKey& k : kLimitKeys) e.*k.global = defaults.*k.global;
  e.Title.clear();

  std::vector<std::string> items;
  if (const int read = ReadItems(e.EnvFile, items); read != 0) return read;
  if (!items.empty()) e.Title = items.front().substr(0, kFolderMostBytes);
  std::string section;
  for (const std::string& item : items) ApplyItem(item, section, true, refused);
  return 0;
}

std::string EnvProblemsText(const std::string& file, int status, const std::vector<std::string>& refused) {
  // The file's name is the program's own choice or a plain name of the program folder.
  if (status == 2) return file + " を読めません（普通のファイルでないか、大きすぎるか、読み込みに失敗しました）。"_sj;
  if (refused.empty()) return {};
  std::string text = file + " の次の設定はフォルダの名前として長すぎるため、使わずに既定のフォルダにしました。"_sj;
  for (const std::string& r : refused) text += "\n"_sj + r + "…"_sj;
  return text;
}

int EnvSwitch(const std::string& name) {
  Environment& e = Env();
  // Remembering the environment for the next start must not keep this one from
  // being switched to.
  replaceFile(nativePath(kInfoWin), name + "\r\n");
  e.EnvFile = name;

  const Environment defaults;
  for (const DirKey& k : kDirKeys)
    if (k.global != &Environment::AutoDir) e.*k.global = defaults.*k.global;
  e.Title.clear();

  std::vector<std::string> items, refused;
  const int status = ReadItems(name, items);
  if (!items.empty()) {
    e.Title = items.front().substr(0, kFolderMostBytes);
    std::string section;
    for (std::size_t i = 1; i < items.size(); ++i) ApplyItem(items[i], section, false, &refused);
  }
  if (const std::string told = EnvProblemsText(name, status, refused); !told.empty())
    tellUser(QStringLiteral("ザノ"), cp932ToQString(told), MbExclamation);

  RestoreInitCopies(e.MenuDir);
  CodeTableLoad(false);
  PortRecordRead(1);
  return status;
}

std::string InfoWinRead() {
  LineReader reader;
  std::string line;
  if (!reader.open(nativePath(kInfoWin)) || !reader.next(line)) return {};
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

int RestoreInitCopies(const std::string& folder, std::vector<std::string>* failed) {
  int copied = 0;
  // A folder without INIT has nothing to restore; one whose INIT cannot be listed may
  // lack files it would have restored, and is named with them.
  bool unlisted = false;
  const std::vector<DirEntry> listed = DirList(0, folder + "INIT\\*.*", unlisted);
  if (unlisted && failed && NameTaken(folder + "INIT")) failed->push_back(folder + "INIT\\");
  for (const DirEntry& entry : listed) {
    if ((entry.attrs & AttrFolder) || entry.name == "." || entry.name == "..") continue;
    std::error_code ec;
    const std::filesystem::path target = nativePath(folder + entry.name);
    if (std::filesystem::exists(target, ec)) continue;
    if (copyFile(nativePath(folder + "INIT\\" + entry.name), target, false))
      ++copied;
    else if (failed && errno != EEXIST)
      failed->push_back(folder + entry.name);
  }
  return copied;
}

namespace {

// A key line of the environment file: its key, the first two characters of the field's
// label in the settings window, which begin the comment written behind the value
// ("個人(DATA)=", ... "マｸﾛ(AUTO)="), and the value in the window and in the environment.
template <typename T>
struct EnvLine {
  const char* key;
  const char* labelHead;  // UTF-8
  T EnvSettings::*value;
  T Environment::*global;
};
using FolderLine = EnvLine<std::string>;
using LimitLine = EnvLine<int>;

constexpr FolderLine kFolders[] = {
    {"DATA", "個人", &EnvSettings::DataDir, &Environment::DataDir},
    {"MENU", "専用", &EnvSettings::MenuDir, &Environment::MenuDir},
    {"HOST", "共通", &EnvSettings::HostDir, &Environment::HostDir},
    {"CONV", "ログ", &EnvSettings::ConvDir, &Environment::ConvDir},
    {"TERM", "料金", &EnvSettings::TermDir, &Environment::TermDir},
    {"CORP", "株価", &EnvSettings::CorpDir, &Environment::CorpDir},
    {"INFO", "市況", &EnvSettings::InfoDir, &Environment::InfoDir},
    {"AUTO", "マｸ", &EnvSettings::AutoDir, &Environment::AutoDir},
};
constexpr LimitLine kLimits[] = {
    {"MaxGOOD", "建玉", &EnvSettings::MaxGood, &Environment::MaxGood},
    {"MaxHIST", "落玉", &EnvSettings::MaxHist, &Environment::MaxHist},
    {"MaxBOOK", "帳簿", &EnvSettings::MaxBook, &Environment::MaxBook},
    {"MaxINFO", "市況", &EnvSettings::MaxInfo, &Environment::MaxInfo},
    {"MaxLIST", "帳票", &EnvSettings::MaxList, &Environment::MaxList},
};

}  // namespace

EnvSettings EnvSettingsNow() {
  const Environment& e = Env();
  EnvSettings v;
  for (const FolderLine& f : kFolders) v.*f.value = e.*f.global;
  for (const LimitLine& l : kLimits) v.*l.value = e.*l.global;
  return v;
}

int EnvRewrite(const EnvSettings& values) {
  const std::string folderNote = "ﾃﾞｰﾀﾃﾞｨﾚｸﾄﾘ"_sj;

  Environment& e = Env();
  LineReader reader;
  if (!reader.open(nativePath(e.EnvFile))) return EnvRewriteNoFile;

  std::string out, line;
  std::vector<std::string Environment::*> foldersSet;
  std::vector<std::pair<int Environment::*, int>> limitsSet;
  while (reader.next(line)) {
    bool done = false;
    for (const FolderLine& f : kFolders) {
      if (!StartsWith(line, std::string(f.key) + "=")) continue;
      const std::string& text = values.*f.value;
      // The comments line up at column 33 when TABs are eight wide.
      const int tabs = std::max(1, static_cast<int>(std::floor((32 - ByteLen(text)) / 4.0)));
      out += std::string(f.key) + "=" + text + std::string(tabs, '\t') + ";" + utf8ToCp932(f.labelHead) + folderNote;
      foldersSet.push_back(f.global);
      done = true;
      break;
    }
    if (!done) {
      for (const LimitLine& l : kLimits) {
        if (!StartsWith(line, std::string(l.key) + "=")) continue;
        const int limit = std::clamp(values.*l.value, 0, kRowLimitTop);
        out += std::string(l.key) + "=" + FormatLong("###0", limit) + "\t\t\t\t\t;" + utf8ToCp932(l.labelHead);
        limitsSet.emplace_back(l.global, limit);
        done = true;
        break;
      }
    }
    if (!done) out += line;
    out += "\r\n";
  }
  // A file read only in part would be written back without its other lines.
  if (reader.failed()) return EnvRewriteNoFile;
  reader.close();

  // Written beside the old file and renamed over it: a crash leaves one or the other.
  if (!replaceFile(nativePath(e.EnvFile), out)) return EnvRewriteNotSaved;

  for (const FolderLine& f : kFolders)
    if (std::find(foldersSet.begin(), foldersSet.end(), f.global) != foldersSet.end()) e.*f.global = values.*f.value;
  for (const auto& [global, value] : limitsSet) e.*global = value;
  return EnvRewriteOk;
}

// ---- Port records ------------------------------------------------------------------------

int PortNumber(std::string_view record) {
  const std::string name = field::getText(record, initrec::kPortName, initrec::kPortNameLen);
  std::string_view trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  if (trimmed == "標準ﾎﾟｰﾄ"_sj) return 1;

  std::size_t at = 0;
  for (int n = 1; n < 4 && at < name.size(); ++n) at += isCp932Lead(static_cast<unsigned char>(name[at])) ? 2 : 1;
  if (at >= name.size()) return 0;
  const std::size_t len = isCp932Lead(static_cast<unsigned char>(name[at])) ? 2 : 1;
  const std::string digit = ToHalfWidth(std::string_view(name).substr(at, len));
  return digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9' ? digit[0] - '0' : 0;
}

bool PortRecordRead(int port, bool* unread) {
  // A file cut short or added to is no port record to go on with, nor one to save over.
  const Records file = ReadRecords(nativePath(Env().DataDir + "INIT0000.DEF"), initrec::kLength, ParseOf(kPortRec));
  if (unread) *unread = !file.usable();
  if (!file.usable() || port < 1 || port > file.count) return false;
  Env().PortRecord = std::string(file.record(port));
  return true;
}

int PortSelect() {
  // Start-up has no window to refuse: a port file that cannot be taken is told here.
  bool unread = false;
  PortRecordRead(1, &unread);
  if (unread) ReportDamagedFile(Env().DataDir + "INIT0000.DEF");
  const int port = PortNumber(Env().PortRecord);
  PortRecordRead(port);
  return port;
}

int PortRead() {
  PortRecordRead(1);
  const int port = PortNumber(Env().PortRecord);
  std::string& rec = Env().PortRecord;
  using namespace initrec;
  field::putText(rec, kPortName, kPortNameLen, "");
  field::putText(rec, kDialKind, 1, "");
  field::putText(rec, kPrefix, kPrefixLen, "");
  field::putText(rec, kReserved2, kReserved2Len, "");
  field::putText(rec, kModem, 3 * kModemLen, "");
  PortRecordRead(port);
  return port;
}

// ---- Outside stock-data sources ---------------------------------------------------------

namespace {

constexpr int kLinkItemLen = 80;
constexpr int kLinkPath = 4;
constexpr int kLinkPathLen = 74;

PairTable EmptyPairs() { return PairTable{std::vector<std::int32_t>{0}, std::vector<std::int32_t>{0}}; }

std::filesystem::path LinkFile() { return nativePath(Env().DataDir + "INIT0001.DEF"); }

// The day index of a chart-program file: every record's date with its record number,
// in date order. The newest date goes to (0, 0), its record to NetDeLast.
void NetDeBuild(const RecordFile& file) {
  Environment& e = Env();
  std::int64_t n = file.count();
  if (n > kNetDeMaxRecords || !file.whole()) {
    ReportDamagedFile(systemName(file.path()));
    n = 0;
  }
  std::string rec;
  std::int32_t newest = 0, last = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> days;  // date, record
  days.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 1; i <= n; ++i) {
    rec.clear();
    const int date = file.read(i, rec) == IoStatus::Ok ? NetDeDate(rec) : 0;
    days.emplace_back(date, static_cast<std::int32_t>(i));
    if (date > newest) {
      newest = date;
      last = static_cast<std::int32_t>(i);
    }
  }
  // In date order, records of one date in file order: a stable sort keeps them as they
  // came, as an insertion sort would, in n log n.
  std::stable_sort(days.begin(), days.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  PairTable t{std::vector<std::int32_t>(days.size() + 1, 0), std::vector<std::int32_t>(days.size() + 1, 0)};
  for (std::size_t i = 0; i < days.size(); ++i) {
    t[0][i + 1] = days[i].first;
    t[1][i + 1] = days[i].second;
  }
  // Entry 0: the newest date and the number of entries.
  t[0][0] = newest;
  t[1][0] = static_cast<std::int32_t>(n);
  e.NetDeDates = std::move(t);
  e.NetDeLast = last;
}

}  // namespace

bool InitLinkRead(int record, InitLinkRec& rec, bool* unread) {
  rec = InitLinkRec{};
  const Records file = ReadRecords(LinkFile(), kInitLinkRecLen, ParseOf(kInitLinkRec));
  if (unread) *unread = !file.usable();
  if (!file.usable() || record < 1 || record > file.count) return false;
  const std::string_view bytes = file.record(record);
  for (int k = 0; k < 3; ++k) {
    rec.item[k].on = bytes[static_cast<std::size_t>(k * kLinkItemLen)] == '1';
    rec.item[k].path = field::getTrimmed(bytes, k * kLinkItemLen + kLinkPath, kLinkPathLen);
  }
  return true;
}

std::string InitLinkMake(const InitLinkRec& rec) {
  std::string bytes = std::string(kInitLinkRecLen - 2, ' ') + "\r\n";
  for (int k = 0; k < 3; ++k) {
    bytes[k * kLinkItemLen] = rec.item[k].on ? '1' : '0';
    field::putText(bytes, k * kLinkItemLen + kLinkPath, kLinkPathLen, rec.item[k].path);
  }
  return bytes;
}

bool InitLinkWrite(const std::vector<std::pair<int, InitLinkRec>>& records) {
  // A damaged file keeps its bytes: no record is written into it.
  const Records file = ReadRecords(LinkFile(), kInitLinkRecLen, ParseOf(kInitLinkRec));
  if (!file.usable()) return false;
  std::vector<std::string> recs;
  for (std::int64_t n = 1; n <= file.count; ++n) recs.emplace_back(file.record(n));
  for (const auto& [record, rec] : records) {
    if (record < 1) return false;
    // Records before it that the file does not hold yet go in blank (every item off), so
    // the file stays a run of whole lines.
    while (static_cast<int>(recs.size()) < record) recs.push_back(InitLinkMake(InitLinkRec{}));
    recs[static_cast<std::size_t>(record - 1)] = InitLinkMake(rec);
  }
  std::string bytes;
  for (const std::string& r : recs) bytes += r;
  return replaceFile(LinkFile(), bytes);
}

bool CorpMulParses(std::string_view record) { return RecordParses(kCorpMulRec, record); }

void CorpScaleLoad() {
  Environment& e = Env();
  e.CorpScale = EmptyPairs();
  if (e.CorpMulFile.empty()) return;
  const Records file = ReadRecords(nativePath(e.DataDir + e.CorpMulFile), kCorpMulRecLen, CorpMulParses);
  if (file.state == RecordsState::Unreadable) return;
  const std::int64_t n = file.count;
  if (!file.usable() || n > kCorpMulMaxRecords) {
    ReportDamagedFile(e.DataDir + e.CorpMulFile);
    return;
  }
  PairTable t{std::vector<std::int32_t>(static_cast<std::size_t>(n) + 1, 0),
              std::vector<std::int32_t>(static_cast<std::size_t>(n) + 1, 0)};
  std::int32_t count = 0;
  for (std::int64_t i = 1; i <= n; ++i) {
    const std::string_view rec = file.record(i);
    const std::string code = field::getText(rec, 0, 4);
    if (code == "    ") continue;
    ++count;
    t[0][count] = ValLong(code);
    t[1][count] = ValLong(field::getText(rec, 5, 5));
  }
  t[1][0] = count;
  e.CorpScale = std::move(t);
}

void GpxInit() {
  Environment& e = Env();
  InitLinkRec rec;
  InitLinkRead(1, rec);
  if (rec.item[1].on) {
    e.CorpMulFile = "CORP_GPK.DAT";
    e.GpxDir = rec.item[1].path;
  } else if (rec.item[2].on) {
    e.CorpMulFile = "CORP_GPO.DAT";
    e.GpxDir = rec.item[2].path;
  } else {
    e.GpxDir.clear();
  }
  if (e.GpxDir.empty()) e.CorpScale = EmptyPairs();
  else CorpScaleLoad();
}

void NetDeInit() {
  Environment& e = Env();
  InitLinkRec rec;
  InitLinkRead(2, rec);
  e.NetDeProgram = rec.item[0].path;
  e.NetDeDir = PathOnly(e.NetDeProgram);
  e.NetDeDates = EmptyPairs();
  e.NetDeLast = 0;
  RecordFile file;
  if (!file.open(nativePath(e.NetDeDir + "DD\\10010"), RecordFile::Mode::Read, kDdRecLen)) return;
  NetDeBuild(file);
}

bool NetDeIndex(const RecordFile& file) {
  Environment& e = Env();
  // The chart program writes its days round a ring of 200 records.
  const std::int64_t next = e.NetDeLast == 200 ? 1 : std::int64_t{e.NetDeLast} + 1;
  std::string rec;
  if (file.read(next, rec) != IoStatus::Ok || NetDeDate(rec) <= e.NetDeDates[0][0]) return false;
  NetDeBuild(file);
  return true;
}

int NetDeDate(std::string_view record) {
  const float serial = field::getF32(record, 0);
  if (!std::isfinite(serial) || std::fabs(serial) > 1e7f) return 0;
  return SerialToDate(static_cast<int>(std::floor(serial)));
}

}  // namespace zano
