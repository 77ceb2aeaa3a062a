/*
 * Writes the data files of a price store for tests and reads them back as bytes. The short entry
 * structs are copied into the program's record types, whose own functions lay out the bytes, and
 * write() puts the joined records under the fixture's root. Daily prices instead go through the
 * program's price writer, which needs the product's contract months to be in place first. File
 * names are built from the folders in Env() at the time of the call, and the program-wide state is
 * reset when the fixture is built and when it goes.
 */
#include "StoreFixture.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "calendar/TukiList.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "program/ProgramState.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <ostream>

namespace zano {
// GoogleTest finds this by the argument's namespace, so it must stay in zano, not zano::test. A
// failed comparison then shows the fields instead of raw bytes. The price loop starts at 1, as the
// prices are counted from 1.
void PrintTo(const PriceRec& r, std::ostream* os) {
  *os << "{";
  for (int i = 1; i <= 6; ++i) *os << r.Price[static_cast<std::size_t>(i)] << " ";
  *os << "| " << r.Tenbai << " " << r.JikoUri << " " << r.Kaimodoshi << " " << r.JikoKai << " " << r.Katadate
      << " " << r.Torikumi << " " << r.Dekidaka << "}";
}
}  // namespace zano

namespace zano::test {

// The code serves as the label too. Fields not set here, such as trade, unit and sessions, keep
// the defaults of CodeEntry.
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

// Only the month is overwritten, with 99999900; the flags and the top and end dates of the deleted
// entry remain in the slot.
MonthEntry MonthEntry::FreeSlot(const MonthEntry& deleted) {
  MonthEntry e = deleted;
  e.month = 99999900;
  return e;
}

// Copies the entry field by field and leaves widths and padding to CodeRecBytes, so a test's
// record follows the program's own layout. A field added to CodeEntry has to be copied here as
// well, or it is silently lost.
std::string CodeRecord(const CodeEntry& e) {
  CodeRec r;
  r.kind = e.kind;
  r.trade = e.trade;
  r.label = e.label;
  r.code = e.code;
  r.name = e.name;
  r.input = e.input;
  r.display = e.display;
  r.unit = e.unit;
  r.sessions = e.sessions;
  r.volume = e.volume;
  r.openInterest = e.openInterest;
  r.news = e.news;
  r.putCall = e.putCall;
  return CodeRecBytes(r);
}

std::string DateRecord(const MonthEntry& e) {
  DateRec r;
  r.tempFlag = e.tempFlag;
  r.schedFlag = e.schedFlag;
  r.month = e.month;
  r.top = e.top;
  r.end = e.end;
  return DateRecBytes(r);
}

// Sets no multiplier, margin or commission, so those keep the defaults of CostRec. Rows that need
// them are built with CostRow below.
std::string CostRecord(const CostEntry& e) {
  CostRec r;
  r.from = e.from;
  r.stored = e.stored;
  r.input = e.input;
  r.display = e.display;
  r.weight = e.weight;
  r.weightUnit = e.unit;
  return CostRecBytes(r);
}

namespace {

using namespace literals;

// Names the open, high, low and close; the last two of the six places stay empty.
std::array<std::string, 6> FourPrices() { return {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", ""}; }

// One format serves for both input and display. Volume and open interest are marked as present,
// and a caller whose product differs overwrites the field afterwards, as the stock in the sample
// store does.
CodeEntry Futures(const std::string& kind, const std::string& code, const std::string& name,
                  const std::string& format) {
  CodeEntry e = CodeEntry::Product(kind, code, name, format, format);
  e.unit = "円"_sj;
  e.sessions = FourPrices();
  e.volume = "あり"_sj;
  e.openInterest = "あり"_sj;
  return e;
}

// Gives a row everything but its margins, commissions and strike step, which the caller fills in.
// As in Futures, one format is used for input and display.
CostRec CostRow(std::int32_t from, std::int32_t stored, const std::string& format, std::int16_t multiplier,
                std::int16_t weight, const std::string& unit) {
  CostRec r;
  r.from = from;
  r.stored = stored;
  r.input = format;
  r.display = format;
  r.multiplier = multiplier;
  r.weight = weight;
  r.weightUnit = unit;
  r.dayTrade = 1;
  r.sessions = FourPrices();
  return r;
}

// Joins the records in the order given, with no header or separator, so a record's position in the
// file is its index times the record length.
std::string Bytes(const std::vector<DateRec>& months) {
  std::string b;
  for (const DateRec& m : months) b += DateRecBytes(m);
  return b;
}

std::string Bytes(const std::vector<CostRec>& rows) {
  std::string b;
  for (const CostRec& r : rows) b += CostRecBytes(r);
  return b;
}

// The month is written as year, month and 00, so 20250200 is February 2025, while top and end are
// full dates. The temporary flag keeps its default.
DateRec Month(std::int32_t month, std::int32_t top, std::int32_t end, char sched = '0') {
  DateRec r;
  r.month = month;
  r.top = top;
  r.end = end;
  r.schedFlag = sched;
  return r;
}

}  // namespace

// The state is reset here and again in the destructor, so a test neither starts with another's
// program-wide state nor leaves its own behind. here_ is built from dir_, so dir_ must be declared
// before it.
StoreFixture::StoreFixture() : here_(dir_.path()) { ResetProgramState(); }

StoreFixture::~StoreFixture() { ResetProgramState(); }

// Takes a name as the program spells it, so the folders from Env() can be put in front of a file
// name unchanged.
std::filesystem::path StoreFixture::path(const std::string& systemName) const {
  return root() / nativePath(systemName);
}

void StoreFixture::write(const std::string& systemName, const std::string& bytes) const {
  // Replaced, not rewritten in place, as the program's own writers do: a reader that
  // kept the old file open goes on seeing the old content.
  const std::filesystem::path p = path(systemName);
  // The name may lead into a folder that no earlier write has made.
  std::filesystem::create_directories(p.parent_path());
  replaceFile(p, bytes);
}

std::string StoreFixture::read(const std::string& systemName) const { return readFile(path(systemName)); }

// A record's number is its place in `records` plus one. The file is filled up with blank records
// to `atLeast`: 3 records and an `atLeast` of 5 add two, while an `atLeast` of 3 or less adds
// none.
void StoreFixture::writeMaster(const std::vector<CodeEntry>& records, int atLeast) const {
  std::string bytes;
  for (const CodeEntry& e : records) bytes += CodeRecord(e);
  for (int r = static_cast<int>(records.size()); r < atLeast; ++r) bytes += CodeRecord(CodeEntry{});
  write(Env().MenuDir + "CODE0000.DEF", bytes);
}

// The product code starts the file name, so "PP11" gives PP11DATE.DBF in the host folder. An
// existing file is replaced as a whole, not added to.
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

// Stores one contract month's closing price, volume and open interest for one day. The assertions
// return from this method only; the calling test runs on unless it checks for a fatal failure
// itself.
void StoreFixture::writeDay(const std::string& code, int date, int k, float close, int volume, int interest,
                            float strike) const {
  std::string rec;
  TukiArrays months;
  // Fills `months` for the date and stops if fewer than `k` are found, since PriceWrite below is
  // given `k` together with that list.
  ASSERT_GE(TukiList(rec, CodeIndex(code), date, months), k) << code << " " << date;
  PriceValues v{};
  PriceFlags f{};
  // Place 4 is the close, 7 the volume and 8 the open interest. The other values and their flags
  // stay zero.
  v[4] = close;
  f[4] = 1;
  // A float holds whole numbers exactly only up to 16777216; a volume of 16777217 would be stored
  // as 16777216.
  v[7] = static_cast<float>(volume);
  v[8] = static_cast<float>(interest);
  f[7] = f[8] = 8;
  DataDirMake(code);
  PriceWriter w;
  // A strike above zero also sets the last argument to 1; a product without strikes passes 0 for
  // both.
  ASSERT_EQ(PriceWrite(w, code, date, 0, months, k, v, f, strike, strike > 0 ? 1 : 0), PriceWriteStatus::Written);
  // The close is checked as well, so that a failure at this last step does not pass for a written
  // day.
  ASSERT_TRUE(w.close());
}

// Closes the lines with CR LF, the last one included. The name has no folder, so the file lies
// directly in the root.
void StoreFixture::writeConvDef(const std::vector<std::string>& lines) const {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  write("CONV.DEF", bytes);
}

// Returns the contents in the order of the names, so the result can be handed to the matching
// write() to put the files back.
std::vector<std::string> StoreFixture::read(const std::vector<std::string>& systemNames) const {
  std::vector<std::string> bytes;
  for (const std::string& n : systemNames) bytes.push_back(read(n));
  return bytes;
}

void StoreFixture::write(const std::vector<std::string>& systemNames, const std::vector<std::string>& bytes) const {
  // Stops at the shorter of the two lists; surplus names or contents are ignored.
  for (std::size_t i = 0; i < systemNames.size() && i < bytes.size(); ++i) write(systemNames[i], bytes[i]);
}

// Writes eight files, two for each `p` from 0 to 3: LINE-000.DBF and LINE0000.DBF, then
// LINE-001.DBF and LINE0001.DBF, and so on. The names are returned in that order. The code table
// must be loaded first, as a CodeCount of 0 gives empty files.
std::vector<std::string> StoreFixture::writeChartRowsNamingKeys() const {
  std::vector<std::string> names;
  for (int p = 0; p <= 3; ++p)
    for (const auto& [name, length] : {std::pair{Env().MenuDir + "LINE-00" + std::to_string(p) + ".DBF", kLineRecLen},
                                       std::pair{Env().MenuDir + "LINE000" + std::to_string(p) + ".DBF", kLineAuxRecLen}}) {
      std::string rows;
      for (int r = 1; r <= Codes().CodeCount; ++r) {
        // The row is zero but for a 16-bit number at offset 0 and the code's key in the 8 bytes
        // from offset 2. A key of another length would change the row's size and shift the rows
        // after it.
        std::string row(static_cast<std::size_t>(length), '\0');
        field::putI16(row, 0, 129);
        row.replace(2, 8, CodeKeyOf(r));
        rows += row;
      }
      write(name, rows);
      names.push_back(name);
    }
  return names;
}

// Writes the master first, then the month and cost files product by product, and the conversion
// table last. Existing files of the same names are replaced.
void StoreFixture::writeSampleStore() const {
  // The master: one block of 400 records, the products at their sample places.
  std::vector<CodeEntry> master(sample::kRecords);
  // The sample constants count records from 1, the vector from 0.
  master[sample::kGold - 1] = Futures("1", "PP11", "東京金"_sj, "####0");
  master[sample::kGold - 1].news = "CN07";
  master[sample::kSoybean - 1] = Futures("2", "GR02", "東京一般大豆"_sj, "####0");
  master[sample::kNikkei - 1] = Futures("A", "SI10", "日経２２５先物"_sj, "####0");
  CodeEntry nyGold = Futures("3", "GM61", "ﾆｭｰﾖｰｸ金"_sj, "###0.0");
  nyGold.unit = "＄"_sj;
  master[sample::kNyGold - 1] = nyGold;
  CodeEntry call = Futures("1", "TA11", "東京金ｺｰﾙ"_sj, "###0");
  call.trade = "2";
  // The code of the underlying product, filled with blanks on the left to eight characters.
  call.putCall = "    PP11";
  master[sample::kGoldCall - 1] = call;
  CodeEntry stock = Futures("4", "2914", "日本たばこ産業"_sj, "####0");
  stock.trade = "3";
  stock.openInterest = "なし"_sj;
  master[sample::kStock - 1] = stock;
  // Copied after the stock's trade and open interest were changed, so the group has those values
  // too.
  CodeEntry group = stock;
  group.label = group.code = "2XXX";
  group.name = "国内株式 2000番台"_sj;
  master[sample::kStockGroup - 1] = group;
  CodeEntry news = CodeEntry::Product("8", "CN07", "貴金属市況"_sj, "", "");
  news.trade = "0";
  master[sample::kNews - 1] = news;
  // Runs once the products are in place, because a missing code is what marks a place as empty.
  for (CodeEntry& e : master)
    if (e.code.empty()) e.trade = "0";  // an empty place
  writeMaster(master);

  const std::string host = Env().HostDir;

  // PP11: six of its even months trade at the sample date; the month editor's deletion
  // left a free slot with the last month's days at the end.
  const std::vector<DateRec> gold = {
      Month(20250200, 20240228, 20250226, '1'), Month(20250400, 20240426, 20250425, '1'),
      Month(20250600, 20240627, 20250626, '1'), Month(20250800, 20240829, 20250827, '1'),
      Month(20251000, 20241030, 20251029, '1'), Month(20251200, 20241227, 20251226, '1'),
      Month(20260200, 20250227, 20260225, '1'), Month(daterec::FreeSlot, 20250227, 20260225, '1')};
  write(host + "PP11DATE.DBF", Bytes(gold));
  CostRec gold1 = CostRow(20250200, 20240228, "####0", 1000, 1, "kg");
  gold1.marginBase = 300000;
  gold1.marginRise = 80000;
  gold1.marginLow = 12000;
  gold1.marginStep = 3000;
  gold1.marginCount = 3;
  gold1.schedMargin = 150000;
  gold1.commBase = 1650;
  gold1.commRise = 330;
  gold1.commLow = 10000;
  gold1.commStep = 5000;
  gold1.commCount = 2;
  // Takes over the margins and commissions of gold1 except marginBase, which is 360000 instead of
  // 300000. With the display format also changed, a result shows which of the two rows it came
  // from.
  CostRec gold2 = gold1;
  gold2.from = 20250800;
  gold2.stored = 20240829;
  gold2.display = "##,##0";
  gold2.marginBase = 360000;
  // Only `from` is replaced by the free-slot mark. The slot still holds the full values of gold2,
  // so a reader has to go by the mark and not by empty fields.
  CostRec goldFree = gold2;
  goldFree.from = costrec::FreeSlot;
  write(host + "PP11COST.DBF", Bytes(std::vector<CostRec>{gold1, gold2, goldFree}));

  // GR02: its one cost row starts after its nearest month.
  write(host + "GR02DATE.DBF", Bytes(std::vector<DateRec>{
                                   Month(20250400, 20240412, 20250411, '1'), Month(20250600, 20240613, 20250613, '1'),
                                   Month(20250800, 20240814, 20250813, '1'), Month(20251000, 20250414, 20251014, '1')}));
  CostRec soy = CostRow(20250600, 20240613, "####0", 10, 10, "ｔ"_sj);
  soy.marginBase = 80000;
  soy.commBase = 1320;
  write(host + "GR02COST.DBF", Bytes(std::vector<CostRec>{soy}));

  // SI10: quarterly months, commission 2.
  write(host + "SI10DATE.DBF", Bytes(std::vector<DateRec>{
                                   Month(20250300, 20231208, 20250313), Month(20250600, 20240308, 20250612),
                                   Month(20250900, 20240614, 20250911), Month(20251200, 20240913, 20251211),
                                   Month(20260300, 20241213, 20260312)}));
  // This row has a weight of 0 and no weight unit, unlike the other cost rows of the sample store.
  CostRec nikkei = CostRow(20250300, 20231208, "####0", 1000, 0, "");
  nikkei.marginBase = 3000000;
  nikkei.commOpen = 330;
  nikkei.commBase = 330;
  write(host + "SI10COST.DBF", Bytes(std::vector<CostRec>{nikkei}));

  // GM61: an overseas product has contract months but no cost history.
  write(host + "GM61DATE.DBF", Bytes(std::vector<DateRec>{
                                   Month(20250200, 20240227, 20250226), Month(20250400, 20240426, 20250428),
                                   Month(20250600, 20240627, 20250626), Month(20250800, 20240828, 20250827),
                                   Month(20251000, 20241029, 20251029), Month(20251200, 20241227, 20251226),
                                   Month(20260200, 20250227, 20260225)}));

  // TA11: the calls on PP11, strikes 50 yen apart.
  write(host + "TA11DATE.DBF", Bytes(std::vector<DateRec>{
                                   Month(20250200, 20240130, 20250130), Month(20250400, 20240328, 20250328),
                                   Month(20250600, 20240530, 20250529), Month(20250800, 20240730, 20250730),
                                   Month(20251000, 20240927, 20250929), Month(20251200, 20241128, 20251127)}));
  CostRec option = CostRow(20250200, 20240130, "###0", 1000, 1, "kg");
  option.strikeStep = 50;
  option.marginBase = 300000;
  option.commOpen = 220;
  option.commBase = 220;
  write(host + "TA11COST.DBF", Bytes(std::vector<CostRec>{option}));

  // One entry under every class of the conversion table (see sample::kConvClasses).
  writeConvDef({
      "; CONV.DEF"_sj,
      "PP11=東京金　日報"_sj,
      "* G"_sj,
      "GM61=ＮＹ金,1"_sj,
      "* I"_sj,
      "PP11=GOLD,0"_sj,
      "TA11=GOLD,2"_sj,
      "* h"_sj,
      "PP11=東京金　場況,1"_sj,
      "* c"_sj,
      "SI10=OSNK,1"_sj,
      "* f"_sj,
      "PP11=TKGD,1"_sj,
      "* g"_sj,
      "GR02=TGSY,0"_sj,
      "* k"_sj,
      "PP11=GDK2,0"_sj,
      "* D"_sj,
      "GR02=東京一般大豆　値段表"_sj,
      "* E"_sj,
      "SI10=日経２２５先物　値段表"_sj,
      "* N"_sj,
      "CN07=《貴金属》"_sj,
  });
}

}  // namespace zano::test
