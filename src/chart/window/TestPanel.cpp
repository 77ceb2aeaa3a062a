// The threshold test panel and the window's side of its search.
#include "window/TestPanel.h"

#include "Cp932.h"
#include "Seams.h"
#include "panels/IndexPanel.h"
#include "panels/TradePanel.h"
#include "screen/CellScreen.h"
#include "types/PriceOverlays.h"
#include "Picture.h"
#include "window/IndexMenuPanel.h"
#include "window/ResultList.h"
#include "windows/FormHelpers.h"

#include <QComboBox>
#include <algorithm>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zano {

namespace {

// Pitch of one line of boxes. The boxes themselves are kRow - 2 = 22 high, which leaves 2 pixels
// between lines.
constexpr int kRow = 24;
// kCaseW and kEndW are least widths: CaseWidth and EndWidth widen them when the font or the texts
// ask for more. The other widths are fixed.
constexpr int kTextW = 28, kCaseW = 92, kDataW = 30, kEndW = 62, kGap = 2;

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }
std::string S(const QString& text) { return qStringToCp932(text); }

// The range check matters because QComboBox takes an index outside its list as "nothing selected";
// Rule would then read -1 back and hand it on to the condition tables.
void SetIndex(QComboBox* box, int index) {
  if (index >= 0 && index < box->count()) box->setCurrentIndex(index);
}

}  // namespace

TestPanel::TestPanel(QWidget* parent, TestPanelHooks hooks) : AreaPanel(parent), hooks_(std::move(hooks)) {
  setObjectName(QStringLiteral("PictureTest"));
  // Seven boxes a row in the settings panel's width: the small font shows more of the
  // operator texts.
  setFont(ScreenFontAt(9));

  const auto text = [this](const QString& name) {
    auto* t = new QLineEdit(this);
    t->setObjectName(name);
    // Every text box reports to eventFilter, which acts when a box loses the focus.
    t->installEventFilter(this);
    return t;
  };
  const auto combo = [this](const QString& name, const std::vector<std::string>& items) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    for (const std::string& item : items) c->addItem(Q(item));
    // The texts are longer than the box: the list shows them whole.
    c->view()->setMinimumWidth(220);
    return c;
  };
  // Index 0 is a row's first condition, index 1 its second; Min is the sell row, Max the buy row.
  for (std::size_t i = 0; i < 2; ++i) {
    const QString k = QString::number(i);
    textTestMin_[i] = text(QStringLiteral("TextTestMin_") + k);
    comboCaseMin_[i] = combo(QStringLiteral("ComboCaseMin_") + k, ThresholdOperators());
    textDataMin_[i] = text(QStringLiteral("TextDataMin_") + k);
    textTestMax_[i] = text(QStringLiteral("TextTestMax_") + k);
    textTestMax_[i]->hide();  // the sell row's thresholds serve both rows
    comboCaseMax_[i] = combo(QStringLiteral("ComboCaseMax_") + k, ThresholdOperators());
    textDataMax_[i] = text(QStringLiteral("TextDataMax_") + k);
  }
  comboEndMin_ = combo(QStringLiteral("ComboEndMin"), ThresholdSellLinks());
  comboEndMax_ = combo(QStringLiteral("ComboEndMax"), ThresholdBuyLinks());
  // Connected only after the lists are filled: the first item added to an empty combo box changes
  // its current index, and LinkShown would then run on labels that do not exist yet.
  connect(comboEndMin_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { LinkShown(); });
  connect(comboEndMax_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { LinkShown(); });
  labelTestMin_ = new QLabel(QStringLiteral("が(= 売)"), this);
  labelTestMin_->setObjectName(QStringLiteral("LabelTestMin"));
  labelTestMax_ = new QLabel(QStringLiteral("が(= 買)"), this);
  labelTestMax_->setObjectName(QStringLiteral("LabelTestMax"));
  label4_ = new QLabel(QStringLiteral("#1-9=9日前の指数1 ～ #1+9=9日後の指数1、#2-9=9日前の指数2 ～ #2+9=9日後の指数2"), this);
  label4_->setObjectName(QStringLiteral("Label4"));
  label4_->setWordWrap(true);
  command4_ = new QPushButton(QStringLiteral("検索開始"), this);
  command4_->setObjectName(QStringLiteral("Command4"));
  connect(command4_, &QPushButton::clicked, this, [this] { Search(); });
  listTest_ = MakeResultList(this, QStringLiteral("ListTest_0"));

  // Needs every condition box and label in place, since it ends in LinkShown. The size comes after
  // them too, because sizeHint measures the combo boxes and labels.
  SetRule(ThresholdDefaults());
  resize(sizeHint());
  hide();
}

