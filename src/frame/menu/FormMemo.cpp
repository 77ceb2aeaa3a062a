// The product menu editor's window: its controls and their wiring over ProcMEMO.
#include "menu/FormMemo.h"

#include "Cp932.h"
#include "Seams.h"
#include "screen/CellScreen.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace zano {

namespace {

const char* const kOptionKeys[2] = {"Memo.CheckFile(0)", "Memo.CheckFile(1)"};

// The memo as the box shows it (LF lines) and as the model keeps it (CR LF lines).
QString MemoShown(const std::string& memo) {
  QString text = cp932ToQString(memo);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Just one final line feed goes, so "a\r\nb\r\n" shows as "a\nb" while a blank last line stays
  // visible. `MemoTaken` puts that one line end back.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

std::string MemoTaken(const QString& shown) {
  // An emptied box gives an empty memo, not a memo of one blank line.
  if (shown.isEmpty()) return {};
  QString text = shown;
  // Existing CR LF pairs are folded to LF first; otherwise the next replacement would turn them
  // into CR CR LF.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return qStringToCp932(text) + "\r\n";
}

}  // namespace

FormMemo::FormMemo(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("メニュー編集"));
  // A lock taken without a password stays: the editor never raises the rights level.
  Zano().RightsLevel = std::min(Zano().RightsLevel, Zano().LoginLevel);

  bool options[2];
  for (int i = 0; i < 2; ++i) options[i] = RegFlag(kOptionKeys[i], true);

  // The page list in the product menu's page font; the items and their name box in its
  // item font, each label as wide as the widest caption (" ", 24 bytes of name, the
  // 4-byte key) takes in it.
  const QFont pageFont = ScreenFontAt(12);
  const QFont labelFont = ScreenFontAt(9);
  const QFontMetrics labelMetrics(labelFont);
  // The 29 zeros stand for the 1 + 24 + 4 bytes of a caption in half-width characters; the other
  // text measures the same bytes as 12 full-width characters and 4 wide letters. The widest
  // candidate wins, since a proportional font may favour either.
  const int labelWidth =
      std::max({CellWidth * 26 + 4, labelMetrics.horizontalAdvance(QString(29, QLatin1Char('0'))),
                labelMetrics.horizontalAdvance(QLatin1Char(' ') + QString(12, QChar(0x6771)) + QStringLiteral("WWWW"))}) +
      4;
  Menu1 = new QListWidget(this);
  Menu1->setObjectName(QStringLiteral("Menu1"));
  Menu1->setFont(pageFont);
  Menu2 = new QFrame(this);
  Menu2->setObjectName(QStringLiteral("Menu2"));
  auto* grid = new QGridLayout(Menu2);
  grid->setSpacing(1);
  grid->setContentsMargins(1, 1, 1, 1);
  for (int i = 0; i < 20; ++i) {
    QLabel* l = new QLabel(Menu2);
    l->setObjectName(QStringLiteral("Label1_%1").arg(i));
    l->setFont(labelFont);
    l->setAutoFillBackground(true);
    l->setFixedHeight(CellHeight + 4);
    l->setMinimumWidth(labelWidth);
    // A QLabel has no click signal, so `eventFilter` turns presses on the labels into item
    // selection.
    l->installEventFilter(this);
    grid->addWidget(l, i / 2, i % 2);
    Label1[static_cast<std::size_t>(i)] = l;
  }
  Menu3 = new QPlainTextEdit(this);
  Menu3->setObjectName(QStringLiteral("Menu3"));
  QFont memoFont = ScreenFontAt(9);
  Menu3->setFont(memoFont);
  Menu3->setFixedHeight(111);
  Menu3->installEventFilter(this);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setFont(pageFont);
  Text1->installEventFilter(this);
  SelectAllOnLeave(Text1);
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  Text2->setFont(labelFont);
  Text2->setMaxLength(24);
  Text2->installEventFilter(this);
  SelectAllOnLeave(Text2);

