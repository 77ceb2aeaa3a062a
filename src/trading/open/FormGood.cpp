// The open-position window.
#include "open/FormGood.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "brokers/BrokerFiles.h"
#include "program/Openers.h"
#include "settings/CodeTable.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "windows/FormDate.h"
#include "windows/FormFileDate.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace zano {

using namespace literals;

namespace {

// Turns code page 932 bytes, the form in which the model hands over its texts, into Qt's Unicode
// text. Captions written in this source as plain literals go through fromUtf8 instead.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

QLabel* Label(QWidget* parent, const QString& name, double points = 10.5) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setFont(ScreenFontAt(points));
  return l;
}

// The button takes no keyboard focus, so a click on it leaves the focus where it was.
QPushButton* Button(QWidget* parent, const char* caption, const QString& name) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  b->resize(64, 26);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

// The accounts are checked first, so a refusal returns before the frame is shown or a window is
// made.
void GoodShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int date) {
  if (!GoodAccountsAllowed(folder, level, accounts)) return;
  ShowFrame();
  auto* form = ShowNew([&] { return new FormGood(folder, level, accounts, mode, date); });
  PlaceOrCorner(form, "Good", 9240, 5250);
}

FormGood::FormGood(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode,
                   int date, QWidget* parent)
    : ListWindowShell(parent, "FormGood", "", Chars::EnterAndPrintable, true),
      model_(folder, level, accounts, mode, date) {
  MakeRoll(Colors().ListBackColor);

  // The account heading stands over Calc1 in its font; the column headings over the list's
  // text cells and the totals under them in the cells' font, so each sits at its column.
  const auto onCells = [](QLabel* label) {
    // With margin and indent at 0 a label's first character starts exactly at its x position;
    // PlaceList and PlaceTotals count on this when they place labels by cell.
    label->setFont(CellFont());
    label->setMargin(0);
    label->setIndent(0);
  };
  labelHead_[0] = Label(this, QStringLiteral("LabelHead_9"));
  for (int i = 1; i < 3; ++i) {
    labelHead_[i] = Label(this, QStringLiteral("LabelHead_%1").arg(9 + i));
    onCells(labelHead_[i]);
  }
  sumsHead_ = Label(this, QStringLiteral("LabelHead_8"), 9);
  sums_ = Label(this, QStringLiteral("HAND"), 9);
  labelMode_ = Label(this, QStringLiteral("LabelMODE"));
  labelName_ = Label(this, QStringLiteral("LabelNAME"));
  for (int i = 0; i < 2; ++i) {
    labelLine_[i] = Label(this, QStringLiteral("LabelLINE_%1").arg(i));
    onCells(labelLine_[i]);
  }
  calc1_ = new QListWidget(this);
  calc1_->setObjectName(QStringLiteral("Calc1"));
  calc1_->setFont(ScreenFontAt(10.5));
  MakeRollBar();
  base_ = MakeWideList({labelHead_[1], labelHead_[2], labelLine_[0], labelLine_[1]});
  commandBack_ = Button(this, "前日", QStringLiteral("CommandBack"));
  commandNext_ = Button(this, "次日", QStringLiteral("CommandNext"));
  commandData_ = Button(this, "明日", QStringLiteral("CommandData"));
  EscButtons({"OK", "閉じる", "保存(&A)"}, 64, Qt::NoFocus);
  command2_ = Button(this, "保存", QStringLiteral("Command2"));
  l2ans_ = new QLineEdit(this);
  l2ans_->setObjectName(QStringLiteral("l2ANS_0"));
  l2ans_->setFont(ScreenFontAt(10.5));
  l2ans_->setAlignment(Qt::AlignRight);
  MakeCheckFile("Good.FileValue");
  checkFile_->setText(QString::fromUtf8("出力のファイル名を選択する"));
  // The box's toggled signal is connected further down and reports only later changes, so the
  // starting state has to be copied by hand.
  model_.checkFile = checkFile_->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{calc1_, l2ans_, rollBar_}) OfferKeys(w);

  // Both dates are locals that end with the call: the model's date is only the starting value, and
  // of the user's choices only the path goes back to the model.
  model_.FileDialog = [this](std::string& path) {
    int from = model_.date, to = 0;
    return FileDateDialog(5, model_.base, from, to, path);
  };
  model_.DateDialog = [](int& d) { return zano::DateDialog(d) == 1; };

  // OK takes the same way as the F1 key, through Run, so the model sees no difference between the
  // two.
  connect(buttons_[0], &QPushButton::clicked, this, [this] { Run(KeyCodes.F1); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { close(); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] {
    model_.Save();
    Refresh();
    roll_->setFocus();
  });
  // Takes the model's move as a member pointer, so the three date buttons share one course: move,
  // show the result, give the keyboard back to the list.
  auto dateButton = [this](void (ProcGOOD::*move)()) {
    (model_.*move)();
    Refresh();
    roll_->setFocus();
  };
  connect(commandBack_, &QPushButton::clicked, this, [dateButton] { dateButton(&ProcGOOD::Back); });
  connect(commandNext_, &QPushButton::clicked, this, [dateButton] { dateButton(&ProcGOOD::Next); });
  connect(commandData_, &QPushButton::clicked, this, [dateButton] { dateButton(&ProcGOOD::Data); });
  connect(checkFile_, &QCheckBox::toggled, this, [this](bool on) { model_.checkFile = on; });
  // Rows count from 0 and the model's selected account from 1. Refresh moves the row itself with
  // filling_ set; without the guard those moves would come back here as if the user had made them.
  connect(calc1_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_) return;
    model_.selected = row + 1;
    l2ans_->setText(Q(model_.PrevCallText(row + 1)));
    prevCallEdited_ = false;
    command2_->setEnabled(false);
  });
  // textEdited comes only from the user's typing, not from setText, so filling the box from the
  // model does not count as an edit or enable the save button.
  connect(l2ans_, &QLineEdit::textEdited, this, [this](const QString& text) {
    model_.PrevCallEdit(SelectedAccount(), qStringToCp932(text));
    prevCallEdited_ = true;
    command2_->setEnabled(true);
    Refresh();
  });
  // When the entry ends, the box is filled again from the model, so it shows the model's form of
  // the number and not the keystrokes.
  connect(l2ans_, &QLineEdit::editingFinished, this,
          [this] { l2ans_->setText(Q(model_.PrevCallText(SelectedAccount()))); });
  // Only a successful write clears the edited mark and disables the button; after a failed one the
  // user can press it again.
  connect(command2_, &QPushButton::clicked, this, [this] {
    if (model_.PrevCallWrite(SelectedAccount())) {
      prevCallEdited_ = false;
      command2_->setEnabled(false);
    }
  });
  command2_->setEnabled(false);
  PanelsBuild();

  // The load.
  const int first = accounts.size() > 1 ? accounts[1] : 0;
  const std::string text = GoodWindowText(folder, first);
  WindowAdd(text, this);
  // Only a commodity-futures window's entry can be opened again by its command: the
  // command opens an account of that folder.
  if (folder.find("$$13") != std::string::npos) RecentAdd(text);
  setWindowTitle(Q("建玉一覧"_sj));
  sumsHead_->setText(Q(GoodSumsHeading(model_.accountKind == 1)));
  resize(TwipsToPixels(9240), TwipsToPixels(5250));
  OnActivation(this, [this] { Activate(); });
  OnCloseQuestion(this, [this] { return model_.CanClose(); });
}

