// The cursor and reference marks and the comparison table on the chart area.
#include "window/CursorMarksView.h"

#include "Cp932.h"
#include "screen/CellScreen.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <initializer_list>
#include <optional>

namespace zano {

namespace {

// How far the short marks reach above a bar's high and below its low, and their gap.
constexpr int kMarkReach = 128;
constexpr int kMarkGap = 4;

QLabel* MarkLabel(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setTextFormat(Qt::PlainText);
  l->setAttribute(Qt::WA_TransparentForMouseEvents);
  l->setFont(ScreenFontAt(9));
  l->hide();
  return l;
}

void SetLabel(QLabel* l, const std::string& text, const QColor& fore, const QColor* back) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, fore);
  if (back) p.setColor(QPalette::Window, *back);
  l->setPalette(p);
  l->setAutoFillBackground(back != nullptr);
  const QString q = cp932ToQString(text);
  if (l->text() != q) l->setText(q);
  l->adjustSize();
}

// A cursor or reference line of a lower panel: the panel's height with the marks on, a
// one-row tick at its top with them off; none when the panel is not shown.
void PanelLine(MarkLine* line, const QRect& panel, int x, bool on) {
  if (panel.isEmpty()) {
    line->hide();
    return;
  }
  line->Place(panel.left() + x, panel.top(), on ? panel.height() : CellHeight);
  line->show();
}

}  // namespace

int LabelX(const QLabel* l, int x, int barWidth, int panelLeft, int panelRight) {
  const int right = x + barWidth / 2 + 2;
  const int at = right + l->width() > panelRight ? x - barWidth / 2 - 2 - l->width() : right;
  return std::max(panelLeft, std::min(at, panelRight - l->width()));
}

void SeparateLabels(const std::vector<std::pair<QLabel*, QPoint>>& labels, const QRect& room, const QWidget* area,
                    const std::vector<QRect>& taken) {
  std::vector<QRect> placed = taken;
  for (const auto& [label, home] : labels) {
    if (!label || label->isHidden()) continue;
    const QPoint offset = label->parentWidget()->mapTo(area, QPoint(0, 0));
    const QRect at(home + offset, label->size());
    const auto clear = [&](const QRect& r) {
      return std::none_of(placed.begin(), placed.end(), [&](const QRect& p) { return p.intersects(r); });
    };
    // Its own place, or, where that runs past the room's top or bottom (a close at the
    // panel's foot puts the label on the legend row of the panel below), the nearest
    // place inside it; then the tops that clear one label placed before: just above it or
    // just below it.
    std::vector<int> tops{at.top(), std::max(room.top(), std::min(at.top(), room.bottom() + 1 - at.height()))};
    for (const QRect& p : placed) {
      tops.push_back(p.top() - at.height());
      tops.push_back(p.bottom() + 1);
    }
    std::optional<int> best;
    for (const int top : tops) {
      const QRect r(QPoint(at.left(), top), at.size());
      if (top < room.top() || r.bottom() > room.bottom() || !clear(r)) continue;
      if (!best || std::abs(top - at.top()) < std::abs(*best - at.top())) best = top;
    }
    // A label with no place clear of those before it is left out: over another it reads
    // as neither (the cursor's date still stands in the title row).
    if (!best) {
      label->move(home);
      label->hide();
      continue;
    }
    const QRect shown(QPoint(at.left(), *best), at.size());
    label->move(shown.topLeft() - offset);
    placed.push_back(shown);
  }
}

MarkLine::MarkLine(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void MarkLine::SetStyle(const QColor& colour, bool dotted) {
  if (colour == colour_ && dotted == dotted_) return;
  colour_ = colour;
  dotted_ = dotted;
  update();
}

void MarkLine::Place(int x, int top, int length) { setGeometry(x, top, 1, std::max(1, length)); }

void MarkLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!dotted_) {
    p.fillRect(rect(), colour_);
    return;
  }
  for (int y = 0; y < height(); y += 2) p.fillRect(0, y, 1, 1, colour_);
}

