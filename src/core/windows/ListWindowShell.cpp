// The widget side every list window shares.
#include "windows/ListWindowShell.h"

#include "Cp932.h"
#include "Grid.h"
#include "Picture.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "windows/ChildWindow.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace zano {

// Only the two lines and their cell screens are made here. The roll, scroll bar, buttons and boxes
// stay null or empty until their Make calls, so a window must make a part before it calls a method
// that places or draws it.
ListWindowShell::ListWindowShell(QWidget* parent, const char* name, const char* title, Chars chars, bool focus)
    : QWidget(parent), chars_(chars) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(QString::fromUtf8(title));
  setAttribute(Qt::WA_DeleteOnClose);
  // Given the keys, never by a click: a click on a control that takes no keys (a head
  // panel, a button) leaves them on the control that has them.
  if (focus) setFocusPolicy(Qt::TabFocus);
  funLine_ = LinePicture(this, "FunLine");
  msgLine_ = LinePicture(this, "MsgLine");
  // The shell watches both lines for clicks but does not list them in handed_, so eventFilter lets
  // a key event that reaches a line go on untouched.
  for (PictureWidget* line : {funLine_, msgLine_}) line->installEventFilter(this);
  funCells_ = std::make_unique<CellScreen>(funLine_->picture());
  msgCells_ = std::make_unique<CellScreen>(msgLine_->picture());
  msgCells_->tells = true;
}

ListWindowShell::~ListWindowShell() {
  // Unload has taken the window off the list already when it ran; this covers a window deleted
  // without it.
  if (!unloaded_) WindowRemove(this);
}

// ---- What a window gives, by default ------------------------------------------------------------

void ListWindowShell::Escape() {
  // Button 1 exists only from two buttons on, so a window with a single bottom button closes as
  // one with none does.
  if (buttons_.size() > 1)
    buttons_[1]->click();
  else
    close();
}

void ListWindowShell::LineCommand(int code, const QMouseEvent&) { Command(code, KeyShiftState()); }

void ListWindowShell::FirstShown() {}

void ListWindowShell::MsgLineDraw() {}

void ListWindowShell::MsgLineRedraw() {
  // The width is noted before the drawing, so the next resize is measured against the width this
  // drawing was made for.
  msgWidth_ = msgLine_->width();
  MsgLineDraw();
  msgLine_->update();
}

bool ListWindowShell::event(QEvent* event) {
  const bool used = QWidget::event(event);
  // What stands at the line's right end was placed for the width it had: opened from a
  // maximised window and restored, or maximised, the window would show it cut or twice.
  if (event->type() == QEvent::Resize && msgLine_->width() != msgWidth_) MsgLineRedraw();
  return used;
}

void ListWindowShell::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  // Qt sends a show event at each later showing too. The flag is set before FirstShown, so a show
  // event set off inside it does not run the placement again.
  placed_ = true;
  FirstShown();
}

ListWindowShell::KeyTake ListWindowShell::KeyFirst(QKeyEvent&, int, int) { return KeyTake::Go; }

void ListWindowShell::RollClick(int, int) {}

void ListWindowShell::RollScrolled(int) {}

// ---- The key routine -----------------------------------------------------------------------------

bool ListWindowShell::Key(QKeyEvent& event) {
  const int shift = KeyShiftState(event);
  // The line is drawn before KeyFirst, so it follows Shift and Ctrl even when the window then uses
  // or passes the key.
  FunSet(shift);
  const int code = ListKeyCode(event);
  switch (KeyFirst(event, code, shift)) {
    case KeyTake::Used: return true;
    case KeyTake::Pass: return false;
    case KeyTake::Go: break;
  }
  if (event.key() == Qt::Key_Escape) {
    Escape();
    return true;
  }
  // A key with a program code goes out as that code, even if it would give a character as well;
  // KeyChar is asked only when the code is 0.
  if (code != 0) {
    Command(code, shift);
    return true;
  }
  if (const int ch = KeyChar(event); ch != 0) {
    Command(ch, shift);
    return true;
  }
  return false;
}

