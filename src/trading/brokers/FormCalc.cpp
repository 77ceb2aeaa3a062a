// The broker list window.
#include "brokers/FormCalc.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "book/FormBook.h"
#include "brokers/FormCalcMode.h"
#include "brokers/FormCodeInit.h"
#include "open/FormGood.h"
#include "closed/FormHist.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "startup/FormPass.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

}  // namespace

// Keeps one window per trade kind: an open one is found by its title and brought to the front,
// otherwise a new one is made. A kind without a name opens nothing.
void CalcShow(int kind, int level, int date) {
  if (CalcKindName(kind).empty()) return;
  const std::string text = CalcWindowText(kind);
  const WindowListState& w = WinList();
  for (int i = 0; i < w.WindowCount(); ++i) {
    if (w.WindowTitles[static_cast<std::size_t>(i)] != text) continue;
    auto* widget = dynamic_cast<QWidget*>(w.WindowForms[static_cast<std::size_t>(i)]);
    if (!widget) return;
    QWidget* outer = OuterWindow(widget);
    // Inside the frame's MDI area the subwindow has to be made active there, as raising it alone
    // does not do that.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(outer); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    outer->raise();
    outer->activateWindow();
    widget->setFocus();
    return;
  }
  ShowFrame();
  auto* form = ShowNew([&] { return new FormCalc(kind, level, date); });
  // A window opened into maximised ones is maximised too and keeps that.
  PlaceOrCorner(form, "Calc" + std::to_string(kind), 8400, 5250);
}

// Fills the opener slots, so that callers reach these windows through Openers() without including
// their headers. It has to run before a slot is used.
void TradingInstall() {
  TradingOpeners& t = Openers().Trading;
  t.CalcShow = [](int kind, int level, int date) { CalcShow(kind, level, date); };
  t.CalcModeShow = [](const std::string& folder, int level, int account, int date) {
    CalcModeShow(folder, level, account, date);
  };
  t.GoodShow = [](const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode,
                  int date) { GoodShow(folder, level, accounts, mode, date); };
  t.CodeInitShow = [](const std::string& folder, int account) { CodeInitDialog(folder, account); };
  HistInstall();
  BookInstall();
}

FormCalc::FormCalc(int kind, int level, int date, QWidget* parent)
    : ListWindowShell(parent, "FormCalc", "", Chars::EnterAndPrintable, true), model_(kind, level, date) {

  labelHead_ = new QLabel(this);
  labelHead_->setObjectName(QStringLiteral("LabelHead"));
  labelHead_->setFont(ScreenFontAt(10.5));
  calc1_ = new QListWidget(this);
  calc1_->setObjectName(QStringLiteral("Calc1"));
  calc1_->setFont(ScreenFontAt(10.5));
  QPalette p;
  p.setColor(QPalette::Base, Colors().ListBackColor);
  p.setColor(QPalette::Text, Colors().ListForeColor);
  calc1_->setPalette(p);
  calc1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  calc1_->setUniformItemSizes(true);
  guide_ = new QLabel(this);
  guide_->setObjectName(QStringLiteral("Guide"));
  EscButtons({"OK", "閉じる"}, 64, Qt::NoFocus);
  for (QWidget* w : std::initializer_list<QWidget*>{calc1_, buttons_[0], buttons_[1]}) OfferKeys(w);

  // The model asks for a password through this hook; -1 tells it that the dialog was not accepted.
  model_.PassDialog = [] {
    FormPass dialog(0);
    return runDialog(dialog) == QDialog::Accepted ? dialog.Level() : -1;
  };

  connect(calc1_, &QListWidget::itemSelectionChanged, this, [this] { SelectionTaken(); });
  // Ctrl with an arrow moves the focused line alone: it is still the one the keys act on.
  connect(calc1_, &QListWidget::currentRowChanged, this, [this](int row) {
    // A row the model already holds needs no second pass. This also skips the signal when
    // itemSelectionChanged has handled the same move.
    if (row != model_.current) SelectionTaken();
  });
  connect(calc1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (filling_) return;
    model_.Click(calc1_->row(item));
    Refresh();
  });
  connect(calc1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The double click may end with this window deleted, so the pointer is checked before its
    // members are touched again.
    QPointer<FormCalc> self(this);
    model_.DoubleClick(calc1_->row(item));
    if (self) Refresh();
  });
  // OK does what the Enter key does.
  connect(buttons_[0], &QPushButton::clicked, this, [this] { Run(KeyCodes.CR); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { close(); });

  // The load.
  model_.Load();
  // This is the title CalcShow compares against when it looks for an open window.
  WindowAdd(CalcWindowText(kind), this);
  setWindowTitle(Q("取引"_sj + CalcKindName(kind)));
  resize(TwipsToPixels(8400), TwipsToPixels(5250));
  OnActivation(this, [this] { Activate(); });
}

FormCalc::~FormCalc() {
  // Covers a window destroyed without a close event; the test keeps the model from being unloaded
  // twice.
  if (!Unloaded()) model_.Unload();
}

// The width in whole character cells, for drawing the two text lines.
int FormCalc::Columns() const { return width() / CellWidth; }

