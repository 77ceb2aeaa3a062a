// The value list window of a chart and the chart's link to it.
#include "valuelist/FormGrphList.h"

#include "Cp932.h"
#include "Grid.h"
#include "Picture.h"
#include "Seams.h"
#include "NativePath.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "signal/SignLanguage.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/FormFileDate.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

// The search area above the grids: the condition list and the row that builds a line.
constexpr int kSeekHeight = 82;
constexpr int kListHeight = 52;
constexpr int kEditTop = 56;

// The model's lines, texts, colours, cursor and scroll position into the widget, changing
// only what differs.
void Push(const GridModel& m, Grid& w) {
  if (w.rows() != m.rows()) w.setRows(m.rows());
  if (w.cols() != m.cols()) w.setCols(m.cols());
  if (w.fixedRows() != m.fixedRows()) w.setFixedRows(m.fixedRows());
  if (w.fixedCols() != m.fixedCols()) w.setFixedCols(m.fixedCols());
  for (int c = 0; c < m.cols(); ++c) {
    if (w.colWidth(c) != m.colWidth(c)) w.setColWidth(c, m.colWidth(c));
    if (w.colAlignment(c) != m.colAlignment(c)) w.setColAlignment(c, m.colAlignment(c));
  }
  for (int r = 0; r < m.rows(); ++r) {
    if (w.rowHeight(r) != m.rowHeight(r)) w.setRowHeight(r, m.rowHeight(r));
    for (int c = 0; c < m.cols(); ++c) {
      if (w.textMatrix(r, c) != m.textMatrix(r, c)) w.setTextMatrix(r, c, m.textMatrix(r, c));
      const QColor back = m.cellBackColor(r, c);
      if (w.model().cellBackColor(r, c) != back) {
        w.setRow(r);
        w.setCol(c);
        w.setCellBackColor(back);
      }
    }
  }
  w.setRow(m.row());
  w.setCol(m.col());
  w.setRowSel(m.rowSel());
  w.setColSel(m.colSel());
  w.setTopRow(m.topRow());
  w.setLeftCol(m.leftCol());
}

std::int32_t DateOf(const ChartState& s, int bar) {
  const auto& dates = s.bars.BarDate;
  return bar >= 0 && static_cast<std::size_t>(bar) < dates.size() ? dates[static_cast<std::size_t>(bar)] : 0;
}
std::int32_t CursorDate(const ChartState& s) { return DateOf(s, s.cursor); }
// The marked date when a bar within 999 of the cursor has it (as the chart's readout finds
// its marked bar), else 0.
std::int32_t MarkedDate(const ChartState& s) {
  if (s.referenceDate <= 0) return 0;
  for (int d = 0; d <= 999; ++d)
    if (DateOf(s, s.cursor - d) == s.referenceDate || DateOf(s, s.cursor + d) == s.referenceDate)
      return s.referenceDate;
  return 0;
}

const char* const kGrphKey = "GrphList.Grph";
const char* const kFileKey = "GrphList.FileValue";

}  // namespace

// ---- The load ------------------------------------------------------------------------------------

