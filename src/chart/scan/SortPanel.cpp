// The scan window's settings panel: one indicator's (or the contract-month page's) boxes
// filled from the scan's state, OK into the state, 記憶(&0) into the chart settings; the
// frame, button row and keys are the settings-panel shell's.
#include "scan/SortPanel.h"

#include "Cp932.h"
#include "Seams.h"
#include "program/FrameState.h"
#include "settings/ChartSettings.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace zano {

namespace {

// Converts an int index for the std::array accesses. A negative number would wrap to a huge index,
// so callers rule out -1 first.
std::size_t At(int n) { return static_cast<std::size_t>(n); }

}  // namespace

// The panel keeps a reference to the window's state, not a copy, so the SortState must outlive it.
SortPanel::SortPanel(QWidget* parent, SortState& state) : SettingsPanel(parent, "PictureMenu", 100, 92), s_(state) {

  page_ = std::make_unique<IndicatorPage>(this);
  comboMenu_ = page_->comboMenu;
  check1_ = page_->check1;
  option1_ = page_->option1;
  textDays_ = page_->textDays;
  // Focus on a parameter box decides whether the edit button is enabled; eventFilter picks that up
  // here.
  for (QCheckBox* c : check1_) c->installEventFilter(this);

  pictureCalc_ = new QFrame(this);
  pictureCalc_->setObjectName(QStringLiteral("PictureCalc"));
  pictureCalc_->setGeometry(8, IndicatorPage::GridBottom() + 4, 404, 26);
  int x = 0;
  // Each pass places an input box and the label to its right, so the boxes start at x = 0, 88 and
  // 176. Element 0 of both arrays stays null.
  for (int k = 1; k <= 3; ++k) {
    auto* box = new QLineEdit(pictureCalc_);
    box->setObjectName(QStringLiteral("i2ANS_%1").arg(k));
    box->setGeometry(x, 2, 40, 22);
    // Days, as many places as the indicator's own periods take.
    box->setMaxLength(3);
    NumberBox(box);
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
  row_ = MenuButtons(buttons);
  Finish(420, buttons, row_.draw, row_.esc);

  connect(comboMenu_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int entry) { Fill(entry); });
  // clicked fires for the user's action only, not when code sets the box, so Fill has to set the
  // strip and the enabled boxes itself.
  connect(check1_[1], &QCheckBox::clicked, this, [this](bool on) {
    CalcShow(on);
    for (int b = 2; b <= 16; ++b) check1_[At(b)]->setEnabled(!on);
  });
  connect(row_.draw, &QPushButton::clicked, this, [this] { Draw(); });
  connect(row_.write, &QPushButton::clicked, this, [this] { Write(); });
  connect(row_.esc, &QPushButton::clicked, this, [this] { Esc(); });
  connect(row_.fun, &QPushButton::clicked, this, [this] { Change(); });
}

// A month outside 0 to 16 leaves the choice that Fill took from LineFlags[0].
void SortPanel::Show(int indicator, int month) {
  s_.SortUnit = SortUnitOf(s_.SortSpan);
  // Selecting clears first, so that the entry shown last fills the panel anew.
  if (indicator != 0) {
    page_->Select(indicator);
    show();
    raise();
    check1_[0]->setFocus();
    return;
  }
  page_->Select(0);
  show();
  raise();
  if (month >= 0 && month <= 16) {
    option1_[At(month)]->setChecked(true);
    option1_[At(month)]->setFocus();
  }
}

int SortPanel::Indicator() const { return page_->Indicator(); }

// Runs on every change of the combo box, including the change to -1 when the selection is cleared.
// The state is indexed by Indicator(), not by the entry's position in the list.
void SortPanel::Fill(int entry) {
  if (entry < 0) return;
  const int i = Indicator();
  if (i < 0 || i >= SortState::kIndicators) return;
  IndicatorPage::Captions captions;
  for (int b = 0; b < IndicatorPage::kBoxes; ++b) captions[At(b)] = s_.SortCaptions[At(b)][At(i)];
  if (i == 0) {
    page_->FillMonths(captions, s_.LineFlags[0]);
    row_.fun->setEnabled(false);
    CalcShow(false);
    return;
  }
  page_->FillLines(s_.LineFlags[At(i)], captions);
  // isHidden reports only a box's own hiding. isVisible would be false here on first opening,
  // because Show selects the entry before it shows the panel.
  const bool calc = !check1_[1]->isHidden() && check1_[1]->isChecked();
  for (int b = 2; b <= 16; ++b) check1_[At(b)]->setEnabled(!calc);
  // With a unit of 日 the labels read 日～, 日 and 日間隔での自動分析; without a unit, － takes its place.
  QString unit = check1_[2]->isHidden() ? QString() : PeriodUnitOf(check1_[2]->text());
  if (unit.isEmpty()) unit = QStringLiteral("－");
  labelCalc_[1]->setText(unit + QStringLiteral("～"));
  labelCalc_[2]->setText(unit);
  labelCalc_[3]->setText(unit + QStringLiteral("間隔での自動分析"));
  CalcShow(calc);
  row_.fun->setEnabled(false);
}

