// The account-book window.
#include "book/FormBook.h"

#include "Cp932.h"
#include "Picture.h"
#include "book/BookFile.h"
#include "brokers/BrokerFiles.h"
#include "calendar/Calendar.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }
std::string S(const QString& text) { return qStringToCp932(text); }

}  // namespace

void BookShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int date) {
  const std::vector<int> list = AccountList(accounts);
  if (list.empty()) return;
  // Every account of the list, not only the first, must be within the caller's level.
  if (!AccountsWithin(folder, level, list)) {
    ChkMsgBox(14, 3);
    return;
  }
  ShowFrame();
  auto* form = new FormBook(folder, level, list, mode, date);
  ShowChild(form);
  PlaceOrCorner(form, "Book", 8400, 5250);
}

void BookInstall() {
  Openers().Trading.BookShow = [](const std::string& folder, int level, const std::vector<std::int16_t>& accounts,
                                  int mode, int date) { BookShow(folder, level, accounts, mode, date); };
}

FormBook::FormBook(const std::string& folder, int level, std::vector<int> accounts, int mode, int date,
                   QWidget* parent)
    : ListWindowShell(parent, "FormBook", "帳簿", Chars::EnterAndPrintable, true),
      model_(folder, level, std::move(accounts), mode, date) {
  MakeRoll();

  const QFont listFont = ScreenFontAt(10.5);
  labelHead9_ = new QLabel(this);
  labelHead9_->setFont(listFont);
  calc1_ = new QListWidget(this);
  calc1_->setObjectName(QStringLiteral("Calc1"));
  calc1_->setFont(listFont);
  calc1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette p;
  p.setColor(QPalette::Base, Colors().ListBackColor);
  p.setColor(QPalette::Text, Colors().ListForeColor);
  calc1_->setPalette(p);
  OfferKeys(calc1_);
  labelMode_ = new QLabel(this);
  labelMode_->setObjectName(QStringLiteral("LabelMODE"));
  labelName_ = new QLabel(this);
  labelName_->setObjectName(QStringLiteral("LabelNAME"));
  const QFont cellFont = CellFont();
  labelHead8_ = new QLabel(Q(BookHeading()), this);
  labelHead8_->setObjectName(QStringLiteral("LabelHead8"));
  labelHead8_->setFont(cellFont);
  const char* names[] = {"LabelNEXT", "LabelBACK", "LabelTYOU", "LabelLINE"};
  for (int i = 0; i < 4; ++i) {
    summary_[i] = new QLabel(this);
    summary_[i]->setObjectName(QString::fromLatin1(names[i]));
    summary_[i]->setFont(cellFont);
    summary_[i]->setFrameShape(QFrame::Panel);
    summary_[i]->setFrameShadow(QFrame::Sunken);
  }
  MakeRollBar();
  base_ = MakeWideList({labelHead8_, summary_[0], summary_[1], summary_[2], summary_[3]});
  const char* periods[] = {"前期", "次期", "今期"};
  const char* periodNames[] = {"CommandBack", "CommandNext", "CommandData"};
  for (int i = 0; i < 3; ++i) {
    period_[i] = new QPushButton(QString::fromUtf8(periods[i]), this);
    period_[i]->setObjectName(QString::fromLatin1(periodNames[i]));
    period_[i]->setFocusPolicy(Qt::NoFocus);
    period_[i]->resize(64, 26);
    connect(period_[i], &QPushButton::clicked, this, [this, i] {
      model_.PeriodMove(i);
      Refresh();
      setFocus();
    });
  }
  MakeCheckFile("Book.FileValue");
  checkFile_->setText(QString::fromUtf8("出力のファイル名を選択する"));
  EscButtons({"OK", "閉じる", "保存(&A)"}, 64, Qt::NoFocus);
  connect(buttons_[0], &QPushButton::clicked, this, [this] { Run(KeyCodes.F1); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { close(); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] {
    model_.SaveAsked();
    Refresh();
    setFocus();
  });

  // The edit panel.
  genkin_ = new QFrame(this);
  genkin_->setObjectName(QStringLiteral("PictureGenkin"));
  genkin_->setFrameShape(QFrame::Panel);
  genkin_->setFrameShadow(QFrame::Raised);
  genkin_->setAutoFillBackground(true);
  auto* head = new QLabel(QString::fromUtf8("年月日          金額　備考"), genkin_);
  head->setFont(cellFont);
  head->move(8, 4);
  boxDate_ = new QLineEdit(genkin_);
  boxDate_->setMaxLength(10);
  boxAmount_ = new QLineEdit(genkin_);
  boxAmount_->setMaxLength(10);
  boxAmount_->setAlignment(Qt::AlignRight);
  boxMemo_ = new QLineEdit(genkin_);
  boxMemo_->setMaxLength(40);
  boxDate_->setGeometry(8, 24, 8 * CellWidth, 22);
  boxAmount_->setGeometry(8 + 8 * CellWidth, 24, 12 * CellWidth, 22);
  boxMemo_->setGeometry(8 + 20 * CellWidth, 24, 42 * CellWidth, 22);
  for (QLineEdit* box : {boxDate_, boxAmount_, boxMemo_}) {
    box->setFont(cellFont);
    OfferKeys(box);
    SelectAllOnLeave(box);
  }
  for (int i = 0; i < 10; ++i) {
    const QString caption = i == 0 ? QString::fromUtf8("変更(&0)")
                            : i == 3 ? QString::fromUtf8("削除(&3)")
                                     : QString::fromUtf8("－－(&%1)").arg(i);
    genkinFun_[i] = new QPushButton(caption, genkin_);
    genkinFun_[i]->setObjectName(QStringLiteral("CommandGenkinFun_%1").arg(i));
    genkinFun_[i]->setFocusPolicy(Qt::NoFocus);
    genkinFun_[i]->setEnabled(i == 0 || i == 3);
    genkinFun_[i]->setGeometry(8 + 48 * i, 52, 46, 24);
    connect(genkinFun_[i], &QPushButton::clicked, this, [this, i] { PanelClick(i); });
  }
  genkinEsc_ = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"), genkin_);
  genkinEsc_->setObjectName(QStringLiteral("CommandGenkinEsc"));
  genkinEsc_->setFocusPolicy(Qt::NoFocus);
  genkinEsc_->setGeometry(8 + 48 * 10, 52, 46, 24);
  connect(genkinEsc_, &QPushButton::clicked, this, [this] { ClosePanel(); });
  genkin_->resize(8 + 48 * 11, 84);
  genkin_->hide();

  // The load.
  const int first = model_.table.AccountRecords()[0];
  WindowAdd(BookWindowText(folder, first), this);
  // Only the commodity-futures windows are reopened from the recent list.
  const std::string tail = "$$13\\";
  if (folder.size() >= tail.size() && folder.compare(folder.size() - tail.size(), tail.size(), tail) == 0)
    RecentAdd(BookWindowText(folder, first));
  labelHead9_->setText(Q(model_.AccountHead()));
  for (const std::string& line : model_.AccountLines()) calc1_->addItem(Q(line));
  model_.Load();
  resize(TwipsToPixels(8400), TwipsToPixels(5250));
  OnActivation(this, [this] { Activate(); });
}

int FormBook::Columns() const { return std::max(1, (width() - 7) / CellWidth); }

QString FormBook::SummaryText(int row) const { return summary_[row]->text(); }
QString FormBook::NameText() const { return labelName_->text(); }
QString FormBook::ModeText() const { return labelMode_->text(); }
int FormBook::AccountSelected() const { return calc1_->currentRow(); }
bool FormBook::PanelShown() const { return genkin_->isVisible(); }

void FormBook::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Activate();
}

