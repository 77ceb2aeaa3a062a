// What a user can reach of a window at its present size.
#include "WindowReach.h"

#include "ChildFrame.h"
#include "Cp932.h"
#include "Grid.h"
#include "Panel3D.h"
#include "screen/CellScreen.h"
#include "windows/ListWindowShell.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zano::test {

namespace {

// The two lines are known by object name alone; a line named otherwise goes through the class
// tests of IsControl like any widget.
bool IsLine(const QWidget* w) {
  return w->objectName() == QStringLiteral("MsgLine") || w->objectName() == QStringLiteral("FunLine");
}

bool IsControl(const QWidget* w) {
  if (IsLine(w)) return true;
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
      qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QAbstractSlider*>(w))
    return true;
  // Lists, tables and grids; a view that scrolls other widgets is no control itself: what
  // it holds and its scroll bars are.
  if (qobject_cast<const QMdiArea*>(w) || qobject_cast<const QScrollArea*>(w)) return false;
  // Must come after the two exclusions, since QMdiArea and QScrollArea are QAbstractScrollAreas
  // themselves.
  if (qobject_cast<const QAbstractScrollArea*>(w)) return true;
  return false;
}

// The view whose page `w` lies on, when `w` is the viewport of a view that scrolls.
const QAbstractScrollArea* ScrolledBy(const QWidget* w) {
  const auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
  return area && area->viewport() == w ? area : nullptr;
}

std::string Named(const QWidget* w) {
  std::string name = (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
                         .toStdString();
  if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
    name += " \"" + b->text().toStdString() + "\"";
  return name;
}

// The controls the window shows, parts of other controls left out.
std::vector<const QWidget*> Controls(const QWidget* window) {
  std::vector<const QWidget*> controls;
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    // isVisibleTo asks whether the widget would show if `window` did, so the window may be checked
    // while hidden.
    if (!w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0 || !IsControl(w)) continue;
    // A control standing in another control is its part, such as the line edit of a spin box. The
    // search stops below `window`, so the type of the window itself does not matter.
    bool part = false;
    for (const QWidget* p = w->parentWidget(); p && p != window && !part; p = p->parentWidget())
      part = IsControl(p);
    // A window inside the window (a dialog over it) is its own.
    if (!part && w->window() == window->window()) controls.push_back(w);
  }
  return controls;
}

// The part of `w` the user sees, in the window's coordinates: its rectangle cut by each
// widget it stands in (a scrolled page by its view).
QRect Seen(const QWidget* w, const QWidget* window) {
  QRect r = w->rect();
  for (const QWidget* c = w; c && c != window; c = c->parentWidget()) {
    const QWidget* p = c->parentWidget();
    if (!p) break;
    // Moves r from the coordinates of c to those of p before cutting. A button 100 wide at x 80 in
    // a page 120 wide keeps x 80 to 119. A widget scrolled wholly out becomes an empty rectangle,
    // which intersects nothing.
    r = r.translated(c->pos()) & p->rect();
  }
  return r;
}

std::string Text(const std::string& cp932) { return cp932ToQString(cp932).toStdString(); }

}  // namespace

// Climbs from each control to the window and reports it at the first ancestor that cuts it, so a
// control gives at most one line; an empty result means none is out of reach.
std::string ControlsOutOfReach(const QWidget* window) {
  if (!window) return "no window";
  std::string faults;
  for (const QWidget* w : Controls(window)) {
    QRect r = w->rect();
    for (const QWidget* c = w; c != window; c = c->parentWidget()) {
      const QWidget* p = c->parentWidget();
      if (!p) break;
      r.translate(c->pos());
      if (const QAbstractScrollArea* view = ScrolledBy(p)) {
        // A page that scrolls is reached by scrolling, when the view lets it scroll that way.
        const bool across = view->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        const bool down = view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        const QRect page = p->rect();
        // A direction that cannot scroll must fit as it stands: on a page 100 wide with no
        // sideways scrolling, a control from x 90 to 119 is outside.
        const bool inside = (across || (r.left() >= page.left() && r.right() <= page.right())) &&
                            (down || (r.top() >= page.top() && r.bottom() <= page.bottom()));
        if (!inside) {
          faults += Named(w) + " outside " + Named(view) + "\n";
          break;
        }
        // From here on the viewport stands for the control: scrolling can bring the control into
        // it, so what remains to be asked is whether the viewport itself can be reached.
        r = QRect(QPoint(0, 0), p->size());
        continue;
      }
      if (!p->rect().contains(r)) {
        faults += Named(w) + (p == window ? std::string(" outside the window") : " outside " + Named(p)) + "\n";
        break;
      }
    }
  }
  return faults;
}

