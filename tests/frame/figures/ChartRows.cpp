// The chart's rows of the figure table: its date labels at every scroll position from the
// newest bars to the oldest, the title row's dates, the price scale of the three-panel
// layout, the lower panels' legends, the signal summary, the result list, the comparison
// table and the pointer's readout, in a program folder with the shipped data and a
// generated price store.
#include "FigureTable.h"

#include "ChildFrame.h"
#include "Cp932.h"
#include "ProgramFixture.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "costs/PriceOnDate.h"
#include "panels/PositionLines.h"
#include "program/Openers.h"
#include "SampleStore.h"
#include "frame/DrawFrame.h"
#include "load/ProcGRPH.h"
#include "panels/Readout.h"
#include "panels/SignSummary.h"
#include "program/FrameState.h"
#include "screen/CellScreen.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "signal/SignTest.h"
#include "signal/ThresholdTest.h"
#include "text/ByteStrings.h"
#include "text/ScreenNumber.h"
#include "window/CursorMarks.h"
#include "window/FormGrph.h"
#include "window/AreaPanel.h"
#include "window/GrphKeys.h"
#include "screen/KeyCodes.h"
#include "windows/FormInit.h"

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <tuple>

#include <gtest/gtest.h>

namespace zano::test {
namespace {

using namespace zano::literals;

constexpr int kGold = 1;  // PP11 東京金 of the shipped master, six months
constexpr int kChartDate = 20250627;

// What one place shows: sets of texts, each held to the rules on its own.
using Shown = std::vector<FigureField>;

// The program with the shipped data, a generated store and the chart window's creator, for
// one row's life.
class ChartPlace : public ProgramFixture {
 public:
  ChartPlace() { SetUp(); }
  ~ChartPlace() override { TearDown(); }
  void TestBody() override {}

 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    std::error_code ec;
    std::filesystem::copy(ZANO_DATA_DIR, std::filesystem::current_path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
    EnvRead();
    CodeTableLoad(true);
    sample::Options o;
    o.from = 20240101;
    o.to = 20250630;
    o.codes = {"PP11", "SI10", "TB41", "2914"};
    sample::Generate(o);
    ZanoFrame().HostMode = 1;
    Zano().TradeDate = kChartDate;
    IndexListRead(ZanoFrame());
    Palette32Build();
    Palette16Build();
    ChartWindowInstall();
  }

 public:
  // A chart window opened through the opener table, as the program opens it: the frame
  // makes it active, and its activation draws it.
  static FormGrph* OpenInFrame(ChildFrame&, int record) {
    GrphOpenArgs a;
    a.Level = 5;
    a.Rec = record;
    a.Date = kChartDate;
    a.Choice = -1;
    auto* w = dynamic_cast<FormGrph*>(ChartCreators().Grph(a));
    if (w) ChildFrame::RunUntil([w] { return w->state().HasData(); });
    ChildFrame::Settle();
    return w;
  }
  static FormGrph* Chart(ChildFrame& frame, int record, int layout = 0) {
    FormGrph* w = OpenInFrame(frame, record);
    if (w && layout) {
      w->state().layout = (w->state().layout & ~7) | layout;
      w->Redraw(7);
      ChildFrame::Settle();
    }
    return w;
  }
  static QWidget* Area(FormGrph* w) { return w->findChild<QWidget*>(QStringLiteral("Grph0")); }
  static PictureWidget& AreaPicture(FormGrph* w) { return *static_cast<PictureWidget*>(Area(w)); }

  // A difference as a product of `decimals` decimals shows it: its sign before a rise.
  static std::string Signed(double v, int decimals) {
    std::ostringstream o;
    o.setf(std::ios::fixed);
    o.precision(decimals);
    o << v;
    std::string t = o.str();
    if (t.find_first_not_of("0.-") != std::string::npos && v > 0) t.insert(0, "+");
    if (t.find_first_not_of("0.-") == std::string::npos && t[0] == '-') t.erase(0, 1);
    return t;
  }

  // The fields of text rows stand apart by their blanks: each gets a place of its own.
  static void Apart(std::vector<ShownText>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i].rect = QRect(static_cast<int>(i) * 2, 0, 1, 1);
  }

  // Texts of a one-line figure: the blank-separated pieces of `text` as they stand.
  static std::vector<std::string> Pieces(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string p; in >> p;) out.push_back(p);
    return out;
  }
  static std::vector<ShownText> Expect(const std::vector<std::string>& shown, const std::vector<std::string>& want) {
    std::vector<ShownText> out;
    for (std::size_t i = 0; i < std::max(shown.size(), want.size()); ++i) {
      ShownText t;
      t.text = i < shown.size() ? shown[i] : std::string();
      t.expected = i < want.size() ? want[i] : std::string("(nothing)");
      t.fit = Fit::Whole;
      t.rect = QRect(static_cast<int>(i) * 2, 0, 1, 1);  // pieces of a text row stand apart by their blanks
      out.push_back(t);
    }
    return out;
  }