  const QString captions[5] = {QStringLiteral("変更"), QStringLiteral("削除"), QStringLiteral("記憶"),
                               QStringLiteral("挿入"), QStringLiteral("貼付")};
  auto* pageButtons = new QHBoxLayout;
  auto* itemButtons = new QHBoxLayout;
  // The index ties both rows to their handlers: 0 changes, 1 deletes, 2 keeps, 3 inserts, 4
  // pastes. The captions and the switches in `PageButton` and `ItemButton` must stay in this
  // order.
  for (int i = 0; i < 5; ++i) {
    auto* b1 = new QPushButton(captions[i], this);
    b1->setObjectName(QStringLiteral("CommandMenu1_%1").arg(i));
    // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
    // would then take Enter away from OK.
    b1->setAutoDefault(false);
    connect(b1, &QPushButton::clicked, this, [this, i] { PageButton(i); });
    pageButtons->addWidget(b1);
    CommandMenu1[static_cast<std::size_t>(i)] = b1;
    auto* b2 = new QPushButton(captions[i], this);
    b2->setObjectName(QStringLiteral("CommandMenu2_%1").arg(i));
    b2->setAutoDefault(false);
    connect(b2, &QPushButton::clicked, this, [this, i] { ItemButton(i); });
    itemButtons->addWidget(b2);
    CommandMenu2[static_cast<std::size_t>(i)] = b2;
  }
  const QString escCaptions[3] = {QStringLiteral("OK"), QStringLiteral("ｷｬﾝｾﾙ"), QStringLiteral("保存(&A)")};
  auto* escButtons = new QHBoxLayout;
  escButtons->addStretch();
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(escCaptions[i], this);
    b->setObjectName(QStringLiteral("CommandEsc_%1").arg(i));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { Esc(i); });
    escButtons->addWidget(b);
    CommandEsc[static_cast<std::size_t>(i)] = b;
  }
  CommandEsc[0]->setDefault(true);
  // The enabled state of the save button doubles as the mark for unsaved edits: `EnableSave` sets
  // it and `Esc` reads it to decide whether OK has to write.
  CommandEsc[2]->setEnabled(false);

  auto* Label3 = new QLabel(QStringLiteral("挿入・削除の条件："), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  const QString optionCaptions[2] = {QStringLiteral("空白で終了する"), QStringLiteral("頁内で終了する")};
  for (int i = 0; i < 2; ++i) {
    auto* c = new QCheckBox(optionCaptions[i], this);
    c->setObjectName(QStringLiteral("CheckFile_%1").arg(i));
    // The box is set before its signal is connected, so the starting state reaches the model
    // through `Load` below and later changes through the signal.
    c->setChecked(options[i]);
    connect(c, &QCheckBox::toggled, this, [this, i](bool on) {
      (i == 0 ? model_.stopAtBlank : model_.stopAtPageEnd) = on;
    });
    CheckFile[static_cast<std::size_t>(i)] = c;
  }
  auto* Label2 = new QLabel(QStringLiteral(" ※空白を更に削除で行詰します"), this);
  Label2->setObjectName(QStringLiteral("Label2"));

  auto* left = new QVBoxLayout;
  left->addWidget(Menu1, 1);
  left->addWidget(Text1);
  left->addLayout(pageButtons);
  auto* right = new QVBoxLayout;
  right->addWidget(Menu2);
  right->addWidget(Menu3);
  right->addWidget(Text2);
  right->addLayout(itemButtons);
  auto* options_ = new QHBoxLayout;
  options_->addWidget(Label3);
  options_->addWidget(CheckFile[0]);
  options_->addWidget(CheckFile[1]);
  options_->addWidget(Label2);
  options_->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addLayout(right);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(top);
  whole->addLayout(options_);
  whole->addLayout(escButtons);

  // A failed load does not stop the constructor. The window is still completed, and
  // `MemoLoadedOrTold` decides from `loaded_` whether it is ever run.
  loaded_ = model_.Load(options[0], options[1]);
  FillPages();
  TextSetStr(Text1, model_.PageText(model_.page));
  connect(Menu1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The memo has to be taken before the page moves: `TakeMemo` gives up once the cursor is no
    // longer on the slot shown, and `MenuGot` then overwrites the box.
    TakeMemo();
    model_.SelectPage(Menu1->row(item));
    TextSetStr(Text1, model_.PageText(model_.page));
    MenuGot();
    Text1->setFocus();
  });

  connect(Menu3, &QPlainTextEdit::textChanged, this, [this] {
    // `setPlainText` emits this signal too. Without the flag, merely moving to another item would
    // enable saving.
    if (!showingMemo_) EnableSave();
  });
  // The memo box's right click offers the frame's pop-up menu (cut, copy, paste).
  Menu3->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Menu3, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (QWidget* frame = MainFrame())
      if (auto* pop = frame->findChild<QMenu*>(QStringLiteral("MenuPop"))) pop->popup(Menu3->mapToGlobal(at));
  });
  // The frame's date bar means nothing here; it is shown again when the editor closes.
  // An editor that does not come up leaves it.
  if (QWidget* frame = loaded_ ? MainFrame() : nullptr) {
    dateBar_ = frame->findChild<QWidget*>(QStringLiteral("PictureDate"));
    if (dateBar_ && dateBar_->isVisible()) dateBar_->hide();
    else dateBar_ = nullptr;
  }

  adjustSize();
  FormCenter(this);
  MenuGot();
}