FormGrphList::FormGrphList(const GrphOpenArgs& a, QWidget* parent)
    : ListWindowShell(parent, "FormGrphList", "指数", Chars::Printable, false) {
  setFont(ScreenFontAt(12));

  hand_ = new QWidget(this);
  hand_->setObjectName(QStringLiteral("HAND"));
  pictureSeek_ = new QWidget(hand_);
  pictureSeek_->setObjectName(QStringLiteral("PictureSeek"));
  listSeek_ = new QListWidget(pictureSeek_);
  listSeek_->setObjectName(QStringLiteral("ListSeek"));
  connect(listSeek_, &QListWidget::currentRowChanged, this, [this] { ListClicked(); });
  comboCode_ = new QComboBox(pictureSeek_);
  comboCode_->setObjectName(QStringLiteral("ComboCode"));
  comboCode_->setEditable(true);
  comboCode_->setInsertPolicy(QComboBox::NoInsert);
  comboCode_->installEventFilter(this);
  connect(comboCode_, &QComboBox::activated, this, [this] { CodeClicked(); });
  comboCase_ = new QComboBox(pictureSeek_);
  comboCase_->setObjectName(QStringLiteral("ComboCase"));
  textData_ = new QLineEdit(pictureSeek_);
  textData_->setObjectName(QStringLiteral("TextData"));
  SelectAllOnLeave(textData_);
  const auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), pictureSeek_);
    b->setObjectName(QString::fromUtf8(name));
    b->resize(64, 22);
    return b;
  };
  command1_ = button("Command1", "追加");
  command4_ = button("Command4", "修正");
  command2_ = button("Command2", "削除");
  commandSeek_ = button("CommandSEEK", "検索開始");
  connect(command1_, &QPushButton::clicked, this, [this] { AddClicked(); });
  connect(command4_, &QPushButton::clicked, this, [this] { ReplaceClicked(); });
  connect(command2_, &QPushButton::clicked, this, [this] { DeleteClicked(); });
  connect(commandSeek_, &QPushButton::clicked, this, [this] { SeekClicked(); });
  SeekButtons(false);

  for (int i = 0; i < 3; ++i) {
    auto* g = new Grid(hand_);
    g->setObjectName(QStringLiteral("Grid1_%1").arg(i + 1));
    g->setFont(ScreenFontAt(9));
    // The stacking counts on a scroll bar under every grid: a lower grid's date row lies
    // under it.
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->setColWidth(0, kGrphListCaptionWidth);
    PopUpOn(g);
    g->Scroll = [this, i] {
      if (pushing_) return;
      // The grids show the same bars: the others follow the one scrolled.
      for (int j = 0; j < 3; ++j)
        if (j != i && GrphListHasRows(grids_[static_cast<std::size_t>(j)]->model()))
          grids_[static_cast<std::size_t>(j)]->setLeftCol(grids_[static_cast<std::size_t>(i)]->leftCol());
    };
    grids_[static_cast<std::size_t>(i)] = g;
  }
  grids_[1]->hide();
  grids_[2]->hide();
  // The values' first grid, always shown, has the keys: they scroll the values.
  grids_[0]->setFocus();

  pictureMsg_ = new QWidget(this);
  pictureMsg_->setObjectName(QStringLiteral("PictureMsg_0"));
  checkGrph_ = new QCheckBox(QStringLiteral("ﾁｬｰﾄに連動"), pictureMsg_);
  checkGrph_->setObjectName(QStringLiteral("CheckGrph"));
  checkGrph_->setFocusPolicy(Qt::NoFocus);
  checkGrph_->adjustSize();
  checkGrph_->move(8, 4);
  connect(checkGrph_, &QCheckBox::clicked, this, [this](bool on) {
    if (owner_.SetIndex) owner_.SetIndex(on);
  });
  MakeCheckFile(kFileKey);
  EscButtons({"OK", "閉じる"}, 66, Qt::TabFocus);
  for (QPushButton* b : buttons_) connect(b, &QPushButton::clicked, this, [this] { Outer()->close(); });

  level_ = a.Level;
  span_ = std::clamp(a.Span, 0, 3);
  record_ = a.Rec;
  baseDate_ = a.Date;
  const std::string key = CodeKeyOf(a.Rec);
  code_ = ByteRight(key, 4);
  stem_ = "GrphList" + code_;
  const std::string caption = "指数("_sj + RightTrim(CodeName(code_)) + ")";
  setWindowTitle(Q(caption));
  const std::string entry = caption + " #GrphList " + std::to_string(span_) + "," + key.substr(0, 4);
  RecentAdd(entry);
  WindowAdd(entry, this);
  // Linked unless the user unlinked it with a placement kept: an unlinked list would untick
  // 指数 at the very pass that opened it.
  Registry& reg = Reg();
  checkGrph_->setChecked(reg.RegGet(stem_ + ".Top").empty() || RegFlag(kGrphKey));
  outFile_ = PathExpand(baseDate_, TakeRead(9));
  const FormState& forms = Forms();
  SetFirstSize(this, QSize(TwipsToPixels(forms.FormAddWidth + 8400), TwipsToPixels(forms.FormAddHeight + 5250)));
  OnActivation(this, [this] {
    WindowActivate(this, false, true, false);
    GrphListGot();
  });
}

