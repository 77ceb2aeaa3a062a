// The exchange CSV importer: layouts recognised by the first line, rows turned into
// days of the price store, and the year slots of the futures days written.
#include "convert/ConvCsv.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "calendar/TukiList.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/YearTotals.h"
#include "RecordFile.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <list>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zano {

using namespace literals;

namespace {

// ---- Layouts ----------------------------------------------------------------------------

const char* const kHead1 =
    "yr_mo_dy,contract,contract_month,contract_price_m1,contract_price_m2,contract_price_m3,contract_price_a1,"
    "contract_price_a2,contract_price_a3,sett_price,volume,open_int,net_position";
const char* const kHead2 =
    "yr_mo_dy,contract,put_call,contract_month,strike_price,opening_price,high,low,close_price,sett_price,volume,"
    "open_int";
const char* const kHead3 =
    "date,contract_month,price_s1,volume_s1,price_s2,volume_s2,price_s3,volume_s3,price_s4,volume_s4,open_int";
const char* const kHead5 =
    "\"Date\",\"Commodity\",\"D_Month\",\"M1_Session\",\"M2_Session\",\"M3_Session\",\"A1_Session\","
    "\"A2_Session\",\"A3_Session\",\"Total_Vol\"";

// The index futures and options files of the Osaka exchange: the title names the
// product, and whether its rows are option strikes.
struct IndexTitle {
  std::string line;  // the whole first line, CP932, in double quotes
  const char* code;
  int option;
};

const std::vector<IndexTitle>& IndexTitles() {
  static const std::vector<IndexTitle> titles = [] {
    const auto q = [](const char* utf8) { return "\"" + utf8ToCp932(utf8) + "\""; };
    return std::vector<IndexTitle>{
        {q("日経２２５先物取引"), "SI10", 0},
        {q("日経２２５オプション取引　プットオプション"), "TB42", 1},
        {q("日経２２５オプション取引　コールオプション"), "TB41", 1},
        {q("日経３００先物取引"), "SI12", 0},
        {q("日経３００オプション取引　プットオプション"), "TB44", 1},
        {q("日経３００オプション取引　コールオプション"), "TB43", 1},
        {q("日経２２５mini先物取引"), "SI15", 0},
    };
  }();
  return titles;
}

const std::string& StockHead() {
  static const std::string head = "\"取引年月日\",\"銘柄コード\",\"銘柄名\",\"始値\",\"高値\",\"安値\",\"終値\",\"出来高\""_sj;
  return head;
}

const IndexTitle* IndexTitleOf(std::string_view firstLine) {
  for (const IndexTitle& t : IndexTitles())
    if (firstLine == t.line) return &t;
  return nullptr;
}

// ---- Rows and fields ----------------------------------------------------------------------

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// The lines of [from, to), without their ends; empty lines are dropped.
void SplitLines(std::string_view text, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || LineEnd(text[i])) {
      if (i > start) out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
}

void SplitCommas(std::string_view row, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t c = row.find(',', start);
    if (c == std::string_view::npos) {
      out.push_back(row.substr(start));
      return;
    }
    out.push_back(row.substr(start, c - start));
    start = c + 1;
  }
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  s = TrimBlanks(s);
  if (!s.empty() && s.front() == '"') s.remove_prefix(1);
  if (!s.empty() && s.back() == '"') s.remove_suffix(1);
  return s;
}

// The fields of layouts 8 and 9 as one stream: commas and line ends (a CR LF being one)
// separate them, a field in double quotes is taken without them (commas inside it
// included), and surrounding blanks are dropped. Blank lines give no fields.
void SplitStream(std::string_view text, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i < n && LineEnd(text[i])) {
      ++i;  // a line end right after a line end (or a file's leading one) ends no field
      continue;
    }
    std::string_view field;
    if (i < n && text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? n : close;
      field = text.substr(i + 1, end - i - 1);
      i = end == n ? n : end + 1;
      while (i < n && text[i] != ',' && !LineEnd(text[i])) ++i;  // whatever follows the quote
    } else {
      const std::size_t start = i;
      while (i < n && text[i] != ',' && !LineEnd(text[i])) ++i;
      field = TrimBlanks(text.substr(start, i - start));
    }
    out.push_back(field);
    if (i < n && text[i] == ',') {
      ++i;
      // A comma at the end of a line leaves an empty last field.
      if (i == n || LineEnd(text[i])) out.push_back({});
    } else if (i < n) {
      ++i;
      if (text[i - 1] == '\r' && i < n && text[i] == '\n') ++i;
    }
  }
}

