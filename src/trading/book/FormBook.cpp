// The account-book window: its opener, heading, rows and edit panel on the account-period
// shell.
#include "book/FormBook.h"

#include "Cp932.h"
#include "Picture.h"
#include "book/BookFile.h"
#include "calendar/Calendar.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cmath>

namespace zano {

namespace {

// The model holds CP932 text and the widgets hold QString, so text crossing between them goes
// through Q and S.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }
std::string S(const QString& text) { return qStringToCp932(text); }

}  // namespace

void BookShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int date) {
  std::vector<int> list = AccountPeriodAccounts(folder, level, accounts);
  // An empty list must stop here, because the constructor takes the first account for its window
  // text.
  if (list.empty()) return;
  // The list is moved out through a reference capture, so this factory can deliver a window only
  // once and must run before BookShow returns.
  AccountPeriodWindow::ShowPlaced([&] { return new FormBook(folder, level, std::move(list), mode, date); });
}

void BookInstall() {
  Openers().Trading.BookShow = [](const std::string& folder, int level, const std::vector<std::int16_t>& accounts,
                                  int mode, int date) { BookShow(folder, level, accounts, mode, date); };
}

FormBook::FormBook(const std::string& folder, int level, std::vector<int> accounts, int mode, int date,
                   QWidget* parent)
    : AccountPeriodWindow(parent, "FormBook", "帳簿",
                          {.stem = "Book",
                           .firstWidth = 8400,
                           .headMessage = 61,
                           .reportTitle = "帳簿",
                           .rollTop = 18,
                           .headingLess = 17,
                           .totalsLess = 13,
                           .copy = false,
                           .listKeepsKeys = true,
                           .listScrollsSideways = false,
                           .linesWhilePanel = false,
                           .checkPlace = CheckPlace::BesideOrAbove}),
      model_(folder, level, std::move(accounts), mode, date) {
  labelHead8_->setText(Q(BookHeading()));
  MakeList();

  // The edit panel.
  QFrame* genkin = MakePanel("PictureGenkin");
  const QFont cellFont = CellFont();
  auto* head = new QLabel(QString::fromUtf8("年月日          金額　備考"), genkin);
  head->setFont(cellFont);
  head->move(8, 4);
  // The date box takes the line's yymmdd, as wide as the box shows whole.
  boxDate_ = new QLineEdit(genkin);
  boxDate_->setMaxLength(6);
  boxAmount_ = new QLineEdit(genkin);
  // Ten characters match the ten digits an amount can reach.
  boxAmount_->setMaxLength(10);
  boxAmount_->setAlignment(Qt::AlignRight);
  boxMemo_ = new QLineEdit(genkin);
  boxMemo_->setMaxLength(40);
  boxDate_->setGeometry(8, 24, 8 * CellWidth, 22);
  boxAmount_->setGeometry(8 + 8 * CellWidth, 24, 12 * CellWidth, 22);
  boxMemo_->setGeometry(8 + 20 * CellWidth, 24, 42 * CellWidth, 22);
  for (QLineEdit* box : {boxDate_, boxAmount_, boxMemo_}) {
    box->setFont(cellFont);
    OfferKeys(box);
    SelectAllOnLeave(box);
  }
  // All ten buttons are created, but only change (0) and remove (3) are enabled. The index is
  // captured by value, so each button passes its own number to PanelClick.
  for (int i = 0; i < 10; ++i) {
    const QString caption = i == 0 ? QString::fromUtf8("変更(&0)")
                            : i == 3 ? QString::fromUtf8("削除(&3)")
                                     : QString::fromUtf8("－－(&%1)").arg(i);
    genkinFun_[i] = new QPushButton(caption, genkin);
    genkinFun_[i]->setObjectName(QStringLiteral("CommandGenkinFun_%1").arg(i));
    // Without a focus policy, a click on a button leaves the keyboard focus in the edit box.
    genkinFun_[i]->setFocusPolicy(Qt::NoFocus);
    genkinFun_[i]->setEnabled(i == 0 || i == 3);
    genkinFun_[i]->setGeometry(8 + 48 * i, 52, 46, 24);
    connect(genkinFun_[i], &QPushButton::clicked, this, [this, i] { PanelClick(i); });
  }
  genkinEsc_ = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"), genkin);
  genkinEsc_->setObjectName(QStringLiteral("CommandGenkinEsc"));
  genkinEsc_->setFocusPolicy(Qt::NoFocus);
  genkinEsc_->setGeometry(8 + 48 * 10, 52, 46, 24);
  connect(genkinEsc_, &QPushButton::clicked, this, [this] { ClosePanel(); });
  genkin->resize(8 + 48 * 11, 84);

  // Opening comes last, once the list and the panel's widgets exist.
  Open(BookWindowText(folder, model_.table.AccountRecords()[0]));
}

QString FormBook::SummaryText(int row) const { return totals_[row]->text(); }

