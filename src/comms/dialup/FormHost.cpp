/*
 * Collects the first lines of the host files into a list, lets the user pick one or type a name,
 * and hands that name back as CP932 text. The constructor fills `entries_` and the list widget in
 * the same order, so a list row is also an index into `entries_`. Selecting a row only copies its
 * name into the edit field; what the field holds when OK is pressed becomes the result. Every
 * other ending goes through done(), which empties the result. HostShow wraps this in one modal
 * call, and HostInstall must run before other code can reach it through the opener table.
 */
#include "dialup/FormHost.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "Seams.h"
#include "program/Openers.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace zano {

using namespace literals;

namespace {

constexpr std::string_view kHostLine = "HOST32:";

// Line 1 of a file of the program folder; false when the file is missing or empty, and
// when it is there but cannot be read (`unread` set).
bool FirstLine(const std::string& name, std::string& line, bool& unread) {
  LineReader in;
  const bool got = in.open(nativePath(name)) && in.next(line);
  // Asked after the read, so a file that opens but fails while being read is reported too.
  unread = in.unread();
  return got && !unread;
}

}  // namespace

std::vector<std::string> HostEntries() {
  std::vector<std::string> entries;
  for (const std::string& host : Zano().HostNames) {
    // Empty slots of the host table name no file.
    if (host.empty()) continue;
    const std::string file = host + ".DEF";
    std::string line;
    bool unread = false;
    if (!FirstLine(file, line, unread)) {
      // A host whose file cannot be read is listed as such, not left out unsaid.
      if (unread) entries.push_back(file + " " + "を読めません"_sj);
      continue;
    }
    // A first line "HOST32:ABC.DEF Main" lists as "ABC.DEF Main"; a plain title "Main" in ABC.DEF
    // gives the same entry.
    if (line.starts_with(kHostLine))
      entries.push_back(line.substr(kHostLine.size()));
    else
      entries.push_back(file + " " + line);
  }
  return entries;
}

std::string HostEntryName(const std::string& entry) {
  // "ABC.DEF Main" gives "ABC.DEF". Without a blank the whole entry is the name.
  std::string name = entry.substr(0, entry.find(' '));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

FormHost::FormHost(QWidget* parent) : QDialog(parent) {
  setObjectName("FormHost");
  setWindowTitle(QStringLiteral("ホストの切替"));
  auto* layout = new QVBoxLayout(this);
  List1 = new QListWidget(this);
  List1->setObjectName("List1");
  List1->setMinimumSize(360, 160);
  layout->addWidget(List1);
  sHOST = new QLineEdit(this);
  sHOST->setObjectName("sHOST");
  layout->addWidget(sHOST);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("CommandOK");
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("ｷｬﾝｾﾙ"), QDialogButtonBox::RejectRole);
  cancel->setObjectName("CommandEsc");
  layout->addWidget(buttons);
  connect(ok, &QPushButton::clicked, this, [this] {
    choice_ = qStringToCp932(sHOST->text());
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(List1, &QListWidget::currentRowChanged, this, [this](int row) { Choose(row); });
  // The first click has already made the row current and filled the field, so pressing OK takes
  // that row's name.
  connect(List1, &QListWidget::itemDoubleClicked, ok, &QPushButton::click);

  entries_ = HostEntries();
  for (const std::string& entry : entries_) List1->addItem(cp932ToQString(entry));
  // Comes after the connections, so that selecting the first row also fills the edit field.
  if (!entries_.empty()) List1->setCurrentRow(0);
  sHOST->setFocus();

  adjustSize();
  FormCenter(this);
  const std::string top = Reg().RegGet("Host.Top");
  // Overrides the centring above once a position has been saved.
  if (!top.empty()) move(TwipsToPixels(ValLong(Reg().RegGet("Host.Left"))), TwipsToPixels(ValLong(top)));
}

void FormHost::Choose(int row) {
  // Qt reports row -1 when no row is current; the field then keeps its text.
  if (row < 0 || row >= static_cast<int>(entries_.size())) return;
  sHOST->setText(cp932ToQString(HostEntryName(entries_[static_cast<std::size_t>(row)])));
}

void FormHost::done(int result) {
  // OK, cancel, Esc and the window's close button all end here, so a cancelled dialog cannot
  // return a name.
  if (result != QDialog::Accepted) choice_.clear();
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
    KeyStore("Host.Top", std::to_string(y() * 15));
    KeyStore("Host.Left", std::to_string(x() * 15));
  }
  QDialog::done(result);
}

std::string HostShow() {
  FormHost form;
  runDialog(form);
  return form.HostChoice();
}

void HostInstall() { Openers().Comms.HostShow = [] { return HostShow(); }; }

}  // namespace zano