QSize TestPanel::sizeHint() const { return {420, HeightFor(420)}; }

// Both forms leave the list the same height. Beside: rows end at 4 + 2 × 24 = 52, the list starts
// at 86 and gets 232 - 54 - 36 = 142. Under: rows end at 100 and the list gets 280 - 102 - 36 =
// 142.
int TestPanel::HeightFor(int width) const { return 232 + (SecondBeside(width) ? 0 : 2 * kRow); }

int TestPanel::CaseWidth() const {
  // An operator box shows the longest operator whole, whichever is chosen.
  return std::max(kCaseW, comboCaseMin_[0]->sizeHint().width());
}

// One width for both link boxes, so the second conditions of the two rows start in the same
// column.
int TestPanel::EndWidth() const {
  return std::max({kEndW, comboEndMin_->sizeHint().width(), comboEndMax_->sizeHint().width()});
}

// Must add up the same widths and gaps that resizeEvent places, or a row would be cut off or
// broken needlessly. With the least widths the first condition takes 224 and the second 156 plus
// the wider label, so at width 420 a label of up to 38 fits. Taking the wider label makes both
// rows break alike.
bool TestPanel::SecondBeside(int width) const {
  const int first = 4 + kTextW + CaseWidth() + kDataW + EndWidth() + 4 * kGap;
  const int second = kTextW + CaseWidth() + kDataW + 3 * kGap +
                     std::max(labelTestMin_->sizeHint().width(), labelTestMax_->sizeHint().width());
  return first + second <= width - 2;
}

void TestPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const int w = width();
  // Each row: threshold, operator, operand, link, then the second threshold, operator,
  // operand and the row's closing words, beside the first condition where they fit, else
  // on a line of their own under it.
  const bool beside = SecondBeside(w);
  int y = 4;
  // Places one row and moves y past it, by one line or by two when the second condition goes under
  // the first. Hidden boxes are placed as well, so LinkShown only has to switch visibility and
  // needs no new layout.
  const auto row = [&](QLineEdit* t0, QComboBox* c0, QLineEdit* d0, QComboBox* end, QLineEdit* t1, QComboBox* c1,
                       QLineEdit* d1, QLabel* label) {
    int x = 4;
    const auto put = [&](QWidget* widget, int width) {
      widget->setGeometry(x, y, width, kRow - 2);
      x += width + kGap;
    };
    put(t0, kTextW);
    put(c0, CaseWidth());
    put(d0, kDataW);
    put(end, EndWidth());
    if (!beside) {
      x = 4;
      y += kRow;
    }
    put(t1, kTextW);
    put(c1, CaseWidth());
    put(d1, kDataW);
    label->setGeometry(x, y, std::max(0, w - x - 2), kRow - 2);
    y += kRow;
  };
  row(textTestMin_[0], comboCaseMin_[0], textDataMin_[0], comboEndMin_, textTestMin_[1], comboCaseMin_[1],
      textDataMin_[1], labelTestMin_);
  // The hidden buy thresholds keep their room, which lines the buy row's operators up with the
  // sell row's.
  row(textTestMax_[0], comboCaseMax_[0], textDataMax_[0], comboEndMax_, textTestMax_[1], comboCaseMax_[1],
      textDataMax_[1], labelTestMax_);
  const int below = y + 2;
  command4_->setGeometry(w - 88, below, 84, kRow);
  label4_->setGeometry(4, below, std::max(0, w - 96), 30);
  listTest_->setGeometry(4, below + 32, std::max(0, w - 8), std::max(0, height() - below - 36));
}

// Slots in the rule: cases 0-1 sell operators, 2 sell link, 4-5 buy operators, 6 buy link; texts
// 0-1 sell operands, 2-3 buy operands, 4-5 sell thresholds, 6-7 buy thresholds. Hidden second
// conditions are read too, so their contents survive a change of link. SetRule must use the same
// slots.
ThresholdRule TestPanel::Rule() const {
  ThresholdRule r;
  for (std::size_t i = 0; i < 2; ++i) {
    r.cases[i] = comboCaseMin_[i]->currentIndex();
    r.cases[4 + i] = comboCaseMax_[i]->currentIndex();
    r.texts[i] = S(textDataMin_[i]->text());
    r.texts[2 + i] = S(textDataMax_[i]->text());
    r.texts[4 + i] = S(textTestMin_[i]->text());
    r.texts[6 + i] = S(textTestMax_[i]->text());
  }
  r.cases[2] = comboEndMin_->currentIndex();
  r.cases[6] = comboEndMax_->currentIndex();
  return r;
}

