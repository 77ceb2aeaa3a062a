// The product menu window.
#include "menu/FormMenu.h"

#include "Cp932.h"
#include "Picture.h"
#include "menu/FormMemo.h"
#include "menu/MenuFiles.h"
#include "screen/KeyCodes.h"
#include "program/FrameState.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <string>

namespace zano {

using namespace literals;

namespace {

constexpr int kTwips = 15;  // twips to a pixel
// The inner size the window opens with, in twips.
constexpr int kInnerWidth = 8400;
// At 15 twips to a pixel the inner size is 560 by 351 pixels.
constexpr int kInnerHeight = 5265;
// The page list's and the memo list's heights, where the window has room for them.
const int kPagesHeight = CellHeight * 20 + 4;
constexpr int kMemoHeight = 124;

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

QPalette ListPalette() {
  QPalette p;
  p.setColor(QPalette::Base, Colors().ListBackColor);
  p.setColor(QPalette::Text, Colors().ListForeColor);
  return p;
}

QListWidget* NewList(QWidget* parent, const char* name, double points, bool multiple) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setFont(ScreenFontAt(points));
  list->setPalette(ListPalette());
  // In MultiSelection mode each plain click toggles a row, so several rows can be chosen without
  // holding Ctrl.
  list->setSelectionMode(multiple ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
  list->setUniformItemSizes(true);
  return list;
}

}  // namespace

FormMenu::FormMenu(QWidget* parent) : ListWindowShell(parent, "FormMenu", "メニュー", Chars::Printable, true) {
  // The model draws into cells owned by the base class. The destructor deletes it in its body,
  // before the base and those cells go away.
  model_ = new ProcMENU(*funCells_, *msgCells_);

  menu1_ = NewList(this, "Menu1", 12, false);
  menu1_->setGeometry(CellWidth, 22, CellWidth * 24, kPagesHeight);
  menu2_ = new QFrame(this);
  menu2_->setObjectName(QStringLiteral("Menu2"));
  menu2_->setAutoFillBackground(true);
  QPalette black;
  // The labels are one pixel apart, so the frame's black background shows through as grid lines.
  black.setColor(QPalette::Window, Qt::black);  // the lines under and beside every label
  menu2_->setPalette(black);
  for (int i = 0; i < 20; ++i) {
    auto* label = new QLabel(menu2_);
    label->setObjectName(QStringLiteral("Label1_%1").arg(i));
    label->setFont(ScreenFontAt(9));
    label->setAutoFillBackground(true);
    // (i + 2) / 2 - 1 is the row and i % 2 the column: label 5 gives 7 / 2 - 1 = 2 and 1, the
    // third row on the right. The row step is one pixel more than the label height, which leaves
    // room for the line.
    label->setGeometry(CellWidth * 27 * (i % 2) + 1, (CellHeight + 1) * ((i + 2) / 2 - 1) + 1, CellWidth * 26 + 4,
                       CellHeight - 1 + 1);
    label->installEventFilter(this);
    labels_[static_cast<std::size_t>(i)] = label;
  }
  const QRect last = labels_[19]->geometry();
  // `bottom()` is the last pixel inside the label, so + 2 makes the frame end one pixel below it,
  // for the closing line.
  menu2_->setGeometry(CellWidth * 25 + 2, 22, CellWidth * 54, last.bottom() + 2);
  menu3_ = NewList(this, "Menu3", 9, true);
  menu3_->setGeometry(CellWidth * 25 + 1, CellHeight * 10 + 42, CellWidth * 54, kMemoHeight);
  list1_ = NewList(this, "List1", 10, true);
  list1_->move(CellWidth * 25 + 1, menu3_->geometry().bottom() + 2);
  // The height starts at nothing; `Layout` works it out from the window and decides whether the
  // list is shown at all.
  list1_->resize(CellWidth * 54, 0);
  list2_ = NewList(this, "List2", 10, false);
  list2_->move(menu3_->geometry().right() + CellWidth + 1, 22);

  picture1_ = new QFrame(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  comboMenu_ = new QComboBox(picture1_);
  comboMenu_->setObjectName(QStringLiteral("ComboMenu"));
  comboMenu_->setEditable(true);
  // Typed text is not added to the box by Enter. New names enter through the save button, which
  // asks the model first.
  comboMenu_->setInsertPolicy(QComboBox::NoInsert);
  comboMenu_->setGeometry(CellWidth, 6, CellWidth * 24, 26);
  const char* captions[] = {"削除", "保存"};
  for (int i = 0; i < 2; ++i) {
    commandMenu_[i] = new QPushButton(QString::fromUtf8(captions[i]), picture1_);
    commandMenu_[i]->setObjectName(QStringLiteral("CommandMenu_%1").arg(i));
    commandMenu_[i]->setGeometry(CellWidth * 25 + 2 + i * 64, 6, 60, 26);
    commandMenu_[i]->setEnabled(false);
  }
  command3_ = new QPushButton(QStringLiteral("検索(&S)"), picture1_);
  command3_->setObjectName(QStringLiteral("Command3"));
  command3_->setGeometry(CellWidth * 25 + 2 + 2 * 64 + 16, 6, 72, 26);
  commandEsc_[0] = new QPushButton(QStringLiteral("OK"), picture1_);
  commandEsc_[1] = new QPushButton(QStringLiteral("閉じる"), picture1_);
  for (int i = 0; i < 2; ++i) {
    commandEsc_[i]->setObjectName(QStringLiteral("CommandEsc_%1").arg(i));
    commandEsc_[i]->resize(64, 26);
  }
  // Every key reaches the form first, whichever control has the focus.
  for (QWidget* w : std::initializer_list<QWidget*>{menu1_, menu3_, list1_, list2_, comboMenu_, commandMenu_[0],
                                                    commandMenu_[1], command3_, commandEsc_[0], commandEsc_[1]})
    OfferKeys(w);
  // The edit field inside an editable combo box is a widget of its own and gets the key events, so
  // it has to be offered separately.
  OfferKeys(comboMenu_->lineEdit());
  // Item views receive mouse events on their viewport, not on the list widget itself.
  for (QListWidget* l : {menu1_, menu3_, list1_}) l->viewport()->installEventFilter(this);

  model_->hooks.ToggleMaximised = [this] { ToggleMaximised(); };
  model_->hooks.Editor = [this](int block, int page, int item) {
    const int saved = MemoDialog(block, page, item);
    // The editor showed its environment file on the status line: the menu's title again.
    if (WinList().ShowStatus) WinList().ShowStatus(Env().Title);
    // The keyboard comes back to the menu, whatever the window system made of the dialog.
    window()->activateWindow();
    setFocus();
    return saved;
  };
  model_->hooks.CloseToCodeBox = [this] {
    emit focusCodeBox();
    close();
  };

  connect(menu1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (filling_) return;
    model_->PageClick(menu1_->row(item));
    Refresh();
  });
  connect(menu3_, &QListWidget::itemSelectionChanged, this, [this] {
    // Clearing or refilling the list also emits this signal. Without the guard `ShowLists` would
    // call back into the model in the middle of its own fill.
    if (filling_) return;
    std::vector<int> rows;
    for (QListWidgetItem* item : menu3_->selectedItems()) rows.push_back(menu3_->row(item));
    const bool any = model_->NewsChoose(rows);
    if (!model_->news.empty()) {
      WinList().EditCopy = any;
      if (WinList().MenusChanged) WinList().MenusChanged();
    }
    // Only the lists are redrawn. The memo lines normally stay the same here, so `ShowLists`
    // leaves menu3_ alone and the user's selection in it survives.
    ShowLists();
  });
  connect(list1_, &QListWidget::itemSelectionChanged, this, [this] {
    if (filling_) return;
    WinList().EditCopy = !list1_->selectedItems().isEmpty();
    if (WinList().MenusChanged) WinList().MenusChanged();
  });
  // `activated` comes only from a choice by the user, so setting the index from code does not
  // choose a selection in the model.
  connect(comboMenu_, &QComboBox::activated, this, [this](int entry) {
    SelectionButtons(ProcMENU::SelectionEntryEditable(entry));
    if (picture1_->isVisible()) {
      model_->SelectionChoose(entry);
      Refresh();
    }
  });
  connect(comboMenu_, &QComboBox::editTextChanged, this, [this](const QString& text) {
    if (filling_) return;
    SelectionButtons(ProcMENU::SelectionTextEditable(qStringToCp932(text)));
  });
  connect(commandMenu_[0], &QPushButton::clicked, this, [this] {
    const int entry = model_->SelectionRemove(qStringToCp932(comboMenu_->currentText()));
    if (entry < 0) return;
    filling_ = true;
    comboMenu_->clear();
    for (const std::string& name : model_->selections) comboMenu_->addItem(Q(name));
    comboMenu_->setCurrentIndex(comboMenu_->count() > 0 ? 0 : -1);
    filling_ = false;
    // The refill changed the text while `filling_` kept the text handler quiet, so the buttons are
    // set by hand.
    SelectionButtons(false);
    Refresh();
  });
  connect(commandMenu_[1], &QPushButton::clicked, this, [this] {
    const int entry = model_->SelectionSave(qStringToCp932(comboMenu_->currentText()));
    // An entry at or past the count is a new name and is appended: with 3 names in the box, entry
    // 3 adds a fourth. A lower entry is already listed and the box stays as it is.
    if (entry >= comboMenu_->count()) {
      filling_ = true;
      comboMenu_->addItem(Q(model_->selections.back()));
      comboMenu_->setCurrentIndex(entry);
      filling_ = false;
    }
    menu1_->setFocus();
  });
  connect(command3_, &QPushButton::clicked, this, [this] {
    // The search button takes the same path as the End key, so the two cannot drift apart.
    model_->MenuKey(KeyCodes.End);
    Refresh();
    menu1_->setFocus();
  });
  connect(commandEsc_[0], &QPushButton::clicked, this, [this] {
    // OK may close and destroy this window. The guarded pointer turns null in that case, and no
    // member may be touched afterwards.
    QPointer<FormMenu> self(this);
    model_->Ok();
    if (self) Refresh();
  });
  connect(commandEsc_[1], &QPushButton::clicked, this, [this] {
    QPointer<FormMenu> self(this);
    model_->Close();
    // The pointer is tested first because `model_` is itself a member; a window that still exists
    // but has been closed is not redrawn either.
    if (self && !model_->closed) Refresh();
  });

  // The load.
  WindowAdd("標準メニュー #Menu "_sj + std::to_string(ZanoFrame().HostIndex), this);
  filling_ = true;
  for (const std::string& name : SelectionNames()) comboMenu_->addItem(Q(name));
  comboMenu_->setCurrentIndex(comboMenu_->count() > 0 ? 0 : -1);
  filling_ = false;
  // The hooks are in place before the model loads, and `ShowPages` follows because it copies the
  // page names the load produced.
  model_->Load();
  ShowPages();
  resize(std::lround(kInnerWidth / double(kTwips)), std::lround(kInnerHeight / double(kTwips)));
  OnActivation(this, [this] { Activate(); });
}

// Closing unloads; a window destroyed with the frame around it only leaves the list.
FormMenu::~FormMenu() { delete model_; }

QSize FormMenu::OuterSize(double twipsHigh) const {
  const QWidget* outer = Outer();
  const FormState& forms = Forms();
  // A window's frame metrics in twips are what this system adds; where it has none, the
  // child window's own frame is what Qt adds.
  const int addW = forms.FormAddWidth != 0 || outer == this ? 0 : std::max(0, outer->width() - width());
  const int addH = forms.FormAddHeight != 0 || outer == this ? 0 : std::max(0, outer->height() - height());
  // The height passed in already contains the frame allowance, while the width adds it here. With
  // an allowance of 120 twips the width is (8400 + 120) / 15 = 568 pixels; with none it is 560
  // plus the frame measured above.
  return QSize(std::max(1, static_cast<int>(std::lround((forms.FormAddWidth + kInnerWidth) / double(kTwips)))) + addW,
               std::max(1, static_cast<int>(std::lround(twipsHigh / kTwips))) + addH);
}

void FormMenu::Place() {
  QWidget* outer = Outer();
  int top = 0, left = 0;
  double twipsHigh = Forms().FormAddHeight + kInnerHeight;
  const std::string stored = Reg().RegGet("Menu.Top");
  // A stored top decides for all three values: without it the window opens at 0, 0 with its
  // standard height, and the stored left and height are not read.
  if (!stored.empty()) {
    top = static_cast<int>(std::lround(ValSingle(stored) / kTwips));
    left = static_cast<int>(std::lround(ValSingle(Reg().RegGet("Menu.Left")) / kTwips));
    twipsHigh = ValSingle(Reg().RegGet("Menu.Height"));
  }
  // The stored width is never used: the menu has one width.
  const QSize size = OuterSize(twipsHigh);
  outer->setGeometry(QRect(QPoint(left, top), size));
  // The frame shows less than the menu's height at its first size, and nothing while it
  // loads: the menu keeps its message line above the status bar once the area has a size,
  // and again whenever it comes back to its normal state.
  KeepInChildArea(this, size);
  const std::string state = Reg().RegGet("Hand.WindowState");
  const int s = state.empty() ? 2 : ValInt(state);
  // The state comes after the geometry, so a maximised or minimised window has a normal size to
  // return to. With nothing stored the menu opens maximised.
  outer->setWindowState(s == 2 ? Qt::WindowMaximized : s == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
}

void FormMenu::ToggleMaximised() {
  QWidget* outer = Outer();
  if (outer->windowState() & Qt::WindowMaximized) {
    outer->setWindowState(Qt::WindowNoState);
    // Leaving the maximised state returns to the standard height, not to the height the window had
    // before.
    const QSize size = OuterSize(Forms().FormAddHeight + kInnerHeight);
    outer->resize(size);
    KeepInChildArea(this, size);
  } else {
    outer->setWindowState(Qt::WindowMaximized);
  }
}

void FormMenu::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Activate();
}

void FormMenu::Activate() {
  WindowActivate(this, false, false, false);
  if (WinList().ShowStatus) WinList().ShowStatus(Env().Title);
  // The layout comes first so that the model draws into pictures of the current width; `Refresh`
  // then copies the model's state to the widgets.
  Layout();
  menu1_->show();
  model_->MenuGot(Zano().TradeDate);
  Refresh();
}

void FormMenu::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void FormMenu::Layout() {
  const int w = width(), h = height();
  // The comparison has to come before `LinesAt`, which brings the pictures to the new width and
  // would make the two equal.
  const bool wider = w > msgLine_->picture().width();
  // A hidden widget hears of its new size only when shown: the pictures follow now, so
  // that what is drawn next is kept.
  LinesAt(2, h - CellHeight - 1, true);
  if (wider) {
    // What was drawn beyond the old width is lost: the lines are drawn again.
    model_->LinesLost();
    model_->MenuGot(Zano().TradeDate);
    UpdateLines();
  }
  // The two text lines have been placed by now; in a window that is too small everything else
  // keeps its last geometry.
  if (FormTooSmall(this)) return;
  // The bar is 40 high, so it ends at h - CellHeight - 2, one pixel short of the position given to
  // `LinesAt` for the message line.
  const int barTop = h - 42 - CellHeight;
  picture1_->setGeometry(0, barTop, w, 40);
  // The lists end above the bar: where the window is shorter than it was drawn for (the
  // frame's first size) the bar would lie over their last lines and scroll bars.
  menu1_->resize(menu1_->width(), std::clamp(barTop - 1 - menu1_->y(), 0, kPagesHeight));
  menu3_->resize(menu3_->width(), std::clamp(barTop - 1 - menu3_->y(), 0, kMemoHeight));
  // Both buttons are 64 wide and follow the right edge with gaps of 6: at a width of 560 they
  // start at 490 and 420.
  commandEsc_[1]->move(w - 70, 6);
  commandEsc_[0]->move(w - 140, 6);
  const int listTop = list1_->y();
  list1_->resize(list1_->width(), std::max(0, barTop - 1 - listTop));
  // The list appears only when at least one text row fits, so no empty strip is left above the
  // bar.
  list1_->setVisible(barTop - listTop - 6 >= CellHeight);
  list2_->resize(std::max(0, w - list2_->x()), std::max(0, barTop - 1 - list2_->y()));
  list2_->setVisible(w - list2_->x() >= CellWidth);
  if (picture1_->isHidden()) picture1_->show();
}

void FormMenu::ShowPages() {
  filling_ = true;
  menu1_->clear();
  for (const std::string& name : model_->pages) menu1_->addItem(Q(name));
  filling_ = false;
}

namespace {

// True when the list shows exactly these lines: a page renamed in the editor has the same
// count but another name.
bool Shows(const QListWidget& list, const std::vector<std::string>& lines) {
  if (list.count() != static_cast<int>(lines.size())) return false;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->text() != Q(lines[static_cast<std::size_t>(i)])) return false;
  return true;
}

}  // namespace