int ListWindowShell::KeyChar(const QKeyEvent& event) const {
  const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  // Enter is settled here for all four settings. Under FromBlank it gives 0 and never gets to the
  // text test below.
  if (enter) return chars_ == Chars::EnterAndPrintable || chars_ == Chars::Any ? KeyCodes.CR : 0;
  // A character CP932 cannot hold is none: its "?" stand-in is no key the user pressed.
  bool ok = true;
  const std::string text = qStringToCp932(event.text(), &ok);
  // One CP932 byte is wanted: a half-width ｱ passes, a kanji takes two bytes and gives 0, and a
  // key without text, such as Shift alone, gives 0 too.
  if (!ok || text.size() != 1) return 0;
  // Without the unsigned cast a half-width ｱ (byte 177) would come out as -79 where char is
  // signed, and fail the range tests below.
  const int ch = static_cast<unsigned char>(text[0]);
  switch (chars_) {
    case Chars::Printable:
    case Chars::EnterAndPrintable: return ch >= 32 && ch < 127 ? ch : 0;
    case Chars::FromBlank: return ch >= 32 ? ch : 0;
    case Chars::Any: return ch;
  }
  return 0;
}

namespace {

// Keeps the widget a key came to while the key routine runs (a command may open a dialog
// whose keys come through the routine too).
class KeyFromScope {
 public:
  // The old value is saved before the new one is set, so scopes nest: when a key in a dialog comes
  // through the routine during a command, leaving the inner scope gives the outer command its own
  // widget back.
  KeyFromScope(const QObject*& from, const QObject* to) : from_(from), saved_(from) { from = to; }
  ~KeyFromScope() { from_ = saved_; }
  KeyFromScope(const KeyFromScope&) = delete;
  KeyFromScope& operator=(const KeyFromScope&) = delete;

 private:
  const QObject*& from_;
  const QObject* saved_;
};

}  // namespace

void ListWindowShell::keyPressEvent(QKeyEvent* event) {
  const KeyFromScope from(keyFrom_, this);
  // The base class ignores a key it has no use for, and Qt then offers it to the parent widget.
  if (!Key(*event)) QWidget::keyPressEvent(event);
}

void ListWindowShell::keyReleaseEvent(QKeyEvent* event) {
  FunSet(KeyShiftState(*event));
  QWidget::keyReleaseEvent(event);
}

// A straight search, null for a widget never handed over. The pointer leads into handed_, so it
// holds only until the next OfferKeys or TakeKeys.
const ListWindowShell::Handed* ListWindowShell::HandedOf(const QObject* watched) const {
  for (const Handed& h : handed_)
    if (h.widget == watched) return &h;
  return nullptr;
}

bool ListWindowShell::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
    const Handed* h = HandedOf(watched);
    if (!h) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // A filled `keeps` marks a widget from TakeKeys, an empty one a widget from OfferKeys. A taken
    // key runs through keyPressEvent, so KeyFrom then names the window; for an offered key it
    // names the widget.
    if (h->keeps) {
      if (type == QEvent::KeyRelease || h->keeps(*key, ListKeyCode(*key))) return false;
      // The window sees the key as its own: what it has no use for goes on up from it.
      keyPressEvent(key);
      return true;
    }
    if (type == QEvent::KeyPress) {
      const KeyFromScope from(keyFrom_, watched);
      // True stops the press here; false lets the widget have it.
      return Key(*key);
    }
    FunSet(KeyShiftState(*key));
    return false;
  }
  if (type == QEvent::MouseMove && hideArea_) {
    // With the option off the lines are left as they are, and the move goes on to its widget.
    if (!hidden_()) return false;
    if (watched == hideArea_) {
      const LinesShown shown = HoverLines(static_cast<QMouseEvent*>(event)->position().y(), hideArea_->height());
      if (shown.fun) ShowFunLine(true);
      if (shown.msg) ShowMsgLine(true);
    } else if (watched != funLine_ && watched != msgLine_) {
      ShowFunLine(false);
      ShowMsgLine(false);
    }
    return false;
  }
  if (watched == roll_ && roll_ && type == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::LeftButton) {
      const QPointF at = press->position();
      RollClick((static_cast<int>(at.y()) + CellHeight) / CellHeight,
                (static_cast<int>(at.x()) + CellWidth) / CellWidth);
    }
    // Presses of the other buttons are used up as well, without a RollClick.
    return true;
  }
  const std::optional<int> code = LinesClick(watched, event, funLine_, msgLine_, *funCells_, *msgCells_);
  // No value means the event was no click for the lines and goes on; a value of 0 is used up but
  // runs no command.
  if (!code) return false;
  if (*code == KeyCodes.ESC)
    Escape();
  else if (*code != 0)
    LineCommand(*code, *static_cast<QMouseEvent*>(event));
  return true;
}

