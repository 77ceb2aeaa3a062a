// The chart service: the archive names and counter requests, one fetch with its tries,
// the unpacking into a product folder, the refresh and the bulk run.
#include "download/GrphDownCode.h"

#include "Archive.h"
#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "RecordFile.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "program/Openers.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "startup/SaveLeftovers.h"
#include "store/PriceStore.h"
#include "text/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <system_error>
#include <sys/stat.h>

namespace zano {

namespace {
// The longest price file there can be: a file longer is none the program wrote.
constexpr std::int64_t kPriceFileMostBytes = std::int64_t{pricerec::MaxRecord} * pricerec::Length;
}  // namespace

using namespace literals;

const std::array<const char*, kGrphGroups> kContractCodes = {
    "PP16PP18FR13FR12FR14OA03OA05OA09PP19",
    "GR04GR13GR05GR12GR19FR23TC01TC05FR04TC03",
    "XX13XX21SI10SI15SI11SI12SI14",
    "GR66GR63GR61FR88FR86MT87",
    "",
    "",
    "XX06XX03XX05",
    "XX66",
    "SI31",
    "SI32SI89SI87SI88SI90",
    "",
};

const std::array<const char*, kGrphGroups> kPublicCodes = {
    "OA07OA01OA02PP11PP12PP13PP14PP15FR11",
    "GR01GR08GR02GB51GR03GB58FR21FR22TX12FR02",
    "",
    "GM61GM63GM64GM65TX61FR61FR65GM90GM95OA92",
    "SI01",
    "SI61",
    "XX02",
    "XX62",
    "",
    "",
    "",
};

namespace {

constexpr std::size_t kCodeLength = 4;

std::string ProductFolder(const std::string& code) { return Env().HostDir + code; }

// The product's name as the counter logs it, without the blanks that pad it. False when
// the master could not be read: the counter would be asked for a product with no name.
bool TrimmedName(const std::string& code, std::string& name) {
  const bool read = CodeNameRead(code, name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return read;
}

constexpr const char* kNameUnread = "CODE0000.DEF を読めないため、ダウンロードしていません";

// The working date's record of the year file, read before an unpack puts the archive's
// copy of that file in place: the archive was made before the working date's prices came
// in, so its record of that day is older than the one on disk.
struct YearRecord {
  std::string file;  // system name; empty: nothing to put back
  std::int64_t record = 0;
  std::string bytes;
};

// The first trading day of the December contract of `year`, 0 when the month list does not
// hold it. `unread` is set when the master or the month list could not be read: the day is
// then not known, which is not the same as a contract without it.
int DecemberFirstDay(const std::string& code, int year, bool& unread) {
  const int product = CodeIndex(code);
  if (product <= 0) return 0;
  std::string rec;
  TukiArrays months;
  const int n = TukiList(rec, product, Zano().TradeDate, months);
  if (months.Unread) {
    unread = true;
    return 0;
  }
  for (int i = 1; i <= n && i < static_cast<int>(months.TukiMonth.size()); ++i)
    if (months.TukiMonth[static_cast<std::size_t>(i)] == year * 10000 + 1200)
      return months.TukiTop[static_cast<std::size_t>(i)];
  return 0;
}

// A file of the product's folder that is not a whole number of price records, or longer
// than any price file can be, or a folder where the archive has a file: damage, which the
// refresh names and never writes over.
bool DamagedAt(const std::filesystem::path& local) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::symlink_status(local, ec);
  if (!std::filesystem::exists(status)) return false;
  if (ec || !std::filesystem::is_regular_file(status)) return true;
  const std::uintmax_t size = std::filesystem::file_size(local, ec);
  return ec || size % pricerec::Length != 0 || size > static_cast<std::uintmax_t>(kPriceFileMostBytes);
}

// `unread` is set when the file is there but its record could not be read: the unpack
// would then put an older day in its place for good. A damaged year file gives nothing
// to put back: the unpack leaves it as it is.
YearRecord YearRecordRead(const std::string& code, bool& unread) {
  unread = false;
  const int date = Zano().TradeDate;
  const int year = DateYear(date);
  const std::string folder = ProductFolder(code) + "\\";
  YearRecord kept;
  std::string file = folder + YearTotalsName(year);
  int firstDay = year * 10000 + 101;
  if (!FileExists(file)) {
    file = folder + std::to_string(year) + "12.DBF";
    if (!FileExists(file)) return {};
    // The contract's records count from the month of its first trading day, not from
    // January: without that day the record cannot be named, and none is put back.
    firstDay = DecemberFirstDay(code, year, unread);
    if (firstDay == 0) return {};
  }
  if (DamagedAt(nativePath(file))) return {};
  const std::int64_t record = PriceRecordNumber(date, firstDay);
  if (record < 1 || record > pricerec::MaxRecord) return {};
  RecordFile in;
  std::string bytes;
  // A file cut short or added to since it was looked at counts as one whose record could
  // not be read.
  std::int64_t records = 0;
  const IoStatus read = in.open(nativePath(file), RecordFile::Mode::Read, pricerec::Length)
                            ? PriceFileCount(in, records) ? in.read(record, bytes) : IoStatus::Failed
                            : IoStatus::Failed;
  if (read != IoStatus::Ok) {
    unread = read == IoStatus::Failed;
    return {};
  }
  // A damaged record is nothing to put back: the file is left as it is (UnpackKeeping).
  // A slot that holds no price (a day not yet come in, a slot the month list cleared when
  // it made the file longer) has nothing the archive's record of the day lacks.
  PriceRec rec;
  if (!PriceRecParse(bytes, rec) || !PriceRecHasPrice(rec)) return {};
  kept.file = file;
  kept.record = record;
  kept.bytes = bytes;
  return kept;
}

// The archive unpacked aside, then each of its files put in place of the folder's own in
// one replace, so that whatever fails a file is the one on disk before or the archive's
// as below, never the archive's older record of the working day:
//   - the year file's working-day record is put back (the archive was made before that
//     day's prices came in);
//   - the folder's records past the end of the archive's copy are days the service did not
//     have yet: they stay;
//   - a file damaged on disk is left as it is and named in `damaged`.
// False when not all of it was done.
bool UnpackKeeping(int decade, const std::string& code, const YearRecord& kept, std::vector<std::string>& damaged) {
  if (!IsPlainCode(code) || DataDirMake(code) != 0) return false;
  // Named as a save's temporary of this process: a run killed while it unpacks leaves a
  // folder the next start removes with the other leftovers of saves.
  const std::filesystem::path stage = nativePath(Env().ConvDir) / saveTempName(kUnpackStem);
  std::error_code gone;
  std::filesystem::remove_all(stage, gone);  // an earlier run's of this process, not removed then
  if (::mkdir(stage.c_str(), 0700) != 0) return false;
  std::vector<std::string> written;
  bool done = archiveExtract(nativePath(Env().ConvDir + GrphArchiveName(decade, code)), stage, nullptr, nullptr,
                             &written) == ArchiveOk;
  const QString yearName = kept.file.empty() ? QString() : cp932ToQString(kept.file.substr(kept.file.rfind('\\') + 1));
  for (const std::string& name : written) {
    const std::filesystem::path local = nativePath(ProductFolder(code) + "\\" + utf8ToCp932(name));
    if (DamagedAt(local)) {
      damaged.push_back(name);
      continue;
    }
    // A copy that is no whole number of records is damaged, and a file of the folder that
    // cannot be read may hold days the copy lacks: either way the file stays as it is.
    std::string bytes, own;
    // Neither is taken into memory past the longest price file there can be.
    if (ReadFileWhole(stage / name, bytes, kPriceFileMostBytes) != ReadStatus::Ok ||
        bytes.size() % pricerec::Length != 0 || PriceRecsDamaged(bytes) != 0 ||
        ReadFileWhole(local, own, kPriceFileMostBytes) == ReadStatus::Failed) {
      done = false;
      continue;
    }
    // A record of the folder's own that no writer could have stored is damage: the copy is
    // not put over it.
    if (PriceRecsDamaged(own) != 0) {
      damaged.push_back(name);
      continue;
    }
    if (own.size() > bytes.size()) bytes.append(own, bytes.size());
    if (!yearName.isEmpty() && QString::fromStdString(name).compare(yearName, Qt::CaseInsensitive) == 0) {
      const auto at = static_cast<std::size_t>(kept.record - 1) * pricerec::Length;
      if (bytes.size() < at + pricerec::Length) bytes.resize(at + pricerec::Length, '\0');
      bytes.replace(at, pricerec::Length, kept.bytes);
    }
    done = replaceFile(local, bytes) && done;
  }
  std::error_code ec;
  std::filesystem::remove_all(stage, ec);
  return done;
}

// Names a product a run did not bring, with why, for the run's closing box.
void NotBrought(std::string& notDone, const std::string& code, const std::string& why) {
  notDone += "\n" + cp932ToQString(code).toStdString() + "：" + why;
}

// A fetched archive put in place as UnpackKeeping does, the year file's working-day record
// read first; what could not be done is named in `notDone`. False when not all was done.
bool UnpackFetched(int decade, const std::string& code, std::string& notDone) {
  bool unread = false;
  const YearRecord kept = YearRecordRead(code, unread);
  if (unread) {
    NotBrought(notDone, code, "その年の価格ファイルを読めないため、展開していません");
    return false;
  }
  std::vector<std::string> damaged;
  const bool done = UnpackKeeping(decade, code, kept, damaged);
  if (!done) NotBrought(notDone, code, "データを展開できませんでした");
  for (const std::string& name : damaged) NotBrought(notDone, code, name + " は壊れているため、書き換えていません");
  return done && damaged.empty();
}

// A run's one closing box: every product it did not bring.
void NotBroughtTell(const std::string& notDone) {
  if (!notDone.empty())
    tellUser(QStringLiteral("ザノ"), QStringLiteral("次の銘柄のデータを更新できませんでした。") + QString::fromStdString(notDone),
             MbExclamation);
}

// Whether the fetch's own file, or the part it arrives in, is something no answer can be
// written to (a folder, a FIFO, a socket, a device, a link): trying again would meet it
// again, so the user is told the file instead of being asked to retry the download.
bool LocalPlaceTaken(const std::string& local) {
  const std::filesystem::path path = nativePath(local);
  for (const std::filesystem::path& p : {path, std::filesystem::path(path.string() + "$")}) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return true;
  }
  return false;
}

bool RetryAsked() {
  MessageRequest box;
  box.title = QStringLiteral("ザノ");
  box.text = QStringLiteral("データのダウンロードに失敗しました。");
  box.buttons = MbRetryCancel;
  box.icon = MbCritical;
  return showMessage(box) == AnsRetry;
}

}  // namespace

