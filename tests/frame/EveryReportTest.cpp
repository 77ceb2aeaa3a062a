// Every report the program prints, printed to a PDF file on A4 portrait as the user prints
// it: F6 in every window of the window table, every key a window's function-key line names
// 印刷 on either of its pages, and the reports a window prints from another page of its
// own (the sheet's and 入力's trading breakdown). Every line set on paper lies inside the
// page's printable rectangle, and every page is judged as it is laid out: its texts (a
// line's runs between blanks, as wide as their glyphs in the font the line is set in) held
// to the figure sweep's rules, and no figure run into the next across a column its head
// line names. A window joins the sweep as it joins the table, or as its key line offers 印刷.
#include "FrameFixture.h"
#include "EveryWindowCases.h"
#include "ChildFrame.h"
#include "main/MDIZano.h"
#include "http/Inet.h"
#include "book/BookFile.h"
#include "Cp932.h"
#include "FigureSweep.h"
#include "Picture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFontMetricsF>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QTest>

#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <set>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

// A line as it stands on paper.
struct Printed {
  int page;
  QRectF box, printable;
  QString text;
};

// A text on paper: a run of a line between its blanks (half- or full-width), its box and
// the right edge of each of its characters measured in the font the line is set in.
struct PaperText {
  int page;
  std::size_t line;  // the line's place in the document
  QRectF box;
  std::vector<double> ends;
  QString text;
  double blank;  // a blank's width in that font
};

bool HoldsDigit(const QString& s) {
  for (const QChar c : s)
    if (c >= u'0' && c <= u'9') return true;
  return false;
}

// What the pages of one report were judged by, summed over the reports.
struct PaperCount {
  std::size_t reports = 0, pages = 0, texts = 0, pairs = 0, failures = 0;
};

// The rules for the pages of one report, one line per text that breaks one. Each page's
// texts go to the figure sweep's rules, with a blank's width as the least room between two
// figures on one line. A line without a figure that has several texts heads the lines
// below it (until the next such line): a text of one of them that stands under two of its
// heads, with figures on both sides of the first head's end, is two figures run together
// (a column too narrow for its value, or a blank left out between two).
std::vector<std::string> PaperFailures(const std::string& where, const std::vector<PaperText>& texts, PaperCount& count) {
  std::vector<std::string> out;
  std::map<int, std::vector<const PaperText*>> pages;
  for (const PaperText& t : texts) pages[t.page].push_back(&t);
  for (const auto& [page, on] : pages) {
    const std::string at = where + ", page " + std::to_string(page + 1);
    std::vector<ShownText> shown;
    double blank = 1e9;
    for (const PaperText* t : on) {
      ShownText s;
      s.text = qStringToCp932(t->text);
      // The box in whole device pixels: its left and right edges where they fall, so that
      // texts that meet do not overlap by the rounding.
      s.rect = QRect(QPoint(static_cast<int>(std::lround(t->box.left())), static_cast<int>(std::lround(t->box.top()))),
                     QPoint(static_cast<int>(std::lround(t->box.right())) - 1, static_cast<int>(std::lround(t->box.bottom())) - 1));
      shown.push_back(s);
      blank = std::min(blank, t->blank);
    }
    // A pixel less than a blank, for the rounding of the boxes.
    for (std::string& f : SweepFailures(at, shown, {}, std::max(1, static_cast<int>(std::floor(blank)) - 1)))
      out.push_back(std::move(f));
    ++count.pages;
    count.texts += on.size();
    count.pairs += on.size() * (on.size() - 1) / 2;
    // The columns: the texts of each line under the heads of the last heading line.
    std::map<std::size_t, std::vector<const PaperText*>> lines;
    for (const PaperText* t : on) lines[t->line].push_back(t);
    const std::vector<const PaperText*>* head = nullptr;
    for (const auto& [line, runs] : lines) {
      bool figures = false;
      for (const PaperText* t : runs) figures = figures || HoldsDigit(t->text);
      if (!figures) {
        if (runs.size() >= 2) head = &runs;
        continue;
      }
      if (!head) continue;
      for (const PaperText* t : runs) {
        if (!HoldsDigit(t->text)) continue;
        // The heads it stands under: a figure under two columns' heads, with digits on
        // both sides of the first one's end.
        const double slack = t->blank / 4;
        std::vector<const PaperText*> under;
        for (const PaperText* h : *head)
          if (std::min(h->box.right(), t->box.right()) - std::max(h->box.left(), t->box.left()) > slack) under.push_back(h);
        if (under.size() < 2) continue;
        qsizetype k = 0;
        while (k < static_cast<qsizetype>(t->ends.size()) && t->ends[static_cast<std::size_t>(k)] <= under[0]->box.right() + slack)
          ++k;
        if (!HoldsDigit(t->text.left(k)) || !HoldsDigit(t->text.mid(k))) continue;
        out.push_back(at + ": \"" + t->text.toStdString() + "\" stands under the heads \"" + under[0]->text.toStdString() +
                      "\" and \"" + under[1]->text.toStdString() + "\": \"" + t->text.left(k).toStdString() + "\" and \"" +
                      t->text.mid(k).toStdString() + "\" read as one figure");
      }
    }
  }
  count.failures += out.size();
  return out;
}

