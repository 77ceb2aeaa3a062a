// The broker folder's account files: their record codecs, reads, and writes committed
// under the folder's lock.
#include "brokers/BrokerFiles.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "files/AccountCommit.h"
#include "files/TradeFiles.h"
#include "program/FrameState.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/SecretStore.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace zano {

using namespace literals;

namespace {

constexpr int kAddrLength = 212;
constexpr int kDiscLength = kDiscRecLength;
constexpr int kLineWidth = 76;
constexpr int kMemoLines = 10;

namespace addr {
constexpr std::size_t DmTarget = 0;
constexpr std::size_t Post1 = 1, PostLen = 6;
constexpr std::size_t Addr1a = 7, Addr1b = 37, AddrLen = 30;
constexpr std::size_t Post2 = 67;
constexpr std::size_t Addr2a = 73, Addr2b = 103;
constexpr std::size_t Post1Ext = 139, Post2Ext = 149, PostExtLen = 2;
constexpr std::size_t OrderAddress = 151, OrderAddressLen = 59;
constexpr std::size_t LineEnd = 210;
}  // namespace addr

const char kFreeDate[] = "99999999";

std::string FileOf(const std::string& folder, const char* prefix, int n, const char* ext) {
  return folder + prefix + FormatInt("0000", static_cast<std::int16_t>(n)) + ext;
}

// Account files are named by four digits; any other number would name another account's
// file or the folder's own "0000" file.
bool AccountNumber(int n) { return n >= 1 && n <= kAccountMax; }

BrokerStatus ReadWhole(const std::string& name, std::string& bytes) {
  switch (ReadFileWhole(nativePath(name), bytes)) {
    case ReadStatus::Ok: return BrokerStatus::Ok;
    case ReadStatus::Missing: return BrokerStatus::Missing;
    default: return BrokerStatus::Failed;
  }
}

// A record file of the folder read whole. A file that is not a whole number of records
// (or holds a record `parses` refuses) is Failed as one that cannot be read: its records
// are not all there, so neither a count nor a free record can be told from it, and a
// write that took it as it reads would drop its tail for good.
BrokerStatus ReadRecordsWhole(const std::string& name, int length, std::string& bytes,
                              const std::function<bool(std::string_view)>& parses) {
  switch (BrokerRecordsRead(name, length, bytes, parses)) {
    case RecordsState::Whole: return BrokerStatus::Ok;
    case RecordsState::Missing: return BrokerStatus::Missing;
    default: return BrokerStatus::Failed;
  }
}

// The text cut to `width` bytes without leaving half of a double-byte character, then
// blank-padded to exactly `width`.
std::string Fit(std::string_view text, int width) {
  int n = std::min(ByteLen(text), width);
  if (n > 0 && ByteKind(text, n) == 1) --n;
  std::string out = ByteLeft(text, n);
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

// Stores a field unless it still reads as the record holds it: an untouched field goes
// back byte for byte, NUL padding and a half character at its end included.
void Put(std::string& raw, std::size_t offset, std::size_t width, const std::string& text) {
  if (field::getTrimmed(raw, offset, width) != text) field::putField(raw, offset, width, text);
}

// A text field of a record: the member holding it trimmed, its place and its width.
template <typename Rec>
struct TextField {
  std::string Rec::*text;
  std::size_t offset, width;
};

template <typename Rec, std::size_t N>
void ReadTexts(const std::string& raw, Rec& r, const TextField<Rec> (&fields)[N]) {
  for (const TextField<Rec>& f : fields) r.*f.text = field::getTrimmed(raw, f.offset, f.width);
}

template <typename Rec, std::size_t N>
void PutTexts(std::string& raw, const Rec& r, const TextField<Rec> (&fields)[N]) {
  for (const TextField<Rec>& f : fields) Put(raw, f.offset, f.width, r.*f.text);
}

std::string Padded(std::string_view bytes, const std::string& blank) {
  std::string raw = blank;
  raw.replace(0, std::min(bytes.size(), raw.size()), bytes.substr(0, raw.size()));
  return raw;
}

// The bytes of a file of whole fixed records with record n (from 1) set; a shorter file
// is first filled up to n with `blank` records.
std::string WithRecord(std::string file, int length, int n, const std::string& record, const std::string& blank) {
  const std::size_t len = static_cast<std::size_t>(length);
  while (file.size() < static_cast<std::size_t>(n) * len) file += blank;
  file.replace(static_cast<std::size_t>(n - 1) * len, len, record);
  return file;
}

std::string RecordOf(const std::string& file, int length, int n) {
  const std::size_t len = static_cast<std::size_t>(length);
  if (n < 1 || static_cast<std::size_t>(n) * len > file.size()) return {};
  return file.substr(static_cast<std::size_t>(n - 1) * len, len);
}

// The line fields of DATA0000.DEF with the numbers dialled after them.
struct LineField {
  std::size_t line, number;
  std::string DataRec::*lineText;
  std::string DataRec::*numberText;
};
const std::array<LineField, 6> kLineFields = {{
    {datarec::TelLine1, datarec::Tel1, &DataRec::telLine1, &DataRec::tel1},
    {datarec::TelLine2, datarec::Tel2, &DataRec::telLine2, &DataRec::tel2},
    {datarec::FaxLine1, datarec::Fax1, &DataRec::faxLine1, &DataRec::fax1},
    {datarec::FaxLine2, datarec::Fax2, &DataRec::faxLine2, &DataRec::fax2},
    {datarec::PagerLine, datarec::Pager, &DataRec::pagerLine, &DataRec::pager},
    {datarec::MobileLine, datarec::Mobile, &DataRec::mobileLine, &DataRec::mobile},
}};

// The texts of DATA0000.DEF read and written alike: the line fields go by kLineFields, and
// the password is only ever read (its writer keeps it apart).
const TextField<DataRec> kDataTexts[] = {
    {&DataRec::level, datarec::Level, 1},
    {&DataRec::code, datarec::Code, datarec::CodeLen},
    {&DataRec::name, datarec::Name, datarec::NameLen},
    {&DataRec::staff, datarec::Staff, datarec::StaffLen},
    {&DataRec::fiscalStart, datarec::FiscalStart, datarec::FiscalStartLen},
    {&DataRec::orderLink, datarec::OrderLink, datarec::OrderLinkLen},
    {&DataRec::loginId, datarec::LoginId, datarec::LoginIdLen},
    {&DataRec::prevMargin, datarec::PrevMargin, datarec::PrevMarginLen},
    {&DataRec::spare, datarec::Spare, datarec::SpareLen},
};

// The texts of ADDR0000.DEF but the two postcodes, which are split over two places.
const TextField<AddrRec> kAddrTexts[] = {
    {&AddrRec::dmTarget, addr::DmTarget, 1},
    {&AddrRec::addr1a, addr::Addr1a, addr::AddrLen},
    {&AddrRec::addr1b, addr::Addr1b, addr::AddrLen},
    {&AddrRec::addr2a, addr::Addr2a, addr::AddrLen},
    {&AddrRec::addr2b, addr::Addr2b, addr::AddrLen},
    {&AddrRec::orderAddress, addr::OrderAddress, addr::OrderAddressLen},
};

RecordField Text(const char* name, std::size_t at, std::size_t width) {
  return {.name = name, .offset = at, .width = width, .type = FieldType::Text};
}
RecordField Blanks(const char* name, std::size_t at, std::size_t width) {
  return {.name = name, .offset = at, .width = width, .type = FieldType::Chars, .allowed = " "};
}
RecordField CrLf(std::size_t at) {
  return {.name = "LineEnd", .offset = at, .width = 2, .type = FieldType::Literal, .allowed = "\r\n"};
}

const RecordKind kDataRec{
    .name = "broker",
    .length = datarec::Length,
    .fields = {{.name = "Level", .offset = datarec::Level, .width = 1, .type = FieldType::Chars, .allowed = "012345"},
               Text("Code", datarec::Code, datarec::CodeLen),
               Text("Name", datarec::Name, datarec::NameLen),
               Text("Staff", datarec::Staff, datarec::StaffLen),
               Text("TelLine1", datarec::TelLine1, datarec::LineLen),
               Text("Tel1", datarec::Tel1, datarec::NumberLen),
               Text("TelLine2", datarec::TelLine2, datarec::LineLen),
               Text("Tel2", datarec::Tel2, datarec::NumberLen),
               Text("FaxLine1", datarec::FaxLine1, datarec::LineLen),
               Text("Fax1", datarec::Fax1, datarec::NumberLen),
               Text("FaxLine2", datarec::FaxLine2, datarec::LineLen),
               Text("Fax2", datarec::Fax2, datarec::NumberLen),
               Text("PagerLine", datarec::PagerLine, datarec::LineLen),
               Text("Pager", datarec::Pager, datarec::NumberLen),
               Text("MobileLine", datarec::MobileLine, datarec::LineLen),
               Text("Mobile", datarec::Mobile, datarec::NumberLen),
               // MMDD of two "00" pictures; blank in a record never given a period.
               {.name = "FiscalStart", .offset = datarec::FiscalStart, .width = datarec::FiscalStartLen,
                .type = FieldType::Digits, .low = 0, .high = 9999, .blankAllowed = true},
               // Blank for http, else the item's number left-aligned.
               {.name = "OrderLink", .offset = datarec::OrderLink, .width = datarec::OrderLinkLen,
                .type = FieldType::Number, .low = 0, .high = 99, .blankAllowed = true},
               Text("LoginId", datarec::LoginId, datarec::LoginIdLen),
               Text("Password", datarec::Password, datarec::PasswordLen),
               {.name = "PrevMargin", .offset = datarec::PrevMargin, .width = datarec::PrevMarginLen,
                .type = FieldType::Number, .low = 0, .high = 9999999999, .blankAllowed = true},
               Blanks("Spare", datarec::Spare, datarec::SpareLen),
               CrLf(datarec::LineEnd)},
    .freeRecord = {},
    .rule = {},
    .files = {"DATA/$$##/DATA0000.DEF"},
};
const RecordKindRegistrar kDataRecRegistered(kDataRec);

const RecordKind kAddrRec{
    .name = "broker address",
    .length = kAddrLength,
    .fields = {{.name = "DmTarget", .offset = addr::DmTarget, .width = 1, .type = FieldType::Chars, .allowed = "01"},
               Text("Post1", addr::Post1, addr::PostLen),
               Text("Addr1a", addr::Addr1a, addr::AddrLen),
               Text("Addr1b", addr::Addr1b, addr::AddrLen),
               Text("Post2", addr::Post2, addr::PostLen),
               Text("Addr2a", addr::Addr2a, addr::AddrLen),
               Text("Addr2b", addr::Addr2b, addr::AddrLen),
               Blanks("Spare133", 133, 6),
               Text("Post1Ext", addr::Post1Ext, addr::PostExtLen),
               Blanks("Spare141", 141, 8),
               Text("Post2Ext", addr::Post2Ext, addr::PostExtLen),
               Text("OrderAddress", addr::OrderAddress, addr::OrderAddressLen),
               CrLf(addr::LineEnd)},
    .freeRecord = {},
    .rule = {},
    .files = {"DATA/$$##/ADDR0000.DEF"},
};
const RecordKindRegistrar kAddrRecRegistered(kAddrRec);

const auto kDataParse = ParseOf(kDataRec);
const auto kAddrParse = ParseOf(kAddrRec);

std::string DataName(const std::string& folder) { return folder + "DATA0000.DEF"; }
std::string AddrName(const std::string& folder) { return folder + "ADDR0000.DEF"; }

int WholeRecords(const std::string& name, int length, const std::function<bool(std::string_view)>& parses) {
  std::string bytes;
  if (ReadRecordsWhole(name, length, bytes, parses) == BrokerStatus::Failed) return -1;
  return static_cast<int>(std::min<std::int64_t>(RecordSpanOf(static_cast<std::int64_t>(bytes.size()), length).count, 1 << 30));
}

}  // namespace

// Before the folder's records are read: a commit that a crash or a failed rename left
// standing is finished first, so that no reader sees half of one user action. The frame's
// handle on DATA0000.DEF then reads the finished file.
bool BrokerFolderReady(const std::string& folder) {
  if (!FolderListStands(folder)) return true;
  const bool done = FolderRecover(folder);
  KeptFileReplaced(ZanoFrame(), nativePath(DataName(folder)));
  return done;
}

namespace {

template <typename Rec, typename Parse>
BrokerStatus ReadRecord(const std::string& folder, const std::string& name, int length, int n, Rec& rec,
                        const std::string& blank, Parse parse, const std::function<bool(std::string_view)>& parses) {
  std::string file;
  BrokerStatus status = BrokerStatus::Missing;
  if (n >= 1) status = BrokerFolderReady(folder) ? ReadRecordsWhole(name, length, file, parses) : BrokerStatus::Failed;
  std::string bytes = status == BrokerStatus::Ok ? RecordOf(file, length, n) : std::string();
  if (status == BrokerStatus::Ok && bytes.empty()) status = BrokerStatus::Missing;
  rec = parse(status == BrokerStatus::Ok ? bytes : blank);
  return status;
}

// Runs `stage` on a recovered folder under its lock and commits what it staged.
template <typename Stage>
BrokerStatus Committed(const std::string& folder, Stage stage) {
  FolderLock lock(folder);
  if (!FolderRecoverLocked(folder)) return BrokerStatus::Failed;
  FolderSave save(folder);
  if (stage(save) != BrokerStatus::Ok) return BrokerStatus::Failed;
  return BrokerCommit(folder, save);
}

}  // namespace

std::string BrokerFolder(int kind) {
  if (kind < 0 || kind > 5) return {};
  return Env().DataDir + "$$1" + std::to_string(3 + kind) + "\\";
}

// ---- DATA0000.DEF ----------------------------------------------------------------------------

std::string DataRecBlank() {
  std::string raw(datarec::Length, ' ');
  raw[datarec::Level] = '0';
  for (const LineField& f : kLineFields) field::putText(raw, f.line, datarec::LineLen, "通常"_sj);
  raw[datarec::LineEnd] = '\r';
  raw[datarec::LineEnd + 1] = '\n';
  return raw;
}

DataRec DataRecParse(std::string_view bytes) {
  using namespace datarec;
  const std::string raw = Padded(bytes, DataRecBlank());
  DataRec r;
  ReadTexts(raw, r, kDataTexts);
  for (const LineField& f : kLineFields) {
    r.*f.lineText = field::getTrimmed(raw, f.line, LineLen);
    r.*f.numberText = field::getTrimmed(raw, f.number, NumberLen);
  }
  r.loginPassword = field::getTrimmed(raw, Password, PasswordLen);
  r.raw = raw;
  return r;
}

std::string DataRecBytes(const DataRec& r) {
  using namespace datarec;
  std::string raw = r.raw.size() == static_cast<std::size_t>(Length) ? r.raw : DataRecBlank();
  PutTexts(raw, r, kDataTexts);
  for (const LineField& f : kLineFields) {
    Put(raw, f.line, LineLen, r.*f.lineText);
    Put(raw, f.number, NumberLen, r.*f.numberText);
  }
  return raw;
}

const RecordKind& DataRecKind() { return kDataRec; }
const RecordKind& AddrRecKind() { return kAddrRec; }

int DataRecCount(const std::string& folder) { return WholeRecords(DataName(folder), datarec::Length, kDataParse); }

std::vector<int> AccountList(const std::vector<std::int16_t>& accounts) {
  std::vector<int> list;
  for (int i = 1; i <= (accounts.empty() ? 0 : accounts[0]) && i < static_cast<int>(accounts.size()); ++i)
    list.push_back(accounts[static_cast<std::size_t>(i)]);
  return list;
}

bool AccountsWithin(const std::string& folder, int level, const std::vector<int>& list, bool* unread) {
  return std::all_of(list.begin(), list.end(), [&](int n) {
    DataRec rec;
    // An access check fails closed: an account whose record did not read is no account
    // of level 0.
    if (DataRecRead(folder, n, rec) == BrokerStatus::Failed) {
      if (unread) *unread = true;
      return false;
    }
    return ValLong(rec.level) <= level;
  });
}

BrokerStatus DataRecRead(const std::string& folder, int n, DataRec& rec) {
  const BrokerStatus status =
      ReadRecord(folder, DataName(folder), datarec::Length, n, rec, DataRecBlank(), DataRecParse, kDataParse);
  if (status != BrokerStatus::Ok) {
    const std::string raw = rec.raw;
    rec = DataRec{};
    rec.raw = raw;
  }
  return status;
}

bool DataRecFree(const DataRec& r) {
  const std::string* kept[] = {&r.code, &r.name, &r.staff, &r.tel1, &r.tel2, &r.fax1, &r.fax2,
                               &r.pager, &r.mobile, &r.orderLink, &r.loginId};
  return (r.level.empty() || r.level == "0") &&
         std::all_of(std::begin(kept), std::end(kept), [](const std::string* f) { return RightTrim(*f).empty(); });
}

namespace {

// Moves the clear passwords of the file's records into the secret store and blanks them
// in `file`; true when one was moved. A password the store does not take stays where
// it is, so that nothing is lost.
bool MovePasswords(const std::string& folder, std::string& file) {
  using namespace datarec;
  bool moved = false;
  for (std::size_t at = 0; at + Length <= file.size(); at += Length) {
    const std::string password = field::getTrimmed(file, at + Password, PasswordLen);
    if (password.empty()) continue;
    const std::string loginId = field::getTrimmed(file, at + LoginId, LoginIdLen);
    const int n = static_cast<int>(at / Length) + 1;
    if (!AccountNumber(n) || !SecretSave(folder, n, loginId, password)) continue;
    file.replace(at + Password, PasswordLen, std::string(PasswordLen, ' '));
    moved = true;
  }
  return moved;
}

}  // namespace

BrokerStatus DataRecStage(FolderSave& save, const std::string& folder, int n, const DataRec& rec) {
  using namespace datarec;
  if (!AccountNumber(n)) return BrokerStatus::Failed;
  std::string file;
  if (ReadRecordsWhole(DataName(folder), Length, file, kDataParse) == BrokerStatus::Failed) return BrokerStatus::Failed;
  MovePasswords(folder, file);
  std::string record = DataRecBytes(rec);
  // The password field is never the caller's: blank, or a clear password the store
  // could not take yet.
  const std::string stored = RecordOf(file, Length, n);
  record.replace(Password, PasswordLen,
                 stored.empty() ? std::string(PasswordLen, ' ') : stored.substr(Password, PasswordLen));
  save.replace("DATA0000.DEF", WithRecord(std::move(file), Length, n, record, DataRecBlank()));
  return BrokerStatus::Ok;
}

BrokerStatus AddrRecStage(FolderSave& save, const std::string& folder, int n, const AddrRec& rec) {
  if (!AccountNumber(n)) return BrokerStatus::Failed;
  std::string file;
  if (ReadRecordsWhole(AddrName(folder), kAddrLength, file, kAddrParse) == BrokerStatus::Failed) return BrokerStatus::Failed;
  save.replace("ADDR0000.DEF", WithRecord(std::move(file), kAddrLength, n, AddrRecBytes(rec), AddrRecBlank()));
  return BrokerStatus::Ok;
}

void MemoStage(FolderSave& save, int n, std::string_view text) {
  const std::string name = FileOf("", "MEMO", n, ".DEF");
  if (text.empty())
    save.remove(name);
  else
    save.replace(name, std::string(text) + "\r\n");
}

BrokerStatus BrokerCommit(const std::string& folder, FolderSave& save) {
  const CommitStatus status = save.commit();
  // The frame keeps DATA0000.DEF open: its handle would still read the replaced file.
  KeptFileReplaced(ZanoFrame(), nativePath(DataName(folder)));
  return status == CommitStatus::Ok || status == CommitStatus::Incomplete ? BrokerStatus::Ok : BrokerStatus::Failed;
}

BrokerStatus DataRecWrite(const std::string& folder, int n, const DataRec& rec) {
  if (!AccountNumber(n)) return BrokerStatus::Failed;
  return Committed(folder, [&](FolderSave& save) { return DataRecStage(save, folder, n, rec); });
}

BrokerStatus LoginPasswordsMove(const std::string& folder) {
  // Most files hold no password: they are only read, without the lock.
  std::string file;
  if (!BrokerFolderReady(folder)) return BrokerStatus::Failed;
  const BrokerStatus read = ReadRecordsWhole(DataName(folder), datarec::Length, file, kDataParse);
  if (read != BrokerStatus::Ok) return read == BrokerStatus::Failed ? read : BrokerStatus::Ok;
  if (!MovePasswords(folder, file)) return BrokerStatus::Ok;
  return Committed(folder, [&](FolderSave& save) {
    if (ReadRecordsWhole(DataName(folder), datarec::Length, file, kDataParse) == BrokerStatus::Failed) return BrokerStatus::Failed;
    MovePasswords(folder, file);
    save.replace("DATA0000.DEF", file);
    return BrokerStatus::Ok;
  });
}

std::string LoginPassword(const std::string& folder, int n, const std::string& loginId) {
  LoginPasswordsMove(folder);
  return SecretRead(folder, n, loginId);
}

std::vector<std::string> AccountFileNames(int n) {
  const std::pair<const char*, const char*> files[] = {
      {"MEMO", ".DEF"}, {"DATA", ".DAT"}, {"HIST", ".DAT"}, {"GIVE", ".DAT"},
      {"BOOK", ".DAT"}, {"DISC", ".DAT"}, {"CODE", ".DEF"}};
  std::vector<std::string> names;
  for (const auto& [prefix, ext] : files) names.push_back(FileOf("", prefix, n, ext));
  return names;
}

BrokerStatus DataRecDelete(const std::string& folder, int n) {
  using namespace datarec;
  if (!AccountNumber(n)) return BrokerStatus::Failed;
  const BrokerStatus status = Committed(folder, [&](FolderSave& save) {
    std::string data, addr;
    if (ReadRecordsWhole(DataName(folder), Length, data, kDataParse) == BrokerStatus::Failed ||
        ReadRecordsWhole(AddrName(folder), kAddrLength, addr, kAddrParse) == BrokerStatus::Failed)
      return BrokerStatus::Failed;
    // A record past the end of its file is blank already: the file is not made longer.
    if (!RecordOf(data, Length, n).empty())
      save.replace("DATA0000.DEF", WithRecord(std::move(data), Length, n, DataRecBlank(), DataRecBlank()));
    if (!RecordOf(addr, kAddrLength, n).empty())
      save.replace("ADDR0000.DEF", WithRecord(std::move(addr), kAddrLength, n, AddrRecBlank(), AddrRecBlank()));
    for (const std::string& name : AccountFileNames(n)) save.remove(name);
    return BrokerStatus::Ok;
  });
  // Only once the account is gone: a failed delete keeps the login it still has.
  if (status == BrokerStatus::Ok) SecretRemove(folder, n);
  return status;
}

// ---- ADDR0000.DEF ----------------------------------------------------------------------------

std::string AddrRecBlank() {
  std::string raw(kAddrLength, ' ');
  raw[addr::DmTarget] = '0';
  raw[addr::LineEnd] = '\r';
  raw[addr::LineEnd + 1] = '\n';
  return raw;
}

namespace {

std::string PostRead(const std::string& raw, std::size_t first, std::size_t ext) {
  return RightTrim(raw.substr(first, addr::PostLen) + raw.substr(ext, addr::PostExtLen));
}

void PostWrite(std::string& raw, std::size_t first, std::size_t ext, const std::string& post) {
  if (PostRead(raw, first, ext) == post) return;
  if (post.size() == addr::PostLen + addr::PostExtLen) {
    field::putField(raw, first, addr::PostLen, post.substr(0, addr::PostLen));
    field::putField(raw, ext, addr::PostExtLen, post.substr(addr::PostLen));
    return;
  }
  const std::string head = RightTrim(Fit(post, static_cast<int>(addr::PostLen)));
  field::putText(raw, first, addr::PostLen, head);
  field::putText(raw, ext, addr::PostExtLen, post.size() > head.size() ? post.substr(head.size()) : "");
}

}  // namespace

AddrRec AddrRecParse(std::string_view bytes) {
  using namespace addr;
  const std::string raw = Padded(bytes, AddrRecBlank());
  AddrRec r;
  ReadTexts(raw, r, kAddrTexts);
  r.post1 = PostRead(raw, Post1, Post1Ext);
  r.post2 = PostRead(raw, Post2, Post2Ext);
  r.raw = raw;
  return r;
}

std::string AddrRecBytes(const AddrRec& r) {
  using namespace addr;
  std::string raw = r.raw.size() == static_cast<std::size_t>(kAddrLength) ? r.raw : AddrRecBlank();
  PutTexts(raw, r, kAddrTexts);
  PostWrite(raw, Post1, Post1Ext, r.post1);
  PostWrite(raw, Post2, Post2Ext, r.post2);
  return raw;
}

int AddrRecCount(const std::string& folder) { return WholeRecords(AddrName(folder), kAddrLength, kAddrParse); }

BrokerStatus AddrRecRead(const std::string& folder, int n, AddrRec& rec) {
  return ReadRecord(folder, AddrName(folder), kAddrLength, n, rec, AddrRecBlank(), AddrRecParse, kAddrParse);
}

BrokerStatus AddrRecWrite(const std::string& folder, int n, const AddrRec& rec) {
  if (!AccountNumber(n)) return BrokerStatus::Failed;
  return Committed(folder, [&](FolderSave& save) { return AddrRecStage(save, folder, n, rec); });
}

std::pair<std::string, std::string> AddressLines(std::string_view text) {
  const std::size_t cr = text.find('\r');
  if (cr == std::string_view::npos) return {RightTrim(Fit(text, 30)), ""};
  std::size_t from = text.find('\n', cr);
  from = from == std::string_view::npos ? cr + 1 : from + 1;
  std::string_view second = text.substr(from);
  second = second.substr(0, second.find('\r'));
  return {RightTrim(Fit(text.substr(0, cr), 30)), RightTrim(Fit(second, 30))};
}

std::string AddressText(std::string_view line1, std::string_view line2) {
  return RightTrim(line1) + "\r\n" + RightTrim(line2);
}

// ---- MEMO<nnnn>.DEF ----------------------------------------------------------------------------

BrokerStatus MemoRead(const std::string& folder, int n, std::string& text) {
  text.clear();
  if (!AccountNumber(n)) return BrokerStatus::Missing;
  std::string bytes;
  const BrokerStatus status =
      BrokerFolderReady(folder) ? ReadWhole(FileOf(folder, "MEMO", n, ".DEF"), bytes) : BrokerStatus::Failed;
  std::size_t at = 0;
  for (int i = 0; i < kMemoLines && at < bytes.size(); ++i) {
    const std::size_t lf = std::min(bytes.find('\n', at), bytes.size());
    std::string_view line(bytes.data() + at, lf - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    text.append(line).append("\r\n");
    at = lf + 1;
  }
  return status;
}

BrokerStatus MemoWrite(const std::string& folder, int n, std::string_view text) {
  if (!AccountNumber(n)) return BrokerStatus::Failed;
  return Committed(folder, [&](FolderSave& save) {
    MemoStage(save, n, text);
    return BrokerStatus::Ok;
  });
}

// ---- CODE<nnnn>.DEF ----------------------------------------------------------------------------

std::vector<std::string> CodeListRead(const std::string& folder, int n, bool* usedInitial, BrokerStatus* status) {
  std::vector<std::string> codes;
  if (usedInitial) *usedInitial = true;
  BrokerStatus unasked;
  BrokerStatus& read = status ? *status : unasked;
  // A take-over brings the list in with the account's other files: one stopped halfway is
  // finished first.
  if (AccountNumber(n) && !BrokerFolderReady(folder)) {
    read = BrokerStatus::Failed;
    return codes;
  }
  std::string file;
  // An own list that cannot be read is never stood in for by the initial one.
  read = AccountNumber(n) ? ReadWhole(FileOf(folder, "CODE", n, ".DEF"), file) : BrokerStatus::Missing;
  if (read == BrokerStatus::Ok && usedInitial) *usedInitial = false;
  if (read == BrokerStatus::Missing) read = ReadWhole(FileOf(folder, "CODE", 0, ".DEF"), file);
  if (read != BrokerStatus::Ok) return codes;
  // Lines end in CR LF, CR or LF.
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = std::min(file.find_first_of("\r\n", at), file.size());
    std::string code = ByteLeft(std::string_view(file).substr(at, end - at), 4);
    code.resize(4, ' ');
    if (CodeIndex(code) > 0) codes.push_back(code);
    at = end + (file.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return codes;
}

BrokerStatus CodeListWrite(const std::string& folder, int n, const std::vector<std::string>& codes, bool useInitial) {
  if (n != 0 && !AccountNumber(n)) return BrokerStatus::Failed;
  const bool initial = n == 0 || useInitial;
  std::string bytes;
  for (const std::string& entry : codes) {
    const int r = CodeIndex(ByteLeft(entry, 4));
    if (r <= 0) continue;
    bytes += Codes().CodeKeys[static_cast<std::size_t>(r)].substr(4, 4) + "\r\n";
  }
  // One commit: the account never loses its own list without the initial one written.
  return Committed(folder, [&](FolderSave& save) {
    save.replace(FileOf("", "CODE", initial ? 0 : n, ".DEF"), bytes);
    if (initial && n > 0) save.remove(FileOf("", "CODE", n, ".DEF"));
    return BrokerStatus::Ok;
  });
}

// ---- DISC<nnnn>.DAT ----------------------------------------------------------------------------

namespace {

std::string DiscRecord(const std::string& date, float percent) {
  std::string rec = date + "," + FormatSingle("##0.0", percent) + std::string(46, ' ') + ", \r\n";
  return rec;
}

// The steps' dates are of the dialog's two-digit years; a free record is exactly what
// the writer leaves: any other record would read as another step, or one in force since
// day 0.
constexpr double kDiscFirstDay = 19500101, kDiscLastDay = 20491231;

const RecordKind kDiscRec{
    .name = "discount",
    .length = kDiscLength,
    .fields = {{.name = "Start", .offset = 0, .width = 8, .type = FieldType::Digits, .low = kDiscFirstDay,
                .high = kDiscLastDay},
               {.name = "Comma8", .offset = 8, .width = 1, .type = FieldType::Literal, .allowed = ","},
               {.name = "Percent", .offset = 9, .width = 5, .type = FieldType::Number, .low = 0, .high = 100},
               Blanks("Blank", 14, 46),
               {.name = "Tail", .offset = 60, .width = 2, .type = FieldType::Literal, .allowed = ", "},
               CrLf(62)},
    .freeRecord =
        [](std::string_view rec) {
          static const std::string free = DiscRecord(kFreeDate, 0);
          return rec == free;
        },
    .rule = {},
    .files = {"DATA/$$##/DISC####.DAT"},
};
const RecordKindRegistrar kDiscRecRegistered(kDiscRec);
const auto kDiscParse = ParseOf(kDiscRec);

std::vector<DiscStep> DiscParse(const Records& file) {
  std::vector<DiscStep> steps;
  for (std::int64_t r = 1; r <= file.count; ++r) {
    const std::string rec(file.record(r));
    const std::string date = rec.substr(0, 8);
    if (date >= kFreeDate) continue;
    steps.push_back({ValLong(date), ValSingle(rec.substr(9, 5))});
  }
  return steps;
}

struct DiscCache {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  timespec mtime{};
  std::vector<DiscStep> steps;
};

}  // namespace

std::vector<DiscStep> DiscRead(const std::string& folder, int n, BrokerStatus* status) {
  std::string file;
  BrokerStatus read = BrokerStatus::Missing;
  // As the product list: a take-over stopped halfway is finished before the steps are read.
  if (AccountNumber(n))
    read = BrokerFolderReady(folder) ? ReadRecordsWhole(FileOf(folder, "DISC", n, ".DAT"), kDiscLength, file, kDiscParse)
                                     : BrokerStatus::Failed;
  if (status) *status = read;
  return read == BrokerStatus::Ok ? DiscParse(RecordsOf(std::move(file), kDiscLength)) : std::vector<DiscStep>{};
}

const RecordKind& DiscRecKind() { return kDiscRec; }

BrokerStatus DiscWrite(const std::string& folder, int n, std::vector<DiscStep> steps) {
  if (!AccountNumber(n)) return BrokerStatus::Failed;
  // A step no dialog could make would be stored as a record no reader takes.
  for (const DiscStep& s : steps)
    if (s.start < kDiscFirstDay || s.start > kDiscLastDay || !(s.percent >= 0.0f && s.percent <= 100.0f))
      return BrokerStatus::Failed;
  std::stable_sort(steps.begin(), steps.end(), [](const DiscStep& a, const DiscStep& b) { return a.start < b.start; });
  return Committed(folder, [&](FolderSave& save) {
    std::string old;
    if (ReadRecordsWhole(FileOf(folder, "DISC", n, ".DAT"), kDiscLength, old, kDiscParse) == BrokerStatus::Failed)
      return BrokerStatus::Failed;
    std::string bytes;
    for (const DiscStep& s : steps) bytes += DiscRecord(FormatLong("00000000", s.start), s.percent);
    const std::int64_t oldRecords = RecordsOf(std::move(old), kDiscLength).count;
    for (auto k = static_cast<std::int64_t>(steps.size()); k < oldRecords; ++k) bytes += DiscRecord(kFreeDate, 0);
    save.replace(FileOf("", "DISC", n, ".DAT"), std::move(bytes));
    return BrokerStatus::Ok;
  });
}

int DiscTenthsAt(const std::string& folder, int n, std::int32_t date, BrokerStatus* status) {
  BrokerStatus unasked;
  BrokerStatus& read = status ? *status : unasked;
  read = BrokerStatus::Missing;
  if (!AccountNumber(n)) return 0;
  static std::map<std::string, DiscCache> cache;
  const std::filesystem::path path = nativePath(FileOf(folder, "DISC", n, ".DAT"));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    cache.erase(path.string());
    return 0;
  }
  DiscCache& entry = cache[path.string()];
  read = BrokerStatus::Ok;
  // A save writes a new file and renames it over the old one, so the inode changes even
  // when the size and the time stamp (coarse on some file systems) do not.
  if (entry.dev != st.st_dev || entry.ino != st.st_ino || entry.size != st.st_size ||
      entry.mtime.tv_sec != st.st_mtim.tv_sec || entry.mtime.tv_nsec != st.st_mtim.tv_nsec) {
    // A read that fails, or finds the file damaged, leaves the file unseen (and the steps
    // as last read), so the next look reads it again.
    const Records file = ReadRecords(path, kDiscLength, kDiscParse);
    if (!file.whole()) {
      read = BrokerStatus::Failed;
    } else {
      entry.steps = DiscParse(file);
      entry.dev = st.st_dev;
      entry.ino = st.st_ino;
      entry.size = st.st_size;
      entry.mtime = st.st_mtim;
    }
  }
  const DiscStep* inForce = nullptr;
  for (const DiscStep& s : entry.steps)
    if (s.start <= date && (!inForce || s.start >= inForce->start)) inForce = &s;
  // The field holds one decimal: tenths are exact where the percent as a float is not.
  return inForce ? static_cast<int>(std::lround(static_cast<double>(inForce->percent) * 10.0)) : 0;
}

double DiscFactorAt(const std::string& folder, int n, std::int32_t date, BrokerStatus* status) {
  return 1.0 - DiscTenthsAt(folder, n, date, status) / 1000.0;
}

std::int32_t DiscFullDate(std::int32_t yymmdd) { return (yymmdd < 500000 ? 20000000 : 19000000) + yymmdd; }

// ---- Fiscal periods ------------------------------------------------------------------------------

void CalcPeriod(std::int32_t date, std::int32_t& start, std::int32_t& end) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int m = start / 100 % 100;
  int d = start % 100;
  const int y = date / 10000;
  const int md = date % 10000;
  int endM = 0;
  int endD = 0;
  if (m >= 1 && m <= 12) {
    if (d <= 0 || d > kDays[m - 1]) {
      d = 0;
      endM = end / 100 % 100;
    } else if (d == 1) {
      endM = m == 1 ? 12 : m - 1;
      endD = kDays[endM - 1];
      // February ends on the 29th in a leap year of the period's end.
      const int endYear = md < m * 100 + d ? y : y + 1;
      if (endM == 2 && ((endYear % 4 == 0 && endYear % 100 != 0) || endYear % 400 == 0)) endD = 29;
    } else {
      endM = m;
      endD = d - 1;
    }
  } else {
    m = d = 0;
  }
  if (md < m * 100 + d) {
    start = (y - 1) * 10000 + m * 100 + d;
    end = y * 10000 + endM * 100 + endD;
  } else {
    start = y * 10000 + m * 100 + d;
    end = m == 1 && d == 1 ? y * 10000 + 1231 : (y + 1) * 10000 + endM * 100 + endD;
  }
}

// ---- List lines ----------------------------------------------------------------------------------

namespace {

std::string LineOf(const DataRec& r, int mode) {
  const std::string gap2(2, ' ');
  switch (mode) {
    case 1:
      return Fit(r.code, 10);
    case 2:
      return Fit(r.code, 10) + gap2 + Fit(r.name, 30) + std::string(6, ' ') + Fit(r.staff, 12) + gap2 + Fit(r.tel1, 12);
    case 3:
      return Fit(r.code, 10) + gap2 + Fit(r.name, 30) + std::string(6, ' ') + Fit(r.staff, 12) + gap2 + Fit(r.fax1, 12);
    case 4:
      return Fit(r.code, 10) + gap2 + Fit(r.name, 30) + std::string(6, ' ') + Fit(r.tel1, 12) + gap2 + Fit(r.fax1, 12);
    case 5:
      return Fit(r.name, 30) + std::string(4, ' ') + Fit(r.staff, 12) + gap2 + Fit(r.tel1, 12) + gap2 + Fit(r.fax1, 12);
    default:
      return {};
  }
}

std::string LineFor(DataRec& rec, int level, int mode) {
  if (FieldNumber(rec.level) > level) return std::string(kLineWidth, '-');
  return Fit(LineOf(rec, mode), kLineWidth);
}

}  // namespace

namespace {

// The line of an account whose record could not be read: blanks would stand as an
// account without a name, and the fields of the line before as this account's.
std::string UnreadLine(DataRec& rec, bool* unread) {
  rec = DataRecParse(DataRecBlank());
  if (unread) *unread = true;
  return Fit("取引先を読み込めませんでした。"_sj, kLineWidth);
}

}  // namespace

std::string CalcLine(const RecordFile& file, DataRec& rec, int level, int n, int mode, bool* unread) {
  rec.name.clear();
  rec.staff.clear();
  std::string bytes;
  if (n >= 1 && file.isOpen()) {
    // A file cut short or added to: its records past the cut are not known, nor is this
    // one's place sure.
    if (!file.whole()) return UnreadLine(rec, unread);
    const IoStatus status = file.read(n, bytes);
    // A record no writer made (NULs, a level that is no digit) is no account, not a
    // blank one.
    if (status == IoStatus::Failed || (status == IoStatus::Ok && !RecordParses(kDataRec, bytes)))
      return UnreadLine(rec, unread);
    if (status == IoStatus::Ok) rec = DataRecParse(bytes);
  }
  return LineFor(rec, level, mode);
}

std::string CalcLine(const std::string& folder, DataRec& rec, int level, int n, int mode, bool* unread) {
  RecordFile file;
  const auto path = nativePath(DataName(folder));
  if (!file.open(path, RecordFile::Mode::Read, datarec::Length) && n >= 1) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || ec) return UnreadLine(rec, unread);
  }
  return CalcLine(file, rec, level, n, mode, unread);
}