std::string GrphArchiveName(int decade, const std::string& code) { return std::to_string(decade) + code + ".LZH"; }

namespace {
std::string CounterNameOf(const std::string& area, int decade, const std::string& code, const std::string& product) {
  const std::string url = area + "host/" + GrphArchiveName(decade, code);
  return CounterName("lc-grph.cgi", url, product + "(" + std::to_string(decade / 10) + "x年)"_sj);
}
}  // namespace

std::string GrphCounterName(const std::string& area, int decade, const std::string& code) {
  std::string product;
  (void)TrimmedName(code, product);
  return CounterNameOf(area, decade, code, product);
}

GrphGot GrphFetch(Inet& control, const CancelButton& cancel, const std::function<void(const std::string&)>& info,
                  const std::string& area, int decade, const std::string& code) {
  const std::string local = Env().ConvDir + GrphArchiveName(decade, code);
  std::string product;
  if (!TrimmedName(code, product)) return GrphGot::NameUnread;
  if (info) info(" ダウンロード："_sj + local);
  const std::string name = CounterNameOf(area, decade, code, product);
  for (int attempt = 1;; ++attempt) {
    int state = 0, stored = 0;
    const int result = HttpGetFile(ScriptBase(), name, local, control, cancel, state, stored);
    if (!cancel.Enabled()) return result == 0 && stored == 1 && FileExists(local) ? GrphGot::Stored : GrphGot::Stopped;
    if (result == 0) return stored == 1 && FileExists(local) ? GrphGot::Stored : GrphGot::Missing;
    if (LocalPlaceTaken(local)) {
      tellUser(QStringLiteral("ザノ"), cp932ToQString(local) + QStringLiteral(" に書き込めませんでした。"), MbExclamation);
      return GrphGot::Failed;
    }
    if (attempt >= kDownTries) return GrphGot::Failed;
    if (!RetryAsked()) return GrphGot::Cancelled;
  }
}