class EveryReport : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    AddOptionProduct();
    FirstSizeFrame(true);
    store->write(Env().MenuDir + "MENU0000.DEF", "貴金属              \r\n"_sj);
    store->write(Env().DataDir + "$$13\\CODE0000.DEF", "PP11\r\n");
    // The first account's book: a line in each amount column, two of them the largest
    // amount a line holds, so that the book and its balances print figures at their limits.
    std::string book;
    const BookEntry entries[] = {{20240603, 3, 0, BookDeposit, bookrec::MaxAmount, "入金"_sj},
                                 {20240604, 3, 0, BookWithdrawal, 1200, ""},
                                 {20240605, 3, 0, BookProfit, 3400, ""},
                                 {20240606, 3, 0, BookLoss, bookrec::MaxAmount, ""}};
    for (const BookEntry& e : entries) book += BookRecBytes(e).value();
    store->write(AccountFile(Env().DataDir + "$$13\\", "BOOK", 1, ".DAT"), book);
    previous = setMessageHandler([](const MessageRequest& r) { return r.buttons == MbYesNoCancel ? AnsNo : AnsOk; });
    // A dialog a report asks first (its dates) is taken as it comes up.
    previousDialog = setDialogHandler([](QDialog&) { return QDialog::Accepted; });
    frame = std::make_unique<MDIZano>();
    frame->show();
    ChildFrame::Settle();
  }
  void TearDown() override {
    Printer().OnText = nullptr;
    ResetPrinter();
    frame.reset();
    ChildFrame::Settle();
    setDialogHandler(previousDialog);
    setMessageHandler(previous);
    ResetForms();
    FrameFixture::TearDown();
  }

  QWidget* Active() const {
    QMdiSubWindow* sub = frame->mdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
  }

  // The printer the frame's dialog would leave: a PDF file of A4 portrait, its font chosen
  // afresh by the next report.
  void PdfPrinter(const std::string& name) {
    ResetPrinter();
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    device->setOutputFormat(QPrinter::PdfFormat);
    device->setOutputFileName(QString::fromStdString((store->root() / name).string()));
    device->setPageSize(QPageSize(QPageSize::A4));
    device->setPageOrientation(QPageLayout::Portrait);
    PrinterChosen(std::move(device));
    Printer().OutputFile = (store->root() / name).string();
    Printer().OnText = [this](int page, const QRectF& box, const QString& text, const QRectF& printable, const QFont& font) {
      printed.push_back({page, box, printable, text});
      // The line's texts where the printer lays them: each run's place and width is the
      // advance of the line up to it in the font on the printer's own device.
      const QFontMetricsF m(font, Printer().Device.get());
      const auto blank = [&](qsizetype i) { return text[i] == u' ' || text[i] == QChar(0x3000); };
      for (qsizetype i = 0; i < text.size();) {
        if (blank(i)) {
          ++i;
          continue;
        }
        qsizetype e = i;
        while (e < text.size() && !blank(e)) ++e;
        PaperText t{page, printed.size() - 1, {}, {}, text.mid(i, e - i), m.horizontalAdvance(u' ')};
        const double left = box.left() + m.horizontalAdvance(text.left(i));
        for (qsizetype k = i; k < e; ++k) t.ends.push_back(box.left() + m.horizontalAdvance(text.left(k + 1)));
        t.box = QRectF(left, box.top(), t.ends.back() - left, box.height());
        paper.push_back(std::move(t));
        i = e;
      }
    };
  }

  // Opens the case's window from the menu, presses `keys` in it as the user does, and ends
  // the printer's document: what it printed.
  std::vector<Printed> Print(const WindowCase& w, const std::vector<Qt::Key>& keys) {
    printed.clear();
    paper.clear();
    PdfPrinter(std::string(w.name) + ".pdf");
    Open(w);
    for (const Qt::Key key : keys) Press(key);
    PrintEject();
    CloseAll();
    return printed;
  }

  // Opens the case's window from the menu as the user does.
  void Open(const WindowCase& w) {
    if (!frame->ProductMenu()) frame->Item(QStringLiteral("MenuLineMenu_0"))->trigger();
    ChildFrame::Settle();
    w.open();
    // A download the window starts as it opens meets the case's stalled server: it is
    // given a short idle time, so that it gives up as it would after a minute, sooner.
    if (QWidget* opened = Active())
      for (Inet* inet : opened->findChildren<Inet*>()) inet->IdleTimeout = std::chrono::seconds(2);
    for (int i = 0; i < 50; ++i) ChildFrame::Settle();
    ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
  }
  void Press(Qt::Key key) {
    if (QWidget* at = QApplication::focusWidget()) QTest::keyClick(at, key);
    ChildFrame::Settle();
    ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
  }
  void CloseAll() {
    for (QMdiSubWindow* other : frame->mdiArea()->subWindowList())
      if (other->widget() != frame->ProductMenu()) other->close();
    ChildFrame::Settle();
  }

  // A report the user prints: the window, the keys pressed in it (the last one prints) and
  // what is known of it.
  struct Row {
    std::string window;
    std::vector<Qt::Key> keys;
    bool breakdown = false;  // the trading breakdown, the widest report
    bool offered = false;    // its window's key line names the last key 印刷
    std::string Name() const {
      std::string name = window;
      for (const Qt::Key k : keys) name += " F" + std::to_string(k - Qt::Key_F1 + 1);
      return name;
    }
  };

  // F6 in every window (the windows without a key line print by it), the keys each
  // window's key line names 印刷 on its first page and, after F10, on its second, and the
  // trading breakdowns the sheet and 入力 print from their other pages.
  std::vector<Row> Rows(const std::vector<WindowCase>& table) {
    std::vector<Row> rows;
    for (const WindowCase& w : table) rows.push_back({w.name, {Qt::Key_F6}});
    const auto add = [&](Row row) {
      for (Row& r : rows)
        if (r.window == row.window && r.keys == row.keys) {
          r.offered = r.offered || row.offered;
          r.breakdown = r.breakdown || row.breakdown;
          return;
        }
      rows.push_back(std::move(row));
    };
    const std::string print = "印刷"_sj;
    for (const WindowCase& w : table) {
      printed.clear();
      PdfPrinter(std::string(w.name) + ".keys.pdf");
      Open(w);
      std::vector<Qt::Key> before;
      for (const bool second : {false, true}) {
        QWidget* form = Active();
        const std::map<int, std::string> labels = form ? KeyLabels(FunLineTag(form)) : std::map<int, std::string>{};
        for (const auto& [key, label] : labels)
          if (label == print) {
            Row row{w.name, before, false, true};
            row.keys.push_back(static_cast<Qt::Key>(Qt::Key_F1 + key - 1));
            add(row);
          }
        if (second || !labels.count(10)) break;
        Press(Qt::Key_F10);
        before = {Qt::Key_F10};
      }
      PrintEject();
      CloseAll();
    }
    add({"FormList", {Qt::Key_F9, Qt::Key_F9, Qt::Key_F10, Qt::Key_F6}, true});
    add({"FormRegs", {Qt::Key_F10, Qt::Key_F6}, true});
    return rows;
  }

  std::unique_ptr<MDIZano> frame;
  MessageHandler previous;
  DialogHandler previousDialog;
  std::vector<Printed> printed;
  std::vector<PaperText> paper;
};

