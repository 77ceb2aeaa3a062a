// The closed-position window.
#include "closed/FormHist.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "brokers/BrokerFiles.h"
#include "calendar/Calendar.h"
#include "settings/CodeTable.h"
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

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }
std::string S(const QString& text) { return qStringToCp932(text); }

}  // namespace

void HistShow(const std::string& folder, int level, const std::vector<std::int16_t>& accounts, int mode, int filter,
              int date) {
  const std::vector<int> list = AccountList(accounts);
  if (list.empty()) return;
  if (!AccountsWithin(folder, level, list)) {
    ChkMsgBox(14, 3);
    return;
  }
  ShowFrame();
  auto* form = new FormHist(folder, level, list, mode, filter, date);
  ShowChild(form);
  PlaceOrCorner(form, "Hist", 9240, 5250);
}

void HistInstall() {
  Openers().Trading.HistShow = [](const std::string& folder, int level, const std::vector<std::int16_t>& accounts,
                                  int mode, int filter, int date) {
    HistShow(folder, level, accounts, mode, filter, date);
  };
}

FormHist::FormHist(const std::string& folder, int level, std::vector<int> accounts, int mode, int filter, int date,
                   QWidget* parent)
    : ListWindowShell(parent, "FormHist", "落玉一覧", Chars::EnterAndPrintable, true),
      model_(folder, level, std::move(accounts), mode, filter, date) {
  MakeRoll();

  const QFont listFont = ScreenFontAt(10.5);
  labelHead9_ = new QLabel(this);
  labelHead9_->setFont(listFont);
  calc1_ = new QListWidget(this);
  calc1_->setObjectName(QStringLiteral("Calc1"));
  calc1_->setFont(listFont);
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
  labelBand_ = new QLabel(Q(HistBand()), this);
  const QFont cellFont = CellFont();
  for (QLabel* l : {labelHead8_, labelBand_}) l->setFont(cellFont);
  for (int i = 0; i < 4; ++i) {
    totals_[i] = new QLabel(this);
    totals_[i]->setFont(cellFont);
    totals_[i]->setFrameShape(QFrame::Panel);
    totals_[i]->setFrameShadow(QFrame::Sunken);
  }
  totals_[2]->setText(QString::fromUtf8("＊＊"));
  MakeRollBar();
  base_ = MakeWideList({labelBand_, labelHead8_, totals_[0], totals_[1], totals_[2], totals_[3]});
  const char* periods[] = {"前期", "次期", "今期"};
  for (int i = 0; i < 3; ++i) {
    period_[i] = new QPushButton(QString::fromUtf8(periods[i]), this);
    period_[i]->setFocusPolicy(Qt::NoFocus);
    period_[i]->resize(64, 26);
    connect(period_[i], &QPushButton::clicked, this, [this, i] {
      model_.PeriodMove(i);
      Refresh();
    });
  }
  MakeCheckFile("Hist.FileValue");
  checkFile_->setText(QString::fromUtf8("出力のファイル名を選択する"));
  EscButtons({"OK", "閉じる", "保存(&A)"}, 64, Qt::NoFocus);
  connect(buttons_[0], &QPushButton::clicked, this, [this] { Run(KeyCodes.F1); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { close(); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] {
    model_.SaveAsked();
    Refresh();
  });

  // The edit panel.
  seisan_ = new QFrame(this);
  seisan_->setObjectName(QStringLiteral("PictureSeisan"));
  seisan_->setFrameShape(QFrame::Panel);
  seisan_->setFrameShadow(QFrame::Raised);
  seisan_->setAutoFillBackground(true);
  panelHead_ = new QLabel(seisan_);
  panelHead_->setFont(cellFont);
  panelHead_->move(8, 4);
  boxDate_ = new QLineEdit(seisan_);
  boxUnits_ = new QLineEdit(seisan_);
  boxPrice_ = new QLineEdit(seisan_);
  labelDiff_ = new QLabel(seisan_);
  boxNet_ = new QLineEdit(seisan_);
  boxMemo_ = new QLineEdit(seisan_);
  boxMemo_->setMaxLength(40);
  labelStrike_ = new QLabel(seisan_);
  for (QLineEdit* box : {boxDate_, boxUnits_, boxPrice_, boxNet_, boxMemo_}) {
    box->setFont(cellFont);
    OfferKeys(box);
  }
  for (QLineEdit* box : {boxDate_, boxUnits_, boxPrice_})
    connect(box, &QLineEdit::textEdited, this, [this] {
      PanelFromBoxes();
      HistPanelPreview(model_.table, panel_);
      PanelToBoxes(true);
    });
  const char* panelCaptions[] = {"変更(&0)", "削除(&3)", "ｷｬﾝｾﾙ"};
  for (int i = 0; i < 3; ++i) {
    panelFun_[i] = new QPushButton(QString::fromUtf8(panelCaptions[i]), seisan_);
    panelFun_[i]->resize(72, 26);
    panelFun_[i]->setFocusPolicy(Qt::NoFocus);
  }
  connect(panelFun_[0], &QPushButton::clicked, this, [this] { PanelCommit(0); });
  connect(panelFun_[1], &QPushButton::clicked, this, [this] { PanelCommit(3); });
  connect(panelFun_[2], &QPushButton::clicked, this, [this] { ClosePanel(); });
  seisan_->hide();

  // The load.
  WindowAdd(HistWindowText(folder, model_.table.AccountRecords()[0]), this);
  // Only the commodity-futures windows are reopened from the recent list.
  const std::string tail = "$$13\\";
  if (folder.size() >= tail.size() && folder.compare(folder.size() - tail.size(), tail.size(), tail) == 0)
    RecentAdd(HistWindowText(folder, model_.table.AccountRecords()[0]));
  labelHead9_->setText(Q(model_.AccountHead()));
  for (const std::string& line : model_.AccountLines()) calc1_->addItem(Q(line));
  model_.Load();
  resize(TwipsToPixels(9240), TwipsToPixels(5250));
  OnActivation(this, [this] { Activate(); });
}

// Above the message line.
int FormHist::ButtonsTop() const { return height() - 62 - CellHeight; }

int FormHist::Columns() const { return std::max(1, (width() - 7) / CellWidth); }

QString FormHist::TotalsText(int line) const { return totals_[line == 2 ? 3 : line]->text(); }
QString FormHist::HeaderText() const { return labelHead8_->text(); }
bool FormHist::PanelShown() const { return seisan_->isVisible(); }

void FormHist::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  Activate();
}

