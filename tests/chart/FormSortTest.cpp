#include "scan/FormSort.h"

#include "ChartFixture.h"
#include "ChildFrame.h"
#include <QComboBox>
#include <QLineEdit>
#include "FigureSweep.h"
#include "Cp932.h"
#include "NativePath.h"
#include "Picture.h"
#include "TestSupport.h"
#include "Grid.h"
#include "Seams.h"
#include "scan/ScanRange.h"
#include "scan/ScanRun.h"
#include "scan/SortPanel.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;
const KeyCodeRec& K = KeyCodes;
// Products of the scan stopped at every step of its loads: two rounds of the 8 workers.
constexpr int kStepScanPlaces = 16;

class FormSortTest : public ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    SortWindowInstall();
  }
  void TearDown() override {
    for (QPointer<FormSort>& f : forms)
      if (f) delete f.data();
    ResetWindowList();
    ChartFixture::TearDown();
  }
  // What the product menu hands the scan of `codes` (the master's list when empty).
  static SortOpenArgs Args(int record, const std::string& codes = "", int span = 0) {
    SortOpenArgs a;
    a.Level = 5;
    a.Span = span;
    a.Codes = codes;
    a.Rec = record;
    a.Date = kChartDate;
    a.Tuki = 6;
    a.Choice = -1;
    return a;
  }
  FormSort* Open(int record, const std::string& codes = "", int span = 0) {
    auto* w = new FormSort(Args(record, codes, span));
    forms.push_back(w);
    w->resize(760, 420);
    w->show();
    w->Run();
    return w;
  }
  std::vector<QPointer<FormSort>> forms;
};

