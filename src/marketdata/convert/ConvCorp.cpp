// The stock-data importers: the GPX archive reader with its CORP.DAT listing, the chart
// program's file reader, and the report of stock codes the master does not know.
#include "convert/ConvCorp.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"
#include "store/StockArchive.h"
#include "text/NumberFormat.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace zano {

using namespace literals;

namespace {

const std::string& Heading() {
  static const std::string heading = "  年月日      始値      高値      安値      終値    出来高"_sj;
  return heading;
}

// The last `n` characters of a name, blanks in front when it is shorter.
std::string Tail(const std::string& path, std::size_t n) {
  return path.size() >= n ? path.substr(path.size() - n) : std::string(n - path.size(), ' ') + path;
}

// An empty text is refused, so std::stoi is reached only with digits to convert.
bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Lets the window paint between days without stopping the run for a pause: the
// importers answer pause and cancel only between stocks or not at all.
void YieldDay(ConvContext& context) {
  const auto t = std::chrono::steady_clock::now();
  if (t - context.yieldedAt >= std::chrono::milliseconds(20)) {
    context.Yield();
    context.yieldedAt = std::chrono::steady_clock::now();
  }
}

void CannotRead(ConvContext& context, const std::string& name) {
  context.Log("ファイルを読めません："_sj + name);
}

// A code the master does not know is reported, and put into the scratch entry of the
// code table so that its contract month can be listed and its days stored all the same.
void ReportUnknown(ConvContext& context, const std::string& code, const std::string& name) {
  context.Log("＊株価変換エラー（株式コードの未登録）"_sj);
  const std::string summary = ConvErrSummary(code, 0, name);
  // Date 0 puts "xxxxxx" in the summary, because the whole stock is concerned and not one day. The
  // empty second line sets a blank line after the block.
  ConvErrWrite({summary, ""});
  context.Log(summary);
  context.Log("");
  CodeTable& t = Codes();
  // An empty table has no entry 0 to write to. The entry holds one code at a time: the next
  // unknown stock overwrites it, so a stock's month must be listed before another one is reported.
  if (t.CodeKeys.empty()) t.CodeKeys.resize(1);
  t.CodeKeys[0] = code + code;
}

// The stock's one month at `date`; a record below 1 lists it from the scratch entry.
int LoadMonths(int record, int date, std::string& master, TukiArrays& months) {
  if (record < 1) master.assign(static_cast<std::size_t>(kCodeRecLen), ' ');
  return TukiList(master, record, date, months);
}

// Stores one day of a stock as month 1 of the listed months: the four prices go to places 1 to 4
// and the volume to place 7, each with its flag, while the other places stay zero. A refusal is
// only gathered in `failures`, so the run goes on with the next day.
void Write(ConvState& state, ConvFailures& failures, const std::string& code, int date, const TukiArrays& months,
           float open, float high, float low, float close, float volume) {
  PriceValues v{};
  PriceFlags f{};
  v[1] = open;
  v[2] = high;
  v[3] = low;
  v[4] = close;
  for (std::size_t i = 1; i <= 4; ++i) f[i] = 1;
  v[7] = volume;
  f[7] = 8;
  const PriceWriteStatus s = PriceWrite(state.writer, code, date, 0, months, 1, v, f);
  if (s >= PriceWriteStatus::BadArgument) failures.Add(code, s, date);
}

}  // namespace

// Chooses the reader from the end of the path alone. The last three characters "GPK", in capitals,
// mean an archive. Otherwise the file name must be five characters after a backslash, a code from
// 1000 to 9999 followed by "0", as in "\10020". The code is compared as text, and a path that fits
// neither form is passed over silently.
void ConvCorp(ConvContext& context, ConvState& state, const std::string& path) {
  const std::string last7 = Tail(path, 7);
  if (last7.substr(4) == "GPK") {
    ConvCorpGpxD(context, state, path);
    return;
  }
  const std::string code = last7.substr(2, 4);
  if (last7[2] != '\\' && last7[1] == '\\' && !path.empty() && path.back() == '0' && code >= "1000" &&
      code <= "9999")
    ConvCorpNetI(context, state, path);
}

