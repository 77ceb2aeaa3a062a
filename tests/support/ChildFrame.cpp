// The stand-in main frame of window tests.
#include "ChildFrame.h"

#include "screen/CellScreen.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <vector>

#include <gtest/gtest.h>

namespace zano::test {

// Puts up a real main window with an MDI area for forms under test, and offers checks on how those
// forms are laid out. While a ChildFrame lives, its window is the registered main frame and
// Frame().AddChild routes new forms into its area; the destructor takes both back. Settle runs
// between steps so that queued events have acted before a test looks. Overlaps and CutCaptions
// return their findings as text, empty when there are none, while the two Expect functions report
// straight to gtest.
ChildFrame::ChildFrame(QSize area) : window_(std::make_unique<QMainWindow>()) {
  window_->setObjectName(QStringLiteral("MDIZano"));
  area_ = new QMdiArea(window_.get());
  area_->setObjectName(QStringLiteral("MdiArea"));
  ChildAreaSetUp(area_);
  window_->setCentralWidget(area_);
  window_->resize(area);
  window_->show();
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  SetMainFrame(window_.get());
  // The hook sits in shared frame state, so it holds the area through a QPointer: once the area is
  // destroyed the pointer reads null and a call does nothing.
  Frame().AddChild = [a = QPointer<QMdiArea>(area_)](QWidget* form) {
    if (a) AddChildWindow(a, form);
  };
  Settle();
}

ChildFrame::~ChildFrame() {
  // The children go first, each with its own unload, while the frame still stands.
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    if (QWidget* form = sub->widget()) form->close();
    sub->close();
  }
  // Events queued by the closing run here, while the hook and the main frame are still registered
  // for handlers that use them.
  Settle();
  Frame().AddChild = nullptr;
  // A main frame that was registered after this one is left in place.
  if (MainFrame() == window_.get()) SetMainFrame(nullptr);
  window_.reset();
  Settle();
}

// Works only for a form that is the direct content of its sub window; null or a form parented
// elsewhere gives null.
QMdiSubWindow* ChildFrame::SubOf(const QWidget* form) {
  return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

QWidget* ChildFrame::ActiveForm() const {
  QMdiSubWindow* sub = area_->activeSubWindow();
  return sub ? sub->widget() : nullptr;
}

// Makes the form lose and regain activation by way of a blank window. That window is not closed
// here, so each call leaves one more in the area until the destructor closes it.
void ChildFrame::VisitOtherAndBack(QWidget* form) {
  QMdiSubWindow* other = area_->addSubWindow(new QWidget);
  other->show();
  area_->setActiveSubWindow(other);
  Settle();
  area_->setActiveSubWindow(SubOf(form));
  Settle();
}

std::string ChildFrame::Overlaps(const QWidget* form) {
  if (!form) return "no window";
  std::vector<const QWidget*> parts;
  for (const QWidget* w : form->findChildren<QWidget*>()) {
    const QString name = w->objectName();
    const bool line = name == QStringLiteral("MsgLine") || name == QStringLiteral("FunLine");
    // isVisibleTo asks whether the part would show if the form did, so a form not yet shown can be
    // checked as well.
    if ((line || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)) && w->isVisibleTo(form))
      parts.push_back(w);
  }
  // Parts may sit in different containers, so their rectangles are compared in the form's
  // coordinates.
  const auto place = [form](const QWidget* w) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); };
  const auto named = [](const QWidget* w) {
    return (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName()).toStdString();
  };
  std::string faults;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const QRect r = place(parts[i]);
    if (!form->rect().contains(r)) faults += named(parts[i]) + " outside the window\n";
    // Starting at i + 1 takes each pair once. Parts that merely touch pass: one at x 0 of width 10
    // ends at pixel 9, clear of a neighbour at 10.
    for (std::size_t j = i + 1; j < parts.size(); ++j)
      if (r.intersects(place(parts[j]))) faults += named(parts[i]) + " over " + named(parts[j]) + "\n";
    // Nothing the window shows lies on top of a line.
    const QString name = parts[i]->objectName();
    if (name != QStringLiteral("MsgLine") && name != QStringLiteral("FunLine")) continue;
    const QObjectList& siblings = parts[i]->parentWidget()->children();
    // Qt draws later siblings over earlier ones, so only those after the line in the child list
    // can cover it. This also catches widgets that were not collected in `parts`, such as labels.
    for (qsizetype k = siblings.indexOf(const_cast<QWidget*>(parts[i])) + 1; k < siblings.size(); ++k) {
      const auto* above = qobject_cast<const QWidget*>(siblings[k]);
      if (above && above->isVisibleTo(form) && r.intersects(place(above)))
        faults += named(above) + " over " + named(parts[i]) + "\n";
    }
  }
  return faults;
}

