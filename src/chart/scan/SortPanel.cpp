// The scan window's settings panel: one indicator's (or the contract-month page's) boxes
// filled from the scan's state, OK into the state, 記憶(&0) into the chart settings.
#include "scan/SortPanel.h"

#include "Cp932.h"
#include "program/FrameState.h"
#include "settings/ChartSettings.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zano {

namespace {

constexpr int kCellWidth = 100, kCellHeight = 22, kRows = 6;
constexpr int kGridTop = 40;

QPoint CellAt(int b) { return QPoint(8 + kCellWidth * (b / kRows), kGridTop + kCellHeight * (b % kRows)); }

// The unit of a caption such as "  5日": its 4th and 5th characters, when they are
// exactly one of the period units; empty otherwise.
QString UnitOf(const QString& caption) {
  static const QStringList units = {QStringLiteral("日"), QStringLiteral("週"), QStringLiteral("月"),
                                    QStringLiteral("年"), QStringLiteral("本"), QStringLiteral("度"),
                                    QStringLiteral("％"), QStringLiteral("文")};
  const QString u = caption.mid(3, 2);
  return units.contains(u) ? u : QString();
}

// The number of a caption's first three characters, read as far as it is one.
int NumberOf(const QString& caption) {
  const QString head = caption.left(3).trimmed();
  int n = 0;
  for (QChar c : head) {
    if (!c.isDigit()) break;
    n = n * 10 + c.digitValue();
  }
  return n;
}

std::size_t At(int n) { return static_cast<std::size_t>(n); }

}  // namespace

SortPanel::SortPanel(QWidget* parent, SortState& state) : QFrame(parent), s_(state) {
  setObjectName(QStringLiteral("PictureMenu"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);

  comboMenu_ = new QComboBox(this);
  comboMenu_->setObjectName(QStringLiteral("ComboMenu"));
  comboMenu_->setGeometry(8, 8, 200, 24);
  for (const std::string& name : ZanoFrame().IndexNames) comboMenu_->addItem(cp932ToQString(RightTrim(name)));
  comboMenu_->setCurrentIndex(-1);

  for (int b = 0; b <= 16; ++b) {
    auto* c = new QCheckBox(this);
    c->setObjectName(QStringLiteral("Check1_%1").arg(b));
    c->setGeometry(b == 0 ? QRect(216, 10, 80, 20) : QRect(CellAt(b), QSize(kCellWidth - 4, 20)));
    c->installEventFilter(this);
    c->hide();
    check1_[At(b)] = c;
    auto* o = new QRadioButton(this);
    o->setObjectName(QStringLiteral("Option1_%1").arg(b));
    o->setGeometry(QRect(CellAt(b), QSize(kCellWidth - 4, 20)));
    o->hide();
    option1_[At(b)] = o;
  }
  check1_[0]->setText(QStringLiteral("表示"));

  textDays_ = new QLineEdit(this);
  textDays_->setObjectName(QStringLiteral("TextDays"));
  textDays_->resize(36, 20);
  textDays_->hide();

  pictureCalc_ = new QFrame(this);
  pictureCalc_->setObjectName(QStringLiteral("PictureCalc"));
  pictureCalc_->setGeometry(8, 40 + kCellHeight * kRows + 4, 404, 26);
  int x = 0;
  for (int k = 1; k <= 3; ++k) {
    auto* box = new QLineEdit(pictureCalc_);
    box->setObjectName(QStringLiteral("i2ANS_%1").arg(k));
    box->setGeometry(x, 2, 40, 22);
    ans_[At(k)] = box;
    auto* label = new QLabel(pictureCalc_);
    label->setObjectName(QStringLiteral("LabelCalc_%1").arg(k));
    const int width = k == 3 ? 200 : 40;
    label->setGeometry(x + 44, 4, width, 20);
    labelCalc_[At(k)] = label;
    x += 44 + width + 4;
  }
  pictureCalc_->hide();

  const int buttons = pictureCalc_->geometry().bottom() + 6;
  auto button = [&](const char* caption, const QString& name, int at) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(name);
    b->setGeometry(8 + 100 * at, buttons, 92, 26);
    return b;
  };
  write_ = button("記憶(&0)", QStringLiteral("CommandMenuWrite"), 0);
  esc_ = button("ｷｬﾝｾﾙ", QStringLiteral("CommandMenuEsc"), 1);
  fun_ = button("変更(&1)", QStringLiteral("CommandMenuFun_1"), 2);
  draw_ = button("OK", QStringLiteral("CommandMenuDraw"), 3);
  draw_->setDefault(true);
  fun_->setEnabled(false);
  resize(420, buttons + 34);
  hide();

  connect(comboMenu_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int entry) { Fill(entry); });
  connect(check1_[1], &QCheckBox::clicked, this, [this](bool on) {
    CalcShow(on);
    for (int b = 2; b <= 16; ++b) check1_[At(b)]->setEnabled(!on);
  });
  connect(draw_, &QPushButton::clicked, this, [this] { Draw(); });
  connect(write_, &QPushButton::clicked, this, [this] { Write(); });
  connect(esc_, &QPushButton::clicked, this, [this] { Esc(); });
  connect(fun_, &QPushButton::clicked, this, [this] { Change(); });
}

