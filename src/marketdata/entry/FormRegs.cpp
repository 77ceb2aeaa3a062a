// The manual price entry window.
#include "entry/FormRegs.h"

#include "Cp932.h"
#include "Grid.h"
#include "Panel3D.h"
#include "Picture.h"
#include "Seams.h"
#include "program/FrameState.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace zano {

using namespace literals;

namespace {

constexpr int kTwips = 15;
constexpr int kHeadWidth = 480 / kTwips;  // row head panels
constexpr int kRowPixels = 225 / kTwips;
constexpr int kRowPanels = 23;            // rows 0 .. 22
constexpr int kAreasTop = 40;

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

bool MovingKey(int code) {
  const KeyCodeRec& k = KeyCodes;
  return code == k.Left || code == k.Right || code == k.Up || code == k.Down || code == k.PageDown ||
         code == k.PageUp || code == k.Home || code == k.End;
}

}  // namespace

QWidget* RegsShow(int level, const std::string& codes, int rec, int date, int tuki) {
  auto* form = new FormRegs(level, codes, rec, date, tuki);
  ShowChild(form);
  return form;
}

void RegsMenuList() { MenuListSet(3); }

FormRegs::FormRegs(int level, const std::string& codes, int record, int date, int tuki, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("FormRegs"));
  setWindowTitle(QStringLiteral("入力"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);

  funLine_ = LinePicture(this, "FunLine");
  msgLine_ = LinePicture(this, "MsgLine");
  for (PictureWidget* line : {funLine_, msgLine_}) line->installEventFilter(this);
  funCells_ = new CellScreen(funLine_->picture());
  msgCells_ = new CellScreen(msgLine_->picture());
  model_ = new ProcREGS(*funCells_, *msgCells_);

  label1_ = new QLabel(msgLine_);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setFont(ScreenFontAt(10.5));
  label1_->setAutoFillBackground(true);
  QPalette yellow = label1_->palette();
  yellow.setColor(QPalette::Window, QColor(255, 255, 0));
  yellow.setColor(QPalette::WindowText, Qt::black);
  label1_->setPalette(yellow);
  label1_->setGeometry(CellWidth * 58, 0, CellWidth * 10, CellHeight);
  for (int i = 0; i < 2; ++i) {
    labelName_[static_cast<std::size_t>(i)] = new QLabel(this);
    labelName_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("LabelName_%1").arg(i));
    labelName_[static_cast<std::size_t>(i)]->setFont(ScreenFontAt(10.5));
    labelName_[static_cast<std::size_t>(i)]->setGeometry(6, 20, 560, 18);
  }
  labelName_[0]->setText(Q("    年  月  日(  )     ："_sj));
  labelName_[1]->raise();

  const int cols[3] = {7, 10, 2};
  for (int g = 0; g < 3; ++g) {
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("Area_%1").arg(g));
    areas_[static_cast<std::size_t>(g)] = area;
    auto* grid = new Grid(area);
    grid->setObjectName(QStringLiteral("Grid1_%1").arg(g));
    grid->setFrameShape(QFrame::NoFrame);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setFixedRows(0);
    grid->setFixedCols(0);
    grids_[static_cast<std::size_t>(g)] = grid;
    auto* corner = new Panel3D(area);
    corner->setObjectName(QStringLiteral("PanelCorner_%1").arg(g));
    corner->setCaption("限月"_sj);
    corner->Click = [this, g] {
      model_->CornerClick(g);
      Sync();
      grids_[static_cast<std::size_t>(g)]->setFocus();
    };
    corners_[static_cast<std::size_t>(g)] = corner;
    for (int c = 0; c < cols[g]; ++c) {
      auto* p = new Panel3D(area);
      p->setObjectName(QStringLiteral("PanelCol%1_%2").arg(g).arg(c));
      p->Click = [this, g, c] {
        model_->ColumnHeadClick(g, c);
        Sync();
        grids_[static_cast<std::size_t>(g)]->setFocus();
      };
      colPanels_[static_cast<std::size_t>(g)].push_back(p);
    }
    for (int r = 0; r < kRowPanels; ++r) {
      auto* p = new Panel3D(area);
      p->setObjectName(QStringLiteral("PanelRow%1_%2").arg(g).arg(r));
      p->Click = [this, g, r] {
        model_->RowHeadClick(g, r);
        Sync();
        Blink();
      };
      rowPanels_[static_cast<std::size_t>(g)].push_back(p);
    }
    grid->KeyDown = [this, g](int key, int shift) { return GridKeyDown(g, key, shift); };
    grid->KeyPress = [this, g](int ch) { GridKeyPress(g, ch); };
    grid->KeyUp = [this](int, int shift) { FunSet(shift); };
    grid->Click = [this, g] {
      Pull(g);
      Panel(g);
    };
    grid->RowColChange = [this, g] {
      if (syncing_) return;
      Pull(g);
      model_->CellMoved();
      label1_->setText(Q(model_->label1));
      Panel(g);
    };
    grid->GotFocus = [this, g] {
      model_->GridFocused(g);
      label1_->setText(Q(model_->label1));
      WinList().EditCut = true;
      WinList().EditPaste = !clipboardText().isEmpty();
      if (WinList().MenusChanged) WinList().MenusChanged();
    };
    grid->MouseDown = [this](int button, int, int, int) {
      if (button == 2) emit popupMenu();
    };
  }

  const char* captions[] = {"OK", "ｷｬﾝｾﾙ", "保存(&A)"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
    b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
    b->resize(66, 26);
    b->setFocusPolicy(Qt::TabFocus);
    commands_[static_cast<std::size_t>(i)] = b;
  }
  connect(commands_[2], &QPushButton::clicked, this, [this] {
    model_->Save();
    Sync();
  });
  connect(commands_[0], &QPushButton::clicked, this, [this] {
    if (model_->saveEnabled) {
      model_->Save();
      Sync();
      if (model_->saveEnabled) return;  // a month could not be written: the window stays
    }
    Outer()->close();
  });
  connect(commands_[1], &QPushButton::clicked, this, [this] { Outer()->close(); });
  checkFile_ = CheckFileMake(this, "Regs.FileValue");
  connect(checkFile_, &QCheckBox::toggled, this, [this](bool on) { model_->checkFile = on; });

  dateHand_ = new QFrame(this);
  dateHand_->setObjectName(QStringLiteral("DateHand"));
  dateText_ = new QLineEdit(dateHand_);
  dateText_->setObjectName(QStringLiteral("DateText"));
  dateText_->setMaxLength(8);
  dateText_->setGeometry(0, 0, 72, 24);
  SelectAllOnLeave(dateText_);
  dateRoll_ = new QScrollBar(Qt::Vertical, dateHand_);
  dateRoll_->setObjectName(QStringLiteral("DateRoll"));
  dateRoll_->setRange(0, 2);
  dateRoll_->setValue(1);
  dateRoll_->setGeometry(74, 0, 16, 24);
  dateOk_ = new QPushButton(QStringLiteral("OK"), dateHand_);
  dateOk_->setObjectName(QStringLiteral("DateOK"));
  dateOk_->setGeometry(94, 0, 50, 24);
  dateNo_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), dateHand_);
  dateNo_->setObjectName(QStringLiteral("DateNO"));
  dateNo_->setGeometry(148, 0, 60, 24);
  dateHand_->resize(212, 24);
  dateHand_->hide();
  connect(dateRoll_, &QScrollBar::valueChanged, this, [this](int value) {
    if (dateRoll_->property("Tag").toString() == QStringLiteral("EXIT") || value == 1) return;
    model_->dateText = qStringToCp932(dateText_->text());
    model_->DateStep(value == 2 ? -1 : 1);
    dateText_->setText(Q(model_->dateText));
    dateRoll_->setProperty("Tag", QStringLiteral("EXIT"));
    dateRoll_->setValue(1);
    dateRoll_->setProperty("Tag", QString());
    dateText_->setFocus();
  });
  connect(dateOk_, &QPushButton::clicked, this, [this] {
    model_->dateText = qStringToCp932(dateText_->text());
    model_->DateOk();
    Sync();
  });
  connect(dateText_, &QLineEdit::returnPressed, dateOk_, &QPushButton::click);
  connect(dateNo_, &QPushButton::clicked, this, [this] { DateHide(); });
  dateText_->installEventFilter(this);

  model_->hooks.FocusGrid = [this](int g) {
    if (g < 0 || g > 2) return;
    if (g == GridBreakdown && !model_->breakdownShown) return;
    grids_[static_cast<std::size_t>(g)]->setFocus();
  };
  model_->hooks.ShowDatePanel = [this] {
    dateText_->setText(Q(model_->dateText));
    dateHand_->show();
    dateHand_->raise();
    dateText_->setFocus();
    dateText_->selectAll();
  };

  // The load.
  std::string codeList = codes;
  const auto& keys = Codes().CodeKeys;
  const std::string key =
      record >= 0 && record < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(record)] : std::string(8, ' ');
  const std::string code = key.substr(4, 4);
  // A window per product: its own placement, and no cycling through other products.
  if (codeList == code && ZanoFrame().MultiRegs) {
    codeList.clear();
    stem_ = "Regs-" + code;
  }
  model_->Load(level, codeList, record, date, tuki);
  model_->checkFile = checkFile_->isChecked();
  std::string name = model_->master.name;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const std::string entry = "入力("_sj + name + ") #Regs " + key.substr(0, 4);
  RecentAdd(entry);
  WindowAdd(entry, this);
  QPalette p = palette();
  p.setColor(QPalette::WindowText, Colors().ListForeColor);
  setPalette(p);
  setFont(ScreenFontAt(12));
  const FormState& forms = Forms();
  resize(TwipsToPixels(forms.FormAddWidth + 8400), TwipsToPixels(forms.FormAddHeight + 5250));
  model_->RegsGot(model_->baseDate);
  Sync();
  Blink();
}