void FormCalc::SelectionTaken() {
  // Refresh is changing the list itself, and its half-set selection must not reach the model.
  if (filling_) return;
  std::vector<int> rows;
  for (QListWidgetItem* item : calc1_->selectedItems()) rows.push_back(calc1_->row(item));
  // Qt does not promise selectedItems in row order, so the rows are sorted for the model.
  std::sort(rows.begin(), rows.end());
  model_.Select(calc1_->currentRow(), rows);
  // The typed code on the message line follows the selected account.
  model_.Draw(*funCells_, *msgCells_, Columns());
  UpdateLines();
}

void FormCalc::Refresh() {
  if (Loading()) return;
  // The changes below emit the selection signals; the flag stops them from writing back into the
  // model.
  filling_ = true;
  // The list is rebuilt when the number of lines or the header changed. Otherwise texts are
  // replaced in place, which keeps the items and the scroll position.
  if (calc1_->count() != static_cast<int>(model_.lines.size()) || labelHead_->text() != Q(model_.head)) {
    calc1_->clear();
    for (const std::string& line : model_.lines) calc1_->addItem(Q(line));
    labelHead_->setText(Q(model_.head));
  } else {
    for (int i = 0; i < calc1_->count(); ++i) {
      const QString text = Q(model_.lines[static_cast<std::size_t>(i)]);
      if (calc1_->item(i)->text() != text) calc1_->item(i)->setText(text);
    }
  }
  // After either branch the list has one item per model line, and `marks` is read by the same
  // index.
  for (int i = 0; i < calc1_->count(); ++i) calc1_->item(i)->setSelected(model_.marks[static_cast<std::size_t>(i)]);
  // NoUpdate moves the focused row without disturbing the selection just set.
  if (model_.current >= 0 && model_.current < calc1_->count())
    calc1_->setCurrentRow(model_.current, QItemSelectionModel::NoUpdate);
  filling_ = false;
  model_.Draw(*funCells_, *msgCells_, Columns());
  UpdateLines();
}

void FormCalc::Run(int code) {
  // A key command may close and delete this window, so nothing of it is used until the pointer has
  // been checked.
  QPointer<FormCalc> self(this);
  model_.Key(code, KeyShiftState());
  if (!self) return;
  Refresh();
  // When a command leaves no widget with the focus, the keyboard is given back to the list.
  if (!QApplication::focusWidget()) {
    window()->activateWindow();
    calc1_->setFocus();
  }
}

void FormCalc::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Activate();
}

void FormCalc::Activate() {
  // Taken before WindowActivate, so that the first opening can be told from a later return to the
  // window. The model gets Got for the one and Activated for the other.
  const bool first = Loading();
  WindowActivate(this, false, true, false);
  if (first)
    model_.Got();
  else
    model_.Activated();
  Layout();
  Refresh();
  calc1_->setFocus();
}

void FormCalc::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void FormCalc::Layout() {
  const int w = width(), h = height();
  LinesAt(2, CellHeight + 4, true);
  if (FormTooSmall(this)) return;
  guide_->setGeometry(6, h - 39, std::max(0, w - 152), 26);
  buttons_[0]->move(w - 140, h - 39);
  buttons_[1]->move(w - 70, h - 39);
  labelHead_->setGeometry(6, 2 * CellHeight + 8, std::max(0, w - 17), CellHeight + 4);
  // The list ends a pixel above the buttons' row.
  calc1_->setGeometry(6, 3 * CellHeight + 14, std::max(0, w - 12), std::max(0, h - 80 - 3 * CellHeight + 27));
  // The date's place depends on the width, so it is asked for again after each layout.
  model_.redrawDate = true;
  model_.Draw(*funCells_, *msgCells_, Columns());
  UpdateLines();
}

void FormCalc::FunSet(int shift) {
  model_.SetShift(shift);
  model_.Draw(*funCells_, *msgCells_, Columns());
  funLine_->update();
}

// Sees a key before the shared handling: Used means done here, Pass leaves it to the list widget,
// and Go lets it continue to Command.
ListWindowShell::KeyTake FormCalc::KeyFirst(QKeyEvent& event, int code, int) {
  if (event.key() == Qt::Key_Backspace) {
    Run(KeyCodes.BS);
    return KeyTake::Used;
  }
  // The list scrolls itself; in the first key set it pages itself too. End (no command
  // here) and Ctrl+Home go to the list's last and first line; Home alone clears the typed
  // code.
  const KeyCodeRec& k = KeyCodes;
  if (code == k.Up || code == k.Down || code == k.End) return KeyTake::Pass;
  if (code == k.Home && (event.modifiers() & Qt::ControlModifier)) return KeyTake::Pass;
  // In the other key sets the page keys go on as commands.
  if ((code == k.PageDown || code == k.PageUp) && model_.KeySet() == 1) return KeyTake::Pass;
  return KeyTake::Go;
}

void FormCalc::closeEvent(QCloseEvent* event) {
  // The model is let go before the shell's Unload, whose state the test reads.
  if (!Unloaded()) model_.Unload();
  // The name matches the one CalcShow hands to PlaceOrCorner, so each kind has its own entry.
  Unload("Calc" + std::to_string(model_.kind), false);
  QWidget::closeEvent(event);
}

}  // namespace zano
