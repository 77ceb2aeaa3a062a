#include "export/ProcDATA.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "master/CodeRec.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/OutputFile.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <optional>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

namespace zano {

using namespace literals;
namespace fs = std::filesystem;

namespace {

constexpr char kKinds[kDataGroups] = {'1', '2', 'A', '3', '4', '5', '6', '7'};
// How many names of troubled files the closing message shows.
constexpr std::size_t kTroubledShown = 5;

std::string Digits(int value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
  return s;
}

void AppendInt(std::string& line, std::int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  line.append(buf, r.ptr);
}

// A price as plain decimal text with the seven significant digits a Single holds.
void AppendPrice(std::string& line, float value) {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(value));
  if (std::string_view(buf, static_cast<std::size_t>(n)).find('E') != std::string_view::npos)
    n = std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
  line.append(buf, static_cast<std::size_t>(n));
}

// Fields 5 to 26 are left empty unless above 0.
void AppendPositive(std::string& line, std::int64_t value) {
  line += ',';
  if (value > 0) AppendInt(line, value);
}
void AppendPositive(std::string& line, float value) {
  line += ',';
  if (value > 0) AppendPrice(line, value);
}

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The folder without its final "\" and the name of its last level.
std::string LastLevel(const std::string& folder) {
  std::string f = folder;
  if (EndsWithSeparator(f, "\\")) f.pop_back();
  const std::size_t p = LastSeparator(f, "\\");
  return p == std::string::npos ? f : f.substr(p + 1);
}
std::string ParentFolder(const std::string& folder) {
  std::string f = folder;
  if (EndsWithSeparator(f, "\\")) f.pop_back();
  const std::size_t p = LastSeparator(f, "\\");
  return p == std::string::npos ? std::string() : f.substr(0, p + 1);
}

struct Product {
  bool known = false;
  bool unread = false;     // its master record could not be read
  char kind = 0, trade = 0;
  int afterClose = 0;      // slot 3 when a session source is "引後", else none
  bool sessions = true;    // the slot columns: only without a "終値" session
  std::string name;        // right-trimmed
};

class Walk {
  struct FileId {
    std::string code, strike, monthText;
    std::int32_t key;
    std::string name;
  };

 public:
  Walk(const DataRequest& request, DataView& view, DataOutcome& outcome)
      : rq_(request), view_(view), out_(outcome), byDay_(request.fileForm.find("日付"_sj) != std::string::npos) {
    if (request.period) {
      lo_ = std::min(request.top, request.end);
      hi_ = std::max(request.top, request.end);
    }
  }
  ~Walk() { CloseOutput(); }

  bool Stopped() const { return view_.Cancelled(); }

  // The walk of one folder and its twin on the data CD. `type` is the trade kind of the
  // folder's product; `corp` marks the stock walk.
  void CopyDir(int next, const std::string& cdr, const std::string& dir, const std::string& name, char mode,
               char type, bool corp) {
    const int depth = next + 1;
    const bool cd = !Env().CdRoot.empty();

    // The sub-folders, local first; the CD adds the ones the local tree lacks.
    std::vector<std::pair<std::string, char>> folders;
    std::set<std::string> seen;
    auto list = [&](const std::string& from) {
      for (const std::string& f : ListingOf(from).folders) {
        if (Stopped()) return;
        if (!seen.insert(Upper(f)).second) continue;
        char t = type;
        if (depth == 1) {
          if (corp) {
            t = '3';
          } else {
            const Product& p = ProductOf(ByteLeft(f, 4));
            // A product whose master record could not be read is not taken for one of
            // another kind: it is exported by nobody, and said so.
            if (p.unread) Trouble(Env().MenuDir + "CODE0000.DEF(" + ByteLeft(f, 4) + ")");
            if (!p.known || p.kind != mode) continue;
            t = p.trade;
          }
        }
        folders.emplace_back(f, t);
      }
    };
    list(dir);
    if (cd && !Stopped()) list(cdr);
    view_.Yield();
    for (const auto& [f, t] : folders) {
      if (Stopped()) return;
      CopyDir(depth, cdr + f + "\\", dir + f + "\\", name, mode, t, corp);
    }
    if (Stopped()) return;

    view_.PauseTimers(true);
    // A file both here and on the CD is taken once, from here.
    std::vector<std::pair<const std::string*, const Listing*>> files;
    std::set<std::string> listed;
    const Listing& here = ListingOf(dir);
    for (const std::string& f : here.files)
      if (Matches(f, name)) {
        files.emplace_back(&f, &here);
        listed.insert(Upper(f));
      }
    // A folder standing where a price file of the range belongs is damage: its days are
    // not exported, and it is named with the files that could not be read.
    for (const std::string& f : here.folders)
      if (Matches(f, name)) Trouble(dir + f);
    if (cd) {
      const Listing& there = ListingOf(cdr);
      for (const std::string& f : there.files)
        if (Matches(f, name) && listed.insert(Upper(f)).second) files.emplace_back(&f, &there);
    }
    for (const auto& [file, from] : files) {
      if (Stopped()) break;
      ExportFile(from == &here ? dir : cdr, from->native, *file, name, mode, type, depth);
    }
    view_.PauseTimers(false);
  }

