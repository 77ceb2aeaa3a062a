// The indicator page shared by the chart's and the scan's settings panels.
#include "window/IndicatorPage.h"

#include <algorithm>

#include <QPushButton>

#include <QKeyEvent>

#include <QApplication>

#include "Cp932.h"
#include "program/FrameState.h"
#include "text/ByteStrings.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStringList>

namespace zano {

namespace {

// Builds the controls of one indicator page and converts between packed words, CP932 captions and
// ticks. FillMonths and FillLines load the controls, and Shown, LineBits, Word and Month read them
// back, so the controls themselves hold the state. FillLines and Word share one bit layout and
// must change together. The period helpers treat the first three places of a caption as its
// number, and OfferEdit uses them to decide whether a line can be edited.
constexpr int kCellWidth = 100, kCellHeight = 22, kRows = 6;
constexpr int kGridTop = 40;
// The furthest right 表示 (80 pixels) may start and still end inside the panels' 420.
constexpr int kShownLeftMost = 420 - 8 - 80;

// Cells run down each column first: box 8 is column 1, row 2, at x 108 and y 84. Box 16, the last,
// falls in column 2, row 4.
QPoint CellAt(int b) { return QPoint(8 + kCellWidth * (b / kRows), kGridTop + kCellHeight * (b % kRows)); }

std::size_t At(int n) { return static_cast<std::size_t>(n); }

}  // namespace

QString PeriodUnitOf(const QString& caption) {
  static const QStringList units = {QStringLiteral("日"), QStringLiteral("週"), QStringLiteral("月"),
                                    QStringLiteral("年"), QStringLiteral("本"), QStringLiteral("度"),
                                    QStringLiteral("％"), QStringLiteral("文")};
  // Two characters are taken so that a longer word after the number is refused. The caption must
  // be right-trimmed: "  5日" gives "日", but a trailing space would give "日 " and match nothing.
  const QString u = caption.mid(3, 2);
  return units.contains(u) ? u : QString();
}

int PeriodNumberOf(const QString& caption) {
  const QString head = caption.left(3).trimmed();
  int n = 0;
  for (QChar c : head) {
    if (!c.isDigit()) break;
    n = n * 10 + c.digitValue();
  }
  return n;
}

// For example "  5日 " with 12 becomes " 12日 ", and with 0 becomes "   日 ". A text shorter than
// three bytes is padded first, and a number over 999 keeps its last three digits, so the unit
// never shifts.
std::string PeriodTextWith(std::string_view text, int number) {
  std::string t(text);
  if (t.size() < 3) t.resize(3, ' ');
  std::string digits = number > 0 ? std::to_string(number) : std::string();
  if (digits.size() > 3) digits = digits.substr(digits.size() - 3);
  t.replace(0, 3, std::string(3 - digits.size(), ' ') + digits);
  return t;
}

int PeriodBoxValue(const QString& text) {
  if (text.size() > 3) return -1;
  int n = 0;
  for (QChar c : text) {
    // Compared with the ASCII digits because isDigit() would also accept full-width ones.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    n = n * 10 + c.digitValue();
  }
  return n;
}

IndicatorPage::IndicatorPage(QWidget* panel) {
  comboMenu = new QComboBox(panel);
  comboMenu->setObjectName(QStringLiteral("ComboMenu"));
  for (const std::string& name : ZanoFrame().IndexNames) comboMenu->addItem(cp932ToQString(RightTrim(name)));
  // Adding the first item to an empty combo box selects it. Clearing that lets a later choice of
  // entry 0 count as an index change.
  comboMenu->setCurrentIndex(-1);
  // The list box is as wide as its longest indicator name needs in its font (as far as the
  // row leaves room for 表示 beside it), so a chosen name reads whole.
  comboMenu->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The upper limit is 332 - 16 = 316: the list then ends at 324, 表示 starts at 332 and ends at
  // 412, 8 pixels inside the 420.
  const int comboWidth = std::clamp(comboMenu->sizeHint().width(), 200, kShownLeftMost - 16);
  comboMenu->setGeometry(8, 8, comboWidth, 24);
  const int shownLeft = 8 + comboWidth + 8;

  for (int b = 0; b < kBoxes; ++b) {
    auto* c = new QCheckBox(panel);
    c->setObjectName(QStringLiteral("Check1_%1").arg(b));
    // Check box 0 stands beside the list, so grid cell 0 is used only by month button 0.
    c->setGeometry(b == 0 ? QRect(shownLeft, 10, 80, 20) : QRect(CellAt(b), QSize(kCellWidth - 4, 20)));
    c->hide();
    check1[At(b)] = c;
    auto* o = new QRadioButton(panel);
    o->setObjectName(QStringLiteral("Option1_%1").arg(b));
    o->setGeometry(QRect(CellAt(b), QSize(kCellWidth - 4, 20)));
    o->hide();
    option1[At(b)] = o;
  }
  check1[0]->setText(QStringLiteral("表示"));

  textDays = new QLineEdit(panel);
  textDays->setObjectName(QStringLiteral("TextDays"));
  // It stands 3 pixels down on the line box it edits and ends above the next row's box.
  textDays->resize(36, kCellHeight - 3);
  // A period has three places: the box takes digits and nothing else.
  textDays->setMaxLength(3);
  textDays->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), textDays));
  textDays->hide();
}