std::string ControlsCovering(const QWidget* window,
                             const std::function<bool(const QWidget*, const QWidget*)>& excused) {
  if (!window) return "no window";
  const std::vector<const QWidget*> controls = Controls(window);
  std::string faults;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QRect r = Seen(controls[i], window);
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i])) continue;
      // Each pair is asked about once, in the order of Controls, so `excused` has to know a pair
      // whichever way round it comes.
      if (excused && excused(controls[i], controls[j])) continue;
      if (r.intersects(Seen(controls[j], window))) faults += Named(controls[i]) + " over " + Named(controls[j]) + "\n";
    }
  }
  // Nothing the window shows lies on top of a line.
  for (const QWidget* line : controls) {
    if (!IsLine(line)) continue;
    const QRect r = Seen(line, window);
    // Siblings later in the children list are drawn above earlier ones, so only those after the
    // line can hide it. They need not be controls: a label or panel counts too, and `excused` is
    // not asked.
    const QObjectList& siblings = line->parentWidget()->children();
    for (qsizetype k = siblings.indexOf(const_cast<QWidget*>(line)) + 1; k < siblings.size(); ++k) {
      const auto* above = qobject_cast<const QWidget*>(siblings[k]);
      if (above && above->isVisibleTo(window) && !above->isWindow() && r.intersects(Seen(above, window)))
        faults += Named(above) + " over " + Named(line) + "\n";
    }
  }
  return faults;
}

std::string CaptionsCut(const QWidget* window) {
  if (!window) return "no window";
  std::string faults = ChildFrame::CutCaptions(window);
  for (const QComboBox* box : window->findChildren<QComboBox*>()) {
    if (!box->isVisibleTo(window) || box->currentText().isEmpty()) continue;
    if (box->isEditable()) {
      // An editable box that shows one of its items shows it whole in its text box; what
      // the user types there may run on.
      const QLineEdit* edit = box->lineEdit();
      QString text = box->currentText();
      // Text that matches no item was typed in and is left alone. The search comes before the
      // trailing spaces are cut, because items padded with spaces match only with them.
      if (!edit || box->findText(text) < 0) continue;
      while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QChar(0x3000))) text.chop(1);
      // Room left for the text: contents 60 wide without margins leave 56, so a text 57 wide is
      // cut.
      const QMargins m = edit->textMargins();
      // QLineEdit keeps two pixels each side of its text (its horizontal margin).
      if (edit->fontMetrics().horizontalAdvance(text) > edit->contentsRect().width() - m.left() - m.right() - 4)
        faults += Named(box) + " \"" + text.toStdString() + "\" is cut\n";
      continue;
    }
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.frame = box->hasFrame();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    QString text = box->currentText();
    while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QChar(0x3000))) text.chop(1);
    if (box->fontMetrics().horizontalAdvance(text) > field.width())
      faults += Named(box) + " \"" + text.toStdString() + "\" is cut\n";
  }
  // The cells of the tables and trees in view, which the view would elide.
  for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
    if (!view->isVisibleTo(window) || !view->model()) continue;
    // Leaves out lists and also the header views, which are item views themselves.
    if (!qobject_cast<const QTreeView*>(view) && !qobject_cast<const QTableView*>(view)) continue;
    const QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < model->rowCount(root); ++row) {
      for (int column = 0; column < model->columnCount(root); ++column) {
        const QModelIndex index = model->index(row, column, root);
        const QRect cell = view->visualRect(index);
        // Hidden rows and columns have no valid rectangle. A cell partly scrolled out is still
        // measured by its full width.
        if (!cell.isValid() || !view->viewport()->rect().intersects(cell)) continue;
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) continue;
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = cell;
        option.features |= QStyleOptionViewItem::HasDisplay;
        option.text = text;
        // The delegate is asked rather than the font, so that its margins count along with the
        // text.
        const int whole = view->itemDelegateForIndex(index)->sizeHint(option, index).width();
        if (whole > cell.width())
          faults += Named(view) + " row " + std::to_string(row) + " column " + std::to_string(column) + " \"" +
                    text.toStdString() + "\" is cut\n";
      }
    }
  }
  return faults;
}