// The reports whose key says 印刷 and that set no line of text on paper, each for its reason.
const std::map<std::string, std::string>& NoTextReports() {
  static const std::map<std::string, std::string> reasons = {
      {"FormGrph F10 F6", "the chart's hard copy: the chart's picture, whose texts the chart's own sweep judges"},
  };
  return reasons;
}

TEST_F(EveryReport, EveryPrintedLineStaysInsideTheA4PortraitPage) {
  const std::vector<WindowCase> table = EveryWindowCases(Env().DataDir + "$$13\\", store->root());
  std::map<std::string, const WindowCase*> byName;
  for (const WindowCase& w : table) byName[w.name] = &w;
  std::set<std::string> printing;
  PaperCount count;
  for (const Row& row : Rows(table)) {
    SCOPED_TRACE(row.Name());
    ASSERT_TRUE(byName.count(row.window));
    const std::vector<Printed> lines = Print(*byName[row.window], row.keys);
    if (!lines.empty()) printing.insert(row.Name()), ++count.reports;
    // A key the key line names 印刷 prints.
    if (row.offered && !NoTextReports().count(row.Name()))
      EXPECT_FALSE(lines.empty()) << "the key line offers 印刷 and nothing was printed";
    for (const Printed& p : lines)
      EXPECT_TRUE(p.printable.contains(p.box))
          << "page " << p.page + 1 << ": \"" << p.text.toStdString() << "\" at " << p.box.x() << "," << p.box.y() << " "
          << p.box.width() << "x" << p.box.height() << " past the printable " << p.printable.width() << "x"
          << p.printable.height();
    for (const std::string& f : PaperFailures(row.Name(), paper, count)) ADD_FAILURE() << f;
    // The breakdown reaches its last column, 買店, on paper.
    if (row.breakdown) {
      bool last = false;
      for (const Printed& p : lines) last = last || p.text.contains(QStringLiteral("買店"));
      EXPECT_TRUE(last) << "the breakdown did not print its last column";
    }
  }
  std::string names;
  for (const std::string& n : printing) names += n + "; ";
  std::cout << "reports printed: " << names << "\n";
  std::cout << "judged: " << count.reports << " reports, " << count.pages << " pages, " << count.texts << " texts, "
            << count.pairs << " pairs; " << count.failures << " failures\n";
  EXPECT_FALSE(printing.empty());
}