void FormMenu::Refresh() {
  // The page list is rebuilt only when its names differ, which spares it a refill on every key
  // press.
  if (!Shows(*menu1_, model_->pages)) ShowPages();
  filling_ = true;
  if (model_->page >= 0 && model_->page < menu1_->count()) {
    menu1_->setCurrentRow(model_->page);
    // Selecting a row scrolls it into view by itself, so the model's top page is applied
    // afterwards. `item` returns null for a negative row, and the scroll is then skipped.
    if (QListWidgetItem* top = menu1_->item(std::min(model_->topPage, menu1_->count() - 1)))
      menu1_->scrollToItem(top, QAbstractItemView::PositionAtTop);
  }
  filling_ = false;
  ShowItems();
  ShowLists();
  UpdateLines();
}

void FormMenu::ShowItems() {
  for (int i = 0; i < 20; ++i) {
    const MenuItemView& v = model_->items[static_cast<std::size_t>(i)];
    QLabel* label = labels_[static_cast<std::size_t>(i)];
    label->setText(Q(v.caption));
    QPalette p = label->palette();
    // The background shows the cursor and the text colour the mark: a marked item is bright green
    // on dark grey under the cursor and dark green on light grey elsewhere.
    const QColor text = v.cursor ? (v.marked ? QColor(0, 255, 0) : QColor(255, 255, 255))
                                 : (v.marked ? QColor(0, 128, 0) : QColor(0, 0, 0));
    const QColor back = v.cursor ? QColor(128, 128, 128) : QColor(192, 192, 192);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, back);
    label->setPalette(p);
  }
}