  // ---- The places -------------------------------------------------------------------------

  // Every text of the chart area (the pictures' texts, the date labels, the comparison
  // table's rows) with the cursor and the reference on the bar of the highest high, where
  // the reference's date meets the high's and the table stands over the dates of bars
  // near the panel's top, at every position of the scroll bar: each whole on its surface,
  // the date labels whole on the price panel, no two covering each other, none running two
  // figures together, and every date label shown.
  static Shown DateLabels() {
    Shown out;
    ChildFrame frame;
    FormGrph* w = Chart(frame, kGold);
    if (!w) return out;
    ChartState& s = w->state();
    QWidget* area = Area(w);
    auto* bar = w->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
    QWidget* panel = w->Panel(1);
    TextRecorder rec(*area);
    s.cursor = s.extremes.shownHighBar;
    QTest::keyClick(area, Qt::Key_Return);
    ChildFrame::Settle();
    for (int offset = 0; offset >= bar->minimum(); offset -= 3) {
      // What this offset draws: the pictures drawn afresh and the labels painted.
      rec.Clear();
      bar->setValue(offset);
      ChildFrame::Settle();
      area->grab();
      const QRect panelRoom = panel->geometry().intersected(area->rect());
      FigureField field{"offset " + std::to_string(offset), {}, {}, {}};
      for (ShownText& t : rec.Texts(area->rect())) {
        // The scale's lines and the bars' marks are drawn under the texts; the texts are
        // held to each other.
        if (t.text.empty()) continue;
        field.texts.push_back(t);
      }
      for (const QLabel* l : area->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Label1_")))) {
        if (!l->isVisibleTo(area) || l->text().isEmpty()) continue;
        field.figures.push_back({l->text().toStdString(), Fit::Whole});
        for (ShownText& t : field.texts)
          if (t.expected && *t.expected == qStringToCp932(l->text()) && l->geometry().intersects(t.rect))
            t.room &= panelRoom;
      }
      out.push_back(field);
    }
    delete w;
    return out;
  }

  // Every text the chart area shows now, as drawn since the recorder began: the pictures'
  // texts, the date labels (inside the price panel), the comparison table's rows. A
  // position's texts read as their amounts formatted.
  static FigureField AreaTexts(FormGrph* w, const TextRecorder& rec, const std::string& where) {
    QWidget* area = Area(w);
    area->grab();
    FigureField field{where, {}, {}, {}};
    const QRect panelRoom = w->Panel(1)->geometry().intersected(area->rect());
    std::vector<std::string> positionTexts;
    const PositionLevels p = PositionLevelsOf(w->state());
    if (p.shown) {
      const auto amount = [](std::int64_t a, const char* what) {
        return LeftTrim(ScreenDouble("####,###,##0", static_cast<double>(a))) + utf8ToCp932(what);
      };
      positionTexts = {amount(p.a[1], "円(追証発生)"), amount(p.a[2], "円(初回限界)"), amount(p.a[3], "円(日計利益)"),
                       amount(p.a[4], "円(通常利益)"), amount(p.a[5], "円(50％利益)")};
    }
    // A panel the user opened over the area (the threshold test, the price scale, an
    // indicator's settings) stands over the chart: what it covers does not show, and its
    // own texts are held to the rest.
    std::vector<const QWidget*> panels;
    // (The panels' class has no meta-object of its own: a cast by it would take any frame.)
    for (const QObject* o : area->children())
      if (const auto* p = dynamic_cast<const AreaPanel*>(o); p && p->isVisibleTo(area)) panels.push_back(p);
    const auto hidden = [&](const QWidget* source, const QRect& box) {
      for (const QWidget* p : panels)
        if (source && (source == p || p->isAncestorOf(source))) return false;
      return std::any_of(panels.begin(), panels.end(), [&](const QWidget* p) { return p->geometry().intersects(box); });
    };
    for (ShownText t : rec.Texts(area->rect())) {
      if (t.text.empty() || hidden(t.source, t.rect)) continue;
      // A position's text is known by its words: it reads as its amount.
      for (const std::string& want : positionTexts) {
        const std::string words = want.substr(want.find("円"_sj));
        if (t.text.size() >= words.size() && t.text.compare(t.text.size() - words.size(), words.size(), words) == 0)
          t.expected = want, t.fit = Fit::Whole;
      }
      field.texts.push_back(t);
    }
    for (const QLabel* l : area->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Label1_")))) {
      const QRect at(l->mapTo(area, QPoint(0, 0)), l->size());
      if (!l->isVisibleTo(area) || l->text().isEmpty() || hidden(l, at)) continue;
      field.figures.push_back({l->text().toStdString(), Fit::Whole});
      for (ShownText& t : field.texts)
        if (t.expected && *t.expected == qStringToCp932(l->text()) && l->geometry().intersects(t.rect)) t.room &= panelRoom;
    }
    return field;
  }

