#include "program/FrameState.h"
#include "program/IndexLists.h"

#include "NativePath.h"
#include "RecordLayout.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"

#include <algorithm>
#include <filesystem>

namespace zano {

namespace {

// Cuts a line into at most `count` comma-separated fields, the last taking the rest;
// each field loses its surrounding blanks and one pair of surrounding double quotes.
std::vector<std::string> SplitFields(const std::string& line, std::size_t count) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (out.size() + 1 < count) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string::npos) break;
    out.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
  out.push_back(line.substr(std::min(start, line.size())));
  for (std::string& f : out) {
    const std::size_t a = f.find_first_not_of(" \t");
    const std::size_t b = f.find_last_not_of(" \t");
    f = a == std::string::npos ? std::string() : f.substr(a, b - a + 1);
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') f = f.substr(1, f.size() - 2);
  }
  out.resize(count);
  return out;
}

// A number field of an indicator list line: digits only, in [0, high].
bool ListNumber(const std::string& field, int high, int& value) {
  if (field.empty() || field.size() > 4) return false;
  int v = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > high) return false;
  value = v;
  return true;
}

// Text of a list line: CP932 without a control byte.
bool ListText(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

// Opens a record file that stays open for the run, making it when missing; read-only
// when it cannot be written.
void OpenKept(RecordFile& file, const std::string& systemName, int length) {
  const std::filesystem::path path = nativePath(systemName);
  if (!file.open(path, RecordFile::Mode::Create, length)) file.open(path, RecordFile::Mode::Read, length);
}

// The host list as it stands, judged once when it is opened; damage is told once.
RecordsState ConvJudged(const RecordFile& file, const std::string& systemName) {
  const std::filesystem::path path = nativePath(systemName);
  // A record is a host line as shipped, or an empty place of blanks between hosts.
  RecordsState state = ReadRecords(path, convrec::Length, ParseOf(ConvRecKind())).state;
  if (!file.isOpen() && state < RecordsState::Damaged) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || (ec && ec != std::errc::no_such_file_or_directory))
      state = RecordsState::Unreadable;
  }
  if (state >= RecordsState::Damaged) ReportDamagedFile(systemName);
  return state;
}

std::string ReadRecord(const RecordFile& file, int number, int length) {
  std::string rec(static_cast<std::size_t>(length), ' ');
  if (number >= 1 && file.isOpen()) file.read(number, rec);
  return rec;
}

}  // namespace

// ---- State ---------------------------------------------------------------------------------------

FrameState& ZanoFrame() {
  static FrameState state;
  return state;
}

void ResetZanoFrame() {
  FrameFilesClose(ZanoFrame());
  ZanoFrame() = FrameState();
}

// ---- Indicator lists -------------------------------------------------------------------------

bool IndexListLineParses(const std::string& line, IndexListLine& out) {
  if (RecordParseSkipped()) {
    // As a reader without the parse: whatever does not read as a number is 0.
    const std::vector<std::string> f = SplitFields(line, 5);
    out = {FieldNumber(f[0]), FieldNumber(f[1]), FieldNumber(f[2]), FieldNumber(f[3]), f[4]};
    return out.number <= kIndexMax;
  }
  if (std::count(line.begin(), line.end(), ',') < 4 || !ListText(line)) return false;
  const std::vector<std::string> f = SplitFields(line, 5);
  IndexListLine l;
  if (!ListNumber(f[0], kIndexMax, l.number) || !ListNumber(f[1], 9, l.group) || !ListNumber(f[2], 9, l.value1) ||
      !ListNumber(f[3], 7, l.value2))
    return false;
  l.caption = f[4];
  out = l;
  return true;
}

bool IndexTableLineParses(const std::string& line, IndexTableLine& out) {
  const std::vector<std::string> f = SplitFields(line, 3);
  if (RecordParseSkipped()) {
    out = {ByteLeft(f[0], 4), f[1], f[2]};
    return true;
  }
  if (std::count(line.begin(), line.end(), ',') < 2 || !ListText(line) || f[0].empty()) return false;
  out = {ByteLeft(f[0], 4), f[1], f[2]};
  return true;
}

int IndexListRead(FrameState& state) {
  const auto clear = [&state] {
    state.IndexNames.clear();
    state.IndexOrder.clear();
    state.IndexGroup.fill(0);
    state.IndexValue1.fill(0);
    state.IndexValue2.fill(0);
  };
  clear();
  LineReader in;
  if (!in.open(nativePath(Env().DataDir + "GRPH0000.DEF"))) return in.unread() ? -1 : 0;
  std::string line;
  bool damaged = false;
  while (in.next(line)) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // A line whose numbers do not read (letters, a sign, nothing, NULs) is damaged: its
    // caption is left out, never listed as the entry of another indicator (0 would open
    // the contract-month page).
    IndexListLine l;
    if (!IndexListLineParses(line, l)) {
      damaged = true;
      continue;
    }
    const int n = l.number;
    int group = l.group;
    if ((n >= 21 && n <= 23) || (n >= 26 && n <= 32)) group = 2;
    if (n == 35) group = 3;
    state.IndexGroup[n] = group;
    state.IndexValue1[n] = l.value1;
    state.IndexValue2[n] = l.value2;
    state.IndexNames.push_back(ByteLeft(std::to_string(group) + "#" + l.caption + std::string(kIndexCaption, ' '),
                                        kIndexCaption));
    state.IndexOrder.push_back(n);
  }
  // Part of the list is no list: it is left empty and the caller says why.
  if (in.unread()) {
    clear();
    return -1;
  }
  if (damaged) ReportDamagedFile(Env().DataDir + "GRPH0000.DEF", "読めた行の指標だけを一覧に出します。");
  return static_cast<int>(state.IndexNames.size());
}