void FormMenu::ShowLists() {
  filling_ = true;
  if (!Shows(*menu3_, model_->memo)) {
    menu3_->clear();
    for (const std::string& line : model_->memo) menu3_->addItem(Q(line));
    // New memo lines lose their selection, so the texts that belonged to the old choice are
    // dropped before list1_ is filled below.
    model_->list1.clear();
  }
  // list1_ is refilled on each call, so its own selection does not survive a refresh, unlike that
  // of menu3_.
  list1_->clear();
  for (const std::string& line : model_->list1) list1_->addItem(Q(line));
  filling_ = false;
}

void FormMenu::SelectionButtons(bool enabled) {
  commandMenu_[0]->setEnabled(enabled);
  commandMenu_[1]->setEnabled(enabled);
}

EditTarget::Copied FormMenu::EditCopy() {
  Copied c;
  QWidget* focus = focusWidget();
  // Both branches copy from list1_, since the rows chosen in menu3_ decide what it holds. With the
  // focus anywhere else the returned text is empty.
  if (focus == menu3_)
    c.text = ListCopy(*list1_, true);
  else if (focus == list1_)
    c.text = ListCopy(*list1_, false);
  return c;
}

// ---- Keys and the mouse --------------------------------------------------------------------------

void FormMenu::FunSet(int shift) {
  model_->FunSet(shift);
  funLine_->update();
}

