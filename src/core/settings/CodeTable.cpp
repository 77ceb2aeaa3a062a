#include "settings/CodeTable.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordLayout.h"
#include "Seams.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "text/SaveList.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

namespace zano {

namespace {

const std::string kBlankKey(coderec::KeyLen, ' ');

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// The first four bytes of a code or label, blank-padded.
std::string Key4(std::string_view text) {
  std::string s(text.substr(0, std::min<std::size_t>(4, text.size())));
  s.resize(4, ' ');
  return s;
}

std::string_view LabelOf(const std::string& key) { return std::string_view(key).substr(0, 4); }
std::string_view CodeOf(const std::string& key) { return std::string_view(key).substr(4, 4); }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool IsDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Number of CP932 characters of a text: a double-byte character is one.
int CharCount(std::string_view s) {
  int n = 0;
  for (std::size_t i = 0; i < s.size(); ++n)
    i += isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  return n;
}

// The last character of a CP932 text, as its bytes.
std::string_view LastChar(std::string_view s) {
  std::size_t start = 0, i = 0;
  while (i < s.size()) {
    start = i;
    i += isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  }
  return s.substr(start);
}

// The auxiliary chart-settings rows of "LINE000p.DBF": the program only moves them with
// their products and fills new ones with 129 in the first 16-bit field and zeros, never
// reading what they hold, so any row a move carries is one it could have written. The
// kind names them for the inventory; only a file that is no whole number of rows is damage.
const RecordKind kLineAuxRec{
    .name = "chart settings (auxiliary)",
    .length = kLineAuxRecLen,
    .fields = {{.name = "Head", .offset = 0, .width = 2, .type = FieldType::I16}},
    .freeRecord = {},
    .rule = {},
    .files = {"DATA/LINE####.DBF"},
};
const RecordKindRegistrar kLineAuxRecRegistered(kLineAuxRec);

// Brings a chart-settings file up to `count` records. A file that is already as long
// or longer is left alone; the new records hold the display word 129 and zeros.
// False when the file could not be brought to its length.
bool PadChartSettings(const std::string& name, int recordLength, int count) {
  RecordFile f;
  if (!f.open(nativePath(name), RecordFile::Mode::Create, recordLength)) return false;
  // Records added behind a partial one would be written over its bytes.
  if (!f.whole()) {
    ReportDamagedFile(name);
    return true;
  }
  const std::int64_t have = f.count();
  if (have >= count) return true;
  std::string fresh(static_cast<std::size_t>(recordLength), '\0');
  field::putI16(fresh, 0, 129);
  std::string tail;
  tail.reserve(static_cast<std::size_t>(count - have) * fresh.size());
  for (std::int64_t r = have; r < count; ++r) tail += fresh;
  return f.writeAt(have * recordLength, tail) == IoStatus::Ok;
}

}  // namespace

CodeTable& Codes() {
  static CodeTable table;
  return table;
}

void ResetCodeTable() {
  CodeTable& t = Codes();
  t.CodeFile.close();
  t.CodeKeys.clear();
  t.CodeMarks.clear();
  t.CodeCount = 0;
  t.CodeBlocks = 0;
  t.CodeState = RecordsState::Missing;
}

namespace {

// The master judged as it stands; a file there that cannot be opened is Unreadable.
void CodeFileJudge() {
  CodeTable& t = Codes();
  const std::filesystem::path path = nativePath(Env().MenuDir + "CODE0000.DEF");
  // More records than a product index reaches is damage too, and is never read whole.
  if (t.CodeFile.isOpen() && t.CodeFile.count() > kCodeMaxRecords) {
    t.CodeState = RecordsState::Damaged;
    return;
  }
  t.CodeState = ReadRecords(path, kCodeRecLen, CodeRecParses).state;
  if (!t.CodeFile.isOpen() && t.CodeState < RecordsState::Damaged) {
    std::error_code ec;
    const bool there = std::filesystem::exists(path, ec) || (ec && ec != std::errc::no_such_file_or_directory);
    t.CodeState = there ? RecordsState::Unreadable : RecordsState::Missing;
  }
}

}  // namespace

bool CodeFileOpen() {
  CodeTable& t = Codes();
  const std::filesystem::path path = nativePath(Env().MenuDir + "CODE0000.DEF");
  if (!t.CodeFile.open(path, RecordFile::Mode::ReadWrite, kCodeRecLen))
    t.CodeFile.open(path, RecordFile::Mode::Read, kCodeRecLen);
  CodeFileJudge();
  return t.CodeFile.isOpen();
}

namespace {

RecordField CodeText(const char* name, std::size_t offset, std::size_t width) {
  return {.name = name, .offset = offset, .width = width, .type = FieldType::Text};
}
RecordField CodeRate(const char* name, std::size_t offset, std::size_t width, double high) {
  return {.name = name, .offset = offset, .width = width, .type = FieldType::Number, .low = 0, .high = high,
          .allowed = "", .blankAllowed = true};
}
RecordField CodeFlag(const char* name, std::size_t offset, const char* allowed) {
  return {.name = name, .offset = offset, .width = 1, .type = FieldType::Chars, .allowed = allowed};
}

const RecordKind kCodeRec{
    .name = "master row",
    .length = kCodeRecLen,
    .fields = {CodeFlag("Kind", coderec::Kind, "0123456789A"),
               CodeFlag("Trade", coderec::Trade, " 01234"),
               CodeText("Label", coderec::Label, 4),
               CodeText("Code", coderec::Code, 4),
               CodeText("Name", coderec::Name, coderec::NameLen),
               CodeText("Input", coderec::Input, coderec::FormatLen),
               CodeText("Display", coderec::Display, coderec::FormatLen),
               CodeText("Unit", coderec::Unit, 2),
               CodeText("Session1", coderec::Sessions + 0 * coderec::SessionLen, coderec::SessionLen),
               CodeText("Session2", coderec::Sessions + 1 * coderec::SessionLen, coderec::SessionLen),
               CodeText("Session3", coderec::Sessions + 2 * coderec::SessionLen, coderec::SessionLen),
               CodeText("Session4", coderec::Sessions + 3 * coderec::SessionLen, coderec::SessionLen),
               CodeText("Session5", coderec::Sessions + 4 * coderec::SessionLen, coderec::SessionLen),
               CodeText("Session6", coderec::Sessions + 5 * coderec::SessionLen, coderec::SessionLen),
               CodeText("Volume", coderec::Volume, coderec::FlagLen),
               CodeText("OpenInterest", coderec::OpenInterest, coderec::FlagLen),
               CodeText("News", coderec::News, coderec::NewsLen),
               CodeText("Spare", coderec::Spare, coderec::SpareLen),
               // The signal test's 記憶 writes "####0" and "###0" of values it keeps in range.
               CodeRate("SignalRatio", coderec::SignalRatio, coderec::SignalRatioLen, 99999),
               CodeText("PutCall", coderec::PutCall, coderec::PutCallLen),
               CodeRate("ProfitRate", coderec::ProfitRate, coderec::RateLen, 9999),
               CodeRate("LossRate", coderec::LossRate, coderec::RateLen, 9999),
               CodeFlag("SignalFlags", coderec::SignalFlags, " 0123"),
               CodeFlag("SignalReverse", coderec::SignalReverse, " 01"),
               {.name = "LineEnd", .offset = coderec::LineEnd, .width = 2, .type = FieldType::Literal, .allowed = "\r\n"}},
    // An empty place of the master: blanks, with its CR LF or without.
    .freeRecord = BlankRecord,
    .rule = {},
    .files = {"DATA/CODE0000.DEF"},
};
const RecordKindRegistrar kCodeRecRegistered(kCodeRec);

}  // namespace

const RecordKind& CodeRecKind() { return kCodeRec; }

bool CodeRecParses(std::string_view rec) { return RecordParses(kCodeRec, rec); }

bool CodeFileWritable() {
  const CodeTable& t = Codes();
  return t.CodeFile.isOpen() && t.CodeState == RecordsState::Whole && t.CodeFile.whole();
}

std::vector<std::pair<std::string, int>> ChartSettingsFiles() {
  const std::string& menu = Env().MenuDir;
  std::vector<std::pair<std::string, int>> files;
  for (int p = 0; p <= 3; ++p) files.emplace_back(menu + "LINE-00" + std::to_string(p) + ".DBF", kLineRecLen);
  // Whatever stands under the first name (a folder too) makes the set: a file of the set
  // that cannot be read then stops the move rather than the set being passed over.
  if (!FileMatch(menu + "LINE0000.DBF").empty() || NameTaken(menu + "LINE0000.DBF"))
    for (int p = 0; p <= 3; ++p) files.emplace_back(menu + "LINE000" + std::to_string(p) + ".DBF", kLineAuxRecLen);
  return files;
}

std::string MenuSaveList() { return Env().MenuDir + "MENU.LST"; }

namespace {

// The keys of records first .. CodeCount as the master holds them, read block by block.
void KeysRead(int first, const std::function<void(int record)>& progress) {
  CodeTable& t = Codes();
  for (; first <= t.CodeCount; first += kCodeBlock) {
    const int n = std::min(kCodeBlock, t.CodeCount - first + 1);
    std::string bytes;
    if (t.CodeFile.readAt(static_cast<std::int64_t>(first - 1) * kCodeRecLen,
                          static_cast<std::size_t>(n) * kCodeRecLen, bytes) == IoStatus::Ok) {
      for (int i = 0; i < n; ++i) {
        // A record no writer made is no product: its place stays blank, so no lookup
        // offers it and nothing is charted, listed or saved from its bytes.
        const std::string_view rec = std::string_view(bytes).substr(static_cast<std::size_t>(i) * kCodeRecLen, kCodeRecLen);
        t.CodeKeys[static_cast<std::size_t>(first + i)] =
            CodeRecParses(rec) ? std::string(rec.substr(coderec::Key, coderec::KeyLen)) : kBlankKey;
      }
    }
    if (progress && n == kCodeBlock) progress(first + n - 1);
  }
}

}  // namespace

bool CodeSaveFinish(const std::string& name) {
  const std::filesystem::path list = nativePath(name);
  std::error_code ec;
  if (!std::filesystem::exists(list, ec)) return true;
  const bool done = SaveListRecover(list);
  // The list wrote the master through a handle of its own: the keys follow the file. The
  // additions area is the only part a list grows, so the blocks stay as they are.
  CodeTable& t = Codes();
  if (t.CodeFile.isOpen()) CodeFileJudge();
  if (t.CodeFile.isOpen() && !t.CodeKeys.empty()) {
    const std::int64_t records = t.CodeFile.count();
    const std::int64_t room = static_cast<std::int64_t>(t.CodeKeys.size()) - 1;
    t.CodeCount = static_cast<int>(std::min({records, room, static_cast<std::int64_t>(kCodeMaxRecords)}));
    for (std::size_t r = static_cast<std::size_t>(t.CodeCount) + 1; r < t.CodeKeys.size(); ++r) t.CodeKeys[r] = kBlankKey;
    KeysRead(1, nullptr);
  }
  return done;
}

int CodeTableLoad(bool login, const std::function<void(int record)>& progress) {
  CodeTable& t = Codes();
  SaveListRecover(nativePath(MenuSaveList()));
  CodeFileOpen();
  const std::string name = Env().MenuDir + "CODE0000.DEF";
  // Told once: the products are what could be read, and nothing is written into the file.
  std::int64_t records = t.CodeFile.count();
  if (records > kCodeMaxRecords) {
    ReportDamagedFile(name, "先頭の32,767件だけを読み込みました。");
    records = kCodeMaxRecords;
  } else if (t.CodeState == RecordsState::Damaged) {
    ReportDamagedFile(name, "読めた商品だけを使います。直るまで、このファイルには書き込みません。");
  } else if (t.CodeState == RecordsState::Unreadable) {
    tellUser(QStringLiteral("エラー"), cp932ToQString(name) + QStringLiteral(" を読めません。商品を表示できません。"),
             MbExclamation);
  }
  t.CodeCount = static_cast<int>(records);
  t.CodeBlocks = t.CodeCount / kCodeBlock;

  const std::size_t size = static_cast<std::size_t>(t.CodeBlocks) * kCodeBlock + kCodeBlock;
  t.CodeKeys.assign(size, kBlankKey);
  t.CodeMarks.assign(size, 0);

  if (login && t.CodeCount > 0) {
    QStringList failed;
    for (const auto& [name, length] : ChartSettingsFiles())
      if (!PadChartSettings(name, length, t.CodeCount)) failed << cp932ToQString(name);
    // The charts of the products past the end of such a file keep no settings: say so.
    if (!failed.isEmpty())
      tellUser(QStringLiteral("エラー"),
               QStringLiteral("チャートの設定ファイルを商品の数まで伸ばせませんでした（ディスクの空きを確認してください）。\n") +
                   failed.join(QStringLiteral("\n")),
               MbExclamation);
  }

  // Read block by block: one read per 400 records, and the start-up window's progress
  // line moves once per block.
  KeysRead(1, progress);
  return t.CodeCount;
}

std::string CodeKeyOf(int record) {
  const auto& keys = Codes().CodeKeys;
  return record >= 0 && record < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(record)]
                                                                : std::string(8, ' ');
}