// How many whole cells fit the window's width, and at least 1 however narrow it is. With cells 8
// pixels wide, a window of 407 pixels would give (407 - 7) / 8 = 50.
int FormGood::Columns() const { return std::max(1, (width() - 7) / CellWidth); }

// Counts from 1. Qt reports -1 when no row is current, which becomes 0 here.
int FormGood::SelectedAccount() const { return calc1_->currentRow() + 1; }

// Brings all widgets in line with the model. filling_ stays set while rows, labels and the scroll
// bar change, so their signals do not run the handlers for user input; the cells are drawn last,
// once PlaceList has set the list's size.
void FormGood::Refresh() {
  if (Loading()) return;
  filling_ = true;
  const int n = static_cast<int>(model_.table.accounts.size());
  if (calc1_->count() != n) {
    calc1_->clear();
    for (const GoodAccount& a : model_.table.accounts) {
      DataRec rec;
      calc1_->addItem(Q(CalcLine(model_.folder, rec, model_.RightsLevel, a.record, model_.mode)));
    }
    if (n > 0) {
      // The row handler is muted by filling_, so the margin box has to be filled here as well.
      calc1_->setCurrentRow(0);
      l2ans_->setText(Q(model_.PrevCallText(1)));
    }
  }
  // The model may have chosen another account than the list shows; the list follows the model,
  // never the reverse, in a refresh.
  if (n > 0 && model_.selected - 1 != calc1_->currentRow()) {
    calc1_->setCurrentRow(model_.selected - 1);
    l2ans_->setText(Q(model_.PrevCallText(model_.selected)));
  }
  // Two steps of indexing: cursor counts from 1 into rows, and rows holds positions in entries.
  // With cursor 3 and rows[2] = 7 the entry is entries[7]; cursor 0 means no entry and clears the
  // name.
  if (const GoodEntry* e = model_.cursor > 0 ? &model_.table.entries[static_cast<std::size_t>(
                                                   model_.rows[static_cast<std::size_t>(model_.cursor - 1)])]
                                             : nullptr) {
    std::string name;
    const bool read = CodeNameRead(e->trade().code, name);
    labelName_->setText(Q(name));
    // A blank name is no product's: said once while the master stays unreadable, after
    // the refresh that met it.
    if (read) {
      // A successful read arms the message again, so a later failure is told anew.
      nameTold_ = false;
    } else if (!nameTold_) {
      nameTold_ = true;
      // The function captures nothing of the window, so it can still run after the window has
      // gone.
      QTimer::singleShot(0, this, [] {
        tellUser(QStringLiteral("ザノ"), cp932ToQString(CodeNameUnreadText()), MbExclamation);
      });
    }
  } else {
    labelName_->clear();
  }
  labelHead_[0]->setText(Q(CalcHead(model_.mode)));
  labelHead_[1]->setText(Q(GoodColumnHeading(model_.layout, model_.accountKind == 1, model_.quantity)));
  labelHead_[2]->setText(model_.layout == 1 ? Q(GoodLegHeading()) : QString());
  const char* modes[] = {"総合", "通産", "農水", "総合"};
  // The filter is held to 0 .. 3, the bounds of the caption table; 0 and 3 show the same caption.
  labelMode_->setText(QString::fromUtf8(modes[std::clamp(model_.filter, 0, 3)]));
  const GoodSummary& s = model_.summary;
  sums_->setText(Q(s.cash[0] + s.securities[0] + s.margin + s.call + s.pl[0] + s.returnable + "\n" + s.cash[1] +
                   s.securities[1] + s.increased + "  " + s.callCaption + "  " + s.withoutSecurities));
  labelLine_[0]->setText(Q(GoodUnitsLine(model_.layout, model_.run)));
  labelLine_[1]->setText(Q(GoodTotalsLine(model_.layout, model_.run)));
  // A key changes the layout and an entry the longest row: the list takes their width.
  PlaceList();
  // Must follow PlaceList, which has just worked out the page from the list's height.
  RollBarShow(static_cast<int>(model_.rows.size()), model_.page, model_.topRow);
  buttons_[2]->setEnabled(model_.saveEnabled);
  commandNext_->setEnabled(model_.nextEnabled);
  // The caption names the day the button leads to, not the one shown.
  commandData_->setText(QString::fromUtf8(model_.tomorrow ? "今日" : "明日"));
  filling_ = false;
  model_.DrawLines(*funCells_, *msgCells_, Columns());
  model_.DrawList(*rollCells_);
  for (PictureWidget* p : {funLine_, msgLine_, roll_}) p->update();
  PanelsSync(0);
}

