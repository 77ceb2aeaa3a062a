// The product list dialog of a broker account.
#include "brokers/FormCodeInit.h"

#include "Cp932.h"
#include "Seams.h"
#include "screen/CellScreen.h"
#include "windows/FormHelpers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zano {

using namespace literals;

namespace {

// The model keeps its text in CP932 and the widgets want QString, so list lines, labels and
// messages pass through here.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

void Tell(const std::string& cp932) { tellUser(QStringLiteral("商品ｺｰﾄﾞ設定"), Q(cp932), MbExclamation); }

QListWidget* NewList(QWidget* parent, const char* name, int x) {
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setFont(ScreenFontAt(10.5));
  // In this mode a plain click toggles a row and leaves the others marked, so several products can
  // be moved at once.
  list->setSelectionMode(QAbstractItemView::MultiSelection);
  list->setGeometry(x, 8, 290, 300);
  return list;
}

}  // namespace

void CodeInitDialog(const std::string& folder, int account) {
  // The constructor has already loaded the model, so its unread flag is settled before anything is
  // shown.
  FormCodeInit dialog(folder, account);
  // Lists that could not be read are not shown as empty ones: the dialog does not come up.
  if (dialog.model().unread) {
    Tell("商品コードのファイルを読めません。商品コードを表示できません。"_sj);
    return;
  }
  FormCenter(&dialog);
  runDialog(dialog);
}

// Signals are connected before the load, so filling the lists must not count as user input:
// filling_ silences Marks, and the check box listens to clicked, which setChecked does not emit.
FormCodeInit::FormCodeInit(const std::string& folder, int account, QWidget* parent)
    : QDialog(parent), model_(folder, account) {
  setObjectName(QStringLiteral("FormCodeInit"));
  setWindowTitle(QStringLiteral("商品ｺｰﾄﾞ設定"));
  setFixedSize(680, 392);

  list1_ = NewList(this, "List1", 8);
  list2_ = NewList(this, "List2", 382);
  const char* arrows[] = {"↑", "↓", "←", "→"};
  for (int i = 0; i < 4; ++i) {
    move_[i] = new QPushButton(QString::fromUtf8(arrows[i]), this);
    move_[i]->setObjectName(QStringLiteral("SSCommandMove_%1").arg(i));
    move_[i]->setGeometry(312, 60 + i * 40, 64, 32);
    // The arrows stay hidden until Marks finds a selection they can act on.
    move_[i]->hide();
  }
  auto* caption = new QLabel(QStringLiteral("商品ｺｰﾄﾞ"), this);
  caption->setGeometry(8, 318, 64, 24);
  code_ = new QLineEdit(this);
  code_->setObjectName(QStringLiteral("sCODE"));
  code_->setMaxLength(4);
  code_->setGeometry(72, 318, 56, 24);
  labelName_ = new QLabel(this);
  labelName_->setObjectName(QStringLiteral("LabelName"));
  labelName_->setGeometry(134, 318, 180, 24);
  commandNew_ = new QPushButton(QStringLiteral("新商品"), this);
  commandNew_->setObjectName(QStringLiteral("CommandNew"));
  commandNew_->setGeometry(316, 318, 64, 24);
  commandNew_->setEnabled(false);
  check1_ = new QCheckBox(QStringLiteral("初期ファイルを利用する"), this);
  check1_->setObjectName(QStringLiteral("Check1"));
  check1_->setGeometry(382, 318, 200, 24);
  const char* captions[] = {"OK", "閉じる", "保存(&A)"};
  for (int i = 0; i < 3; ++i) {
    commandEsc_[i] = new QPushButton(QString::fromUtf8(captions[i]), this);
    commandEsc_[i]->setObjectName(QStringLiteral("CommandEsc_%1").arg(i));
    // Counted back from the right edge in steps of 70: x is 462, 532 and 602, which leaves 6
    // pixels between the buttons.
    commandEsc_[i]->setGeometry(680 - 8 - (3 - i) * 70, 356, 64, 26);
  }
  SelectAllOnLeave(code_);

  connect(list1_, &QListWidget::itemSelectionChanged, this, [this] { Marks(); });
  connect(list2_, &QListWidget::itemSelectionChanged, this, [this] { Marks(); });
  // textEdited comes from the user's typing only, so the setText below does not run this handler
  // again.
  connect(code_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const CodeInit::Typed t = model_.Type(qStringToCp932(text));
    commandNew_->setEnabled(t.newEnabled);
    if (t.label.empty()) return;
    code_->setText(Q(t.label));
    labelName_->setText(Q(t.name));
    // List 0 has no row to go to; the code and name just set stay, and the selection is left
    // alone.
    if (t.list == 0) return;
    QListWidget* list = t.list == 1 ? list1_ : list2_;
    list->clearSelection();
    // Selecting the row runs Marks, which clears the other list and shows the arrows that fit.
    list->item(t.row)->setSelected(true);
    list->scrollToItem(list->item(t.row));
    list->setFocus();
  });
  connect(commandNew_, &QPushButton::clicked, this, [this] {
    model_.New(qStringToCp932(code_->text()));
    commandNew_->setEnabled(false);
    ShowLists();
    Dirty();
  });
  for (int i = 0; i < 4; ++i)
    connect(move_[i], &QPushButton::clicked, this, [this, i] {
      // The index follows the arrows' order: ← takes the right list's products into the account, →
      // takes the account's out.
      if (i == 0)
        model_.Up();
      else if (i == 1)
        model_.Down();
      else if (i == 2)
        model_.Add();
      else
        model_.Remove();
      ShowLists();
      // ShowLists keeps Marks silent, so the arrows would otherwise stay as they were before the
      // move.
      if (i >= 2)
        for (QPushButton* b : move_) b->hide();
      Dirty();
    });
  connect(check1_, &QCheckBox::clicked, this, [this](bool ticked) {
    model_.useInitial = ticked;
    model_.Read();
    ShowLists();
    Dirty();
    TellUnread();
  });
  // An enabled 保存 button means unsaved changes; with it disabled, OK closes without writing.
  connect(commandEsc_[0], &QPushButton::clicked, this, [this] {
    // A save that did not go through keeps the dialog open with the lists as they are.
    if (commandEsc_[2]->isEnabled() && !Save()) return;
    accept();
  });
  connect(commandEsc_[1], &QPushButton::clicked, this, &QDialog::reject);
  connect(commandEsc_[2], &QPushButton::clicked, this, [this] { Save(); });

  // The load.
  model_.Load();
  check1_->setChecked(model_.useInitial);
  // Account 0 is the initial list itself, so it has no choice of using one.
  check1_->setEnabled(account != 0);
  ShowLists();
  // Nothing has changed since the load; Dirty enables the button again.
  commandEsc_[2]->setEnabled(false);
}