 private:
  // A folder's entries, read once in a run: the walk visits every product folder once
  // for each month of a range, and reading the folder each time would cost more than
  // the files it exports.
  struct Listing {
    fs::path native;
    std::vector<std::string> folders, files;
  };
  const Listing& ListingOf(const std::string& folder) {
    auto it = listings_.find(folder);
    if (it != listings_.end()) return it->second;
    Listing l;
    l.native = nativePath(folder);
    bool unlisted = false;
    for (const DirEntry& e : DirList(AttrFolder | AttrHidden, folder + "*", unlisted)) {
      if (e.name == "." || e.name == "..") continue;
      ((e.attrs & AttrFolder) ? l.folders : l.files).push_back(e.name);
    }
    // A folder the local tree or the CD lacks holds nothing to export; one that is there
    // and cannot be read is named, never taken for empty.
    if (unlisted && NameTaken(folder)) Trouble(folder);
    return listings_.emplace(folder, std::move(l)).first->second;
  }
  // The walk's patterns hold "?" wildcards only; letters match in either case.
  static bool Matches(const std::string& name, const std::string& pattern) {
    if (name.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
      char a = name[i], b = pattern[i];
      if (b == '?') continue;
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
      if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 'a' + 'A');
      if (a != b) return false;
    }
    return true;
  }

  const Product& ProductOf(const std::string& code) {
    auto it = products_.find(code);
    if (it != products_.end()) return it->second;
    Product p;
    CodeRec rec;
    const int index = CodeIndex(code);
    const IoStatus read = index > 0 ? CodeRecRead(index, rec) : IoStatus::NotRead;
    p.unread = read == IoStatus::Failed;
    if (read == IoStatus::Ok && rec.code == code) {
      p.known = true;
      p.kind = rec.kind.empty() ? 0 : rec.kind[0];
      p.trade = rec.trade.empty() ? 0 : rec.trade[0];
      for (const std::string& s : rec.sessions) {
        if (s.find("引後"_sj) != std::string::npos) p.afterClose = 3;
        if (s.find("終値"_sj) != std::string::npos) p.sessions = false;
      }
      p.name = RightTrim(rec.name);
    }
    return products_.emplace(code, std::move(p)).first->second;
  }

  void Trouble(const std::string& name) {
    ++out_.troubles;
    if (out_.troubled.size() < kTroubledShown) out_.troubled.push_back(name);
  }

  // The first trading day of the contract month from the product's DATE.DBF; 0 when the
  // file lacks the month.
  int FirstDay(const std::string& code, std::int32_t key) {
    if (code != dateCode_) {
      dateCode_ = code;
      dates_.clear();
      DateLoad(code, dates_);
    }
    const int r = DateFind(dates_, key);
    return r > 0 ? dates_[static_cast<std::size_t>(r - 1)].top : 0;
  }