bool FormGrphList::Linked() const { return checkGrph_->isChecked(); }

GrphListGrids FormGrphList::Grids() const {
  GrphListGrids g;
  for (std::size_t i = 0; i < 3; ++i) g[i] = grids_[i]->model();
  return g;
}

template <class F>
void FormGrphList::Change(F&& change) {
  GrphListGrids g = Grids();
  change(g);
  pushing_ = true;
  for (std::size_t i = 0; i < 3; ++i) Push(g[i], *grids_[i]);
  pushing_ = false;
}

// ---- What the chart gives -------------------------------------------------------------------

bool FormGrphList::Pass(const ChartState& s, const PanelTables& t) {
  if (!s.frame.title.empty()) setWindowTitle(Q(s.frame.title));
  GrphListFeed feed;
  feed.dates = &s.bars.BarDate;
  feed.first = s.firstShown;
  feed.last = s.lastShown;
  feed.pages = &t.rows;
  feed.inLayout = {true, (s.layout & 2) != 0, (s.layout & 4) != 0};
  const std::int32_t cursor = CursorDate(s), marked = MarkedDate(s);
  Change([&](GrphListGrids& g) {
    GrphListFill(g, feed);
    GrphListSelect(g, cursor, marked);
  });
  Layout();
  // The rows may have changed: the captions are offered afresh at the next focus.
  comboCode_->clear();
  return Linked();
}

void FormGrphList::CursorAt(std::int32_t cursorDate, std::int32_t markedDate) {
  Change([&](GrphListGrids& g) { GrphListSelect(g, cursorDate, markedDate); });
}

// ---- Layout ----------------------------------------------------------------------------------------

void FormGrphList::Layout() {
  const int top = pictureSeek_->isHidden() ? 0 : pictureSeek_->height();
  std::array<int, 3> rows{};
  for (std::size_t i = 0; i < 3; ++i) rows[i] = grids_[i]->rows();
  std::array<GrphListPlace, 3> places;
  if (!GrphListLayout(rows, top, hand_->height() - top, places)) return;
  for (std::size_t i = 0; i < 3; ++i) {
    grids_[i]->setGeometry(0, places[i].top, hand_->width(), places[i].height);
    grids_[i]->setVisible(places[i].shown);
  }
  // The grid above covers the date row of the one below.
  for (std::size_t i = 3; i-- > 0;) grids_[i]->raise();
}

void FormGrphList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  LinesAt(0, h - 16);
  if (FormTooSmall(this) || h <= 128 || w <= 485) return;
  hand_->setGeometry(0, 16, w, h - 78);
  pictureSeek_->setGeometry(0, 0, w, kSeekHeight);
  listSeek_->setGeometry(0, 0, w, kListHeight);
  int x = w;
  for (QPushButton* b : {commandSeek_, command2_, command4_, command1_}) {
    x -= b->width();
    b->move(x, kEditTop);
    x -= 4;
  }
  // Left of the buttons: where the window is narrow the two boxes give up width in their
  // proportion, so that nothing lies under a button and the value box keeps room to type.
  int code = 160, kind = 190;
  const int room = x - 6 - 8 - 40;
  if (room < code + kind) {
    code = std::max(20, room * 160 / 350);
    kind = std::max(20, room - code);
  }
  comboCode_->setGeometry(0, kEditTop, code, 22);
  comboCase_->setGeometry(code + 4, kEditTop, kind, 22);
  const int textLeft = code + 4 + kind + 4;
  textData_->setGeometry(textLeft, kEditTop, std::max(20, x - 6 - textLeft), 22);
  CommandEscPlace(this, false);
  pictureMsg_->setGeometry(0, h - 42, std::max(0, w - 150), 26);
  // The check box stands whole in its strip, however tall the style draws it.
  checkGrph_->move(8, std::max(0, (pictureMsg_->height() - checkGrph_->height()) / 2));
  checkFile_->move(8, h - 58);
  Layout();
  funShift_ = -1;
  FunSet(KeyShiftState());
}