// Every name of the pattern box reads whole in it (移動平均＋ＲＳＩ among them), in both
// fonts the program meets, with 削除 and 保存 beside it and clear of it.
TEST_F(FormSortTest, ThePatternBoxShowsEveryNameWhole) {
  for (const test::SweepFont& font : test::SweepFonts()) {
    const test::AppFontScope scope(font.family);
    FormSort* w = Open(kGold);
    ChildFrame::Settle();
    auto* box = w->findChild<QComboBox*>(QStringLiteral("ComboLine"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lineEdit(), nullptr);
    ASSERT_GT(box->count(), 1);
    bool long_ = false;
    for (int i = 0; i < box->count(); ++i) {
      box->setCurrentIndex(i);
      box->lineEdit()->setCursorPosition(0);
      long_ = long_ || box->itemText(i) == QStringLiteral("移動平均＋ＲＳＩ");
      const test::ShownText t = test::LineEditShown(*box->lineEdit());
      EXPECT_TRUE(t.room.contains(t.rect)) << font.what << ": " << box->itemText(i).toStdString() << " in "
                                           << box->width() << " pixels";
    }
    EXPECT_TRUE(long_) << "the shipped patterns hold 移動平均＋ＲＳＩ";
    for (const char* name : {"CommandDays_0", "CommandDays_1"}) {
      const QWidget* b = w->findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(b, nullptr);
      EXPECT_FALSE(b->geometry().intersects(box->geometry())) << name;
    }
    delete w;
  }
}

TEST_F(FormSortTest, ScansOnOpeningAndStepsThroughItsCodes) {
  FormSort* w = Open(kGold, "2914PP11SI10");
  EXPECT_GT(w->table().Rows(), 2);
  EXPECT_EQ(w->table().Cell(2, 0).substr(0, 6), "[PP11]");
  w->SortKey(K.End, 0);
  EXPECT_EQ(w->Code(), "SI10");
  EXPECT_EQ(w->table().Cell(2, 0).substr(0, 6), "[SI10]");
  w->SortKey(K.End, 0);
  EXPECT_EQ(w->Code(), "2914");  // after the last the first
  w->SortKey(K.Home, 0);
  EXPECT_EQ(w->Code(), "SI10");

  FormSort* options = Open(kGold, "PP11TB41SI10");
  options->SortKey(K.End, 0);
  EXPECT_EQ(options->Code(), "SI10");  // the option series is stepped over
  FormSort* none = Open(kNikkeiCall, "TB41");
  none->SortKey(K.End, 0);
  EXPECT_EQ(none->Code(), "TB41");  // nothing qualifies: the product stays
}

// The grid shows the table's rows, without the blanks that right-align the cells in
// their fields, at whatever row it is scrolled to.
TEST_F(FormSortTest, TheGridShowsTheTablesRowsWhereverItIsScrolled) {
  KeyStore("Sort.Min0", "去年頭"_sj);
  FormSort* w = Open(kGold, "PP11PP12SI10");
  auto* grid = w->findChild<Grid*>(QStringLiteral("Grid1"));
  const ScanTable& t = w->table();
  ASSERT_GT(t.Rows(), 300);
  ASSERT_EQ(grid->rows(), t.Rows());
  auto expectShown = [&] {
    const auto shown = grid->shownTexts();
    const auto rows = grid->model().shownRows();
    const auto cols = grid->model().shownCols();
    ASSERT_GT(rows.size(), 4u);
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (std::size_t j = 0; j < cols.size(); ++j) {
        const int r = rows[i].index, c = cols[j].index;
        const std::string cell = t.Cell(r, c);
        EXPECT_EQ(shown[i][j], r < 2 || c == 0 ? cell : LeftTrim(cell)) << r << "," << c;
      }
  };
  expectShown();
  grid->setTopRow(t.Rows() / 2);
  expectShown();
  grid->setTopRow(t.Rows() - 1);  // as far as it goes: the last rows fill the view
  grid->setLeftCol(t.Cols() - 1);
  expectShown();
  EXPECT_EQ(grid->textMatrix(t.Rows() - 1, 0).substr(0, 6), "[SI10]");
}

// A command that comes in while the products load (the window's events run meanwhile)
// is carried out once the scan ends, with what it set: here a range preset changed
// during the first scan's loads gives the second its rows.
TEST_F(FormSortTest, ACommandDuringTheLoadsRunsWhenTheScanEnds) {
  KeyStore("Sort.Min0", "今月頭"_sj);
  FormSort* w = Open(kGold, "PP11SI10");
  const int monthRows = w->table().Rows();
  auto* min = w->findChild<QComboBox*>(QStringLiteral("ComboMin"));
  const int yearStart = min->findText(QStringLiteral("去年頭"));
  ASSERT_GE(yearStart, 0);
  w->state().SortThreads = 1;  // the loads on the window's thread, which let its events run
  bool came = false;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // the window's next yield lets events run
  QMetaObject::invokeMethod(
      min,
      [&] {
        came = true;
        min->setCurrentIndex(yearStart);
        emit min->activated(yearStart);
      },
      Qt::QueuedConnection);
  w->SortKey(K.F7, 0);  // the scan again
  EXPECT_TRUE(came);
  auto rows = [&] {
    std::vector<std::string> out;
    for (int r = 0; r < w->table().Rows(); ++r) out.push_back(w->table().Cell(r, 0) + w->table().Cell(r, 1));
    return out;
  };
  const std::vector<std::string> after = rows();
  EXPECT_GT(static_cast<int>(after.size()), monthRows + 100);
  // The same rows as a scan of that preset alone.
  w->SortKey(K.F7, 0);
  EXPECT_EQ(after, rows());
}

// F10 twice shows the first key set again as it was drawn: nothing of the second set's
// labels is left on the line.
TEST_F(FormSortTest, TheFunctionKeyLineAfterTwoSwaps) {
  FormSort* w = Open(kGold);
  auto* line = w->findChild<PictureWidget*>(QStringLiteral("FunLine"));
  ASSERT_TRUE(line);
  const QImage first = line->picture().image().copy();
  w->SortKey(K.F10, 0);
  EXPECT_NE(line->picture().image(), first);
  w->SortKey(K.F10, 0);
  const QImage again = line->picture().image();
  int differ = 0;
  QPoint at;
  for (int y = 0; y < first.height(); ++y)
    for (int x = 0; x < first.width(); ++x)
      if (first.pixel(x, y) != again.pixel(x, y) && differ++ == 0) at = QPoint(x, y);
  EXPECT_EQ(differ, 0) << "first at " << at.x() << "," << at.y();
}

TEST_F(FormSortTest, PeriodKeysModeStepsAndThePanel) {
  FormSort* w = Open(kGold);
  w->SortKey(K.F10, 0);  // key set 2
  w->SortKey(K.F1, 0);   // the period in force: the panel on サヤ
  EXPECT_TRUE(w->findChild<SortPanel*>(QStringLiteral("PictureMenu"))->isVisible());
  w->findChild<SortPanel*>(QStringLiteral("PictureMenu"))->hide();
  w->SortKey(K.F2, 0);
  EXPECT_EQ(w->state().SortSpan, 1);
  auto* max = w->findChild<QComboBox*>(QStringLiteral("ComboMax"));
  ASSERT_EQ(max->count(), static_cast<int>(SortMaxPresets(1).size()));
  EXPECT_EQ(max->currentText(), QStringLiteral("今週"));
  const int start = w->state().SortMode;
  std::vector<int> modes;
  for (int i = 0; i < 4; ++i) {
    w->SortKey(K.F9, 0);
    modes.push_back(w->state().SortMode);
  }
  EXPECT_EQ(modes.back(), start);
  for (int i = 0; i < 4; ++i) w->SortKey(K.F9, 1);  // Shift: the other way
  EXPECT_EQ(w->state().SortMode, start);
}

TEST_F(FormSortTest, OutputOfTheSelectedRowsNewestFirst) {
  KeyStore("Sort.Min0", "今月頭"_sj);  // the rows of June up to the 27th
  FormSort* w = Open(kGold);
  auto* grid = w->findChild<Grid*>(QStringLiteral("Grid1"));
  ASSERT_GE(w->table().Rows(), 7);
  grid->setRow(2);
  grid->setCol(1);
  grid->setRowSel(6);
  grid->setColSel(1);
  w->findChild<QCheckBox*>(QStringLiteral("CheckFile"))->setChecked(true);
  int asked = 0;
  DialogHandler old = setDialogHandler([&](QDialog&) {
    ++asked;
    return 0;
  });
  w->SortKey(K.F10, 0);
  w->SortKey(K.F7, 16);  // Ctrl with the box ticked: no dialog
  setDialogHandler(old);
  EXPECT_EQ(asked, 0);
  const fs::path out = nativePath(PathExpand(kChartDate, TakeRead(9)));
  const std::string text = test::readFile(out);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1].substr(0, 14), "----  --------");
  // The two header lines line up: cell (0, 1) is followed by two blanks before the columns.
  EXPECT_EQ(lines[0].size(), lines[1].size());
  EXPECT_EQ(lines[0].substr(6, std::string(w->table().Cell(0, 1)).size() + 2),
            std::string(w->table().Cell(0, 1)) + "  ");
  // The message line no longer says that it is writing.
  CellScreen& msg = *w->MessageLine();
  EXPECT_EQ(cp932ToUtf8(msg.RowText(1)).find("出力"), std::string::npos) << cp932ToUtf8(msg.RowText(1));
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(lines[static_cast<std::size_t>(2 + i)].substr(6, 8), std::string(w->table().Cell(2 + i, 1)));
}