void TestPanel::SetRule(const ThresholdRule& r) {
  for (std::size_t i = 0; i < 2; ++i) {
    SetIndex(comboCaseMin_[i], r.cases[i]);
    SetIndex(comboCaseMax_[i], r.cases[4 + i]);
    textDataMin_[i]->setText(Q(r.texts[i]));
    textDataMax_[i]->setText(Q(r.texts[2 + i]));
    textTestMin_[i]->setText(Q(r.texts[4 + i]));
    textTestMax_[i]->setText(Q(r.texts[6 + i]));
  }
  SetIndex(comboEndMin_, r.cases[2]);
  SetIndex(comboEndMax_, r.cases[6]);
  // Called outright because the combo boxes signal only a changed index; a rule with the same
  // links would otherwise not pass through here.
  LinkShown();
}

void TestPanel::Load(const DaysTables& t, int indicator) { SetRule(ThresholdRule::Of(t, indicator)); }

void TestPanel::Store(DaysTables& t, int indicator) const { Rule().Into(t, indicator); }

void TestPanel::LinkShown() {
  // Links 0 and 1 stand for a row of one condition; from 2 on the second one counts.
  const bool sell = comboEndMin_->currentIndex() > 1, buy = comboEndMax_->currentIndex() > 1;
  for (QWidget* w : std::initializer_list<QWidget*>{comboCaseMin_[1], textTestMin_[1], textDataMin_[1], labelTestMin_})
    w->setVisible(sell);
  // textTestMax_[1] is left out on purpose: showing it here would bring up a threshold box that is
  // meant to stay hidden.
  for (QWidget* w : std::initializer_list<QWidget*>{comboCaseMax_[1], textDataMax_[1], labelTestMax_}) w->setVisible(buy);
}

void TestPanel::ShowResults(const std::vector<std::string>& lines) {
  listTest_->clear();
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) listTest_->addItem(Q(*it));
}

namespace {
// The most the list gives up where the chart area is short: it keeps two of its lines.
constexpr int kListGivesUp = 120;
}  // namespace

// Only the list can shrink, as resizeEvent places everything above it from the top at fixed
// heights. With the conditions side by side this is 232 - 120 = 112.
int TestPanel::LeastHeight(int width) const { return HeightFor(width) - kListGivesUp; }

void TestPanel::PlaceAt(const QRect& place) {
  // As high as its rows ask, within the chart area under it: the list gives up the rest.
  const int room = parentWidget() ? parentWidget()->height() - place.y() : place.height();
  // The least height wins over the room. A place 232 high at the top of a 200-high area gives 200;
  // at y = 150 only 50 are left, and the panel still gets 112.
  setGeometry(place.x(), place.y(), place.width(),
              std::min(place.height(), std::max(room, LeastHeight(place.width()))));
}

// The height is worked out from the width again, not taken from height(), because PlaceAt may have
// left the panel shortened.
void TestPanel::GrphCalc() { OpenAt(QRect(0, 0, width(), HeightFor(width()))); }

void TestPanel::OpenUnder(const QRect& under) { OpenAt(QRect(0, 0, width(), HeightFor(width())), under); }

void TestPanel::Search() {
  // The search runs turns of the event loop, so a key or click can arrive here again before
  // hooks_.search returns; the flag stops a second search inside the first.
  if (searching_ || !hooks_.search) return;
  searching_ = true;
  command4_->setEnabled(false);
  hooks_.search();
  command4_->setEnabled(true);
  searching_ = false;
}

bool TestPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (std::size_t i = 0; i < 2; ++i) {
      if (watched == textTestMin_[i]) {
        textTestMin_[i]->selectAll();
        // Copies the sell threshold to the hidden buy box of the same index. SetRule does not pass
        // this way, so a loaded rule keeps its own buy thresholds until the sell box loses the
        // focus.
        textTestMax_[i]->setText(textTestMin_[i]->text());
      }
    }
    if (auto* t = qobject_cast<QLineEdit*>(watched)) t->selectAll();
  }
  return QFrame::eventFilter(watched, event);
}

// ---- 検索開始 ---------------------------------------------------------------------------------

