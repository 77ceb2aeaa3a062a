// The chart window's price-scale panel: boxes filled from the window's state, OK into the
// state and a full redraw, 記憶(&0) through the window; the frame, button row and keys are
// the settings-panel shell's.
#include "window/SizeMenuPanel.h"

#include "Cp932.h"
#include "Seams.h"
#include "window/IndicatorPage.h"
#include "screen/CellScreen.h"
#include "settings/ChartSettings.h"
#include "store/PriceStore.h"
#include "text/NumberFormat.h"
#include "text/ScreenNumber.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace zano {

namespace {

std::size_t At(int n) { return static_cast<std::size_t>(n); }

constexpr int kZoomBox = 1, kLinesBox = 2, kLayoutBox = 9;
constexpr int kFirstRow = 3, kLastRow = 5;  // step, top, bottom
constexpr int kBoxOf = 3;                   // row i's price box is f2ANS(i + 3)
// The unit sits at the 19th character of a price row's label, after the room the box covers.
constexpr int kUnitAt = 18;

bool Manual(const QComboBox* row) { return !row->currentText().contains(QStringLiteral("自動")); }

}  // namespace

SizeMenuPanel::SizeMenuPanel(QWidget* parent, ChartState& state, SizeMenuHooks hooks)
    : SettingsPanel(parent, "PictureSize", 96, 88), s_(state), hooks_(std::move(hooks)) {

  const auto combo = [&](int i, int x, int y, int width) {
    auto* c = new QComboBox(this);
    c->setObjectName(QStringLiteral("s2FXW_%1").arg(i));
    c->setGeometry(x, y, width, 24);
    s2fxw_[At(i)] = c;
    return c;
  };
  const auto caption = [&](const char* text, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(text), this);
    l->setGeometry(x, y + 3, 80, 20);
  };
  caption("表示", 8, 8);
  combo(kLayoutBox, 90, 8, 190);
  caption("足の幅", 8, 38);
  combo(kZoomBox, 90, 38, 90);
  caption("目盛線", 8, 68);
  combo(kLinesBox, 90, 68, 90);
  const char* rowCaptions[] = {"間隔", "上値", "下値"};
  for (int i = kFirstRow; i <= kLastRow; ++i) {
    const int y = 98 + 30 * (i - kFirstRow);
    combo(i, 8, y, 74);
    const QString rowCaption = QString::fromUtf8(rowCaptions[i - kFirstRow]);
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("LabelFore_%1").arg(i));
    // The label's columns follow its characters, so the blanks between the caption and the
    // unit are room for the box, and the unit stands clear to the right of it.
    l->setFont(ScreenFontAt(9));
    l->setGeometry(90, y + 3, 200, 20);
    l->setProperty("caption", rowCaption);
    labelFore_[At(i)] = l;
    const QFontMetrics m(l->font());
    const int boxLeft = 90 + m.horizontalAdvance(rowCaption + QLatin1Char(' '));
    const int unitLeft = 90 + m.horizontalAdvance(rowCaption.leftJustified(kUnitAt, QLatin1Char(' ')));
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("f2ANS_%1").arg(i + kBoxOf));
    box->setGeometry(boxLeft, y, std::max(1, unitLeft - 2 - boxLeft), 24);
    box->setAlignment(Qt::AlignRight);
    box->hide();
    f2ans_[At(i + kBoxOf)] = box;
  }
  label3_ = new QLabel(this);
  label3_->setObjectName(QStringLiteral("Label3"));
  label3_->setGeometry(200, 68, 90, 24);

  const int buttons = 98 + 30 * 3 + 6;
  write_ = RowButton("記憶(&0)", "CommandSizeWrite", 0, buttons);
  esc_ = RowButton("ｷｬﾝｾﾙ", "CommandSizeEsc", 1, buttons);
  ok_ = RowButton("OK", "Command2", 2, buttons);
  Finish(300, buttons, ok_, esc_);

  for (int i = kFirstRow; i <= kLastRow; ++i)
    connect(s2fxw_[At(i)], qOverload<int>(&QComboBox::currentIndexChanged), this, [this, i] { RowChanged(i); });
  connect(ok_, &QPushButton::clicked, this, [this] { Ok(); });
  connect(esc_, &QPushButton::clicked, this, [this] { Cancel(); });
  connect(write_, &QPushButton::clicked, this, [this] { Store(); });
}