void FormBook::PlacePanel(int) {
  // The panel keeps a fixed distance from the window's bottom edge; in a window too low for that
  // it stops at the top instead of going above it.
  editPanel_->move(6, std::max(0, height() - editPanel_->height() - 7 * CellHeight - 5));
}

void FormBook::DrawRow(int line, int place, int width) {
  const std::string text = model_.RowText(place, width);
  // The cursor line has its own fixed colour arguments, while the other lines follow the list
  // colours from Colors().
  if (place == model_.cursor) DrawCellText(line, 1, 13, 6, text, *rollCells_);
  else DrawCellText(line, 1, 9, Colors().ListTextIndex + Colors().ListColorBase, text, *rollCells_);
}

void FormBook::Refreshed(int entry) {
  // The account lines show the cursor line's account, and the first while there is none.
  if (entry < 0) {
    if (calc1_->currentRow() < 0 && calc1_->count() > 0) calc1_->setCurrentRow(0);
    return;
  }
  // Accounts in rows count from 1 and list rows from 0. The check below skips an account that has
  // no line in the list.
  const int account = model_.table.Rows()[static_cast<std::size_t>(entry)].account;
  if (account > 0 && account <= calc1_->count()) calc1_->setCurrentRow(account - 1);
}

// ---- The edit panel ------------------------------------------------------------------------

void FormBook::OpenPanel() {
  const int row = model_.CursorEntry();
  if (row < 0) return;
  // The row index is kept while the panel is open, so the commit applies to this line even if the
  // cursor changes.
  panelRow_ = row;
  const BookRow& r = model_.table.Rows()[static_cast<std::size_t>(row)];
  // The century is dropped and leading zeros are kept: 20050301 leaves 50301, shown as 050301.
  TextSetStr(boxDate_, FormatLong("000000", r.date % 1000000));
  TextSetStr(boxAmount_, std::to_string(r.amount));
  TextSetStr(boxMemo_, r.memo);
  // The rows take no click while a line is edited.
  roll_->setEnabled(false);
  ShowPanel(boxAmount_);
  DrawHead();
}

void FormBook::ClosePanel() {
  HidePanel();
  roll_->setEnabled(true);
  // With -1 here PanelClick does nothing, so a late key or click cannot reach the line edited
  // before.
  panelRow_ = -1;
}

// Only the boxes change; the line being edited stays the one OpenPanel chose, and nothing reaches
// the model before PanelClick.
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
    // Page Down steps the date back to the previous trading day and Page Up forward to the next.
    // The remainder keeps the value at six digits going in and coming out.
    const int day = code == k.PageDown ? TradeDayPrev(false, v % 1000000) : TradeDayNext(false, v % 1000000);
    TextSetStr(boxDate_, FormatLong("000000", day % 1000000));
    return;
  }
  const std::int16_t keys[] = {k.F1, k.F2, k.F3, k.F4, k.F5, k.F6, k.F7, k.F8, k.F9, k.F10};
  // F1 .. F10 give the indexes 1 .. 10, so F3 removes like button 3, and F10 passes 10, which
  // changes the line as button 0 does.
  for (int i = 0; i < 10; ++i)
    if (code == keys[i]) PanelClick(i + 1);
}

void FormBook::PanelClick(int index) {
  if (panelRow_ < 0) return;
  BookPanel panel;
  panel.row = panelRow_;
  panel.date = static_cast<std::int32_t>(ValLong(S(boxDate_->text())));
  // The amount is read as a double, since it can exceed 32 bits, and rounded to whole yen.
  panel.amount = std::llround(ValDouble(S(boxAmount_->text())));
  panel.memo = S(boxMemo_->text());
  // The commit needs the row index, which ClosePanel resets, so the panel is filled first. Refresh
  // follows at the end so that the window shows the changed line and balances.
  model_.PanelCommit(panel, index);
  ClosePanel();
  Refresh();
}

bool FormBook::Key(QKeyEvent& event) {
  // While the panel is hidden, every key belongs to the shell's own handling.
  if (!editPanel_->isVisible()) return AccountPeriodWindow::Key(event);
  // The edit panel has Esc, the paging keys and the function keys.
  if (event.key() == Qt::Key_Escape) {
    ClosePanel();
    Refresh();
    return true;
  }
  const int code = ListKeyCode(event);
  // Delete and Enter are kept from PanelKey and reported as not handled, which leaves them to the
  // box being edited.
  if (code != 0 && code != KeyCodes.Delete && code != KeyCodes.CR) {
    PanelKey(code);
    // Other codes pass through PanelKey without effect and return false, so ordinary typing still
    // goes on to the box. The range test relies on the F1 to F10 codes being consecutive.
    return code == KeyCodes.PageDown || code == KeyCodes.PageUp || (code >= KeyCodes.F1 && code <= KeyCodes.F10);
  }
  return false;
}

}  // namespace zano
