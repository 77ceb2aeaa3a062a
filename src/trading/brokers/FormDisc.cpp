// The commission discount dialog.
#include "brokers/FormDisc.h"

#include "Cp932.h"
#include "Seams.h"
#include "screen/CellScreen.h"
#include "windows/FormHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zano {

using namespace literals;

namespace {

void Tell(const std::string& cp932) {
  tellUser(QStringLiteral("手数料割引料率の設定"), cp932ToQString(cp932), MbExclamation);
}

}  // namespace

void DiscDialog(const std::string& folder, int account) {
  FormDisc dialog(folder, account);
  // Steps that could not be read are not shown as no steps: the dialog does not come up.
  if (dialog.model().unread) return;
  FormCenter(&dialog);
  runDialog(dialog);
}

FormDisc::FormDisc(const std::string& folder, int account, QWidget* parent) : QDialog(parent), model_(folder, account) {
  setObjectName(QStringLiteral("FormDisc"));
  setWindowTitle(QStringLiteral("手数料割引料率の設定"));
  setFixedSize(300, 292);

  list1_ = new QListWidget(this);
  list1_->setObjectName(QStringLiteral("List1"));
  list1_->setFont(ScreenFontAt(10.5));
  list1_->setGeometry(8, 8, 284, 170);
  auto* label1 = new QLabel(QStringLiteral("適用開始日"), this);
  label1->setGeometry(8, 186, 80, 22);
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  // Six digits yymmdd, or the date typed in full.
  text1_->setMaxLength(8);
  text1_->setGeometry(90, 186, 70, 22);
  auto* label2 = new QLabel(QStringLiteral("割引率（％）"), this);
  label2->setGeometry(8, 214, 80, 22);
  text2_ = new QLineEdit(this);
  text2_->setObjectName(QStringLiteral("Text2"));
  text2_->setGeometry(90, 214, 70, 22);
  command3_ = new QPushButton(QStringLiteral("追加/修正"), this);
  command3_->setObjectName(QStringLiteral("Command3"));
  command3_->setGeometry(172, 186, 120, 24);
  command4_ = new QPushButton(QStringLiteral("削除"), this);
  command4_->setObjectName(QStringLiteral("Command4"));
  command4_->setGeometry(172, 214, 120, 24);
  command4_->setEnabled(false);
  auto* command1 = new QPushButton(QStringLiteral("OK"), this);
  command1->setObjectName(QStringLiteral("Command1"));
  command1->setGeometry(152, 258, 68, 26);
  auto* command2 = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  command2->setObjectName(QStringLiteral("Command2"));
  command2->setGeometry(224, 258, 68, 26);
  SelectAllOnLeave(text1_);
  SelectAllOnLeave(text2_);

  connect(list1_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row < 0) return;
    const auto [date, percent] = model_.Boxes(row);
    TextSetStr(text1_, date);
    TextSetStr(text2_, percent);
    command4_->setEnabled(true);
  });
  connect(command3_, &QPushButton::clicked, this, [this] {
    const DiscList::Refusal refused = model_.Put(qStringToCp932(text1_->text()), qStringToCp932(text2_->text()));
    if (refused != DiscList::Refusal::None) {
      // Said in the form the box wants; the box that holds what cannot be a step keeps the focus.
      const bool badDate = refused == DiscList::Refusal::Date;
      Tell(badDate ? "適用開始日は年月日の6桁（261201）か8桁（20261201）の数字で入力してください。"_sj
                   : "割引率は 0.0 から 100.0 までの数値で入力してください。"_sj);
      QLineEdit* bad = badDate ? text1_ : text2_;
      bad->setFocus();
      bad->selectAll();
      return;
    }
    ShowLines(-1);
  });
  connect(command4_, &QPushButton::clicked, this, [this] {
    model_.Remove(list1_->currentRow());
    ShowLines(-1);
    command4_->setEnabled(false);
  });
  connect(command1, &QPushButton::clicked, this, [this] {
    // The list stays as the user left it, to be saved again or cancelled.
    if (model_.unread) {
      Tell(model_.FileName() + " を読めなかったため、保存できません。"_sj);
      return;
    }
    if (!model_.Write()) {
      Tell(model_.FileName() + " に保存できませんでした。"_sj);
      return;
    }
    accept();
  });
  connect(command2, &QPushButton::clicked, this, &QDialog::reject);

  const BrokerStatus read = model_.Load();
  ShowLines(-1);
  // The keys go to the list of steps; with none yet, to the date of the first.
  if (model_.lines.empty())
    text1_->setFocus();
  else
    list1_->setFocus();
  if (read == BrokerStatus::Failed)
    Tell(model_.FileName() + " を読めません。割引率を表示できません。"_sj);
}

void FormDisc::ShowLines(int select) {
  const QSignalBlocker block(list1_);
  list1_->clear();
  for (const std::string& line : model_.lines) list1_->addItem(cp932ToQString(line));
  list1_->setCurrentRow(select);
}

}  // namespace zano