void FormMemo::FillPages() {
  const QSignalBlocker block(Menu1);
  Menu1->clear();
  for (const std::string& name : model_.pages) Menu1->addItem(cp932ToQString(name));
}

// Draws the model and changes nothing in it except a page number that is out of range. It fills
// Text2 but not Text1, so handlers that move to another page set the page name themselves.
void FormMemo::MenuGot() {
  // Deleting pages can leave the page number past the end. It is corrected before the cursor slot
  // is computed, as that slot indexes the items below.
  if (model_.page >= model_.Pages()) model_.page = 0;
  {
    const QSignalBlocker block(Menu1);
    if (model_.Pages() > 0) Menu1->setCurrentRow(model_.page);
  }
  const int cursor = model_.CursorSlot();
  for (int i = 0; i < 20; ++i) {
    QLabel* l = Label1[static_cast<std::size_t>(i)];
    // Slots count from 1 through all pages: page 2, label 3 is slot 2 * 20 + 3 + 1 = 44. The item
    // array is indexed by the same number.
    const int slot = model_.page * 20 + i + 1;
    const bool here = slot == cursor;
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, here ? QColor(128, 128, 128) : QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, here ? Qt::white : Qt::black);
    l->setPalette(pal);
    l->setText(model_.Pages() > 0 && slot <= model_.Slots() ? cp932ToQString(model_.Caption(slot)) : QString());
  }
  TextSetStr(Text2, model_.Pages() > 0 ? model_.NameText(cursor) : std::string());
  showingMemo_ = true;
  Menu3->setPlainText(model_.Pages() > 0 ? MemoShown(model_.items[static_cast<std::size_t>(cursor)].memo) : QString());
  // Records which slot the box text belongs to; -1 with no pages keeps `TakeMemo` from writing
  // anywhere.
  memoSlot_ = model_.Pages() > 0 ? cursor : -1;
  showingMemo_ = false;
}

void FormMemo::TakeMemo() {
  // `MemoSet` is given no slot number, so text is handed over only while the cursor is still on
  // the slot the box was filled from.
  if (memoSlot_ < 1 || memoSlot_ != model_.CursorSlot()) return;
  const std::string memo = MemoTaken(Menu3->toPlainText());
  // Both sides are compared in their shown form, so a stored memo that differs only in line ends
  // or a missing last line end does not count as edited.
  if (MemoShown(memo) == MemoShown(model_.items[static_cast<std::size_t>(memoSlot_)].memo)) return;
  model_.MemoSet(memo);
  EnableSave();
}

void FormMemo::EnableSave() { CommandEsc[2]->setEnabled(true); }

void FormMemo::ItemButton(int index) {
  if (model_.Pages() == 0) return;
  TakeMemo();
  switch (index) {
    case 0: model_.ItemChange(qStringToCp932(Text2->text())); break;
    case 1: model_.ItemDelete(); break;
    case 2: model_.ItemKeep(); break;
    case 3:
      // A refused insert skips the redraw and the focus change; saving may still have been enabled
      // by the memo taken above.
      if (!model_.ItemInsert()) return;
      break;
    case 4: model_.ItemPaste(); break;
    default: return;
  }
  MenuGot();
  Text2->setFocus();
  EnableSave();
}