void FormBook::Activate() {
  WindowActivate(this, false, false, false);
  Layout();
  Refresh();
}

void FormBook::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
  Refresh();
}

void FormBook::Layout() {
  const int w = width(), h = height();
  LinesAt(2, h - CellHeight - 2, true);
  listTop_ = -1;
  if (FormTooSmall(this) || h <= 256) return;
  const int a = std::min(static_cast<int>(model_.table.AccountRecords().size()), 4);
  const int c = 14 * a - 14;
  const int top = CellHeight + 4;
  labelHead9_->setGeometry(6, top, w - 12, 16);
  calc1_->setGeometry(6, top + 16, w - 12, c + 18);
  const int area = top + c + 38;
  labelMode_->setGeometry(6, area, 60, 18);
  labelName_->setGeometry(72, area, std::max(0, w - 80), 18);
  listTop_ = area + 18;
  const int buttons = h - 62 - CellHeight;  // above the message line
  // CheckFile stands between the period buttons and OK where its caption fits there
  // whole; in a narrower window, on a row of its own over the buttons, the list ending
  // above it.
  const int whole = checkFile_->sizeHint().width();
  const bool beside = w - 440 >= whole;
  listBottom_ = beside ? buttons - 4 : buttons - 26;
  PlaceList();
  for (int i = 0; i < 3; ++i) period_[i]->move(6 + 70 * i, buttons);
  if (beside)
    checkFile_->setGeometry(220, buttons + 4, w - 440, 20);
  else
    checkFile_->setGeometry(6, buttons - 22, std::min(whole, w - 12), 20);
  for (int i = 0; i < 3; ++i) buttons_[i]->move(w - (210 - 70 * i), buttons);
  genkin_->move(6, std::max(0, h - genkin_->height() - 7 * CellHeight - 5));
}