int IndicatorPage::GridBottom() { return kGridTop + kCellHeight * kRows; }

int IndicatorPage::Indicator() const {
  const std::vector<int>& order = ZanoFrame().IndexOrder;
  const int e = comboMenu->currentIndex();
  // List entry e and IndexOrder[e] belong together; the size check covers an order list shorter
  // than the names.
  return e >= 0 && e < static_cast<int>(order.size()) ? order[At(e)] : -1;
}

void IndicatorPage::Select(int indicator) {
  comboMenu->setCurrentIndex(-1);
  if (indicator == 0) {
    comboMenu->setCurrentIndex(0);
    return;
  }
  const std::vector<int>& order = ZanoFrame().IndexOrder;
  for (std::size_t e = order.size(); e-- > 0;)
    if (order[e] == indicator) {
      comboMenu->setCurrentIndex(static_cast<int>(e));
      return;
    }
}

void IndicatorPage::FillMonths(const Captions& captions, int choice) {
  // Unticking one of a group of exclusive buttons is refused while they stay exclusive.
  for (QRadioButton* o : option1) o->setAutoExclusive(false);
  for (int b = 0; b < kBoxes; ++b) {
    QRadioButton* o = option1[At(b)];
    const std::string caption = RightTrim(captions[At(b)]);
    // A blank month is not ticked even when it is the choice, so Month() then finds no button and
    // returns -1.
    o->setChecked(!caption.empty() && b == choice);
    if (!caption.empty()) {
      o->setText(cp932ToQString(caption));
      o->raise();
    }
    o->setVisible(!caption.empty());
  }
  for (QRadioButton* o : option1) o->setAutoExclusive(true);
  for (QCheckBox* c : check1) c->hide();
}

void IndicatorPage::FillLines(std::int32_t word, const Captions& captions) {
  check1[0]->setChecked((word & 0x80) != 0);
  check1[0]->show();
  for (int b = 1; b < kBoxes; ++b) {
    QCheckBox* c = check1[At(b)];
    const std::string caption = RightTrim(captions[At(b)]);
    c->setChecked((word & (0x100 << (b - 1))) != 0);
    if (!caption.empty()) {
      c->setText(cp932ToQString(caption));
      c->raise();
    }
    c->setVisible(!caption.empty());
    option1[At(b)]->hide();
  }
  option1[0]->hide();
}

bool IndicatorPage::Shown() const { return check1[0]->isChecked(); }

std::uint32_t IndicatorPage::LineBits() const {
  std::uint32_t bits = 0;
  for (int b = 1; b < kBoxes; ++b)
    if (check1[At(b)]->isChecked()) bits |= 1u << (b - 1);
  return bits;
}

std::int32_t IndicatorPage::Word(std::int32_t old) const {
  return (Shown() ? 0x80 : 0) | (old & 0x7F) | static_cast<std::int32_t>(LineBits() << 8);
}

int IndicatorPage::Month() const {
  // FillLines hides the month buttons without unticking them, so the result has meaning only while
  // entry 0 is selected.
  for (int b = 0; b < kBoxes; ++b)
    if (option1[At(b)]->isChecked()) return b;
  return -1;
}

bool IndicatorPage::OfferEdit(int b) {
  const QCheckBox* c = check1[At(b)];
  if (b == 0 || PeriodUnitOf(c->text()).isEmpty()) return false;
  // The box is only placed and filled here; showing it is left to the panel.
  textDays->move(c->x() + 12, c->y() + 3);
  TextSetInt(textDays, static_cast<std::int16_t>(PeriodNumberOf(c->text())));
  return true;
}

bool PanelEnterEscape(QWidget* panel, QKeyEvent* event, QPushButton* draw, QPushButton* esc) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The cast gives null when the focus is on something other than a push button, such as a line
    // box, and then Enter clicks draw.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    (focused && focused->parent() == panel ? focused : draw)->click();
    return true;
  }
  if (event->key() == Qt::Key_Escape) {
    esc->click();
    return true;
  }
  return false;
}

}  // namespace zano