void FormMenu::Escape() { commandEsc_[1]->click(); }

ListWindowShell::KeyTake FormMenu::KeyFirst(QKeyEvent& event, int code, int shift) {
  const int key = event.key();
  if (key == Qt::Key_Escape) return KeyTake::Go;
  // Enter is handled before the selection box is considered, so it presses OK from inside that box
  // as well.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    commandEsc_[0]->click();
    return KeyTake::Used;
  }
  // The selection box keeps its own editing keys and its characters.
  const bool combo = KeyFrom() == comboMenu_ || KeyFrom() == comboMenu_->lineEdit();
  if (code != 0)
    return combo && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right ||
                     key == Qt::Key_Insert || key == Qt::Key_Delete || key == Qt::Key_Home || key == Qt::Key_End)
               ? KeyTake::Pass
               : KeyTake::Go;
  if (combo) return KeyTake::Pass;
  if (key == Qt::Key_Backspace) {
    Command(KeyCodes.BS, shift);
    return KeyTake::Used;
  }
  if (KeyChar(event) != 0) return KeyTake::Go;
  // Tab and Backtab pass so that Qt can move the focus; the remaining keys are swallowed so that
  // the focused list or button does not act on them.
  return key != Qt::Key_Tab && key != Qt::Key_Backtab ? KeyTake::Used : KeyTake::Pass;
}

