// The support mail window and its opener.
#include "mail/FormMail.h"

#include "Cp932.h"
#include "Seams.h"
#include "mail/FormMailSend.h"
#include "mail/MailSend.h"
#include "program/Openers.h"
#include "settings/Registry.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdlib>

namespace zano {

using namespace literals;

namespace {

// Shows the support mails in a list and opens the compose dialog for a new mail or a reply. The
// constructor builds the controls, enters the window in the window list and fills the list through
// MailDown; MailDown and CommandMail each read the settings afresh, so a change made meanwhile
// counts. rows_ points at mails held by scan_, and a row's index in the tree is its index in
// rows_, which is how a reply finds its mail. unloaded_ sees to it that the window leaves the
// window list once, in closeEvent or else in the destructor.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

const QString kTitle = QStringLiteral("作者とのメール");
// Start of the settings keys that keep the window's place, "Mail.Top" and the like. closeEvent
// writes them and showEvent reads them, so both must use the same stem.
constexpr const char* kStem = "Mail";
// resizeEvent spaces the bottom row by the width; the two buttons beside the subject box set their
// own geometry.
constexpr int kButtonWidth = 80, kButtonHeight = 22;

void Warn(const std::string& cp932) { tellUser(kTitle, Q(cp932), MbExclamation); }

QPushButton* Button(QWidget* parent, const char* caption, const QString& name) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(name);
  b->resize(kButtonWidth, kButtonHeight);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// ---- Opener ------------------------------------------------------------------------------------

void MailShow() {
  // The window deletes itself on close, which turns this pointer null, so a later call does not
  // reach a dead window.
  static QPointer<FormMail> window;
  ShowOne(window, [] { return new FormMail; });
}

void MailInstall() { Openers().Comms.MailShow = [] { MailShow(); }; }

// ---- The load ----------------------------------------------------------------------------------

FormMail::FormMail(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormMail"));
  setWindowTitle(kTitle);
  setAttribute(Qt::WA_DeleteOnClose);

  label1_ = new QLabel(QStringLiteral("件名 :"), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setGeometry(8, 12, 40, 20);
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setGeometry(52, 10, 290, 22);
  SelectAllOnLeave(text1_);
  command1_ = Button(this, "送受信", QStringLiteral("Command1"));
  command1_->setGeometry(350, 8, 96, 26);
  listView1_ = new QTreeWidget(this);
  listView1_->setObjectName(QStringLiteral("ListView1"));
  listView1_->setHeaderLabels({QStringLiteral("No."), QStringLiteral("日付"), QStringLiteral("件名")});
  listView1_->setRootIsDecorated(false);
  listView1_->setUniformRowHeights(true);
  listView1_->setSelectionMode(QAbstractItemView::SingleSelection);
  listView1_->setColumnWidth(0, 40);
  listView1_->setColumnWidth(1, 120);
  // Only the position is fixed here; resizeEvent reads it back and works out the size from it.
  listView1_->move(8, 42);
  const char* captions[] = {"新しいﾒｰﾙ", "返信", "削除", nullptr, "OK"};
  // Index 3 has no button and its slot in commandMail_ stays null, so a loop over the whole array
  // must test for that.
  for (int i : {0, 1, 2, 4})
    commandMail_[static_cast<std::size_t>(i)] = Button(this, captions[i], QStringLiteral("CommandMail_%1").arg(i));
  commandMail_[0]->setGeometry(452, 8, 96, 26);
  // Nothing deletes a mail here, and there is nothing to confirm: both stay disabled.
  commandMail_[2]->setEnabled(false);
  commandMail_[4]->setEnabled(false);
  commandEsc1_ = Button(this, "ｷｬﾝｾﾙ", QStringLiteral("CommandEsc_1"));

  connect(command1_, &QPushButton::clicked, this, [this] {
    text1_->setFocus();
    MailDown(true);
  });
  connect(commandMail_[0], &QPushButton::clicked, this, [this] { CommandMail(0); });
  connect(commandMail_[1], &QPushButton::clicked, this, [this] { CommandMail(1); });
  connect(commandEsc1_, &QPushButton::clicked, this, [this] { OuterWindow(this)->close(); });

  // The mails' list has the keys: the user reads and answers from it.
  listView1_->setFocus();
  WindowAdd("作者とのメール("_sj + "K.Morvane) #Mail K.Morvane", this);
  // At the 15 twips to a pixel that closeEvent reckons with, this is 560 x 350 pixels.
  resize(TwipsToPixels(8400), TwipsToPixels(5250));
  // Needs the list and the reply button to exist already. A warning about the settings or the
  // folder comes from here, before the window is shown.
  MailDown(false);
  OnActivation(this, [this] { Activated(); });
}

FormMail::~FormMail() {
  if (!unloaded_) WindowRemove(this);
}

// ---- The list ----------------------------------------------------------------------------------

void FormMail::MailDown(bool download) {
  // Delivery is the mail system's: a download is the same reading of the folder.
  static_cast<void>(download);
  // The rows and the pointers go before scan_ is replaced, since rows_ would otherwise point at
  // mails that no longer exist.
  listView1_->clear();
  rows_.clear();
  scan_ = MailScan{};
  const MailSettings settings = MailSettingsRead();
  std::vector<std::string> missing;
  if (settings.folder.empty()) missing.push_back(kMailFolderCaption);
  if (settings.support.empty()) missing.push_back(kMailSupportCaption);
  // With a setting missing the folder is not read: rows_ stays empty, no row is selected and the
  // reply button is disabled, just as for a folder without support mails.
  if (missing.empty()) {
    scan_ = MailRead(std::filesystem::path(cp932ToUtf8(settings.folder)));
    rows_ = MailRows(scan_, settings.support);
  }
  // The shown number counts from 1 and rows_ from 0, so No. 1 is rows_[0]. Rows are appended in
  // the order of rows_ and must stay so: sorting the tree would make a reply answer the wrong
  // mail.
  int number = 0;
  for (const MailItem* mail : rows_) {
    auto* row = new QTreeWidgetItem(listView1_);
    row->setText(0, QString::number(++number));
    row->setText(1, Q(MailDateText(mail->date)));
    row->setText(2, Q(mail->subject));
  }
  // The first mail is made current, so the reply button has a mail to answer at once.
  if (!rows_.empty()) listView1_->setCurrentItem(listView1_->topLevelItem(0));
  commandMail_[1]->setEnabled(!rows_.empty());
  // Told last, when list, selection and button already agree. Missing settings come before a read
  // error, as the folder was not read then.
  if (!missing.empty())
    Warn(MailMissingText(missing));
  else if (scan_.error != 0)
    Warn(std::to_string(scan_.error) + "\n" + scan_.errorText);
}

// Sending needs the server, the support address and the sender, and all three are checked before
// the index is looked at; the mail folder is not needed and not asked for. The warning names
// everything missing at once.
void FormMail::CommandMail(int index) {
  text1_->setFocus();
  const MailSettings settings = MailSettingsRead();
  std::vector<std::string> missing;
  if (settings.smtp.empty()) missing.push_back(kMailSmtpCaption);
  if (settings.support.empty()) missing.push_back(kMailSupportCaption);
  if (settings.from.empty()) missing.push_back(kMailFromCaption);
  if (!missing.empty()) {
    Warn(MailMissingText(missing));
    return;
  }
  MailDraft draft;
  if (index == 0) {
    draft = MailNewDraft(qStringToCp932(text1_->text()));
  } else if (index == 1) {
    // The index is -1 when no row is current, and the command then ends without a message.
    const int row = listView1_->indexOfTopLevelItem(listView1_->currentItem());
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    draft = MailReplyDraft(*rows_[static_cast<std::size_t>(row)]);
  } else {
    return;
  }
  FormMailSend dialog(settings, draft, index == 1);
  FormCenter(&dialog);
  runDialog(dialog);
}

// ---- Layout and lifecycle ------------------------------------------------------------------------

void FormMail::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FormTooSmall(this)) return;
  const int h = height(), w = width();
  const int left = listView1_->x(), top = listView1_->y();
  // In a window 350 high the list runs from 42 to 320 and the buttons from 324 to 346. The clamp
  // keeps a very small window from giving a negative size.
  listView1_->resize(std::max(0, w - left - 8), std::max(0, h - top - 30));
  const int y = h - 26;
  commandMail_[1]->move(8, y);
  commandMail_[2]->move(8 + kButtonWidth + 8, y);
  // Counted from the right edge: at a width of 560 this button starts at 384 and the cancel button
  // at 472, which leaves 8 pixels between them and 8 at the edge.
  commandMail_[4]->move(w - 8 - 2 * kButtonWidth - 8, y);
  commandEsc1_->move(w - 8 - kButtonWidth, y);
}

void FormMail::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The place is set at the first show only, so a window hidden and shown again stays where the
  // user moved it.
  if (activatedOnce_) return;
  activatedOnce_ = true;
  QWidget* outer = OuterWindow(this);
  const FormState& f = Forms();
  // The width is always the window's own; only height and position are kept.
  const int width = TwipsToPixels(f.FormAddWidth + 8400);
  Registry& reg = Reg();
  const std::string top = reg.RegGet(std::string(kStem) + ".Top");
  if (!top.empty()) {
    // The position is the frame's, as the unload stores it.
    outer->move(TwipsToPixels(std::atoi(reg.RegGet(std::string(kStem) + ".Left").c_str())),
                TwipsToPixels(std::atoi(top.c_str())));
    // A stored top alone selects this branch. An empty height reads as 0 through atoi and is
    // raised to 150.
    outer->resize(width, std::max(150, TwipsToPixels(std::atoi(reg.RegGet(std::string(kStem) + ".Height").c_str()))));
  } else {
    outer->resize(width, TwipsToPixels(f.FormAddHeight + 5250));
    if (QWidget* area = outer->parentWidget()) {
      // In a small frame the buttons along the bottom stay within reach.
      if (outer->height() > area->height()) outer->resize(width, std::max(150, area->height()));
      // Centred, but never above or left of the area: a window 600 wide in an area of 500 would
      // start at -50 and is put at 0.
      outer->move(std::max(0, (area->width() - outer->width()) / 2),
                  std::max(0, (area->height() - outer->height()) / 2));
    }
  }
  // A window of the frame's child area is activated without an activation change of its
  // own when the frame already has the focus: the first one is made here.
  QTimer::singleShot(0, this, [this] { Activated(); });
}