  // The sizes a chart is read at: the first, and maximised.
  static void Sized(FormGrph* w, bool maximised) {
    if (maximised) ChildFrame::SubOf(w)->showMaximized();
    ChildFrame::Settle();
  }

  // Each product paged back from the chart date to its first day, PageDown at a time, in
  // its own layout and with both lower panels and with 指数, at the first size and
  // maximised: every text of the area at every page.
  static Shown PagedBack() {
    Shown out;
    for (const char* code : {"SI10", "PP11"})
      for (const bool maximised : {false, true})
        for (const int layout : {0, 3, 7}) {
          ChildFrame frame;
          FormGrph* w = Chart(frame, CodeIndex(code), layout);
          if (!w) continue;
          Sized(w, maximised);
          QWidget* area = Area(w);
          TextRecorder rec(*area);
          w->Redraw(7);
          ChildFrame::Settle();
          const std::string name = std::string(code) + (maximised ? ", maximised" : ", first size") + ", layout " +
                                   std::to_string(w->state().layout & 7);
          out.push_back(AreaTexts(w, rec, name + ", chart date"));
          for (int page = 1; page <= 40 && w->state().firstShown > w->state().bars.BarFirst; ++page) {
            QTest::keyClick(area, Qt::Key_PageDown);
            ChildFrame::Settle();
            out.push_back(AreaTexts(w, rec, name + ", PageDown x " + std::to_string(page)));
          }
          delete w;
        }
    return out;
  }

  // A chart opened from 建玉一覧's F6 on an open position, a sell and a buy of gold opened
  // thirty weekdays before the chart date, at the first size and maximised, in the
  // product's layout and with 指数: the position's texts, prices and the cursor's date.
  static Shown Positions() {
    Shown out;
    // Every kind a position window hands over: open sell and buy (建玉一覧), closed sell
    // and buy (落玉一覧).
    for (const int kind : {1, 2, 3, 4})
      for (const bool maximised : {false, true})
        for (const int layout : {0, 3}) {
          int count = 0, choice = 0;
          const PositionRecord p = GoldPosition(kind, count, choice);
          ChildFrame frame;
          FormGrph* w = OpenForPosition(p, count, choice);
          if (!w) {
            ADD_FAILURE() << "no chart for the position";
            continue;
          }
          Sized(w, maximised);
          if (layout) w->state().layout = (w->state().layout & ~7) | layout;
          QWidget* area = Area(w);
          TextRecorder rec(*area);
          w->Redraw(7);
          ChildFrame::Settle();
          const std::string name = "kind " + std::to_string(kind) + " @" + std::to_string(static_cast<int>(p.price)) +
                                   (maximised ? ", maximised" : ", first size") + ", layout " +
                                   std::to_string(w->state().layout & 7);
          const std::size_t first = out.size();
          AtCursorEdges(w, rec, name, out);
          if (!PositionLevelsOf(w->state()).shown) out[first].faults.push_back("the position's lines are not drawn");
          delete w;
        }
    return out;
  }


  // The chart at the cursor's three places: where it stands, on the first shown bar and on
  // the last drawn one (its date label at the panel's left and right edges).
  static void AtCursorEdges(FormGrph* w, const TextRecorder& rec, const std::string& name, Shown& out) {
    out.push_back(AreaTexts(w, rec, name));
    ChartState& s = w->state();
    for (const bool last : {false, true}) {
      s.cursor = last ? std::min(s.lastShown, s.bars.BarLast) : s.firstShown;
      w->Redraw(7);
      ChildFrame::Settle();
      out.push_back(AreaTexts(w, rec, name + (last ? ", cursor on the last bar" : ", cursor on the first shown bar")));
    }
  }

  // A position of `kind` in gold, opened thirty weekdays before the chart date (closed
  // ones ten weekdays after), as 建玉一覧's F6 and 落玉一覧 hand it to the chart.
  static PositionRecord GoldPosition(int kind, int& count, int& choice) {
    int open = kChartDate;
    for (int i = 0; i < 30; ++i) open = WeekdayBefore(open);
    std::string master;
    TukiArrays months;
    count = TukiList(master, kGold, open, months);
    choice = kind == 1 || kind == 3 ? count : std::max(1, count - 1);
    PositionRecord p;
    p.folder = Env().DataDir + "$$13\\";
    p.account = 1;
    p.code = "PP11";
    p.month = months.TukiMonth[static_cast<std::size_t>(choice)];
    p.kind = kind;
    p.date = open;
    p.price = PriceOnDate(p.code, open, p.month, 0);
    p.units = 1;
    return p;
  }
  static FormGrph* OpenForPosition(const PositionRecord& p, int count, int choice) {
    auto* w = dynamic_cast<FormGrph*>(GrphShow(5, 0, "", ZanoFrame().HostMode, kGold, kChartDate, count,
                                                                   count == 1 ? -1 : choice, p));
    if (w) ChildFrame::RunUntil([w] { return w->state().HasData(); });
    ChildFrame::Settle();
    return w;
  }

