// The chart colour preview dialog.
#include "window/FormInitGrph.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "frame/DrawFrame.h"
#include "program/FrameState.h"
#include "screen/CellScreen.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace zano {

namespace {

// Integer division gives cells of 60 by 36 pixels. The sample strokes rely on both sizes: they end
// 56 pixels across and 30 pixels down, so they stay inside their own cell.
constexpr int kLabelWidth = 900 / 15, kLabelHeight = 540 / 15;

struct Stroke {
  int at;       // pixels below the label's top
  int k;        // line of the indicator's style table
  PenStyle style;
};

// The sample strokes of each indicator: line k's colour, at 18, 24 and 30 pixels.
std::vector<Stroke> StrokesOf(int indicator) {
  const Stroke solid1{18, 1, PenStyle::Solid}, dotted1{24, 1, PenStyle::Dot};
  switch (indicator) {
    case 1: case 6: case 8: case 9: case 12: case 15: case 17: return {solid1, dotted1};
    case 2: return {solid1, dotted1, {30, 1, PenStyle::DashDot}};
    case 11: return {solid1, dotted1, {30, 3, PenStyle::Solid}};
    case 16: return {solid1, {24, 2, PenStyle::Solid}};
    case 27: return {solid1, {24, 2, PenStyle::Dot}};
    default: return {};
  }
}

// Covers the same indicators as StrokesOf, and the two switches must be kept in step: a case here
// alone gets an empty stroke list, and a case there alone gets a null table, so neither draws. The
// pointer leads into the colours GrphColors() refers to, and the caller does not own it.
const LineColorTable* TableOf(int indicator) {
  LineColors& c = GrphColors();
  switch (indicator) {
    case 1: return &c.Rsi;
    case 2: return &c.Average;
    case 6: return &c.PriceLine;
    case 8: return &c.Kairi;
    case 9: return &c.Ichimoku;
    case 11: return &c.Sto;
    case 12: return &c.Rci;
    case 15: return &c.PercentR;
    case 16: return &c.Jikodama;
    case 17: return &c.Psycho;
    case 27: return &c.Macd;
    default: return nullptr;
  }
}

}  // namespace

std::array<QColor, 16> InitGrphPalette(int back) {
  std::array<QColor, 16> p = Screen().Palette16;
  GrphPaletteEntries(p, back < 160);
  return p;
}

std::string InitGrphCaption(const std::string& entry) {
  // The size test comes before the index, so an empty or one-byte entry takes the 4-byte branch.
  // The count is in bytes: 4 bytes hold two double-byte CP932 characters.
  return ByteLeft(entry, entry.size() > 1 && entry[1] == '#' ? 6 : 4);
}

void InitGrphStrokes(Picture& picture, int x, int y, int indicator, const std::array<QColor, 16>& palette) {
  const LineColorTable* table = TableOf(indicator);
  if (!table) return;
  for (const Stroke& s : StrokesOf(indicator)) {
    // The table's value is used as an index into 16 colours, so it is forced into 0 to 15; a
    // stored 20 would draw in colour 15.
    const int entry = std::clamp<int>((*table)[static_cast<std::size_t>(s.k)], 0, 15);
    picture.drawLine(x + 4, y + s.at, x + 56, y + s.at, palette[static_cast<std::size_t>(entry)], s.style);
  }
}

// Labels run down each column before moving right: label 7 is in column 1, row 2, at (60, 72), and
// label 34 is at (360, 144).
QPoint FormInitGrph::LabelAt(int j) { return QPoint(kLabelWidth * (j / 5), kLabelHeight * (j % 5)); }

Picture& FormInitGrph::picture() { return grph_->picture(); }

FormInitGrph::FormInitGrph(int fore, int back, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormInitGrph"));
  setWindowTitle(QStringLiteral("チャート詳細設定"));
  setFont(ScreenFontAt(9));
  const QColor f(fore, fore, fore), b(back, back, back);
  // Must be filled before the label loop, which draws the strokes with it.
  palette_ = InitGrphPalette(back);

  grph_ = new PictureWidget(this);
  grph_->setObjectName(QStringLiteral("Grph"));
  grph_->setGeometry(8, 8, kLabelWidth * 7, kLabelHeight * 5);
  Picture& pic = grph_->picture();
  pic.resize(kLabelWidth * 7, kLabelHeight * 5);
  pic.setBackColor(b);
  pic.setForeColor(f);
  pic.clear();

  const FrameState& frame = ZanoFrame();
  Picture::Scope scope(pic);
  // The 35 labels fill 7 columns of 5, matching the picture's size and the length of labels_;
  // change all three together.
  for (int j = 0; j < 35; ++j) {
    auto* l = new QLabel(grph_);
    l->setObjectName(QStringLiteral("Label1_%1").arg(j));
    const QPoint at = LabelAt(j);
    l->setGeometry(at.x(), at.y(), kLabelWidth, CellHeight + 2);
    QPalette lp = l->palette();
    lp.setColor(QPalette::WindowText, f);
    l->setPalette(lp);
    const auto entry = static_cast<std::size_t>(j);
    // The bounds and empty tests guard the read of the first byte. A missing entry, or one
    // starting with a NUL, leaves a blank label that still takes its place in the grid.
    if (entry < frame.IndexNames.size() && !frame.IndexNames[entry].empty() && frame.IndexNames[entry][0] != '\0')
      l->setText(cp932ToQString(InitGrphCaption(frame.IndexNames[entry])));
    labels_[entry] = l;
    // A place beyond the order list counts as indicator 0, which has no colour table and so gets
    // no strokes.
    const int indicator = entry < frame.IndexOrder.size() ? frame.IndexOrder[entry] : 0;
    InitGrphStrokes(pic, at.x(), at.y(), indicator, palette_);
  }

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  cancel->setObjectName(QStringLiteral("Command2"));
  auto* guide = new QLabel(this);
  guide->setObjectName(QStringLiteral("Guide"));
  const int y = 16 + kLabelHeight * 5;
  guide->setGeometry(8, y, 200, 24);
  // The picture's right edge is at 8 + 420 = 428. OK covers 278 to 348 and the second button 354
  // to 428, flush with that edge.
  ok->setGeometry(8 + kLabelWidth * 7 - 150, y, 70, 26);
  cancel->setGeometry(8 + kLabelWidth * 7 - 74, y, 74, 26);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(16 + kLabelWidth * 7, y + 36);
}

void InitGrphShow(int fore, int back) {
  // Over the settings window that opened it, whose modal loop it runs inside.
  FormInitGrph dialog(fore, back, QApplication::activeModalWidget());
  FormCenter(&dialog);
  runDialog(dialog);
}

}  // namespace zano