void ConvCorpGpxD(ConvContext& context, ConvState& state, const std::string& path) {
  // The year is read from the first two characters of a twelve-character file name and the
  // thousands digit of the codes from the fourth.
  const std::string yy = Tail(path, 12).substr(0, 2);
  const std::string digit = Tail(path, 9).substr(0, 1);
  if (!Digits(yy) || !Digits(digit)) return;
  const int y = std::stoi(yy);
  // Two-digit years below 50 belong to this century: 49 is 2049, 50 is 1950.
  const int year = y < 50 ? 2000 + y : 1900 + y;
  const int d = digit[0] - '0';
  if (state.newest < year * 10000 + 101 || state.oldest > year * 10000 + 1231) return;
  // The wanted range is cut to the archive's year. With oldest 20231101 and newest 20240315, the
  // archive of 2023 covers 20231101 to 20231231 and that of 2024 covers 20240101 to 20240315.
  const int upper = std::min(state.newest, year * 10000 + 1231);
  const int lower = std::max(state.oldest, year * 10000 + 101);

  const std::size_t slash = path.find_last_of("\\/");
  const std::string headName = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + yy +
                               "(HEAD).GPK";
  // Each archive conversion replaces the listing: it is put in place whole when the
  // conversion ends, however it ends, so a disk that fails leaves the last one.
  std::string list;
  // The destructor writes the listing on each way out, including the early returns below. It holds
  // a reference to `list`, which must therefore be declared before it so as to be destroyed after
  // it.
  struct ListOut {
    ConvContext& context;
    const std::string& bytes;
    ~ListOut() {
      if (!replaceFile(nativePath(kCorpListFile), bytes))
        context.Log("報告ファイルを書けません: "_sj + kCorpListFile);
    }
  } listOut{context, list};
  RecordFile head, stock;
  std::string headRec;
  if (!head.open(nativePath(headName), RecordFile::Mode::Read, gpkhead::Length) ||
      head.read(d + 1, headRec) != IoStatus::Ok) {
    CannotRead(context, headName);
    return;
  }
  if (!stock.open(nativePath(path), RecordFile::Mode::Read, gpkrec::Length)) {
    CannotRead(context, path);
    return;
  }

  ConvFailures failures;
  TukiArrays months;
  std::string master, rec;
  const int upperMonth = upper / 100 % 100, lowerMonth = lower / 100 % 100;
  for (int n = 0; n <= 999; ++n) {
    if (!ConvWait(context)) break;
    // The heading record for this thousands digit holds a 16-bit record number for each of its
    // 1000 codes; a number below 1 means that the archive has no such stock.
    const std::int16_t number = field::getI16(headRec, gpkhead::Records + 2 * static_cast<std::size_t>(n));
    if (number < 1) continue;
    if (stock.read(number, rec) != IoStatus::Ok) {
      CannotRead(context, path);
      break;
    }
    char codeText[8];
    // Leading zeros are kept, so digit 0 with n = 12 gives "0012".
    std::snprintf(codeText, sizeof codeText, "%04d", d * 1000 + n);
    const std::string code = codeText;
    std::string name = rec.substr(4, 12);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const std::int32_t multiplier = CorpMultiplier(d * 1000 + n);
    const int record = CodeIndex(code);
    if (record < 1) ReportUnknown(context, code, name);

    list += "(" + code + ")" + name + "\r\n*\r\n" + Heading() + "\r\n";
    context.SetLabel(1, "(" + code + ")" + name);
    context.SetLabel(3, Heading());
    for (int m = upperMonth; m >= lowerMonth; --m) {
      // Days run from new to old. With upper 20240315 and lower 20240110, March runs from 15 to 1,
      // February from 31 to 1 and January from 31 to 10. Days that a month lacks are passed over
      // only through a zero in the day table.
      const int first = m == upperMonth ? upper % 100 : 31;
      const int last = m == lowerMonth ? lower % 100 : 1;
      for (int day = first; day >= last; --day) {
        // Each month has 32 bytes in the day table, indexed by the day itself. The byte is the
        // number of the day's entry in the stock record, and zero means no trading data.
        const auto entry = static_cast<unsigned char>(
            headRec[gpkhead::DayTable + 32 * static_cast<std::size_t>(m - 1) + static_cast<std::size_t>(day)]);
        if (entry == 0) continue;
        GpkDay g;
        // The offset is held to the record's size because substr throws when it starts beyond the
        // end; a short record hands GpkDecode a short or empty view instead.
        const std::size_t at = gpkrec::Entries + gpkrec::EntryLength * entry;
        if (!GpkDecode(std::string_view(rec).substr(std::min(at, rec.size()), gpkrec::EntryLength), multiplier, g))
          continue;
        const int date = year * 10000 + m * 100 + day;
        state.date9 = date;
        const auto volume = static_cast<float>(g.Volume);
        std::string line = FormatLong("00000000", date);
        for (float v : {g.Open, g.High, g.Low, g.Close, volume}) line += FormatSingle("##########", v);
        list += line + "\r\n";
        context.SetLabel(4, line);
        if (code != state.lastCode) {
          DataDirMake(code);
          LoadMonths(record, date, master, months);
        }
        Write(state, failures, code, date, months, g.Open, g.High, g.Low, g.Close, volume);
        state.lastCode = code;
        YieldDay(context);
      }
    }
    list += "*\r\n";
  }
  stock.close();
  head.close();
  // A cancelled run and a failed read leave the loop by break, so the refusals gathered until then
  // are still reported.
  if (!failures.empty()) failures.Report(context, path);
}

