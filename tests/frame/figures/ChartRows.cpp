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
#include "brokers/BrokerFiles.h"
#include "files/TradeFiles.h"
#include "main/FrameOpeners.h"
#include "main/ProcLEAD.h"
#include "menu/ProcMENU.h"
#include "quotes/FormHttpReal.h"
#include "NativePath.h"
#include "Grid.h"
#include "option/FormContLine.h"
#include "option/FormCont.h"
#include "Seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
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


  // A key the chart lists as laying its panels out again, pressed (F9 through every
  // layout) and the chart read after each press at the cursor's three places; a key the
  // sweep cannot press fails as having no row.
  static void PressRelayKey(FormGrph* w, int key, const TextRecorder& rec, const std::string& name, Shown& out) {
    const Qt::Key qtKey = key == KeyCodes.F9 ? Qt::Key_F9 : key == ',' ? Qt::Key_Comma : key == '.' ? Qt::Key_Period : Qt::Key_unknown;
    if (qtKey == Qt::Key_unknown) {
      out.push_back({name, {}, {}, {"the key " + std::to_string(key) + " that lays the panels out again has no row"}});
      return;
    }
    const int presses = key == KeyCodes.F9 ? static_cast<int>(kGrphLayouts.size()) : 1;
    for (int k = 1; k <= presses; ++k) {
      QTest::keyClick(Area(w), qtKey);
      ChildFrame::Settle();
      AtCursorEdges(w, rec,
                    name + ", key " + (key == KeyCodes.F9 ? std::string("F9") : std::string(1, static_cast<char>(key))) +
                        " x " + std::to_string(k) + ", layout " + std::to_string(w->state().layout & 7),
                    out);
    }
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
          PressRelayKey(w, key, rec, name, out);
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


// ---- The chart's openers ------------------------------------------------------------------

// Every file of the program that opens a chart through the opener table, with the row of the
// sweep that opens it as that file does, through its window and its key. Where files hand
// the chart the same state, one row stands for them and says so here.
struct ChartOpenerEntry {
  const char* file;  // under the source tree
  const char* row;   // the row of ChartFigureRows that opens the chart as it does
  const char* how;   // the window and key the row drives, or the opener it stands with
};
const std::vector<ChartOpenerEntry>& ChartOpenerTable() {
  static const std::vector<ChartOpenerEntry> table = {
      {"src/frame/menu/ProcMENU.cpp", "ChartOpenersMenu", "the product menu: a code typed, Enter in the chart mode"},
      {"src/frame/main/ProcLEAD.cpp", "ChartOpenersMenu", "a command string's chart (LeadGrph)"},
      // The frame's group windows hand the product at the working date, its months and the
      // month choice of their count, as the command string does.
      {"src/frame/main/FrameCommands.cpp", "ChartOpenersMenu", "as the command string's chart"},
      {"src/trading/open/ProcGOOD.cpp", "ChartOpenersOpenPositions", "建玉一覧: F6 on a sold and on a bought position"},
      {"src/trading/closed/ProcHIST.cpp", "ChartOpenersClosedPositions",
       "落玉一覧: F6 on a position sold first and on one bought first"},
      {"src/sheets/datasheet/ProcLIST.cpp", "ChartOpenersSheets", "the data sheet: F6"},
      {"src/marketdata/entry/ProcREGS.cpp", "ChartOpenersSheets", "the price entry: F6"},
      {"src/sheets/monthlist/ProcLINE.cpp", "ChartOpenersSheets", "the month list: F6 on a day marked by a click on its date"},
      {"src/sheets/option/ProcCONT.cpp", "ChartOpenersOptions", "the option board: F6, the underlying's chart"},
      {"src/sheets/option/ProcContLine.cpp", "ChartOpenersOptions", "the option list (F1 on a line of the board): F6"},
      {"src/comms/quotes/FormHttpReal.cpp", "ChartOpenersQuotes",
       "the quotes window's chart of a panel's product (RealGrph, what a second click on its title runs)"},
  };
  return table;
}

// The states the chart comes to other than through an opener, each with its row: the scan's
// stored settings and saved pattern, and the signal test's results.
const std::vector<std::pair<const char*, const char*>>& ChartStateTable() {
  static const std::vector<std::pair<const char*, const char*>> table = {
      {"the scan's 記憶 and 保存 (src/chart/scan)", "ChartOpenersScan"},
      {"the signal test's results (CommandSign, CommandSEEK)", "ChartSignalTest"},
  };
  return table;
}

class ChartOpenerPlace : public ChartPlace {
 public:
  // The window a chart is opened from, in the frame; null for an opener without one.
  using Source = std::function<QWidget*(ChildFrame&)>;
  // The user's step in that window that opens the chart.
  using Step = std::function<void(QWidget* from)>;
  // What the user does in the chart before reading it (choose a pattern, run the test).
  using Prepare = std::function<void(FormGrph*)>;

  // Everything the openers need: their windows in the opener table, the boxes answered as
  // the user answers them.
  static void Install() {
    FrameOpenersFill();
    ChartWindowInstall();
    setMessageHandler([](const MessageRequest& r) { return r.buttons == MbYesNoCancel ? AnsNo : AnsOk; });
    setDialogHandler([](QDialog&) { return QDialog::Accepted; });
  }

  // The charts the frame holds.
  static std::set<const QWidget*> Charts(const ChildFrame& frame) {
    std::set<const QWidget*> out;
    for (QMdiSubWindow* sub : frame.area()->subWindowList())
      if (dynamic_cast<FormGrph*>(sub->widget())) out.insert(sub->widget());
    return out;
  }
  // The newest window of the frame.
  static QWidget* Newest(const ChildFrame& frame) {
    const auto subs = frame.area()->subWindowList(QMdiArea::CreationOrder);
    return subs.empty() ? nullptr : subs.back()->widget();
  }
  // A key the user presses in `from`: to its control that holds the keys.
  static void Press(QWidget* from, Qt::Key key) {
    ChildFrame::Settle();
    QWidget* keys = QApplication::focusWidget();
    if (!keys || (from && keys != from && !from->isAncestorOf(keys))) keys = from && from->focusWidget() ? from->focusWidget() : from;
    if (keys) QTest::keyClick(keys, key);
    ChildFrame::Settle();
  }

  // The chart the step opens, once it has its bars.
  static FormGrph* Opened(ChildFrame& frame, QWidget* from, const Step& step) {
    const std::set<const QWidget*> before = Charts(frame);
    step(from);
    ChildFrame::Settle();
    FormGrph* w = nullptr;
    for (const QWidget* c : Charts(frame))
      if (!before.count(c)) w = const_cast<FormGrph*>(static_cast<const FormGrph*>(c));
    if (w) ChildFrame::RunUntil([w] { return w->state().HasData(); });
    ChildFrame::Settle();
    return w;
  }

  // The chart an opener opens, read as the user meets it at the first size and maximised:
  // where it opens and paged back to its first day, and after each key the chart lists as
  // laying its panels out again, each with the cursor where it stands and at the panels'
  // edges. A fresh chart for each key, from the same window.
  static void ReadOpened(const std::string& name, const Source& source, const Step& step, Shown& out,
                         const Prepare& prepare = {}) {
    for (const bool maximised : {false, true}) {
      ChildFrame frame;
      QWidget* from = source ? source(frame) : nullptr;
      ChildFrame::Settle();
      const std::string at = name + (maximised ? ", maximised" : ", first size");
      if (source && !from) {
        out.push_back({at, {}, {}, {"the window the chart is opened from did not open"}});
        continue;
      }
      std::vector<int> keys = GrphRelayKeys();
      keys.insert(keys.begin(), 0);  // 0: paged back instead
      for (const int key : keys) {
        FormGrph* w = Opened(frame, from, step);
        if (!w) {
          out.push_back({at, {}, {}, {"no chart opened"}});
          break;
        }
        Sized(w, maximised);
        if (ChildFrame::SubOf(w) && ChildFrame::SubOf(w)->isMaximized() != maximised)
          out.push_back({at, {}, {}, {maximised ? "the chart is not maximised" : "the chart does not open at its first size"}});
        if (prepare) prepare(w);
        QWidget* area = Area(w);
        TextRecorder rec(*area);
        w->Redraw(7);
        ChildFrame::Settle();
        const auto layout = [w] { return ", layout " + std::to_string(w->state().layout & 7); };
        if (key == 0) {
          AtCursorEdges(w, rec, at + layout(), out);
          // Back to where the scroll bar ends: the chart keeps the oldest bars it loads
          // for its averages' start.
          auto* bar = w->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
          for (int page = 1; page <= 60 && bar && bar->value() > bar->minimum(); ++page) {
            const int before = bar->value();
            QTest::keyClick(area, Qt::Key_PageDown);
            ChildFrame::Settle();
            AtCursorEdges(w, rec, at + ", PageDown x " + std::to_string(page) + layout(), out);
            if (bar->value() >= before) {
              out.back().faults.push_back("PageDown pages no further back");
              break;
            }
          }
          delete w;
          continue;
        }
        PressRelayKey(w, key, rec, at, out);
        delete w;
      }
    }
  }

  // The window an opener's `show` opens: the frame's newest.
  static Source Window(std::function<void()> show) {
    return [show = std::move(show)](ChildFrame& frame) -> QWidget* {
      const QWidget* before = Newest(frame);
      show();
      ChildFrame::Settle();
      QWidget* w = Newest(frame);
      return w == before ? nullptr : w;
    };
  }
  // `count` presses of `key`, then `last`.
  static Step Keys(Qt::Key key, int count, Qt::Key last) {
    return [=](QWidget* from) {
      for (int i = 0; i < count; ++i) Press(from, key);
      Press(from, last);
    };
  }
  static int Months(int record, int date) {
    std::string master;
    TukiArrays months;
    return TukiList(master, record, date, months);
  }

  // ---- The rows ----

  // The product menu (a code typed, Enter in the chart mode) and the command string's
  // chart, which the frame's group windows open alike.
  static Shown Menu() {
    Install();
    Shown out;
    ReadOpened("product menu", {}, [](QWidget*) {
      Picture funPicture{560, 14}, msgPicture{560, 14};
      CellScreen fun{funPicture}, msg{msgPicture};
      ProcMENU menu(fun, msg);
      menu.Load();
      menu.MenuGot(Zano().TradeDate);
      menu.mode = 1;
      for (const char c : std::string("PP11")) menu.MenuKey(c);
      menu.MenuKey(13);
    }, out);
    ReadOpened("command string", {}, [](QWidget*) { LeadGrph("", "PP11", 0); }, out);
    return out;
  }

  // A broker folder's account 1 and the trades of `code` it holds, one of each kind
  // given: opened thirty weekdays before the chart date at that day's price in a month
  // trading then; closed ones ten weekdays before the chart date at that day's.
  struct Book {
    const char* folder;  // under the data folder: $$13 futures, $$14 spot, $$17 margin
    const char* code;
    std::vector<int> kinds;
  };
  static void WriteBook(const Book& b) {
    const std::string folder = Env().DataDir + b.folder + "\\";
    DataRec rec = DataRecParse(DataRecBlank());
    rec.fiscalStart = "0401";
    rec.name = "口座一"_sj;
    rec.level = "1";
    EXPECT_EQ(DataRecWrite(folder, 1, rec), BrokerStatus::Ok);
    int open = kChartDate, close = kChartDate;
    for (int i = 0; i < 30; ++i) open = WeekdayBefore(open);
    for (int i = 0; i < 10; ++i) close = WeekdayBefore(close);
    std::string master;
    TukiArrays months;
    const int count = TukiList(master, CodeIndex(b.code), open, months);
    std::string hist, give;
    for (const int kind : b.kinds) {
      Trade t;
      t.kind = kind;
      t.code = b.code;
      t.month = months.TukiMonth[static_cast<std::size_t>(std::max(1, count - 1))];
      t.units = 3;
      t.open = open;
      t.openPrice = PriceOnDate(t.code, open, t.month, 0);
      if (kind == kSoldClosed || kind == kBoughtClosed) {
        t.close = close;
        t.closePrice = PriceOnDate(t.code, close, t.month, 0);
      }
      t.display = "   ####0";
      std::string h = EmptyHist(), g = EmptyGive();
      EXPECT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      hist += h;
      give += g;
    }
    for (const auto& [what, bytes] : {std::pair{"HIST", hist}, {"GIVE", give}}) {
      std::ofstream f(nativePath(AccountFile(folder, what, 1, ".DAT")), std::ios::binary);
      f << bytes;
    }
  }

  // A position window's F6 on each of its rows, in futures of gold and in a stock held on
  // margin and (open) in a spot account: the chart gets the position of each row, sold
  // first (1) or bought first (2).
  static Shown PositionsOf(bool closed) {
    Install();
    const std::vector<Book> books =
        closed ? std::vector<Book>{{"$$13", "PP11", {kSoldClosed, kBoughtClosed}}, {"$$17", "2914", {kSoldClosed, kBoughtClosed}}}
               : std::vector<Book>{{"$$13", "PP11", {kSoldOpen, kBoughtOpen}},
                                   {"$$17", "2914", {kSoldOpen, kBoughtOpen}},
                                   {"$$14", "2914", {kBoughtOpen}}};
    Shown out;
    const std::vector<std::int16_t> accounts{1, 1};
    for (const Book& b : books) {
      WriteBook(b);
      const std::string folder = Env().DataDir + b.folder + "\\";
      std::set<int> got;
      for (int row = 1; row <= static_cast<int>(b.kinds.size()); ++row) {
        const std::string name = std::string(closed ? "落玉一覧" : "建玉一覧") + " " + b.folder + " " + b.code +
                                 " F6 on row " + std::to_string(row);
        const Source source = Window([closed, accounts, folder] {
          if (closed)
            Openers().Trading.HistShow(folder, 1, accounts, 2, 0, kChartDate);
          else
            Openers().Trading.GoodShow(folder, 1, accounts, 2, kChartDate);
        });
        std::set<int> kinds;
        bool drawn = true;
        ReadOpened(name, source, Keys(Qt::Key_Down, row - 1, Qt::Key_F6), out, [&kinds, &drawn](FormGrph* w) {
          kinds.insert(w->state().position.kind);
          w->Redraw(7);
          ChildFrame::Settle();
          drawn = drawn && PositionLevelsOf(w->state()).shown;
        });
        // The chart draws the lines of a commodity's position (class 1 or 2), not a stock's.
        if (!drawn && std::string(b.code) == "PP11") out.push_back({name, {}, {}, {"the position's lines are not drawn"}});
        if (kinds.size() != 1) out.push_back({name, {}, {}, {"the chart got no position, or another each time"}});
        got.insert(kinds.begin(), kinds.end());
      }
      // The window lists its rows in its own order: its rows hand over every kind it holds.
      std::set<int> want;
      for (const int k : b.kinds) want.insert(k == kSoldOpen || k == kSoldClosed ? 1 : 2);
      if (got != want) out.push_back({b.folder, {}, {}, {"the charts did not get a position of each kind the window holds"}});
    }
    return out;
  }
  static Shown OpenPositions() { return PositionsOf(false); }
  static Shown ClosedPositions() { return PositionsOf(true); }

  // The data sheet's and the price entry's F6 at the chart date, and the month list's on a
  // row ten days back.
  static Shown Sheets() {
    Install();
    Shown out;
    const int k = Months(kGold, kChartDate);
    ReadOpened("data sheet F6", Window([k] { Openers().Sheets.ListShow(1, "", kGold, kChartDate, k); }),
               Keys(Qt::Key_F6, 0, Qt::Key_F6), out);
    ReadOpened("price entry F6", Window([k] { Openers().MarketData.RegsShow(1, "", kGold, kChartDate, k); }),
               Keys(Qt::Key_F6, 0, Qt::Key_F6), out);
    // The month list marks a day by a click on its date (the sixth row), and F6 opens its
    // chart.
    const Step marked = [](QWidget* from) {
      if (auto* grid = from ? from->findChild<Grid*>(QStringLiteral("Grid1_0")) : nullptr; grid && grid->rows() > 6) {
        int y = 0;
        for (int r = 0; r < 5; ++r) y += grid->rowHeight(r) / 15;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(grid->colWidth(0) / 30, y + grid->rowHeight(5) / 30));
      }
      Press(from, Qt::Key_F6);
    };
    ReadOpened("month list F6 on a day marked back",
               Window([k] { Openers().Sheets.ListLineShow(1, "", kGold, kChartDate, k, 1, 0); }), marked, out,
               [&out](FormGrph* w) {
                 if (w->state().date >= kChartDate)
                   out.push_back({"month list F6", {}, {}, {"the chart opened at " + std::to_string(w->state().date) + ", not the marked row's day"}});
               });
    return out;
  }

  // The option board of the 日経225 call and its option list: the chart of the underlying.
  static Shown Options() {
    Install();
    Shown out;
    const int option = CodeIndex("TB41");
    const int k = Months(option, kChartDate);
    const Source board = Window([option, k] { Openers().Sheets.ContShow(1, 1, 0, option, kChartDate, k, 0); });
    ReadOpened("option board F6", board, Keys(Qt::Key_F6, 0, Qt::Key_F6), out);
    ReadOpened("option list F6", [board](ChildFrame& frame) -> QWidget* {
      QWidget* from = board(frame);
      if (!from) return nullptr;
      // The board lists its option lines about the first month's at-the-money strike: the
      // nearest month of the index option has no futures of its own month, and the user
      // steps to a month that has (Down on the board).
      auto* c = dynamic_cast<FormCont*>(from);
      for (int m = 0; c && m <= c->model().board.iTUKI && c->model().grids.options.rows() <= 1; ++m) {
        c->ContKey(KeyCodes.Down);
        ChildFrame::Settle();
      }
      // The first option line with prices that day (the price grid of the options), chosen,
      // and F1 (Enter) on it.
      auto* lines = from->findChild<Grid*>(QStringLiteral("Grid1_3"));
      if (!lines || !c) return nullptr;
      const auto& table = c->model().board.f3DT2;
      for (std::size_t r = 1; r < table.size(); ++r)
        if (std::any_of(table[r].begin() + 1, table[r].begin() + 13, [](double v) { return v != 0; })) {
          lines->setRow(static_cast<int>(r));
          break;
        }
      QTest::keyClick(lines, Qt::Key_F1);
      ChildFrame::Settle();
      QWidget* list = Newest(frame);
      if (auto* l = dynamic_cast<FormContLine*>(list)) ChildFrame::RunUntil([l] { return l->model().rows.count > 0; }, 2000);
      return list == from ? nullptr : list;
    }, Keys(Qt::Key_F6, 0, Qt::Key_F6), out);
    return out;
  }

  // A pattern chosen in the chart's pattern list, as the user picks it.
  static bool ChoosePattern(FormGrph* w, int index) {
    auto* combo = w->findChild<QComboBox*>(QStringLiteral("ComboLine"));
    if (!combo || index < 0 || index >= combo->count()) return false;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    ChildFrame::Settle();
    return true;
  }
  static void Click(QWidget* in, const char* name) {
    if (auto* b = in->findChild<QAbstractButton*>(QString::fromLatin1(name)); b && b->isVisible() && b->isEnabled()) b->click();
    ChildFrame::Settle();
  }

  // The scan's settings panel (F6) with every indicator it lists shown with all its lines,
  // each applied (OK) and stored into the product's chart settings (記憶), and the whole
  // saved as a pattern (保存) under `pattern`.
  // What the scan stored: the indicators it shows, and the month choice.
  struct ScanStored {
    std::vector<int> indicators;
    int month = 0;
  };
  static ScanStored ScanStores(const std::string& pattern) {
    ScanStored stored;
    ChildFrame frame;
    const int k = Months(kGold, kChartDate);
    QWidget* sort = Window([k] { Openers().ChartData.SortShow(1, 0, "", kGold, kChartDate, k, -1, PositionNone); })(frame);
    if (!sort) {
      ADD_FAILURE() << "the scan did not open";
      return stored;
    }
    ChildFrame::RunUntil([sort] { return !sort->findChild<QWidget*>(QStringLiteral("PictureRead")) ||
                                         !sort->findChild<QWidget*>(QStringLiteral("PictureRead"))->isVisible(); });
    Press(sort, Qt::Key_F6);
    auto* menu = sort->findChild<QComboBox*>(QStringLiteral("ComboMenu"));
    if (!menu || !menu->isVisible()) {
      ADD_FAILURE() << "the scan's settings panel did not open";
      return stored;
    }
    // The indicator F6 opens the panel on and the first of each other group of the list
    // (the price panel's lines, 指数, 売買), each shown with every line it has; then the
    // month page's last month (先限).
    const FrameState& f = ZanoFrame();
    const auto indicatorOf = [&f](int e) { return e >= 0 && static_cast<std::size_t>(e) < f.IndexOrder.size() ? f.IndexOrder[static_cast<std::size_t>(e)] : 0; };
    const auto groupOf = [&f](int i) { return i >= 1 && i <= kIndexMax ? f.IndexGroup[static_cast<std::size_t>(i)] : -1; };
    std::vector<int> entries{menu->currentIndex()};
    std::set<int> groups{groupOf(indicatorOf(menu->currentIndex()))};
    for (int e = 1; e < menu->count(); ++e)
      if (indicatorOf(e) > 0 && groups.insert(groupOf(indicatorOf(e))).second) entries.push_back(e);
    entries.push_back(0);
    for (const int e : entries) {
      menu->setCurrentIndex(e);
      ChildFrame::Settle();
      if (e == 0) {
        for (int b = 0; b <= 16; ++b)
          if (auto* o = sort->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(b)); o && o->isVisible()) stored.month = b;
        if (auto* o = sort->findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(stored.month))) o->click();
      } else {
        stored.indicators.push_back(indicatorOf(e));
      }
      // The first period's box last: ticked, it holds the others as they are.
      for (const int b : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1}) {
        auto* box = sort->findChild<QCheckBox*>(QStringLiteral("Check1_%1").arg(b));
        if (box && box->isVisible() && box->isEnabled() && !box->isChecked()) box->click();
      }
      Click(sort, "CommandMenuDraw");
      Click(sort, "CommandMenuWrite");
    }
    Click(sort, "CommandMenuEsc");
    auto* line = sort->findChild<QComboBox*>(QStringLiteral("ComboLine"));
    if (!line) {
      ADD_FAILURE() << "the scan has no pattern list";
      return stored;
    }
    line->setEditText(cp932ToQString(pattern));
    ChildFrame::Settle();
    Click(sort, "CommandDays_1");
    return stored;
  }
  // The chart shows what the scan stored: its indicators, and (from the product's
  // settings) its month.
  static void ShowsStored(FormGrph* w, const ScanStored& stored, bool month, const std::string& where, Shown& out) {
    std::string missing;
    for (const int i : stored.indicators)
      if (!(w->state().words[static_cast<std::size_t>(i)] & 0x80)) missing += " " + std::to_string(i);
    if (!missing.empty()) out.push_back({where, {}, {}, {"the chart does not show the indicators the scan stored:" + missing}});
    if (month && w->state().words[0] != stored.month)
      out.push_back({where, {}, {}, {"the chart's month choice is not the one the scan stored"}});
  }

  // What the scan hands the chart: the chart from the command string in the product's
  // settings the scan stored, and with the pattern it saved chosen in the chart's list.
  static Shown Scan() {
    Install();
    const std::string pattern = "走査の型"_sj;
    const ScanStored stored = ScanStores(pattern);
    if (stored.indicators.empty()) ADD_FAILURE() << "the scan stored no indicator";
    Shown out;
    const Step lead = [](QWidget*) { LeadGrph("", "PP11", 0); };
    ReadOpened("the scan's settings", {}, lead, out,
               [&](FormGrph* w) { ShowsStored(w, stored, true, "the scan's settings", out); });
    ReadOpened("the scan's pattern", {}, lead, out, [&](FormGrph* w) {
      auto* combo = w->findChild<QComboBox*>(QStringLiteral("ComboLine"));
      if (!combo || !ChoosePattern(w, combo->findText(cp932ToQString(pattern))))
        out.push_back({"the scan's pattern", {}, {}, {"the chart's pattern list has no pattern the scan saved"}});
      ShowsStored(w, stored, false, "the scan's pattern", out);
    });
    return out;
  }

  // The signal test of the shipped pattern 移動平均＋ＲＳＩ run (the signal panel opened,
  // 検索開始): its marks, strip and summary over the chart.
  static Shown Signal() {
    Install();
    Shown out;
    ReadOpened("signal test", {}, [](QWidget*) { LeadGrph("", "PP11", 0); }, out, [&out](FormGrph* w) {
      if (!ChoosePattern(w, 1)) out.push_back({"signal test", {}, {}, {"the chart lists no pattern with conditions"}});
      for (const char* name : {"CommandSign", "CommandSEEK"}) Click(w, name);
      auto* seek = w->findChild<QPushButton*>(QStringLiteral("CommandSEEK"));
      if (!seek || seek->text() != QStringLiteral("検索終了"))
        out.push_back({"signal test", {}, {}, {"the signal test shows no results"}});
      // Its strip and summary stand over the title row, right of the title's eighty columns.
      TextRecorder rec(AreaPicture(w));
      w->Redraw(7);
      ChildFrame::Settle();
      const QRect room = Area(w)->rect();
      const int stripLeft = CellWidth * 80 + 2 + SignSummaryShift(room.width());
      const auto texts = rec.Texts(room);
      if (std::none_of(texts.begin(), texts.end(), [&](const ShownText& t) { return t.rect.top() <= 1 && t.rect.left() >= stripLeft; }))
        out.push_back({"signal test", {}, {}, {"the signal test's strip is not drawn over the title row"}});
    });
    return out;
  }

  // The quotes window: the chart of a panel's product, with no month count.
  static Shown Quotes() {
    Install();
    Shown out;
    ReadOpened("quotes window", Window([] { Openers().Comms.HttpRealShow(); }), [](QWidget* from) {
      if (auto* real = dynamic_cast<FormHttpReal*>(from)) real->RealGrph("PP11");
    }, out);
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

// The faults the openers' rows find that are not mended yet; each goes when its fault is.
const char* ChartOpenerFault(const std::string& failure) {
  if (failure.rfind("signal test, ", 0) == 0 && failure.find(", key . x 1") != std::string::npos &&
      failure.find("not inside its room") != std::string::npos)
    return "open: with the signal test's results over the chart, the chart area is lower than the price-scale "
           "panel (\".\"), whose last row and buttons the area cuts off";
  return nullptr;
}

// Every call of the chart opener in the program's source has a row that opens the chart as
// it does, and every row the table names is a row of the sweep.
TEST(ChartOpenerInventory, EveryCallOfTheChartOpenerHasARow) {
  namespace fs = std::filesystem;
  const std::regex call(R"(ChartData\s*\.\s*GrphShow\s*\()");
  // The chart window's creator, which only the opener calls.
  const std::regex creator(R"((ChartCreators\(\)\s*\.\s*Grph\s*\(|[^:A-Za-z_]GrphCreate\s*\())");
  const fs::path top = fs::path(ZANO_SOURCE_DIR);
  std::set<std::string> calling, creating;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(top / "src")) {
    const fs::path& file = entry.path();
    if (!entry.is_regular_file() || (file.extension() != ".cpp" && file.extension() != ".h")) continue;
    ++files;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
      const std::size_t comment = line.find("//");
      const std::string code = comment == std::string::npos ? line : line.substr(0, comment);
      const std::string name = file.lexically_relative(top).generic_string();
      if (std::regex_search(code, call)) calling.insert(name);
      if (std::regex_search(code, creator) && code.find("QWidget* GrphCreate(") == std::string::npos) creating.insert(name);
    }
  }
  ASSERT_GT(files, 100) << "the program's source was not found under " << ZANO_SOURCE_DIR;
  std::set<std::string> rows;
  for (const FigureRow& r : ChartFigureRows()) rows.insert(r.name);
  std::set<std::string> mapped;
  for (const ChartOpenerEntry& e : ChartOpenerTable()) {
    mapped.insert(e.file);
    EXPECT_TRUE(calling.count(e.file)) << e.file << " opens no chart any more: its entry goes";
    EXPECT_TRUE(rows.count(e.row)) << e.file << ": the sweep has no row " << e.row;
  }
  for (const std::string& file : calling) EXPECT_TRUE(mapped.count(file)) << file << " opens a chart and has no row in the chart sweep";
  for (const auto& [state, row] : ChartStateTable()) EXPECT_TRUE(rows.count(row)) << state << ": the sweep has no row " << row;
  for (const std::string& file : creating)
    EXPECT_EQ(file, "src/chartdata/load/ProcGRPH.cpp") << file << " makes a chart window past the opener";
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
          Row("ChartPointerReadout", ChartPlace::Pointer, false),
          // The chart as each opener of the program opens it (ChartOpenerTable).
          Row("ChartOpenersMenu", ChartOpenerPlace::Menu),
          Row("ChartOpenersOpenPositions", ChartOpenerPlace::OpenPositions),
          Row("ChartOpenersClosedPositions", ChartOpenerPlace::ClosedPositions),
          Row("ChartOpenersSheets", ChartOpenerPlace::Sheets),
          Row("ChartOpenersOptions", ChartOpenerPlace::Options),
          Row("ChartOpenersQuotes", ChartOpenerPlace::Quotes),
          Row("ChartOpenersScan", ChartOpenerPlace::Scan),
          Row("ChartSignalTest", ChartOpenerPlace::Signal, true, false, ChartOpenerFault)};
}

}  // namespace zano::test