void FormGood::Run(int code) {
  // A key can close the window and delete this object. The guarded pointer then turns null, and
  // Refresh must not touch the members any more.
  QPointer<FormGood> self(this);
  model_.Key(code);
  if (!self) return;
  Refresh();
}

void FormGood::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Activate();
}

// Got comes before Layout, which sizes the account list by the number of accounts in the model's
// table; Refresh comes after it, because PlaceList does nothing until Layout has set listTop_.
void FormGood::Activate() {
  WindowActivate(this, false, true, false);
  model_.Got();
  Layout();
  Refresh();
  roll_->setFocus();
}

void FormGood::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
  Refresh();
}

void FormGood::Layout() {
  const int w = width(), h = height();
  LinesAt(2, CellHeight + 4, true);
  // -1 says that the list has no place. When the window is too small, Layout returns with it still
  // set and PlaceList leaves the list's widgets as they are.
  listTop_ = -1;
  if (FormTooSmall(this) || h <= 256) return;
  const int top0 = 2 * CellHeight + 8;
  // The account list shows one to four lines; further accounts are reached by scrolling. hh is the
  // height beyond the first line: 0 for one account, 42 for four, which makes the list 18 or 60
  // pixels high.
  const int a = std::clamp(static_cast<int>(model_.table.accounts.size()), 1, 4);
  const int hh = 14 * a - 14;
  labelHead_[0]->setGeometry(6, top0, w - 12, 16);
  calc1_->setGeometry(6, top0 + 16, w - 12, hh + 18);
  // The account list ends at top0 + hh + 34, so the sums start 4 pixels below it.
  const int hand = top0 + hh + 38;
  sumsHead_->setGeometry(6, hand, w - 12, 16);
  sums_->setGeometry(6, hand + 16, w - 180, 34);
  labelMode_->setGeometry(w - 170, hand + 16, 40, 16);
  l2ans_->setGeometry(w - 125, hand + 16, 80, 20);
  command2_->setGeometry(w - 44, hand + 16, 38, 20);
  labelName_->setGeometry(w - 170, hand + 36, 164, 16);
  listTop_ = hand + 56;
  const int buttons = h - 34;
  PlaceList();
  commandBack_->move(6, buttons);
  commandNext_->move(76, buttons);
  commandData_->move(146, buttons);
  // The buttons start at w - 210, w - 140 and w - 70. Each is 64 wide, so they stand 6 apart and
  // the last ends 6 from the edge.
  for (int i = 0; i < 3; ++i) buttons_[i]->move(w - (210 - 70 * i), buttons);
  // Between the date buttons and OK, clear of both.
  const int check = commandData_->geometry().right() + 5;
  // In a window 600 wide, OK starts at 390 and check is 146 + 63 + 5 = 214, which leaves 390 - 4 -
  // 214 = 172 for the box. In a narrow window the width stops at 0 instead of turning negative.
  checkFile_->setGeometry(check, buttons + 4, std::max(0, buttons_[0]->x() - 4 - check), 20);
  model_.redrawHead = true;
  PanelsPlace();
}