void SizeMenuPanel::SizeMenuShow() {
  const auto fill = [](QComboBox* c, const QStringList& items) {
    const QSignalBlocker block(c);
    c->clear();
    c->addItems(items);
  };
  fill(s2fxw_[kLayoutBox], {QStringLiteral("標準"), QStringLiteral("標準＋指数"), QStringLiteral("標準＋売買"),
                            QStringLiteral("標準＋指数＋売買")});
  fill(s2fxw_[kZoomBox], {QStringLiteral("拡大"), QStringLiteral("標準"), QStringLiteral("縮小")});
  QStringList lines{QStringLiteral("自動")};
  for (int n = 2; n <= 10; ++n) lines << QStringLiteral("%1本").arg(n, 2);
  fill(s2fxw_[kLinesBox], lines);
  for (int i = kFirstRow; i <= kLastRow; ++i) fill(s2fxw_[At(i)], {QStringLiteral("自動"), QStringLiteral("手動")});

  // The unit is two bytes of the product record: one double-byte character, or blanks.
  unit_ = cp932ToQString(s_.rec.unit).left(1);
  if (unit_.isEmpty()) unit_ = QStringLiteral("　");

  s2fxw_[kLinesBox]->setCurrentIndex(s_.scaleLines >= 2 && s_.scaleLines <= 10 ? s_.scaleLines - 1 : 0);
  s2fxw_[kZoomBox]->setCurrentIndex(s_.zoom - 1);
  // The month's display template is right-aligned with blanks; inside a picture they would
  // be copied into the number.
  std::string display = ApplyingDisplay(s_);
  display.erase(0, std::min(display.size(), display.find_first_not_of(' ')));
  const std::string picture = "#" + display;
  const std::array<float, 3> prices{s_.scaleStep, s_.scaleHigh, s_.scaleLow};
  for (int i = kFirstRow; i <= kLastRow; ++i) {
    const float v = prices[At(i - kFirstRow)];
    f2ans_[At(i + kBoxOf)]->setText(cp932ToQString(ScreenSingle(picture, v)).trimmed());
    s2fxw_[At(i)]->setCurrentIndex(v != 0 ? 1 : 0);
    RowChanged(i);
  }
  const int layout = s_.layout;
  s2fxw_[kLayoutBox]->setCurrentIndex(layout == 1 || layout == 3 || layout == 5 || layout == 7 ? (layout - 1) / 2 : 0);

  Open();
  s2fxw_[kLayoutBox]->setFocus();
}

void SizeMenuPanel::RowChanged(int row) {
  if (row < kFirstRow || row > kLastRow) return;
  const bool manual = Manual(s2fxw_[At(row)]);
  f2ans_[At(row + kBoxOf)]->setVisible(manual);
  QString text = labelFore_[At(row)]->property("caption").toString();
  text = text.leftJustified(kUnitAt, QLatin1Char(' '), true) + (manual ? unit_ : QStringLiteral("　"));
  labelFore_[At(row)]->setText(text);
}

SizeMenuChoice SizeMenuPanel::Choice() const {
  SizeMenuChoice c;
  const QString zoom = s2fxw_[kZoomBox]->currentText().trimmed();
  c.zoom = zoom == QStringLiteral("拡大") ? 1 : zoom == QStringLiteral("標準") ? 2 : zoom == QStringLiteral("縮小") ? 3 : 0;
  c.zoomIndex = s2fxw_[kZoomBox]->currentIndex();
  c.layoutIndex = std::max(0, s2fxw_[kLayoutBox]->currentIndex());
  const QString lines = s2fxw_[kLinesBox]->currentText();
  c.scaleLines = lines == QStringLiteral("自動") ? 0 : lines.left(2).trimmed().toInt();
  std::array<float, 3> prices{};
  for (int i = kFirstRow; i <= kLastRow; ++i)
    prices[At(i - kFirstRow)] =
        Manual(s2fxw_[At(i)]) ? ValSingle(qStringToCp932(f2ans_[At(i + kBoxOf)]->text())) : 0.0f;
  c.step = prices[0];
  c.high = prices[1];
  c.low = prices[2];
  return c;
}

bool SizeMenuPanel::Ok() {
  const SizeMenuChoice c = Choice();
  // A price no product has (negative, past the price ceiling, no number) would scale
  // the bars out of the panel, and no settings record keeps it.
  for (const float v : {c.step, c.high, c.low})
    if (!std::isfinite(v) || v < 0 || v >= pricerec::PriceCeiling) {
      tellUser(QStringLiteral("チャート表示"), QStringLiteral("価格は0以上、1,000,000,000未満で入れてください。"),
               MbExclamation);
      return false;
    }
  // A top at or below the bottom leaves no price range to scale the bars into.
  if (c.high != 0 && c.low != 0 && c.high <= c.low) {
    tellUser(QStringLiteral("チャート表示"), QStringLiteral("上値は下値より大きくしてください。"), MbExclamation);
    return false;
  }
  if (c.zoom != 0) s_.zoom = c.zoom;
  s_.scaleLines = c.scaleLines;
  s_.scaleStep = c.step;
  s_.scaleHigh = c.high;
  s_.scaleLow = c.low;
  s_.layout = 2 * c.layoutIndex + 1;
  // The chart kept for overlay mode shares the price scale when it shows the same prices.
  ChartSnapshot& kept = s_.overlayKept;
  if (kept.product == s_.product && kept.display == ApplyingDisplay(s_)) {
    kept.scaleStep = c.step;
    kept.scaleHigh = c.high;
    kept.scaleLow = c.low;
  }
  if (hooks_.redraw) hooks_.redraw(7);
  label3_->setText(QString::number(std::max(0, CellHeight * (s_.frame.geometry.priceRows - 1))));
  return true;
}

void SizeMenuPanel::Cancel() {
  hide();
  if (hooks_.closed) hooks_.closed();
}

void SizeMenuPanel::Store() {
  if (hooks_.store) hooks_.store(Choice());
}

bool SizeMenuWrite(ChartState& s, const SizeMenuChoice& c) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = LineWriteScale(s.span, s.product, std::max(0, c.zoomIndex), c.layoutIndex, c.scaleLines, s.scaleStep,
                                 s.scaleHigh, s.scaleLow, s.working);
  QApplication::restoreOverrideCursor();
  return ok;
}

}  // namespace zano