int IndexTableRead(FrameState& state) {
  const auto clear = [&state] {
    for (int j = 0; j <= 10; ++j)
      for (int g = 0; g < 3; ++g) {
        state.IndexTableKey[j][g].clear();
        state.IndexTableText[j][g].clear();
        state.IndexTableNote[j][g].clear();
      }
  };
  clear();
  LineReader in;
  if (!in.open(nativePath(Env().DataDir + "GRPH0004.DEF"))) return in.unread() ? -1 : 0;
  int stored = 0;
  bool damaged = false;
  std::string line;
  const std::string name = Env().DataDir + "GRPH0004.DEF";
  // The table is ten lines for each of the three colour classes: a file of fewer lines was
  // cut, and a line that is no key and two texts is damaged. Either is told; the lines that
  // read are kept, a damaged one stays blank (a blank key matches no candle).
  for (int g = 0; g < 3; ++g) {
    for (int j = 1; j <= 10; ++j) {
      if (!in.next(line)) {
        // Part of the table is no table: it is left blank and the caller says why.
        if (in.unread()) {
          clear();
          return -1;
        }
        if (!RecordParseSkipped()) ReportDamagedFile(name, "読めた行だけを使います。");
        return stored;
      }
      IndexTableLine l;
      if (!IndexTableLineParses(line, l)) {
        damaged = true;
        continue;
      }
      state.IndexTableKey[j][g] = l.key;
      state.IndexTableText[j][g] = l.text;
      state.IndexTableNote[j][g] = l.note;
      ++stored;
    }
  }
  // Lines past the thirtieth are none the program ships.
  if (in.next(line) && !RecordParseSkipped()) damaged = true;
  if (in.unread()) {
    clear();
    return -1;
  }
  if (damaged) ReportDamagedFile(name, "読めた行だけを使います。");
  return stored;
}

// ---- Files kept open ------------------------------------------------------------------------------

void FrameFilesOpen(FrameState& state) {
  CodeFileOpen();
  HostFilesReopen(state);
}

void HostFilesReopen(FrameState& state) {
  state.ConvFile.close();
  state.BrokerFile.close();
  OpenKept(state.ConvFile, Env().DataDir + "CONV0000.DEF", convrec::Length);
  state.ConvState = ConvJudged(state.ConvFile, Env().DataDir + "CONV0000.DEF");
  state.BrokerDir = Env().DataDir + "$$13\\";
  OpenKept(state.BrokerFile, state.BrokerDir + "DATA0000.DEF", datarec::Length);
}

void FrameFilesClose(FrameState& state) {
  Codes().CodeFile.close();
  state.ConvFile.close();
  state.ConvState = RecordsState::Missing;
  state.BrokerFile.close();
}

void KeptFileReplaced(FrameState& state, const std::filesystem::path& path) {
  for (RecordFile* file : {&state.ConvFile, &state.BrokerFile}) {
    if (!file->isOpen() || file->path() != path) continue;
    const int length = file->recordLength();
    file->close();
    if (!file->open(path, RecordFile::Mode::Create, length)) file->open(path, RecordFile::Mode::Read, length);
    if (file == &state.ConvFile) state.ConvState = ConvJudged(state.ConvFile, Env().DataDir + "CONV0000.DEF");
  }
}

std::string ConvRecRead(const FrameState& state, int host) {
  std::string rec;
  ConvRecRead(state, host, rec);
  return rec;
}

bool ConvRecRead(const FrameState& state, int host, std::string& rec) {
  rec.assign(convrec::Length, ' ');
  if (host < 1 || !state.ConvFile.isOpen()) return true;
  const IoStatus read = state.ConvFile.read(host, rec);
  // A record no host list holds names no host: nothing dials, fetches or routes by it.
  if (read == IoStatus::Ok && !RecordParses(ConvRecKind(), rec)) {
    rec.assign(convrec::Length, ' ');
    return false;
  }
  return read != IoStatus::Failed;
}

int ConvHostCount(const FrameState& state) {
  if (state.ConvState >= RecordsState::Damaged || !state.ConvFile.whole()) return -1;
  return state.ConvFile.isOpen() ? static_cast<int>(state.ConvFile.count()) : 0;
}

int FieldNumber(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
  int value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    if (value > 100000000) break;  // far beyond any record number or digit field
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

std::string ModemInUse(const std::string& portRecord) {
  int which = FieldNumber(field::getText(portRecord, initrec::kModem, initrec::kModemLen));
  if (which > 2) which = 0;
  return field::getTrimmed(portRecord, static_cast<std::size_t>(initrec::kModem + initrec::kModemLen * which),
                           initrec::kModemLen);
}

}  // namespace zano
