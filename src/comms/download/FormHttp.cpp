// The download windows' shell: the controls, settings, placement and run frame that every
// download window shares, and the command that opens one.
#include "download/FormHttp.h"

#include "Cp932.h"
#include "screen/Messages.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/WindowPosition.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace zano {

namespace {

// The starting size: Load may widen the window, and from then on Arrange places the bottom bar
// from the live size. Arrange repeats the offsets the constructor uses, so both must be changed
// together.
constexpr int kWidth = 470, kHeight = 430;
// The bottom bar under the page: the progress line, the automatic-check box and the
// buttons, 70 pixels from the window's foot up; 8 pixels between the box and the start button.
constexpr int kFooterHeight = 78, kFooterGap = 8;
// Below the page's lowest control.
constexpr int kPageMargin = 8;

std::string Value(bool on) { return on ? "1" : "0"; }

}  // namespace

// Builds and connects the shared controls but reads no settings. Load has to follow once the
// window's own controls exist, since it moves them onto the page, lists the window and fills in
// the stored values.
FormHttp::FormHttp(const Kind& kind, QWidget* parent) : QWidget(parent), kind_(kind), inet1_(new Inet(this)) {
  setObjectName(QString::fromUtf8(kind.name));
  setWindowTitle(QString::fromUtf8(kind.caption));
  // Closing destroys the object, which is why Start watches itself through a QPointer while a run
  // is going on.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(kWidth, kHeight);
  inet1_->setObjectName(QStringLiteral("Inet1"));

  const char* sections[2] = {"契約者用のデータ", "一般公開のデータ"};
  for (int i = 0; i < 2; ++i) {
    const auto s = static_cast<std::size_t>(i);
    // The sections stand 58 pixels apart: the check boxes at 8 and 66, their date boxes 26 lower
    // at 34 and 92.
    const int y = 8 + i * 58;
    Check4[s] = new QCheckBox(QString::fromUtf8(sections[i]), this);
    Check4[s]->setObjectName(QStringLiteral("Check4_%1").arg(i));
    Check4[s]->setGeometry(12, y, 200, 22);
    // The clicked signal comes from the user and not from setChecked, so Load calls Section itself
    // after the settings have been read.
    connect(Check4[s], &QCheckBox::clicked, this, [this, i](bool on) { Section(i, on); });
    // Builds one date box with its weekday and its roller, handing the pointers back through the
    // reference parameters. Character 8 of the stem is its digit, so "TextDate1" in section 0 also
    // names "PictureDate1_0", "LabelDate1_0" and "RollDate1_0".
    const auto dateRow = [this, y, i](int x, const char* stem, QLineEdit*& box, QLabel*& picture, QLabel*& label,
                                      QScrollBar*& roll) {
      box = new QLineEdit(this);
      box->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(stem)).arg(i));
      box->setMaxLength(8);
      box->setGeometry(x, y + 26, 76, 22);
      // The filter reports when the box loses the focus, the moment eventFilter puts the two dates
      // in order.
      box->installEventFilter(this);
      // The weekday between brackets: "(", the day's character in its colour, ")".
      picture = new QLabel(this);
      picture->setObjectName(QStringLiteral("PictureDate%1_%2").arg(QLatin1Char(stem[8])).arg(i));
      picture->setGeometry(x + 78, y + 26, 34, 22);
      auto* open = new QLabel(QStringLiteral("("), picture);
      open->setGeometry(0, 0, 6, 22);
      auto* close = new QLabel(QStringLiteral(")"), picture);
      close->setGeometry(24, 0, 6, 22);
      label = new QLabel(picture);
      label->setObjectName(QStringLiteral("LabelDate%1_%2").arg(QLatin1Char(stem[8])).arg(i));
      label->setAlignment(Qt::AlignCenter);
      label->setGeometry(6, 0, 18, 22);
      roll = new QScrollBar(Qt::Vertical, this);
      roll->setObjectName(QStringLiteral("RollDate%1_%2").arg(QLatin1Char(stem[8])).arg(i));
      // The roller rests at 1 in the middle of 0 .. 2, so one step either way gives 0 or 2, and
      // Roll then sets it back. The resting value is set before the signal is connected, so Roll
      // does not run for it.
      roll->setRange(0, 2);
      roll->setValue(1);
      roll->setGeometry(x + 116, y + 24, 16, 26);
    };
    dateRow(30, "TextDate1", TextDate1[s], PictureDate1[s], LabelDate1[s], RollDate1[s]);
    Tilde[s] = new QLabel(QStringLiteral("～"), this);
    Tilde[s]->setGeometry(170, y + 26, 20, 22);
    dateRow(194, "TextDate2", TextDate2[s], PictureDate2[s], LabelDate2[s], RollDate2[s]);
    // textChanged also fires for setText, so the weekday follows dates set by the program as well
    // as typed ones.
    connect(TextDate1[s], &QLineEdit::textChanged, this, [this, s] { ShowWeekday(TextDate1[s], LabelDate1[s]); });
    connect(TextDate2[s], &QLineEdit::textChanged, this, [this, s] { ShowWeekday(TextDate2[s], LabelDate2[s]); });
    connect(RollDate1[s], &QScrollBar::valueChanged, this,
            [this, s, i](int v) { Roll(RollDate1[s], TextDate1[s], v, true, i); });
    connect(RollDate2[s], &QScrollBar::valueChanged, this,
            [this, s, i](int v) { Roll(RollDate2[s], TextDate2[s], v, false, i); });
  }
  LabelInfo = new QLabel(this);
  LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
  LabelInfo->setGeometry(12, kHeight - 70, kWidth - 24, 20);
  CheckUPDATE = new QCheckBox(QStringLiteral("自動的に更新を確認する"), this);
  CheckUPDATE->setObjectName(QStringLiteral("CheckUPDATE"));
  CheckUPDATE->setGeometry(12, kHeight - 38, 220, 22);
  Command1 = new QPushButton(QStringLiteral("ダウンロード開始"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);
  Command1->setGeometry(kWidth - 238, kHeight - 42, 130, 28);
  Command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  Command2->setObjectName(QStringLiteral("Command2"));
  Command2->setGeometry(kWidth - 100, kHeight - 42, 88, 28);
  connect(Command1, &QPushButton::clicked, this, [this] { Start(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Cancel(); });
  OnActivation(this, [this] { WindowActivate(this, false, false, false); });
}

// A window destroyed without an accepted close still has to leave the window list; closeEvent sets
// unloaded_ so that this is not done twice.
FormHttp::~FormHttp() {
  if (!unloaded_) WindowRemove(this);
}

void FormHttp::Load() {
  // Every control made so far but the bottom bar moves onto the scrolling page, where it
  // keeps its place.
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("Page"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Made without a parent: the scroll area takes ownership when setWidget is called below.
  page_ = new QWidget;
  int bottom = 0, right = 0;
  const QObjectList controls = children();  // a copy: moving a child changes the list
  for (QObject* child : controls) {
    auto* control = qobject_cast<QWidget*>(child);
    if (!control || control == scroll_ || control == LabelInfo || control == CheckUPDATE || control == Command1 ||
        control == Command2)
      continue;
    // Before the window is first shown, its children count as hidden although nobody hid them. The
    // second attribute tells a deliberate hide() from that state, so the controls HideDates took
    // away stay away.
    const bool hidden = control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
    // Changing the parent makes a widget invisible, so its visibility must be set again
    // afterwards.
    control->setParent(page_);
    control->setVisible(!hidden);
    // Hidden controls take no room: a window that hides its date rows before Load gets a shorter
    // page.
    if (hidden) continue;
    bottom = std::max(bottom, control->geometry().bottom());
    right = std::max(right, control->geometry().right());
  }
  // QRect::bottom() is the last row inside the control, hence the 1: a lowest control at y 90 with
  // height 26 has bottom 115 and gives a page height of 124.
  pageHeight_ = bottom + 1 + kPageMargin;
  // The window shows every control of the page whole, and the automatic-check box's
  // caption left of the start button.
  // A window lower than its page (fitted into a small area, or made so by the user) scrolls
  // it, and the scroll bar takes its width from the page: the page keeps room for it.
  const int bar = scroll_->verticalScrollBar()->sizeHint().width();
  int wide = std::max(width(), right + 1 + 12 + bar);
  // The 238 is the start button's distance from the right edge. A box 230 wide needs 12 + 230 + 8
  // + 238 = 488 pixels, more than the starting 470.
  if (!CheckUPDATE->isHidden()) wide = std::max(wide, 12 + CheckUPDATE->sizeHint().width() + kFooterGap + 238);
  resize(wide, height());
  scroll_->setWidget(page_);
  Arrange();
  WindowAdd(utf8ToCp932(kind_.listText), this);
  SettingsRead();
  // Brings the enabled state of the dates and item boxes in line with the ticks just read.
  for (int i = 0; i < 2; ++i) Section(i, Check4[static_cast<std::size_t>(i)]->isChecked());
}

QWidget* FormHttp::Outer() const { return OuterWindow(this); }

// The run's state is kept in the two buttons: the start button is disabled for as long as a run
// lasts. Code that enabled it during a run would let a second one start and a close go through.
bool FormHttp::Running() const { return !Command1->isEnabled(); }

// True until Stop disables the cancel button. Start enables it again before and after a run, so a
// stop request never carries over to the next one.
bool FormHttp::GoOn() const { return Command2->isEnabled(); }

// Merely asks for the stop: the run has to notice it through GoOn and return by itself.
void FormHttp::Stop() { DisableKeepingKeys(Command2, this, runKeys_); }

void FormHttp::ShowInfo(const std::string& text) { LabelInfo->setText(cp932ToQString(text)); }

// Index 1 is the public section; the subscribers' dates stay as they are.
void FormHttp::MoveDates(int first, int last) {
  SetDate(TextDate1[1], first);
  SetDate(TextDate2[1], last);
}

SectionRequest FormHttp::PublicSection() const {
  SectionRequest request;
  request.section = Check4[1]->isChecked();
  request.first = Date(TextDate1[1]);
  request.last = Date(TextDate2[1]);
  request.tradeDate = Zano().TradeDate;
  return request;
}

int FormHttp::Date(const QLineEdit* box) const { return DownDate(box->text().toStdString()); }

// Pads to eight digits, so a date of 0 shows as "00000000" instead of a single digit.
void FormHttp::SetDate(QLineEdit* box, int date) { box->setText(QString::number(date).rightJustified(8, '0')); }

void FormHttp::SetDates(int date) {
  for (std::size_t s = 0; s < 2; ++s) {
    SetDate(TextDate1[s], date);
    SetDate(TextDate2[s], date);
  }
}

// Enables or disables what belongs to a section without changing its values, so dates and ticks
// survive being switched off and on again.
void FormHttp::Section(int section, bool ticked) {
  const auto s = static_cast<std::size_t>(section);
  for (QWidget* w : std::initializer_list<QWidget*>{TextDate1[s], TextDate2[s], RollDate1[s], RollDate2[s]})
    w->setEnabled(ticked);
  SectionItems(section, ticked);
}

// The weekday labels and brackets are children of the picture labels and vanish with them. Call
// this before Load, which measures the page by the controls that are not hidden.
void FormHttp::HideDates() {
  for (std::size_t s = 0; s < 2; ++s) {
    for (QWidget* w : std::initializer_list<QWidget*>{TextDate1[s], TextDate2[s], PictureDate1[s], PictureDate2[s],
                                                      RollDate1[s], RollDate2[s], Tilde[s]})
      w->hide();
  }
}

// The order matters: a box's index becomes part of its settings key, so moving a box within the
// list would give it another box's stored tick.
void FormHttp::SetItemBoxes(int section, std::vector<QCheckBox*> boxes) {
  items_[static_cast<std::size_t>(section)] = std::move(boxes);
}

const std::vector<QCheckBox*>& FormHttp::ItemBoxes(int section) const {
  return items_[static_cast<std::size_t>(section)];
}

void FormHttp::SectionItems(int section, bool enabled) {
  for (QCheckBox* box : ItemBoxes(section)) box->setEnabled(enabled);
}

// Without a stored value under the given key, both sections are set to the trade date, nothing
// else is read, and the result is false.
bool FormHttp::DatedSettingsRead(const char* storedKey) {
  const int today = Zano().TradeDate;
  if (Reg().RegGet(storedKey).empty()) {
    SetDates(today);
    return false;
  }
  // The qualified call keeps to this class's own reading, whatever a window puts in its place.
  FormHttp::SettingsRead();
  // The stored end date is dropped for the trade date, but never falls before the start: with a
  // trade date of 20240315, a start of 20240301 ends on 20240315 and a start of 20240320 ends on
  // 20240320.
  for (std::size_t s = 0; s < 2; ++s) SetDate(TextDate2[s], std::max(Date(TextDate1[s]), today));
  return true;
}

// Section numbers in the keys count from 1 and item numbers from 0: "1", "1Top", "1End", "1-0" and
// so on. SettingsWrite builds the same names, so the two must stay in step.
void FormHttp::SettingsRead() {
  Registry& reg = Reg();
  for (int i = 0; i < 2; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const std::string n = std::to_string(i + 1);
    Check4[s]->setChecked(RegFlag(Key(n)));
    TextDate1[s]->setText(cp932ToQString(reg.RegGet(Key(n + "Top"))));
    TextDate2[s]->setText(cp932ToQString(reg.RegGet(Key(n + "End"))));
    const std::vector<QCheckBox*>& items = ItemBoxes(i);
    for (std::size_t k = 0; k < items.size(); ++k) {
      std::string value;
      // A missing or empty value leaves the box as the window set it up, so the window's own
      // default holds until something has been stored.
      if (reg.RegRead(Key(n + "-" + std::to_string(k)), value) && !value.empty())
        items[k]->setChecked(SettingBool(value, false));
    }
  }
}

void FormHttp::SettingsWrite() {
  for (int i = 0; i < 2; ++i) {
    const auto s = static_cast<std::size_t>(i);
    const std::string n = std::to_string(i + 1);
    KeyStore(Key(n), Value(Check4[s]->isChecked()));
    KeyStore(Key(n + "Top"), qStringToCp932(TextDate1[s]->text()));
    KeyStore(Key(n + "End"), qStringToCp932(TextDate2[s]->text()));
    const std::vector<QCheckBox*>& items = ItemBoxes(i);
    for (std::size_t k = 0; k < items.size(); ++k)
      KeyStore(Key(n + "-" + std::to_string(k)), Value(items[k]->isChecked()));
  }
}

void FormHttp::ShowWeekday(QLineEdit* box, QLabel* label) {
  const WeekdayLabel day = DownWeekday(box->text().toStdString());
  label->setText(cp932ToQString(day.text));
  // The colour is padded to six hex digits because a style sheet needs the full form: 0xFF becomes
  // "#0000ff".
  label->setStyleSheet(QStringLiteral("color: #%1;").arg(day.color, 6, 16, QLatin1Char('0')));
}

// Turns one step of the roller into a new date, then puts the roller back to the middle. That
// reset fires valueChanged again and would count as another step; the "EXIT" tag makes the nested
// call return at once.
void FormHttp::Roll(QScrollBar* bar, QLineEdit* box, int value, bool first, int section) {
  if (bar->property("tag").toString() == QLatin1String("EXIT")) return;
  const int date = DownRollDate(box->text().toStdString(), value, kind_.saturday);
  // With 0 there is no date to show, so the texts stay as they were; the roller still goes back to
  // the middle.
  if (date != 0) {
    SetDate(box, date);
    const auto s = static_cast<std::size_t>(section);
    std::string top = TextDate1[s]->text().toStdString(), end = TextDate2[s]->text().toStdString();
    // The last argument says whether the start date was the one moved. Both texts are written
    // back, as the ordering may change either of them.
    DownDateOrder(top, end, first);
    TextDate1[s]->setText(QString::fromStdString(top));
    TextDate2[s]->setText(QString::fromStdString(end));
  }
  bar->setProperty("tag", QStringLiteral("EXIT"));
  bar->setValue(1);
  bar->setProperty("tag", QString());
  box->setFocus();
}

// When a date box loses the focus, its section's two dates are put in order, with the box just
// left passed as the changed one. The event is then handed on, so the box still handles it as
// usual.
bool FormHttp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    for (std::size_t s = 0; s < 2; ++s) {
      if (watched != TextDate1[s] && watched != TextDate2[s]) continue;
      std::string top = TextDate1[s]->text().toStdString(), end = TextDate2[s]->text().toStdString();
      DownDateOrder(top, end, watched == TextDate1[s]);
      TextDate1[s]->setText(QString::fromStdString(top));
      TextDate2[s]->setText(QString::fromStdString(end));
    }
  }
  return QWidget::eventFilter(watched, event);
}