void FormHist::Activate() {
  WindowActivate(this, false, true, false);
  Layout();
  Refresh();
}

void FormHist::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
  Refresh();
}

void FormHist::Layout() {
  const int w = width(), h = height();
  LinesAt(2, h - CellHeight - 2, true);
  listTop_ = -1;
  if (FormTooSmall(this) || h <= 256) return;
  const int a = std::min(static_cast<int>(model_.table.AccountRecords().size()), 4);
  const int c = 14 * a - 14;
  const int top = CellHeight + 4;
  labelHead9_->setGeometry(6, top, w - 12, 16);
  calc1_->setGeometry(6, top + 16, w - 12, c + 18);
  const int area = top + c + 38;  // the lower area's top
  labelMode_->setGeometry(6, area, 60, 18);
  labelName_->setGeometry(72, area, std::max(0, w - 80), 18);
  listTop_ = area + 18;
  const int buttons = ButtonsTop();
  PlaceList();
  for (int i = 0; i < 3; ++i) period_[i]->move(6 + 70 * i, buttons);
  for (int i = 0; i < 3; ++i) buttons_[i]->move(w - (210 - 70 * i), buttons);
  // Between the period buttons and OK, clear of both: at the first size its caption
  // needs all of that room.
  const int check = period_[2]->geometry().right() + 5;
  checkFile_->setGeometry(check, buttons + 4, std::max(0, buttons_[0]->x() - 4 - check), 20);
  seisan_->setGeometry(6, std::max(0, buttons - 110), w - 12, 104);
}

