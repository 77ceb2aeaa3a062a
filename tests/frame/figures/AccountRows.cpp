// The account windows' rows of the figure table: the open-position list's totals in its
// three layouts, the closed-position list's 小計, 繰越 and 合計 in its three, and the
// account book's lines, each read as the user reads it, its figures apart by their
// blanks: a figure reads as its value (its thousands grouping aside) or, past what a
// product's account meets, as the overflow form. And the number boxes of the book's edit
// panel and the broker settings.
#include "FigureTable.h"

#include "ChildFrame.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "book/BookFile.h"
#include "book/FormBook.h"
#include "brokers/BrokerFiles.h"
#include "brokers/ProcCALCMODE.h"
#include "closed/HistLines.h"
#include "files/TradeFiles.h"
#include "open/GoodLines.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"
#include "settings/ProcZANO.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QRect>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace zano::test {
namespace {

using namespace zano::literals;

// What a line of money must read as: its pieces, each a figure fed the value or a fixed text.
struct MoneyLine {
  std::string line;
  std::vector<std::string> pieces;  // the value as digits with its sign, or the text itself
};

struct MoneyRow {
  std::string name;
  // The largest amount the field meets in an account's everyday use: up to it a figure
  // reads whole; past it (up to what its source holds) it may show the overflow form.
  std::int64_t everyday;
  std::function<std::vector<MoneyLine>(std::int64_t)> lines;
};

std::string Digits(std::int64_t v) { return std::to_string(v); }

// Book amounts and money totals reach ten digits, past 2^31.
constexpr std::int64_t kBillions = bookrec::MaxAmount;

CostTotals Totals(std::int64_t v) {
  CostTotals t;
  t.diff = t.net = t.commission = v;
  return t;
}

std::vector<MoneyRow> Rows() {
  std::vector<MoneyRow> rows;
  // 建玉一覧: 値洗, 差引 (layout 0); 率, 差引 (layout 1); 値洗, 手数料, 差引 (layout 2).
  rows.push_back({"建玉一覧 totals, layout 0", kBillions, [](std::int64_t v) {
                    OpenRunResult r;
                    r.totals = Totals(v);
                    return std::vector<MoneyLine>{{GoodTotalsLine(0, r), {Digits(v), Digits(v)}}};
                  }});
  rows.push_back({"建玉一覧 totals, layout 1", kBillions, [](std::int64_t v) {
                    OpenRunResult r;
                    r.totals = Totals(v);
                    return std::vector<MoneyLine>{{GoodTotalsLine(1, r), {"0.0", Digits(v)}}};
                  }});
  rows.push_back({"建玉一覧 totals, layout 2", kBillions, [](std::int64_t v) {
                    OpenRunResult r;
                    r.totals = Totals(v);
                    r.totals.consTax = r.totals.transTax = 0;
                    // The fees' fields are blank at 0.
                    std::vector<std::string> pieces{Digits(v)};
                    if (v != 0) pieces.push_back(Digits(-v));
                    pieces.push_back(Digits(v));
                    return std::vector<MoneyLine>{{GoodTotalsLine(2, r), pieces}};
                  }});
  // 落玉一覧: 小計, 繰越, 合計 of each type, the carry as large as the period's sums.
  for (int type = 0; type < 3; ++type)
    rows.push_back({"落玉一覧 totals, type " + std::to_string(type), kBillions / 2, [type](std::int64_t v) {
                      ClosedRunResult s;
                      s.totals = Totals(v);
                      const HistTotals h = HistTotalLines(type, s, v, v);
                      const std::string sum = Digits(2 * v);
                      switch (type) {
                        case 0:
                          return std::vector<MoneyLine>{{h.sub, {"小計"_sj, "0", "0", Digits(v), Digits(v)}},
                                                        {h.back, {"繰越"_sj, Digits(v), Digits(v)}},
                                                        {h.next, {"合計"_sj, sum, sum}}};
                        case 1:
                          return std::vector<MoneyLine>{{h.sub, {"小計"_sj, "0", "---.0", Digits(v)}},
                                                        {h.back, {"繰越"_sj, "****", Digits(v)}},
                                                        {h.next, {"合計"_sj, "****", sum}}};
                        default:
                          return std::vector<MoneyLine>{
                              {h.sub, {"小計"_sj, "0", Digits(v), Digits(-v), "0", "0", Digits(v)}},
                              {h.back, {"繰越"_sj, Digits(v), Digits(v)}},
                              {h.next, {"合計"_sj, sum, sum}}};
                      }
                    }});
  // 帳簿: a line's amount (the largest a line holds) and the balance after it, either sign.
  rows.push_back({"帳簿 line", kBillions, [](std::int64_t v) {
                    const std::int64_t amount = std::min(v < 0 ? -v : v, kBillions);
                    std::vector<MoneyLine> out;
                    for (int column = 1; column <= 4; ++column)
                      out.push_back({BookLine(20261216, 3, 0, column, amount, v),
                                     {"現金"_sj, "261216", amount == 0 ? std::string("0") : Digits(amount), Digits(v)}});
                    return out;
                  }});
  return rows;
}

// The pieces of a line as they stand apart by blanks, thousands grouping left out.
std::vector<std::string> Pieces(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string p; in >> p;) {
    if (p.find_first_not_of("-0123456789,") == std::string::npos) std::erase(p, ',');
    out.push_back(p);
  }
  return out;
}

