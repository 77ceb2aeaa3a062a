#include "StoreFixture.h"

#include "AtomicFile.h"
#include "CodeTable.h"
#include "NativePath.h"
#include "ProcINIT.h"
#include "RecordFile.h"
#include "TukiList.h"

namespace zano::test {

namespace {
void ResetProgramState() {
  ResetTuki();
  ResetCodeTable();
  ResetEnvironment();
}
}  // namespace

CodeEntry CodeEntry::Product(const std::string& kind, const std::string& code, const std::string& name,
                             const std::string& input, const std::string& display) {
  CodeEntry e;
  e.kind = kind;
  e.label = code;
  e.code = code;
  e.name = name;
  e.input = input;
  e.display = display;
  return e;
}

MonthEntry MonthEntry::FreeSlot(const MonthEntry& deleted) {
  MonthEntry e = deleted;
  e.month = 99999900;
  return e;
}

std::string CodeRecord(const CodeEntry& e) {
  std::string rec(kCodeRecLen, ' ');
  field::putText(rec, coderec::Kind, 1, e.kind);
  field::putText(rec, coderec::Trade, 1, e.trade);
  field::putText(rec, coderec::Label, 4, e.label);
  field::putText(rec, coderec::Code, 4, e.code);
  field::putText(rec, coderec::Name, coderec::NameLen, e.name);
  field::putText(rec, coderec::Input, coderec::FormatLen, e.input);
  field::putText(rec, coderec::Display, coderec::FormatLen, e.display);
  field::putText(rec, coderec::Unit, 2, e.unit);
  for (std::size_t i = 0; i < e.sessions.size(); ++i)
    field::putText(rec, coderec::Sessions + 4 * i, 4, e.sessions[i]);
  rec[126] = '\r';
  rec[127] = '\n';
  return rec;
}

std::string DateRecord(const MonthEntry& e) {
  std::string rec(daterec::Length, '\0');
  rec[daterec::TempFlag] = e.tempFlag;
  rec[daterec::SchedFlag] = e.schedFlag;
  field::putI32(rec, daterec::Month, e.month);
  field::putI32(rec, daterec::Top, e.top);
  field::putI32(rec, daterec::End, e.end);
  return rec;
}

std::string CostRecord(const CostEntry& e) {
  std::string rec(costrec::Length, '\0');
  field::putI32(rec, costrec::From, e.from);
  field::putI32(rec, costrec::Stored, e.stored);
  field::putText(rec, costrec::Input, 8, e.input);
  field::putText(rec, costrec::Display, 8, e.display);
  field::putI16(rec, costrec::Weight, e.weight);
  field::putText(rec, costrec::WeightUnit, 2, e.unit);
  // The session sources are text fields: blank, not zero.
  field::putText(rec, 142, 24, "");
  return rec;
}

StoreFixture::StoreFixture() : here_(dir_.path()) { ResetProgramState(); }

StoreFixture::~StoreFixture() { ResetProgramState(); }

std::filesystem::path StoreFixture::path(const std::string& systemName) const {
  return root() / nativePath(systemName);
}

void StoreFixture::write(const std::string& systemName, const std::string& bytes) const {
  // Replaced, not rewritten in place, as the program's own writers do: a reader that
  // kept the old file open goes on seeing the old content.
  const std::filesystem::path p = path(systemName);
  std::filesystem::create_directories(p.parent_path());
  replaceFile(p, bytes);
}

std::string StoreFixture::read(const std::string& systemName) const { return readFile(path(systemName)); }

void StoreFixture::writeMaster(const std::vector<CodeEntry>& records, int atLeast) const {
  std::string bytes;
  for (const CodeEntry& e : records) bytes += CodeRecord(e);
  for (int r = static_cast<int>(records.size()); r < atLeast; ++r) bytes += CodeRecord(CodeEntry{});
  write(Env().MenuDir + "CODE0000.DEF", bytes);
}

void StoreFixture::writeMonths(const std::string& code, const std::vector<MonthEntry>& months) const {
  std::string bytes;
  for (const MonthEntry& e : months) bytes += DateRecord(e);
  write(Env().HostDir + code + "DATE.DBF", bytes);
}

void StoreFixture::writeCosts(const std::string& code, const std::vector<CostEntry>& rows) const {
  std::string bytes;
  for (const CostEntry& e : rows) bytes += CostRecord(e);
  write(Env().HostDir + code + "COST.DBF", bytes);
}

}  // namespace zano::test
