// The account-period windows' shell: building, load, layout, refresh, keys, output, close.
#include "period/AccountPeriodWindow.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "brokers/BrokerFiles.h"
#include "program/Openers.h"
#include "settings/CodeTable.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace zano {

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

}  // namespace

std::vector<int> AccountPeriodAccounts(const std::string& folder, int level,
                                       const std::vector<std::int16_t>& accounts) {
  const std::vector<int> list = AccountList(accounts);
  if (list.empty()) return {};
  // Every account of the list, not only the first, must be within the caller's level.
  if (!AccountsWithin(folder, level, list)) {
    ChkMsgBox(14, 3);
    return {};
  }
  ShowFrame();
  return list;
}

AccountPeriodWindow::AccountPeriodWindow(QWidget* parent, const char* name, const char* title, const Shape& shape)
    : ListWindowShell(parent, name, title, Chars::EnterAndPrintable, true), shape_(shape) {
  MakeRoll();
  const QFont listFont = ScreenFontAt(10.5);
  labelHead9_ = new QLabel(this);
  labelHead9_->setFont(listFont);
  calc1_ = new QListWidget(this);
  calc1_->setObjectName(QStringLiteral("Calc1"));
  calc1_->setFont(listFont);
  if (!shape_.listScrollsSideways) calc1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette p;
  p.setColor(QPalette::Base, Colors().ListBackColor);
  p.setColor(QPalette::Text, Colors().ListForeColor);
  calc1_->setPalette(p);
  OfferKeys(calc1_);
  labelMode_ = new QLabel(this);
  labelMode_->setObjectName(QStringLiteral("LabelMODE"));
  labelName_ = new QLabel(this);
  labelName_->setObjectName(QStringLiteral("LabelNAME"));
  labelHead8_ = new QLabel(this);
  labelHead8_->setObjectName(QStringLiteral("LabelHead8"));
  labelHead8_->setFont(CellFont());
}

AccountPeriodWindow::~AccountPeriodWindow() = default;

void AccountPeriodWindow::MakeList(QWidget* above) {
  const char* names[] = {"LabelNEXT", "LabelBACK", "LabelTYOU", "LabelLINE"};
  for (int i = 0; i < 4; ++i) {
    totals_[i] = new QLabel(this);
    totals_[i]->setObjectName(QString::fromLatin1(names[i]));
    totals_[i]->setFont(CellFont());
    totals_[i]->setFrameShape(QFrame::Panel);
    totals_[i]->setFrameShadow(QFrame::Sunken);
  }
  MakeRollBar();
  if (above) base_ = MakeWideList({above, labelHead8_, totals_[0], totals_[1], totals_[2], totals_[3]});
  else base_ = MakeWideList({labelHead8_, totals_[0], totals_[1], totals_[2], totals_[3]});
  const char* periods[] = {"前期", "次期", "今期"};
  const char* periodNames[] = {"CommandBack", "CommandNext", "CommandData"};
  for (int i = 0; i < 3; ++i) {
    period_[i] = new QPushButton(QString::fromUtf8(periods[i]), this);
    period_[i]->setObjectName(QString::fromLatin1(periodNames[i]));
    period_[i]->setFocusPolicy(Qt::NoFocus);
    period_[i]->resize(64, 26);
    connect(period_[i], &QPushButton::clicked, this, [this, i] {
      Acted();
      Model().PeriodMove(i);
      AfterButton();
    });
  }
  MakeCheckFile(std::string(shape_.stem) + ".FileValue");
  checkFile_->setText(QString::fromUtf8("出力のファイル名を選択する"));
  EscButtons({"OK", "閉じる", "保存(&A)"}, 64, Qt::NoFocus);
  connect(buttons_[0], &QPushButton::clicked, this, [this] { Run(KeyCodes.F1); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { close(); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] {
    Acted();
    Model().SaveAsked();
    AfterButton();
  });
}

QFrame* AccountPeriodWindow::MakePanel(const char* name) {
  editPanel_ = new QFrame(this);
  editPanel_->setObjectName(QString::fromLatin1(name));
  editPanel_->setFrameShape(QFrame::Panel);
  editPanel_->setFrameShadow(QFrame::Raised);
  editPanel_->setAutoFillBackground(true);
  editPanel_->hide();
  return editPanel_;
}

void AccountPeriodWindow::Open(const std::string& text) {
  AccountPeriodModel& m = Model();
  WindowAdd(text, this);
  // Only the commodity-futures windows are reopened from the recent list.
  const std::string tail = "$$13\\";
  if (m.folder.size() >= tail.size() && m.folder.compare(m.folder.size() - tail.size(), tail.size(), tail) == 0)
    RecentAdd(text);
  labelHead9_->setText(Q(m.AccountHead()));
  for (const std::string& line : m.AccountLines()) calc1_->addItem(Q(line));
  m.Load();
  resize(TwipsToPixels(shape_.firstWidth), TwipsToPixels(5250));
  // The list of the period has the keys, as the open-position window's has.
  roll_->setFocus();
  OnActivation(this, [this] { Activate(); });
  OnCloseQuestion(this, [this] {
    if (Model().MayClose()) return true;
    // The window stays: what stopped it (a failed save) goes on the message line.
    Refresh();
    return false;
  });
}

void AccountPeriodWindow::ShowPlaced(const std::function<AccountPeriodWindow*()>& make) {
  AccountPeriodWindow* window = ShowNew(make);
  if (window) PlaceOrCorner(window, window->shape_.stem, window->shape_.firstWidth, 5250);
}

void AccountPeriodWindow::AfterButton() {
  Refresh();
  if (shape_.listKeepsKeys) roll_->setFocus();
}

int AccountPeriodWindow::Columns() const { return std::max(1, (width() - 7) / CellWidth); }

QString AccountPeriodWindow::ModeText() const { return labelMode_->text(); }
QString AccountPeriodWindow::NameText() const { return labelName_->text(); }
int AccountPeriodWindow::AccountSelected() const { return calc1_->currentRow(); }
bool AccountPeriodWindow::PanelShown() const { return editPanel_->isVisible(); }

void AccountPeriodWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Activate();
}

