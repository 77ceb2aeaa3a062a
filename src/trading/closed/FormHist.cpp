// The closed-position window: its opener, header, rows, date dialog and edit panel on the
// account-period shell.
#include "closed/FormHist.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zano {

using namespace literals;

namespace {

// Texts of the model and the file layer are CP932 bytes while Qt widgets take QString, so a text
// crosses between them through Q on its way to a widget and through S on its way back.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }
std::string S(const QString& text) { return qStringToCp932(text); }

}  // namespace

void HistShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int filter,
              int date) {
  // The constructor titles the window from the first account record, so a list that comes back
  // empty must stop here; no window opens then.
  std::vector<int> list = AccountPeriodAccounts(folder, level, accounts);
  if (!list.empty())
    AccountPeriodWindow::ShowPlaced([&] { return new FormHist(folder, level, std::move(list), mode, filter, date); });
}

void HistInstall() {
  Openers().Trading.HistShow = [](const std::string& folder, int level, const std::vector<std::int16_t>& accounts,
                                  int mode, int filter, int date) {
    HistShow(folder, level, accounts, mode, filter, date);
  };
}

FormHist::FormHist(const std::string& folder, int level, std::vector<int> accounts, int mode, int filter, int date,
                   QWidget* parent)
    : AccountPeriodWindow(parent, "FormHist", "落玉一覧",
                          {.stem = "Hist", .firstWidth = 9240, .headMessage = 62, .reportTitle = "落玉",
                           // The band of layout 1 stands over the header.
                           .rollTop = 34, .headingLess = 12, .totalsLess = 12, .copy = true,
                           .listKeepsKeys = false, .listScrollsSideways = true, .linesWhilePanel = true,
                           .checkPlace = CheckPlace::Between}),
      model_(folder, level, std::move(accounts), mode, filter, date) {
  labelBand_ = new QLabel(Q(HistBand()), this);
  labelBand_->setFont(CellFont());
  MakeList(labelBand_);

  // The edit panel.
  QFrame* seisan = MakePanel("PictureSeisan");
  panelHead_ = new QLabel(seisan);
  panelHead_->setFont(CellFont());
  panelHead_->move(8, 4);
  boxDate_ = new QLineEdit(seisan);
  boxUnits_ = new QLineEdit(seisan);
  boxPrice_ = new QLineEdit(seisan);
  labelDiff_ = new QLabel(seisan);
  boxNet_ = new QLineEdit(seisan);
  boxMemo_ = new QLineEdit(seisan);
  boxMemo_->setMaxLength(40);
  labelStrike_ = new QLabel(seisan);
  // The boxes share one font and the same key hook, which lets the paging and function keys
  // handled in PanelKeyFirst work while the cursor stands in a box.
  for (QLineEdit* box : {boxDate_, boxUnits_, boxPrice_, boxNet_, boxMemo_}) {
    box->setFont(CellFont());
    OfferKeys(box);
  }
  // textEdited fires for typing only, not for setText, so PanelToBoxes can write into these boxes
  // without starting another preview. The net and memo boxes are left out: what is typed there
  // changes no other figure and reaches panel_ with the next PanelFromBoxes.
  for (QLineEdit* box : {boxDate_, boxUnits_, boxPrice_})
    connect(box, &QLineEdit::textEdited, this, [this] {
      PanelFromBoxes();
      HistPanelPreview(model_.table, panel_);
      PanelToBoxes(true);
    });
  const char* panelCaptions[] = {"変更(&0)", "削除(&3)", "ｷｬﾝｾﾙ"};
  for (int i = 0; i < 3; ++i) {
    panelFun_[i] = new QPushButton(QString::fromUtf8(panelCaptions[i]), seisan);
    panelFun_[i]->resize(72, 26);
    // Without focus of its own, a clicked button leaves the keyboard in the box being edited.
    panelFun_[i]->setFocusPolicy(Qt::NoFocus);
  }
  connect(panelFun_[0], &QPushButton::clicked, this, [this] { PanelCommit(0); });
  connect(panelFun_[1], &QPushButton::clicked, this, [this] { PanelCommit(3); });
  connect(panelFun_[2], &QPushButton::clicked, this, [this] { ClosePanel(); });

  Open(HistWindowText(folder, model_.table.AccountRecords()[0]));
}

QString FormHist::TotalsText(int line) const { return totals_[line == 2 ? 3 : line]->text(); }
QString FormHist::HeaderText() const { return labelHead8_->text(); }

