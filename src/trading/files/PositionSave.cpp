// The save of a position window's table into its accounts' files.
#include "files/PositionSave.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "Seams.h"
#include "brokers/BrokerFiles.h"
#include "program/FrameState.h"
#include "text/NumberFormat.h"

#include <algorithm>

namespace zano {

namespace {

// A file of the folder; false when it is there but could not be read whole (a missing
// file reads as empty).
bool ReadAll(const std::string& systemName, std::string& bytes) {
  return ReadFileWhole(nativePath(systemName), bytes) != ReadStatus::Failed;
}

// The records of a file that read whole.
std::vector<std::string> RecordList(const std::string& bytes, int length) {
  std::vector<std::string> out;
  const auto n = static_cast<std::size_t>(length);
  out.reserve(static_cast<std::size_t>(RecordSpanOf(static_cast<std::int64_t>(bytes.size()), length).count));
  for (std::size_t at = 0; at + n <= bytes.size(); at += n) out.push_back(bytes.substr(at, n));
  return out;
}

std::string Joined(const std::vector<std::string>& records) {
  std::string out;
  std::size_t size = 0;
  for (const std::string& r : records) size += r.size();
  out.reserve(size);
  for (const std::string& r : records) out += r;
  return out;
}

// The closing date of a stored closed trade, 0 for any other record.
std::int32_t ClosingDate(std::string_view hist) {
  const char kind = hist[histrec::Kind];
  if (kind != '3' && kind != '4') return 0;
  const std::size_t at = kind == '3' ? histrec::BuyDate : histrec::SellDate;
  return ValLong(hist.substr(at, histrec::DateLen));
}

// The files of one account as the save changes them.
struct AccountWork {
  std::vector<std::string> hist, give;
  std::int64_t count = 0;  // records in use, the empty ones behind a removal not counted

  void put(std::int64_t record, std::string h, std::string g) {
    const auto r = static_cast<std::size_t>(record);
    if (hist.size() < r) hist.resize(r, EmptyHist());
    if (give.size() < r) give.resize(r, EmptyGive());
    hist[r - 1] = std::move(h);
    give[r - 1] = std::move(g);
  }
};

}  // namespace

const auto kHistParse = ParseOf(HistRecKind());
const auto kGiveParse = ParseOf(GiveRecKind());
const auto kBookParse = ParseOf(BookRecKind());

std::string AccountUnreadableText(int record) {
  using namespace literals;
  return "取引先 "_sj + std::to_string(record) + " のファイルを読めませんでした。この画面からは保存できません。"_sj;
}

StoredTrades AccountTradesRead(const std::string& folder, int account) {
  StoredTrades s;
  if (!FolderRecover(folder)) {
    s.readable = false;
    return s;
  }
  // The identity is taken before the reads: a file written in between then counts as
  // changed at the save, never the other way round.
  s.identity = AccountIdentityOf(folder, account);
  std::string hist, give;
  // A damaged sums file is read as one that cannot be read: shown as such, never saved over.
  s.readable = AccountRecordsRead(AccountFile(folder, "HIST", account, ".DAT"), histrec::Length, hist, kHistParse) &&
               AccountRecordsRead(AccountFile(folder, "GIVE", account, ".DAT"), giverec::Length, give, kGiveParse) &&
               SumsRead(AccountFile(folder, "DATA", account, ".DAT"), s.sums) < RecordsState::Damaged;
  if (!s.readable) {
    s.sums = {};
    return s;
  }
  const auto h = static_cast<std::size_t>(histrec::Length), g = static_cast<std::size_t>(giverec::Length);
  s.records = RecordSpanOf(static_cast<std::int64_t>(hist.size()), histrec::Length).count;
  for (std::int64_t r = 1; r <= s.records; ++r) {
    const auto i = static_cast<std::size_t>(r - 1);
    const std::string_view giveRec = give.size() >= (i + 1) * g ? std::string_view(give).substr(i * g, g) : std::string_view();
    if (auto t = TradeParse(std::string_view(hist).substr(i * h, h), giveRec)) {
      std::string pair = hist.substr(i * h, h);
      pair += giveRec.size() == g ? std::string(giveRec) : EmptyGive();
      PositionEntry& e = s.trades.emplace_back(0, r, *t);
      e.read = std::move(t);
      e.pair = std::move(pair);
    }
  }
  return s;
}

namespace {

SaveResult Committed(FolderSave& save) {
  SaveResult result;
  switch (save.commit()) {
    case CommitStatus::Ok:
    case CommitStatus::Incomplete:  // the list stands: the next read puts the rest in place
      break;
    case CommitStatus::Interrupted:
      result.status = SaveStatus::Interrupted;
      break;
    case CommitStatus::Failed:
      result.status = SaveStatus::Failed;
      break;
  }
  return result;
}

}  // namespace

SaveResult BookWrite(const std::string& folder, std::vector<BookAccountSave>& accounts) {
  SaveResult result;
  FolderLock lock(folder);
  if (!FolderRecoverLocked(folder)) return {SaveStatus::Failed};
  for (const BookAccountSave& a : accounts) {
    if (!a.account.readable) {
      result.status = SaveStatus::Failed;
      result.account = a.account.record;
      return result;
    }
    if (AccountIdentityOf(folder, a.account.record) != a.account.seen) {
      result.status = SaveStatus::Conflict;
      result.account = a.account.record;
      return result;
    }
  }
  FolderSave save(folder);
  std::vector<std::vector<BookEdit>> lines;
  for (const BookAccountSave& a : accounts) {
    const int n = a.account.record;
    std::string bytes;
    if (!AccountRecordsRead(AccountFile(folder, "BOOK", n, ".DAT"), bookrec::Length, bytes, kBookParse)) {
      result.status = SaveStatus::Failed;
      result.account = n;
      return result;
    }
    std::vector<std::string> book = RecordList(bytes, bookrec::Length);
    std::vector<BookEdit> edited = a.lines;
    const BookEditResult r = BookApplyEdits(book, edited);
    if (r.status != BookEditStatus::Ok) {
      result.status = SaveStatus::Value;
      result.entry = r.line;
      result.account = n;
      return result;
    }
    save.replace(AccountFile("", "DATA", n, ".DAT"), SumsText(a.account.sums));
    if (!book.empty()) save.replace(AccountFile("", "BOOK", n, ".DAT"), Joined(book));
    lines.push_back(std::move(edited));
  }
  result = Committed(save);
  if (result.status != SaveStatus::Ok) return result;
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    accounts[i].lines = std::move(lines[i]);
    accounts[i].account.seen = AccountIdentityOf(folder, accounts[i].account.record);
  }
  return result;
}