// The frame around Run: it sets the button states that Running and GoOn read, shows the wait
// cursor, and undoes both afterwards. The guard keeps a second run from starting inside the first.
void FormHttp::Start() {
  if (Running()) return;
  QPointer<FormHttp> self(this);
  // Remembered before the start button is disabled, because disabling the focused control moves
  // the focus elsewhere.
  runKeys_ = QApplication::focusWidget();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  Command1->setEnabled(false);
  Command2->setEnabled(true);
  MarkWorking(this, true);
  Run();
  // The override cursor belongs to the application, so it is restored even when the window is
  // gone; the members below may be touched only after the check of self.
  QApplication::restoreOverrideCursor();
  if (!self) return;
  LabelInfo->clear();
  Command1->setEnabled(true);
  Command2->setEnabled(true);
  MarkWorking(this, false);
  // The start button is enabled by now, so closeEvent no longer sees a run and lets the close
  // through. Nothing of the window is touched after it.
  if (closeAfterRun_) {
    Outer()->close();
    return;
  }
  KeysBackAfterRun(this, runKeys_);
}

// One button with two meanings: during a run it asks for a stop and leaves the window open,
// otherwise it closes the window.
void FormHttp::Cancel() {
  if (Running()) {
    Stop();
    return;
  }
  Outer()->close();
}