// The panel sits just above the buttons: with buttonsTop 400 it spans 290 to 394, a gap of 6. In a
// window too low for that, the top stops at 0.
void FormHist::PlacePanel(int buttonsTop) {
  editPanel_->setGeometry(6, std::max(0, buttonsTop - 110), width() - 12, 104);
}

void FormHist::ListPlaced() { labelBand_->setGeometry(6 + 18 * CellWidth, 0, 40 * CellWidth, CellHeight + 2); }

void FormHist::Refreshed(int) {
  const ProcHIST& m = model_;
  labelHead8_->setText(Q(HistHeader(m.type, HistAccountKind(m.folder), m.Quantity())));
  labelBand_->setVisible(m.type == 1);
}

// `place` is a position in the shown list, and m.Entry turns it into an index of the table's
// entries. The mark takes one cell whether set or blank, so the memo starts in the same column on
// both. A net of 0 counts as no loss.
void FormHist::DrawRow(int line, int place, int width) {
  const ProcHIST& m = model_;
  const HistEntry& e = m.table.Entries()[static_cast<std::size_t>(m.Entry(place))];
  const HistLineParts p = HistLine(m.type, e, HistLabel(e.trade().code), width);
  const std::string tail = p.right + (e.marked ? "*" : " ") + " " + p.memo;
  const bool loss = e.trade().net < 0;
  // The cursor row is drawn as one piece, the others as two, with the tail starting at ValueCell.
  // Account positions count from 1 and list rows from 0, so account 3 selects row 2; a position
  // outside the list leaves the selection alone.
  if (place == m.cursor) {
    DrawCellText(line, 1, 13, loss ? 2 : 6, p.left + tail, *rollCells_);
    // The account lines follow the cursor row.
    if (e.pos.account > 0 && e.pos.account <= calc1_->count()) calc1_->setCurrentRow(e.pos.account - 1);
  } else {
    DrawCellText(line, 1, 9, (loss ? 2 : 5) + Colors().ListColorBase, p.left, *rollCells_);
    DrawCellText(line, m.ValueCell(), 9, (loss ? 2 : 5) + Colors().ListColorBase, tail, *rollCells_);
  }
}

void FormHist::Act(PeriodAction action) {
  if (action != PeriodAction::DateDialog) return;
  int date = model_.table.Date();
  // The table keeps its date unless the dialog is installed and answers 1.
  if (Openers().Core.DateDialog && Openers().Core.DateDialog(date) == 1) model_.table.SetDate(date);
}

// ---- The edit panel ------------------------------------------------------------------------

void FormHist::PanelToBoxes(bool amounts) {
  const Trade& t = model_.table.Entries()[static_cast<std::size_t>(panel_.row)].trade();
  if (!amounts) {
    // The box shows the date without its century, zeros kept: 20050315 gives 50315, shown as
    // 050315.
    boxDate_->setText(Q(FormatLong("000000", panel_.date % 1000000)));
    boxUnits_->setText(QString::number(panel_.units));
    boxPrice_->setText(Q(FormatSingle(t.display, static_cast<float>(panel_.price))).trimmed());
    boxMemo_->setText(Q(panel_.memo));
  } else {
    boxUnits_->setText(QString::number(panel_.units));
  }
  labelDiff_->setText(QString::number(panel_.diff));
  boxNet_->setText(QString::number(panel_.net));
}

void FormHist::PanelFromBoxes() {
  // The box holds six digits while panel_.date is longer, so the typed value goes through
  // HistPanelSetDate instead of being assigned.
  HistPanelSetDate(panel_, ValLong(S(boxDate_->text())));
  panel_.units = ValLong(S(boxUnits_->text()));
  panel_.price = ValSingle(S(boxPrice_->text()));
  panel_.net = ValLong(S(boxNet_->text()));
  panel_.memo = S(boxMemo_->text());
}