// The list between the account lines and the buttons, which stay in view: the column
// heading, the rows and the summary lines under them, as wide as the longest of them.
void FormBook::PlaceList() {
  if (listTop_ < 0) return;
  const QRect place(0, listTop_, width(), std::max(0, listBottom_ - listTop_));
  model_.SetPage(WideListPlace(base_, place, model_.ListCells(), 18,
                               {summary_[0], summary_[1], summary_[2], summary_[3]}, 13));
  labelHead8_->setGeometry(6, 0, base_->width() - 17, CellHeight + 4);
}

void FormBook::DrawHead() {
  const int w = Columns();
  msgCells_->Clear();
  MsgLineShow(61, *msgCells_);
  PeriodDraw(*msgCells_, w, model_.table.Top(), model_.table.Last());
  msgLine_->update();
}

void FormBook::DrawLines() {
  ProcBOOK& m = model_;
  rollCells_->Clear();
  const int w = Columns();
  const int last = std::min(m.EndRow() + (m.EndRow() < m.Rows() ? 1 : 0), m.Rows());
  for (int place = m.topRow, row = 1; place <= last; ++place, ++row) {
    if (place == m.cursor) DrawCellText(row, 1, 13, 6, m.RowText(place, w), *rollCells_);
    else DrawCellText(row, 1, 9, Colors().ListTextIndex + Colors().ListColorBase, m.RowText(place, w), *rollCells_);
  }
  roll_->update();
}

void FormBook::Refresh() {
  if (Loading()) return;
  ProcBOOK& m = model_;
  const BookTable& t = m.table;
  // An edit or a period changes the longest row: the list takes its width.
  PlaceList();
  RollBarShow(m.Rows(), m.page, m.topRow);
  labelMode_->setText(Q(BookViewName(t.View())));
  const int entry = m.CursorEntry();
  if (entry < 0) {
    labelName_->clear();
    if (calc1_->currentRow() < 0 && calc1_->count() > 0) calc1_->setCurrentRow(0);
  } else {
    labelName_->setText(Q(m.BookTYPE(m.cursor)));
    const int account = t.Rows()[static_cast<std::size_t>(entry)].account;
    if (account > 0 && account <= calc1_->count()) calc1_->setCurrentRow(account - 1);
  }
  const std::array<std::string, 4> summary = m.SummaryLines();
  for (int i = 0; i < 4; ++i) summary_[i]->setText(Q(summary[static_cast<std::size_t>(i)]));
  period_[0]->setEnabled(t.PreviousEnabled());
  period_[1]->setEnabled(t.NextEnabled());
  period_[2]->setEnabled(t.CurrentEnabled());
  buttons_[2]->setEnabled(m.saveEnabled);
  DrawLines();
  DrawHead();
  if (!m.message.empty()) {
    msgCells_->Clear();
    DrawCellText(1, 1, 5, 2, m.message, *msgCells_);
    msgLine_->update();
    m.message.clear();
  }
  FunSet(KeyShiftState());
}

void FormBook::FunSet(int shift) {
  FunLineShow(model_.FunEntry(shift), *funCells_);
  funLine_->update();
}

void FormBook::Run(int code, int shift) {
  QPointer<FormBook> self(this);
  const BookAction action = model_.Key(code, shift);
  if (!self) return;
  switch (action) {
    case BookAction::Edit: OpenPanel(); break;
    case BookAction::Print: Output(true, shift & 16); break;
    case BookAction::File: Output(false, shift & 16); break;
    default: break;
  }
  if (!self) return;
  Refresh();
}