// The leading numeric part of a field: blanks, a sign, digits with one decimal point
// and an exponent; anything after it is ignored, and no number gives 0.
double Num(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i >= s.size() || !((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) return 0;
  double v = 0;
  const auto r = std::from_chars(s.data() + i, s.data() + s.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) return 0;
  return negative ? -v : v;
}

// A whole number from a field; what does not fit 32 bits gives 0, as no date or month
// key does.
std::int32_t Whole(double v) {
  if (!(v > -2147483648.0 && v < 2147483648.0)) return 0;
  return static_cast<std::int32_t>(v);
}

std::int32_t Whole(std::string_view s) { return Whole(Num(s)); }

// Character `column` (from 1) of CP932 text; empty beyond its end.
std::string_view CharAt(std::string_view s, int column) {
  std::size_t i = 0;
  for (int c = 1; i < s.size(); ++c) {
    const std::size_t len = isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
    if (c == column) return s.substr(i, len);
    i += len;
  }
  return {};
}

// The file name of a system name or native path.
std::string_view FileNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The title under which a file of the Yokohama exchange's history is found.
std::string YokohamaKey(std::string_view name) {
  const auto has = [&](const char* s) { return name.find(s) != std::string_view::npos; };
  if (has("Pd") || has("PAGE0504")) return "Pd";
  if (has("Isd") || has("PAGE0503")) return "Isd";
  if (has("Sd") || has("PAGE0502")) return "Sd";
  return "Cd";
}

// The day of an index file: its name ends in yymmdd before the extension, with or
// without a "-" before it. 0 when it does not.
int IndexFileDate(std::string_view path) {
  std::string_view name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  if (name.size() < 6) return 0;
  const std::string_view six = name.substr(name.size() - 6);
  for (char c : six)
    if (c < '0' || c > '9') return 0;
  return 20000000 + Whole(six);
}

// ---- One conversion ------------------------------------------------------------------------

// A row as the price store takes it.
struct Row {
  std::string key;
  std::string kind;
  int option = 0;
  int date = 0;
  std::int32_t month = 0;  // yyyymm00; below 1 the farthest month
  float strike = 0;
  PriceValues values{};
  PriceFlags flags{};
};

// The price files written during one file, kept open: the rows of an exchange file
// visit every contract month of every product (or every strike of an option series)
// each day, and reopening a file for every row would cost more than the row. Each slot
// serves one file (product, strike and month) until it is the least recently
// used of a full cache. The cache holds as many files as the open-file limit leaves room
// for, so that a whole market's day (hundreds of files, visited in turn) never closes a
// file it needs again the next day.
class WriterCache {
 public:
  WriterCache(PriceWriter& caller, ConvFailures& failures)
      : caller_(caller), failures_(failures), capacity_(Capacity()) {}
  WriterCache(const WriterCache&) = delete;
  WriterCache& operator=(const WriterCache&) = delete;

  PriceWriter& at(const std::string& code, int option, float strike, std::int32_t file, int date) {
    // The strike by its bits, so that every key equals itself (a NaN too); -0 is 0.
    Key key{code, option, strike == 0 ? 0u : std::bit_cast<std::uint32_t>(strike), file};
    if (const auto found = index_.find(key); found != index_.end()) {
      slots_.splice(slots_.begin(), slots_, found->second);
      found->second->date = date;
      return found->second->writer;
    }
    if (slots_.size() >= capacity_) {
      // The least recently used slot serves the new file.
      Slot& lru = slots_.back();
      close(lru);
      index_.erase(lru.key);
      slots_.splice(slots_.begin(), slots_, std::prev(slots_.end()));
      slots_.front().writer = PriceWriter{};
    } else {
      slots_.emplace_front();
    }
    Slot& s = slots_.front();
    s.key = std::move(key);
    s.date = date;
    index_.emplace(s.key, slots_.begin());
    return s.writer;
  }

  // Closes every file but the last one written, which the caller's writer takes over as
  // PriceWrite would have left it.
  void finish() {
    Slot* last = nullptr;
    for (Slot& s : slots_)
      if (s.writer.isOpen()) {
        last = &s;
        break;
      }
    for (Slot& s : slots_)
      if (&s != last) close(s);
    if (last) {
      if (caller_.openPath != last->writer.openPath) caller_.close();
      caller_ = std::move(last->writer);
    }
    index_.clear();
    slots_.clear();
  }

 private:
  struct Key {
    std::string code;
    int option = 0;
    std::uint32_t strike = 0;
    std::int32_t file = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::size_t h = std::hash<std::string>()(k.code);
      for (std::size_t v : {static_cast<std::size_t>(k.option), static_cast<std::size_t>(k.strike), static_cast<std::size_t>(k.file)})
        h = h * 1000003u ^ v;
      return h;
    }
  };
  struct Slot {
    Key key;
    int date = 0;
    PriceWriter writer;
  };

  // Files the cache may hold open: the open-file limit less room for the rest of the
  // program (its windows, settings store, logs), never fewer than 64.
  static std::size_t Capacity() {
    constexpr int kFloor = 64, kKeptFree = 128, kCeiling = 16384;
    return static_cast<std::size_t>(std::clamp(OpenFileLimit() - kKeptFree, kFloor, kCeiling));
  }

  void close(Slot& s) {
    // What the system did not take when the file was closed is a day lost.
    if (s.writer.isOpen() && !s.writer.close()) failures_.Add(s.key.code, PriceWriteStatus::WriteFailed, s.date);
  }

  PriceWriter& caller_;
  ConvFailures& failures_;
  std::size_t capacity_;
  std::list<Slot> slots_;  // most recently used first
  std::unordered_map<Key, std::list<Slot>::iterator, KeyHash> index_;
};