void ConvCorpNetI(ConvContext& context, ConvState& state, const std::string& path) {
  const std::string last5 = Tail(path, 5);
  // Code 1001 is stored under SI01, and the tests below use that name.
  const std::string code = last5.substr(0, 4) == "1001" ? std::string("SI01") : last5.substr(0, 4);

  const PairTable& t = Env().NetDeDates;
  if (t[0].empty() || t[1].empty()) return;
  // Place 0 of the second column holds the number of entries. It is limited by the length of both
  // columns: a count of 250 with 201 places in the first column gives 200.
  const std::int32_t entries = std::min<std::int32_t>(
      {t[1][0], static_cast<std::int32_t>(t[0].size()) - 1, static_cast<std::int32_t>(t[1].size()) - 1});
  const auto dateAt = [&](std::int32_t i) { return t[0][static_cast<std::size_t>(i)]; };
  std::int32_t start = 0;
  if (state.newest >= t[0][0]) {
    start = entries;
  } else {
    for (std::int32_t i = entries; i >= 1 && start == 0; --i)
      if (dateAt(i) <= state.newest) start = i;
  }
  if (start < 1) return;
  std::int32_t end = 1;
  // Say entries 1 to 4 are 20240104, 20240105, 20240109 and 20240110, with newest 20240109 and
  // oldest 20240106. The start is then 3, and this search stops at 2, the first date not after the
  // oldest. Without such a date the range reaches down to entry 1.
  for (std::int32_t i = start; i >= 1; --i)
    if (dateAt(i) <= state.oldest) {
      end = i;
      break;
    }

  const int record = CodeIndex(code);
  if (record < 1) ReportUnknown(context, code, "");
  const std::string name = CodeName(code);

  RecordFile file;
  if (!file.open(nativePath(path), RecordFile::Mode::Read, kDdRecLen)) {
    CannotRead(context, path);
    return;
  }
  // The count bounds the record numbers taken from the date table, so a day that the file does not
  // reach is skipped and does not end the run as a failed read would.
  const std::int64_t records = file.count();
  context.SetLabel(1, "(" + code + ")" + name);
  context.SetLabel(3, Heading());

  const bool index = last5 <= "10021";  // the index codes 1000 .. 1002
  // Index values are shown with two decimals, other prices as whole numbers.
  const char* const picture = code == "SI01" || index ? "#######.##" : "##########";
  ConvFailures failures;
  TukiArrays months;
  std::string master, rec;
  for (std::int32_t i = start; i >= end; --i) {
    const int date = dateAt(i);
    const std::int32_t number = t[1][static_cast<std::size_t>(i)];
    // The entry on which the search for the range's earlier end stopped may lie before it.
    if (date < state.oldest || number < 1 || number > records) continue;
    if (file.read(number, rec) != IoStatus::Ok) {
      CannotRead(context, path);
      break;
    }
    state.date9 = date;
    const float open = field::getF32(rec, ddrec::Open);
    const float high = field::getF32(rec, ddrec::High);
    const float low = field::getF32(rec, ddrec::Low);
    const float close = field::getF32(rec, ddrec::Close);
    const float raw = field::getF32(rec, ddrec::Volume);
    // SI01 has to be tested first, because its file name "10010" makes `index` true as well. A raw
    // 12345 becomes 1234 for SI01, stays 12345 for the other index codes and becomes 12345000 for
    // a stock.
    const float volume = code == "SI01" ? std::floor(raw / 10) : index ? raw : raw * 1000;
    std::string line = FormatLong("00000000", date);
    for (float v : {open, high, low, close}) line += FormatSingle(picture, v);
    line += FormatSingle("##########", volume);
    context.SetLabel(4, line);
    if (code != state.lastCode) DataDirMake(code);
    // The month is listed again for each day, since TukiList is given the date; only the folder is
    // left to the change of code.
    LoadMonths(record, date, master, months);
    Write(state, failures, code, date, months, open, high, low, close, volume);
    state.lastCode = code;
    YieldDay(context);
  }
  file.close();
  if (!failures.empty()) failures.Report(context, path);
}

}  // namespace zano