void FormCodeInit::TellUnread() {
  if (model_.unread) Tell("商品コードのファイルを読めません。この画面からは保存できません。"_sj);
}

void FormCodeInit::ShowLists() {
  // Clearing and selecting would call Marks, which rewrites the very marks being read here.
  filling_ = true;
  for (int k = 0; k < 2; ++k) {
    QListWidget* list = k == 0 ? list1_ : list2_;
    const std::vector<std::string>& lines = k == 0 ? model_.list1 : model_.list2;
    const std::vector<bool>& marks = k == 0 ? model_.marks1 : model_.marks2;
    list->clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      list->addItem(Q(lines[i]));
      // The marks are indexed without a check, so each marks vector must be as long as its lines.
      list->item(static_cast<int>(i))->setSelected(marks[i]);
    }
  }
  filling_ = false;
}

// The selection as the user leaves it: a list chosen in clears the other one's.
void FormCodeInit::Marks() {
  if (filling_) return;
  // sender() is the list that signalled; in a direct call it is null and neither list is cleared.
  QListWidget* source = qobject_cast<QListWidget*>(sender());
  QListWidget* other = source == list1_ ? list2_ : list1_;
  if (source && !source->selectedItems().isEmpty() && !other->selectedItems().isEmpty()) {
    // Without the flag, clearing the other list would enter Marks a second time.
    filling_ = true;
    other->clearSelection();
    filling_ = false;
  }
  // Rebuilt whole from the widgets; a widget row is the index in the model's list, so both must
  // hold the same lines.
  model_.marks1.assign(model_.list1.size(), false);
  model_.marks2.assign(model_.list2.size(), false);
  for (QListWidgetItem* item : list1_->selectedItems())
    model_.marks1[static_cast<std::size_t>(list1_->row(item))] = true;
  for (QListWidgetItem* item : list2_->selectedItems())
    model_.marks2[static_cast<std::size_t>(list2_->row(item))] = true;
  const bool left = !list1_->selectedItems().isEmpty();
  const bool right = !list2_->selectedItems().isEmpty();
  // ↑, ↓ and → act on the left list's selection, ← on the right one's.
  move_[0]->setVisible(left);
  move_[1]->setVisible(left);
  move_[3]->setVisible(left);
  move_[2]->setVisible(right);
}

void FormCodeInit::Dirty() { commandEsc_[2]->setEnabled(true); }

bool FormCodeInit::Save() {
  // Dirty can enable the button while a list is unread, as after a click on the check box, so the
  // refusal stands here, ahead of Write.
  if (model_.unread) {
    Tell("商品コードのファイルを読めなかったため、保存できません。"_sj);
    return false;
  }
  if (!model_.Write()) {
    Tell("商品コードのファイルに保存できませんでした。"_sj);
    return false;
  }
  // Reached only after a successful write; a failed one leaves the button enabled, and OK tries
  // again.
  commandEsc_[2]->setEnabled(false);
  return true;
}

}  // namespace zano