std::vector<std::string> CalcLines(const std::string& folder, const std::vector<int>& records, int level, int mode,
                                   int filesUnread, std::string& unread) {
  std::vector<std::string> lines;
  for (int n : records) {
    DataRec rec;
    bool failed = n != 0 && n == filesUnread;
    lines.push_back(CalcLine(folder, rec, level, n, mode, &failed));
    if (failed && unread.empty()) unread = "取引先 "_sj + std::to_string(n) + " のファイルを読めませんでした。"_sj;
  }
  return lines;
}

std::string CodeNamesUnreadText() { return Env().MenuDir + "CODE0000.DEF を読めませんでした。"_sj; }

std::string NotOutputText(const std::string& unread, bool printer) {
  return unread + (printer ? "印刷していません。"_sj : "出力していません。"_sj);
}

std::string CalcHead(int mode) {
  switch (mode) {
    case 1:
      return "取引先ｺｰﾄﾞ"_sj;
    case 2:
      return "取引先ｺｰﾄﾞ　取引先名　　　　　　  　　　　　　　担当　　　　  連絡先１"_sj;
    case 3:
      return "取引先ｺｰﾄﾞ　取引先名　　　　　　　　　　　　　　担当　　　　  ＦＡＸ１"_sj;
    case 4:
      return "取引先ｺｰﾄﾞ　取引先名　　　　　　　　　　　　　　連絡先１　　  ＦＡＸ１"_sj;
    case 5:
      return "取引先名　　　　　　　　　　　　　担当　　　　  連絡先１      ＦＡＸ１"_sj;
    default:
      return {};
  }
}

}  // namespace zano