void FormMenu::Command(int code, int shift) {
  QPointer<FormMenu> self(this);
  model_->MenuKey(code, shift);
  // The key may have closed or destroyed the window, so neither the refresh nor the focus repair
  // may run before this test.
  if (!self || model_->closed) return;
  Refresh();
  // A modal dialog of the key may leave no window with the keyboard.
  if (!QApplication::focusWidget()) {
    window()->activateWindow();
    setFocus();
  }
}

void FormMenu::LineCommand(int code, const QMouseEvent& click) {
  QPointer<FormMenu> self(this);
  // The modifiers are taken from the click, so Shift with a click on a line acts like Shift with
  // the key itself.
  model_->MenuKey(code, KeyShiftState(click.modifiers()));
  if (self && !model_->closed) Refresh();
}

void FormMenu::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    model_->RightClick();
    Refresh();
    return;
  }
  QWidget::mousePressEvent(event);
}

bool FormMenu::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
    return ListWindowShell::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  QPointer<FormMenu> self(this);
  // The item labels.
  for (int i = 0; i < 20; ++i) {
    if (watched != labels_[static_cast<std::size_t>(i)]) continue;
    const int shift = KeyShiftState(mouse->modifiers());
    // Qt sends press, release, double click, release, so `ItemClick` has already run for the same
    // label when `ItemDoubleClick` is called. The releases end in the last branch and do nothing.
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      model_->ItemClick(i, shift);
    } else if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
      model_->ItemDoubleClick(i, shift);
    } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
      model_->RightClick();
    } else {
      return true;
    }
    // A double click can lead to the window closing, hence the same test as after a key.
    if (self && !model_->closed) Refresh();
    return true;
  }
  // The function-key and message lines: a press shows the key pressed, the release runs it.
  if (ListWindowShell::eventFilter(watched, event)) return true;
  // A right click on the memo or news texts offers the frame's pop-up menu; on the page
  // list it only redraws.
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
    if (watched == menu3_->viewport() || watched == list1_->viewport()) {
      emit popupMenu();
      return true;
    }
    if (watched == menu1_->viewport()) {
      model_->RightClick();
      Refresh();
      return true;
    }
  }
  // The base filter has already declined the event, so the list handles it in its usual way.
  return false;
}