SaveResult PositionsWrite(const std::string& folder, std::vector<AccountSave>& accounts,
                          std::vector<PositionEntry>& table, bool openWindow) {
  SaveResult result;
  FolderLock lock(folder);
  if (!FolderRecoverLocked(folder)) return {SaveStatus::Failed};
  for (const AccountSave& a : accounts) {
    if (!a.readable) {
      result.status = SaveStatus::Failed;
      result.account = a.record;
      return result;
    }
    if (AccountIdentityOf(folder, a.record) != a.seen) {
      result.status = SaveStatus::Conflict;
      result.account = a.record;
      return result;
    }
  }

  // Each file is read whole or the save stops: a read that failed is no empty file.
  const auto unreadable = [&](int account) {
    result.status = SaveStatus::Failed;
    result.account = account;
    return result;
  };
  OrderTemplate tpl;
  if (openWindow) {
    std::string text;
    if (!ReadAll("GOOD.PRN", text)) return unreadable(0);
    tpl = OrderTemplateParse(text);
  }
  const int today = todayYmd();
  // An order note names its account: a record that does not read is no blank account line.
  std::string brokerRecords;
  if (openWindow && !AccountRecordsRead(folder + "DATA0000.DEF", datarec::Length, brokerRecords, ParseOf(DataRecKind())))
    return unreadable(0);

  // The table ends at its first entry without a kind.
  std::vector<PositionEntry> work = table;
  std::size_t end = 0;
  while (end < work.size() && work[end].trade.kind != 0) ++end;

  FolderSave save(folder);
  std::string notes;  // for DATA.LOG, of every account
  for (std::size_t a = 1; a <= accounts.size(); ++a) {
    const int n = accounts[a - 1].record;
    AccountWork w;
    std::string hist, give;
    if (!AccountRecordsRead(AccountFile(folder, "HIST", n, ".DAT"), histrec::Length, hist, kHistParse) ||
        !AccountRecordsRead(AccountFile(folder, "GIVE", n, ".DAT"), giverec::Length, give, kGiveParse))
      return unreadable(n);
    w.hist = RecordList(hist, histrec::Length);
    w.give = RecordList(give, giverec::Length);
    w.give.resize(w.hist.size(), EmptyGive());
    w.count = static_cast<std::int64_t>(w.hist.size());
    std::string account;
    if (openWindow) {
      const auto at = static_cast<std::size_t>(n - 1) * datarec::Length;
      account = at + datarec::Length <= brokerRecords.size() ? brokerRecords.substr(at, datarec::Length)
                                                             : std::string(datarec::Length, ' ');
    }
    const auto shift = [&](std::int64_t from, std::int64_t by) {
      for (std::size_t k = 0; k < end; ++k)
        if (work[k].account == static_cast<int>(a) && work[k].record >= from) work[k].record += by;
    };

    for (std::size_t i = 0; i < end; ++i) {
      PositionEntry& e = work[i];
      if (e.account != static_cast<int>(a)) continue;
      Trade& t = e.trade;
      const bool stored = e.record > 0;
      if (t.closed() && !stored) {
        // A new closing goes behind every stored closing of an earlier day.
        std::int64_t place = 1;
        for (std::int64_t j = w.count; j >= 1; --j) {
          const std::int32_t d = ClosingDate(w.hist[static_cast<std::size_t>(j - 1)]);
          if (d > 0 && d < t.close) {
            place = j + 1;
            break;
          }
        }
        // Records place .. count move up by one; an empty record behind them is reused.
        if (w.count < static_cast<std::int64_t>(w.hist.size())) {
          w.hist.erase(w.hist.begin() + w.count);
          w.give.erase(w.give.begin() + w.count);
        }
        w.hist.insert(w.hist.begin() + (place - 1), EmptyHist());
        w.give.insert(w.give.begin() + (place - 1), EmptyGive());
        shift(place, 1);
        e.record = place;
        ++w.count;
      }
      if (openWindow && !stored && t.kind >= 1 && t.kind <= 4) notes += OrderNote(tpl, account, today, t);

      if (t.kind == kRemoveSold || t.kind == kRemoveBought) {
        const std::int64_t x = e.record;
        if (x < 1 || x > w.count) continue;
        w.hist.erase(w.hist.begin() + (x - 1));
        w.give.erase(w.give.begin() + (x - 1));
        w.hist.insert(w.hist.begin() + (w.count - 1), EmptyHist());
        w.give.insert(w.give.begin() + (w.count - 1), EmptyGive());
        shift(x + 1, -1);
        --w.count;
        e.record = 0;
        continue;
      }
      std::string h, g;
      const bool unchanged = e.read && e.read->sameValues(t) &&
                             e.pair.size() == static_cast<std::size_t>(histrec::Length + giverec::Length);
      const TradeFieldStatus fs = unchanged ? TradeFieldStatus::Ok : TradeBytes(t, h, g);
      if (unchanged) {
        h = e.pair.substr(0, histrec::Length);
        g = e.pair.substr(histrec::Length);
      }
      if (fs != TradeFieldStatus::Ok) {
        result.status = SaveStatus::Value;
        result.entry = static_cast<int>(i);
        result.field = fs;
        return result;
      }
      if (e.record == 0) e.record = ++w.count;
      w.put(e.record, std::move(h), std::move(g));
    }

    // An account without trades gets no empty trade files.
    if (!w.hist.empty() || IdentityOf(AccountFile(folder, "HIST", n, ".DAT")).exists) {
      save.replace(AccountFile("", "HIST", n, ".DAT"), Joined(w.hist));
      save.replace(AccountFile("", "GIVE", n, ".DAT"), Joined(w.give));
    }
    save.replace(AccountFile("", "DATA", n, ".DAT"), SumsText(accounts[a - 1].sums));
    if (openWindow) {
      const std::vector<std::string>& pending = accounts[a - 1].pendingBook;
      if (!pending.empty()) {
        std::string bytes;
        if (!AccountRecordsRead(AccountFile(folder, "BOOK", n, ".DAT"), bookrec::Length, bytes, kBookParse)) return unreadable(n);
        std::vector<std::string> book = RecordList(bytes, bookrec::Length);
        BookMerge(book, pending);
        save.replace(AccountFile("", "BOOK", n, ".DAT"), Joined(book));
      }
      // A pending file is what a crash of an older save left; its lines are no one's now.
      if (IdentityOf(AccountFile(folder, "BOOK", n, ".$$$")).exists) save.remove(AccountFile("", "BOOK", n, ".$$$"));
    }
  }

  if (!notes.empty()) save.append("DATA.LOG", notes);
  result = Committed(save);
  if (result.status != SaveStatus::Ok) return result;
  table = std::move(work);
  for (AccountSave& a : accounts) a.seen = AccountIdentityOf(folder, a.record);
  return result;
}

}  // namespace zano
