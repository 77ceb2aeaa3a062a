#include "brokers/ProcCALCMODE.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "Seams.h"
#include "book/BookFile.h"
#include "files/AccountCommit.h"
#include "files/TradeFiles.h"
#include "program/FrameState.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/SecretStore.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <filesystem>

namespace zano {

namespace {

// The window's order of the numbers and their lines.
struct NumberField {
  std::string DataRec::*number;
  std::string DataRec::*line;
};
const std::array<NumberField, kCalcModeNumbers> kNumbers = {{
    {&DataRec::tel1, &DataRec::telLine1},
    {&DataRec::fax1, &DataRec::faxLine1},
    {&DataRec::tel2, &DataRec::telLine2},
    {&DataRec::fax2, &DataRec::faxLine2},
    {&DataRec::pager, &DataRec::pagerLine},
    {&DataRec::mobile, &DataRec::mobileLine},
}};

std::string FileOf(const std::string& folder, const char* prefix, int n, const char* ext) {
  return folder + prefix + FormatInt("0000", static_cast<std::int16_t>(n)) + ext;
}

std::string Number(int v) { return std::to_string(v); }

void Tell(const char* text) { tellUser(QStringLiteral("取引先設定"), QString::fromUtf8(text), MbExclamation); }

// The memo box ends in the line end of its last line; the file adds its own.
std::string MemoText(std::string memo) {
  while (!memo.empty() && (memo.back() == '\n' || memo.back() == '\r')) memo.pop_back();
  return memo;
}

}  // namespace

bool CalcModeAllowed(const std::string& folder, int level, int account) {
  DataRec rec;
  // An account whose record did not read has no level to be within.
  if (DataRecRead(folder, account, rec) == BrokerStatus::Failed) {
    Tell("取引先を読み込めませんでした。");
    return false;
  }
  if (FieldNumber(rec.level) <= level) return true;
  ChkMsgBox(14, 3);
  return false;
}

ProcCALCMODE::ProcCALCMODE(std::string dir, int level, int account, int d)
    : folder(std::move(dir)), RightsLevel(level), n(account), s(account), date(d) {}

void ProcCALCMODE::Load() {
  LoginPasswordsMove(folder);
  hosts.clear();
  const FrameState& frame = ZanoFrame();
  // A damaged host list (told when the frame opened it) offers no hosts rather than some.
  const int count = std::max(0, ConvHostCount(frame));
  for (int h = 1; h <= count; ++h) {
    std::string rec;
    // A host that could not be read would stand as a blank choice: none are offered.
    if (!ConvRecRead(frame, h, rec)) {
      hosts.clear();
      Tell("ホストの一覧 (CONV0000.DEF) を読めません。ホストを表示できません。");
      break;
    }
    hosts.push_back(field::getText(rec, convrec::Code, convrec::CodeLen) + "  " +
                    field::getTrimmed(rec, convrec::Name, convrec::NameLen));
  }
  s = n;
  DataRec rec;
  const BrokerStatus status = DataRecRead(folder, n, rec);
  free_ = status != BrokerStatus::Failed && DataRecFree(rec);
  leftovers_.clear();
  if (free_)
    for (const std::string& name : AccountFileNames(n))
      if (const FileIdentity id = IdentityOf(folder + name); id.exists) leftovers_.emplace_back(name, id);
  readable = Read(n) == BrokerStatus::Ok;
  if (!readable) Tell("取引先を読み込めませんでした。この画面では保存できません。");
  dirty = false;
}

BrokerStatus ProcCALCMODE::Read(int k) {
  AddrRec addr;
  DataRec rec;
  std::string memo;
  const bool failed = AddrRecRead(folder, k, addr) == BrokerStatus::Failed ||
                      DataRecRead(folder, k, rec) == BrokerStatus::Failed ||
                      (!(k == n && free_) && MemoRead(folder, k, memo) == BrokerStatus::Failed);
  f = CalcModeFields{};
  f.code = rec.code;
  f.name = rec.name;
  f.staff = rec.staff;
  f.level = FieldNumber(rec.level);
  f.post1 = addr.post1;
  f.addr1 = AddressText(addr.addr1a, addr.addr1b);
  for (int i = 0; i < kCalcModeNumbers; ++i) {
    f.numbers[static_cast<std::size_t>(i)] = rec.*kNumbers[static_cast<std::size_t>(i)].number;
    f.lines[static_cast<std::size_t>(i)] = rec.*kNumbers[static_cast<std::size_t>(i)].line;
  }
  f.dm = FieldNumber(addr.dmTarget);
  f.post2 = addr.post2;
  f.addr2 = AddressText(addr.addr2a, addr.addr2b);
  std::int32_t start = ValLong(rec.fiscalStart), end = 0;
  CalcPeriod(date, start, end);
  f.startMonth = Number(start / 100 % 100);
  f.startDay = Number(start % 100);
  f.endMonth = Number(end / 100 % 100);
  f.endDay = Number(end % 100);
  f.order = RightTrim(rec.orderLink).empty() ? 0 : FieldNumber(rec.orderLink) + 1;
  f.orderAddress = addr.orderAddress;
  f.loginId = rec.loginId;
  // A free record's memo and login are what a deleted account left: none of the new one's.
  f.memo = memo;
  shownLoginId_ = rec.loginId;
  passwordStored = !(k == n && free_) && SecretStored(folder, k, rec.loginId);
  passwordEdited = false;
  f.password = passwordStored ? kSecretMask : "";
  return failed ? BrokerStatus::Failed : BrokerStatus::Ok;
}

void ProcCALCMODE::PeriodUpdate() {
  std::int32_t start = ValLong(f.startMonth) * 100 + ValLong(f.startDay), end = 0;
  CalcPeriod(date, start, end);
  f.endMonth = Number(end / 100 % 100);
  f.endDay = Number(end % 100);
}

void ProcCALCMODE::PasswordEdited(const std::string& text) {
  f.password = text;
  passwordEdited = true;
  dirty = true;
}

BrokerStatus ProcCALCMODE::Write() {
  if (!readable) return BrokerStatus::Failed;
  DataRec rec;
  AddrRec addr;
  BrokerStatus status = BrokerStatus::Failed;
  {
    FolderLock lock(folder);
    if (FolderRecoverLocked(folder) && AddrRecRead(folder, n, addr) != BrokerStatus::Failed &&
        DataRecRead(folder, n, rec) != BrokerStatus::Failed) {  // PrevMargin and Spare stay as stored
      rec.code = f.code;
      rec.name = f.name;
      rec.staff = f.staff;
      rec.level = Number(f.level);
      for (int i = 0; i < kCalcModeNumbers; ++i) {
        rec.*kNumbers[static_cast<std::size_t>(i)].number = f.numbers[static_cast<std::size_t>(i)];
        rec.*kNumbers[static_cast<std::size_t>(i)].line = f.lines[static_cast<std::size_t>(i)];
      }
      rec.fiscalStart = FormatLong("00", ValLong(f.startMonth)) + FormatLong("00", ValLong(f.startDay));
      rec.orderLink = f.order <= 0 ? "" : Number(f.order - 1);
      rec.loginId = f.loginId;
      addr.dmTarget = Number(f.dm);
      addr.post1 = ByteLeft(f.post1, 8);
      addr.post2 = ByteLeft(f.post2, 8);
      std::tie(addr.addr1a, addr.addr1b) = AddressLines(f.addr1);
      std::tie(addr.addr2a, addr.addr2b) = AddressLines(f.addr2);
      addr.orderAddress = f.orderAddress;

      FolderSave save(folder);
      if (s != n ? StageCopies(save) == BrokerStatus::Ok : (StageLeftovers(save), true)) {
        if (AddrRecStage(save, folder, n, addr) == BrokerStatus::Ok && DataRecStage(save, folder, n, rec) == BrokerStatus::Ok) {
          MemoStage(save, n, MemoText(f.memo));
          status = BrokerCommit(folder, save);
        }
      }
    }
  }
  // Nothing of the save is done: the boxes keep the settings, and a take-over stays
  // pending for the next save.
  if (status != BrokerStatus::Ok) return status;

  // A free record's stored login was a deleted account's.
  if (free_) SecretRemove(folder, n);
  if (passwordEdited) {
    if (!SecretSave(folder, n, RightTrim(f.loginId), f.password)) status = BrokerStatus::Failed;
  } else {
    if (s != n) SecretCopy(folder, s, n);
    // A password belongs to the login ID it was given for.
    if (RightTrim(f.loginId) != shownLoginId_) SecretRemove(folder, n);
  }
  free_ = false;
  leftovers_.clear();
  s = n;
  shownLoginId_ = RightTrim(f.loginId);
  passwordStored = SecretStored(folder, n, shownLoginId_);
  passwordEdited = false;
  f.password = passwordStored ? kSecretMask : "";
  dirty = false;
  return status;
}

// The account files of the take-over's source become those of n: trades with their
// extensions (GIVE holds what HIST cannot), book, sums, discounts and product list. A
// source file that cannot be read whole stops the take-over before anything changes.
BrokerStatus ProcCALCMODE::StageCopies(FolderSave& save) const {
  // A source record file that is not whole is damaged: taken over, the new account would
  // hold the damage as its own, so nothing is taken over (no kind: a text file).
  struct Source {
    const char *prefix, *ext;
    const RecordKind* kind;  // none: text
  };
  const Source files[] = {{"HIST", ".DAT", &HistRecKind()}, {"GIVE", ".DAT", &GiveRecKind()},
                          {"BOOK", ".DAT", &BookRecKind()}, {"DATA", ".DAT", nullptr},
                          {"DISC", ".DAT", &DiscRecKind()}, {"CODE", ".DEF", nullptr}};
  for (const Source& f : files) {
    const std::string name = FileOf(folder, f.prefix, s, f.ext);
    Records read = f.kind ? ReadRecords(nativePath(name), f.kind->length, ParseOf(*f.kind)) : ReadRecords(nativePath(name), 1);
    // The sums file has its one shape as well.
    bool damaged = false;
    if (read.state == RecordsState::Whole && std::string_view(f.prefix) == "DATA") SumsParse(read.bytes, &damaged);
    if (damaged) read.state = RecordsState::Damaged;
    switch (read.state) {
      case RecordsState::Whole:
        save.replace(FileOf("", f.prefix, n, f.ext), std::move(read.bytes));
        break;
      case RecordsState::Missing:
        save.remove(FileOf("", f.prefix, n, f.ext));
        break;
      default:
        return BrokerStatus::Failed;
    }
  }
  return BrokerStatus::Ok;
}

// The first save of a new account in a free record removes the files a deleted account
// left there (an older delete removed them apart from its record, and a crash could stop
// it between the two). A file written since the window opened (discounts or a product
// list set up for the new account) is the new account's and stays.
void ProcCALCMODE::StageLeftovers(FolderSave& save) const {
  for (const auto& [name, id] : leftovers_)
    if (IdentityOf(folder + name) == id) save.remove(name);
}

BrokerStatus ProcCALCMODE::Delete() { return DataRecDelete(folder, n); }

bool ProcCALCMODE::Key(int code) {
  if (code == KeyCodes.F1) {
    const std::string sought = RightTrim(f.code);
    if (sought.empty()) {
      ChkMsgBox(42, 3);
      return false;
    }
    const int count = DataRecCount(folder);
    if (count < 0) {
      Tell("取引先を読み込めませんでした。");
      return false;
    }
    int match = 0;
    DataRec rec;
    for (int k = 1; k <= count && match == 0; ++k) {
      if (DataRecRead(folder, k, rec) == BrokerStatus::Failed) {
        Tell("取引先を読み込めませんでした。");
        return false;
      }
      if (RightTrim(rec.code) == sought) match = k;
    }
    if (match == 0 || match == n) {
      ChkMsgBox(43, 3);
      return false;
    }
    if (FieldNumber(rec.level) > RightsLevel) {
      ChkMsgBox(48, 3);
      return false;
    }
    if (ChkMsgBox(8, 1) == 1) {
      // The window shows what it would save: a source that does not read whole is not
      // taken over, and the account shown before comes back.
      const CalcModeFields shown = f;
      const std::string login = shownLoginId_;
      const bool stored = passwordStored, edited = passwordEdited;
      if (Read(match) != BrokerStatus::Ok) {
        f = shown;
        shownLoginId_ = login;
        passwordStored = stored;
        passwordEdited = edited;
        Tell("引継ぎ元の取引先を読み込めませんでした。");
        return false;
      }
      s = match;
      dirty = true;
    }
    return false;
  }
  if (code == KeyCodes.F3) {
    if (ChkMsgBox(7, 3) != 1) return false;
    if (Delete() != BrokerStatus::Ok) {
      Tell("取引先を削除できませんでした。取引先とそのファイルは元のままです。");
      return false;
    }
    return true;
  }
  if (code == KeyCodes.F5) {
    if (DiscDialog) DiscDialog();
  } else if (code == KeyCodes.F6) {
    if (CodeDialog) CodeDialog();
  }
  return false;
}

}  // namespace zano