// ---- Widgets that hand their keys over ------------------------------------------------------------

void ListWindowShell::OfferKeys(QWidget* widget) {
  widget->installEventFilter(this);
  handed_.push_back({widget, {}});
}

void ListWindowShell::TakeKeys(QWidget* widget, std::function<bool(const QKeyEvent&, int)> keeps) {
  widget->installEventFilter(this);
  // An empty `keeps` would be stored as the mark of an offered widget, so it becomes one that
  // keeps nothing: the window then takes every key press.
  if (!keeps) keeps = [](const QKeyEvent&, int) { return false; };
  handed_.push_back({widget, std::move(keeps)});
}

void ListWindowShell::HandGrid(Grid* grid, std::function<bool(int code, int shift)> keyDown) {
  // Grid keys handled here do not pass through Key: KeyFirst, Escape and KeyChar are not called,
  // and KeyFrom is not set. Only keys with a program code get to `keyDown`.
  grid->KeyDown = [this, keyDown = std::move(keyDown)](int key, int shift) {
    FunSet(shift);
    const int vk = VirtualKey(key);
    // The range test guards the table index; a key outside 1 to 255 counts as having no code and
    // is reported as not used.
    const int code = vk >= 1 && vk <= 255 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
    return code != 0 && keyDown && keyDown(code, shift);
  };
  grid->KeyUp = [this](int, int shift) { FunSet(shift); };
  // This sets the grid's MouseDown, replacing a handler the window gave it before.
  PopUpOn(grid);
}

void ListWindowShell::PopUpOn(Grid* grid) {
  grid->MouseDown = [](int button, int, int, int) {
    if (button == 2 && Frame().MenuPop) Frame().MenuPop();
  };
}

PictureWidget* ListWindowShell::MakeRoll(const QColor& back) {
  roll_ = new PictureWidget(this);
  roll_->setObjectName(QStringLiteral("ROLL"));
  // The list holds the keys, and gets them back from the frame after a click on a control
  // that takes none.
  roll_->setFocusPolicy(Qt::ClickFocus);
  if (back.isValid()) roll_->picture().setBackColor(back);
  OfferKeys(roll_);
  rollCells_ = std::make_unique<CellScreen>(roll_->picture());
  return roll_;
}

QScrollBar* ListWindowShell::MakeRollBar() {
  rollBar_ = new QScrollBar(Qt::Vertical, this);
  rollBar_->setObjectName(QStringLiteral("VScroll1"));
  connect(rollBar_, &QScrollBar::valueChanged, this, [this](int top) {
    // The value also changes when RollBarShow sets it; the flag keeps those changes from being
    // taken for the user's scrolling.
    if (!rollBarShowing_) RollScrolled(top);
  });
  return rollBar_;
}

void ListWindowShell::RollBarShow(int rows, int page, int top) {
  // The flag goes up before setRange, since narrowing the range can move the value and send
  // valueChanged by itself.
  rollBarShowing_ = true;
  const bool scroll = page < rows;
  rollBar_->setVisible(scroll);
  rollBar_->setRange(1, scroll ? rows - page + 1 : 1);
  rollBar_->setPageStep(page);
  rollBar_->setValue(top);
  rollBarShowing_ = false;
}

QWidget* ListWindowShell::MakeWideList(std::initializer_list<QWidget*> inside) {
  QWidget* base = WideHand(this);
  base->setObjectName(QStringLiteral("BASE"));
  // MakeRoll and MakeRollBar must have run before this. Qt hides a visible widget that gets a new
  // parent, so the list belongs in the window's setup, before it is shown.
  roll_->setParent(base);
  for (QWidget* w : inside) w->setParent(base);
  // The bar stays a child of the window and does not scroll sideways with the list; raised, it is
  // not covered by it.
  rollBar_->raise();
  return base;
}