void SortPanel::Show(int indicator, int month) {
  s_.SortUnit = SortUnitOf(s_.SortSpan);
  // Cleared first so that selecting the entry shown last fills the panel anew.
  comboMenu_->setCurrentIndex(-1);
  const std::vector<int>& order = ZanoFrame().IndexOrder;
  if (indicator != 0) {
    for (std::size_t e = 0; e < order.size(); ++e)
      if (order[e] == indicator) {
        comboMenu_->setCurrentIndex(static_cast<int>(e));
        break;
      }
    show();
    raise();
    check1_[0]->setFocus();
    return;
  }
  comboMenu_->setCurrentIndex(0);
  show();
  raise();
  if (month >= 0 && month <= 16) {
    option1_[At(month)]->setChecked(true);
    option1_[At(month)]->setFocus();
  }
}

int SortPanel::Indicator() const {
  const std::vector<int>& order = ZanoFrame().IndexOrder;
  const int e = comboMenu_->currentIndex();
  return e >= 0 && e < static_cast<int>(order.size()) ? order[At(e)] : -1;
}

void SortPanel::Fill(int entry) {
  if (entry < 0) return;
  const int i = Indicator();
  if (i < 0 || i >= SortState::kIndicators) return;
  const auto& captions = s_.SortCaptions;
  if (i == 0) {
    // Unticking one of a group of exclusive buttons is refused while they stay exclusive.
    for (QRadioButton* o : option1_) o->setAutoExclusive(false);
    for (int b = 0; b <= 16; ++b) {
      QRadioButton* o = option1_[At(b)];
      const std::string caption = RightTrim(captions[At(b)][0]);
      o->setChecked(!caption.empty() && b == s_.LineFlags[0]);
      if (!caption.empty()) o->setText(cp932ToQString(caption));
      o->setVisible(!caption.empty());
    }
    for (QRadioButton* o : option1_) o->setAutoExclusive(true);
    for (QCheckBox* c : check1_) c->hide();
    fun_->setEnabled(false);
    CalcShow(false);
    return;
  }
  const std::int32_t flags = s_.LineFlags[At(i)];
  check1_[0]->setChecked((flags & static_cast<std::int32_t>(kLineShown)) != 0);
  check1_[0]->show();
  for (int b = 1; b <= 16; ++b) {
    QCheckBox* c = check1_[At(b)];
    const std::string caption = RightTrim(captions[At(b)][At(i)]);
    // A box without a caption is ticked from the word too, so that OK gives its bit back
    // unchanged rather than the tick left by the indicator shown before.
    c->setChecked((flags & (0x100 << (b - 1))) != 0);
    if (!caption.empty()) c->setText(cp932ToQString(caption));
    c->setVisible(!caption.empty());
    option1_[At(b)]->hide();
  }
  option1_[0]->hide();
  const bool calc = !check1_[1]->isHidden() && check1_[1]->isChecked();
  for (int b = 2; b <= 16; ++b) check1_[At(b)]->setEnabled(!calc);
  QString unit = check1_[2]->isHidden() ? QString() : UnitOf(check1_[2]->text());
  if (unit.isEmpty()) unit = QStringLiteral("－");
  labelCalc_[1]->setText(unit + QStringLiteral("～"));
  labelCalc_[2]->setText(unit);
  labelCalc_[3]->setText(unit + QStringLiteral("間隔での自動分析"));
  CalcShow(calc);
  fun_->setEnabled(false);
}

