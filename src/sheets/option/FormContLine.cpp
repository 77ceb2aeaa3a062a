// The option price list window.
#include "option/FormContLine.h"

#include "Cp932.h"
#include "Grid.h"
#include "Panel3D.h"
#include "Picture.h"
#include "program/FrameState.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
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
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

constexpr int kGridIndex[2] = {0, 2};
constexpr int kGridTop = 22;

}  // namespace

QWidget* ContLineShow(const ContLineArgs& args) {
  auto* form = new FormContLine(args);
  ShowChild(form);
  return form;
}

FormContLine::FormContLine(const ContLineArgs& args, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormContLine"));
  setWindowTitle(QStringLiteral("オプション価格一覧"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);

  funLine_ = LinePicture(this, "FunLine");
  msgLine_ = LinePicture(this, "MsgLine");
  for (PictureWidget* line : {funLine_, msgLine_}) line->installEventFilter(this);
  funCells_ = std::make_unique<CellScreen>(funLine_->picture());
  msgCells_ = std::make_unique<CellScreen>(msgLine_->picture());
  model_.Attach(funCells_.get(), msgCells_.get());

  hand_ = WideHand(this);
  hand_->setFont(ScreenFontAt(12));
  QPalette fore = hand_->palette();
  fore.setColor(QPalette::WindowText, Colors().ListForeColor);
  hand_->setPalette(fore);
  labelName_ = HeadingLabels(hand_, "LabelName", QColor(0, 128, 0));
  for (QLabel* label : labelName_) label->move(6, 3);
  const int cols[2] = {8, 3};
  for (int i = 0; i < 2; ++i) {
    auto* area = new HeadGrid(hand_, kGridIndex[i], cols[i]);
    grids_[static_cast<std::size_t>(i)] = area;
    Grid* grid = area->grid();
    const int g = kGridIndex[i];
    grid->Click = [this, i, g, grid] {
      if (syncing_) return;
      Pull(i);
      model_.Click(g, grid->row(), grid->col());
      Sync();
    };
    grid->RowColChange = [this, i, grid] {
      if (syncing_) return;
      Grid* partner = grids_[static_cast<std::size_t>(1 - i)]->grid();
      partner->setTopRow(grid->topRow());
      labelName_[1]->setText(Q(model_.Heading(grid->row())));
    };
    grid->Scroll = [this, i, grid] {
      if (syncing_) return;
      grids_[static_cast<std::size_t>(1 - i)]->grid()->setTopRow(grid->topRow());
    };
    grid->KeyDown = [this](int key, int shift) {
      model_.FunSet(shift);
      funLine_->update();
      const int vk = VirtualKey(key);
      const int mapped = vk >= 1 && vk <= 255 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
      if (mapped != KeyCodes.Home && mapped != KeyCodes.End) return false;
      Run(mapped, shift);
      return true;
    };
    grid->KeyPress = [this, i](int ch) {
      if (ch == 13) {
        Pull(i);
        if (model_.EnterMove(kGridIndex[i])) Sync();
      } else if (ch >= 32 && ch < 127) {
        Run(ch, KeyShiftState());
      }
    };
    grid->KeyUp = [this](int, int shift) {
      model_.FunSet(shift);
      funLine_->update();
    };
    area->corner()->setCaption(std::string());
    area->ColumnClick = [this, i, grid](int c) {
      Pull(i);
      model_.WholeColumn(kGridIndex[i], c);
      Sync();
      grid->setFocus();
    };
    area->CornerClick = [this, i, grid] {
      Pull(i);
      model_.WholeGrid(kGridIndex[i]);
      Sync();
      grid->setFocus();
    };
    grid->GotFocus = [this, g] { focused_ = g; };
    grid->MouseDown = [](int button, int, int, int) {
      if (button == 2 && Frame().MenuPop) Frame().MenuPop();
    };
  }
  // The days take the height left and scroll together: the volume grid carries the bar.
  grids_[0]->SetScrolling(false);
  grids_[1]->SetScrolling(true);

  for (int i = 0; i < 3; ++i) {
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("PictureMsg_%1").arg(i));
    if (i > 0) {
      strip->setFrameShape(QFrame::HLine);
      strip->setFixedHeight(1);
    }
    pictureMsg_[static_cast<std::size_t>(i)] = strip;
  }
  checkFile_ = CheckFileMake(this, "ContLine.FileValue");
  connect(checkFile_, &QCheckBox::toggled, this, [this](bool on) { model_.checkFile = on; });
  const char* captions[] = {"OK", "閉じる", "更新(&R)"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
    b->setObjectName(QStringLiteral("CommandEsc_%1").arg(i));
    b->resize(66, 26);
    b->setFocusPolicy(Qt::TabFocus);
    commands_[static_cast<std::size_t>(i)] = b;
  }
  connect(commands_[0], &QPushButton::clicked, this, [this] { Outer()->close(); });
  connect(commands_[1], &QPushButton::clicked, this, [this] { Outer()->close(); });
  connect(commands_[2], &QPushButton::clicked, this, [this] {
    commands_[0]->setFocus();
    model_.loadFlags = 3;
    model_.ContLineGot();
    Sync();
  });

  dateBox_ = new DateBox(this, true);
  dateBox_->Ok = [this](int d) {
    model_.DateOk(d);
    Sync();
  };
  dateBox_->Keep = [](int) {};
  dateBox_->Closed = [this] {
    if (Grid* grid = GridAt(focused_)) grid->setFocus();
  };

  model_.hooks.OpenDateBox = [this](int d) { dateBox_->Open(d); };
  model_.hooks.Unload = [this] {
    // Never from inside the event that is loading the window.
    QPointer<FormContLine> self(this);
    QTimer::singleShot(0, [self] {
      if (self) self->Outer()->close();
    });
  };

  model_.Load(args);
  model_.checkFile = checkFile_->isChecked();
  const std::string caption = RightTrim(CodeName(model_.label));
  setWindowTitle(Q("オプション価格一覧("_sj + caption + ")"));
  WindowAdd("権利行使価格("_sj + caption + ") #ContLine" + std::to_string(args.choice) + "," + model_.label, this);
  const FormState& forms = Forms();
  SetFirstSize(this, QSize(TwipsToPixels(forms.FormAddWidth + 8400), TwipsToPixels(forms.FormAddHeight + 5250)));
  OnActivation(this, [this] { Activated(); });
}