// The reports that hold no two figures a blank apart on one line, which the joined figures
// leave as they were, each for its reason.
const std::map<std::string, std::string>& ReportsNoFaultReaches() {
  static const std::map<std::string, std::string> reasons = {
      {"FormInfo F6", "a news item: its code and date joined by the code's bracket, then its text"},
      {"FormInfoLine F6", "a news item: its code and date joined by the code's bracket, then its text"},
      {"FormGrphList F7", "the chart's value list: one figure a line, after its name"},
      // Without an amount, a line's figures are single zeros, which joined ("00000") fit
      // the first column's width: one zero-filled figure to the rules. (The closed
      // positions' total lines at their limits are the figure sweep's account rows.)
      {"FormHist F10 F6", "the sample account has closed no position: its totals are zeros"},
  };
  return reasons;
}

// The figure fault that leaves out the blanks between two figures, planted in every line
// set on paper, fails every report that prints two figures apart on a line.
TEST_F(EveryReport, FiguresRunTogetherOnPaperFailTheirReport) {
  struct Planted {
    Planted() { SetFigureFault(FigureFault::JoinFigures); }
    ~Planted() { SetFigureFault(FigureFault::None); }
  } planted;
  const std::vector<WindowCase> table = EveryWindowCases(Env().DataDir + "$$13\\", store->root());
  std::map<std::string, const WindowCase*> byName;
  for (const WindowCase& w : table) byName[w.name] = &w;
  PaperCount count;
  std::size_t failing = 0;
  for (const Row& row : Rows(table)) {
    ASSERT_TRUE(byName.count(row.window));
    if (Print(*byName[row.window], row.keys).empty()) continue;
    ++count.reports;
    const std::vector<std::string> failures = PaperFailures(row.Name(), paper, count);
    failing += !failures.empty();
    if (ReportsNoFaultReaches().count(row.Name()))
      EXPECT_TRUE(failures.empty()) << row.Name() << " is named as one the fault leaves alone, and fails: " << failures.front();
    else
      EXPECT_FALSE(failures.empty()) << row.Name() << ": the figures run together on its paper and nothing failed";
  }
  std::cout << "under the fault: " << count.reports << " reports, " << count.pages << " pages, " << count.texts
            << " texts, " << count.pairs << " pairs; " << failing << " reports fail, with " << count.failures
            << " failures\n";
  EXPECT_GT(count.reports, 0u);
}