FormRegs::~FormRegs() {
  if (!unloaded_) WindowRemove(this);
  delete model_;
  delete funCells_;
  delete msgCells_;
}

QWidget* FormRegs::Outer() const {
  QWidget* p = parentWidget();
  return qobject_cast<QMdiSubWindow*>(p) ? p : const_cast<FormRegs*>(this);
}

// ---- Model to widgets ---------------------------------------------------------------------------

void FormRegs::Push(int g) {
  const GridModel& m = model_->grids[static_cast<std::size_t>(g)];
  Grid* w = grids_[static_cast<std::size_t>(g)];
  w->setRows(m.rows());
  w->setCols(m.cols());
  for (int c = 0; c < m.cols(); ++c) {
    w->setColWidth(c, m.colWidth(c));
    w->setColAlignment(c, m.colAlignment(c));
  }
  for (int r = 0; r < m.rows(); ++r) {
    w->setRowHeight(r, m.rowHeight(r));
    for (int c = 0; c < m.cols(); ++c) {
      if (w->textMatrix(r, c) != m.textMatrix(r, c)) w->setTextMatrix(r, c, m.textMatrix(r, c));
      const QColor back = m.cellBackColor(r, c);
      if (back.isValid()) {
        w->setRow(r);
        w->setCol(c);
        w->setCellBackColor(back);
      }
    }
  }
  w->setRow(m.row());
  w->setCol(m.col());
  w->setRowSel(m.rowSel());
  w->setColSel(m.colSel());
}

