#pragma once
// The figure sweep: every place a window draws a figure or a date label, fed the values at
// the limits of its source and drawn in the fonts the program meets, is read back as what
// stands where, and held to three rules: the text reads as the value formatted (or as the
// overflow form, never cut and never without its sign), it lies whole inside the part of
// the picture that shows, and no two texts cover each other. A place joins the sweep as a
// row of its table, not as a test of its own.
#include "Picture.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QWidget;

namespace zano::test {

// What a field may show for a value: the kind of field a row declares, one rule each.
enum class Fit {
  Whole,       // a value the product meets every day: it reads whole, the overflow form will not do
  OrOverflow,  // a value at the limits of its source: whole, or the overflow form
};

// One text as it stands: CP932, its padding blanks left out, and its box in the
// coordinates of the picture or window it is checked against.
struct ShownText {
  std::string text;
  QRect rect;
  std::optional<std::string> expected;  // the value as formatted, when the place knows it
  QRect room;                           // where it must lie whole (the visible picture)
  Fit fit = Fit::OrOverflow;
  // How many marks (lines, bars, fills) its surface drew over it after it: a text a mark
  // crosses does not read.
  int crossed = 0;
  // The widget that drew it, on a window (a picture's widget, a label, a line edit).
  const QWidget* source = nullptr;
};

// A figure a window must show somewhere (UTF-8): by its field's rule, and with no text
// reading as a part of it of four characters or more (its last digits, or it without
// its sign).
struct Figure {
  std::string text;
  Fit fit = Fit::Whole;
};

// Collects what is drawn on a picture while it lives, as the picture's primitives report
// it: each text whole (a narrow label's bytes as one text), its box as wide as its glyphs
// are in the font drawn. On a window, it collects what every picture of the window and
// every label or caption the style draws in it report, and every line edit as it stands
// (LineEditShown), in the window's coordinates, each
// with the part of its surface that shows as the most room it may have.
class TextRecorder {
 public:
  explicit TextRecorder(Picture& picture);
  // A window's picture: the window may be deleted while the recorder still holds what
  // it read, and the recorder then leaves the picture alone.
  explicit TextRecorder(PictureWidget& widget);
  // Every picture and every style-drawn text of `window` (the pictures it holds now).
  explicit TextRecorder(QWidget& window);
  ~TextRecorder();
  TextRecorder(const TextRecorder&) = delete;
  TextRecorder& operator=(const TextRecorder&) = delete;
  // The texts drawn since the start (or the last Clear), a text drawn again over the
  // same place replacing what stood there, with `room` as their room (cut to what of
  // their surface shows, on a window). A text of a widget since hidden or deleted is gone;
  // a label's text is expected to read as the text the program gave it.
  // On a window, `namePrefix` keeps only the texts of the widgets so named.
  std::vector<ShownText> Texts(const QRect& room, const QString& namePrefix = {}) const;
  // Only those that intersect `area`.
  std::vector<ShownText> TextsIn(const QRect& area, const QRect& room) const;
  // What of the picture shows: the widget's rectangle its parents leave and its siblings
  // over it do not cover (a picture without a widget: all of it).
  QRect Visible() const;
  void Clear() { texts_.clear(); }

 private:
  void Hook(Picture& picture, PictureWidget* widget);
  void Record(const QWidget* source, const QRect& drawn, QPoint from, std::string text);
  struct Hooked {
    Picture* picture;
    QPointer<PictureWidget> widget;
    bool onWidget;
  };
  std::vector<Hooked> pictures_;
  QPointer<QWidget> window_;  // set on a window
  bool onWindow_ = false;
  // A text in the coordinates of what drew it, the widget that drew it (on a window) and
  // where it was drawn from.
  struct Recorded {
    ShownText text;
    QPointer<const QWidget> source;
    QPoint at;
  };
  std::vector<Recorded> texts_;
};

// Whether a mark (a path through `points`, or the area they bound when `filled`) meets `area`.
bool MarkMeets(const QPoint* points, int count, bool filled, const QRect& area);

// What of `widget` shows: its rectangle cut by its parents, less the strips its later
// siblings cover along its edges.
QRect VisibleRect(const QWidget& widget);

// The visible labels among the children of `area` (QLabel), their boxes in `area`'s
// coordinates and the size their text needs in their font, with `room` as their room.
std::vector<ShownText> LabelsOf(const QWidget* area, const QRect& room, const QString& namePrefix = {});

// Every shown cell of the window's shown grids as the grid draws it in its width, its box
// (in the window's coordinates, cut at the grid's edges) inside the part of the window its
// containers leave the grid, up to a view that scrolls: a grid scrolls its own lines into
// view, a view that scrolls sideways brings the grid there.
std::vector<ShownText> GridTexts(const QWidget& window);

// Every shown number box of the window, found by what it accepts (a QLineEdit that takes
// digits and at most 12 characters, by its length, input mask or validator, or that the
// program made for numbers or that holds one): the largest value it accepts (as many of the
// widest digit as it takes, in its font) set in its text room, which must hold it whole.
std::vector<ShownText> NumberBoxes(const QWidget& window);

// A line edit's text as the box draws it (it lays and draws its text itself, not through
// the style): in its font, set in its text line by its alignment, in the box's
// coordinates, with the line as its room; the figure fault in force reaches it. The
// window recorder reads every line edit of its window so.
ShownText LineEditShown(const QLineEdit& box);

// The two fonts a window is drawn in by the sweep: the application's default on a stock
// Debian desktop (DejaVu Sans) and the cell font.
struct SweepFont {
  const char* what;
  QString family;          // the application's font in the chart's round
  std::string screenFont;  // the screen font the grids' figures are drawn in ("" the cell font)
};
std::vector<SweepFont> SweepFonts();
// Makes `family` the application's font (the one pictures and labels made now start from)
// for its lifetime.
class AppFontScope {
 public:
  explicit AppFontScope(const QString& family);
  ~AppFontScope();
  AppFontScope(const AppFontScope&) = delete;
  AppFontScope& operator=(const AppFontScope&) = delete;

 private:
  QFont saved_;
};

// The overflow form of a field: asterisks only, a unit or brackets around them allowed.
bool IsOverflowForm(const std::string& cp932);

// Two figures read as one: a sign right after a digit, or a group of thousands after more
// than three digits.
bool FiguresRunTogether(const std::string& cp932);

// What the sweep has judged since the last Reset: the fields (sets of texts held to the
// rules together), the texts, the pairs of texts held apart, and the marks drawn over a
// recorded text that were held against the texts drawn before them.
struct SweepTally {
  std::size_t fields = 0, texts = 0, pairs = 0, marks = 0;
  void Reset() { *this = SweepTally{}; }
};
SweepTally& SweepJudged();

// The rules, for the texts of one place and the figures it must show: one line per text
// or figure that breaks one, naming `where`. With a `figureGap`, two texts that each hold
// a figure and stand on one line less than that far apart read as one figure (a blank's
// width of their font: on paper, where the texts of a line share a font). Counted in
// SweepJudged.
std::vector<std::string> SweepFailures(const std::string& where, const std::vector<ShownText>& texts,
                                       const std::vector<Figure>& figures = {}, int figureGap = 0);

}  // namespace zano::test