int GrphDownCode(DownView& view, const std::string& codes) {
  view.SetBusy(true);
  Inet control;
  const CancelButton cancel{[&view] { return view.CloseEnabled(); }, {}};
  const auto info = [&view](const std::string& text) { view.SetInfo(text); };
  std::string area, sub;
  int result = 2;
  // The products the refresh did not bring, each with why: told in one box at the end.
  std::string notDone;
  const auto failed = [&](const std::string& code, const std::string& why) {
    result = 2;
    NotBrought(notDone, code, why);
  };
  // A session that failed has said so itself.
  if (HttpSession(area, sub, control, cancel, info) == 0) {
    result = 0;
    // The refresh only ever asks for the service's current decade.
    constexpr int decade = 2000;
    for (std::size_t at = 0; at < codes.size(); at += kCodeLength) {
      const std::string code = codes.substr(at, kCodeLength);
      if (!view.CloseEnabled()) {
        result = 1;
        break;
      }
      if (!IsPlainCode(code)) {
        failed(code, "銘柄コードではありません");
        continue;
      }
      const GrphGot got = GrphFetch(control, cancel, info, area, decade, code);
      if (got == GrphGot::Failed) {
        failed(code, "ダウンロードできませんでした");
        break;
      }
      if (got == GrphGot::Cancelled) {
        // The retry box has told this product; the closing box names only the others.
        result = 2;
        break;
      }
      if (got == GrphGot::Missing) {
        failed(code, "サーバーにデータがありません");
        continue;
      }
      if (got == GrphGot::NameUnread) {
        failed(code, kNameUnread);
        continue;
      }
      if (got != GrphGot::Stored || !view.CloseEnabled()) {
        // Stopped by the user during the fetch: the next code sees the stop.
        result = 2;
        continue;
      }
      if (!UnpackFetched(decade, code, notDone)) result = 2;
    }
  }
  view.SetInfo("");
  view.SetBusy(false);
  NotBroughtTell(notDone);
  return result;
}