TEST_F(FormSortTest, PrintingMakesADocumentAndTheMonthPageOpens) {
  const fs::path pdf = fs::current_path() / "scan.pdf";
  Printer().OutputFile = pdf.string();
  FormSort* w = Open(kGold);
  w->SortKey(K.F6, 1);  // Shift: key set 2 for this key
  PrintEject();
  ResetPrinter();
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(test::readFile(pdf).substr(0, 5), "%PDF-");
  w->SortKey(K.F1, 0);  // key set 1: the contract-month page
  EXPECT_TRUE(w->findChild<SortPanel*>(QStringLiteral("PictureMenu"))->isVisible());
  EXPECT_EQ(w->state().SortCaptions[w->state().SortTuki + 1][0], "先限"_sj);
}

TEST_F(FormSortTest, ClosingDuringALoadStopsTheScanAndKeepsTheWindow) {
  FormSort* w = Open(kGold);
  w->SetLoadPanelVisible(true);
  w->LoadRunning(true);
  w->close();
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->LoadPanelVisible());
  EXPECT_FALSE(w->findChild<QPushButton*>(QStringLiteral("CommandEsc_1"))->isEnabled());
  w->LoadRunning(false);
}

// Opened the program's way on a list of 220 products, the scan lets the window's events
// run all along, on one thread as on all cores: a timer ticks, a key typed meanwhile is
// left alone, and 閉じる during the loads stops the scan with the window open and the
// rows of the products in hand.
TEST_F(FormSortTest, TheWindowAnswersWhileTheProductsLoad) {
  std::string codes;
  for (int i = 0; i < 110; ++i) codes += "PP11SI10";
  // The longest stretch of this thread's working time between two ticks, however busy
  // the machine. A build without optimisation works out a product's rows several times
  // slower, on one thread between two turns of the events: there it is not held to it,
  // nor is a build whose every memory access the address or thread checker follows.
  // Such a build also loads a product over many more ticks: 閉じる on all cores waits for
  // a later tick there, so that some product is in hand when it comes.
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  constexpr std::chrono::nanoseconds kLongest = std::chrono::milliseconds(50);
  constexpr int kStopTick = 3;
#else
  constexpr std::chrono::nanoseconds kLongest = std::chrono::milliseconds(500);
  constexpr int kStopTick = 30;
#endif
  // This thread's working time: what it did between two ticks, however busy the machine.
  const auto busy = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::nanoseconds(t.tv_nsec) + std::chrono::seconds(t.tv_sec);
  };
  for (int threads : {1, 0}) {
    SCOPED_TRACE(threads == 1 ? "one thread" : "all cores");
    ChildFrame frame;
    QPointer<QWidget> form = ChartCreators().Sort(Args(kGold, codes));
    auto* w = dynamic_cast<FormSort*>(form.data());
    ASSERT_TRUE(w);
    w->state().SortThreads = threads;
    auto* grid = w->findChild<Grid*>(QStringLiteral("Grid1"));
    auto* close = w->findChild<QPushButton*>(QStringLiteral("CommandEsc_1"));

    // While the load panel is up: the longest stretch between two ticks, and at tick
    // `act` what the test does (a key, 閉じる).
    int ticks = 0, actAt = 3;
    std::chrono::nanoseconds last{}, longest{};
    std::function<void()> act;
    // A timer of no interval ticks at every turn the window's events get, so what the test
    // does at a tick does not hang on how fast the machine is.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (!w->LoadPanelVisible()) {
        ticks = 0;
        return;
      }
      const auto now = busy();
      if (ticks++ > 0) longest = std::max(longest, now - last);
      last = now;
      if (ticks >= actAt && act) std::exchange(act, nullptr)();
    });
    timer.start();
    const auto scanned = [&] { return w->table().Rows() > 2 && !w->LoadPanelVisible(); };

    // The first scan, as the window opens: End typed during the loads does not step.
    act = [&] { QApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier)); };
    ASSERT_TRUE(ChildFrame::RunUntil(scanned, 2000));
    ChildFrame::Settle();
    EXPECT_FALSE(act);  // the key came during the loads
    EXPECT_EQ(w->Code(), "PP11");
    const int all = w->table().Rows();
    EXPECT_GT(all, 220);
    EXPECT_LE(longest, kLongest);

    // 閉じる during the loads of the scan again; on one thread at its first tick, as an
    // optimised scan of products already read takes only a few.
    act = [&] { close->click(); };
    actAt = threads == 1 ? 1 : kStopTick;
    longest = {};
    w->SortKey(K.F7, 0);
    ChildFrame::Settle();
    EXPECT_FALSE(act);
    ASSERT_TRUE(form);
    EXPECT_TRUE(ChildFrame::SubOf(w)->isVisible());
    EXPECT_GT(w->table().Rows(), 2);
    EXPECT_LT(w->table().Rows(), all);
    EXPECT_TRUE(close->isEnabled());
    EXPECT_FALSE(w->LoadPanelVisible());
    EXPECT_LE(longest, kLongest);

    // Once the scan is over the same key steps to the next code.
    timer.stop();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(grid, &end);
    EXPECT_EQ(w->Code(), "SI10");
  }
}