  // The chart opened from the menu and for a bought position, at the first size and
  // maximised, after each key the chart window lists as laying its panels out again (F9
  // through every layout), with the cursor where it stands and at the panels' edges.
  static Shown Relaid() {
    Shown out;
    for (const bool position : {false, true})
      for (const bool maximised : {false, true})
        for (const int key : GrphRelayKeys()) {
          int count = 0, choice = 0;
          const PositionRecord p = GoldPosition(2, count, choice);
          ChildFrame frame;
          FormGrph* w = position ? OpenForPosition(p, count, choice) : OpenInFrame(frame, kGold);
          if (!w) continue;
          Sized(w, maximised);
          QWidget* area = Area(w);
          TextRecorder rec(*area);
          w->Redraw(7);
          ChildFrame::Settle();
          const std::string name = std::string(position ? "bought position" : "menu") + (maximised ? ", maximised" : ", first size");
          const Qt::Key qtKey = key == KeyCodes.F9 ? Qt::Key_F9 : key == ',' ? Qt::Key_Comma : key == '.' ? Qt::Key_Period : Qt::Key_unknown;
          if (qtKey == Qt::Key_unknown) {
            FigureField f{name, {}, {}, {"the key " + std::to_string(key) + " that lays the panels out again has no row"}};
            out.push_back(f);
            delete w;
            continue;
          }
          const int presses = key == KeyCodes.F9 ? static_cast<int>(kGrphLayouts.size()) : 1;
          for (int k = 1; k <= presses; ++k) {
            QTest::keyClick(area, qtKey);
            ChildFrame::Settle();
            AtCursorEdges(w, rec,
                          name + ", key " + (key == KeyCodes.F9 ? std::string("F9") : std::string(1, static_cast<char>(key))) +
                              " x " + std::to_string(k) + ", layout " + std::to_string(w->state().layout & 7),
                          out);
          }
          delete w;
        }
    return out;
  }

  // The title row (the range's dates and the cursor's) and the price scale's labels of the
  // three-panel layout, at the first size and maximised in it.
  static Shown TitleAndScale() {
    Shown out;
    // The panels as the product's settings have them, both lower panels, and the signal
    // test's results, whose strip and summary move left over the title row.
    for (const auto& [layout, signal] : {std::pair{1, false}, {7, false}, {1, true}}) {
      ChildFrame frame;
      FormGrph* w = OpenInFrame(frame, kGold);
      if (!w) return out;
      TextRecorder rec(AreaPicture(w));
      w->state().layout = (w->state().layout & ~7) | layout;
      if (signal) {
        for (const char* name : {"CommandSign", "CommandSEEK"}) {
          w->findChild<QPushButton*>(QString::fromLatin1(name))->click();
          ChildFrame::Settle();
        }
      }
      w->Redraw(7);
      ChildFrame::Settle();
      const QRect room = Area(w)->rect();
      const ChartState& s = w->state();
      // The title row as its cells hold it: the range's dates in the form the row has room
      // for, from their column, and the cursor's date at its place on the right.
      const std::string row = w->ChartCells().RowText(1);
      const int columns = w->Surface().Columns;
      const int stripLeft = CellWidth * 80 + 2 + SignSummaryShift(room.width());
      const HeadForm head = HeadFormOf(ByteLen(RightTrim(s.frame.title)), columns, signal ? stripLeft / CellWidth - 1 : 0);
      const int first = s.bars.BarDate[static_cast<std::size_t>(s.firstShown)];
      const int last = s.bars.BarDate[static_cast<std::size_t>(std::min(s.lastShown, s.bars.GrphBars))];
      const auto full = [](int d) {
        const std::string t = ScreenLong("00000000", d);
        return t.substr(0, 4) + "年"_sj + t.substr(4, 2) + "月"_sj + t.substr(6, 2) + "日("_sj +
               ShortHeadDate(d).substr(7, 2) + ")";
      };
      std::string want;
      switch (head.form) {
        case HeadForm::Full: want = full(first) + "～"_sj + full(last); break;
        case HeadForm::Short: want = ShortHeadDate(first) + "～"_sj + ShortHeadDate(last); break;
        case HeadForm::Newest: want = ShortHeadDate(last); break;
        case HeadForm::None: break;
      }
      const int cursor = s.bars.BarDate[static_cast<std::size_t>(s.cursor)];
      std::vector<ShownText> title;
      const auto cellsAt = [&](int col, std::size_t bytes, const std::string& expected) {
        ShownText t;
        t.text = col >= 1 && static_cast<std::size_t>(col - 1) < row.size() ? row.substr(static_cast<std::size_t>(col - 1), bytes) : "";
        t.expected = expected;
        t.rect = QRect((col - 1) * CellWidth, 0, static_cast<int>(bytes) * CellWidth, CellHeight);
        t.room = room;
        title.push_back(t);
      };
      cellsAt(1, ByteLen(s.frame.title), s.frame.title);
      if (!want.empty()) cellsAt(head.dateColumn, want.size(), want);
      cellsAt(columns - 10, 10, ShortHeadDate(cursor));
      // What the strip draws on the row stands apart from the dates.
      if (signal)
        for (ShownText t : rec.TextsIn(QRect(stripLeft, 0, room.width() - stripLeft, CellHeight), room))
          if (t.rect.top() == 1 && t.rect.left() >= stripLeft) {  // the strip stands a pixel down
            t.rect.setHeight(1);
            title.push_back(t);
          }
      const std::string name = "title row, layout " + std::to_string(layout) + (signal ? ", signal results" : "");
      out.push_back({name, title});
      const QRect scale(0, 3 * CellHeight - CellHeight, 6 * CellWidth, w->Panel(1)->height() + 2 * CellHeight);
      std::vector<ShownText> labels;
      for (const ShownText& t : rec.TextsIn(scale, room))
        if (!t.text.empty() && (std::isdigit(static_cast<unsigned char>(t.text[0])) || t.text[0] == '-')) labels.push_back(t);
      out.push_back(FigureField{"price scale, layout " + std::to_string(layout), labels});
      delete w;
    }
    return out;
  }

