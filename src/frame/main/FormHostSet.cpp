#include "main/FormHostSet.h"

#include "Cp932.h"
#include "main/FrameCommands.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zano {

const std::vector<HostSetRow>& HostSetRows() {
  static const std::vector<HostSetRow> rows = {
      {"ザノのホームページ", kHttpHostZanoKey},
      // The exchanges' sites and the stock site of the download windows.
      {"ヴェルタ取引所", "HttpHost01"},
      {"ソラン取引所", "HttpHost02"},
      {"関西商品取引所", "HttpHost04"},
      {"中部大阪商品取引所", "HttpHost06"},
      {"大阪証券取引所", "HttpHost08"},
      {"大阪証券取引所（ＣＳＶ）", "HttpHost08Csv"},
      {"株価情報のサイト", "HttpHostCorp"},
  };
  return rows;
}

int HostSetSave(const std::vector<std::string>& addresses) {
  const std::vector<HostSetRow>& rows = HostSetRows();
  for (std::size_t i = 0; i < rows.size() && i < addresses.size(); ++i)
    if (!addresses[i].empty() && !WebAddressValid(addresses[i])) return static_cast<int>(i);
  Registry& reg = Reg();
  for (std::size_t i = 0; i < rows.size() && i < addresses.size(); ++i) {
    reg.Key = rows[i].key;
    if (addresses[i].empty()) {
      if (!reg.RegGet(rows[i].key).empty()) reg.RegDel();
    } else {
      reg.RegSave(utf8ToCp932(addresses[i]));
    }
  }
  return -1;
}

FormHostSet::FormHostSet(QWidget* parent) : QDialog(parent) {
  setObjectName("FormHostSet");
  setWindowTitle(QStringLiteral("接続先の設定"));
  auto* grid = new QGridLayout(this);
  const std::vector<HostSetRow>& rows = HostSetRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i);
    auto* label = new QLabel(QString::fromUtf8(rows[i].caption), this);
    label->setObjectName(QString("Label1_%1").arg(r));
    auto* box = new QLineEdit(this);
    box->setObjectName(QString("Text1_%1").arg(r));
    box->setMinimumWidth(320);
    box->setPlaceholderText(QStringLiteral("https://"));
    box->setText(cp932ToQString(Reg().RegGet(rows[i].key)));
    grid->addWidget(label, r, 0);
    grid->addWidget(box, r, 1);
    Text1.push_back(box);
  }
  LabelMsg = new QLabel(this);
  LabelMsg->setObjectName("LabelMsg");
  grid->addWidget(LabelMsg, static_cast<int>(rows.size()), 0, 1, 2);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("CommandOK");
  QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
  cancel->setObjectName("CommandEsc");
  connect(ok, &QPushButton::clicked, this, [this] { Ok(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  grid->addWidget(buttons, static_cast<int>(rows.size()) + 1, 0, 1, 2);
  adjustSize();
  FormCenter(this);
}

void FormHostSet::Ok() {
  std::vector<std::string> addresses;
  for (QLineEdit* box : Text1) addresses.push_back(box->text().trimmed().toStdString());
  const int bad = HostSetSave(addresses);
  if (bad < 0) {
    accept();
    return;
  }
  LabelMsg->setText(QStringLiteral("http:// か https:// で始まるアドレスを入力してください。"));
  Text1[static_cast<std::size_t>(bad)]->setFocus();
  Text1[static_cast<std::size_t>(bad)]->selectAll();
}

}  // namespace zano
