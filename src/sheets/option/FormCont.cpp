// The option price board window.
#include "option/FormCont.h"

#include "Cp932.h"
#include "Grid.h"
#include "Panel3D.h"
#include "program/FrameState.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "text/ByteStrings.h"
#include "windows/FormHelpers.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

constexpr int kGridIndex[4] = {0, 2, GridOptions, GridOptionVolume};
constexpr int kGridTop = 24;

}  // namespace

QWidget* ContShow(int level, int rec, int date, int tuki, int choice) {
  auto* form = new FormCont(level, rec, date, tuki, choice);
  ShowChild(form);
  return form;
}

FormCont::FormCont(int level, int record, int date, int tuki, int choice, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormCont"));
  setWindowTitle(QStringLiteral("オプション価格"));
  setAttribute(Qt::WA_DeleteOnClose);
  setFocusPolicy(Qt::StrongFocus);

  hand_ = new QWidget(this);
  hand_->setObjectName(QStringLiteral("HAND"));
  hand_->setFont(ScreenFontAt(12));
  labelName_ = HeadingLabels(hand_, "LabelName", QColor(0, 128, 0));
  for (QLabel* label : labelName_) label->move(6, 3);
  const int cols[4] = {7, 2, 10, 3};
  for (int i = 0; i < 4; ++i) {
    auto* area = new HeadGrid(hand_, kGridIndex[i], cols[i]);
    grids_[static_cast<std::size_t>(i)] = area;
    Grid* grid = area->grid();
    const int g = kGridIndex[i];
    grid->Click = [this, g, grid] {
      if (syncing_ || (g != GridOptions && g != GridOptionVolume)) return;
      if (model_.grids.Click(g, grid->row(), grid->col(), model_.board)) Sync();
    };
    grid->KeyDown = [this](int key, int shift) {
      const int vk = VirtualKey(key);
      const int mapped = vk >= 1 && vk <= 255 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
      const auto& k = KeyCodes;
      if (mapped == 0 || mapped == k.Left || mapped == k.Right || mapped == k.Up || mapped == k.Down) return false;
      ContKey(mapped, (shift & 2) != 0);
      return true;
    };
    grid->GotFocus = [this, g] { focused_ = g; };
    grid->MouseDown = [](int button, int, int, int) {
      if (button == 2 && Frame().MenuPop) Frame().MenuPop();
    };
    if (g == 0 || g == 2)
      area->RowClick = [this](int r) {
        model_.MonthHeadClick(r);
        Sync();
      };
  }
  // The volume grid follows the price grid one row behind, and back.
  grids_[2]->grid()->Scroll = [this] {
    if (syncing_) return;
    model_.grids.options.setTopRow(grids_[2]->grid()->topRow());
    model_.grids.Scrolled(GridOptions);
    Sync();
  };
  grids_[3]->grid()->Scroll = [this] {
    if (syncing_) return;
    model_.grids.optionVolume.setTopRow(grids_[3]->grid()->topRow());
    model_.grids.Scrolled(GridOptionVolume);
    Sync();
  };

  checkFile_ = CheckFileMake(this, "Cont.FileValue");
  const char* captions[] = {"OK", "閉じる", "更新(&R)"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
    b->setObjectName(QStringLiteral("CommandEsc_%1").arg(i));
    b->resize(66, 26);
    b->setFocusPolicy(Qt::TabFocus);
    commands_[static_cast<std::size_t>(i)] = b;
  }
  connect(commands_[0], &QPushButton::clicked, this, [this] { ContKey(KeyCodes.F1); });
  connect(commands_[1], &QPushButton::clicked, this, [this] { Outer()->close(); });
  connect(commands_[2], &QPushButton::clicked, this, [this] {
    model_.reload = true;
    model_.ContGot();
    Sync();
  });

  model_.Load(level, record, date, tuki, choice);
  stem_ = "Cont" + model_.label;
  const std::string caption = RightTrim(CodeName(model_.label));
  setWindowTitle(Q("オプション価格("_sj + caption + ")"));
  WindowAdd("オプション価格("_sj + caption + ") #Cont" + std::to_string(choice) + "," + model_.label, this);
  const FormState& forms = Forms();
  resize(TwipsToPixels(forms.FormAddWidth + 8400), TwipsToPixels(forms.FormAddHeight + 5250));
}

FormCont::~FormCont() {
  if (!unloaded_) WindowRemove(this);
}

QWidget* FormCont::Outer() const { return OuterWindow(this); }

Grid* FormCont::GridAt(int index) const {
  for (int i = 0; i < 4; ++i)
    if (kGridIndex[i] == index) return grids_[static_cast<std::size_t>(i)]->grid();
  return nullptr;
}

EditTarget::Copied FormCont::EditCopy() {
  Copied c;
  if (Grid* grid = GridAt(focused_)) c.text = GridCopy(*grid);
  return c;
}

void FormCont::ContKey(int code, bool ctrl) {
  model_.ContKey(code, ctrl);
  Sync();
}

void FormCont::Sync() {
  syncing_ = true;
  GridModel* models[4] = {&model_.grids.grid(0), &model_.grids.grid(2), &model_.grids.options,
                          &model_.grids.optionVolume};
  const std::vector<std::string> none;
  const DayGrids& upper = model_.grids.upper;
  grids_[0]->Push(*models[0]);
  grids_[0]->SetHeads(upper.colHeads[GridPrices], upper.rowHeads);
  grids_[1]->Push(*models[1]);
  grids_[1]->SetHeads(upper.colHeads[GridVolume], upper.rowHeads);
  grids_[2]->Push(*models[2]);
  grids_[2]->SetHeads(model_.grids.optionHeads, none);
  grids_[3]->Push(*models[3]);
  grids_[3]->SetHeads({"出来高"_sj, "取組高"_sj}, none);
  grids_[0]->Mark(model_.selected);
  grids_[1]->Mark(model_.selected);
  labelName_[1]->setText(Q(upper.labelName1));
  syncing_ = false;
  Layout();
}

void FormCont::Layout() {
  const int w = width(), h = height();
  hand_->setGeometry(0, 0, w, std::max(0, h - 40));
  grids_[0]->move(0, kGridTop);
  grids_[1]->move(grids_[0]->width(), kGridTop);
  // The option half starts below the months, one row of 15 pixels each.
  const int lower = kGridTop + 15 * model_.board.iTUKI + 45;
  const int height = std::max(60, hand_->height() - lower - 4);
  grids_[2]->move(0, lower);
  grids_[3]->move(grids_[2]->width(), lower);
  for (int i : {2, 3}) grids_[static_cast<std::size_t>(i)]->resize(grids_[static_cast<std::size_t>(i)]->width(), height);
}

void FormCont::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Outer()->close();
    return;
  }
  const int code = ListKeyCode(*event);
  if (code == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  ContKey(code, (event->modifiers() & Qt::ControlModifier) != 0);
}

void FormCont::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  PlaceOrCentre(Outer(), stem_, false);
  model_.ContGot();
  Sync();
}

void FormCont::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) WindowActivate(this, true, false, false);
}

void FormCont::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (FormTooSmall(this)) return;
  CommandEscPlace(this, true);
  CheckFilePlace(checkFile_, height() - 39);
  Layout();
  for (QPushButton* b : commands_) b->raise();
}

void FormCont::closeEvent(QCloseEvent* event) {
  if (!unloaded_) {
    unloaded_ = true;
    PlaceStore(Outer(), stem_);
    CheckFileStore(checkFile_, "Cont.FileValue");
    WindowRemove(this);
  }
  QWidget::closeEvent(event);
}

}  // namespace zano