// 高速表示 and then 強制表示 pressed during the loads of a list of products, opened the
// program's way, on one thread and on eight, at another turn of the events each try: the
// loads in hand end with the rows they read, every product of the list keeps its place in
// the table, and the output file (F7 of the second key set) holds the table's rows.
TEST_F(FormSortTest, ForcedDisplayLeavesNoProductOut) {
  // Enough products that even eight threads are still loading at the last try's second press.
  constexpr int kPlaces = 240;
  std::string codes;
  for (int i = 0; i < kPlaces / 2; ++i) codes += "PP11SI10";
  // The products of the table, one run of rows each, in the table's order.
  const auto runs = [](const ScanTable& t) {
    std::vector<std::string> out;
    for (int r = 2; r < t.Rows(); ++r)
      if (out.empty() || out.back() != t.Cell(r, 0)) out.push_back(t.Cell(r, 0));
    return out;
  };
  for (int threads : {1, 8}) {
    int stopped = 0;  // tries whose scan was still loading at the second press
    for (int tryAt : {1, 2, 3, 4, 6, 8}) {
      SCOPED_TRACE(std::to_string(threads) + " threads, 強制表示 at tick " + std::to_string(tryAt));
      ChildFrame frame;
      QPointer<QWidget> form = ChartCreators().Sort(Args(kGold, codes));
      auto* w = dynamic_cast<FormSort*>(form.data());
      ASSERT_TRUE(w);
      w->state().SortThreads = threads;
      auto* ok = w->findChild<QPushButton*>(QStringLiteral("CommandEsc_0"));
      int ticks = 0, pressed = 0;
      QTimer timer;
      timer.setInterval(0);
      QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!w->LoadPanelVisible() || pressed == 2) return;
        if (++ticks < tryAt) return;
        ok->click();  // 通常表示 → 高速表示, then → 強制表示
        ++pressed;
      });
      timer.start();
      // The scan is over once the panel is down for good with rows in the table.
      ASSERT_TRUE(ChildFrame::RunUntil([&] { return !w->LoadPanelVisible() && w->table().Rows() > 2; }, 60000));
      ChildFrame::Settle();
      timer.stop();
      if (pressed == 2) ++stopped;
      const ScanTable& table = w->table();
      const std::vector<std::string> products = runs(table);
      EXPECT_EQ(static_cast<int>(products.size()), kPlaces);
      for (std::size_t i = 0; i < products.size(); ++i)
        EXPECT_EQ(products[i].substr(0, 6), i % 2 == 0 ? "[PP11]" : "[SI10]") << i;

      // The output of every row, the first to the last: what the table holds, row by row.
      const fs::path out = nativePath(PathExpand(kChartDate, TakeRead(9)));
      fs::remove(out);
      auto* grid = w->findChild<Grid*>(QStringLiteral("Grid1"));
      grid->setRow(2);
      grid->setCol(1);
      grid->setRowSel(table.Rows() - 1);
      grid->setColSel(1);
      w->findChild<QCheckBox*>(QStringLiteral("CheckFile"))->setChecked(true);
      w->SortKey(K.F10, 0);
      w->SortKey(K.F7, 16);
      w->SortKey(K.F10, 0);
      const int first = static_cast<int>(ValLong(table.Cell(2, 1)));
      const int last = static_cast<int>(ValLong(table.Cell(table.Rows() - 1, 1)));
      std::vector<std::string> want;
      for (int r = 2; r < table.Rows(); ++r) {
        const int d = static_cast<int>(ValLong(table.Cell(r, 1)));
        if (d >= std::min(first, last) && d <= std::max(first, last))
          want.push_back(table.Cell(r, 0).substr(1, 4) + "  " + table.Cell(r, 1));
      }
      std::vector<std::string> got;
      const std::string text = test::readFile(out);
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        got.push_back(text.substr(at, 14));
        at = end + 2;
      }
      ASSERT_GE(got.size(), 2u);
      got.erase(got.begin(), got.begin() + 2);  // the two header lines
      EXPECT_EQ(got, want);
      delete form.data();
    }
    EXPECT_GE(stopped, 3) << threads << " threads";
  }
}

// 閉じる during the loads of an eight-worker scan, opened the program's way, at every turn
// of the window's events in turn until the scan ends first, the window's close box pressed
// after it as an impatient user does: the table holds whole products from the top of the
// list, then at most the rows the product the stop came in had read (its newest days), and
// nothing after it; 閉じる stays the window's, and the next scan is whole.
// The table's products in order, each with its rows (every cell).
using ScanProduct = std::vector<std::vector<std::string>>;
std::vector<ScanProduct> ProductsOf(const ScanTable& t) {
  std::vector<ScanProduct> out;
  for (int r = 2; r < t.Rows(); ++r) {
    if (out.empty() || out.back().front()[0] != t.Cell(r, 0)) out.emplace_back();
    std::vector<std::string>& row = out.back().emplace_back();
    for (int c = 0; c < t.Cols(); ++c) row.push_back(t.Cell(r, c));
  }
  return out;
}