void AccountPeriodWindow::Activate() {
  WindowActivate(this, false, shape_.copy, false);
  Layout();
  Refresh();
}

void AccountPeriodWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
  Refresh();
}

void AccountPeriodWindow::Layout() {
  const int w = width(), h = height();
  LinesAt(2, h - CellHeight - 2, true);
  listTop_ = -1;
  if (FormTooSmall(this) || h <= 256) return;
  const int a = std::min(static_cast<int>(Model().AccountRecords().size()), 4);
  const int c = 14 * a - 14;
  const int top = CellHeight + 4;
  labelHead9_->setGeometry(6, top, w - 12, 16);
  calc1_->setGeometry(6, top + 16, w - 12, c + 18);
  const int area = top + c + 38;  // the lower area's top
  labelMode_->setGeometry(6, area, 60, 18);
  labelName_->setGeometry(72, area, std::max(0, w - 80), 18);
  listTop_ = area + 18;
  const int buttons = h - 62 - CellHeight;  // above the message line
  for (int i = 0; i < 3; ++i) period_[i]->move(6 + 70 * i, buttons);
  for (int i = 0; i < 3; ++i) buttons_[i]->move(w - (210 - 70 * i), buttons);
  if (shape_.checkPlace == CheckPlace::BesideOrAbove) {
    // In a narrower window than its caption needs, on a row of its own over the buttons,
    // the list ending above it.
    const int whole = checkFile_->sizeHint().width();
    const bool beside = w - 440 >= whole;
    listBottom_ = beside ? buttons - 4 : buttons - 26;
    if (beside) checkFile_->setGeometry(220, buttons + 4, w - 440, 20);
    else checkFile_->setGeometry(6, buttons - 22, std::min(whole, w - 12), 20);
  } else {
    // At the first size its caption needs all of that room.
    listBottom_ = buttons - 4;
    const int check = period_[2]->geometry().right() + 5;
    checkFile_->setGeometry(check, buttons + 4, std::max(0, buttons_[0]->x() - 4 - check), 20);
  }
  PlaceList();
  PlacePanel(buttons);
}

// The list between the account lines and the buttons, which stay in view: the heading,
// the rows and the totals lines under them, as wide as the longest of them; the rows'
// scroll bar, right of the rows, takes its height from them.
void AccountPeriodWindow::PlaceList() {
  if (listTop_ < 0) return;
  const QRect place(0, listTop_, width(), std::max(0, listBottom_ - listTop_));
  Model().SetPage(WideListPlace(base_, place, Model().ListCells(), shape_.rollTop,
                                {totals_[0], totals_[1], totals_[2], totals_[3]}, shape_.totalsLess));
  labelHead8_->setGeometry(6, shape_.rollTop - CellHeight - 4, base_->width() - shape_.headingLess, CellHeight + 4);
  ListPlaced();
}

void AccountPeriodWindow::DrawHead() {
  const FiscalPeriod& period = Model().Period();
  msgCells_->Clear();
  MsgLineShow(shape_.headMessage, *msgCells_);
  PeriodDraw(*msgCells_, Columns(), period.Top(), period.Last());
  msgLine_->update();
}

void AccountPeriodWindow::DrawLines() {
  const AccountPeriodModel& m = Model();
  rollCells_->Clear();
  const int w = Columns();
  const int last = std::min(m.EndRow() + (m.EndRow() < m.Rows() ? 1 : 0), m.Rows());
  for (int place = m.topRow, line = 1; place <= last; ++place, ++line) DrawRow(line, place, w);
  roll_->update();
}