// The list between the sums and the buttons, which stay in view: the column headings,
// the rows and the totals under them, as wide as the longest of them; the view's scroll
// bar, when the window is narrower, takes its height from the rows.
void FormGood::PlaceList() {
  if (listTop_ < 0) return;
  const int w = width(), buttons = height() - 34;
  WideHandPlace(base_, QRect(0, listTop_, w, std::max(0, buttons - listTop_)),
                12 + model_.ListCells() * CellWidth);
  // Read only after WideHandPlace, which decides the real size. The labels and roll_ are placed
  // within base_, so their coordinates start at its corner.
  const int lw = base_->width(), lh = base_->height();
  // The legs' band over the sell leg's date and price (cells 20 ..) and the buy leg's.
  labelHead_[2]->setGeometry(6 + 20 * CellWidth, 0, 30 * CellWidth, 14);
  labelHead_[1]->setGeometry(6, 14, lw - 12, 16);
  // 32 pixels above hold the two heading lines, 20 below the totals. With lh = 300 the rows get
  // 248, from 32 to 280, and the totals start at 282. One row's height is the least.
  const int listHeight = std::max(CellHeight, lh - 20 - 32);
  roll_->setGeometry(6, 32, lw - 12, listHeight);
  roll_->picture().resize(lw - 12, listHeight);
  // Placed in the window's coordinates, hence listTop_ and w: the bar stays at the window's right
  // edge even when the list is wider than the window.
  rollBar_->setGeometry(w - 6 - 16, listTop_ + 32, 16, listHeight);
  // The height must be set before PlaceTotals, which reads this label's y for both totals labels.
  labelLine_[0]->move(6, lh - 18);
  PlaceTotals();
  // Only whole rows count. The minimum of 1 also keeps the range in RollScrolled valid, where the
  // upper bound is top + page - 1.
  model_.page = std::max(1, listHeight / CellHeight);
}