// ---- Unload ----------------------------------------------------------------------------------------

void FormMenu::closeEvent(QCloseEvent* event) {
  Unload();
  QWidget::closeEvent(event);
}

void FormMenu::Unload() {
  // Closing can arrive here more than once; only the first call may store the window and emit
  // `unloaded`.
  if (Unloaded()) return;
  QWidget* outer = Outer();
  const Qt::WindowStates s = outer->windowState();
  // A window minimised while maximised carries both flags, so minimised is tested first. The
  // numbers are the ones `Place` reads back.
  const int state = s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0;
  KeyStore("Hand.WindowState", std::to_string(state));
  // A maximised or minimised geometry would be useless as a normal one, so the last normal
  // position and height stay stored in those states.
  if (state == 0) {
    const FormState& forms = Forms();
    // Positions are kept in twips: y = 20 is stored as 300, and `Place` divides by 15 to get 20
    // again.
    KeyStore("Menu.Top", std::to_string(outer->y() * kTwips));
    KeyStore("Menu.Left", std::to_string(outer->x() * kTwips));
    // The inner height plus the frame allowance is the form `OuterSize` expects; 351 pixels give
    // 5265 twips before the allowance.
    KeyStore("Menu.Height", std::to_string(height() * kTwips + forms.FormAddHeight));
    KeyStore("Menu.Width", std::to_string(width() * kTwips + forms.FormAddWidth));
  }
  ListWindowShell::Unload({}, false);
  // Emitted last, when the settings are stored and the base class has finished its own unloading.
  emit unloaded();
}

}  // namespace zano