// The judgement itself, on texts laid by hand in a font where a blank is 10 wide: the
// breakdown's date and month as the paper once had them, and as it has them now.
TEST(PaperJudgement, FiguresRunTogetherOrCloserThanABlankReadAsOne) {
  // A text of `text` from `left`, every character 10 wide (a full-width one 20), on `line`.
  const auto laid = [](std::size_t line, double left, const QString& text) {
    PaperText t{0, line, {}, {}, text, 10};
    double x = left;
    for (const QChar c : text) t.ends.push_back(x += c.unicode() > 0xFF ? 20 : 10);
    t.box = QRectF(left, 100.0 * static_cast<double>(line), x - left, 90);
    return t;
  };
  const QString date = QStringLiteral("年月日"), month = QStringLiteral("限月");
  struct Case {
    const char* what;
    std::vector<PaperText> texts;
    std::size_t failures;
  };
  const std::vector<Case> cases = {
      {"date and month apart, the month a column left of its head",
       {laid(0, 0, date), laid(0, 80, month), laid(1, 0, QStringLiteral("261217")), laid(1, 70, QStringLiteral("2612"))}, 0},
      {"date and month run together under both heads",
       {laid(0, 0, date), laid(0, 80, month), laid(1, 0, QStringLiteral("2612172612"))}, 1},
      {"two figures half a blank apart", {laid(0, 0, QStringLiteral("1200")), laid(0, 45, QStringLiteral("300"))}, 1},
      {"two figures a blank apart", {laid(0, 0, QStringLiteral("1200")), laid(0, 50, QStringLiteral("300"))}, 0},
      {"a figure half a blank after a word", {laid(0, 0, QStringLiteral("合計")), laid(0, 45, QStringLiteral("300"))}, 0},
      {"a sign right after a figure", {laid(0, 0, QStringLiteral("1200+10"))}, 1},
  };
  for (const Case& c : cases) {
    PaperCount count;
    const std::vector<std::string> failures = PaperFailures(c.what, c.texts, count);
    std::string all;
    for (const std::string& f : failures) all += "\n  " + f;
    EXPECT_EQ(failures.size(), c.failures) << c.what << all;
  }
}

}  // namespace