void FormHttp::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window can receive show events again later; placing it and moving the focus belong to the
  // first one, or the user's own position would be lost.
  if (placed_) return;
  placed_ = true;
  QWidget* outer = Outer();
  // A window that opens maximised (beside a maximised window) fills the area: moved, it
  // would leave part of the area bare.
  if (!(outer->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) PositionOrCentre(outer, kind_.prefix, false);
  Shown();
  Check4[0]->setFocus();
}

void FormHttp::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Arrange();
}

void FormHttp::Arrange() {
  // Resize events can arrive before Load has made the scroll area; until then the constructor's
  // places hold.
  if (!scroll_) return;
  const int w = width(), h = height();
  const int room = std::max(0, h - kFooterHeight);
  scroll_->setGeometry(0, 0, w, room);
  // At a height of 430 the room is 352: a page of 400 keeps its height, scrolls and gives up the
  // bar's width, while a page of 300 is stretched to 352 and uses the full width.
  const bool scrolls = room < pageHeight_;
  page_->resize(w - (scrolls ? scroll_->verticalScrollBar()->sizeHint().width() : 0), std::max(room, pageHeight_));
  LabelInfo->setGeometry(12, h - 70, w - 24, 20);
  // Narrowed by the user, the box gives up its caption's end, never its place beside the button.
  CheckUPDATE->setGeometry(12, h - 38, std::max(0, std::min(CheckUPDATE->sizeHint().width(), w - 238 - kFooterGap - 12)), 22);
  Command1->move(w - 238, h - 42);
  Command2->move(w - 100, h - 42);
}