// A stopped scan lists whole products from the top of the list, then at most the newest
// rows of the next product, and nothing after.
void ExpectPrefix(const std::vector<ScanProduct>& got, const std::vector<ScanProduct>& all) {
  const auto dates = [](const ScanProduct& p) {
    std::vector<std::string> out;
    for (const auto& row : p) out.push_back(row[1]);
    return out;
  };
  ASSERT_LE(got.size(), all.size());
  for (std::size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], all[i]) << "product " << i;
  if (got.empty()) return;
  const std::vector<std::string> last = dates(got.back()), whole = dates(all[got.size() - 1]);
  ASSERT_LE(last.size(), whole.size());
  EXPECT_TRUE(std::equal(last.begin(), last.end(), whole.begin())) << "product " << got.size() - 1;
}

// After a scan that 閉じる may have stopped: 閉じる is enabled again; a table it stopped is
// a prefix and the next scan, left alone, lists every product whole; one it did not stop
// is whole. Whether the sweep goes on: not past a scan that ended before the stop, nor
// past a failure.
bool StoppedScanHolds(FormSort& w, const QPushButton& close, const std::vector<ScanProduct>& all, bool stoppedRun,
                      long& stopped) {
  EXPECT_TRUE(close.isEnabled());
  const std::vector<ScanProduct> got = ProductsOf(w.table());
  if (!stoppedRun) {
    EXPECT_EQ(got, all);
    return false;
  }
  ++stopped;
  ExpectPrefix(got, all);
  w.SortKey(K.F7, 0);
  ChildFrame::Settle();
  EXPECT_EQ(ProductsOf(w.table()), all);
  return !testing::Test::HasFailure();
}

// The scan of `places` products on 8 workers, opened through the scan's opener, with a
// first run left alone.
FormSort* EightWorkerScan(int places, std::vector<ScanProduct>& all) {
  std::string codes;
  for (int i = 0; i < places / 2; ++i) codes += "PP11SI10";
  SortOpenArgs a;
  a.Level = 5;
  a.Codes = codes;
  a.Rec = kGold;
  a.Date = kChartDate;
  a.Tuki = 6;
  a.Choice = -1;
  auto* w = dynamic_cast<FormSort*>(ChartCreators().Sort(a));
  if (!w) return nullptr;
  w->state().SortThreads = 8;
  if (!ChildFrame::RunUntil([&] { return !w->LoadPanelVisible() && w->table().Rows() > 2; }, 60000)) return nullptr;
  ChildFrame::Settle();
  all = ProductsOf(w->table());
  return static_cast<int>(all.size()) == places ? w : nullptr;
}

TEST_F(FormSortTest, AStoppedScanIsAPrefixAndTheNextIsWhole) {
  ChildFrame frame;
  std::vector<ScanProduct> all;
  QPointer<FormSort> w = EightWorkerScan(80, all);
  ASSERT_TRUE(w);
  auto* close = w->findChild<QPushButton*>(QStringLiteral("CommandEsc_1"));

  long stopped = 0;
  for (int at = 1;; ++at) {
    SCOPED_TRACE("閉じる at turn " + std::to_string(at));
    int ticks = 0;
    bool pressed = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (pressed || !w->LoadPanelVisible() || ++ticks < at) return;
      close->click();
      ChildFrame::SubOf(w)->close();  // and the window's own close box
      pressed = true;
    });
    timer.start();
    w->SortKey(K.F7, 0);
    ChildFrame::Settle();
    timer.stop();
    ASSERT_TRUE(w);
    if (!StoppedScanHolds(*w, *close, all, pressed, stopped)) break;
  }
  EXPECT_GE(stopped, 2);
}

// The fault ZANO_SCAN_PLANT names ("past-the-cut", "left-for-next" or "disabled-close")
// planted in the scan's stop, for a run that shows the step-by-step sweep below, or the
// scans a disabled 閉じる must not stop, catches it.
ScanStopFault PlantedStopFault() {
  const char* v = std::getenv("ZANO_SCAN_PLANT");
  const std::string planted = v ? v : "";
  return planted == "past-the-cut"     ? ScanStopFault::ListPastTheCut
         : planted == "left-for-next"  ? ScanStopFault::StopLeftForTheNext
         : planted == "disabled-close" ? ScanStopFault::DisabledCloseIsAStop
                                       : ScanStopFault::None;
}

// The same at every step of the loads rather than every turn of the window's events: the
// load that reaches the Nth step of the run (counted over all the workers) waits there
// until 閉じる and the window's close box have been pressed, for every N until a scan ends
// before it. The steps are swept in parts side by side, part k taking the steps k + 1,
// k + 1 + kStepParts ...; together they meet every step. With a fault planted, the first
// part judges every step and the sweep must fail at some.
constexpr int kStepParts = 4;
class FormSortSteps : public FormSortTest, public testing::WithParamInterface<int> {};