  void ExportFile(const std::string& folder, const fs::path& nativeFolder, const std::string& file,
                  const std::string& pattern, char mode, char type, int depth) {
    const std::string source = folder + file;
    view_.SetSource("出力元:"_sj + source);

    std::string code, strike, monthText;
    if (pattern.find("????") != std::string::npos) {
      code = ByteLeft(file, 4);
      monthText = ByteMid(file, 5, 4) + "01";
    } else if (type == '2' && depth >= 3) {
      // An option series: …\code\strike\yyyymm.DBF.
      strike = LastLevel(folder);
      code = ByteRight(LastLevel(ParentFolder(folder)), 4);
      monthText = ByteLeft(file, 6);
    } else {
      code = ByteRight(LastLevel(folder), 4);
      monthText = ByteLeft(file, 6);
    }
    const std::int32_t key = ValLong(monthText + "00");

    int baseYear = 0, baseMonth = 1;
    if (mode == '1' || mode == '2' || mode == '3' || mode == 'A') {
      const int top = FirstDay(code, key);
      if (top < 10000101) {
        // Without its first trading day the file's days cannot be dated.
        Trouble(source);
        return;
      }
      baseYear = top / 10000;
      baseMonth = top / 100 % 100;
    } else {
      baseYear = key / 10000;
      monthText.clear();
    }
    if (baseYear <= 0 || baseMonth < 1 || baseMonth > 12) {
      Trouble(source);
      return;
    }

    // A file cut short or added to is passed over and told with the files that could not
    // be read: its days would go out one fewer, as if that were all.
    const Records held = ReadRecords(nativeFolder / fs::path(cp932ToUtf8(file)), pricerec::Length);
    if (!held.whole()) {
      Trouble(source);
      return;
    }

    const Product& product = ProductOf(code);
    const int afterClose = product.known ? product.afterClose : 0;
    const bool sessions = product.known ? product.sessions : true;
    FileId id{code, strike, monthText, key, product.known ? product.name : "不明銘柄"_sj};

    const std::size_t records = static_cast<std::size_t>(std::min<std::int64_t>(held.count, pricerec::MaxRecord));
    bool first = true;
    bool damaged = false;
    std::string line;
    for (std::size_t r = 0; r < records; ++r) {
      const int c = static_cast<int>(r / 31), d = static_cast<int>(r % 31) + 1;
      const int m0 = baseMonth - 1 + c;
      const int date = (baseYear + m0 / 12) * 10000 + (m0 % 12 + 1) * 100 + d;
      if (rq_.period && (date < lo_ || date > hi_)) continue;
      // A damaged record goes out as no line: the file is told with those that could not
      // be read, once, and none of its figures reaches the output.
      PriceRec rec;
      if (!PriceRecParse(held.record(static_cast<std::int64_t>(r) + 1), rec)) {
        damaged = true;
        continue;
      }
      const DayValues v = DayValuesOf(rec.Price, afterClose);
      if (!(rec.Dekidaka > 0 || v.open > 0 || rec.Torikumi > 0)) continue;
      if (first || byDay_) {
        if (!OpenOutput(id, date)) {
          Trouble(source);
          damaged = false;
          break;
        }
      }
      first = false;
      line.clear();
      if (rq_.format == 1) GpxLine(line, date, v, rec);
      else CsvLine(line, date, id, v, rec, afterClose, sessions);
      if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) writeFailed_ = true;
      ++out_.lines;
    }
    if (damaged) Trouble(source);
    CloseOutput();
    if (!outName_.empty()) view_.SetTarget("出力先:"_sj + outName_);
    view_.Yield();
  }

  // Builds the output name of the day, makes its folders and opens it for appending
  // (a new file gets the header line). False when a name or the file cannot be made.
  bool OpenOutput(const FileId& id, int date) {
    std::string name;
    if (!OutputName(id, date, name)) return false;
    if (name == outName_ && file_) return true;
    CloseOutput();
    outName_ = name;
    // Every "\" of the part after the folder text ends a folder that must exist.
    for (std::size_t i = rq_.folder.size(); i < name.size(); i = CharEnd(name, i)) {
      if (name[i] != '\\') continue;
      const std::string level = name.substr(0, i);
      if (level.empty() || made_.count(level)) continue;
      std::error_code ec;
      const fs::path p = nativePath(level);
      if (!fs::is_directory(p, ec)) fs::create_directory(p, ec);
      made_.insert(level);
    }
    file_ = output_.emplace(OutputPath(name)).file();
    if (!file_) {
      output_.reset();
      return false;
    }
    ++out_.outputs;
    writeFailed_ = false;
    // A file that is new (or empty) starts with the header line.
    if (std::ftell(file_) == 0) {
      const std::string header = rq_.format == 1 ? GpxHeader(id.code) : CsvHeader();
      if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) writeFailed_ = true;
    }
    return true;
  }

  // The native name of an output file: its folder found once, the name itself as it is
  // spelt, which is how the export made it.
  fs::path OutputPath(const std::string& name) {
    const std::size_t cut = LastSeparator(name, "\\");
    const std::string folder = cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
    auto it = folderPaths_.find(folder);
    if (it == folderPaths_.end()) {
      const fs::path p = folder.empty() ? fs::path(".") : nativePath(folder);
      // A folder that does not exist yet is not remembered: its spelling may change once made.
      std::error_code ec;
      if (!fs::is_directory(p, ec)) return nativePath(name);
      it = folderPaths_.emplace(folder, p).first;
    }
    return it->second / fs::path(cp932ToUtf8(name.substr(folder.size())));
  }

  void CloseOutput() {
    if (!file_) return;
    // A file whose writing failed is put back as it was.
    if (!output_->finish()) writeFailed_ = true;
    output_.reset();
    file_ = nullptr;
    if (writeFailed_) Trouble(outName_);
    writeFailed_ = false;
  }

  bool OutputName(const FileId& id, int date, std::string& name) {
    std::string code, strike, product;
    if (!NameSafe(id.code, code) || !NameSafe(id.strike, strike) || !NameSafe(id.name, product)) return false;
    const std::string& form = rq_.fileForm;
    static const std::string kCode = "ｺｰﾄﾞ"_sj, kDay = "日付"_sj, kMonth = "限月"_sj, kStrike = "行使"_sj,
                             kName = "銘柄"_sj;
    name = rq_.folder;
    for (std::size_t i = 0; i < form.size();) {
      auto at = [&](const std::string& t) { return form.compare(i, t.size(), t) == 0; };
      if (at(kCode)) {
        name += code;
        i += kCode.size();
      } else if (at(kDay)) {
        name += PathExpand(date, rq_.dateForm);
        i += kDay.size();
      } else if (at(kMonth)) {
        name += PathExpand(id.key, rq_.monthForm);
        i += kMonth.size();
      } else if (at(kStrike)) {
        name += strike;
        i += kStrike.size();
      } else if (at(kName)) {
        name += product;
        i += kName.size();
      } else {
        const std::size_t e = CharEnd(form, i);
        name.append(form, i, e - i);
        i = e;
      }
    }
    return true;
  }

  void CsvLine(std::string& line, int date, const FileId& id, const DayValues& v, const PriceRec& rec,
               int afterClose, bool sessions) const {
    AppendInt(line, date);
    line += ',';
    line += id.code;
    line += ',';
    line += id.monthText;
    line += ',';
    line += id.strike;
    AppendPositive(line, v.open);
    AppendPositive(line, v.high);
    AppendPositive(line, v.low);
    AppendPositive(line, v.close);
    for (int s = 1; s <= 6; ++s) {
      if (sessions && s != afterClose) AppendPositive(line, rec.Price[static_cast<std::size_t>(s)]);
      else line += ',';
    }
    AppendPositive(line, afterClose ? rec.Price[static_cast<std::size_t>(afterClose)] : 0.0f);
    const std::int64_t volume = rec.Dekidaka;
    AppendPositive(line, volume);
    AppendPositive(line, volume - rec.Tenbai);
    AppendPositive(line, static_cast<std::int64_t>(rec.Tenbai));
    AppendPositive(line, volume - rec.Kaimodoshi);
    AppendPositive(line, static_cast<std::int64_t>(rec.Kaimodoshi));
    AppendPositive(line, static_cast<std::int64_t>(rec.JikoUri % pricerec::ShopUnit));
    AppendPositive(line, static_cast<std::int64_t>(rec.JikoKai % pricerec::ShopUnit));
    AppendPositive(line, static_cast<std::int64_t>(rec.Torikumi));
    AppendPositive(line, static_cast<std::int64_t>(rec.Katadate));
    AppendPositive(line, static_cast<std::int64_t>(rec.JikoUri / pricerec::ShopUnit));
    AppendPositive(line, static_cast<std::int64_t>(rec.JikoKai / pricerec::ShopUnit));
    line += "\r\n";
  }

  static void GpxLine(std::string& line, int date, const DayValues& v, const PriceRec& rec) {
    line += Digits(date / 10000 % 100, 2);
    line += '/';
    line += Digits(date / 100 % 100, 2);
    line += '/';
    line += Digits(date % 100, 2);
    for (float p : {v.open, v.high, v.low, v.close}) line += FormatSingle("#######0", p);
    line += FormatLong("#########0", rec.Dekidaka);
    line += "\r\n";
  }

  const DataRequest& rq_;
  DataView& view_;
  DataOutcome& out_;
  const bool byDay_;
  int lo_ = 0, hi_ = 0;
  std::map<std::string, Product> products_;
  std::string dateCode_;
  std::vector<DateRec> dates_;
  std::optional<OutputFile> output_;
  std::FILE* file_ = nullptr;  // output_'s
  std::string outName_;
  bool writeFailed_ = false;
  std::set<std::string> made_;
  std::map<std::string, Listing> listings_;
  std::map<std::string, fs::path> folderPaths_;
};

