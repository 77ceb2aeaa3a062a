#include "master/CodeRec.h"

#include "NativePath.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"

#include <algorithm>

namespace zano {

namespace {

// A field that holds exactly its width keeps its bytes, whatever they are (a record
// read from the file must go back unchanged); any other text is laid in as text.
void Put(std::string& rec, std::size_t offset, std::size_t width, const std::string& text) {
  if (text.size() == width)
    rec.replace(offset, width, text);
  else
    field::putText(rec, offset, width, text);
}

std::string Get(std::string_view rec, std::size_t offset, std::size_t width) {
  return std::string(rec.substr(offset, width));
}

std::string FreshLineRow(int length) {
  std::string row(static_cast<std::size_t>(length), '\0');
  field::putI16(row, 0, 129);
  return row;
}

IoStatus MoveRow(const std::string& name, int length, int from, int to) {
  RecordFile f;
  if (FileMatch(name).empty()) return IoStatus::Ok;  // nothing to keep in step
  if (!f.open(nativePath(name), RecordFile::Mode::ReadWrite, length)) return IoStatus::Failed;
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

}  // namespace

std::string CodeRec::key() const {
  std::string k(coderec::KeyLen, ' ');
  Put(k, 0, 4, label);
  Put(k, 4, 4, code);
  return k;
}

bool CodeRec::empty() const { return key() == std::string(coderec::KeyLen, ' '); }

CodeRec CodeRecFrom(std::string_view bytes) {
  std::string raw(bytes.substr(0, std::min<std::size_t>(bytes.size(), kCodeRecLen)));
  const bool cut = raw.size() <= coderec::LineEnd;
  raw.resize(kCodeRecLen, ' ');
  if (cut) raw.replace(coderec::LineEnd, 2, "\r\n");
  using namespace coderec;
  CodeRec r;
  r.kind = Get(raw, Kind, 1);
  r.trade = Get(raw, Trade, 1);
  r.label = Get(raw, Label, 4);
  r.code = Get(raw, Code, 4);
  r.name = Get(raw, Name, NameLen);
  r.input = Get(raw, Input, FormatLen);
  r.display = Get(raw, Display, FormatLen);
  r.unit = Get(raw, Unit, 2);
  for (std::size_t i = 0; i < r.sessions.size(); ++i) r.sessions[i] = Get(raw, Sessions + SessionLen * i, SessionLen);
  r.volume = Get(raw, Volume, FlagLen);
  r.openInterest = Get(raw, OpenInterest, FlagLen);
  r.news = Get(raw, News, NewsLen);
  r.spare = Get(raw, Spare, SpareLen);
  r.signalRatio = Get(raw, SignalRatio, SignalRatioLen);
  r.putCall = Get(raw, PutCall, PutCallLen);
  r.profitRate = Get(raw, ProfitRate, RateLen);
  r.lossRate = Get(raw, LossRate, RateLen);
  r.signalFlags = Get(raw, SignalFlags, 1);
  r.signalReverse = Get(raw, SignalReverse, 1);
  r.lineEnd = Get(raw, LineEnd, 2);
  return r;
}

std::string CodeRecBytes(const CodeRec& r) {
  using namespace coderec;
  std::string raw(kCodeRecLen, ' ');
  Put(raw, Kind, 1, r.kind);
  Put(raw, Trade, 1, r.trade);
  Put(raw, Label, 4, r.label);
  Put(raw, Code, 4, r.code);
  Put(raw, Name, NameLen, r.name);
  Put(raw, Input, FormatLen, r.input);
  Put(raw, Display, FormatLen, r.display);
  Put(raw, Unit, 2, r.unit);
  for (std::size_t i = 0; i < r.sessions.size(); ++i) Put(raw, Sessions + SessionLen * i, SessionLen, r.sessions[i]);
  Put(raw, Volume, FlagLen, r.volume);
  Put(raw, OpenInterest, FlagLen, r.openInterest);
  Put(raw, News, NewsLen, r.news);
  Put(raw, Spare, SpareLen, r.spare);
  Put(raw, SignalRatio, SignalRatioLen, r.signalRatio);
  Put(raw, PutCall, PutCallLen, r.putCall);
  Put(raw, ProfitRate, RateLen, r.profitRate);
  Put(raw, LossRate, RateLen, r.lossRate);
  Put(raw, SignalFlags, 1, r.signalFlags);
  Put(raw, SignalReverse, 1, r.signalReverse);
  Put(raw, LineEnd, 2, r.lineEnd);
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
  if (s == IoStatus::Ok) rec = CodeRecFrom(raw);
  return s;
}

IoStatus CodeRecWrite(int record, const CodeRec& rec) {
  CodeTable& t = Codes();
  // Records are written in place or appended one at a time, so the file never holds a
  // gap of records that are not records; the key mirror has room for the menu blocks
  // and the additions area only.
  if (record < 1 || record > t.CodeCount + 1 || record > CodeAdditionsLast() ||
      static_cast<std::size_t>(record) >= t.CodeKeys.size())
    return IoStatus::Failed;
  const std::string raw = CodeRecBytes(rec);
  if (t.CodeFile.write(record, raw) != IoStatus::Ok) return IoStatus::Failed;
  t.CodeKeys[static_cast<std::size_t>(record)] = raw.substr(coderec::Key, coderec::KeyLen);
  if (record > t.CodeCount) t.CodeCount = record;
  return IoStatus::Ok;
}

IoStatus LineRowsMove(int from, int to) {
  if (from < 1 || to < 1) return IoStatus::Failed;
  if (from == to) return IoStatus::Ok;
  const std::string& menu = Env().MenuDir;
  bool ok = true;
  for (int p = 0; p <= 3; ++p)
    ok = MoveRow(menu + "LINE-00" + std::to_string(p) + ".DBF", kLineRecLen, from, to) == IoStatus::Ok && ok;
  if (!FileMatch(menu + "LINE0000.DBF").empty())
    for (int p = 0; p <= 3; ++p)
      ok = MoveRow(menu + "LINE000" + std::to_string(p) + ".DBF", kLineAuxRecLen, from, to) == IoStatus::Ok && ok;
  return ok ? IoStatus::Ok : IoStatus::Failed;
}

IoStatus CodeRecMove(int from, int to) {
  CodeRec rec;
  if (CodeRecRead(from, rec) != IoStatus::Ok) return IoStatus::Failed;
  if (from == to) return IoStatus::Ok;
  if (CodeRecWrite(to, rec) != IoStatus::Ok) return IoStatus::Failed;
  return LineRowsMove(from, to);
}

}  // namespace zano