void FormHttp::keyPressEvent(QKeyEvent* event) {
  // The start button is the window's default button and ｷｬﾝｾﾙ its cancel button.
  const int key = event->key();
  // A disabled button ignores click(), so pressing Escape again after a stop request does nothing.
  if (key == Qt::Key_Escape) {
    Command2->click();
    return;
  }
  // Qt gives default buttons their Enter key in dialogs, and this is a plain widget, so it is done
  // by hand. With the focus on a push button, Enter must not start a download, least of all on
  // ｷｬﾝｾﾙ.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !qobject_cast<QPushButton*>(focusWidget())) {
    Command1->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormHttp::closeEvent(QCloseEvent* event) {
  if (Running()) {
    // A close is the stop request; the window goes when the run has ended.
    Stop();
    // Start reads this once Run has returned and then closes the window itself.
    closeAfterRun_ = true;
    event->ignore();
    return;
  }
  // Position and settings are stored once, at the first close that goes through; the flag also
  // tells the destructor that the window has left the list.
  if (!unloaded_) {
    unloaded_ = true;
    PositionStore(Outer(), kind_.prefix, false);
    SettingsWrite();
    WindowRemove(this);
  }
  QWidget::closeEvent(event);
}

// At rights level 0 a message takes the window's place and make is not used. The QPointer turns
// null by itself when a closed window is deleted, so the caller's variable never points to a dead
// one.
void DownShow(QPointer<FormHttp>& window, FormHttp* (*make)()) {
  if (Zano().RightsLevel == 0) {
    ChkMsgBox(14, 3);
    return;
  }
  ShowOne(window, make);
}

}  // namespace zano