void AccountPeriodWindow::Refresh() {
  if (Loading()) return;
  AccountPeriodModel& m = Model();
  const FiscalPeriod& period = m.Period();
  // A key changes the layout and an edit or a period the longest row: the list takes
  // their width.
  PlaceList();
  RollBarShow(m.Rows(), m.page, m.topRow);
  labelMode_->setText(Q(PeriodGroupName(m.Group())));
  bool nameUnread = false;
  labelName_->setText(Q(m.CursorName(nameUnread)));
  Refreshed(m.CursorEntry());
  const std::array<std::string, 4> totals = m.TotalLines();
  for (int i = 0; i < 4; ++i) totals_[i]->setText(Q(totals[static_cast<std::size_t>(i)]));
  period_[0]->setEnabled(period.PreviousEnabled());
  period_[1]->setEnabled(period.NextEnabled());
  period_[2]->setEnabled(period.CurrentEnabled());
  buttons_[2]->setEnabled(m.saveEnabled);
  DrawLines();
  DrawHead();
  if (!m.message.empty()) {
    held_ = std::move(m.message);
    m.message.clear();
  }
  // A blank name is no product's: said once while the master stays unreadable, after
  // whatever else the line has to say.
  if (!nameUnread) {
    nameTold_ = false;
  } else if (!nameTold_ && held_.empty()) {
    held_ = CodeNameUnreadText();
    nameTold_ = true;
  }
  // What a command had to say goes with the next one; what the table lacks stays with it.
  const std::string& said = held_.empty() ? m.standing : held_;
  if (!said.empty()) {
    msgCells_->Clear();
    DrawCellText(1, 1, 5, 2, said, *msgCells_);
    msgLine_->update();
  }
  FunSet(KeyShiftState());
}

void AccountPeriodWindow::FunSet(int shift) {
  FunLineShow(Model().FunEntry(shift), *funCells_);
  funLine_->update();
}

void AccountPeriodWindow::Acted() { held_.clear(); }

void AccountPeriodWindow::Run(int code, int shift) {
  Acted();
  QPointer<AccountPeriodWindow> self(this);
  const PeriodAction action = Model().Key(code, shift);
  if (!self) return;
  switch (action) {
    case PeriodAction::None: break;
    case PeriodAction::Edit: OpenPanel(); break;
    case PeriodAction::Print: Output(true, shift & 16); break;
    case PeriodAction::File: Output(false, shift & 16); break;
    default: Act(action); break;
  }
  if (!self) return;
  Refresh();
}

void AccountPeriodWindow::Output(bool printer, bool ctrl) {
  AccountPeriodModel& m = Model();
  // A report missing what could not be read would stand on paper or in the file as the
  // whole one: nothing is printed or written, and the file stays as it was.
  std::string unread;
  const std::vector<std::string> lines = m.Report(printer, unread);
  if (!unread.empty()) {
    tellUser(QStringLiteral("ザノ"), cp932ToQString(NotOutputText(unread, printer)), MbExclamation);
    return;
  }
  ListOutput out{printer, checkFile_->isChecked() != ctrl, m.rules.take, m.OutputBase(), m.Date(), 0, m.outputFile};
  ListOutputReport(out, lines, utf8ToCp932(shape_.reportTitle));
  m.outputFile = out.name;
}

void AccountPeriodWindow::ShowPanel(QWidget* focus) {
  calc1_->setEnabled(false);
  editPanel_->show();
  editPanel_->raise();
  focus->setFocus();
}

void AccountPeriodWindow::HidePanel() {
  // The panel closes only at the user's command.
  Acted();
  editPanel_->hide();
  calc1_->setEnabled(true);
  setFocus();
}

ListWindowShell::KeyTake AccountPeriodWindow::KeyFirst(QKeyEvent& event, int code, int) {
  // Any key but Shift, Ctrl or Alt alone is the user acting, also one the account list or
  // the edit panel takes.
  const int key = event.key();
  if (!held_.empty() && key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta) {
    Acted();
    DrawHead();
  }
  if (editPanel_->isVisible()) return PanelKeyFirst(event, code);
  const KeyCodeRec& k = KeyCodes;
  const bool moves = code == k.Up || code == k.Down || code == k.PageDown || code == k.PageUp || code == k.Home;
  return shape_.listKeepsKeys && calc1_->hasFocus() && moves ? KeyTake::Pass : KeyTake::Go;
}

void AccountPeriodWindow::LineCommand(int code, const QMouseEvent&) {
  if (shape_.linesWhilePanel || !editPanel_->isVisible()) Run(code);
}

void AccountPeriodWindow::RollScrolled(int top) {
  Model().topRow = top;
  DrawLines();
}

void AccountPeriodWindow::RollClick(int line, int) {
  if (editPanel_->isVisible()) return;
  Acted();
  Model().Click(Model().topRow + line - 1);
  Refresh();
}

void AccountPeriodWindow::closeEvent(QCloseEvent* event) {
  if (!Unloaded() && !AskClose(this)) {
    event->ignore();
    Refresh();
    return;
  }
  Unload(shape_.stem, false);
  QWidget::closeEvent(event);
}

}  // namespace zano
