// The commodity master's records: their codec, their reads and writes through the open
// master, and the chart-settings rows kept in step when a product moves.
#include "master/CodeRec.h"

#include "NativePath.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace zano {

namespace {

std::string FreshLineRow(int length) {
  std::string row(static_cast<std::size_t>(length), '\0');
  field::putI16(row, 0, 129);
  return row;
}

IoStatus MoveRow(const std::string& name, int length, int from, int to) {
  RecordFile f;
  if (FileMatch(name).empty()) return IoStatus::Ok;  // nothing to keep in step
  if (!f.open(nativePath(name), RecordFile::Mode::ReadWrite, length)) return IoStatus::Failed;
  // A partial row at the end would be padded over: the file keeps its bytes.
  if (!f.whole()) {
    ReportDamagedFile(name);
    return IoStatus::Failed;
  }
  std::string row;
  const IoStatus got = f.read(from, row);
  if (got == IoStatus::Failed) return IoStatus::Failed;
  if (got == IoStatus::NotRead) row = FreshLineRow(length);
  const std::int64_t have = f.count();
  if (have < to - 1) {
    const std::string fresh = FreshLineRow(length);
    std::string tail;
    for (std::int64_t r = have; r < to - 1; ++r) tail += fresh;
    if (f.writeAt(have * length, tail) != IoStatus::Ok) return IoStatus::Failed;
  }
  return f.write(to, row);
}

// What a file held before row `to` was written into it, so that the write can be taken
// back: its size and its old row `to`, if it had one.
struct RowBefore {
  std::string name;
  int length = 0;
  std::uintmax_t size = 0;
  std::string row;
};

std::vector<RowBefore> RowsBefore(int to) {
  std::vector<RowBefore> before;
  for (const auto& [name, length] : ChartSettingsFiles()) {
    if (FileMatch(name).empty()) continue;
    RowBefore b{name, length, 0, {}};
    std::error_code ec;
    b.size = std::filesystem::file_size(nativePath(name), ec);
    RecordFile f;
    if (f.open(nativePath(name), RecordFile::Mode::Read, length) && f.read(to, b.row) != IoStatus::Ok) b.row.clear();
    before.push_back(std::move(b));
  }
  return before;
}

void PutBack(const std::vector<RowBefore>& before, int to) {
  for (const RowBefore& b : before) {
    RecordFile f;
    if (!b.row.empty() && f.open(nativePath(b.name), RecordFile::Mode::ReadWrite, b.length)) f.write(to, b.row);
    f.close();
    std::error_code ec;
    std::filesystem::resize_file(nativePath(b.name), b.size, ec);
  }
}

// The record's text fields but the sessions, each read and written byte for byte.
struct TextField {
  std::string CodeRec::*text;
  std::size_t offset;
  std::size_t width;
};

const TextField kTextFields[] = {{&CodeRec::kind, coderec::Kind, 1},
                                 {&CodeRec::trade, coderec::Trade, 1},
                                 {&CodeRec::label, coderec::Label, 4},
                                 {&CodeRec::code, coderec::Code, 4},
                                 {&CodeRec::name, coderec::Name, coderec::NameLen},
                                 {&CodeRec::input, coderec::Input, coderec::FormatLen},
                                 {&CodeRec::display, coderec::Display, coderec::FormatLen},
                                 {&CodeRec::unit, coderec::Unit, 2},
                                 {&CodeRec::volume, coderec::Volume, coderec::FlagLen},
                                 {&CodeRec::openInterest, coderec::OpenInterest, coderec::FlagLen},
                                 {&CodeRec::news, coderec::News, coderec::NewsLen},
                                 {&CodeRec::spare, coderec::Spare, coderec::SpareLen},
                                 {&CodeRec::signalRatio, coderec::SignalRatio, coderec::SignalRatioLen},
                                 {&CodeRec::putCall, coderec::PutCall, coderec::PutCallLen},
                                 {&CodeRec::profitRate, coderec::ProfitRate, coderec::RateLen},
                                 {&CodeRec::lossRate, coderec::LossRate, coderec::RateLen},
                                 {&CodeRec::signalFlags, coderec::SignalFlags, 1},
                                 {&CodeRec::signalReverse, coderec::SignalReverse, 1},
                                 {&CodeRec::lineEnd, coderec::LineEnd, 2}};

}  // namespace

std::string CodeRec::key() const {
  std::string k(coderec::KeyLen, ' ');
  field::putField(k, 0, 4, label);
  field::putField(k, 4, 4, code);
  return k;
}

bool CodeRec::empty() const { return key() == std::string(coderec::KeyLen, ' '); }

CodeRec CodeRecFrom(std::string_view bytes) {
  std::string raw(bytes.substr(0, std::min<std::size_t>(bytes.size(), kCodeRecLen)));
  const bool cut = raw.size() <= coderec::LineEnd;
  raw.resize(kCodeRecLen, ' ');
  if (cut) raw.replace(coderec::LineEnd, 2, "\r\n");
  CodeRec r;
  for (const TextField& f : kTextFields) r.*f.text = field::getText(raw, f.offset, f.width);
  for (std::size_t i = 0; i < r.sessions.size(); ++i)
    r.sessions[i] = field::getText(raw, coderec::Sessions + coderec::SessionLen * i, coderec::SessionLen);
  return r;
}