// ---- Keys and lines ----------------------------------------------------------------------------------

void FormGrphList::FunSet(int shift) {
  const int held = shift & 1;
  if (held == funShift_) return;
  // Both states show the same set; the line is drawn again only when the state changes.
  // The market-news item window draws 161, whose print and output keys are F6 and F7;
  // here they are F7 and F8, so this window has its own line.
  FunLineShow(162, *funCells_);
  funShift_ = held;
  funLine_->update();
}

void FormGrphList::GrphListGot() {
  MsgLineShow(1, *msgCells_);
  msgLine_->update();
  FunSet(KeyShiftState());
}

void FormGrphList::GrphListKey(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  if (code == k.F7 || code == k.F8) Output(code == k.F8, shift);
  GrphListGot();
}

bool FormGrphList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == comboCode_) {
    if (event->type() == QEvent::FocusIn && comboCode_->count() == 0) {
      // The captions of the rows the grids hold now, the typed text kept.
      const QString typed = comboCode_->currentText();
      for (const std::string& caption : GrphListCaptions(Grids())) comboCode_->addItem(Q(caption));
      comboCode_->setCurrentIndex(-1);
      comboCode_->setEditText(typed);
    }
    return false;
  }
  return ListWindowShell::eventFilter(watched, event);
}

// ---- Printing and output ------------------------------------------------------------------------------

void FormGrphList::Output(bool toFile, int shift) {
  if (level_ <= 0) {
    ChkMsgBox(14, 3);
    return;
  }
  const GridModel& price = grids_[0]->model();
  int from = GrphListDate(price, price.col()), to = GrphListDate(price, price.colSel());
  // Ctrl asks for the dialog when the box does not, and skips it when the box does.
  if (checkFile_->isChecked() != ((shift & 16) != 0)) {
    std::string name = outFile_;
    if (FileDateDialog(toFile ? 9 : -1, baseDate_, from, to, name) != 1) return;
    baseDate_ = from;
    if (toFile) outFile_ = name;
  }
  const std::vector<std::string> lines = GrphListLines(Grids(), from, to);
  MsgLineShow(toFile ? 32 : 31, *msgCells_);
  msgLine_->update();
  if (!toFile) {
    PrintFont();
    PrintStart(10, 0, 0, 0, 0);
    for (const std::string& line : lines) PrintLine(nullptr, line, 1);
    return;
  }
  // Lines that did not reach the file are lost unless the user hears of it.
  if (GrphListAppend(outFile_, lines) != GrphListWritten::Done) {
    const QString file = QString::fromStdString(nativePath(outFile_).string());
    tellUser(QStringLiteral("ザノ"), QStringLiteral("出力ファイルに書き込めませんでした。\n%1").arg(file), MbExclamation);
  }
}

// ---- Search conditions -----------------------------------------------------------------------------

std::string FormGrphList::BuiltLine() const {
  return GrphSeekLine(ComboText(comboCode_), ComboText(comboCase_), qStringToCp932(textData_->text()));
}

void FormGrphList::SeekButtons(bool enabled) {
  for (QPushButton* b : {command4_, command2_, commandSeek_}) b->setEnabled(enabled);
}

void FormGrphList::CodeClicked() {
  comboCase_->clear();
  for (const std::string& op : SignOperators()) comboCase_->addItem(Q(op));
  comboCase_->setCurrentIndex(2);
}