TEST_P(FormSortSteps, AStoppedScanIsAPrefixAtEveryStepOfItsLoads) {
  const ScanStopFault planted = PlantedStopFault();
  if (planted != ScanStopFault::None && GetParam() != 0) GTEST_SKIP() << "the first part sweeps every step";
  const int first = GetParam() + 1, stride = planted == ScanStopFault::None ? kStepParts : 1;
  // The window's fewest bars, so that each load is a walk of a few weeks and every step
  // of a run can be met in turn.
  const int maxList = Env().MaxList;
  Env().MaxList = 0;
  ChildFrame frame;
  std::vector<ScanProduct> all;
  QPointer<FormSort> w = EightWorkerScan(kStepScanPlaces, all);
  ASSERT_TRUE(w);
  auto* close = w->findChild<QPushButton*>(QStringLiteral("CommandEsc_1"));

  std::mutex m;
  std::condition_variable pressedNow;
  std::atomic<long> steps{0};
  long at = 0;
  bool reached = false, pressed = false, waitedOut = false;
  const ScanLoadStep before = setScanLoadStep([&] {
    if (steps.fetch_add(1) + 1 != at) return;
    std::unique_lock lock(m);
    reached = true;
    // A safety net for a run that no longer yields to the window: never a judgement.
    if (!pressedNow.wait_for(lock, std::chrono::seconds(60), [&] { return pressed; })) waitedOut = true;
  });
  setScanStopFault(planted);
  long stopped = 0, failedSteps = 0;
  // One step of the sweep: whether it goes on.
  const auto step = [&]() -> bool {
    SCOPED_TRACE("閉じる at load step " + std::to_string(at));
    steps = 0;
    {
      std::lock_guard lock(m);
      reached = pressed = false;
    }
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      {
        std::lock_guard lock(m);
        if (!reached || pressed) return;
      }
      close->click();
      ChildFrame::SubOf(w)->close();
      {
        std::lock_guard lock(m);
        pressed = true;
      }
      pressedNow.notify_all();
    });
    timer.start();
    w->SortKey(K.F7, 0);
    ChildFrame::Settle();
    timer.stop();
    EXPECT_TRUE(w);
    EXPECT_FALSE(waitedOut);
    if (!w || waitedOut) return false;
    return StoppedScanHolds(*w, *close, all, reached, stopped);
  };
  for (at = first;; at += stride) {
    if (planted == ScanStopFault::None) {
      if (!step()) break;
      continue;
    }
    testing::TestPartResultArray results;
    bool goOn = false;
    {
      testing::ScopedFakeTestPartResultReporter caught(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
      goOn = step() || (reached && w && !waitedOut);
    }
    failedSteps += results.size() > 0 ? 1 : 0;
    if (!goOn) break;
  }
  setScanStopFault(ScanStopFault::None);
  setScanLoadStep(before);
  Env().MaxList = maxList;
  RecordProperty("steps", static_cast<int>(stopped));
  if (planted != ScanStopFault::None) {
    RecordProperty("planted_failures", static_cast<int>(failedSteps));
    EXPECT_GT(failedSteps, 0) << "with the stop's fault planted, no step of the sweep failed";
    return;
  }
  // This part's share of the first kStepScanPlaces steps: every one of them is reached.
  EXPECT_GE(stopped, (kStepScanPlaces - first) / stride + 1);
}
INSTANTIATE_TEST_SUITE_P(Parts, FormSortSteps, testing::Range(0, kStepParts),
                         [](const testing::TestParamInfo<int>& i) {
                           return "from" + std::to_string(i.param + 1) + "_every" + std::to_string(kStepParts);
                         });

// The load of a run that reaches step `at` of its walk (counted over all the workers)
// waits there until the thread of the windows has done `act` at its next turn, so that
// what the user does comes at a known point of the loads. `every`, when given, is called
// at each step first (and by the load that waited, once more after), on the load's own
// thread.
class AtLoadStep {
 public:
  AtLoadStep(long at, std::function<void()> act, std::function<void()> every = {})
      : at_(at), act_(std::move(act)), every_(std::move(every)) {
    before_ = setScanLoadStep([this] {
      if (every_) every_();
      if (steps_.fetch_add(1) + 1 != at_) return;
      std::unique_lock lock(m_);
      reached_ = true;
      // A safety net for a run that no longer yields to the window: never a judgement.
      if (!acted_.wait_for(lock, std::chrono::seconds(60), [this] { return done_; })) waitedOut_ = true;
      lock.unlock();
      if (every_) every_();
    });
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      {
        std::lock_guard lock(m_);
        if (!reached_ || done_) return;
      }
      act_();
      {
        std::lock_guard lock(m_);
        done_ = true;
      }
      acted_.notify_all();
    });
    timer_.start();
  }
  ~AtLoadStep() {
    timer_.stop();
    setScanLoadStep(before_);
  }
  AtLoadStep(const AtLoadStep&) = delete;
  AtLoadStep& operator=(const AtLoadStep&) = delete;
  bool Done() {
    std::lock_guard lock(m_);
    return done_ && !waitedOut_;
  }
  // The steps the loads have walked so far.
  long Steps() const { return steps_; }

 private:
  long at_;
  std::function<void()> act_, every_;
  ScanLoadStep before_;
  std::atomic<long> steps_{0};
  std::mutex m_;
  std::condition_variable acted_;
  bool reached_ = false, done_ = false, waitedOut_ = false;
  QTimer timer_;
};

