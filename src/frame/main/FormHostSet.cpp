/*
 * Keeps a table of connection settings and the dialog that edits them, one text box per table row.
 * The table order ties everything together: the boxes, the vector handed to HostSetSave and the
 * index it returns all count rows the same way. The dialog fills its boxes from the registry, and
 * OK passes the trimmed texts to HostSetSave, which checks them all before writing. A rejected row
 * comes back as its index, so the dialog can stay open, explain the problem and select that box.
 */
#include "main/FormHostSet.h"

#include "Cp932.h"
#include "mail/MailSend.h"
#include "main/FrameCommands.h"
#include "settings/Registry.h"
#include "windows/FormHelpers.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace zano {

namespace {

QString Placeholder(HostSetRow::Kind kind) {
  switch (kind) {
    case HostSetRow::Web: return QStringLiteral("https://");
    case HostSetRow::Device: return QStringLiteral("/dev/ttyS0");
    case HostSetRow::Folder: return QStringLiteral("/home/…/Maildir");
    case HostSetRow::Server: return QStringLiteral("localhost:587");
    case HostSetRow::Address: return QStringLiteral("name@example.jp");
  }
  return {};
}

QString Complaint(HostSetRow::Kind kind) {
  switch (kind) {
    case HostSetRow::Web: return QStringLiteral("http:// か https:// で始まるアドレスを入力してください。");
    case HostSetRow::Device: return QStringLiteral("装置は / で始まるパスで入力してください。");
    case HostSetRow::Folder: return QStringLiteral("フォルダは / で始まるパスで入力してください。");
    case HostSetRow::Server: return QStringLiteral("サーバーは ホスト名:ポート番号 の形で入力してください。");
    case HostSetRow::Address: return QStringLiteral("メールアドレスは 名前@ドメイン の形で入力してください。");
  }
  return {};
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may hold the
// reference. Rows that name no kind take the default of HostSetRow.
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
      // The modem of the dial-up: the device of each port of the environment settings.
      {"ポート１の装置", "RscPort1", HostSetRow::Device},
      {"ポート２の装置", "RscPort2", HostSetRow::Device},
      {"ポート３の装置", "RscPort3", HostSetRow::Device},
      {"ポート４の装置", "RscPort4", HostSetRow::Device},
      {"ポート５の装置", "RscPort5", HostSetRow::Device},
      // The support mail: read from the user's Maildir, sent through a submission server
      // that needs no login (a local MTA relays to one that does).
      {kMailFolderCaption, kMailFolderKey, HostSetRow::Folder},
      {kMailSmtpCaption, kMailSmtpKey, HostSetRow::Server},
      {kMailSupportCaption, kMailSupportKey, HostSetRow::Address},
      {kMailFromCaption, kMailFromKey, HostSetRow::Address},
  };
  return rows;
}

// Only the ok flag matters here; the converted text is thrown away.
bool HostSetStorable(const std::string& value) {
  bool ok = true;
  utf8ToCp932(value, &ok);
  return ok;
}

// Empty text fails the device, folder, server and address tests, so a caller that accepts a blank
// must test for it first, as HostSetSave does.
bool HostSetValid(HostSetRow::Kind kind, const std::string& value) {
  // The store keeps CP932 text: a name it cannot spell would come back as another.
  if (!HostSetStorable(value)) return false;
  const QString text = QString::fromStdString(value);
  switch (kind) {
    case HostSetRow::Web:
      return WebAddressValid(value);
    case HostSetRow::Device:
    case HostSetRow::Folder:
      // Only the form of the path is tested, not whether it exists: "/dev/ttyS0" passes and
      // "dev/ttyS0" fails.
      return text.startsWith('/') && !text.contains(QChar('\0'));
    case HostSetRow::Server: {
      static const QRegularExpression server(
          QStringLiteral("^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\]):([0-9]{1,5})$"));
      const QRegularExpressionMatch m = server.match(text);
      // The pattern limits the port to five digits, which toInt can hold, and the range test does
      // the rest: "localhost:587" passes, while "localhost:70000" matches the pattern but is
      // refused. An IPv6 address needs its brackets, as in "[::1]:25".
      return m.hasMatch() && m.captured(2).toInt() >= 1 && m.captured(2).toInt() <= 65535;
    }
    case HostSetRow::Address: {
      // What an SMTP envelope takes without quoting: no blanks, brackets or line ends.
      static const QRegularExpression address(
          QStringLiteral("^[^\\s<>()\\[\\],;:\"@]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*$"));
      // A domain without a dot is accepted, so "name@localhost" passes, but "name@example..jp"
      // fails because each dot must be followed by a label.
      return address.match(text).hasMatch();
    }
  }
  return false;
}

// Returns -1 once everything is stored, or the index of the first bad row. A vector shorter than
// the table leaves the remaining rows untouched.
int HostSetSave(const std::vector<std::string>& addresses) {
  const std::vector<HostSetRow>& rows = HostSetRows();
  // This pass finishes before the first write, so one bad entry leaves the whole registry as it
  // was.
  for (std::size_t i = 0; i < rows.size() && i < addresses.size(); ++i)
    if (!addresses[i].empty() && !HostSetValid(rows[i].kind, addresses[i])) return static_cast<int>(i);
  Registry& reg = Reg();
  for (std::size_t i = 0; i < rows.size() && i < addresses.size(); ++i) {
    // RegDel and RegSave are given no key, so it has to be set here for each row.
    reg.Key = rows[i].key;
    if (addresses[i].empty()) {
      // A blank box removes the setting instead of storing empty text.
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
    box->setPlaceholderText(Placeholder(rows[i].kind));
    // The store holds CP932, so the text is converted here and back again in HostSetSave.
    box->setText(cp932ToQString(Reg().RegGet(rows[i].key)));
    grid->addWidget(label, r, 0);
    grid->addWidget(box, r, 1);
    Text1.push_back(box);
  }
  LabelMsg = new QLabel(this);
  LabelMsg->setObjectName("LabelMsg");
  // The message and the buttons take the two grid rows below the table, each across both columns:
  // with 17 settings in rows 0 to 16, they land in 17 and 18.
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
  // Trimming turns a box of blanks into an empty text, which HostSetSave treats as a request to
  // clear the setting.
  for (QLineEdit* box : Text1) addresses.push_back(box->text().trimmed().toStdString());
  const int bad = HostSetSave(addresses);
  if (bad < 0) {
    accept();
    return;
  }
  const std::size_t row = static_cast<std::size_t>(bad);
  // HostSetSave gives only the index, so the storable test is run again to tell a character CP932
  // lacks from a wrong form.
  LabelMsg->setText(HostSetStorable(addresses[row])
                        ? Complaint(HostSetRows()[row].kind)
                        : QStringLiteral("保存できない文字が含まれています。その文字を含まない名前（リンクなど）で入力してください。"));
  Text1[row]->setFocus();
  Text1[row]->selectAll();
}

}  // namespace zano