FormContLine::~FormContLine() {
  if (!unloaded_) WindowRemove(this);
}

QWidget* FormContLine::Outer() const { return OuterWindow(this); }

Grid* FormContLine::GridAt(int index) const {
  for (int i = 0; i < 2; ++i)
    if (kGridIndex[i] == index) return grids_[static_cast<std::size_t>(i)]->grid();
  return nullptr;
}

void FormContLine::Pull(int slot) {
  grids_[static_cast<std::size_t>(slot)]->Pull(model_.grid(kGridIndex[slot]));
}

EditTarget::Copied FormContLine::EditCopy() {
  Copied c;
  if (Grid* grid = GridAt(focused_)) c.text = GridCopy(*grid);
  return c;
}

void FormContLine::ContLineKey(int code) { Run(code, KeyShiftState()); }

void FormContLine::Run(int code, int shift) {
  QPointer<FormContLine> self(this);
  for (int i = 0; i < 2; ++i) Pull(i);
  model_.ContLineKey(code, shift);
  if (!self) return;
  Sync();
}

void FormContLine::Sync() {
  syncing_ = true;
  grids_[0]->Push(model_.rows.prices);
  // Column 0 of both grids is the day.
  std::vector<std::string> heads{"月日"_sj};
  heads.insert(heads.end(), model_.rows.heads.begin(), model_.rows.heads.end());
  grids_[0]->SetHeads(heads, {});
  grids_[1]->Push(model_.rows.volume);
  grids_[1]->SetHeads({"月日"_sj, "出来高"_sj, "取組高"_sj}, {});
  labelName_[1]->setText(Q(model_.labelName1));
  syncing_ = false;
  Layout();
  funLine_->update();
  msgLine_->update();
}

void FormContLine::Layout() {
  const int w = width(), h = height();
  WideHandPlace(hand_, QRect(0, 16, w, std::max(0, h - 32 - 38)), grids_[0]->width() + 8 + grids_[1]->width());
  grids_[0]->move(0, kGridTop);
  grids_[1]->move(grids_[0]->width() + 8, kGridTop);
  const int gridHeight = std::max(60, hand_->height() - kGridTop - 4);
  for (HeadGrid* area : grids_) area->resize(area->width(), gridHeight);
}

void FormContLine::keyPressEvent(QKeyEvent* event) {
  const int shift = KeyShiftState(*event);
  model_.FunSet(shift);
  funLine_->update();
  if (dateBox_->isVisible()) {
    QWidget::keyPressEvent(event);
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    commands_[1]->click();
    return;
  }
  const int code = ListKeyCode(*event);
  if (code != 0) {
    Run(code, shift);
    return;
  }
  const std::string text = qStringToCp932(event->text());
  const int ch = text.size() == 1 ? static_cast<unsigned char>(text[0]) : 0;
  if (ch >= 32 && ch < 127) {
    Run(ch, shift);
    return;
  }
  QWidget::keyPressEvent(event);
}

void FormContLine::keyReleaseEvent(QKeyEvent* event) {
  model_.FunSet(KeyShiftState(*event));
  funLine_->update();
  QWidget::keyReleaseEvent(event);
}

bool FormContLine::eventFilter(QObject* watched, QEvent* event) {
  const int code = LinesClick(watched, event, funLine_, msgLine_, *funCells_, *msgCells_);
  if (code < 0) return false;
  if (code == 27)
    commands_[1]->click();
  else if (code != 0)
    ContLineKey(code);
  return true;
}

void FormContLine::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  PlaceOrCentre(Outer(), "ContLine", false);
  model_.ContLineGot();
  Sync();
}

void FormContLine::Activated() {
  WindowActivate(this, true, false, false);
  model_.ContLineGot();
  Sync();
}

void FormContLine::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  funLine_->setGeometry(0, 0, w, CellHeight);
  msgLine_->setGeometry(0, h - 16, w, CellHeight);
  if (FormTooSmall(this)) return;
  CommandEscPlace(this, true);
  pictureMsg_[0]->setGeometry(0, h - 38, w, 22);
  pictureMsg_[1]->setGeometry(0, h - 16, w, 1);
  pictureMsg_[2]->setGeometry(0, h - 15, w, 1);
  CheckFilePlace(checkFile_, h - 39);
  model_.lineWidth = w / CellWidth;
  model_.lineRedraw = true;
  Layout();
  dateBox_->move(std::max(0, w - dateBox_->width() - 8), h - 80);
  if (placed_) {
    model_.ContLineGot();
    Sync();
  }
  for (QPushButton* b : commands_) b->raise();
  dateBox_->raise();
}

void FormContLine::closeEvent(QCloseEvent* event) {
  if (!unloaded_) {
    unloaded_ = true;
    PlaceStore(Outer(), "ContLine");
    CheckFileStore(checkFile_, "ContLine.FileValue");
    WindowRemove(this);
  }
  QWidget::closeEvent(event);
}

}  // namespace zano