// Reached from OnActivation and from the timer in showEvent; once the window has left the window
// list, a late call does nothing.
void FormMail::Activated() {
  if (!unloaded_) WindowActivate(this, false, false, false);
}

void FormMail::keyPressEvent(QKeyEvent* event) {
  // Esc is the "ｷｬﾝｾﾙ" button's key.
  if (event->key() == Qt::Key_Escape) {
    commandEsc1_->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormMail::closeEvent(QCloseEvent* event) {
  if (!unloaded_) {
    // Set before WindowRemove, so an activation during the removal is ignored, and a second close
    // event neither stores nor removes again.
    unloaded_ = true;
    const QWidget* outer = OuterWindow(this);
    // A minimized or maximized frame does not have the size the user chose, so the values stored
    // earlier are kept.
    if (!(outer->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
      // Kept in twips, which showEvent turns back into pixels: a top of 40 is stored as 600.
      KeyStore(std::string(kStem) + ".Top", std::to_string(outer->y() * 15));
      KeyStore(std::string(kStem) + ".Left", std::to_string(outer->x() * 15));
      KeyStore(std::string(kStem) + ".Height", std::to_string(outer->height() * 15));
      KeyStore(std::string(kStem) + ".Width", std::to_string(outer->width() * 15));
    }
    WindowRemove(this);
  }
  QWidget::closeEvent(event);
}

}  // namespace zano