// The list between the account lines and the buttons, which stay in view: the band, the
// column header, the rows and the totals under them, as wide as the longest of them;
// the rows' scroll bar, right of the rows, takes its height from them.
void FormHist::PlaceList() {
  if (listTop_ < 0) return;
  const QRect place(0, listTop_, width(), std::max(0, ButtonsTop() - 4 - listTop_));
  model_.SetPage(WideListPlace(base_, place, model_.ListCells(), 34, {totals_[0], totals_[1], totals_[2], totals_[3]}, 12));
  labelBand_->setGeometry(6 + 18 * CellWidth, 0, 40 * CellWidth, CellHeight + 2);
  labelHead8_->setGeometry(6, 16, base_->width() - 12, CellHeight + 4);
}

void FormHist::DrawHead() {
  const int w = Columns();
  msgCells_->Clear();
  MsgLineShow(62, *msgCells_);
  PeriodDraw(*msgCells_, w, model_.table.Top(), model_.table.Last());
  msgLine_->update();
}

void FormHist::DrawLines() {
  ProcHIST& m = model_;
  const HistTable& t = m.table;
  rollCells_->Clear();
  const int w = Columns();
  const int col = m.type == 0 ? 41 : m.type == 1 ? 19 : 25;
  const int last = std::min(m.EndRow() + (m.EndRow() < m.Rows() ? 1 : 0), m.Rows());
  std::string code, label;
  for (int place = m.topRow, row = 1; place <= last; ++place, ++row) {
    const HistEntry& e = t.Entries()[static_cast<std::size_t>(t.List()[static_cast<std::size_t>(place - 1)])];
    if (e.trade().code != code) {
      code = e.trade().code;
      label = HistLabel(code);
    }
    const HistLineParts p = HistLine(m.type, e, label, w);
    const std::string text = p.left + p.right + (e.marked ? "*" : " ") + " " + p.memo;
    const bool loss = e.trade().net < 0;
    if (place == m.cursor) {
      DrawCellText(row, 1, 13, loss ? 2 : 6, text, *rollCells_);
      if (e.pos.account > 0 && e.pos.account <= calc1_->count()) calc1_->setCurrentRow(e.pos.account - 1);
    } else {
      DrawCellText(row, 1, 9, (loss ? 2 : 5) + Colors().ListColorBase, p.left, *rollCells_);
      DrawCellText(row, col, 9, (loss ? 2 : 5) + Colors().ListColorBase,
                   p.right + (e.marked ? "*" : " ") + " " + p.memo, *rollCells_);
    }
  }
  roll_->update();
}