void FormHist::OpenPanel() {
  const int row = model_.CursorEntry();
  if (row < 0) return;
  // panel_ must be filled before PanelToBoxes, which finds the trade through panel_.row.
  panel_ = HistPanelOpen(model_.table, row);
  const HistEntry& e = model_.table.Entries()[static_cast<std::size_t>(row)];
  const int kind = HistAccountKind(model_.folder);
  std::string head;
  if (e.option != 0) head = "落玉日  枚数  成立値    ﾌﾟﾚﾐｱﾑ料金  備考"_sj;
  else if (kind == 0) head = "落玉日  枚数  成立値    差引損益金  備考"_sj;
  else if (kind == 1) head = "売却日    "_sj + model_.Quantity() + "    成立値    差引損益金  備考"_sj;
  else head = "落玉日    枚数    成立値    差引損益金  備考"_sj;
  panelHead_->setText(Q(head));
  panelHead_->adjustSize();
  // The wider headings need x more for the units and again for the price, so whatever follows the
  // price moves by 2x. The price box ends at 155 + 2x and the net box starts at 161 + 2x. The memo
  // box gives up x of its width, so its right edge moves by x only.
  const int x = kind == 0 || e.option != 0 ? 0 : 2 * CellWidth;
  boxDate_->setGeometry(8, 24, 56, 22);
  boxUnits_->setGeometry(64, 24, 35 + x, 22);
  boxPrice_->setGeometry(99 + x, 24, 56 + x, 22);
  labelDiff_->setGeometry(165 + 2 * x, 48, 90, 20);
  boxNet_->setGeometry(161 + 2 * x, 24, 98, 22);
  boxMemo_->setGeometry(259 + 2 * x, 24, 287 - x, 22);
  labelStrike_->setVisible(e.option != 0);
  labelStrike_->setGeometry(8, 48, 150, 20);
  labelStrike_->setText(QString::fromUtf8("権利行使価格 ") +
                        Q(FormatSingle(e.trade().display, static_cast<float>(e.trade().strike))));
  // Buttons are 72 wide at steps of 78, so the last one ends 12 before the panel's right edge.
  for (int i = 0; i < 3; ++i) panelFun_[i]->move(editPanel_->width() - 240 + 78 * i, 70);
  PanelToBoxes(false);
  ShowPanel(boxUnits_);
}

void FormHist::ClosePanel() { HidePanel(); }

// Index 3 deletes; the other values, 0 from the button and 10 from F10, change the entry. A
// deletion uses none of the computed figures, so a damaged schedule does not hold it back.
void FormHist::PanelCommit(int index) {
  // Figures computed without a file or from a damaged schedule row are never booked: the
  // panel stays for the user to cancel.
  if (index != 3 && !panel_.damaged.empty()) {
    model_.message = DamagedScheduleText(panel_.damaged) + "変更できません。"_sj;
    tellUser(QStringLiteral("ザノ"), Q(model_.message), MbExclamation);
    Refresh();
    return;
  }
  // Any answer but 1 returns with the panel still open and the typed values kept.
  if (ChkMsgBox(index == 3 ? 31 : 30, 1) != 1) return;
  // The boxes are read again because a net or memo typed last has not reached panel_ yet.
  PanelFromBoxes();
  const HistCommitStatus status = HistPanelCommit(model_.table, panel_, index);
  // A full table closes the panel like a finished commit, but the list is not rebuilt and saving
  // is not enabled; the message tells the user why.
  if (status == HistCommitStatus::Full) {
    model_.message = "落玉の表がいっぱいのため、変更できません"_sj;
  } else if (status == HistCommitStatus::Done) {
    model_.saveEnabled = true;
    model_.Relist();
  }
  ClosePanel();
  Refresh();
}

ListWindowShell::KeyTake FormHist::PanelKeyFirst(QKeyEvent& event, int code) {
  // The edit panel has Esc, the paging keys, F3 and F10.
  if (event.key() == Qt::Key_Escape) {
    ClosePanel();
    return KeyTake::Used;
  }
  // PageDown goes to the previous trade day and PageUp to the next.
  if (code == KeyCodes.PageDown || code == KeyCodes.PageUp) {
    const int day = code == KeyCodes.PageDown ? TradeDayPrev(false, panel_.date % 1000000)
                                              : TradeDayNext(false, panel_.date % 1000000);
    // setText does not raise textEdited, so the read, preview and write-back steps of the typing
    // handler are repeated here by hand.
    boxDate_->setText(Q(FormatLong("000000", day % 1000000)));
    PanelFromBoxes();
    HistPanelPreview(model_.table, panel_);
    PanelToBoxes(true);
    return KeyTake::Used;
  }
  if (code == KeyCodes.F3 || code == KeyCodes.F10) {
    PanelCommit(code == KeyCodes.F3 ? 3 : 10);
    return KeyTake::Used;
  }
  return KeyTake::Pass;
}

}  // namespace zano