  // The lower panels' legends, scale labels and the cursor's readout in them, for every
  // indicator the 指数 and 売買 panels show, each at the left legend and beside another at
  // the right, with the cursor on the newest bar and on the oldest shown.
  static Shown LowerPanels() {
    Shown out;
    ChildFrame frame;
    FormGrph* w = OpenInFrame(frame, kGold);
    if (!w) return out;
    ChildFrame::SubOf(w)->showMaximized();
    ChildFrame::Settle();
    ChartState& s = w->state();
    QWidget* area = Area(w);
    // Each panel under the prices (layouts 3 and 5): both would leave the prices too little
    // room at this size, and one is laid aside.
    const std::vector<std::vector<int>> panels = {{1, 8, 11, 12, 15, 17, 27}, {5, 7, 10, 16, 28, 29}};
    const auto words = s.words;
    const int layout = s.layout;
    for (const std::vector<int>& kinds : panels)
      for (std::size_t i = 0; i < kinds.size(); ++i) {
        s.layout = (layout & ~7) | (&kinds == &panels[0] ? 3 : 5);
        const int left = kinds[i], right = kinds[(i + 1) % kinds.size()];
        s.words = words;
        for (const std::vector<int>& all : panels)
          for (const int n : all) s.words[static_cast<std::size_t>(n)] &= ~0xFF;
        // The first three lines the indicator has (line k is bit 7 + k of its word, from line
        // 2), at the left legend (order 1) and the right (order 2).
        s.words[static_cast<std::size_t>(left)] = static_cast<std::int32_t>(0x80u | 1u | (0x7u << 9));
        s.words[static_cast<std::size_t>(right)] = static_cast<std::int32_t>(0x80u | 2u | (0x7u << 9));
        for (const bool oldest : {false, true}) {
          TextRecorder rec(AreaPicture(w));
          s.cursor = oldest ? s.firstShown : std::min(s.bars.BarLast, s.lastShown);
          w->Redraw(7);
          ChildFrame::Settle();
          // The readout's fields as the chart fills them, drawn again in their places: what
          // each must read.
          std::vector<std::tuple<int, int, std::string>> fields;
          ReadoutHooks hooks;
          hooks.field = [&](int y, int column, const std::string& text) { fields.emplace_back(y, column, text); };
          DrawReadout(s, w->tables(), w->Surface(), hooks);
          const QRect room = rec.Visible();
          QRect lower;
          for (int k = 2; k <= 3; ++k)
            if (w->Panel(k) && w->Panel(k)->isVisible()) lower |= w->Panel(k)->geometry();
          // The legends stand a text row above their panels, the scales beside them, out to
          // the area's edges. The figures are held apart from each other: the legend's words
          // are cells, cleared by filling them, which the recorder cannot see.
          lower.setTop(lower.top() - CellHeight);
          lower.setLeft(0);
          lower.setRight(std::max(lower.right(), area->width() - 1));
          const std::string where = "indicators " + std::to_string(left) + " and " + std::to_string(right) +
                                    (oldest ? ", cursor on the oldest bar" : ", cursor on the newest bar");
          FigureField field{where, {}, {}, {}};
          for (const ShownText& t : rec.TextsIn(lower, room)) {
            if (t.text.find("日数選択不足"_sj) != std::string::npos)
              field.faults.push_back("a legend reads \"" + cp932ToUtf8(t.text) + "\": the row selects too few lines");
            if (t.text.find_first_of("0123456789") != std::string::npos) field.texts.push_back(t);
          }
          // Each indicator fills its fields in its legend; each value shown reads whole.
          const int rightColumn = w->Surface().Columns - 46;
          std::erase_if(fields, [&](const auto& f) { return std::get<0>(f) < lower.top() || std::get<0>(f) > lower.bottom(); });
          for (const bool atRight : {false, true})
            if (std::none_of(fields.begin(), fields.end(), [&](const auto& f) { return (std::get<1>(f) > rightColumn) == atRight; }))
              field.faults.push_back("indicator " + std::to_string(atRight ? right : left) + " shows no value");
          for (const auto& [y, column, text] : fields) {
            const std::string value = LeftTrim(RightTrim(text));
            if (value.find_first_of("0123456789") != std::string::npos) field.figures.push_back({cp932ToUtf8(value), Fit::Whole});
          }
          out.push_back(field);
        }
      }
    s.words = words;
    s.layout = layout;
    delete w;
    return out;
  }