int ListWindowShell::WideListPlace(QWidget* base, const QRect& place, int cells, int rollTop,
                                   std::initializer_list<QWidget*> lines, int linesLess) {
  constexpr int bar = 18;
  // The 12 pixels are a margin of 6 at each side. The roll below takes them and the bar off again,
  // which leaves `cells` whole cells when the list has just this width.
  WideHandPlace(base, place, 12 + bar + cells * CellWidth);
  const int lw = base->width(), lh = base->height();
  const int n = static_cast<int>(lines.size());
  const int linesTop = lh - n * (CellHeight + 6) - 2;
  // At least one row high, however low the window, so the picture never gets a zero or negative
  // height and the returned row count is at least 1.
  const int rollHeight = std::max(CellHeight, linesTop - rollTop - 4);
  roll_->setGeometry(6, rollTop, lw - 12 - bar, rollHeight);
  roll_->picture().resize(lw - 12 - bar, rollHeight);
  // The roll is placed within the list, the bar within the window, hence the offsets of `place`.
  // QRect's right() is the last pixel inside: a place from 0 and 640 wide has right() 639, and the
  // bar starts at 616.
  rollBar_->setGeometry(place.right() + 1 - 6 - bar, place.top() + rollTop, bar, rollHeight);
  int top = linesTop;
  for (QWidget* line : lines) {
    line->setGeometry(6, top, lw - linesLess, CellHeight + 4);
    top += CellHeight + 6;
  }
  return rollHeight / CellHeight;
}

// ---- Layout, buttons, unload ------------------------------------------------------------------------

void ListWindowShell::LinesAt(int funTop, int msgTop, bool pictures) {
  const int w = width();
  funLine_->setGeometry(0, funTop, w, CellHeight);
  msgLine_->setGeometry(0, msgTop, w, CellHeight);
  if (!pictures) return;
  funLine_->picture().resize(w, CellHeight);
  msgLine_->picture().resize(w, CellHeight);
}

bool ListWindowShell::PlaceEntryBottom(int funTop, QPushButton* ok, QPushButton* cancel, QPushButton* save) {
  const int w = width(), h = height();
  const int msgTop = h - 32 - CellHeight - 2;
  LinesAt(funTop, msgTop);
  // The lines are placed before this test, so they follow the window's width even when nothing
  // else is laid out.
  if (FormTooSmall(this)) return false;
  // The buttons start under the message line, which keeps its date at the right whole.
  const int buttonsTop = msgTop + CellHeight + 1;
  // Steps of 72 for buttons 66 wide leave gaps of 6, also at the window's right edge.
  save->move(w - 216, buttonsTop);
  ok->move(w - 144, buttonsTop);
  cancel->move(w - 72, buttonsTop);
  if (checkFile_) CheckFilePlace(checkFile_, buttonsTop);
  return true;
}

std::array<QPushButton*, 3> ListWindowShell::EntryButtons() {
  const char* captions[] = {"OK", "ｷｬﾝｾﾙ", "保存(&A)"};
  std::array<QPushButton*, 3> buttons{};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
    b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    b->resize(66, 26);
    b->setFocusPolicy(Qt::TabFocus);
    buttons[i] = b;
  }
  return buttons;
}

void ListWindowShell::EscButtons(std::initializer_list<const char*> captions, int width, Qt::FocusPolicy focus) {
  for (const char* caption : captions) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    // The number is the button's index in buttons_, and a second call counts on. Escape clicks
    // index 1, so the order of the captions matters.
    b->setObjectName(QStringLiteral("CommandEsc_%1").arg(buttons_.size()));
    b->resize(width, 26);
    b->setFocusPolicy(focus);
    buttons_.push_back(b);
  }
}

QCheckBox* ListWindowShell::MakeCheckFile(const std::string& key) {
  checkKey_ = key;
  checkFile_ = CheckFileMake(this, key);
  return checkFile_;
}

void ListWindowShell::MakeStrip() {
  for (int i = 0; i < 3; ++i) {
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("PictureMsg_%1").arg(i));
    if (i > 0) {
      strip->setFrameShape(QFrame::HLine);
      strip->setFixedHeight(1);
    }
    strip_[static_cast<std::size_t>(i)] = strip;
  }
}