int CodeIndex(std::string_view code) {
  const CodeTable& t = Codes();
  const std::string sought = Key4(code);
  if (sought == "    ") return 0;
  const int last = std::min<int>(t.CodeCount, static_cast<int>(t.CodeKeys.size()) - 1);
  for (int r = 1; r <= last; ++r)
    if (CodeOf(t.CodeKeys[r]) == sought) return r;
  for (int r = 1; r <= last; ++r)
    if (LabelOf(t.CodeKeys[r]) == sought) return r;

  // A stock without its own master record is charted under its group's record, as
  // long as it has price files of its own.
  if (code.size() >= 4 && IsDigits(code.substr(0, 4))) {
    std::string folder, cd;
    if (DataPath(sought, folder, cd) == 4 && !FileMatch(folder + "????.DBF").empty()) {
      const int r = CodeIndex(sought.substr(0, 1) + "XXX");
      if (r > 0) {
        Codes().CodeKeys[r].replace(4, 4, sought);
        return r;
      }
    }
  }
  return 0;
}

int CodeByName(std::string& text) {
  const CodeTable& t = Codes();
  const std::string_view s = TrimBlanks(text);
  const int last = std::min<int>(t.CodeCount, static_cast<int>(t.CodeKeys.size()) - 1);
  int found = 0;
  for (int r = 1; r <= last && found == 0; ++r)
    if (TrimBlanks(LabelOf(t.CodeKeys[r])) == s) found = r;
  for (int r = 1; r <= last && found == 0; ++r)
    if (TrimBlanks(CodeOf(t.CodeKeys[r])) == s) found = r;
  if (found == 0) return 0;
  text = std::string(CodeOf(t.CodeKeys[found]));
  return text == "    " ? 0 : found;
}