  // The summary's totals from 0 to the largest a result list holds, either sign, and the
  // settings at their largest, beside their labels.
  static Shown Summary() {
    Shown out;
    for (const double total : {0.0, -467059390.0, 999999999999999.0, -999999999999999.0, -99999995000.0}) {
      Picture g0(1300, 60);
      CellScreen cells(g0);
      g0.setBackColor(QColor(255, 255, 255));
      g0.clear();
      TextRecorder rec(g0);
      const std::string field = ScreenDouble("###,###,###,##0", total);
      SignSummaryView view;
      view.rows = {"header", "-------------   " + field + std::string(12, ' ') + field + std::string(12, ' ') + field};
      view.profitRate = view.lossRate = 9999;
      view.multiplier = 99999;
      view.back = QColor(255, 255, 255);
      PassContext c;
      c.cells = &cells;
      DrawSignSummary(c, SignMarkTable{}, view);
      // The three rows stand ten pixels apart, closer than a line of the font is high: a
      // text is held apart from those of its own row.
      std::vector<ShownText> texts;
      for (ShownText t : rec.Texts(g0.image().rect()))
        if (t.rect.top() >= 11) {
          t.room.setHeight(g0.height());
          texts.push_back(t);
        }
      const std::vector<QRect> figures = SignSummaryFigures(g0.width());
      for (ShownText& t : texts)
        for (std::size_t k = 0; k < figures.size(); ++k)
          if (t.rect.intersects(figures[k]) && t.rect.top() == figures[k].top())
            t.expected = k % 2 == 0 ? LeftTrim(SignSummaryTotal(view.rows[1], static_cast<int>(k / 2))) : k == 5 ? "99999" : "9999";
      for (ShownText& t : texts) t.rect.setHeight(1);
      out.push_back(FigureField{"summary, totals " + field, texts});
    }
    return out;
  }

  // The result list's differences of products with no decimals and with two and three, at
  // everyday sizes and at the field's limits.
  static Shown ResultList() {
    Shown out;
    for (const char* display : {"   ####0", "####0.00", "####0.000"}) {
      std::vector<ShownText> texts;
      // Differences of thousands of points are everyday on an index near 40,000; the
      // largest a float holds may show the overflow form.
      for (const float diff : {0.0f, 1000.0f, -1000.0f, 40000.25f, -40000.25f, 99999.0f, -99999.0f, 3.4e38f, -3.4e38f}) {
        const std::string column = SignColumn(20261216, -1e9, diff, display);
        const int places = SignDiffPlaces(display);
        ShownText t;
        t.text = LeftTrim(column.substr(18, static_cast<std::size_t>(places)));
        t.expected = Signed(diff, places - kSignDiffPlaces - (places > kSignDiffPlaces ? 1 : 0));
        t.fit = std::abs(diff) <= 40000.25f ? Fit::Whole : Fit::OrOverflow;
        texts.push_back(t);
      }
      Apart(texts);
      out.push_back({std::string("result list, template ") + display, texts});
    }
    return out;
  }