CursorMarksView::CursorMarksView(QWidget* chartArea) {
  for (int i = 0; i < 4; ++i) {
    line0_[static_cast<std::size_t>(i)] = new MarkLine(chartArea);
    line0_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Line0_%1").arg(i));
  }
  for (int i = 0; i < 2; ++i) {
    line1_[static_cast<std::size_t>(i)] = new MarkLine(chartArea);
    line1_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Line1_%1").arg(i));
    line2_[static_cast<std::size_t>(i)] = new MarkLine(chartArea);
    line2_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Line2_%1").arg(i));
  }
  cursorDate_ = MarkLabel(chartArea, QStringLiteral("Label1_0"));
  referenceDate_ = MarkLabel(chartArea, QStringLiteral("Label1_3"));
  for (int i = 0; i < 7; ++i) rows_[static_cast<std::size_t>(i)] = MarkLabel(chartArea, QStringLiteral("Label2_%1").arg(i));
}

void CursorMarksView::HideAll() {
  for (MarkLine* l : line0_) l->hide();
  for (MarkLine* l : line1_) l->hide();
  for (MarkLine* l : line2_) l->hide();
  cursorDate_->hide();
  referenceDate_->hide();
  for (QLabel* l : rows_) l->hide();
}

void CursorMarksView::Update(const ChartState& s, const PanelTables& t, const QRect& pricePanel,
                             const QRect& indexPanel, const QRect& tradePanel, bool ctrlHeld) {
  CursorMarksState& m = state_;
  if (!s.HasData() || pricePanel.isEmpty()) {
    HideAll();
    return;
  }
  // Over the panel pictures, which the window may have placed after these were made.
  for (QWidget* w : std::initializer_list<QWidget*>{line0_[0], line0_[1], line0_[2], line0_[3], line1_[0], line1_[1],
                                                     line2_[0], line2_[1], cursorDate_, referenceDate_})
    w->raise();
  for (QLabel* l : rows_) l->raise();

  const ChartPalette& pal = s.palette;
  const bool on = m.marksOn;
  const int width = pricePanel.width(), height = pricePanel.height();
  const int left = pricePanel.left(), top = pricePanel.top();
  // The part of the panel the chart area shows, which the date labels stay inside.
  const int visibleRight = std::min(left + width, cursorDate_->parentWidget()->width());
  const auto barX = [&](int bar) { return PassContext::ClipX(CursorBarX(s, bar, width)); };
  const auto priceY = [&](double p) { return top + PassContext::ClipY(CursorPriceY(s, p, height)); };
  const auto at = [](const std::vector<float>& v, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? v[static_cast<std::size_t>(i)] : 0.0f;
  };
  for (std::size_t i = 0; i < 4; ++i) line0_[i]->SetStyle(pal.Line0[i], on);
  for (std::size_t i = 0; i < 2; ++i) {
    line1_[i]->SetStyle(pal.Line1[i], on);
    line2_[i]->SetStyle(pal.Line2[i], on);
  }

  // The cursor bar. With the marks off the ticks still follow it: they are then all that
  // shows where the cursor is.
  const int xc = barX(s.cursor);
  const float close = at(s.bars.BarClose, s.cursor);
  if (on) {
    if (close > 0) {
      line0_[0]->Place(left + xc, priceY(at(s.bars.BarHigh, s.cursor)) - kMarkReach, kMarkReach - kMarkGap);
      line0_[2]->Place(left + xc, priceY(at(s.bars.BarLow, s.cursor)) + kMarkGap, kMarkReach - kMarkGap);
    } else {
      // A slot without a bar has no prices to measure from: the mark keeps its height.
      line0_[0]->move(left + xc, line0_[0]->y());
    }
    line0_[2]->setVisible(close > 0);
    const int date = s.cursor >= 0 && static_cast<std::size_t>(s.cursor) < s.bars.BarDate.size()
                         ? s.bars.BarDate[static_cast<std::size_t>(s.cursor)]
                         : 0;
    SetLabel(cursorDate_, CursorDateLabel(date), pal.Fore, &pal.Back);
    cursorDate_->move(LabelX(cursorDate_, left + xc, s.barWidth, left, visibleRight), priceY(close));
    cursorDate_->show();
  } else {
    line0_[0]->Place(left + xc, top, CellHeight);
    line0_[2]->Place(left + xc, top + height - CellHeight, CellHeight);
    line0_[2]->hide();
    cursorDate_->hide();
  }
  line0_[0]->show();
  PanelLine(line1_[0], indexPanel, xc, on);
  PanelLine(line2_[0], tradePanel, xc, on);

  // The reference bar.
  // New bars (another period, product or date) hold the reference date at another index
  // and with other prices: it is searched again in them.
  if (m.remark || (s.referenceDate != 0 && (m.referenceBar < 0 || m.markedLoads != s.loads))) Remark(s, m);
  if (s.referenceDate == 0 || m.referenceBar < 0) {
    line0_[1]->hide();
    line0_[3]->hide();
    line1_[1]->hide();
    line2_[1]->hide();
    referenceDate_->hide();
    for (QLabel* l : rows_) l->hide();
    return;
  }
  const int xr = barX(m.referenceBar);
  const auto& ref = m.referencePrices;
  if (on) {
    line0_[1]->Place(left + xr, priceY(ref[1]) - kMarkReach, kMarkReach - kMarkGap);
    line0_[3]->Place(left + xr, priceY(ref[2]) + kMarkGap, kMarkReach - kMarkGap);
    line0_[3]->show();
    SetLabel(referenceDate_, CursorDateLabel(s.referenceDate), pal.Label1Mark, &pal.Back);
    referenceDate_->move(LabelX(referenceDate_, left + xr, s.barWidth, left, visibleRight), priceY(ref[3]));
    referenceDate_->show();
  } else {
    line0_[1]->Place(left + xr, top, CellHeight);
    line0_[3]->Place(left + xr, top + height - CellHeight, CellHeight);
    line0_[3]->hide();
    referenceDate_->hide();
  }
  line0_[1]->show();
  PanelLine(line1_[1], indexPanel, xr, on);
  PanelLine(line2_[1], tradePanel, xr, on);

  // The comparison table, between two bars that carry prices: a slot past the last bar
  // (a date to come) has none to compare with.
  if (!ctrlHeld && close <= 0) {
    for (QLabel* l : rows_) l->hide();
    return;
  }
  if (!ctrlHeld) m.table = ComparisonRows(s, t, m);
  // The rows measured in their font: they stand as far apart as a row is high, and the
  // table as far from the panel's right edge as its widest row is wide.
  int tableWidth = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // On the chart's back colour, so that the bars behind do not run through the figures.
    SetLabel(rows_[i], m.table.rows[i], m.table.colours[i], &s.palette.Back);
    if (m.table.rows[i].empty()) continue;
    tableWidth = std::max(tableWidth, rows_[i]->width());
  }
  m.rowHeight = TableRowHeight();
  const TablePlace place = PlaceTable(m, width, height, tableWidth);
  const int x = left + std::max(0, place.left);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    QLabel* l = rows_[i];
    // Inside the price panel: a row that would reach into the panel below (a short panel)
    // is left out, and a row wider than the panel is cut at its right edge.
    l->resize(std::min(l->width(), left + width - x), l->height());
    const int y = top + place.top[i];
    l->move(x, y);
    l->setVisible(place.shown && y + l->height() <= top + height);
  }
}

int CursorMarksView::TableRowHeight() const {
  int high = 0;
  for (const QLabel* l : rows_) high = std::max(high, l->sizeHint().height());
  return std::max(high, QFontMetrics(rows_[0]->font()).height());
}

std::vector<QRect> CursorMarksView::TableRows() const {
  std::vector<QRect> out;
  for (const QLabel* l : rows_)
    if (l->isVisibleTo(l->parentWidget()) && !l->text().isEmpty()) out.push_back(l->geometry());
  return out;
}

MeasureLine::MeasureLine(QWidget* chartArea) : QWidget(chartArea) {
  setObjectName(QStringLiteral("Line3"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  hide();
}

void MeasureLine::Start(const QPoint& at) {
  start_ = end_ = at;
  setGeometry(parentWidget()->rect());
  raise();
  show();
  update();
}

void MeasureLine::MoveEnd(const QPoint& at) {
  end_ = at;
  update();
}

void MeasureLine::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(QPen(palette().color(QPalette::WindowText), 1));
  p.drawLine(start_, end_);
}

}  // namespace zano