void FormRegs::Pull(int g) {
  const Grid* w = grids_[static_cast<std::size_t>(g)];
  GridModel& m = model_->grids[static_cast<std::size_t>(g)];
  m.setRow(w->row());
  m.setCol(w->col());
  m.setRowSel(w->rowSel());
  m.setColSel(w->colSel());
}

void FormRegs::Sync() {
  syncing_ = true;
  for (int g = 0; g < 3; ++g) Push(g);
  syncing_ = false;
  const ProcREGS& m = *model_;
  setWindowTitle(Q(m.caption));
  labelName_[1]->setText(Q(m.labelName1));
  label1_->setText(Q(m.label1));
  commands_[2]->setEnabled(m.saveEnabled);
  for (int g = 0; g < 3; ++g) {
    const auto& heads = m.colHeads[static_cast<std::size_t>(g)];
    auto& panels = colPanels_[static_cast<std::size_t>(g)];
    for (std::size_t c = 0; c < panels.size(); ++c) panels[c]->setCaption(c < heads.size() ? heads[c] : std::string());
    auto& rows = rowPanels_[static_cast<std::size_t>(g)];
    for (std::size_t r = 0; r < rows.size(); ++r) rows[r]->setCaption(r < m.rowHeads.size() ? m.rowHeads[r] : std::string());
  }
  areas_[GridBreakdown]->setVisible(m.breakdownShown);
  PlaceAreas();
  for (int g = 0; g < 3; ++g) Panel(g);
  funLine_->update();
  msgLine_->update();
}

