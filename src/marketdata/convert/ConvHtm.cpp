// The page dispatch and the stock-price table importer: rows of open, high, low, close
// and volume read by the fixed markers of the source's page, reported and stored.
#include "convert/ConvHtm.h"

#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/NumberFormat.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <string_view>

namespace zano {

using namespace literals;

namespace {

const std::string& Heading() {
  static const std::string heading = "年月日     始値     高値     安値     終値   出来高"_sj;
  return heading;
}

constexpr std::string_view kCellEnd = "</FONT></TD>";

bool Holds(std::string_view line, std::string_view marker) { return line.find(marker) != std::string_view::npos; }

// The text of a cell line: from the nearest ">" before the cell's end up to that end.
std::string_view CellText(std::string_view line, std::size_t end) {
  const std::size_t open = end == 0 ? std::string_view::npos : line.rfind('>', end - 1);
  const std::size_t from = open == std::string_view::npos ? 0 : open + 1;
  return line.substr(from, end - from);
}

// The number that ends a cell: its digits and "." read backwards from the end, thousands
// separators passed over; a cell without one (a dash) gives 0.
float CellNumber(std::string_view line, std::size_t end) {
  std::string digits;
  for (std::size_t i = end; i > 0; --i) {
    const char c = line[i - 1];
    if (c == ',') continue;
    if ((c < '0' || c > '9') && c != '.') break;
    digits.insert(digits.begin(), c);
  }
  return ValSingle(digits);
}

// A date cell "yyyy/mm/dd" as yyyymmdd; 0 when the text is no such date.
int CellDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '/' || text[7] != '/') return 0;
  return ValLong(std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) + std::string(text.substr(8, 2)));
}

class CorpPage {
 public:
  CorpPage(ConvContext& context, ConvState& state, const std::string& path)
      : context_(context), state_(state), path_(path) {}

  std::string report;

  void read(std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != '\n' && text[i] != '\x1a') continue;
      // The end of the text ends a last piece only when something follows its last end.
      if (i == text.size() && start == text.size()) break;
      line(text.substr(start, i - start));
      start = i + 1;
      if (!ConvWait(context_)) break;
    }
  }

  void finish() {
    if (!failures_.empty()) failures_.Report(context_, path_);
  }

 private:
  void line(std::string_view s) {
    if (dateNext_) {
      dateNext_ = false;
      inRow_ = false;
      const std::size_t end = s.find(kCellEnd);
      const int date = end == std::string_view::npos ? 0 : CellDate(CellText(s, end));
      if (date != 0) state_.date9 = date;
      return;
    }
    if (!inRow_) {
      if (Holds(s, "<TR>")) {
        inRow_ = true;
        cell_ = 0;
      }
      return;
    }
    if (!Holds(s, "<TD WIDTH=")) {
      if (Holds(s, "</TR>")) inRow_ = false;
      return;
    }
    ++cell_;
    const std::size_t end = s.find(kCellEnd);
    if (end == std::string_view::npos) {
      inRow_ = false;
      return;
    }
    switch (cell_) {
      case 1: {
        const std::string_view text = CellText(s, end);
        if (text < "0001" || text > "9999")
          dateNext_ = true;
        else
          code_.assign(text);
        break;
      }
      case 2: {
        const std::string named = "(" + code_ + ")" + std::string(CellText(s, end));
        report += named + "\r\n*\r\n" + Heading() + "\r\n";
        context_.SetLabel(1, named);
        context_.SetLabel(3, Heading());
        break;
      }
      case 5:
      case 6:
      case 7:
      case 8:
        values_[static_cast<std::size_t>(cell_ - 4)] = CellNumber(s, end);
        break;
      case 13:
        values_[7] = CellNumber(s, end);
        stock();
        break;
      default:
        break;
    }
  }

  // The row's day: reported, and stored when the stock is known.
  void stock() {
    const int date = state_.date9;
    std::string data = FormatLong("000000", date % 1000000);
    for (std::size_t i : {1, 2, 3, 4, 7}) data += FormatSingle("########0", values_[i]);
    report += data + "\r\n*\r\n";
    context_.SetLabel(4, data);

    const int record = CodeIndex(code_);
    if (record <= 0) return;
    if (code_ != state_.lastCode || code_ != monthsCode_) {
      DataDirMake(code_);
      std::string master;
      TukiList(master, record, date, months_);
      monthsCode_ = code_;
      state_.lastCode = code_;
      state_.lastDate = date;
    }
    PriceValues v = values_;
    PriceFlags flags{};
    for (std::size_t i = 1; i <= 4; ++i) flags[i] = 1;
    flags[7] = 8;
    const PriceWriteStatus status = PriceWrite(state_.writer, code_, date, 0, months_, 1, v, flags, 0, 0);
    if (status >= PriceWriteStatus::BadArgument) failures_.Add(code_, status, date);
  }

  ConvContext& context_;
  ConvState& state_;
  const std::string& path_;
  ConvFailures failures_;

  bool inRow_ = false;
  bool dateNext_ = false;
  int cell_ = 0;
  std::string code_;
  PriceValues values_{};  // kept from row to row
  // The months of the last stock stored by this page.
  TukiArrays months_;
  std::string monthsCode_;
};

}  // namespace

ConvHtmPageHook& ConvPageSlot() {
  static ConvHtmPageHook hook;
  return hook;
}

void ConvHtm(ConvContext& context, ConvState& state, const std::string& path) {
  if (path.size() < 12) return;
  const std::string tail = path.substr(path.size() - 12);
  const std::string prefix = tail.substr(0, 4);
  const int kind = ValInt(tail.substr(4, 2));
  const int page = ValInt(tail.substr(6, 2));
  if (prefix == "PAGE") {
    if (ConvPageSlot())
      ConvPageSlot()(context, state, path, kind, page);
    else
      context.Log("この形式のファイル（取引所のホームページ）はまだ変換できません。"_sj);
  } else if (prefix == "CORP") {
    ConvCorpPage(context, state, path, kind, page);
  }
}

void ConvCorpPage(ConvContext& context, ConvState& state, const std::string& path, int kind, int page) {
  std::string text;
  {
    if (ReadFileWhole(nativePath(path), text) != ReadStatus::Ok) {
      context.Log("ファイルを読めません。"_sj);
      return;
    }
  }
  const std::string reportName = Env().ConvDir + "CORP" + FormatInt("00", static_cast<std::int16_t>(kind)) +
                                 FormatInt("00", static_cast<std::int16_t>(page)) + ".DAT";

  CorpPage corp(context, state, path);
  if (kind != 1 && kind != 2) {
    context.Log("この種類の株価のページは変換できません。"_sj);
  } else {
    try {
      corp.read(text);
    } catch (const std::exception& e) {
      // What was read up to the failure stays converted and reported.
      context.Log("ページの変換を中断しました: "_sj + utf8ToCp932(e.what()));
    }
    corp.finish();
  }
  if (!replaceFile(nativePath(reportName), corp.report))
    context.Log("報告ファイルを書けません: "_sj + reportName);
}

}  // namespace zano