class Converter {
 public:
  Converter(ConvContext& context, PriceWriter& writer, const std::string& path, const ConvDefTables& tables)
      : context_(context), writer_(writer), writers_(writer, failures_), path_(path), tables_(tables) {
    for (int i = 1; i <= tables.count && static_cast<std::size_t>(i) < tables.titles.size(); ++i) {
      std::string_view t = tables.titles[static_cast<std::size_t>(i)];
      while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
      titles_.push_back(t);
    }
  }

  // The year slots of the days written, once every row of the file is: a day's months
  // may stand anywhere in the file (one joined from two downloads, or sorted by a tool).
  void finish() {
    writers_.finish();
    totals_.Store(writer_, 0, [this](const std::string& code, int date, PriceWriteStatus s) {
      failures_.Add(code, s, date, "合計"_sj);
    });
    if (!failures_.empty()) failures_.Report(context_, path_);
  }

  void fromEnd(int layout, std::string_view body, int newest, int oldest, bool exitBeyond);
  void indexFile(const IndexTitle& title, std::string_view text);
  void stockFile(std::string_view text);

 private:
  bool parse(int layout, const std::vector<std::string_view>& f, Row& r);
  const std::string& lookup(const Row& r);
  bool takeMonths(const std::string& code, int date);
  void makeFolder(const std::string& code);
  int monthIndex(std::int32_t key) const;
  void write(const std::string& code, int date, int k, PriceValues& v, const PriceFlags& f, float strike, int option);
  void showProduct(const std::string& code, const std::string& name);
  void showValues(int date, const PriceValues& v);
  const std::string& nameOf(const std::string& code);

  ConvContext& context_;
  PriceWriter& writer_;
  ConvFailures failures_;
  WriterCache writers_;
  YearTotals totals_;
  const std::string& path_;
  const ConvDefTables& tables_;
  std::vector<std::string_view> titles_;