void FormRegs::PlaceAreas() {
  const ProcREGS& m = *model_;
  const int n = m.n;
  int x = 4;
  for (int g : {int(GridPrices), int(GridVolume), int(GridBreakdown)}) {
    const GridModel& gm = m.grids[static_cast<std::size_t>(g)];
    int width = 0;
    for (int c = 0; c < gm.cols(); ++c) width += TwipsToPixels(gm.colWidth(c));
    QWidget* area = areas_[static_cast<std::size_t>(g)];
    const int headRows = g == GridPrices ? 0 : 1;  // the price grid hides its totals row
    const int height = kRowPixels + (n + headRows) * kRowPixels;
    const int top = g == GridBreakdown ? kAreasTop + n * 15 + 45 : kAreasTop;
    const int left = g == GridBreakdown ? 4 : x;
    area->setGeometry(left, top, kHeadWidth + width + 2, height + 2);
    if (g != GridBreakdown) x += kHeadWidth + width + 8;
    corners_[static_cast<std::size_t>(g)]->setGeometry(0, 0, kHeadWidth, kRowPixels);
    grids_[static_cast<std::size_t>(g)]->setGeometry(kHeadWidth, kRowPixels, width + 2, height - kRowPixels + 2);
    auto& cols = colPanels_[static_cast<std::size_t>(g)];
    int cx = kHeadWidth;
    for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
      const bool shows = c < gm.cols();
      cols[static_cast<std::size_t>(c)]->setVisible(shows);
      if (!shows) continue;
      const int w = TwipsToPixels(gm.colWidth(c));
      cols[static_cast<std::size_t>(c)]->setGeometry(cx, 0, w, kRowPixels);
      cx += w;
    }
    auto& rows = rowPanels_[static_cast<std::size_t>(g)];
    int ry = kRowPixels;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
      const bool shows = r <= n && gm.rowHeight(r) > 0;
      rows[static_cast<std::size_t>(r)]->setVisible(shows);
      if (!shows) continue;
      rows[static_cast<std::size_t>(r)]->setGeometry(0, ry, kHeadWidth, kRowPixels);
      ry += kRowPixels;
    }
  }
}

void FormRegs::Panel(int g) {
  if (g < 0 || g > 2) return;
  Pull(g);
  const ProcREGS::Heads h = model_->Panel(g);
  auto& cols = colPanels_[static_cast<std::size_t>(g)];
  for (std::size_t c = 0; c < cols.size(); ++c)
    cols[c]->setBevelOuter(c < h.colPressed.size() && h.colPressed[c] ? BevelInset : BevelRaised);
  auto& rows = rowPanels_[static_cast<std::size_t>(g)];
  for (std::size_t r = 0; r < rows.size(); ++r)
    rows[r]->setBevelOuter(r < h.rowPressed.size() && h.rowPressed[r] ? BevelInset : BevelRaised);
}

