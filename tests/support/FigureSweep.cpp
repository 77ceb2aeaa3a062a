// The figure sweep's reading back and its rules.
#include "FigureSweep.h"

#include "Cp932.h"
#include "Grid.h"
#include "TextStyle.h"
#include "screen/CellScreen.h"
#include "windows/FormHelpers.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QValidator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <sstream>

namespace zano::test {

namespace {

// Whether the segment from a to b meets the rectangle (its pixels inclusive).
bool SegmentMeets(QPoint a, QPoint b, const QRect& r) {
  double t0 = 0, t1 = 1;
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {a.x() - (r.left() - 0.5), (r.right() + 0.5) - a.x(), a.y() - (r.top() - 0.5), (r.bottom() + 0.5) - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
}

}  // namespace

bool MarkMeets(const QPoint* points, int count, bool filled, const QRect& area) {
  if (count <= 0) return false;
  if (filled) {
    QRect box(points[0], points[0]);
    for (int i = 1; i < count; ++i) box |= QRect(points[i], points[i]);
    return box.intersects(area);
  }
  if (count == 1) return area.contains(points[0]);
  for (int i = 1; i < count; ++i)
    if (SegmentMeets(points[i - 1], points[i], area)) return true;
  return false;
}

TextRecorder::TextRecorder(Picture& picture) { Hook(picture, nullptr); }

TextRecorder::TextRecorder(PictureWidget& widget) { Hook(widget.picture(), &widget); }

TextRecorder::TextRecorder(QWidget& window) : window_(&window), onWindow_(true) {
  for (PictureWidget* w : window.findChildren<PictureWidget*>()) Hook(w->picture(), w);
  SetWidgetTextHook([this](const QWidget& w, const QRect& box, const QString& text) {
    if (window_ && (&w == window_ || window_->isAncestorOf(&w))) Record(&w, box, box.topLeft(), qStringToCp932(text));
  });
}

void TextRecorder::Hook(Picture& picture, PictureWidget* widget) {
  pictures_.push_back(Hooked{&picture, widget, widget != nullptr});
  // Every text comes whole from the primitive that draws it (a narrow label's bytes as one
  // text), its box as wide as its glyphs are in the font it is drawn in.
  picture.onText = [this, widget](const QRect& drawn, std::string_view text) {
    // A narrow label comes from where it began, its leading blanks with it (one pitch
    // each): its glyphs stand after them.
    const std::size_t lead = std::min(text.find_first_not_of(' '), text.size());
    QRect rect = drawn;
    rect.setLeft(drawn.left() + kNarrowPitch * static_cast<int>(lead));
    Record(window_ ? widget : nullptr, rect, drawn.topLeft(), std::string(text.substr(lead)));
  };
  // A mark drawn after a text that crosses its glyphs: a line or a polyline through it, a
  // box or a fill over part of it (one over all of it took it away, above). The box of a
  // text is its font's line: a mark along its top or bottom row grazes no glyph.
  picture.onMark = [this, widget](const QPoint* points, int count, bool filled) {
    const QWidget* source = window_ ? widget : nullptr;
    if (!texts_.empty()) ++SweepJudged().marks;
    for (Recorded& t : texts_) {
      if (t.source != source) continue;
      const QRect glyphs = t.text.rect.adjusted(0, 2, 0, -2);
      if (glyphs.isEmpty()) continue;
      if (MarkMeets(points, count, filled, glyphs)) ++t.text.crossed;
    }
  };
  // A fill over a text (a cleared picture, a cell cleared by filling it) takes it away. Of
  // a text that a picture grown shorter or narrower cut, only what is left on the picture
  // counts: the rest went with the pixels it stood on.
  picture.onCover = [this, widget, &picture](const QRect& filled) {
    const QWidget* source = window_ ? widget : nullptr;
    const QRect surface(0, 0, picture.width(), picture.height());
    std::erase_if(texts_, [&](const Recorded& t) {
      const QRect left = t.text.rect.intersected(surface);
      const QRect over = left.intersected(filled);
      return t.source == source && !over.isEmpty() && over.width() >= left.width() && 2 * over.height() >= left.height();
    });
  };
}

void TextRecorder::Record(const QWidget* source, const QRect& drawn, QPoint from, std::string text) {
  // Kept in the coordinates of what drew it, and placed in the window's when read: a
  // label moves with its value. Drawn again from the place of an earlier text, the earlier
  // one is gone (a label's box covers the one it replaces); so is a text a widget drew
  // again over its earlier one (a label whose text changed).
  const bool fromWidget = source && !qobject_cast<const PictureWidget*>(source);
  std::erase_if(texts_, [&](const Recorded& t) {
    return t.source == source && (t.at == from || (fromWidget && t.text.rect.intersects(drawn)));
  });
  texts_.push_back(Recorded{ShownText{std::move(text), drawn, std::nullopt, QRect()}, source, from});
}

TextRecorder::~TextRecorder() {
  for (const Hooked& h : pictures_)
    if (!h.onWidget || h.widget) h.picture->onText = nullptr, h.picture->onCover = nullptr, h.picture->onMark = nullptr;
  if (onWindow_) SetWidgetTextHook(nullptr);
}

ShownText LineEditShown(const QLineEdit& box) {
  // The line edit lays and draws its text itself, not through the style: its text as the
  // figure fault in force would draw it, measured in its font, set in its text line as
  // its alignment sets it; a text wider than the line runs out of it on the side away
  // from the cursor.
  const QString text = FigureAsDrawn(box.displayText());
  const QFontMetrics fm(box.font());
  const QRect room = LineEditTextRoom(&box);
  const int width = fm.horizontalAdvance(text);
  int x = room.left();
  const Qt::Alignment align = QStyle::visualAlignment(box.layoutDirection(), box.alignment());
  if (width > room.width()) x = box.cursorPosition() == 0 ? room.left() : room.right() + 1 - width;
  else if (align.testFlag(Qt::AlignRight)) x = room.right() + 1 - width;
  else if (align.testFlag(Qt::AlignHCenter)) x = room.left() + (room.width() - width) / 2;
  ShownText t;
  t.text = qStringToCp932(text);
  // Held across: up and down the line is centred on the room, which the line of the
  // desktop's font may pass by a pixel its glyphs leave empty.
  t.rect = QRect(x, room.top() + (room.height() - fm.height() + 1) / 2, width, fm.height()).intersected(
      QRect(x, room.top(), width, room.height()));
  t.room = room;
  t.expected = qStringToCp932(box.displayText());
  return t;
}

std::vector<ShownText> TextRecorder::Texts(const QRect& room, const QString& namePrefix) const {
  std::vector<ShownText> out;
  // The window's line edits as they stand now.
  if (onWindow_ && window_)
    for (const QLineEdit* box : window_->findChildren<QLineEdit*>()) {
      if (!box->isVisibleTo(window_) || box->displayText().isEmpty()) continue;
      if (!namePrefix.isEmpty() && !box->objectName().startsWith(namePrefix)) continue;
      const QPoint at = box->mapTo(window_, QPoint(0, 0));
      ShownText t = LineEditShown(*box);
      t.source = box;
      t.room = t.room.intersected(VisibleRect(*box)).translated(at) & room;
      t.rect.translate(at);
      out.push_back(t);
    }
  for (const Recorded& r : texts_) {
    QRect surface = room;
    QPoint at(0, 0);
    if (onWindow_) {
      // A text of a widget since hidden or deleted no longer shows.
      if (!window_ || !r.source || (r.source != window_ && !r.source->isVisibleTo(window_))) continue;
      if (!namePrefix.isEmpty() && !r.source->objectName().startsWith(namePrefix)) continue;
      // A text past a picture that has since grown shorter or narrower went with the
      // pixels it stood on.
      if (const auto* picture = qobject_cast<const PictureWidget*>(r.source.data())) {
        const Picture& p = const_cast<PictureWidget*>(picture)->picture();
        if (!QRect(0, 0, p.width(), p.height()).intersects(r.text.rect)) continue;
      }
      at = r.source->mapTo(window_, QPoint(0, 0));
      surface &= VisibleRect(*r.source).translated(at);
    }
    out.push_back(r.text);
    out.back().source = r.source;
    out.back().rect.translate(at);
    out.back().room = surface;
    // A label reads as the text the program gave it; a label of several lines is drawn
    // line by line, each reading as one of its lines.
    if (const auto* label = qobject_cast<const QLabel*>(r.source.data())) {
      out.back().expected = qStringToCp932(label->text().trimmed());
      for (const QString& line : label->text().split(u'\n'))
        if (qStringToCp932(line.trimmed()) == r.text.text) out.back().expected = r.text.text;
    }
  }
  return out;
}

QRect TextRecorder::Visible() const {
  if (onWindow_) return window_ ? VisibleRect(*window_) : QRect();
  const Hooked& h = pictures_.front();
  if (!h.onWidget || !h.widget) return QRect(0, 0, h.picture->width(), h.picture->height());
  return VisibleRect(*h.widget);
}

QRect VisibleRect(const QWidget& widget) {
  // What of the widget its parents leave on screen, less the siblings stacked over it.
  QRect shown = widget.rect();
  for (const QWidget* w = &widget; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
    const QWidget* up = w->parentWidget();
    shown &= QRect(widget.mapFrom(up, QPoint(0, 0)), up->size());
  }
  const QWidget* up = widget.parentWidget();
  if (!up) return shown;
  const QList<QObject*>& siblings = up->children();
  const qsizetype own = siblings.indexOf(const_cast<QWidget*>(&widget));
  for (qsizetype i = own + 1; i < siblings.size(); ++i) {
    const auto* s = qobject_cast<const QWidget*>(siblings[i]);
    if (!s || !s->isVisible() || s->isWindow()) continue;
    const QRect over(widget.mapFrom(up, s->pos()), s->size());
    // A sibling along an edge takes that strip; one inside leaves the rest.
    if (!over.intersects(shown)) continue;
    if (over.top() <= shown.top() && over.bottom() >= shown.bottom()) {
      if (over.left() <= shown.left()) shown.setLeft(std::max(shown.left(), over.right() + 1));
      else if (over.right() >= shown.right()) shown.setRight(std::min(shown.right(), over.left() - 1));
    } else if (over.left() <= shown.left() && over.right() >= shown.right()) {
      if (over.top() <= shown.top()) shown.setTop(std::max(shown.top(), over.bottom() + 1));
      else if (over.bottom() >= shown.bottom()) shown.setBottom(std::min(shown.bottom(), over.top() - 1));
    }
  }
  return shown;
}

std::vector<ShownText> TextRecorder::TextsIn(const QRect& area, const QRect& room) const {
  std::vector<ShownText> out;
  for (ShownText& t : Texts(room))
    if (t.rect.intersects(area)) out.push_back(t);
  return out;
}

std::vector<ShownText> LabelsOf(const QWidget* area, const QRect& room, const QString& namePrefix) {
  std::vector<ShownText> out;
  for (const QLabel* l : area->findChildren<QLabel*>()) {
    if (!l->isVisibleTo(area) || l->text().isEmpty()) continue;
    if (!namePrefix.isEmpty() && !l->objectName().startsWith(namePrefix)) continue;
    const QPoint at = l->mapTo(area, QPoint(0, 0));
    // The box the text needs in its font, whatever size the label was given: a label
    // cut by its own width is cut all the same.
    const QFontMetrics fm(l->font());
    const QString text = l->text();
    const int width = fm.horizontalAdvance(text);
    ShownText t;
    t.rect = QRect(at, QSize(width, fm.height()));
    // A label narrower than its text shows only the characters that fit.
    QString shown = text;
    while (!shown.isEmpty() && fm.horizontalAdvance(shown) > l->width()) shown.chop(1);
    t.text = qStringToCp932(shown);
    if (shown != text) t.rect.setWidth(l->width());
    t.room = room;
    out.push_back(t);
  }
  return out;
}

namespace {

// What of the window a grid may show: the part of the window its containers leave it,
// up to a view that scrolls.
QRect GridRoom(const QWidget& grid, const QWidget& window) {
  QRect room(QPoint(-100000, -100000), QPoint(100000, 100000));
  for (const QWidget* p = grid.parentWidget(); p; p = p->parentWidget()) {
    const QWidget* up = p->parentWidget();
    if (qobject_cast<const QAbstractScrollArea*>(p) || (up && qobject_cast<const QAbstractScrollArea*>(up)))
      return room;
    room &= QRect(p->mapTo(&window, QPoint(0, 0)), p->size());
    if (p == &window) break;
  }
  return room;
}

// The shortest part of a figure taken for a misreading of it: shorter ones are the
// figures of other texts as often.
constexpr std::size_t kPart = 4;

}  // namespace

std::vector<ShownText> GridTexts(const QWidget& window) {
  std::vector<ShownText> out;
  for (const Grid* g : window.findChildren<Grid*>()) {
    if (!g->isVisibleTo(&window)) continue;
    const QRect place(g->mapTo(&window, QPoint(0, 0)), g->size());
    const QRect room = GridRoom(*g, window);
    const GridModel& m = g->model();
    for (const GridModel::Line& R : m.shownRows())
      for (const GridModel::Line& C : m.shownCols()) {
        const std::string& text = m.textMatrix(R.index, C.index);
        // Lines a pixel or a few wide are the grid's hidden ones, not fields.
        if (text.empty() || R.size <= 1 || C.size <= 4) continue;
        ShownText t;
        t.text = g->shownText(R.index, C.index);
        t.rect = QRect(place.topLeft() + QPoint(C.pos, R.pos), QSize(C.size, R.size)).intersected(place);
        t.expected = text;
        t.room = room;
        // A grid's last line may stand cut by its edge: it scrolls into view.
        if (t.rect.isEmpty()) continue;
        out.push_back(t);
      }
  }
  return out;
}

namespace {

// How many characters of a number a box takes (its length, its mask or its validator's
// range, at most a number's), 0 for a box that takes none: a box whose validator or mask
// takes digits and refuses letters, one the program made for numbers (its input-method
// hint), or one that holds a number now.
int NumberLength(const QLineEdit& box) {
  const QValidator* v = box.validator();
  const auto accepts = [&](QString text) {
    int at = 0;
    return v->validate(text, at) != QValidator::Invalid;
  };
  if (v && !accepts(QStringLiteral("1"))) return 0;
  int length = box.maxLength();
  if (!box.inputMask().isEmpty()) length = std::min(length, static_cast<int>(box.displayText().size()));
  if (const auto* i = qobject_cast<const QIntValidator*>(v))
    length = std::min<int>(length, static_cast<int>(std::max(QString::number(i->top()).size(), QString::number(i->bottom()).size())));
  if (const auto* d = qobject_cast<const QDoubleValidator*>(v))
    length = std::min<int>(length, static_cast<int>(QString::number(static_cast<qint64>(std::max(std::abs(d->top()), std::abs(d->bottom())))).size() +
                                                    (d->decimals() > 0 ? d->decimals() + 1 : 0) + (d->bottom() < 0 ? 1 : 0)));
  if (length > 12) return 0;
  // A validator or a mask that refuses a letter: a box of figures. A box of a few
  // characters that takes letters holds a code or a template, not a figure.
  const QString letter = box.inputMask().isEmpty() ? QString() : box.inputMask().left(1);
  const bool masked = !letter.isEmpty() && QStringLiteral("09#D").contains(letter);
  const bool digitsOnly = (v && !accepts(QStringLiteral("A"))) || masked;
  // A box that holds a number now, or the number helper's hint.
  const QString now = box.text().trimmed();
  bool number = !now.isEmpty();
  for (const QChar c : now) number = number && (c.isDigit() || c == u'-' || c == u'.' || c == u'/' || c == u',');
  const bool hinted = box.inputMethodHints() & (Qt::ImhFormattedNumbersOnly | Qt::ImhDigitsOnly);
  return digitsOnly || number || hinted ? length : 0;
}

}  // namespace

std::vector<ShownText> NumberBoxes(const QWidget& window) {
  std::vector<ShownText> out;
  for (const QLineEdit* shown : window.findChildren<QLineEdit*>()) {
    if (!shown->isVisibleTo(&window) || shown->isReadOnly()) continue;
    const int length = NumberLength(*shown);
    if (length == 0) continue;
    // The widest digit of the box's font, as many times as the box takes, set in the box
    // (the program is not told) and read back as the box shows it.
    auto* box = const_cast<QLineEdit*>(shown);
    const QFontMetrics fm(box->font());
    QChar widest = u'0';
    for (QChar c = u'0'; c <= u'9'; c = QChar(c.unicode() + 1))
      if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest)) widest = c;
    const QString largest(length, widest);
    const QSignalBlocker quiet(box);
    const QString before = box->text();
    const int cursor = box->cursorPosition();
    box->setText(largest);
    ShownText t = LineEditShown(*box);
    box->setText(before);
    box->setCursorPosition(cursor);
    const QPoint at = box->mapTo(&window, QPoint(0, 0));
    t.expected = qStringToCp932(largest);
    t.fit = Fit::Whole;
    t.rect.translate(at);
    t.room.translate(at);
    out.push_back(t);
  }
  return out;
}