void FormMemo::PageButton(int index) {
  if (model_.Pages() == 0) return;
  TakeMemo();
  switch (index) {
    case 0: model_.PageChange(qStringToCp932(Text1->text())); break;
    case 1: model_.PageDelete(); break;
    case 2: model_.PageKeep(); break;
    case 3:
      if (!model_.PageInsert()) return;
      break;
    case 4: model_.PagePaste(); break;
    default: return;
  }
  // Any of these actions may change page names or their number, so the list is rebuilt first. That
  // loses its current row, which `MenuGot` selects again.
  FillPages();
  MenuGot();
  Text1->setFocus();
  EnableSave();
}

void FormMemo::Esc(int index) {
  // A button can be triggered from the keyboard while the memo box still has the focus, so its
  // text is collected here before anything is saved.
  TakeMemo();
  switch (index) {
    case 0:
      // A failed save keeps the dialog open, so the edits are not lost with it.
      if (CommandEsc[2]->isEnabled() && !model_.MemoWrite()) return;
      accept();
      break;
    case 1: reject(); break;
    case 2:
      // The mark is cleared for the write and set again when the write fails, so the edits still
      // count as unsaved and a later OK tries once more.
      CommandEsc[2]->setEnabled(false);
      if (!model_.MemoWrite()) CommandEsc[2]->setEnabled(true);
      MenuGot();
      break;
    default: break;
  }
}

bool FormMemo::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::KeyPress && (watched == Text1 || watched == Text2)) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_PageDown || key == Qt::Key_PageUp) {
      // Page Up and Page Down move by pages from the page name box and by items from the item name
      // box. The memo is taken while the old slot is still current.
      TakeMemo();
      if (watched == Text1) {
        model_.StepPage(key == Qt::Key_PageDown);
        TextSetStr(Text1, model_.PageText(model_.page));
      } else {
        model_.StepItem(key == Qt::Key_PageDown);
      }
      MenuGot();
      return true;
    }
  }
  if (watched == Menu3) {
    if (type == QEvent::FocusIn) {
      // Enter starts a new line of the memo instead of pressing OK.
      CommandEsc[0]->setDefault(false);
    } else if (type == QEvent::FocusOut) {
      TakeMemo();
      CommandEsc[0]->setDefault(true);
    }
  }
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    for (int i = 0; i < 20; ++i) {
      if (watched != Label1[static_cast<std::size_t>(i)]) continue;
      // Other buttons, and clicks with no pages, are swallowed without moving the cursor.
      if (mouse->button() != Qt::LeftButton || model_.Pages() == 0) return true;
      TakeMemo();
      model_.SelectItem(i);
      MenuGot();
      if (type == QEvent::MouseButtonPress) Text2->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FormMemo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  WindowActivate(this, false, false, false);
  WindowListState& w = WinList();
  if (w.ShowStatus) {
    const std::string& env = Env().EnvFile;
    // Shows the part before the first comma: "A,B" gives "A". With no comma, find returns npos and
    // substr keeps the whole text.
    w.ShowStatus(env.substr(0, env.find(',')));
  }
  MenuGot();
}

// `accept` and `reject` both end here, so the two option boxes are remembered even when the edits
// are cancelled. An editor that is never run stores nothing.
void FormMemo::done(int result) {
  for (int i = 0; i < 2; ++i) {
    // `RegSave` is given only the value; the key has to be set just before each call.
    Reg().Key = kOptionKeys[i];
    Reg().RegSave(CheckFile[static_cast<std::size_t>(i)]->isChecked() ? "1" : "0");
  }
  if (dateBar_) dateBar_->show();
  dateBar_ = nullptr;
  QDialog::done(result);
}

bool MemoLoadedOrTold(FormMemo& form) {
  if (form.Loaded()) return true;
  tellUser(form.windowTitle(),
           cp932ToQString(form.Model().unread) + QStringLiteral(" を読めません。メニューを編集できません。"),
           MbExclamation);
  return false;
}

int MemoDialog(int /*block*/, int /*page*/, int /*item*/) {
  // Cleared first because the result is read back from here, not from the dialog's result code: a
  // save followed by Cancel still reports as saved, and an earlier save does not.
  MenuSaved() = 0;
  FormMemo form;
  if (!MemoLoadedOrTold(form)) return 0;
  runDialog(form);
  return MenuSaved();
}

}  // namespace zano