// The units line from the list's first cell, the totals from the cell of their layout:
// the layout changes with a key, not only with the size.
void FormGood::PlaceTotals() {
  const int x = 6 + GoodTotalsCell(model_.layout) * CellWidth, y = labelLine_[0]->y();
  labelLine_[0]->setGeometry(6, y, x - 6, 16);
  labelLine_[1]->setGeometry(x, y, std::max(0, base_->width() - 6 - x), 16);
}

// A key while a panel is shown: the boxes keep the keys that edit them and every
// character; the rest go to the panel.
bool FormGood::PanelKey(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    PanelRun([this] { model_.PanelCancel(); });
    return true;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // The search button is the panel's default button while the code is unknown.
    if (model_.panel.searchShown) PanelRun([this] { model_.PanelSearch(); });
    return true;
  }
  const int vk = VirtualKey(key, event->modifiers() & Qt::KeypadModifier);
  // The table is read only for codes 1 .. 255. A key without an entry gives 0 and goes to the
  // focused box as an ordinary character.
  const int mapped = vk >= 1 && vk <= 255 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
  if (mapped == 0) return false;
  const KeyCodeRec& k = KeyCodes;
  if (mapped == k.Delete || mapped == k.Left || mapped == k.Right || mapped == k.Home) return false;
  if (model_.panel.shown == GoodPanel::Settle && (mapped == k.Up || mapped == k.Down)) return false;
  PanelFlush();
  Run(mapped);
  return true;
}

void FormGood::FunSet(int shift) {
  model_.SetShift(shift);
  model_.DrawLines(*funCells_, *msgCells_, Columns());
  funLine_->update();
}

// A shown panel is asked before all else. Without one, Escape and Enter go on to the window even
// from the margin box, because they are tested before the focus is.
ListWindowShell::KeyTake FormGood::KeyFirst(QKeyEvent& event, int code, int) {
  if (model_.panel.shown != GoodPanel::None) return PanelKey(&event) ? KeyTake::Used : KeyTake::Pass;
  const int key = event.key();
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) return KeyTake::Go;
  // The margin box keeps its editing keys and its characters, the account list its cursor.
  const QWidget* focus = QApplication::focusWidget();
  const KeyCodeRec& k = KeyCodes;
  if (code == 0) return focus == l2ans_ ? KeyTake::Pass : KeyTake::Go;
  if (focus == l2ans_ && (code == k.Left || code == k.Right || code == k.Delete)) return KeyTake::Pass;
  if (focus == calc1_ && (code == k.Up || code == k.Down || code == k.PageDown || code == k.PageUp))
    return KeyTake::Pass;
  return KeyTake::Go;
}

// The cursor is pulled into the rows now in view: with top 11 and a page of 10 it stays within 11
// .. 20, so a cursor on row 5 moves to 11.
void FormGood::RollScrolled(int top) {
  if (filling_) return;
  model_.topRow = top;
  model_.cursor = std::clamp(model_.cursor, top, top + model_.page - 1);
  Refresh();
}

void FormGood::RollClick(int line, int column) {
  const int code = model_.Click(model_.topRow + line - 1, column + 2);
  if (code != 0) Run(code);
  Refresh();
}

// Focus changes of the watched widgets go to the panel's handler and do not reach the shell's
// filter; other events do.
bool FormGood::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) return PanelFocusEvent(watched, event);
  return ListWindowShell::eventFilter(watched, event);
}

void FormGood::closeEvent(QCloseEvent* event) {
  // A window already unloaded closes without the question. If the user refuses, the event is
  // ignored and the window stays, shown afresh from the model.
  if (!Unloaded() && !AskClose(this)) {
    event->ignore();
    Refresh();
    return;
  }
  Unload("Good", false);
  QWidget::closeEvent(event);
}

}  // namespace zano