std::vector<SweepFont> SweepFonts() {
  return {{"DejaVu Sans", QStringLiteral("DejaVu Sans"), "DejaVu Sans"}, {"cell font", CellFont().family(), ""}};
}

AppFontScope::AppFontScope(const QString& family) : saved_(QApplication::font()) {
  QFont f = saved_;
  f.setFamily(family);
  f.setFamilies({family});
  QApplication::setFont(f);
}
AppFontScope::~AppFontScope() { QApplication::setFont(saved_); }

bool IsOverflowForm(const std::string& cp932) {
  const std::string s = cp932ToUtf8(cp932);
  std::size_t stars = 0;
  for (char c : s) stars += c == '*';
  if (stars == 0) return false;
  // Asterisks with at most brackets, blanks, a sign or a unit around them.
  for (const QChar c : QString::fromStdString(s))
    if (c.isDigit()) return false;
  return true;
}

bool FiguresRunTogether(const std::string& cp932) {
  const std::string s = cp932ToUtf8(cp932);
  const auto digit = [&](std::size_t i) { return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); };
  for (std::size_t i = 1; i < s.size(); ++i) {
    // A sign right after a digit begins the next figure.
    // (A date's hyphens stand before two digits: "2024-06-10".)
    if ((s[i] == '+' || s[i] == '-') && digit(i - 1) && digit(i + 1)) {
      // An operand's name ("#1-9": the first line nine bars back) is no figure.
      std::size_t before = 0;
      while (before < i && digit(i - 1 - before)) ++before;
      if (before < i && s[i - 1 - before] == '#') continue;
      std::size_t run = 0;
      while (digit(i + 1 + run)) ++run;
      if (s[i] == '+' || run != 2) return true;
    }
    // A group of thousands after more than three digits: the digits before it belong to
    // another figure ("+12281,228,000").
    if (s[i] == ',' && digit(i + 1) && digit(i + 2) && digit(i + 3) && !digit(i + 4)) {
      std::size_t run = 0;
      while (run < i && digit(i - 1 - run)) ++run;
      if (run > 3) return true;
    }
  }
  return false;
}