  // The threshold list: each trade line's three amounts and the indicator values at the
  // signal bar, and the summary's totals, at everyday sizes and at their fields' limits;
  // the values of every indicator the test lists, an average on products of no, two and
  // three decimals.
  static Shown ThresholdList() {
    Shown out;
    // The field of the first character `at` (1-based, a double-byte character one) of `width`.
    const auto field = [](const std::string& line, int at, int width, const std::string& expected, bool whole) {
      ShownText t;
      t.text = LeftTrim(SignRowChars(line, at, width));
      t.expected = expected;
      t.fit = whole ? Fit::Whole : Fit::OrOverflow;
      return t;
    };
    // Grouped by thousands, or without the grouping where that does not fit `room`.
    const auto money = [](double v, std::size_t room) {
      const std::string digits = std::to_string(static_cast<long long>(std::abs(v)));
      std::string grouped = digits;
      for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) grouped.insert(static_cast<std::size_t>(i), ",");
      const std::string sign = v < 0 ? "-" : "";
      return sign.size() + grouped.size() <= room ? sign + grouped : sign + digits;
    };
    {
      std::vector<ShownText> texts;
      SignTrade trade;
      trade.side = 1;
      trade.exitDate = 20261216;
      // Up to nine digits of money either way is one trade of a large position (a column's
      // first place stays blank).
      for (const double amount : {0.0, 1234567.0, -1234567.0, 99999999.0, -99999999.0, 999999999.0, -999999999.0, 1e12,
                                  -1e12}) {
        SignAmounts a;
        a.best = a.worst = a.final = amount;
        a.bestDate = a.worstDate = 20261201;
        const std::string line = ThresholdTradeLine(trade, a, 20261130, "");
        for (const int at : {19, 38, 57}) texts.push_back(field(line, at, 11, money(amount, 10), std::abs(amount) < 1e9));
      }
      for (const double total : {0.0, 99999999999.0, -99999999999.0, 1e16, -1e16}) {
        const std::string line = ThresholdSummaryLine(total, total, total);
        for (const int at : {17, 36, 55}) texts.push_back(field(line, at, 15, money(total, 15), std::abs(total) < 1e12));
      }
      Apart(texts);
      out.push_back({"threshold list, amounts and totals", texts});
    }
    // The values each indicator takes every day, and past them.
    struct Values {
      int indicator;
      const char* display;
      std::vector<float> everyday, beyond;
    };
    const std::vector<Values> table = {
        {1, "   ####0", {0.0f, 50.5f, 100.0f}, {}},                                  // RSI
        {11, "   ####0", {0.0f, 33.33f, 100.0f}, {}},                                // stochastics
        {12, "   ####0", {-100.0f, -55.25f, 0.0f, 100.0f}, {}},                      // RCI
        {8, "   ####0", {-99.99f, -3.5f, 150.25f}, {-1000.0f, 1000.0f}},              // 乖離率
        {29, "   ####0", {0.0f, 150.0f, 999.99f}, {5000.0f}},                         // volume ratio
        {2, "   ####0", {0.0f, 9000.0f, 99999.0f}, {1e7f}},                   // an average in whole yen
        {2, "####0.00", {40000.25f, 41430.45f, 99999.99f}, {1e7f}},          // on an index
        {2, "####0.000", {1.234f, 123.456f}, {1e7f}},                         // of three decimals
    };
    for (const Values& v : table) {
      const std::string picture = ThresholdValueTemplate(v.indicator, v.display);
      const int width = static_cast<int>(picture.size());
      const std::size_t point = picture.find('.');
      const int decimals = point == std::string::npos ? 0 : static_cast<int>(picture.size() - point - 1);
      const bool signedPicture = picture[0] == '+';
      std::vector<ShownText> texts;
      for (const bool whole : {true, false})
        for (const float value : whole ? v.everyday : v.beyond) {
          const std::string values = ScreenSingle(picture, value) + "  " + ScreenSingle(picture, -value);
          SignTrade trade;
          trade.side = 2;
          const std::string line = ThresholdTradeLine(trade, SignAmounts{}, 20261130, values);
          for (const float shown : {value, -value}) {
            // Only RCI and 乖離率 fall below zero.
            if (shown < 0 && v.indicator != 8 && v.indicator != 12) continue;
            const int at = 70 + (shown == value || value == 0 ? 0 : width + 2);
            // A picture with a sign place shows it before a rise too.
            std::string expected = Signed(shown, decimals);
            if (!signedPicture && expected[0] == '+') expected.erase(0, 1);
            texts.push_back(field(line, at, width, expected, whole));
          }
        }
      Apart(texts);
      out.push_back({std::string("threshold list, indicator ") + std::to_string(v.indicator) + ", template " + v.display,
                     texts});
    }
    return out;
  }

  // The comparison table of an index of two decimals near its largest prices, and of a
  // commodity in whole yen: every row reads as its label, the base price and the four
  // differences, apart.
  static Shown Comparison() {
    Shown out;
    for (const auto& [display, base] : {std::pair{std::string("####0.00"), 41430.45f}, {std::string("   #,##0"), 7578.0f},
                                         {std::string("####0.00"), 99999.99f}}) {
      ChartState s;
      s.display = display;
      s.profitColumn = false;
      s.bars.GrphBars = 10;
      for (auto* v : {&s.bars.BarOpen, &s.bars.BarHigh, &s.bars.BarLow, &s.bars.BarClose}) v->assign(11, 0);
      s.bars.BarDate.assign(11, 0);
      s.bars.BarDate[2] = 20261201, s.bars.BarDate[5] = 20261216;
      const std::array<float, 4> older{base, base, base * 0.5f, base * 0.75f}, newer{base * 0.5f, base, base * 0.25f, base};
      for (std::size_t k = 0; k < 4; ++k) {
        (*std::array{&s.bars.BarOpen, &s.bars.BarHigh, &s.bars.BarLow, &s.bars.BarClose}[k])[2] = older[k];
        (*std::array{&s.bars.BarOpen, &s.bars.BarHigh, &s.bars.BarLow, &s.bars.BarClose}[k])[5] = newer[k];
      }
      s.cursor = 5;
      s.referenceDate = 20261201;
      CursorMarksState m;
      m.referenceBar = 2;
      m.referencePrices = older;
      PanelTables t;
      const zano::ComparisonTable table = ComparisonRows(s, t, m);
      const std::array<std::string, 4> labels{"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj};
      std::vector<ShownText> texts;
      std::vector<std::string> want1;
      for (const float p : newer) want1.push_back(LeftTrim(ScreenSingle(display, p)));
      auto row1 = Expect(Pieces(table.rows[1]), want1);
      texts.insert(texts.end(), row1.begin(), row1.end());
      for (std::size_t r = 0; r < 4; ++r) {
        std::vector<std::string> want{labels[r], LeftTrim(ScreenSingle(display, older[r]))};
        for (const float p : newer) want.push_back(LeftTrim(ScreenSingle("+" + LeftTrim(display), p - older[r])));
        // A label run into its price reads as one piece.
        const auto pieces = Pieces(table.rows[r + 2]);
        auto e = Expect(pieces, want);
        for (auto& x : e) x.rect.translate(0, static_cast<int>(r + 2) * 2);
        texts.insert(texts.end(), e.begin(), e.end());
      }
      out.push_back(FigureField{"comparison table, " + display, texts});
    }
    return out;
  }

  // The pointer's readout of products with no decimals and with one to three: the price
  // in the product's own ticks (a tenth for whole units).
  static Shown Pointer() {
    Shown out;
    std::vector<ShownText> texts;
    const struct {
      const char* display;
      double price;
      const char* want;
    } cases[] = {{"   ####0", 7578.26, "7578.3"}, {"####0.00", 44211.677, "44211.68"}, {"  ####0.0", 99999.94, "99999.9"},
                 {"###0.000", 1234.5678, "1234.568"}, {"####0.00", 0.004, "0.00"}};
    for (const auto& c : cases) {
      const std::string label = PointerLabel(c.display, "円"_sj, c.price, 20261216);
      ShownText t;
      t.text = label.substr(0, label.find("円"_sj));
      t.expected = c.want;
      t.fit = Fit::Whole;
      t.rect = QRect(static_cast<int>(texts.size()) * 2, 0, 1, 1);
      texts.push_back(t);
    }
    out.push_back(FigureField{"pointer readout", texts});
    return out;
  }
};