void SortPanel::CalcShow(bool shown) {
  pictureCalc_->setVisible(shown);
  // The window keeps no values for the automatic analysis.
  if (shown)
    for (int k = 1; k <= 3; ++k) ans_[At(k)]->setText(QStringLiteral("0"));
}

void SortPanel::Focused(int b) { row_.fun->setEnabled(page_->OfferEdit(b)); }

void SortPanel::Change() {
  textDays_->raise();
  textDays_->show();
  textDays_->setFocus();
}

// Takes the boxes into the scan's state only; nothing is stored in the settings, and the panel
// stays open.
void SortPanel::Draw() {
  const int i = Indicator();
  if (i < 0 || i >= SortState::kIndicators) return;
  if (i != 0) {
    s_.LineFlags[At(i)] = page_->Word(s_.LineFlags[At(i)]);
    // Takes the whole LineFlags array, so the new word has to be in it before this call.
    LineOrderSet(0, 0, i, s_.LineFlags, ZanoFrame().IndexValue1);
    s_.SortRedraw = ZanoFrame().IndexValue2[At(i)];
  } else {
    // With no month chosen the old one stays, yet the scan is still run again.
    if (const int month = page_->Month(); month >= 0) s_.LineFlags[0] = month;
    // The month changes every product's bars: the whole scan is run again.
    s_.SortRedraw = 7;
  }
  // Set before the callback, so that a run started from it already sees the request.
  s_.SortRescan = true;
  if (Applied) Applied(s_.SortRedraw);
}

// Reads the boxes rather than LineFlags, so a choice can be stored without OK having been pressed,
// and the scan shown is not rerun.
void SortPanel::Write() {
  const int i = Indicator();
  if (i < 0 || i >= SortState::kIndicators) return;
  const int month = i > 0 ? 0 : page_->Month();
  // Without a chosen month nothing is saved and no message appears.
  if (month < 0) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  LineRec working;
  SaveListStatus status;
  if (i > 0) {
    // The product's record and the indicator's period texts go in as one: never the
    // lines of one setting with the periods of another.
    DaysTables t;
    // The span's whole table is read first and only column i replaced below, so the other
    // indicators' periods go back as they were read.
    DaysRead(s_.SortSpan, t);
    // Captions the window could not read are no settings either.
    t.Unread[At(i)] = t.Unread[At(i)] || s_.SortUnread[At(i)];
    for (int k = 1; k <= daysrec::kLines; ++k) t.Text[At(k)][At(i)] = s_.SortCaptions[At(k)][At(i)];
    status = IndicatorSettingsSave(s_.SortSpan, s_.SortRec, false, i, page_->Shown(), page_->LineBits(), 0, working, &t);
  } else {
    status = IndicatorSettingsSave(s_.SortSpan, s_.SortRec, false, 0, false, 0, month, working, nullptr);
  }
  // Override cursors stack, so every path past the set call must reach this line; the early
  // returns all come before it.
  QApplication::restoreOverrideCursor();
  if (status == SaveListStatus::Ok) return;
  const QString what = comboMenu_->currentText().trimmed();
  const QString files = cp932ToQString(LineFileName(s_.SortSpan)) +
                        (i > 0 ? QStringLiteral("、") + cp932ToQString(DaysFileName(s_.SortSpan)) : QString());
  tellUser(QStringLiteral("エラー"),
           status == SaveListStatus::Failed
               ? QStringLiteral("「%1」の設定を記憶できませんでした（%2）。設定は前のままです。").arg(what, files)
               : QStringLiteral("「%1」の設定を記憶しきれませんでした（%2）。次の起動で記憶を終えます。").arg(what, files),
           MbExclamation);
}

// Boxes changed but not applied are simply dropped, since the next Show fills them from the state
// again.
void SortPanel::Esc() {
  hide();
  if (Closed) Closed();
}

bool SortPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn)
    for (int b = 0; b <= 16; ++b)
      if (watched == check1_[At(b)]) Focused(b);
  // The focus event is only observed; passing it on lets the check box handle it as usual.
  return QFrame::eventFilter(watched, event);
}

}  // namespace zano