void FormGrphList::AddClicked() {
  listSeek_->addItem(Q(BuiltLine()));
  if (listSeek_->currentRow() < 0) listSeek_->setCurrentRow(0);
  ListClicked();
  SeekButtons(true);
  if (!pictureSeek_->isHidden()) comboCode_->setFocus();
}

void FormGrphList::ReplaceClicked() {
  QListWidgetItem* item = listSeek_->currentItem();
  if (item) item->setText(Q(BuiltLine()));
  ListClicked();
  comboCode_->setFocus();
}

void FormGrphList::DeleteClicked() {
  const int row = listSeek_->currentRow();
  if (row >= 0) {
    delete listSeek_->takeItem(row);
    listSeek_->setCurrentRow(-1);
  }
  comboCode_->setFocus();
}

void FormGrphList::ListClicked() {
  const int row = listSeek_->currentRow();
  if (row < 0) {
    if (listSeek_->count() > 0) {
      listSeek_->setCurrentRow(0);  // which runs this again on the line
      return;
    }
    SeekButtons(false);
    if (comboCode_->count() > 0) comboCode_->setCurrentIndex(0);
    return;
  }
  const GrphSeekParts p = GrphSeekSplit(qStringToCp932(listSeek_->item(row)->text()));
  ComboSetText(comboCode_, p.caption);
  ComboSetText(comboCase_, p.op);
  textData_->setText(Q(p.value));
  SeekButtons(true);
}

void FormGrphList::SeekClicked() {
  std::vector<std::string> lines;
  for (int i = 0; i < listSeek_->count(); ++i) lines.push_back(qStringToCp932(listSeek_->item(i)->text()));
  Change([&](GrphListGrids& g) { GrphListSeek(g, lines); });
}

// ---- The edit menu, activation, unload ------------------------------------------------------------------

EditTarget::Copied FormGrphList::EditCopy() {
  Copied c;
  QWidget* focus = focusWidget();
  for (Grid* g : grids_) {
    if (focus != g) continue;
    // The copy's cursor move is no pick of a bar.
    pushing_ = true;
    c.text = GridCopy(*g);
    pushing_ = false;
    c.enablePaste = true;
  }
  return c;
}

void FormGrphList::FirstShown() {
  QWidget* outer = Outer();
  if (!PlaceRestore(outer, stem_, QSize(500, 200), false)) outer->move(0, 0);
}

void FormGrphList::closeEvent(QCloseEvent* event) {
  if (!Unloaded()) {
    if (owner_.SetIndex) owner_.SetIndex(false);
    if (Normal()) KeyStore(kGrphKey, Linked() ? "1" : "0");
    Unload(stem_, false);
    if (owner_.Closed) owner_.Closed();
  }
  QWidget::closeEvent(event);
}

// ---- The chart's link ------------------------------------------------------------------------------------

GrphListLink::GrphListLink(const GrphOpenArgs& args, FormGrphList::Owner owner)
    : args_(args), owner_(std::move(owner)) {}

GrphListLink::~GrphListLink() { Close(); }

bool GrphListLink::Pass(const ChartState& s, const PanelTables& t) {
  // The first pass of the overlay mode draws the kept chart, not this one.
  if (s.layout & 8) return window_ ? window_->Linked() : true;
  if (!window_) {
    auto* w = new FormGrphList(args_);
    w->SetOwner(owner_);
    window_ = w;
    ShowChild(w);
    if (!window_) return false;
  }
  return window_->Pass(s, t);
}

void GrphListLink::CursorMoved(const ChartState& s) {
  if (window_ && window_->Linked()) window_->CursorAt(CursorDate(s), MarkedDate(s));
}

void GrphListLink::Close() {
  if (!window_) return;
  FormGrphList* w = window_;
  window_ = nullptr;
  w->SetOwner({});
  OuterWindow(w)->close();
}

}  // namespace zano