void FormHist::Refresh() {
  if (Loading()) return;
  ProcHIST& m = model_;
  const HistTable& t = m.table;
  // A key changes the layout and an edit or a period the longest row: the list takes
  // their width.
  PlaceList();
  RollBarShow(m.Rows(), m.page, m.topRow);
  labelHead8_->setText(Q(HistHeader(m.type, HistAccountKind(m.folder), m.Quantity())));
  labelBand_->setVisible(m.type == 1);
  const char* modes[] = {"総合", "通産", "農水"};
  labelMode_->setText(QString::fromUtf8(modes[std::clamp(t.Filter(), 0, 2)]));
  const int entry = m.CursorEntry();
  std::string name = entry < 0 ? std::string() : CodeName(t.Entries()[static_cast<std::size_t>(entry)].trade().code);
  name.erase(name.find_last_not_of(' ') == std::string::npos ? 0 : name.find_last_not_of(' ') + 1);
  labelName_->setText(Q(name));
  const HistTotals totals = m.Totals();
  totals_[0]->setText(Q(totals.next));
  totals_[1]->setText(Q(totals.back));
  totals_[3]->setText(Q(totals.sub));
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

void FormHist::FunSet(int shift) {
  FunLineShow(model_.FunEntry(shift), *funCells_);
  funLine_->update();
}

void FormHist::Run(int code, int shift) {
  QPointer<FormHist> self(this);
  const HistAction action = model_.Key(code, shift);
  if (!self) return;
  switch (action) {
    case HistAction::Edit: OpenPanel(); break;
    case HistAction::Print: Output(true, shift & 16); break;
    case HistAction::File: Output(false, shift & 16); break;
    case HistAction::DateDialog: {
      int date = model_.table.Date();
      if (Openers().Core.DateDialog && Openers().Core.DateDialog(date) == 1) model_.table.SetDate(date);
      break;
    }
    default: break;
  }
  if (!self) return;
  Refresh();
}

void FormHist::Output(bool printer, bool ctrl) {
  const int base = model_.table.Base(), date = model_.table.Date();
  ListOutput out{printer, checkFile_->isChecked() != ctrl, 6, base, date, 0, model_.outputFile};
  ListOutputReport(out, model_.Report(printer), "落玉"_sj);
  model_.outputFile = out.name;
}

// ---- The edit panel ------------------------------------------------------------------------

void FormHist::PanelToBoxes(bool amounts) {
  const Trade& t = model_.table.Entries()[static_cast<std::size_t>(panel_.row)].trade();
  if (!amounts) {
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
  HistPanelSetDate(panel_, ValLong(S(boxDate_->text())));
  panel_.units = ValLong(S(boxUnits_->text()));
  panel_.price = ValSingle(S(boxPrice_->text()));
  panel_.net = ValLong(S(boxNet_->text()));
  panel_.memo = S(boxMemo_->text());
}

void FormHist::OpenPanel() {
  const int row = model_.CursorEntry();
  if (row < 0) return;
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
  for (int i = 0; i < 3; ++i) panelFun_[i]->move(seisan_->width() - 240 + 78 * i, 70);
  PanelToBoxes(false);
  calc1_->setEnabled(false);
  seisan_->show();
  seisan_->raise();
  boxUnits_->setFocus();
}

void FormHist::ClosePanel() {
  seisan_->hide();
  calc1_->setEnabled(true);
  setFocus();
}

void FormHist::PanelCommit(int index) {
  // Figures computed without a file or from a damaged schedule row are never booked: the
  // panel stays for the user to cancel.
  if (index != 3 && !panel_.damaged.empty()) {
    model_.message = DamagedScheduleText(panel_.damaged) + "変更できません。"_sj;
    tellUser(QStringLiteral("ザノ"), Q(model_.message), MbExclamation);
    Refresh();
    return;
  }
  if (ChkMsgBox(index == 3 ? 31 : 30, 1) != 1) return;
  PanelFromBoxes();
  const HistCommitStatus status = HistPanelCommit(model_.table, panel_, index);
  if (status == HistCommitStatus::Full) {
    model_.message = "落玉の表がいっぱいのため、変更できません"_sj;
  } else if (status == HistCommitStatus::Done) {
    model_.saveEnabled = true;
    model_.Relist();
  }
  ClosePanel();
  Refresh();
}

// ---- Keys ------------------------------------------------------------------------------------

ListWindowShell::KeyTake FormHist::KeyFirst(QKeyEvent& event, int code, int) {
  if (!seisan_->isVisible()) return KeyTake::Go;
  // The edit panel has Esc, the paging keys, F3 and F10.
  if (event.key() == Qt::Key_Escape) {
    ClosePanel();
    return KeyTake::Used;
  }
  if (code == KeyCodes.PageDown || code == KeyCodes.PageUp) {
    const int day = code == KeyCodes.PageDown ? TradeDayPrev(false, panel_.date % 1000000)
                                              : TradeDayNext(false, panel_.date % 1000000);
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

void FormHist::LineCommand(int code, const QMouseEvent&) { Run(code); }

void FormHist::RollScrolled(int top) {
  model_.topRow = top;
  DrawLines();
}

void FormHist::RollClick(int line, int) {
  if (seisan_->isVisible()) return;
  model_.Click(model_.topRow + line - 1);
  Refresh();
}

void FormHist::closeEvent(QCloseEvent* event) {
  if (!Unloaded() && !model_.MayClose()) {
    event->ignore();
    Refresh();
    return;
  }
  Unload("Hist", false);
  QWidget::closeEvent(event);
}

}  // namespace zano