void ThresholdDrawLine(const PassContext& pass, int indicator, int line, const std::array<int, 3>& periods,
                       const PanelTables& tables, Picture& on) {
  // Works on a copy, so the changes below do not reach the caller's context, which serves every
  // candidate of the search.
  PassContext c = pass;
  // Whichever of the three panels the indicator's routine draws on, it lands on the test picture.
  c.price = c.index = c.trade = &on;
  c.layout &= ~8;
  c.valueRows = nullptr;  // a candidate is no row of the value list
  const int period = line >= 1 && line <= 3 ? periods[static_cast<std::size_t>(line - 1)] : 0;
  switch (indicator) {
    case 1:
      DrawRSI(c, tables, line, period);
      break;
    case 2:
      DrawAverage(c, line, period, 1.0, tables.values, tables.signMarks, on);
      break;
    case 8:
      DrawKairi(c, tables, line, period);
      break;
    case 11:
      DrawSTO(c, tables, periods[0], periods[1], periods[2]);
      break;
    case 12:
      DrawRCI(c, tables, line, period);
      break;
    case 29: {
      // The slot lives for this one drawing, so nothing DrawVR leaves in it reaches the chart's
      // own.
      TradeSlot slot;
      DrawVR(c, slot, line, period, tables);
      break;
    }
    default:
      break;
  }
}

// Only menuPanel may be null; state, surface, panel, results and the pictures used must be set.
ThresholdSearchResult ThresholdSearchRun(const ThresholdSearchWindow& w, int n) {
  ChartState& s = *w.state;
  const ThresholdRule rule = w.panel->Rule();
  // Comes before the check below, so the rule is kept in the tables even when the search is
  // refused.
  rule.Into(s.days, n);
  const int mode = rule.SearchMode();
  if (!ThresholdSearchApplies(n, mode)) {
    tellUser(QStringLiteral("チャート表示"), Q(ThresholdSearchRefusal(n, mode)), MbInformation);
    ThresholdSearchResult none;
    none.mode = mode;
    return none;
  }

  // The picture lies exactly over the panel that shows the indicator.
  PictureWidget* work = w.grph[0];
  PictureWidget* under = w.grph[static_cast<std::size_t>(ThresholdPanelOf(n))];
  // The widget and its picture are sized separately; both take the panel's size so that a
  // candidate's points fall where the indicator's own would.
  work->setGeometry(under->geometry());
  work->picture().resize(under->width(), under->height());
  work->raise();
  // A panel laid aside for want of room shows no candidates.
  work->setVisible(under->isVisible());

  ThresholdSearchInput in;
  in.indicator = n;
  in.rule = rule;
  // Periods are numbered from 1; entry 0 is not filled here.
  for (int k = 1; k <= 16; ++k) in.periods[static_cast<std::size_t>(k)] = s.days.Number[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)];
  const BarSet bars = s.bars;
  in.chart.chart = w.chart;
  // Calculation and drawing must both point at the copy, here and in pass, or lines computed from
  // one set of bars could be drawn over another. The copy lives until this function returns, which
  // is after the search ends.
  in.chart.chart.bars = &bars;
  in.chart.settings = w.settings;
  PassContext pass = PassContextOf(s, *w.surface);
  pass.bars = &bars;
  in.chart.lastShown = pass.lastShown;
  in.plane = (s.words[static_cast<std::size_t>(n)] & 0x200) != 0 ? 1 : 0;

  work->picture().setBackColor(pass.back);
  ThresholdSearchHooks hooks;
  hooks.clear = [&] {
    // update() only asks for a repaint; the picture reaches the screen when the yield hook lets
    // the event loop run.
    work->picture().clear();
    work->update();
  };
  hooks.draw = [&](int line, const std::array<int, 3>& periods, const PanelTables& t) {
    ThresholdDrawLine(pass, n, line, periods, t, work->picture());
    work->update();
  };
  hooks.yield = [] { QCoreApplication::processEvents(); };
  hooks.clear();
  w.panel->ShowResults({});
  // A reference into the window's results, so what the search writes stays with the indicator
  // after this run.
  std::vector<std::string>& listing = w.results->Of(n);
  SignDays days;
  const ThresholdSearchResult r = ThresholdSearch(in, listing, hooks, days);

  // Entries of 0 or below name no line: from 3, 0 and 12 the settings panel is given 3 and 12.
  std::vector<int> best;
  for (const int k : r.best)
    if (k > 0) best.push_back(k);
  if (w.menuPanel) w.menuPanel->TickLines(best);
  w.panel->ShowResults(listing);
  work->hide();
  return r;
}

}  // namespace zano