  // Product lookup: the last key and sub-kind searched and the code they gave ("" when
  // none).
  std::string lastKey_, lastKind_, code_;
  bool looked_ = false;
  int lastOption_ = 0;
  // The contract months of each product met, with the days over which its last list
  // holds: a product's list changes only on a first or the day after a last trading
  // day, so the rows of the days between (a file's rows walk the days one product
  // after another) need not ask again.
  struct Listing {
    std::string code;
    int record = 0;
    std::vector<int> changes;  // ascending days on which the product's list may change
    bool spans = false;        // a list holds from one change to the next
    TukiArrays months;
    int count = 0;
    int from = 0, to = -1;     // days over which `months` holds
  };
  std::vector<Listing> listings_;
  // The list of monthsCode_ at monthsDate_.
  const TukiArrays* months_ = nullptr;
  std::string monthsCode_, master_;
  int monthsDate_ = 0;
  int count_ = 0;
  std::string lastStored_, shown_;
  std::vector<std::string> made_;
  std::vector<std::pair<std::string, std::string>> names_;
  std::vector<std::string_view> fields_;
  std::vector<std::string_view> lines_;
};

bool Converter::parse(int layout, const std::vector<std::string_view>& f, Row& r) {
  const std::size_t n = f.size();
  const auto has = [&](std::size_t i) { return i >= 1 && i <= n; };
  const auto at = [&](std::size_t i) { return has(i) ? f[i - 1] : std::string_view(); };
  r.values.fill(0);
  r.flags.fill(0);
  r.strike = 0;
  // Prices beyond the row's end are 0; a volume or open interest beyond it is absent,
  // so the stored one stays.
  const auto price = [&](int slot, std::size_t i, double scale = 1) {
    r.values[static_cast<std::size_t>(slot)] = static_cast<float>(Num(at(i)) / scale);
    r.flags[static_cast<std::size_t>(slot)] = 1;
  };
  const auto count = [&](int slot, std::size_t i) {
    if (!has(i)) return;
    r.values[static_cast<std::size_t>(slot)] = static_cast<float>(Num(at(i)));
    r.flags[static_cast<std::size_t>(slot)] = 8;
  };
  // The two strike layouts hold the day, month, strike and prices in the same columns;
  // the volume and open interest start at `counts` (the newer layout has one more column
  // before them).
  const auto strikeRow = [&](std::size_t counts) {
    r.date = Whole(at(1));
    r.month = Whole(Num(at(4)) * 100);
    r.strike = static_cast<float>(Num(at(5)));
    price(1, 6);
    price(2, 7);
    price(3, 8);
    price(4, 10);
    count(7, counts);
    count(8, counts + 1);
  };

  switch (layout) {
    case 1:
      if (n != 13) return false;
      r.key.assign(at(2));
      r.kind = "0";
      r.option = 0;
      r.date = Whole(at(1));
      r.month = Whole(Num(at(3)) * 100);
      for (int s = 1; s <= 6; ++s) price(s, static_cast<std::size_t>(s) + 3);
      count(7, 11);
      count(8, 12);
      return true;
    case 2:
      if (n != 12) return false;
      r.key.assign(at(2));
      r.kind = at(3) == "C" ? "2" : "1";
      r.option = 1;
      strikeRow(11);
      return true;
    case 3: {
      if (n < 4) return false;
      r.key = YokohamaKey(FileNameOf(path_));
      r.kind = "0";
      r.option = 0;
      r.date = Whole(at(1));
      r.month = Whole(Num(at(2)) * 100);
      price(1, 3);
      price(2, 5);
      price(3, 0);
      price(4, 7);
      price(5, 9);
      price(6, 0);
      // The day's volume is that of its sessions; a session the row does not reach
      // did not trade.
      double volume = 0;
      for (std::size_t i : {4, 6, 8, 10})
        if (has(i)) volume += Num(at(i));
      r.values[7] = static_cast<float>(volume);
      r.flags[7] = 8;
      if (n == 11) count(8, 11);
      return true;
    }
    case 4: {
      if (n < 4) return false;
      r.key.assign(at(2));
      r.key += ',';
      r.kind = "0";
      r.option = 0;
      r.date = Whole(at(1));
      const std::int32_t yymm00 = Whole(Num(at(3)) * 100);
      r.month = yymm00 + (yymm00 < 500000 ? 20000000 : 19000000);
      price(1, 4, 10);
      price(2, 5, 10);
      price(3, 6, 10);
      price(4, 8, 10);
      count(7, 10);
      count(8, 11);
      return true;
    }
    case 5: {
      if (n < 4) return false;
      r.key.assign(Unquote(at(2)));
      r.key += '"';
      r.kind = "0";
      r.option = 0;
      r.date = ValLong(Unquote(at(1)));
      r.month = static_cast<std::int32_t>(static_cast<std::int64_t>(ValLong(Unquote(at(3)))) * 100);
      for (int s = 1; s <= 6; ++s) {
        r.values[static_cast<std::size_t>(s)] = static_cast<float>(Num(Unquote(at(static_cast<std::size_t>(s) + 3))));
        r.flags[static_cast<std::size_t>(s)] = 1;
      }
      if (has(10)) {
        r.values[7] = static_cast<float>(Num(Unquote(at(10))));
        r.flags[7] = 8;
      }
      return true;
    }
    case 42: {
      if (n < 4) return false;
      const std::string_view series = at(2);
      if (series == "1") {
        r.kind = "0";
        r.option = 0;
        r.key.assign(at(3));
        r.key += ',';
      } else if (series == "2") {
        r.kind = "2";
        r.option = 1;
        r.key = "92,";
      } else if (series == "3") {
        r.kind = "1";
        r.option = 1;
        r.key = "91,";
      } else {
        r.kind.assign(series);
        r.option = lastOption_;
        r.key.assign(at(3));
        r.key += ',';
      }
      lastOption_ = r.option;
      strikeRow(12);
      return true;
    }
    default:
      return false;
  }
}