// The months of year y inside a range of months.
void MonthSpan(const DataRange& r, int y, int& from, int& to) {
  from = y == r.fromYear ? r.fromMonth : 1;
  to = y == r.toYear ? r.toMonth : 12;
}

}  // namespace

char DataGroupKind(int group) { return group >= 0 && group < kDataGroups ? kKinds[group] : 0; }

void DataRangesFill(std::array<DataRange, kDataGroups>& ranges, int from, int to) {
  const int a = from, b = to;
  for (int g = 0; g < kDataGroups; ++g) {
    DataRange& r = ranges[static_cast<std::size_t>(g)];
    r.fromYear = a / 10000;
    r.fromMonth = a / 100 % 100;
    r.toMonth = b / 100 % 100;
    r.toYear = b / 10000 + (g <= 1 ? 1 : g == 2 ? 3 : 0);
  }
}

int DataUnits(const DataRequest& request) {
  int units = 0;
  for (int g = 0; g < kDataGroups; ++g) {
    if (!request.groups[static_cast<std::size_t>(g)]) continue;
    const DataRange& r = request.ranges[static_cast<std::size_t>(g)];
    for (int y = r.fromYear; y <= r.toYear; ++y) {
      if (g <= 2) {
        int from = 0, to = 0;
        MonthSpan(r, y, from, to);
        units += std::max(0, to - from + 1);
      } else {
        units += g == 4 ? 10 : 1;
      }
    }
  }
  return units;
}