// The lines of money, each at every value.
std::vector<FigureField> MoneyLines() {
  std::vector<FigureField> out;
  // Zero, money in millions, totals past 2^31, the largest a book line holds, and what
  // the account's sums hold at most, either sign.
  const std::int64_t values[] = {0, 12'345'678, 2'147'483'648, kBillions, 99'999'999'999, kSumsBound};
  for (const MoneyRow& row : Rows())
    for (const std::int64_t magnitude : values)
      for (const std::int64_t v : {magnitude, -magnitude})
        for (const MoneyLine& l : row.lines(v)) {
          const std::vector<std::string> shown = Pieces(l.line);
          std::vector<ShownText> texts;
          for (std::size_t i = 0; i < std::max(shown.size(), l.pieces.size()); ++i) {
            ShownText t;
            t.text = i < shown.size() ? shown[i] : std::string();
            t.expected = i < l.pieces.size() ? l.pieces[i] : std::string("(nothing)");
            t.fit = (v < 0 ? -v : v) > row.everyday ? Fit::OrOverflow : Fit::Whole;
            t.rect = QRect(static_cast<int>(i) * 2, 0, 1, 1);  // pieces stand apart by their blanks
            texts.push_back(t);
          }
          out.push_back(FigureField{row.name + ", " + Digits(v) + ": \"" + cp932ToUtf8(l.line) + "\"", texts});
        }
  return out;
}

// A commodity-futures broker folder with one account (fiscal start 0401) whose book holds
// a deposit and a withdrawal in the period seen on 2007-03-15, the message files, and the
// account windows' openers.
class AccountPlace : public ProgramFixture {
 public:
  static constexpr std::int32_t kDate = 20070315;
  AccountPlace() { SetUp(); }
  ~AccountPlace() override { TearDown(); }
  void TestBody() override {}

  void SetUp() override {
    ProgramFixture::SetUp();
    for (const char* f : {"FUN.DEF", "MSG.DEF", "CHK.DEF"})
      std::filesystem::copy_file(std::filesystem::path(ZANO_DATA_DIR) / f, home() / f);
    std::filesystem::create_directories(nativePath(folder));
    DataRec r = DataRecParse(DataRecBlank());
    r.code = "A1";
    r.name = utf8ToCp932("口座") + r.code;
    r.level = "1";
    r.fiscalStart = "0401";
    EXPECT_EQ(DataRecWrite(folder, 1, r), BrokerStatus::Ok);
    std::string bytes;
    for (const BookEntry& e : std::vector<BookEntry>{{20060501, 3, 0, 1, 50000, "in"}, {20061001, 3, 0, 2, 10000, "out"}}) {
      const auto rec = BookRecBytes(e);
      EXPECT_TRUE(rec.has_value());
      if (rec) bytes += *rec;
    }
    writeFile(nativePath(AccountFile(folder, "BOOK", 1, ".DAT")), bytes);
    AccountSums s;
    s.cash = {0, 0, 0, 40000};
    writeFile(nativePath(AccountFile(folder, "DATA", 1, ".DAT")), SumsText(s));
    BookInstall();
    Forms().FormAddWidth = 8 * 15;
    Forms().FormAddHeight = 28 * 15;
  }
  void TearDown() override {
    ResetForms();
    ResetWindowList();
    ProgramFixture::TearDown();
  }

  // The number boxes of the account windows, opened in the frame of the first size, at
  // the size they open at and maximised.
  std::vector<FigureField> Boxes() {
    std::vector<FigureField> out;
    // Each opened, then its boxes brought up as the user does.
    const std::vector<std::pair<std::string, std::function<void(ChildFrame&)>>> windows{
        {"帳簿's edit panel",
         [this](ChildFrame& frame) {
           Openers().Trading.BookShow(folder, 1, {1, 1}, 1, kDate);
           ChildFrame::Settle();
           if (auto* book = qobject_cast<FormBook*>(frame.ActiveForm())) book->Run(KeyCodes.F1);
         }},
        {"取引先設定", [this](ChildFrame&) { CalcModeShow(folder, 5, 1, kDate); }},
    };
    for (const auto& [name, open] : windows) {
      ChildFrame frame;
      open(frame);
      ChildFrame::Settle();
      QWidget* w = frame.ActiveForm();
      if (!w) {
        ADD_FAILURE() << name << " did not open";
        continue;
      }
      for (const bool maximised : {false, true}) {
        if (maximised) ChildFrame::SubOf(w)->showMaximized();
        ChildFrame::Settle();
        out.push_back(FigureField{name + (maximised ? ", maximised" : ", first size"), NumberBoxes(*w), {}});
      }
      if (auto* book = dynamic_cast<FormBook*>(w)) book->model().saveEnabled = false;
      w->close();
      QApplication::processEvents();
    }
    return out;
  }

  const std::string folder = BrokerFolder(0);
};

}  // namespace

// The account windows' lines are read as the lines they format, their boxes by their room.
std::vector<FigureRow> AccountFigureRows() {
  return {{"AccountMoneyLines",
           [](const SweepFont& font) {
             AccountPlace program;
             const AppFontScope scope(font.family);
             Zano().ScreenFont = font.screenFont;
             return MoneyLines();
           },
           false},
          {"AccountNumberBoxes", [](const SweepFont& font) {
             AccountPlace program;
             const AppFontScope scope(font.family);
             Zano().ScreenFont = font.screenFont;
             return program.Boxes();
           },
           false}};
}

}  // namespace zano::test
