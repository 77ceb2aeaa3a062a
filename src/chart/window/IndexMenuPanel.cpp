// The chart window's indicator settings panel: the page filled from the window's words and
// period tables, OK into the words with the construction lines anchored at the cursor,
// period edits into the tables, 記憶(&0) through the window; the frame, button row and
// keys are the settings-panel shell's.
#include "window/IndexMenuPanel.h"

#include "Cp932.h"
#include "program/FrameState.h"
#include "screen/Messages.h"
#include "settings/ChartSettings.h"
#include "style/LineStyle.h"
#include "text/ByteStrings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <span>

namespace zano {

namespace {

// Puts one indicator's word and period texts on a page of tick boxes and month buttons, and writes
// the user's changes back into the window's tables. MenuShow changes the list's selection, that
// index change runs Fill, and Fill loads the page from s_.words and s_.days. Focus on a line box
// offers its period for editing, and leaving the period box commits the number to s_.days at once,
// while ticks reach s_.words only through Ok. Store hands the ticks to a hook without touching the
// words; IndexMenuWrite saves such a choice.
std::size_t At(int n) { return static_cast<std::size_t>(n); }

bool InTables(int n) { return n >= 0 && n <= kLineIndicators; }

// Indicators whose lines start from a date the user picks with the cursor.
constexpr int kRiseAngle = 19, kFallAngle = 20, kGolden = 21, kPentagon = 35;
// 天底のパターン cannot be applied from the panel.
constexpr int kPeaks = 26;

}  // namespace

IndexMenuPanel::IndexMenuPanel(QWidget* parent, ChartState& state, PanelTables& tables, IndexMenuHooks hooks)
    : SettingsPanel(parent, "PictureMenu", 100, 92), s_(state), t_(tables), hooks_(std::move(hooks)) {

  page_ = std::make_unique<IndicatorPage>(this);
  for (QCheckBox* c : page_->check1) c->installEventFilter(this);
  page_->textDays->installEventFilter(this);

  const int buttons = IndicatorPage::GridBottom() + 6;
  row_ = MenuButtons(buttons);
  Finish(420, buttons, row_.draw, row_.esc);

  connect(page_->comboMenu, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { Fill(); });
  // clicked, unlike toggled, is not emitted by setChecked, so filling the page from a word does
  // not open or close the test panel.
  connect(page_->check1[1], &QCheckBox::clicked, this, [this](bool on) {
    if (hooks_.testPanel) hooks_.testPanel(on);
  });
  connect(row_.draw, &QPushButton::clicked, this, [this] { Ok(); });
  connect(row_.write, &QPushButton::clicked, this, [this] { Store(); });
  connect(row_.esc, &QPushButton::clicked, this, [this] { Cancel(); });
  connect(row_.fun, &QPushButton::clicked, this, [this] { EditOpen(); });
}

IndexMenuPanel::~IndexMenuPanel() = default;

void IndexMenuPanel::MenuShow(int indicator, int month) {
  page_->check1[1]->setChecked(false);
  // Selecting clears first, so that the entry shown last fills the panel anew.
  page_->Select(indicator);
  if (Indicator() < 0) {
    // An indicator missing from the list leaves nothing to show.
    for (QCheckBox* c : page_->check1) c->hide();
    for (QRadioButton* o : page_->option1) o->hide();
    row_.fun->setEnabled(false);
  }
  Open();
  if (indicator != 0) {
    page_->check1[0]->setFocus();
    return;
  }
  // With month -1 the tick that FillMonths took from s_.words[0] stays. A given month only ticks
  // its button; the word changes when Ok runs.
  if (month >= 0 && month < IndicatorPage::kBoxes) {
    QRadioButton* o = page_->option1[At(month)];
    o->setChecked(true);
    o->setFocus();
  }
}

int IndexMenuPanel::Indicator() const { return page_->Indicator(); }

void IndexMenuPanel::Fill() {
  const int n = Indicator();
  if (!InTables(n)) return;
  IndicatorPage::Captions captions;
  // The period tables are indexed by line first and indicator second, so one indicator's captions
  // are gathered across all the rows.
  for (int k = 0; k < IndicatorPage::kBoxes; ++k) captions[At(k)] = s_.days.Text[At(k)][At(n)];
  if (n == 0) {
    page_->FillMonths(captions, s_.words[0]);
  } else {
    page_->FillLines(s_.words[At(n)], captions);
    if (!page_->check1[1]->isChecked())
      for (int k = 2; k < IndicatorPage::kBoxes; ++k) page_->check1[At(k)]->setEnabled(true);
    if (hooks_.filled) hooks_.filled(n);
  }
  row_.fun->setEnabled(false);
}

void IndexMenuPanel::TickLines(const std::vector<int>& lines) {
  for (int k = 2; k < IndicatorPage::kBoxes; ++k) page_->check1[At(k)]->setChecked(false);
  for (const int k : lines)
    if (k >= 2 && k < IndicatorPage::kBoxes) page_->check1[At(k)]->setChecked(true);
}

bool IndexMenuPanel::TestTicked() const { return page_->check1[1]->isChecked(); }

bool IndexMenuPanel::EditOffer(int line) {
  const bool editable = page_->OfferEdit(line);
  // editLine_ moves only together with textDays: a refused offer leaves both on the line offered
  // before.
  if (editable) editLine_ = line;
  row_.fun->setEnabled(editable);
  return editable;
}

void IndexMenuPanel::EditOpen() {
  QLineEdit* box = page_->textDays;
  // FillLines raises the line boxes it shows, so the period box has to be raised again to lie on
  // top of them.
  box->raise();
  box->show();
  box->setFocus();
}

bool IndexMenuPanel::EditCommit() {
  const int n = Indicator(), k = editLine_;
  if (committing_ || n <= 0 || !InTables(n) || k < 1 || k > daysrec::kLines) return false;
  QLineEdit* box = page_->textDays;
  const int value = PeriodBoxValue(box->text());
  if (value < 0) return false;
  // Hiding the focused box moves the focus on, which would commit a second time.
  committing_ = true;
  s_.days.Number[At(k)][At(n)] = value;
  std::string& text = s_.days.Text[At(k)][At(n)];
  text = PeriodTextWith(text, value);
  QCheckBox* c = page_->check1[At(k)];
  // The caption must follow the table, because OfferEdit takes the number it shows from the
  // caption and not from s_.days.Number.
  c->setText(cp932ToQString(RightTrim(text)));
  box->hide();
  c->setFocus();
  committing_ = false;
  return true;
}

void IndexMenuPanel::Ok() {
  if (hooks_.loadPanelShown && hooks_.loadPanelShown()) {
    if (hooks_.loadSpeed) hooks_.loadSpeed();
    return;
  }
  const int n = Indicator();
  if (!InTables(n)) return;
  if (n == kPeaks) {
    ChkMsgBox(10, 3);
    return;
  }
  bool load = false;
  if (n > 0) {
    std::int32_t& word = s_.words[At(n)];
    word = page_->Word(word);
    LineOrderSet(0, 0, n, std::span<std::int32_t>(s_.words.data(), s_.words.size()),
                 std::span<const int>(ZanoFrame().IndexValue1.data(), ZanoFrame().IndexValue1.size()));
    const int cursor = s_.cursor;
    // A cursor that is negative or past the loaded bars gives date 0: with 10 bars, cursor 9 is
    // the last that yields a date. For the four anchored indicators that 0 replaces the earlier
    // date.
    const int date = cursor >= 0 && At(cursor) < s_.bars.BarDate.size() ? s_.bars.BarDate[At(cursor)] : 0;
    switch (n) {
      case kRiseAngle: t_.riseAngleDate = date; break;
      case kFallAngle: t_.fallAngleDate = date; break;
      case kGolden: s_.referenceDate = date; break;
      case kPentagon: t_.pentagonDate = date; break;
      default: break;
    }
  } else if (const int month = page_->Month(); month >= 0) {
    // Reached only for entry 0 with a button ticked. With none ticked words[0] stays and load
    // remains false, but the redraw below still runs.
    s_.words[0] = month;
    load = true;
  }
  if (hooks_.redraw) hooks_.redraw(ZanoFrame().IndexValue2[At(n)], load);
  if (hooks_.applied) hooks_.applied();
}

void IndexMenuPanel::Cancel() {
  // Hidden before editLine_ is cleared: if the box still has the focus, hiding it sends a
  // focus-out, and EditCommit needs the line number to store the typed period. Closing therefore
  // does not discard that edit.
  page_->textDays->hide();
  editLine_ = 0;
  hide();
  if (hooks_.closed) hooks_.closed();
}

void IndexMenuPanel::Store() {
  if (hooks_.store) hooks_.store(Choice());
}

IndexMenuChoice IndexMenuPanel::Choice() const {
  IndexMenuChoice c;
  c.indicator = Indicator();
  if (c.indicator == 0) {
    c.month = page_->Month();
  } else {
    c.shown = page_->Shown();
    c.lineBits = page_->LineBits();
  }
  return c;
}

// The - 1 gives the one-pixel overlap: a panel at y 100 with height 180 covers rows 100 to 279,
// and the test panel starts at 279.
QRect IndexMenuPanel::TestPlace(int height) const { return QRect(x(), y() + this->height() - 1, width(), height); }

bool IndexMenuPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    for (int k = 0; k < IndicatorPage::kBoxes; ++k)
      if (watched == page_->check1[At(k)]) EditOffer(k);
  } else if (event->type() == QEvent::FocusOut && watched == page_->textDays) {
    EditCommit();
  }
  // The event is only observed here and not consumed, so the controls still do their own focus
  // handling.
  return QFrame::eventFilter(watched, event);
}

SaveListStatus IndexMenuWrite(ChartState& s, const IndexMenuChoice& c) {
  // A choice with no entry, or the month entry with no month ticked, has nothing to save and
  // counts as Ok, so the caller sees no failure.
  if (!InTables(c.indicator) || (c.indicator == 0 && c.month < 0)) return SaveListStatus::Ok;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const SaveListStatus status = IndicatorSettingsSave(s.span, s.product, s.overlay, c.indicator, c.shown, c.lineBits,
                                                      c.indicator == 0 ? c.month : 0, s.working,
                                                      c.indicator > 0 ? &s.days : nullptr);
  QApplication::restoreOverrideCursor();
  return status;
}

}  // namespace zano