void FormBook::Output(bool printer, bool ctrl) {
  const int date = model_.table.Date();
  ListOutput out{printer, checkFile_->isChecked() != ctrl, 7, date, date, 0, model_.outputFile};
  ListOutputReport(out, model_.Report(printer), "帳簿"_sj);
  model_.outputFile = out.name;
}

// ---- The edit panel ------------------------------------------------------------------------

void FormBook::OpenPanel() {
  const int row = model_.CursorEntry();
  if (row < 0) return;
  panelRow_ = row;
  const BookRow& r = model_.table.Rows()[static_cast<std::size_t>(row)];
  TextSetStr(boxDate_, FormatLong("000000", r.date % 1000000));
  TextSetStr(boxAmount_, std::to_string(r.amount));
  TextSetStr(boxMemo_, r.memo);
  calc1_->setEnabled(false);
  roll_->setEnabled(false);
  genkin_->show();
  genkin_->raise();
  boxAmount_->setFocus();
  DrawHead();
}

void FormBook::ClosePanel() {
  genkin_->hide();
  calc1_->setEnabled(true);
  roll_->setEnabled(true);
  panelRow_ = -1;
  setFocus();
}

void FormBook::SetPanelBoxes(const QString& date, const QString& amount, const QString& memo) {
  boxDate_->setText(date);
  boxAmount_->setText(amount);
  boxMemo_->setText(memo);
}

QString FormBook::PanelDate() const { return boxDate_->text(); }

void FormBook::PanelKey(int code) {
  const KeyCodeRec& k = KeyCodes;
  if (code == k.PageDown || code == k.PageUp) {
    const int v = static_cast<int>(ValLong(S(boxDate_->text())));
    const int day = code == k.PageDown ? TradeDayPrev(false, v % 1000000) : TradeDayNext(false, v % 1000000);
    TextSetStr(boxDate_, FormatLong("000000", day % 1000000));
    return;
  }
  const std::int16_t keys[] = {k.F1, k.F2, k.F3, k.F4, k.F5, k.F6, k.F7, k.F8, k.F9, k.F10};
  for (int i = 0; i < 10; ++i)
    if (code == keys[i]) PanelClick(i + 1);
}

void FormBook::PanelClick(int index) {
  if (panelRow_ < 0) return;
  BookPanel panel;
  panel.row = panelRow_;
  panel.date = static_cast<std::int32_t>(ValLong(S(boxDate_->text())));
  panel.amount = std::llround(ValDouble(S(boxAmount_->text())));
  panel.memo = S(boxMemo_->text());
  model_.PanelCommit(panel, index);
  ClosePanel();
  Refresh();
}

// ---- Keys ------------------------------------------------------------------------------------

bool FormBook::Key(QKeyEvent& event) {
  if (!genkin_->isVisible()) return ListWindowShell::Key(event);
  // The edit panel has Esc, the paging keys and the function keys.
  if (event.key() == Qt::Key_Escape) {
    ClosePanel();
    Refresh();
    return true;
  }
  const int code = ListKeyCode(event);
  if (code != 0 && code != KeyCodes.Delete && code != KeyCodes.CR) {
    PanelKey(code);
    return code == KeyCodes.PageDown || code == KeyCodes.PageUp || (code >= KeyCodes.F1 && code <= KeyCodes.F10);
  }
  return false;
}

ListWindowShell::KeyTake FormBook::KeyFirst(QKeyEvent&, int code, int) {
  // The account list moves its own cursor.
  const KeyCodeRec& k = KeyCodes;
  const bool moves = code == k.Up || code == k.Down || code == k.PageDown || code == k.PageUp || code == k.Home;
  return calc1_->hasFocus() && moves ? KeyTake::Pass : KeyTake::Go;
}

void FormBook::LineCommand(int code, const QMouseEvent&) {
  if (!genkin_->isVisible()) Run(code);
}

void FormBook::RollScrolled(int top) {
  model_.topRow = top;
  DrawLines();
}

void FormBook::RollClick(int line, int) {
  if (genkin_->isVisible()) return;
  model_.Click(model_.topRow + line - 1);
  Refresh();
}

void FormBook::closeEvent(QCloseEvent* event) {
  if (!Unloaded() && !model_.MayClose()) {
    event->ignore();
    Refresh();
    return;
  }
  Unload("Book", false);
  QWidget::closeEvent(event);
}

}  // namespace zano