std::string CodeName(std::string_view code) {
  std::string name;
  CodeNameRead(code, name);
  return name;
}

bool CodeNameRead(std::string_view code, std::string& name) {
  const CodeTable& t = Codes();
  const int last = std::min<int>(t.CodeCount, static_cast<int>(t.CodeKeys.size()) - 1);
  name = Blanks(coderec::NameLen);
  for (int r = 1; r <= last; ++r) {
    if (CodeOf(t.CodeKeys[r]) != code) continue;
    std::string rec;
    const IoStatus read = t.CodeFile.read(r, rec);
    if (read != IoStatus::Ok) return read == IoStatus::NotRead;
    name = rec.substr(coderec::Name, coderec::NameLen);
    return true;
  }
  return true;
}

std::string CodeNameUnreadText() {
  return Env().MenuDir + utf8ToCp932("CODE0000.DEF を読めません。商品名を表示できません。");
}

std::string IsCorpGroup(std::string_view code) {
  const bool group = code.size() == 4 && code[0] >= '1' && code[0] <= '9' && code.substr(1) == "XXX";
  return group ? "1" : "0";
}

std::string PriceFormat(std::string_view picture, float value) {
  using namespace literals;
  if (value == 0) return "-" + Blanks(static_cast<std::size_t>(std::max(0, CharCount(picture) - 1)));
  static const std::string thousands = "・"_sj;
  if (LastChar(picture) == thousands) return FormatSingle(picture, value / 1000.0f);
  return FormatSingle(picture, value);
}

int FormatKeta(std::string_view picture) {
  const std::size_t dot = picture.rfind('.');
  if (dot != std::string_view::npos) {
    const auto places = std::count_if(picture.begin() + static_cast<std::ptrdiff_t>(dot), picture.end(),
                                      [](char c) { return c == '#' || c == '0'; });
    return 1 - static_cast<int>(places);
  }
  int nines = 0;
  for (std::size_t i = picture.size(); i-- > 0;) {
    const char c = picture[i];
    if (c == '9') {
      ++nines;
    } else if (c == '#') {
      return nines + 1;
    } else if (c == '0') {
      // A "9" further left zeroes this place and those between, so the smallest shown
      // unit lies above it.
      for (std::size_t j = i, passed = 0; j-- > 0; ++passed)
        if (picture[j] == '9') return nines + static_cast<int>(passed) + 2;
      return nines + 1;
    }
  }
  return nines;
}

float PriceUnit(std::string_view picture, int n) {
  if (picture.find_first_of("#09") == std::string_view::npos) return 0.0f;
  return static_cast<float>(std::pow(10.0, FormatKeta(picture) + n - 2));
}

}  // namespace zano