void SortPanel::CalcShow(bool shown) {
  pictureCalc_->setVisible(shown);
  // The window keeps no values for the automatic analysis.
  if (shown)
    for (int k = 1; k <= 3; ++k) ans_[At(k)]->setText(QStringLiteral("0"));
}

void SortPanel::Focused(int b) {
  const QCheckBox* c = check1_[At(b)];
  const QString caption = c->text();
  if (b == 0 || UnitOf(caption).isEmpty()) {
    fun_->setEnabled(false);
    return;
  }
  fun_->setEnabled(true);
  textDays_->move(c->x() + 12, c->y() + 3);
  TextSetInt(textDays_, static_cast<std::int16_t>(NumberOf(caption)));
}

void SortPanel::Change() {
  textDays_->raise();
  textDays_->show();
  textDays_->setFocus();
}

void SortPanel::Draw() {
  const int i = Indicator();
  if (i < 0 || i >= SortState::kIndicators) return;
  if (i != 0) {
    std::int32_t word = (check1_[0]->isChecked() ? static_cast<std::int32_t>(kLineShown) : 0) |
                        (s_.LineFlags[At(i)] & 0x7F);
    for (int b = 1; b <= 16; ++b)
      if (check1_[At(b)]->isChecked()) word |= 0x100 << (b - 1);
    s_.LineFlags[At(i)] = word;
    LineOrderSet(0, 0, i, s_.LineFlags, ZanoFrame().IndexValue1);
    s_.SortRedraw = ZanoFrame().IndexValue2[At(i)];
  } else {
    for (int b = 0; b <= 16; ++b)
      if (option1_[At(b)]->isChecked()) {
        s_.LineFlags[0] = b;
        break;
      }
    // The month changes every product's bars: the whole scan is run again.
    s_.SortRedraw = 7;
  }
  s_.SortRescan = true;
  if (Applied) Applied(s_.SortRedraw);
}

void SortPanel::Write() {
  const int i = Indicator();
  if (i < 0 || i >= SortState::kIndicators) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  LineRec working;
  if (i > 0) {
    std::uint32_t lines = 0;
    for (int b = 1; b <= 16; ++b)
      if (check1_[At(b)]->isChecked()) lines |= 1u << (b - 1);
    LineWriteIndicator(s_.SortSpan, s_.SortRec, false, i, check1_[0]->isChecked(), lines, 0, working);
    DaysTables t;
    DaysRead(s_.SortSpan, t);
    for (int k = 1; k <= daysrec::kLines; ++k) t.Text[At(k)][At(i)] = s_.SortCaptions[At(k)][At(i)];
    DaysWrite(s_.SortSpan, i, t);
  } else {
    for (int b = 0; b <= 16; ++b)
      if (option1_[At(b)]->isChecked()) {
        LineWriteIndicator(s_.SortSpan, s_.SortRec, false, 0, false, 0, b, working);
        break;
      }
  }
  QApplication::restoreOverrideCursor();
}

void SortPanel::Esc() {
  hide();
  if (Closed) Closed();
}

bool SortPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn)
    for (int b = 0; b <= 16; ++b)
      if (watched == check1_[At(b)]) Focused(b);
  return QFrame::eventFilter(watched, event);
}

void SortPanel::keyPressEvent(QKeyEvent* event) {
  // Outside a dialog no button is default by itself: Enter is OK, Escape ｷｬﾝｾﾙ.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    (focused && focused->parent() == this ? focused : draw_)->click();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    esc_->click();
    return;
  }
  QFrame::keyPressEvent(event);
}

}  // namespace zano