void HttpGrphRun(DownWindow& window, const GrphRequest& request) {
  DownRun run(window);
  std::string area, sub;
  if (!run.Session(area, sub)) return;
  const auto info = [&window](const std::string& text) { window.ShowInfo(text); };
  // The products the run did not bring: told in one box at the end, as the refresh does.
  std::string notDone;
  // False when a stop or a failure ended the run.
  const auto section = [&](const std::array<bool, 3>& decades, const std::array<const char*, kGrphGroups>& table) {
    for (std::size_t d = 0; d < kGrphDecades.size(); ++d) {
      if (!decades[d]) continue;
      for (const char* group : table) {
        const std::string codes = group;
        for (std::size_t at = 0; at + kCodeLength <= codes.size(); at += kCodeLength) {
          const std::string code = codes.substr(at, kCodeLength);
          if (!window.GoOn()) return false;
          const GrphGot got = GrphFetch(window.Inet1(), run.Cancel(), info, area, kGrphDecades[d], code);
          if (got == GrphGot::Failed || got == GrphGot::Cancelled) window.Stop();
          // A third failure has no retry box of its own; Cancel in one has told the failure.
          if (got == GrphGot::Failed) NotBrought(notDone, code, "ダウンロードできませんでした");
          if (got == GrphGot::NameUnread) {
            NotBrought(notDone, code, kNameUnread);
            continue;
          }
          if (got == GrphGot::Failed || got == GrphGot::Cancelled || got == GrphGot::Stopped) return false;
          // A decade the service has no archive of is no failure of the run.
          if (got == GrphGot::Stored) UnpackFetched(kGrphDecades[d], code, notDone);
        }
      }
    }
    return true;
  };
  if (!request.publicData || section(request.publicDecades, kPublicCodes))
    if (request.contract && window.GoOn()) section(request.contractDecades, kContractCodes);
  NotBroughtTell(notDone);
}

}  // namespace zano