// The table's products and rows, to be told in a failure.
std::string ShapeOf(const std::vector<ScanProduct>& products) {
  std::size_t rows = 0;
  for (const ScanProduct& p : products) rows += p.size();
  return std::to_string(products.size()) + " products, " + std::to_string(rows) + " rows";
}

// After a scan no stop of its own came in: every product whole, 閉じる the window's, the
// window open with its panel down.
void ExpectWholeScan(const FormSort& w, const QPushButton& close, const std::vector<ScanProduct>& all) {
  const std::vector<ScanProduct> got = ProductsOf(w.table());
  EXPECT_TRUE(got == all) << ShapeOf(got) << " of " << ShapeOf(all);
  EXPECT_TRUE(close.isEnabled());
  EXPECT_TRUE(ChildFrame::SubOf(&w)->isVisible());
  EXPECT_FALSE(w.LoadPanelVisible());
}

// 閉じる disabled by anything but the user's stop in the run is no stop: a dialog over
// the frame during the loads (the frame is disabled while it is up, and with it the
// window's buttons), or 閉じる left disabled as a run begins (as a stop of an earlier run
// that outlived it would leave it). Each scan is whole, and 閉じる is the window's at its
// end.
TEST_F(FormSortTest, OnlyTheUsersStopEndsAScanShort) {
  setScanStopFault(PlantedStopFault());
  ChildFrame frame;
  std::vector<ScanProduct> all;
  QPointer<FormSort> w = EightWorkerScan(80, all);
  ASSERT_TRUE(w);
  auto* close = w->findChild<QPushButton*>(QStringLiteral("CommandEsc_1"));
  for (long at : {1L, 3L, 40L}) {
    SCOPED_TRACE("a dialog over the frame at load step " + std::to_string(at));
    QPointer<QDialog> dialog;
    {
      AtLoadStep step(at, [&] {
        dialog = new QDialog;
        FormCenter(dialog);  // as the program opens its dialogs
        dialog->show();
        EXPECT_FALSE(close->isEnabled());
        // The user answers it at the next turn of the events.
        QTimer::singleShot(0, dialog, [&] { delete dialog.data(); });
      });
      w->SortKey(K.F7, 0);
      ChildFrame::Settle();
      EXPECT_TRUE(step.Done());
    }
    ASSERT_TRUE(w);
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(MainFrame()->isEnabled());
    ExpectWholeScan(*w, *close, all);
  }
  for (int threads : {8, 1}) {
    SCOPED_TRACE("閉じる disabled as the run begins, " + std::to_string(threads) + " threads");
    w->state().SortThreads = threads;
    close->setEnabled(false);
    w->SortKey(K.F7, 0);
    ChildFrame::Settle();
    ASSERT_TRUE(w);
    ExpectWholeScan(*w, *close, all);
  }
  setScanStopFault(ScanStopFault::None);
}