void ListWindowShell::PlaceStrip() {
  const int w = width(), h = height();
  // With the message line at h - 16, as PlaceSheetBottom puts it, a window 400 high has the strip
  // on 362 to 383, the rules on 382 and 383, and the line from 384.
  strip_[0]->setGeometry(0, h - 38, w, 22);
  // The two rules end the strip just above the message line, not on its top cells.
  strip_[1]->setGeometry(0, h - 18, w, 1);
  strip_[2]->setGeometry(0, h - 17, w, 1);
}

bool ListWindowShell::PlaceSheetBottom() {
  const int h = height();
  LinesAt(0, h - 16);
  if (FormTooSmall(this)) return false;
  CommandEscPlace(this, true);
  PlaceStrip();
  // Unlike PlaceEntryBottom, this has no test for a missing box or strip: a sheet calls
  // MakeCheckFile and MakeStrip before its first layout.
  CheckFilePlace(checkFile_, h - 39);
  return true;
}

DateBox* ListWindowShell::MakeDateBox(bool keep) {
  dateBox_ = new DateBox(this, keep);
  return dateBox_;
}

void ListWindowShell::RaiseBottom() {
  for (QPushButton* b : buttons_) b->raise();
  // Raised last, the date box lies over the buttons too.
  if (dateBox_) dateBox_->raise();
}

void ListWindowShell::UpdateLines() {
  funLine_->update();
  msgLine_->update();
}

void ListWindowShell::ListFirstSize() {
  const FormState& forms = Forms();
  SetFirstSize(this, QSize(TwipsToPixels(forms.FormAddWidth + 8400), TwipsToPixels(forms.FormAddHeight + 5250)));
}

QProgressBar* ListWindowShell::MakeProgress() {
  // As a child of the message line the bar is hidden along with it, and its position counts from
  // the line's left end.
  auto* bar = new QProgressBar(msgLine_);
  bar->setObjectName(QStringLiteral("ProgressBar1"));
  bar->setTextVisible(false);
  bar->resize(120, CellHeight);
  bar->hide();
  return bar;
}

// In a window 640 wide, a bar of 120 starts at 512, 8 pixels short of the right end; in a very
// narrow one it stays at 0.
void ListWindowShell::PlaceProgress(QProgressBar* bar) { bar->move(std::max(0, width() - bar->width() - 8), 0); }

// ---- The hidden-lines option --------------------------------------------------------------------------

void ListWindowShell::HideableLines(QWidget* area, std::function<bool()> hidden, std::vector<QWidget*> parts,
                                    std::vector<QPushButton*> buttons) {
  // No event filter is installed here: `area` must be watched already, through OfferKeys or
  // TakeKeys for instance. `hidden` must be callable when `area` is given, as eventFilter calls it
  // without a test.
  hideArea_ = area;
  hidden_ = std::move(hidden);
  msgParts_ = std::move(parts);
  msgButtons_ = std::move(buttons);
}

void ListWindowShell::ShowFunLine(bool shown) { funLine_->setVisible(shown); }

void ListWindowShell::ShowMsgLine(bool shown) {
  msgLine_->setVisible(shown);
  for (QWidget* part : msgParts_) part->setVisible(shown);
  // In a window 400 high the buttons stand at 361 when shown and at 461, below the bottom edge,
  // when hidden. They are moved rather than hidden, so without NoFocus Tab would still stop on
  // them.
  const int top = height() - 39 + (shown ? 0 : 100);
  for (QPushButton* b : msgButtons_) {
    b->move(b->x(), top);
    b->setFocusPolicy(shown ? Qt::TabFocus : Qt::NoFocus);
  }
}

void ListWindowShell::HideLinesIfSet() {
  // This only hides. With the option off, lines hidden earlier are not brought back here.
  if (!hidden_ || !hidden_()) return;
  ShowFunLine(false);
  ShowMsgLine(false);
}

bool ListWindowShell::Normal() const {
  return !(Outer()->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

bool ListWindowShell::Unload(const std::string& stem, bool always) {
  if (unloaded_) return false;
  // Set first, so a second call made while the rest runs returns at once, and the destructor
  // leaves the window list alone.
  unloaded_ = true;
  if (!stem.empty() && (always || Normal())) PlaceStore(Outer(), stem);
  if (checkFile_) CheckFileStore(checkFile_, checkKey_);
  WindowRemove(this);
  return true;
}

}  // namespace zano