const std::string& Converter::lookup(const Row& r) {
  if (!looked_ || r.key != lastKey_ || r.kind != lastKind_) {
    looked_ = true;
    lastKey_ = r.key;
    lastKind_ = r.kind;
    code_.clear();
    for (std::size_t i = 0; i < titles_.size(); ++i) {
      const std::size_t e = i + 1;
      if (titles_[i] == r.key && e < tables_.kinds.size() && tables_.kinds[e] == r.kind && e < tables_.codes.size()) {
        code_ = tables_.codes[e];
        break;
      }
    }
  }
  return code_;
}

const std::string& Converter::nameOf(const std::string& code) {
  for (const auto& [c, name] : names_)
    if (c == code) return name;
  names_.emplace_back(code, CodeName(code));
  return names_.back().second;
}

void Converter::showProduct(const std::string& code, const std::string& name) {
  // The window repaints a label it is given: only a change is shown.
  const std::string_view shown(shown_);
  if (shown.size() == code.size() + name.size() + 2 && shown.front() == '(' && shown.substr(1, code.size()) == code &&
      shown[code.size() + 1] == ')' && shown.substr(code.size() + 2) == name)
    return;
  shown_ = "(" + code + ")" + name;
  context_.SetLabel(1, shown_);
}

bool Converter::takeMonths(const std::string& code, int date) {
  if (months_ && code == monthsCode_ && date == monthsDate_) return count_ > 0;
  monthsCode_ = code;
  monthsDate_ = date;
  Listing* l = nullptr;
  for (Listing& x : listings_)
    if (x.code == code) l = &x;
  if (!l) {
    l = &listings_.emplace_back();
    l->code = code;
    std::vector<DateRec> records;
    if (!IsStockCode(code) && DateLoad(code, records) == StoreStatus::Ok) {
      for (const DateRec& r : records) {
        l->changes.push_back(r.top);
        l->changes.push_back(r.end + 1);
      }
      std::sort(l->changes.begin(), l->changes.end());
    }
  }
  if (date < l->from || date > l->to) {
    // A stock group entry may carry another stock by now: the record is looked up again.
    l->record = CodeIndex(code);
    l->count = l->record > 0 ? TukiList(master_, l->record, date, l->months) : 0;
    const char kind = l->record > 0 && !master_.empty() ? master_[0] : ' ';
    l->spans = kind == '1' || kind == '2' || kind == '3' || kind == 'A';
    l->from = l->to = date;
    if (l->months.Unread) {
      // Months read in part would store a day under another month, or pass it over as
      // not trading: the day is refused and told, and the files are asked again.
      failures_.Add(code, PriceWriteStatus::ReadFailed, date);
      l->count = 0;
      l->spans = false;
      l->from = 1;
      l->to = 0;
    }
    if (l->spans && !l->changes.empty()) {
      const auto next = std::upper_bound(l->changes.begin(), l->changes.end(), date);
      l->to = next == l->changes.end() ? std::numeric_limits<int>::max() : *next - 1;
      l->from = next == l->changes.begin() ? std::numeric_limits<int>::min() : *(next - 1);
    }
  }
  months_ = &l->months;
  count_ = l->count;
  return count_ > 0;
}