SweepTally& SweepJudged() {
  static SweepTally tally;
  return tally;
}

std::vector<std::string> SweepFailures(const std::string& where, const std::vector<ShownText>& texts,
                                       const std::vector<Figure>& figures, int figureGap) {
  std::vector<std::string> out;
  SweepTally& tally = SweepJudged();
  ++tally.fields;
  tally.texts += texts.size();
  tally.pairs += texts.size() * (texts.size() - (texts.empty() ? 0 : 1)) / 2;
  const auto name = [&](const ShownText& t) {
    std::ostringstream o;
    o << where << ": \"" << cp932ToUtf8(t.text) << "\" at (" << t.rect.x() << "," << t.rect.y() << " " << t.rect.width()
      << "x" << t.rect.height() << ")";
    return o.str();
  };
  for (const ShownText& t : texts) {
    if (FiguresRunTogether(t.text)) out.push_back(name(t) + " runs two figures together");
    if (t.expected && t.text != *t.expected && (t.fit == Fit::Whole || !IsOverflowForm(t.text)))
      out.push_back(name(t) + " reads other than \"" + cp932ToUtf8(*t.expected) + "\"");
    if (t.crossed > 0) out.push_back(name(t) + " is crossed by " + std::to_string(t.crossed) + " mark(s) drawn after it");
    if (!t.room.isNull() && !t.room.contains(t.rect)) {
      std::ostringstream o;
      o << " not inside its room (" << t.room.x() << "," << t.room.y() << " " << t.room.width() << "x"
        << t.room.height() << ")";
      out.push_back(name(t) + o.str());
    }
  }
  const auto figure = [](const ShownText& t) { return t.text.find_first_of("0123456789") != std::string::npos; };
  for (std::size_t i = 0; i < texts.size(); ++i)
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const QRect& a = texts[i].rect;
      const QRect& b = texts[j].rect;
      if (a.intersects(b)) {
        out.push_back(name(texts[i]) + " and " + name(texts[j]) + " cover each other");
        continue;
      }
      // On one line (they share most of their height), the room between them.
      const int shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
      if (figureGap <= 0 || 2 * shared < std::min(a.height(), b.height()) || !figure(texts[i]) || !figure(texts[j]))
        continue;
      const int gap = std::max(a.left(), b.left()) - std::min(a.right(), b.right()) - 1;
      if (gap < figureGap)
        out.push_back(name(texts[i]) + " and " + name(texts[j]) + " stand " + std::to_string(gap) +
                      " apart, less than a blank (" + std::to_string(figureGap) + "): they read as one figure");
    }
  std::set<std::string> shown;
  for (const ShownText& t : texts) shown.insert(t.text);
  for (const Figure& f : figures) {
    const std::string figure = utf8ToCp932(f.text);
    if (f.fit == Fit::Whole && !shown.count(figure)) {
      std::string all;
      for (const std::string& t : shown) all += " " + cp932ToUtf8(t);
      out.push_back(where + ": \"" + f.text + "\" is not shown whole; shown:" + all);
    }
    for (std::size_t cut = 1; cut + kPart <= figure.size(); ++cut) {
      const std::string part = figure.substr(cut);
      if (part.find_first_of("0123456789") != std::string::npos && shown.count(part))
        out.push_back(where + ": \"" + cp932ToUtf8(part) + "\" is shown, a part of \"" + f.text + "\"");
    }
  }
  return out;
}

}  // namespace zano::test