// 閉じる pressed during the loads stops that scan; 再表示 (F7) pressed while it ends is
// made once it has ended; 閉じる pressed once more as it ends (an impatient user's second
// press, come after the stopped scan's last turn of the events) is that scan's too and
// stops neither: the new scan is whole and the window stays.
TEST_F(FormSortTest, AStopPressedBeforeTheNextScanBeginsIsNotItsStop) {
  ChildFrame frame;
  std::vector<ScanProduct> all;
  QPointer<FormSort> w = EightWorkerScan(80, all);
  ASSERT_TRUE(w);
  auto* close = w->findChild<QPushButton*>(QStringLiteral("CommandEsc_1"));
  auto* ok = w->findChild<QPushButton*>(QStringLiteral("CommandEsc_0"));
  auto* grid = w->findChild<Grid*>(QStringLiteral("Grid1"));
  const auto pressAgain = [close] {
    const QPointF at(close->width() / 2.0, close->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QApplication::postEvent(close, new QMouseEvent(type, at, close->mapToGlobal(at), Qt::LeftButton,
                                                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                      Qt::NoModifier));
  };
  // What the test sees of the window's events: 再表示 taken by the window, the second
  // press taken by 閉じる, and the end of the stopped scan, which gives the grid the keys
  // back (the test has put them on OK meanwhile) after its last turn of the events.
  struct Watch : QObject {
    std::atomic<bool> f7{false}, pressed{false}, ended{false};
    std::function<void()> atEnd;
    QObject *grid = nullptr, *close = nullptr;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (o == grid && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F7) f7 = true;
      if (o == close && e->type() == QEvent::MouseButtonRelease) pressed = true;
      if (o == grid && e->type() == QEvent::FocusIn && atEnd) {
        std::exchange(atEnd, nullptr)();
        ended = true;
      }
      return false;
    }
  } watch;
  watch.grid = grid;
  watch.close = close;
  grid->installEventFilter(&watch);
  close->installEventFilter(&watch);

  // Steps at which several loads are in hand (a scan of this list walks some 70,000), so
  // that the stopped scan still loads as it ends: early, midway, and in its last loads.
  for (long at : {3000L, 35000L, 66000L}) {
    SCOPED_TRACE("閉じる at load step " + std::to_string(at));
    watch.f7 = watch.pressed = watch.ended = false;
    std::atomic<bool> stopped{false};
    // The loads the stop ends wait for 再表示 to be taken, so that it comes while the
    // stopped scan ends; those of the next scan wait for the second press to be taken, so
    // that it comes while they load unless it was taken before they began.
    const auto hold = [&] {
      if (!stopped) return;
      std::atomic<bool>& until = watch.ended ? watch.pressed : watch.f7;
      for (int i = 0; i < 60000 && !until; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    {
      AtLoadStep step(at, [&] {
        close->click();  // the stop
        EXPECT_FALSE(w->LoadPanelVisible());
        QApplication::postEvent(grid, new QKeyEvent(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier));
        ok->setFocus();
        watch.atEnd = pressAgain;
        stopped = true;
      }, hold);
      w->SortKey(K.F7, 0);
      ChildFrame::Settle();
      EXPECT_TRUE(step.Done());
    }
    watch.atEnd = nullptr;
    ASSERT_TRUE(w);
    EXPECT_TRUE(watch.f7);
    EXPECT_TRUE(watch.ended);
    EXPECT_TRUE(watch.pressed);
    ExpectWholeScan(*w, *close, all);
  }
  grid->removeEventFilter(&watch);
  close->removeEventFilter(&watch);
}

// The window opened through the scan's opener scans its list once, and the window made
// active again during a scan (the user went to another window and came back) adds no
// scan: the loads walk as many days as one 再表示 (F7) does.
TEST_F(FormSortTest, OpeningOrComingBackScansOnce) {
  ChildFrame frame;
  std::atomic<long> steps{0};
  const ScanLoadStep before = setScanLoadStep([&] { ++steps; });
  std::vector<ScanProduct> all;
  QPointer<FormSort> w = EightWorkerScan(80, all);
  setScanLoadStep(before);
  ASSERT_TRUE(w);
  ChildFrame::Settle();
  const long opening = steps;
  long one = 0;
  {
    AtLoadStep counted(-1, [] {});
    w->SortKey(K.F7, 0);
    ChildFrame::Settle();
    one = counted.Steps();
  }
  EXPECT_GT(one, 0);
  EXPECT_EQ(opening, one);
  {
    AtLoadStep step(one / 2, [&] { frame.VisitOtherAndBack(w); });
    w->SortKey(K.F7, 0);
    ChildFrame::Settle();
    EXPECT_TRUE(step.Done());
    EXPECT_EQ(step.Steps(), one);
  }
  ASSERT_TRUE(w);
  EXPECT_EQ(ProductsOf(w->table()), all);
}

TEST_F(FormSortTest, TwoScansKeepTheirOwnProductsAndPeriods) {
  FormSort* a = Open(kGold, "", 0);
  FormSort* b = Open(kNikkei, "", 2);
  EXPECT_EQ(a->Code(), "PP11");
  EXPECT_EQ(a->state().SortSpan, 0);
  EXPECT_EQ(b->Code(), "SI10");
  EXPECT_EQ(b->state().SortSpan, 2);
  EXPECT_EQ(cp932ToQString(WinList().RecentList.front()), QStringLiteral("指数(日経２２５先物) #Sort 2,SI10"));
}

}  // namespace

// Opened into the frame at its first size, the bottom bar's boxes and buttons lie side by
// side: none covers another (the range boxes used to lie over 削除).
TEST_F(FormSortTest, AtItsFirstSizeNoControlCoversAnother) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  ChildFrame frame;
  QPointer<QWidget> form = ChartCreators().Sort(Args(kGold));
  ChildFrame::Settle();
  ASSERT_TRUE(form);
  ASSERT_EQ(ChildFrame::SubOf(form)->size(), QSize(568, 378).boundedTo(ChildFrame::kFirstArea));
  std::vector<QWidget*> shown;
  for (QWidget* w : form->findChildren<QWidget*>())
    if ((qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w)) && w->isVisibleTo(form)) shown.push_back(w);
  ASSERT_GE(shown.size(), 6u);
  const auto place = [&](QWidget* w) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); };
  for (std::size_t i = 0; i < shown.size(); ++i)
    for (std::size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(place(shown[i]).intersects(place(shown[j])))
          << shown[i]->objectName().toStdString() << " / " << shown[j]->objectName().toStdString();
  // Nor do the buttons cover the message line under them.
  const QRect message = place(form->findChild<QWidget*>(QStringLiteral("MsgLine")));
  for (int i = 0; i < 3; ++i) {
    auto* b = form->findChild<QPushButton*>(QStringLiteral("CommandEsc_%1").arg(i));
    EXPECT_FALSE(place(b).intersects(message)) << i;
  }
  // Every preset shows whole in its box.
  for (const char* name : {"ComboMax", "ComboMin"}) {
    auto* box = form->findChild<QComboBox*>(QString::fromLatin1(name));
    QStyleOptionComboBox option;
    option.initFrom(box);
    const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width();
    for (int i = 0; i < box->count(); ++i)
      EXPECT_LE(box->fontMetrics().horizontalAdvance(box->itemText(i)), room) << name << " " << box->itemText(i).toStdString();
  }
  // A long pattern name shows its beginning.
  auto* patterns = form->findChild<QComboBox*>(QStringLiteral("ComboLine"));
  patterns->addItem(QStringLiteral("とても長い名前のパターンで箱に入りきらないもの"));
  patterns->setCurrentIndex(patterns->count() - 1);
  EXPECT_EQ(patterns->lineEdit()->cursorPosition(), 0);
  delete form.data();
  ResetForms();
}