// A row of one place: the chart's program made afresh, the place drawn in the font.
FigureRow Row(const char* name, Shown (*place)(), bool drawn = true, bool joins = false,
              std::function<const char*(const std::string&)> excused = {}) {
  return {name,
          [place](const SweepFont& font) {
            ChartPlace program;
            const AppFontScope scope(font.family);
            return place();
          },
          drawn, joins, std::move(excused)};
}

// A place reads the window's texts and then deletes the window while its recorder still
// holds them: the recorder ends after the window without touching the picture it watched.
TEST(ChartFigureRecorder, OutlivesTheWindowItRead) {
  ChartPlace program;
  ChildFrame frame;
  std::vector<ShownText> texts;
  {
    FormGrph* w = ChartPlace::OpenInFrame(frame, kGold);
    ASSERT_NE(w, nullptr);
    TextRecorder rec(ChartPlace::AreaPicture(w));
    w->Redraw(7);
    ChildFrame::Settle();
    const QRect room = ChartPlace::Area(w)->rect();
    delete w;
    texts = rec.Texts(room);
  }
  EXPECT_FALSE(texts.empty());
}

}  // namespace

std::vector<FigureRow> ChartFigureRows() {
  // The lists, the table and the pointer's readout are read as the lines they format.
  return {Row("ChartAreaAtEveryScroll", ChartPlace::DateLabels, true, true),
          Row("ChartPagedBack", ChartPlace::PagedBack),
          Row("ChartPositionLines", ChartPlace::Positions),
          Row("ChartPanelsRelaid", ChartPlace::Relaid),
          Row("ChartTitleAndScale", ChartPlace::TitleAndScale),
          Row("ChartLowerPanels", ChartPlace::LowerPanels),
          Row("ChartSignalSummary", ChartPlace::Summary),
          Row("ChartResultList", ChartPlace::ResultList, false),
          Row("ChartThresholdList", ChartPlace::ThresholdList, false),
          Row("ChartComparisonTable", ChartPlace::Comparison, false),
          Row("ChartPointerReadout", ChartPlace::Pointer, false)};
}

}  // namespace zano::test