void FormRegs::Blink() {
  const QColor face = palette().color(QPalette::Button);
  for (auto& rows : rowPanels_)
    for (std::size_t r = 0; r < rows.size(); ++r)
      rows[r]->setBackColor(static_cast<int>(r) == model_->markedRow ? QColor(128, 128, 128) : face);
}

// ---- Public routines ----------------------------------------------------------------------------

void FormRegs::RegsKey(int code) {
  QPointer<FormRegs> self(this);
  model_->RegsKey(code, KeyShiftState());
  if (self) Sync();
}

void FormRegs::RegsGot(int date) {
  model_->RegsGot(date);
  Sync();
}

void FormRegs::FunSet(int shift) {
  model_->FunSet(shift);
  funLine_->update();
}

// ---- Keys ----------------------------------------------------------------------------------------

int FormRegs::FocusedGrid() const {
  QWidget* focus = focusWidget();
  for (int g = 0; g < 3; ++g)
    if (focus == grids_[static_cast<std::size_t>(g)]) return g;
  return -1;
}

bool FormRegs::GridKeyDown(int g, int key, int shift) {
  FunSet(shift);
  const int vk = VirtualKey(key);
  const int mapped = vk >= 1 && vk <= 255 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
  if (mapped == 0) return false;
  if (dateHand_->isVisible()) {
    if (mapped == KeyCodes.PageDown || mapped == KeyCodes.PageUp) {
      model_->dateText = qStringToCp932(dateText_->text());
      model_->DateStep(mapped == KeyCodes.PageDown ? -1 : 1);
      dateText_->setText(Q(model_->dateText));
      return true;
    }
    return false;
  }
  Pull(g);
  QPointer<FormRegs> self(this);
  bool used = true;
  if (MovingKey(mapped))
    used = model_->GridKeyDown(g, mapped, shift);
  else
    model_->RegsKey(mapped, shift);
  if (self) Sync();
  return used;
}

void FormRegs::GridKeyPress(int g, int ch) {
  if (ch == 27) {
    Escape();
    return;
  }
  Pull(g);
  QPointer<FormRegs> self(this);
  model_->GridChar(g, ch);
  if (self) Sync();
}

void FormRegs::Escape() {
  if (dateHand_->isVisible())
    DateHide();
  else
    commands_[1]->click();
}

void FormRegs::DateHide() {
  dateHand_->hide();
  model_->datePanel = false;
  model_->hooks.FocusGrid(model_->activeGrid);
}

void FormRegs::keyPressEvent(QKeyEvent* event) {
  const int shift = KeyShiftState(event->modifiers());
  FunSet(shift);
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    Escape();
    return;
  }
  const int vk = VirtualKey(key, event->modifiers() & Qt::KeypadModifier);
  const int mapped = vk >= 1 && vk <= 255 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
  QPointer<FormRegs> self(this);
  if (dateHand_->isVisible()) {
    if (mapped == KeyCodes.PageDown || mapped == KeyCodes.PageUp) {
      model_->dateText = qStringToCp932(dateText_->text());
      model_->DateStep(mapped == KeyCodes.PageDown ? -1 : 1);
      dateText_->setText(Q(model_->dateText));
      return;
    }
    QWidget::keyPressEvent(event);
    return;
  }
  if (mapped != 0) {
    model_->RegsKey(mapped, shift);
  } else {
    const std::string text = qStringToCp932(event->text());
    if (text.size() != 1 || static_cast<unsigned char>(text[0]) < 32) {
      QWidget::keyPressEvent(event);
      return;
    }
    model_->GridChar(-1, static_cast<unsigned char>(text[0]));
  }
  if (self) Sync();
}

