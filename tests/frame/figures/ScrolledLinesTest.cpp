// A line cut at the edge of the view it scrolls in, as the window sweep judges it: no fault
// where the user can scroll it whole into view (or, longer than the view, every part of
// it), a fault where some of it can never be seen or where anything but the view's edge
// cuts it.
#include "FigureTable.h"

#include "ChildFrame.h"

#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace zano::test {
namespace {

// A window with one view 200 px wide that scrolls sideways over a content 400 px wide,
// and never up or down.
struct ScrollWindow {
  QWidget window;
  QScrollArea* view = new QScrollArea(&window);
  QWidget* content = new QWidget;

  ScrollWindow() {
    window.resize(240, 100);
    view->setFrameShape(QFrame::NoFrame);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setGeometry(10, 10, 200, 70);
    view->setWidget(content);
    content->resize(400, 70 - view->horizontalScrollBar()->sizeHint().height());
  }
  // A label of `text` at `x`, `y` of the content, as wide as its text plus `more`.
  QLabel* Line(const QString& text, int x, int y, int more = 4) {
    auto* label = new QLabel(text, content);
    const QFontMetrics fm(label->font());
    label->setGeometry(x, y, fm.horizontalAdvance(text) + more, fm.height() + 2);
    return label;
  }
};

struct Case {
  const char* what;
  std::function<void(ScrollWindow&)> place;
  bool fault;
};

// A label 150 px wide holding twice that of figures and blanks, three lines high.
void Wrapping(ScrollWindow& w, bool wrap) {
  const QFontMetrics fm(w.content->font());
  QString text;
  while (fm.horizontalAdvance(text) < 300) text += QStringLiteral("1234 5678 ");
  auto* label = new QLabel(text.trimmed(), w.content);
  label->setWordWrap(wrap);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(8, 2, 150, 3 * fm.lineSpacing());
}

TEST(ScrolledLines, ALineCutByItsViewFailsOnlyWhereItCannotBeScrolledWholeIntoView) {
  const QString line = QStringLiteral("12345678");
  const Case cases[] = {
      {"cut by the view's edge at the first position, whole further on",
       [&](ScrollWindow& w) { w.Line(line, 180, 4); }, false},
      {"longer than the view, every part of it scrolled into view",
       [&](ScrollWindow& w) {
         QString longer;
         while (QFontMetrics(w.content->font()).horizontalAdvance(longer) < 300) longer += line + u' ';
         w.Line(longer, 8, 4);
       },
       false},
      {"its end past the content, never scrolled into view",
       [&](ScrollWindow& w) {
         QLabel* l = w.Line(line, 0, 4);
         l->move(400 - l->width() / 2, 4);
       },
       true},
      {"cut at the foot of a view that does not scroll up",
       [&](ScrollWindow& w) {
         QLabel* l = w.Line(line, 20, 0);
         l->move(20, w.content->height() - l->height() / 2);
       },
       true},
      {"cut by its own box where the view shows it",
       [&](ScrollWindow& w) { w.Line(line, 20, 4, -QFontMetrics(w.content->font()).horizontalAdvance(line) / 2); },
       true},
      // A text the label wraps at its width stands as the block of its lines.
      {"set to wrap at its box's width, its lines inside it",
       [&](ScrollWindow& w) { Wrapping(w, true); }, false},
      {"the same text not set to wrap, cut by its box",
       [&](ScrollWindow& w) { Wrapping(w, false); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScrollWindow w;
    c.place(w);
    w.window.show();
    ChildFrame::Settle();
    ASSERT_GT(w.view->horizontalScrollBar()->maximum(), 0);
    TextRecorder rec(w.window);
    std::vector<FigureField> fields;
    ReadEveryScroll(w.window, rec, c.what, fields);
    std::size_t cut = 0, texts = 0;
    for (const FigureField& f : fields) {
      texts += f.texts.size();
      for (const std::string& failure : SweepFailures(f.where, f.texts))
        cut += failure.find(" not inside its room") != std::string::npos;
    }
    EXPECT_GT(texts, 0u);
    if (c.fault) EXPECT_GT(cut, 0u);
    else EXPECT_EQ(cut, 0u);
  }
}

}  // namespace
}  // namespace zano::test