int Converter::monthIndex(std::int32_t key) const {
  if (count_ < 1) return 0;
  if (key < 1) return count_;
  for (int k = 1; k <= count_ && static_cast<std::size_t>(k) < months_->TukiMonth.size(); ++k)
    if (months_->TukiMonth[static_cast<std::size_t>(k)] == key) return k;
  return 0;
}

// The product's data folder, made when missing; once a file is enough.
void Converter::makeFolder(const std::string& code) {
  if (std::find(made_.begin(), made_.end(), code) != made_.end()) return;
  DataDirMake(code);
  made_.push_back(code);
}

void Converter::write(const std::string& code, int date, int k, PriceValues& v, const PriceFlags& f, float strike,
                      int option) {
  if (code != lastStored_) {
    makeFolder(code);
    lastStored_ = code;
  }
  PriceWriter& w = writers_.at(code, option, option ? strike : 0, months_->TukiMonth[static_cast<std::size_t>(k)], date);
  const PriceWriteStatus s = PriceWrite(w, code, date, 0, *months_, k, v, f, strike, option);
  if (s >= PriceWriteStatus::BadArgument) failures_.Add(code, s, date, PriceWriteDetail(s, strike));
  // A futures day's slot is made of all its months when the file ends.
  if (option == 0) totals_.Note(code, date, *months_, count_);
}

void Converter::showValues(int date, const PriceValues& v) {
  static const std::string heading = "  年月日      始値      高値      安値      終値    出来高"_sj;
  context_.SetLabel(3, heading);
  std::string line = FormatLong("00000000", date);
  for (int i : {1, 2, 3, 4, 7}) line += FormatSingle("##########", v[static_cast<std::size_t>(i)]);
  context_.SetLabel(4, line);
}

void Converter::fromEnd(int layout, std::string_view body, int newest, int oldest, bool exitBeyond) {
  SplitLines(body, lines_);
  Row r;
  for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
    const bool go = [&] {
      SplitCommas(*line, fields_);
      if (!parse(layout, fields_, r)) return true;
      const std::string& code = lookup(r);
      if (code.empty()) return true;
      if (code == "FR11" && r.date < 20050101) return true;
      showProduct(code, nameOf(code));
      if (r.date < oldest) return !exitBeyond;
      if (r.date > newest) return true;
      if (!takeMonths(code, r.date)) return true;
      const int k = monthIndex(r.month);
      if (k == 0) return true;
      context_.SetLabel(2, {});
      context_.SetLabel(3, {});
      context_.SetLabel(4, std::string(*line));
      write(code, r.date, k, r.values, r.flags, r.strike, r.option);
      return true;
    }();
    if (!go || !ConvWait(context_)) break;
  }
}