void FormRegs::keyReleaseEvent(QKeyEvent* event) {
  FunSet(KeyShiftState(event->modifiers()));
  QWidget::keyReleaseEvent(event);
}

bool FormRegs::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == dateText_ && type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp || key->key() == Qt::Key_Escape) {
      keyPressEvent(key);
      return true;
    }
    return false;
  }
  if (watched != funLine_ && watched != msgLine_) return false;
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
  auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return true;
  const bool fun = watched == funLine_;
  const bool press = type == QEvent::MouseButtonPress;
  const QPointF at = mouse->position();
  CellScreen& cells = fun ? *funCells_ : *msgCells_;
  const int code = fun ? FunLineHit(at.y(), at.x(), press ? 0 : 7, cells) : MsgLineHit(at.y(), at.x(), press ? 0 : 5, cells);
  static_cast<PictureWidget*>(watched)->update();
  if (!press && code != 0) {
    if (code == 27)
      Escape();
    else
      RegsKey(code);
  }
  return true;
}

// ---- The edit menu --------------------------------------------------------------------------------

EditTarget::Copied FormRegs::EditCopy() {
  Copied c;
  const int g = FocusedGrid();
  if (g < 0) return c;
  c.text = GridCopy(*grids_[static_cast<std::size_t>(g)]);
  c.enablePaste = true;
  Pull(g);
  return c;
}

EditTarget::Copied FormRegs::EditCut() {
  Copied c;
  const int g = FocusedGrid();
  if (g < 0) return c;
  Pull(g);
  c.text = model_->Cut(g);
  c.enablePaste = true;
  Sync();
  return c;
}

bool FormRegs::EditPaste(const std::string& text) {
  const int g = FocusedGrid();
  if (g < 0) return false;
  Pull(g);
  const bool pasted = model_->Paste(g, text);
  Sync();
  grids_[static_cast<std::size_t>(g)]->setFocus();
  return pasted;
}

// ---- Placement, activation, unload ------------------------------------------------------------------

void FormRegs::Place() {
  QWidget* outer = Outer();
  if (!PlaceRestore(outer, stem_, QSize(300, 150), stem_ != "Regs")) {
    if (QWidget* area = outer->parentWidget())
      outer->move(std::max(0, (area->width() - outer->width()) / 2), std::max(0, (area->height() - outer->height()) / 2));
  }
}

void FormRegs::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  Place();
  model_->hooks.FocusGrid(model_->activeGrid);
}

void FormRegs::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    WindowActivate(this, FocusedGrid() >= 0, true, !clipboardText().isEmpty());
    RegsMenuList();
  }
}

void FormRegs::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  funLine_->setGeometry(0, 2, w, CellHeight);
  msgLine_->setGeometry(0, h - 32 - CellHeight - 2, w, CellHeight);
  if (FormTooSmall(this)) return;
  const int buttonsTop = h - 39;
  commands_[2]->move(w - 216, buttonsTop);
  commands_[0]->move(w - 144, buttonsTop);
  commands_[1]->move(w - 72, buttonsTop);
  CheckFilePlace(checkFile_, buttonsTop);
  dateHand_->move(w - 216, h - 60 - 8);
}

void FormRegs::closeEvent(QCloseEvent* event) {
  if (!unloaded_ && model_->saveEnabled) {
    const int answer = ChkMsgBox(2, 1);
    if (answer == 1) {
      model_->Save();
      Sync();
      if (model_->saveEnabled) {  // a month could not be written: the window stays
        event->ignore();
        return;
      }
    } else if (answer == 2) {
      model_->saveEnabled = false;
    } else {
      event->ignore();
      return;
    }
  }
  if (!unloaded_) {
    unloaded_ = true;
    PlaceStore(Outer(), stem_);
    CheckFileStore(checkFile_, "Regs.FileValue");
    WindowRemove(this);
  }
  QWidget::closeEvent(event);
}

}  // namespace zano