DataOutcome DataExport(const DataRequest& request, DataView& view) {
  DataOutcome outcome;
  const int units = DataUnits(request);
  if (units == 0) return outcome;
  int done = 0;
  view.SetProgress(0, units);
  const Environment& env = Env();
  const std::string cdData = env.CdRoot + "ZANO\\HOST\\DATA\\", cdCorp = env.CdRoot + "ZANO\\HOST\\CORP\\";
  Walk walk(request, view, outcome);
  auto step = [&] {
    view.SetProgress(std::min(++done, units), units);
    return !view.Cancelled();
  };
  for (int g = 0; g < kDataGroups; ++g) {
    if (!request.groups[static_cast<std::size_t>(g)]) continue;
    const DataRange& r = request.ranges[static_cast<std::size_t>(g)];
    const char kind = kKinds[g];
    for (int y = r.fromYear; y <= r.toYear; ++y) {
      const std::string yyyy = Digits(y, 4);
      if (g == 4) {
        for (int k = 1; k <= 9; ++k) {
          const std::string d = Digits(k * 1000, 4) + "\\";
          walk.CopyDir(0, cdCorp + d, env.CorpDir + d, "????" + yyyy + ".DBF", '4', 0, true);
          if (!step()) {
            outcome.cancelled = true;
            return outcome;
          }
        }
      }
      int from = 12, to = 12;
      if (g <= 2) MonthSpan(r, y, from, to);
      for (int m = from; m <= to; ++m) {
        walk.CopyDir(0, cdData, env.HostDir, yyyy + Digits(m, 2) + ".DBF", kind, 0, false);
        if (!step()) {
          outcome.cancelled = true;
          return outcome;
        }
      }
    }
  }
  return outcome;
}

DayValues DayValuesOf(const std::array<float, 7>& price, int afterClose) {
  DayValues v;
  for (int s = 1; s <= 6; ++s) {
    const float p = price[static_cast<std::size_t>(s)];
    if (p <= 0) continue;
    if (v.open <= 0 && s != afterClose) v.open = p;
    if (p > v.high) v.high = p;
    if (v.low <= 0 || p < v.low) v.low = p;
  }
  const float after = afterClose ? price[static_cast<std::size_t>(afterClose)] : 0.0f;
  if (v.open <= 0 && after > 0) v.open = after;
  if (after > 0) {
    v.close = after;
  } else {
    for (int s = 6; s >= 1; --s) {
      const float p = price[static_cast<std::size_t>(s)];
      if (s != afterClose && p > 0) {
        v.close = p;
        break;
      }
    }
  }
  return v;
}

bool NameSafe(const std::string& value, std::string& safe) {
  safe.clear();
  safe.reserve(value.size());
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t e = CharEnd(value, i);
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (e - i == 1 && (c < 0x20 || c == 0x7F || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) !=
                                                     std::string_view::npos))
      safe += '_';
    else
      safe.append(value, i, e - i);
    i = e;
  }
  return safe != "." && safe != "..";
}

std::string CsvHeader() {
  return "日付,ｺｰﾄﾞ,限月,行使,始値,高値,安値,終値,前1,前2,前3,後1,後2,後3,引後,出来高,新規売,転売,新規買,買戻,自己売,自己買,取組高,片玉,店売,店買"_sj +
         "\r\n";
}

std::string GpxHeader(const std::string& code) { return "; " + code + " \r\n"; }

}  // namespace zano