std::string MessageLineFaults(QWidget* window) {
  if (!window) return "no window";
  auto* shell = dynamic_cast<ListWindowShell*>(window);
  const QWidget* line = window->findChild<QWidget*>(QStringLiteral("MsgLine"));
  if (!shell || !line || !line->isVisibleTo(window)) return {};
  const int columns = line->width() / CellWidth;
  const auto shown = [&] {
    const std::string row = shell->MsgLineCells().RowText(1);
    // A negative column count is raised to 0 before the cast, which would otherwise make it huge
    // and cut nothing.
    return row.substr(0, std::min<std::size_t>(row.size(), static_cast<std::size_t>(std::max(0, columns))));
  };
  std::string faults;
  const std::string row = shell->MsgLineCells().RowText(1);
  const auto at = static_cast<std::size_t>(columns);
  // Text is taken to cross the edge when the bytes on both sides of it are not blank: with 40
  // columns, bytes 39 and 40, counted from 0. A blank on either side means the text breaks there.
  if (columns > 0 && row.size() > at && row[at - 1] != ' ' && row[at] != ' ')
    faults += "the message line runs on past its edge: \"" + Text(row.substr(0, at)) + "|" + Text(row.substr(at)) + "\"\n";
  // Read before the redraw, which may rewrite the cells: a difference means the line was not drawn
  // for its present width. The line stays redrawn afterwards.
  const std::string before = shown();
  shell->MsgLineRedraw();
  const std::string afresh = shown();
  if (before != afresh)
    faults += "the message line reads \"" + Text(before) + "\", drawn for its width \"" + Text(afresh) + "\"\n";
  return faults;
}

std::string HeadsOffTheirColumns(const QWidget* window) {
  if (!window) return "no window";
  std::string faults;
  for (const Grid* grid : window->findChildren<Grid*>()) {
    if (!grid->isVisibleTo(window) || !grid->parentWidget()) continue;
    // The columns as the grid shows them, in its parent's pixels.
    std::vector<std::pair<int, int>> columns;
    // Adding the grid's x to its column positions makes them comparable with the heads, which are
    // its siblings. Columns of no width are left out.
    for (const GridModel::Line& c : grid->model().shownCols())
      if (c.size > 0) columns.emplace_back(grid->x() + c.pos, c.size);
    for (const QObject* child : grid->parentWidget()->children()) {
      const auto* head = qobject_cast<const Panel3D*>(child);
      // QRect's bottom is the last row inside, so a head that ends right above the grid has bottom
      // y - 1; one overlapping by a single pixel row still counts.
      if (!head || !head->isVisibleTo(window) || head->geometry().bottom() > grid->y()) continue;
      // A head over the row heads left of the grid, or over a grid beside this one, is not its.
      if (head->x() >= grid->geometry().right() || head->geometry().right() < grid->x()) continue;
      // Position and width may each be off by a pixel: for a column at 100, 50 wide, a head at 99,
      // 51 wide fits and one at 102 does not. A head spanning two columns of ordinary width
      // matches neither.
      const auto over = [&](const std::pair<int, int>& c) {
        return std::abs(c.first - head->x()) <= 1 && std::abs(c.second - head->width()) <= 1;
      };
      if (std::none_of(columns.begin(), columns.end(), over))
        faults += Named(head) + " \"" + Text(head->caption()) + "\" at " + std::to_string(head->x()) + "+" +
                  std::to_string(head->width()) + " stands over no column of " + Named(grid) + "\n";
    }
  }
  return faults;
}

void CheckControlsInReach(const QWidget* window) { EXPECT_EQ(ControlsOutOfReach(window), ""); }
void CheckControlsApart(const QWidget* window) { EXPECT_EQ(ControlsCovering(window), ""); }
void CheckCaptionsWhole(const QWidget* window) { EXPECT_EQ(CaptionsCut(window), ""); }
void CheckMessageLineWhole(QWidget* window) { EXPECT_EQ(MessageLineFaults(window), ""); }

// The message line comes last because its check redraws it; the others see the window as the test
// left it. HeadsOffTheirColumns is not among them and has to be called by itself.
void CheckWindowReach(QWidget* window) {
  CheckControlsInReach(window);
  CheckControlsApart(window);
  CheckCaptionsWhole(window);
  CheckMessageLineWhole(window);
}

bool MessageLineSaysUnread(const QWidget* window) {
  const auto* shell = dynamic_cast<const ListWindowShell*>(window);
  if (!shell) return false;
  // Searches the whole row of cells, not only the columns in view, so a phrase cut by a narrow
  // line is still found.
  const QString line = cp932ToQString(shell->MsgLineCells().RowText(1));
  return line.contains(QStringLiteral("読めません")) || line.contains(QStringLiteral("読み込めません"));
}

}  // namespace zano::test
