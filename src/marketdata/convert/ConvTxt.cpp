// The text price file importer: the kind from the first line, then every row of 24
// blank-separated fields, last row first, into the price store.
#include "convert/ConvTxt.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/YearTotals.h"
#include "text/NumberFormat.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

namespace zano {

using namespace literals;

namespace {

bool LineEnd(char c) { return c == '\r' || c == '\n'; }

// Characters `from` .. `to` (from 1) of CP932 text; what lies beyond its end is missing.
std::string_view Chars(std::string_view s, int from, int to) {
  std::size_t i = 0, start = s.size();
  for (int c = 1; i < s.size() && c <= to; ++c) {
    if (c == from) start = i;
    i += isCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  }
  return start < i ? s.substr(start, i - start) : std::string_view();
}

// The fields of a row: each blank ends one, and only the first blank of a run does,
// the others staying at the front of the next field.
void SplitBlanks(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == ' ' && (i == 0 || line[i - 1] != ' ')) {
      out.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(line.substr(start));
}

struct Kind {
  const char* code;   // the product; for options the one of a field 4 of "2"
  const char* other;  // the options' product otherwise; null for futures
  double divisor;
};

const Kind* KindOf(int kind) {
  static const Kind k001{"XX13", nullptr, 1000}, k051{"XX10", nullptr, 100}, k101{"TB01", "TB02", 1000};
  switch (kind) {
    case 1: return &k001;
    case 51: return &k051;
    case 101: return &k101;
    default: return nullptr;
  }
}

}  // namespace

int ConvTxtKind(const std::string& firstLine) {
  const std::string_view k = Chars(firstLine, 10, 12);
  if (k == "001") return 1;
  if (k == "051") return 51;
  if (k == "101") return 101;
  return 0;
}

void ConvTxt(ConvContext& context, ConvState& state, const std::string& path) {
  std::string text;
  if (ReadFileWhole(nativePath(path), text) != ReadStatus::Ok) {
    context.Log("ファイルを読めません。"_sj);
    return;
  }
  std::size_t head = 0;
  while (head < text.size() && !LineEnd(text[head])) ++head;
  const Kind* kind = KindOf(ConvTxtKind(text.substr(0, head)));
  if (!kind) return;

  // The rows after the first line; a last row without a line end is whole.
  std::vector<std::string_view> lines;
  const std::string_view all(text);
  for (std::size_t start = head, i = head; i <= all.size(); ++i) {
    if (i == all.size() || LineEnd(all[i])) {
      if (i > start) lines.push_back(all.substr(start, i - start));
      start = i + 1;
    }
  }

  ConvFailures failures;
  YearTotals totals;
  std::vector<std::string_view> f;
  TukiArrays months;
  int count = 0;
  bool loaded = false;  // `months` is of state.lastDate and the code last looked up
  std::string monthsCode, master, shownCode, shown;
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    if (!ConvWait(context)) break;
    SplitBlanks(*line, f);
    if (f.size() != 24) continue;
    const auto at = [&](std::size_t i) { return f[i - 1]; };

    const bool option = kind->other != nullptr;
    const std::string code = !option || at(4) == "2" ? kind->code : kind->other;
    PriceValues v{};
    PriceFlags fl{};
    const std::size_t priceFields[] = {16, 17, 18, 21};
    for (std::size_t s = 1; s <= 4; ++s) {
      v[s] = static_cast<float>(ValDouble(at(priceFields[s - 1])) / kind->divisor);
      fl[s] = 1;
    }
    v[7] = static_cast<float>(ValDouble(at(20)));
    v[8] = static_cast<float>(ValDouble(at(22)));
    fl[7] = fl[8] = 8;
    const float strike = option ? static_cast<float>(ValDouble(at(5)) / 100) : 0;

    if (code != shownCode) {  // the window repaints a label it is given, changed or not
      shownCode = code;
      shown = "(" + code + ")" + CodeName(code);
      context.SetLabel(1, shown);
    }

    const int date = ValLong(at(1));
    if (date < state.oldest || date > state.newest) continue;
    if (!loaded || code != state.lastCode || code != monthsCode || date != state.lastDate) {
      const int record = CodeIndex(code);
      count = record > 0 ? TukiList(master, record, date, months) : 0;
      monthsCode = code;
      state.lastDate = date;
      loaded = true;
      if (months.Unread) {
        // Months read in part would store a row under another month, or pass it over as
        // not trading: the day's rows are refused, and told once.
        failures.Add(code, PriceWriteStatus::ReadFailed, date);
        count = 0;
      }
    }
    const std::int64_t yymm00 = std::int64_t{ValLong(at(3))} * 100;
    const std::int64_t key = yymm00 + (yymm00 < 500000 ? 20000000 : 19000000);
    int k = 0;
    for (int i = 1; i <= count && static_cast<std::size_t>(i) < months.TukiMonth.size() && k == 0; ++i)
      if (months.TukiMonth[static_cast<std::size_t>(i)] == key) k = i;
    if (k == 0) continue;

    context.SetLabel(2, {});
    context.SetLabel(3, {});
    context.SetLabel(4, std::string(*line));
    if (code != state.lastCode) DataDirMake(code);
    const PriceWriteStatus s = PriceWrite(state.writer, code, date, 0, months, k, v, fl, strike, option ? 1 : 0);
    if (s >= PriceWriteStatus::BadArgument) failures.Add(code, s, date, PriceWriteDetail(s, strike));
    if (!option) totals.Note(code, date, months, count);
    state.lastCode = code;
  }
  // The futures days' year slots, of all their months once every line is stored.
  totals.Store(state.writer, 0, [&](const std::string& code, int date, PriceWriteStatus s) {
    failures.Add(code, s, date, "合計"_sj);
  });
  if (!failures.empty()) failures.Report(context, path);
}

}  // namespace zano