void Converter::indexFile(const IndexTitle& title, std::string_view text) {
  // The title and the two lines after it are not rows.
  std::size_t at = 0;
  for (int line = 0; line < 3 && at < text.size(); ++line) {
    while (at < text.size() && !LineEnd(text[at])) ++at;
    if (at < text.size() && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    if (at < text.size()) ++at;
  }
  const int date = IndexFileDate(path_);
  const std::string code = title.code;
  const std::size_t width = title.option ? 15 : 13;
  if (date == 0) return;
  makeFolder(code);
  lastStored_ = code;
  takeMonths(code, date);
  showProduct(code, nameOf(code));

  SplitStream(text.substr(at), fields_);
  const std::string nen = "年"_sj, getsu = "月"_sj;
  for (std::size_t g = 0; g + width <= fields_.size(); g += width) {
    const auto f = [&](std::size_t i) { return fields_[g + i - 1]; };
    const std::string_view month = f(1);
    if (CharAt(month, 3) == nen && CharAt(month, 6) == getsu) {
      const int year = Whole(CharAt(month, 1)) * 10 + Whole(CharAt(month, 2)) + 1988;
      const int mm = Whole(TrimBlanks(std::string(CharAt(month, 4)) + std::string(CharAt(month, 5))));
      const int k = monthIndex(year * 10000 + mm * 100);
      if (k > 0) {
        PriceValues v{};
        PriceFlags fl{};
        const std::size_t first = title.option ? 6 : 5;
        for (std::size_t s = 1; s <= 4; ++s) {
          v[s] = static_cast<float>(Num(f(first + s - 1)));
          fl[s] = 1;
        }
        v[7] = static_cast<float>(Num(f(title.option ? 12 : 11)));
        v[8] = static_cast<float>(Num(f(width)));
        fl[7] = fl[8] = 8;
        const float strike = title.option ? static_cast<float>(Num(f(3))) : 0;
        showValues(date, v);
        write(code, date, k, v, fl, strike, title.option);
      }
    }
    if (!ConvWait(context_)) break;
  }
}

void Converter::stockFile(std::string_view text) {
  SplitStream(text, fields_);
  constexpr std::size_t width = 8;
  for (std::size_t g = 0; g + width <= fields_.size(); g += width) {
    const auto f = [&](std::size_t i) { return fields_[g + i - 1]; };
    const int record = CodeIndex(f(2));
    if (record > 0) {
      const std::string code = Codes().CodeKeys[static_cast<std::size_t>(record)].substr(4, 4);
      const std::string_view day = f(1);
      const int date = day.size() >= 10
                           ? Whole(day.substr(0, 4)) * 10000 + Whole(day.substr(5, 2)) * 100 + Whole(day.substr(8, 2))
                           : 0;
      showProduct(code, std::string(f(3)));
      // A stock's one month is its calendar year: a file running over a year's end
      // takes the next year's month for the days of that year.
      if (code != monthsCode_ || date / 10000 != monthsDate_ / 10000) {
        makeFolder(code);
        lastStored_ = code;
        takeMonths(code, date);
      }
      if (count_ > 0) {
        PriceValues v{};
        PriceFlags fl{};
        for (std::size_t s = 1; s <= 4; ++s) {
          v[s] = static_cast<float>(Num(f(s + 3)));
          fl[s] = 1;
        }
        v[7] = static_cast<float>(Num(f(8)));
        fl[7] = 8;
        showValues(date, v);
        write(code, date, 1, v, fl, 0, 0);
      }
    }
    if (!ConvWait(context_)) break;
  }
}

}  // namespace

int ConvCsvLayout(const std::string& firstLine) {
  if (firstLine == kHead1) return 1;
  if (firstLine == kHead2) return 2;
  if (firstLine == kHead3) return 3;
  if (firstLine == kHead5) return 5;
  if (IndexTitleOf(firstLine)) return 8;
  if (firstLine == StockHead()) return 9;
  if (firstLine.size() == 72 && firstLine[8] == ',' && firstLine[11] == ',' && firstLine[16] == ',') return 4;
  if (firstLine.size() == 132 && firstLine[8] == ',' && firstLine[10] == ',' && firstLine[13] == ',') return 42;
  return 0;
}

int ConvCsv(ConvContext& context, PriceWriter& writer, const std::string& path, int newest, int oldest,
            const ConvDefTables& tables, bool exitBeyond) {
  std::string text;
  {
    if (ReadFileWhole(nativePath(path), text) != ReadStatus::Ok) return -1;
  }
  std::size_t end = 0;
  while (end < text.size() && !LineEnd(text[end])) ++end;
  const std::string first = text.substr(0, end);
  const int layout = ConvCsvLayout(first);
  if (layout == 0) return 0;

  // The run asks its products' month lists again at every change of listing; a cost file
  // one of them lacks is not looked for again at each.
  const TukiRunHold run;
  Converter conv(context, writer, path, tables);
  const std::string_view all(text);
  switch (layout) {
    case 8:
      conv.indexFile(*IndexTitleOf(first), all);
      break;
    case 9:
      conv.stockFile(all);
      break;
    case 4:
    case 42:
      conv.fromEnd(layout, all, newest, oldest, exitBeyond);
      break;
    default:
      conv.fromEnd(layout, all.substr(end), newest, oldest, exitBeyond);
      break;
  }
  conv.finish();
  return layout;
}

}  // namespace zano