std::string ChildFrame::CutCaptions(const QWidget* form) {
  if (!form) return "no window";
  std::string faults;
  for (const QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(form)) continue;
    QString text;
    int room = w->width();
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      // Only plain text on a single line can be judged by one width, so wrapped, rich-text and
      // picture labels are passed over.
      if (label->wordWrap() || label->textFormat() == Qt::RichText || !label->pixmap().isNull()) continue;
      text = label->text();
      // The frame is already outside contentsRect, but the margin is not and counts on both sides:
      // 100 pixels with a margin of 4 leave 92 for text.
      room = label->contentsRect().width() - 2 * label->margin();
    } else if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
      // The box and its gap before the caption are the style's.
      if (box->width() < box->sizeHint().width())
        faults += box->objectName().toStdString() + " \"" + box->text().toStdString() + "\" is cut\n";
      // The size hint has already judged the check box, so the text measurement below is skipped.
      continue;
    } else if (const auto* button = qobject_cast<const QPushButton*>(w)) {
      text = button->text();
    } else {
      continue;
    }
    // The ampersand marks the shortcut letter and takes no width: "&Save" is measured as "Save".
    text.remove(QLatin1Char('&'));
    // Blanks that pad a caption to a column draw nothing.
    while (text.endsWith(QLatin1Char(' ')) || text.endsWith(QChar(0x3000))) text.chop(1);
    if (text.isEmpty() || text.contains(QLatin1Char('\n'))) continue;
    if (w->fontMetrics().horizontalAdvance(text) > room)
      faults += w->objectName().toStdString() + " \"" + text.toStdString() + "\" is cut\n";
  }
  return faults;
}

// The condition is tested before each round and once more after the last, so even zero rounds test
// it once, and work finished in the final round still counts.
bool ChildFrame::RunUntil(const std::function<bool()>& done, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    if (done()) return true;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    // The first 21 rounds run without a pause for quick results; later ones sleep, giving other
    // threads time to get on. With 100 rounds, up to 79 of them sleep.
    if (i > 20) QThread::msleep(5);
  }
  return done();
}

void ChildFrame::Settle() {
  // A handler may post further events, so several passes are made. Nothing here waits for a timer
  // or another thread that is not yet due; RunUntil serves for that.
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Looks at the form's direct children only, because geometry() is relative to the parent and can
// be compared with form->rect() just for those. The form must be on screen, as isVisible() is
// false for every child of a hidden one and nothing would then be checked.
void ExpectControlsWhole(const QWidget* form) {
  std::vector<const QAbstractButton*> controls;
  for (const QAbstractButton* b : form->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
    if (b->isVisible()) controls.push_back(b);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const QRect r = controls[i]->geometry();
    const std::string name = controls[i]->objectName().toStdString();
    EXPECT_TRUE(form->rect().contains(r)) << name << " lies outside the window";
    // A push button's hint keeps a margin its caption does not need.
    const int whole = qobject_cast<const QCheckBox*>(controls[i])
                          ? controls[i]->sizeHint().width()
                          : controls[i]->fontMetrics().horizontalAdvance(controls[i]->text().remove(QLatin1Char('&')));
    EXPECT_GE(r.width(), whole) << name << " is cut";
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(r.intersects(controls[j]->geometry())) << name << " over " << controls[j]->objectName().toStdString();
  }
}

// Scrolls the list fully to the right and checks that each span then lies whole within the visible
// part. The form must be shown and too narrow for its list, or the check stops at once.
void ExpectSidewaysReach(QWidget* form, const std::vector<CellSpan>& spans) {
  auto* view = form->findChild<QScrollArea*>(QStringLiteral("HandView"));
  const auto* closeButton = form->findChild<QWidget*>(QStringLiteral("CommandEsc_1"));
  ASSERT_TRUE(view && closeButton);
  const QRect closeAt = closeButton->geometry();
  QScrollBar* sideways = view->horizontalScrollBar();
  ASSERT_TRUE(sideways->isVisible()) << "the list fits: nothing to scroll";
  sideways->setValue(sideways->maximum());
  ChildFrame::Settle();
  const auto* bar = form->findChild<QWidget*>(QStringLiteral("VScroll1"));
  // A visible vertical bar may cover part of the viewport, so the usable width ends at its left
  // edge. The mapping takes the bar's position as relative to the form.
  const int right = bar && bar->isVisible() ? view->viewport()->mapFrom(form, bar->pos()).x() : view->viewport()->width();
  for (const CellSpan& s : spans) {
    SCOPED_TRACE(s.what);
    ASSERT_GE(s.first, 0);
    EXPECT_GE(s.on->mapTo(view->viewport(), QPoint(s.first * CellWidth, 0)).x(), 0);
    // `end` is the cell after the last one: a span from 70 to 80 covers cells 70 to 79 and may
    // reach exactly to `right`.
    EXPECT_LE(s.on->mapTo(view->viewport(), QPoint(s.end * CellWidth, 0)).x(), right);
  }
  // The close button must stay where it was while the list moves under it.
  EXPECT_EQ(closeButton->geometry(), closeAt);
  sideways->setValue(0);
  ChildFrame::Settle();
}

}  // namespace zano::test