std::string CodeRecBytes(const CodeRec& r) {
  std::string raw(kCodeRecLen, ' ');
  for (const TextField& f : kTextFields) field::putField(raw, f.offset, f.width, r.*f.text);
  for (std::size_t i = 0; i < r.sessions.size(); ++i)
    field::putField(raw, coderec::Sessions + coderec::SessionLen * i, coderec::SessionLen, r.sessions[i]);
  return raw;
}

void CodeRecErase(CodeRec& r) {
  const std::string blank4(4, ' ');
  r.kind = "0";
  r.label = blank4;
  r.code = blank4;
  r.name = std::string(coderec::NameLen, ' ');
  r.input = std::string(coderec::FormatLen, ' ');
  r.display = std::string(coderec::FormatLen, ' ');
  r.unit = "  ";
  for (std::string& s : r.sessions) s = blank4;
  r.volume = blank4;
  r.openInterest = blank4;
}

int CodeAdditionsFirst() { return Codes().CodeBlocks * kCodeBlock + 1; }

int CodeAdditionsLast() { return Codes().CodeBlocks * kCodeBlock + kCodeBlock - 1; }

IoStatus CodeRecRead(int record, CodeRec& rec) {
  if (record < 1) return IoStatus::NotRead;
  std::string raw;
  const IoStatus s = Codes().CodeFile.read(record, raw);
  if (s != IoStatus::Ok) return s;
  // A record no writer made is not taken as a product, nor written back from its bytes.
  if (!CodeRecParses(raw)) return IoStatus::Failed;
  rec = CodeRecFrom(raw);
  return s;
}

IoStatus CodeRecWrite(int record, const CodeRec& rec) {
  CodeTable& t = Codes();
  // Records are written in place or appended one at a time, so the file never holds a
  // gap of records that are not records; the key mirror has room for the menu blocks
  // and the additions area only. A damaged master is never written.
  if (!CodeFileWritable() || record < 1 || record > t.CodeCount + 1 || record > CodeAdditionsLast() ||
      static_cast<std::size_t>(record) >= t.CodeKeys.size())
    return IoStatus::Failed;
  const std::string raw = CodeRecBytes(rec);
  // A record the master's readers would take for damage is never written into it.
  if (!CodeRecParses(raw)) return IoStatus::Failed;
  if (t.CodeFile.write(record, raw) != IoStatus::Ok) return IoStatus::Failed;
  t.CodeKeys[static_cast<std::size_t>(record)] = raw.substr(coderec::Key, coderec::KeyLen);
  if (record > t.CodeCount) t.CodeCount = record;
  return IoStatus::Ok;
}

IoStatus LineRowsMove(int from, int to) {
  if (from < 1 || to < 1) return IoStatus::Failed;
  if (from == to) return IoStatus::Ok;
  bool ok = true;
  for (const auto& [name, length] : ChartSettingsFiles()) ok = MoveRow(name, length, from, to) == IoStatus::Ok && ok;
  return ok ? IoStatus::Ok : IoStatus::Failed;
}

bool LineRowsPlan(SaveList& save, int first, const std::vector<int>& sources, std::string* failed) {
  if (first < 1) return false;
  for (const auto& [name, length] : ChartSettingsFiles()) {
    if (FileMatch(name).empty()) continue;  // nothing to keep in step
    const auto refuse = [&, &name = name] {
      if (failed) *failed = name;
      return false;
    };
    RecordFile f;
    // A file with a partial row at its end is not patched over it.
    if (!f.open(nativePath(name), RecordFile::Mode::Read, length) || !f.whole()) return refuse();
    const std::string fresh = FreshLineRow(length);
    const std::int64_t start = std::min<std::int64_t>(f.count(), first - 1);
    std::string bytes;
    for (std::int64_t r = start; r < first - 1; ++r) bytes += fresh;
    for (const int from : sources) {
      std::string row;
      const IoStatus got = from >= 1 ? f.read(from, row) : IoStatus::NotRead;
      if (got == IoStatus::Failed) return refuse();
      bytes += got == IoStatus::Ok ? row : fresh;
    }
    save.patch(nativePath(name), start * length, std::move(bytes));
  }
  return true;
}

SaveList::Patcher CodePatcher() {
  return [](const std::filesystem::path& file, std::int64_t offset, const std::string& bytes) -> std::optional<bool> {
    CodeTable& t = Codes();
    if (!t.CodeFile.isOpen() || file != t.CodeFile.path()) return std::nullopt;
    if (offset < 0 || offset % kCodeRecLen != 0 || bytes.size() % kCodeRecLen != 0) return false;
    for (std::size_t at = 0; at < bytes.size(); at += kCodeRecLen) {
      const auto record = static_cast<int>((offset + static_cast<std::int64_t>(at)) / kCodeRecLen) + 1;
      if (CodeRecWrite(record, CodeRecFrom(std::string_view(bytes).substr(at, kCodeRecLen))) != IoStatus::Ok)
        return false;
    }
    return t.CodeFile.flush();
  };
}

IoStatus CodeRecMove(int from, int to) {
  CodeRec rec;
  if (CodeRecRead(from, rec) != IoStatus::Ok) return IoStatus::Failed;
  if (from == to) return IoStatus::Ok;
  if (to < 1) return IoStatus::Failed;
  // The chart rows first, the master last: when either fails, the rows already written
  // are put back, so the master and every chart file still agree on record `to`.
  const std::vector<RowBefore> before = RowsBefore(to);
  if (LineRowsMove(from, to) != IoStatus::Ok || CodeRecWrite(to, rec) != IoStatus::Ok) {
    PutBack(before, to);
    return IoStatus::Failed;
  }
  return IoStatus::Ok;
}

}  // namespace zano
