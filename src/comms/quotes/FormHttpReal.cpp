// The intraday quotes window.
#include "quotes/FormHttpReal.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/ListWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace zano {

using namespace literals;

namespace {

// Grid 0 as designed: the panels line up from it.
constexpr int kGridLeft = 4, kGridTop = 14;
// In pixels, and wide enough for what the strip holds: the list of 260 and two buttons of 60, the
// last one ending at 390.
constexpr int kBrokerStrip = 400;
// In twips, as are the row heights. Measure turns both into pixels for the panel's size, and
// widens the columns when the font needs it.
constexpr int kColWidths[kRealCols] = {450, 540, 540, 540, 540, 540, 540, 540, 630};
constexpr int kRowHeights[kRealRows] = {225, 165, 225, 225, 225, 225, 225};
// From 9:30 to 16:30 every 5 minutes, in the order of the five boxes; used until the window has
// stored settings of its own.
constexpr int kTimeDefaults[5] = {9, 30, 16, 30, 5};
// In the same order as the boxes and the defaults, since one index serves all three.
const char* const kTimeKeys[5] = {"Real.TimeH1", "Real.TimeM1", "Real.TimeH2", "Real.TimeM2", "Real.TimeMW"};

QString Q(const std::string& text) { return cp932ToQString(text); }

}  // namespace

// The order matters: the font is measured before the first panel is made from its sizes, and Load
// runs last of all the building because it fills and reads nearly every control.
FormHttpReal::FormHttpReal(QWidget* parent)
    : ListWindowShell(parent, "FormHttpReal", "相場速報", Chars::Printable, false), inet1_(new Inet(this)) {
  // Without tracking, moves arrive only while a button is held, and the hidden lines could not
  // come up when the pointer nears an edge.
  setMouseTracking(true);
  inet1_->setObjectName(QStringLiteral("Inet1"));
  SetFirstSize(this, QSize(TwipsToPixels(Forms().FormAddWidth + 8400), TwipsToPixels(Forms().FormAddHeight + 5250)));

  for (QWidget* line : {static_cast<QWidget*>(funLine_), static_cast<QWidget*>(msgLine_)}) line->setMouseTracking(true);

  // HAND is the fixed opening and ROLL the longer sheet moved behind it. The panels are children
  // of ROLL, so Qt clips them to the opening.
  HAND = new QWidget(this);
  HAND->setObjectName(QStringLiteral("HAND"));
  ROLL = new QWidget(HAND);
  ROLL->setObjectName(QStringLiteral("ROLL"));
  // The quotes' keys arrive here: the grids refuse the focus and a click on one passes it to ROLL.
  ROLL->setFocusPolicy(Qt::StrongFocus);
  ROLL->setMouseTracking(true);
  ROLL->installEventFilter(this);
  Measure();
  VScroll1 = new QScrollBar(Qt::Vertical, HAND);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->setRange(0, 0);
  // The bar does not scroll by itself; each change of its value moves the sheet to the place
  // RealRollTop works out.
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) {
    ROLL->move(0, RealRollTop(HAND->height(), ROLL->height(), VScroll1->maximum(), value));
  });

  for (std::size_t i = 0; i < 2; ++i) {
    PictureMsg[i] = new QFrame(this);
    PictureMsg[i]->setObjectName(QStringLiteral("PictureMsg_%1").arg(i + 1));
    PictureMsg[i]->setFrameShape(QFrame::HLine);
  }
  Picture1 = new QWidget(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  ComboMenu = new QComboBox(Picture1);
  ComboMenu->setObjectName(QStringLiteral("ComboMenu"));
  ComboMenu->setGeometry(0, 0, 260, 22);
  ComboMenu->installEventFilter(this);
  const char* menus[2] = {"編集", "保存"};
  for (std::size_t i = 0; i < 2; ++i) {
    CommandMenu[i] = new QPushButton(QString::fromUtf8(menus[i]), Picture1);
    CommandMenu[i]->setObjectName(QStringLiteral("CommandMenu_%1").arg(i));
    CommandMenu[i]->setGeometry(266 + 64 * static_cast<int>(i), 0, 60, 22);
  }
  CommandMenu[1]->setEnabled(false);
  // `activated` is sent for the user's picks and not for setCurrentIndex, so Load has to call
  // BrokerClick itself.
  connect(ComboMenu, &QComboBox::activated, this, [this] { BrokerClick(); });
  connect(ComboMenu, &QComboBox::editTextChanged, this, [this](const QString& text) {
    CommandMenu[0]->setEnabled(!text.isEmpty() && text != QStringLiteral("なし"));
  });
  connect(CommandMenu[0], &QPushButton::clicked, this, [this] { Edit(); });

  PictureLine = new QWidget(this);
  PictureLine->setObjectName(QStringLiteral("PictureLine"));
  LabelInfo = new QLabel(PictureLine);
  LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
  PictureInfo = new QWidget(this);
  PictureInfo->setObjectName(QStringLiteral("PictureInfo"));
  const char* options[2] = {"自動取得しない", "自動取得する"};
  for (std::size_t i = 0; i < 2; ++i) {
    OptionTime[i] = new QRadioButton(QString::fromUtf8(options[i]), PictureInfo);
    OptionTime[i]->setObjectName(QStringLiteral("OptionTime_%1").arg(i));
    OptionTime[i]->setGeometry(static_cast<int>(i) * 110, 0, 108, 22);
    connect(OptionTime[i], &QRadioButton::clicked, this, [this, i] { OptionClick(i == 1); });
  }
  // "（ ## 時 ## 分～ ## 時 ## 分まで ## 分間隔）"
  const char* after[5] = {"時", "分～", "時", "分まで", "分間隔）"};
  auto* open = new QLabel(QStringLiteral("（"), PictureInfo);
  open->setGeometry(222, 0, 14, 22);
  // Each box is 24 wide and its label starts 26 after the box's left edge. The first box stands at
  // 236 and its label at 262; a label 16 wide puts the next box at 278. The label's width is
  // measured so that its text shows whole in the font used.
  int x = 236;
  for (std::size_t i = 0; i < 5; ++i) {
    TextTime[i] = new QLineEdit(PictureInfo);
    TextTime[i]->setObjectName(QStringLiteral("TextTime_%1").arg(i));
    TextTime[i]->setMaxLength(2);
    TextTime[i]->setAlignment(Qt::AlignRight);
    TextTime[i]->setGeometry(x, 0, 24, 22);
    TextTime[i]->installEventFilter(this);
    auto* label = new QLabel(QString::fromUtf8(after[i]), PictureInfo);
    const int w = label->fontMetrics().horizontalAdvance(label->text()) + 4;
    label->setGeometry(x + 26, 0, w, 22);
    x += 26 + w;
  }
  // The strip ends with the last label, wherever the measured widths have put it.
  PictureInfo->resize(x, 22);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // One tick a minute; whether a tick starts a fetch is decided in TimerTick from the boxes.
  Timer1->setInterval(60000);
  connect(Timer1, &QTimer::timeout, this, [this] { TimerTick(RealNow()); });

  const char* buttons[3] = {"ダウンロード開始", "閉じる", "更新(&R)"};
  for (std::size_t i = 0; i < 3; ++i) {
    CommandEsc[i] = new QPushButton(QString::fromUtf8(buttons[i]), this);
    CommandEsc[i]->setObjectName(QStringLiteral("CommandEsc_%1").arg(i));
    CommandEsc[i]->resize(i == 0 ? 120 : 66, 24);
  }
  // Esc reaches the window from every control of it (Escape), at once: a shortcut would
  // press the button only after its animation.
  connect(CommandEsc[0], &QPushButton::clicked, this, [this] { ReadHttp(); });
  connect(CommandEsc[1], &QPushButton::clicked, this, [this] { Close(); });
  connect(CommandEsc[2], &QPushButton::clicked, this, [this] { Reread(); });

  // Never shown: it holds whether the function and message lines are hidden. RealKey switches it,
  // and its value is kept between sessions.
  CheckLine = new QCheckBox(this);
  CheckLine->setObjectName(QStringLiteral("CheckLine"));
  CheckLine->hide();

  // One panel's controls exist from the start, hidden until Layout has a product to show in them.
  Panel(0);
  Load();
  OnActivation(
      this,
      [this] {
        WindowActivate(this, false, false, false);
        // Redraws the lines on activation; when they are switched off they are hidden again right
        // after.
        RealGot(Zano().TradeDate);
        if (CheckLine->isChecked()) HideLines();
      },
      [this] {
        if (CheckLine->isChecked()) HideLines();
      });
}

FormHttpReal::~FormHttpReal() = default;

// ---- Load and unload ---------------------------------------------------------------------------

void FormHttpReal::Load() {
  RecentAdd(utf8ToCp932(kRealListText));
  WindowAdd(utf8ToCp932(kRealListText), this);
  Registry& reg = Reg();
  // The close stores this key even without a broker, as 0, so an empty value means that nothing
  // has been stored yet. All five times then come from the defaults rather than from empty
  // settings.
  const bool saved = !reg.RegGet("Real.Code").empty();
  for (std::size_t i = 0; i < 5; ++i)
    TextSetInt(TextTime[i], static_cast<std::int16_t>(saved ? ValInt(reg.RegGet(kTimeKeys[i])) : kTimeDefaults[i]));
  const bool automatic = SettingBool(reg.RegGet("Real.Time"), false);
  OptionTime[automatic ? 1 : 0]->setChecked(true);
  // Called directly because setChecked does not send `clicked`; without it the timer and the boxes
  // would not follow the stored choice.
  OptionClick(automatic);
  const std::string line = reg.RegGet("Real.CheckLine");
  if (!line.empty()) CheckLine->setChecked(ValInt(line) != 0);
  // The key logic works on this copy and RealKey writes it back to the check box, so both must
  // start out equal.
  sel_.linesHidden = CheckLine->isChecked();

  std::string unread;
  brokers_ = RealBrokers(RealFolder(), &unread);
  if (!unread.empty())
    tellUser(windowTitle(), cp932ToQString(unread) + QStringLiteral(" を読めません。取引先を表示できません。"), MbExclamation);
  for (const RealBroker& b : brokers_) ComboMenu->addItem(Q(b.text));
  // The setting holds the broker's record number and not its place in the list, which can shift
  // when the list is edited.
  ComboMenu->setCurrentIndex(RealBrokerAt(brokers_, ValInt(reg.RegGet("Real.Code"))));
  BrokerClick();
  // Comes after BrokerClick, so that the lines are put away once the panels are laid out.
  if (CheckLine->isChecked()) {
    ModeFun(false);
    ModeMsg(false);
  }
  // The quotes take the keys: they move the highlight and open a chart.
  ROLL->setFocus();
}

void FormHttpReal::closeEvent(QCloseEvent* event) {
  if (Running()) {
    // A close is the stop request; the window goes when the run has ended.
    CommandEsc[1]->setEnabled(false);
    // ReadHttp looks at this once the run has returned and then closes the window itself.
    closeAfterRun_ = true;
    event->ignore();
    return;
  }
  // The settings are stored while the window is not yet marked as unloaded, so a later close event
  // does not store them again.
  if (!Unloaded()) {
    Timer1->stop();
    const int at = ComboMenu->currentIndex();
    // The record number is stored, or 0 when no broker of the list is chosen.
    KeyStore("Real.Code", std::to_string(at >= 0 && at < static_cast<int>(brokers_.size())
                                             ? brokers_[static_cast<std::size_t>(at)].record
                                             : 0));
    // -1 stands for true here, and Load reads it back through SettingBool.
    KeyStore("Real.Time", OptionTime[0]->isChecked() ? "0" : "-1");
    for (std::size_t i = 0; i < 5; ++i)
      KeyStore(kTimeKeys[i], std::to_string(ValInt(TextTime[i]->text().toStdString())));
    KeyStore("Real.CheckLine", CheckLine->isChecked() ? "1" : "0");
  }
  Unload("Real", true);
  QWidget::closeEvent(event);
}

// ---- Broker list and panels --------------------------------------------------------------------

void FormHttpReal::BrokerClick() {
  const int at = ComboMenu->currentIndex();
  CommandMenu[0]->setEnabled(at >= 0);
  // With no broker chosen the panels stay as they are.
  if (at < 0) return;
  // The first four characters of the entry's text name the product list that RealCode reads.
  RealCode(ComboMenu->currentText().left(4).toStdString());
}

void FormHttpReal::Edit() {
  const int at = ComboMenu->currentIndex();
  if (at < 0) return;
  // The entry's record number names its list, as the panels read it; its list position
  // would name another broker's once a blank record precedes it.
  const int broker = at < static_cast<int>(brokers_.size()) ? brokers_[static_cast<std::size_t>(at)].record : 0;
  if (Openers().Trading.CodeInitShow) Openers().Trading.CodeInitShow(RealFolder(), broker);
  // The panels are built anew after the edit, as the list of products may have changed.
  RealCode(ComboMenu->currentText().left(4).toStdString());
}

// Controls are made up to index i and then kept for reuse: a broker with fewer products leaves the
// extra ones hidden. ROLL is their parent and frees them. The three vectors grow together, so one
// index fits grid, head and date.
void FormHttpReal::Panel(int i) {
  while (static_cast<int>(Grid1.size()) <= i) {
    const int k = static_cast<int>(Grid1.size());
    auto* grid = new Grid(ROLL);
    grid->setObjectName(QStringLiteral("Grid1_%1").arg(k));
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setRows(kRealRows);
    grid->setCols(kRealCols);
    // A panel shows all its lines; the window's own bar scrolls the panels.
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setGeometry(kGridLeft, kGridTop, panelWidth_, panelHeight_);
    grid->setMouseTracking(true);
    grid->installEventFilter(this);
    auto* head = new QLabel(ROLL);
    head->setObjectName(QStringLiteral("LabelHead_%1").arg(k));
    head->setAutoFillBackground(true);
    head->resize(218, 12);
    head->installEventFilter(this);
    auto* date = new QLabel(ROLL);
    date->setObjectName(QStringLiteral("LabelDate_%1").arg(k));
    // Layout puts the date 224 to the right of the grid's edge, so this width ends it 2 pixels
    // inside the panel.
    date->resize(panelWidth_ - 226, 12);
    // Hidden until Layout has placed them, so that none shows at a wrong spot.
    for (QWidget* w : {static_cast<QWidget*>(grid), static_cast<QWidget*>(head), static_cast<QWidget*>(date)})
      w->hide();
    Grid1.push_back(grid);
    LabelHead.push_back(head);
    LabelDate.push_back(date);
  }
}

// The panel's table and labels into its controls.
void FormHttpReal::Show(int i) {
  const RealPanel& p = panels_[static_cast<std::size_t>(i)];
  Grid* grid = Grid1[static_cast<std::size_t>(i)];
  for (int r = 0; r < kRealRows; ++r)
    for (int c = 0; c < kRealCols; ++c)
      grid->setTextMatrix(r, c, p.table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
  LabelHead[static_cast<std::size_t>(i)]->setText(Q(p.head));
  LabelDate[static_cast<std::size_t>(i)]->setText(Q(p.date));
}

void FormHttpReal::RealCode(const std::string& broker) {
  // Goes over all controls made so far and not just those of the new broker, so no old price is
  // left in a panel that is reused later.
  for (std::size_t i = 0; i < Grid1.size(); ++i) {
    Grid1[i]->hide();
    LabelHead[i]->hide();
    LabelDate[i]->hide();
    for (int r = 0; r < kRealRows; ++r)
      for (int c = 0; c < kRealCols; ++c) Grid1[i]->setTextMatrix(r, c, "");
  }
  std::string unread;
  // The namespace is needed because the member of the same name hides the free function.
  panels_ = zano::RealCode(RealFolder(), broker, Zano().TradeDate, &unread);
  // A product list that could not be read is said, not shown as a broker without products.
  if (!unread.empty())
    tellUser(windowTitle(), cp932ToQString(unread) + QStringLiteral(" を読めません。銘柄を表示できません。"), MbExclamation);
  // The selection's codes are rebuilt in step with panels_; the highlight is cleared first, as its
  // old index may lie outside the new list.
  sel_.codes.clear();
  sel_.highlighted = -1;
  for (int i = 0; i < PanelCount(); ++i) {
    Panel(i);
    Grid* grid = Grid1[static_cast<std::size_t>(i)];
    for (int c = 0; c < kRealCols; ++c) {
      grid->setColWidth(c, colWidths_[static_cast<std::size_t>(c)]);
      // The first column keeps its own alignment; the figures to its right are set flush right.
      if (c > 0) grid->setColAlignment(c, AlignRightTop);
    }
    grid->setRowHeight(1, kRowHeights[1]);
    Show(i);
    grid->setRow(0);
    grid->setCol(0);
    sel_.codes.push_back(panels_[static_cast<std::size_t>(i)].code);
  }
  // The first product starts out highlighted, so the keys have a place to move from. A broker
  // without products leaves the highlight at -1.
  if (PanelCount() > 0) sel_.Highlight(0, panels_[0].head);
  Colour();
  // Back to the top before Layout works out the bar for the new number of panels.
  VScroll1->setValue(0);
  Layout();
}

void FormHttpReal::Colour() {
  for (std::size_t i = 0; i < LabelHead.size(); ++i) {
    // A highlight of -1 matches no label, so all heads take the light colours.
    const bool on = static_cast<int>(i) == sel_.highlighted;
    QPalette p = LabelHead[i]->palette();
    p.setColor(QPalette::Window, on ? QColor(128, 128, 128) : QColor(192, 192, 192));
    p.setColor(QPalette::WindowText, on ? Qt::white : Qt::black);
    LabelHead[i]->setPalette(p);
  }
}

void FormHttpReal::Reread() {
  // Greyed while the panels are read, and given back at the end.
  CommandEsc[2]->setEnabled(false);
  for (int i = 0; i < PanelCount(); ++i) {
    RealPanel& p = panels_[static_cast<std::size_t>(i)];
    // The table and the date are replaced in place. The head, the code and the highlight stay, so
    // the user's place in the window is not lost.
    zano::RealRead(p.record, Zano().TradeDate, p.table, p.date);
    Show(i);
  }
  CommandEsc[2]->setEnabled(true);
}

// Renews just the panels whose product is among the given codes; a code without a panel here has
// no effect.
void FormHttpReal::Refresh(const std::vector<std::string>& codes) {
  for (int i = 0; i < PanelCount(); ++i) {
    RealPanel& p = panels_[static_cast<std::size_t>(i)];
    if (std::find(codes.begin(), codes.end(), p.code) == codes.end()) continue;
    zano::RealRead(p.record, Zano().TradeDate, p.table, p.date);
    Show(i);
  }
}

// ---- Layout ------------------------------------------------------------------------------------

int FormHttpReal::PerRow() const { return RealPerRow(ROLL->width(), kGridLeft, panelWidth_); }

// A price column as designed holds six characters of a 6-pixel screen font; a wider font
// widens every column by the same share, so that a month, a price and the volume show
// whole, and the panel grows to hold them (and the date label beside its head with it).
void FormHttpReal::Measure() {
  const QFontMetrics metrics(ROLL->font());
  // 36 is six characters of 6 pixels. If six digits measure 44, the share is 48 / 36, about 1.33,
  // and a column of 540 twips becomes 720. A narrower font gives 1, so no column falls below its
  // design.
  const double share = std::max(1.0, (metrics.horizontalAdvance(QStringLiteral("000000")) + 4) / 36.0);
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
  int width = 0;
  for (std::size_t c = 0; c < colWidths_.size(); ++c) {
    colWidths_[c] = static_cast<int>(std::lround(kColWidths[c] * share));
    // Added up from each column's own rounded pixels rather than from the total, so that rounding
    // does not leave the last column short.
    width += TwipsToPixels(colWidths_[c]);
  }
  // The row heights are not widened; the share applies to the columns alone.
  int height = 0;
  for (int twips : kRowHeights) height += TwipsToPixels(twips);
  panelWidth_ = width + frame;
  panelHeight_ = height + frame;
}

void FormHttpReal::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void FormHttpReal::Layout() {
  // A window too small is left as it was laid out before, since the sizes worked out below could
  // become negative.
  if (FormTooSmall(this)) return;
  const int w = width(), h = height();
  // Places the buttons for visible lines. With the lines hidden they are then moved to 61 below
  // the window's lower edge, out of sight but not hidden as widgets.
  CommandEscPlace(this, true);
  if (CheckLine->isChecked())
    for (QPushButton* b : CommandEsc) b->move(b->x(), h - 39 + 100);
  funLine_->setGeometry(0, 0, w, 14);
  msgLine_->setGeometry(0, h - 14, w, 14);
  PictureMsg[0]->setGeometry(0, h - 16, w, 1);
  PictureMsg[1]->setGeometry(0, h - 15, w, 1);
  // Too narrow for the broker strip beside the three buttons, the two strips move up a
  // line rather than lie under the buttons.
  int buttons = 0;
  // With the widths set in the constructor this is 120 + 66 + 66 + 15 = 267, so the strips move up
  // when the window is narrower than 4 + 400 + 8 + 267 = 679.
  for (QPushButton* b : CommandEsc) buttons += b->width() + 5;
  const int lift = w < 4 + kBrokerStrip + 8 + buttons ? 24 : 0;
  Picture1->setGeometry(4, h - 41 - lift, kBrokerStrip, 24);
  PictureLine->setGeometry(4, h - 65 - lift, w - 8, 22);
  // Lies over PictureLine on the same row: the time settings are hidden during a run, which lets
  // the progress text under them show.
  PictureInfo->move(4, h - 65 - lift);
  LabelInfo->setGeometry(0, 2, w - 12, 18);
  screenCells_ = w / CellWidth;

  // With the lines hidden the quotes take nearly the whole height, leaving a narrow edge at top
  // and bottom where the window itself still gets the mouse.
  if (CheckLine->isChecked())
    HAND->setGeometry(0, 4, w, h - 10);
  else
    HAND->setGeometry(0, 22, w, h - 94 - lift);
  // The bar's width is kept free even when the bar is hidden, so its coming and going does not
  // change how many panels fit in a row.
  const int barWidth = VScroll1->sizeHint().width();
  VScroll1->setGeometry(HAND->width() - barWidth, 0, barWidth, HAND->height());
  const int rollWidth = HAND->width() - barWidth;
  // The same sum PerRow makes from ROLL's width, which is set to rollWidth below. The keys
  // therefore move by the row length seen on screen. It must be at least 1, as it divides the
  // index.
  const int r = RealPerRow(rollWidth, kGridLeft, panelWidth_);
  for (int i = 0; i < PanelCount(); ++i) {
    // With 3 panels to a row, panel 4 stands in row 1, column 1. Each row takes 12 more than a
    // grid for the head line above it.
    const int t = i / r, u = i % r;
    const int top = kGridTop + (panelHeight_ + 12) * t, left = kGridLeft + panelWidth_ * u;
    const auto k = static_cast<std::size_t>(i);
    Grid1[k]->move(left, top);
    LabelHead[k]->move(left + 2, top - 12);
    LabelDate[k]->move(left + 224, top - 12);
    Grid1[k]->show();
    LabelHead[k]->show();
    LabelDate[k]->show();
  }
  // Rounded up: 7 panels at 3 to a row make 3 rows. An empty list counts as one row, so ROLL keeps
  // a height.
  const int rows = PanelCount() > 0 ? (PanelCount() - 1) / r + 1 : 1;
  // Down to the last row's grid, which starts below its head line, and a margin under it.
  ROLL->resize(rollWidth, kGridTop + (panelHeight_ + 12) * rows - 10);
  const RealScroll bar = RealScrollBar(HAND->height(), ROLL->height());
  if (bar.shown) {
    VScroll1->setMaximum(bar.max);
    VScroll1->setPageStep(bar.largeChange);
    VScroll1->show();
  } else {
    VScroll1->setValue(0);
    VScroll1->setMaximum(0);
    VScroll1->hide();
    // Needed as well as the value: a bar already at 0 sends no change, and ROLL would stay where
    // it was.
    ROLL->move(0, 0);
  }
  // The number of cells may have changed with the width, so the whole message line is drawn again
  // and not just the code in it.
  redraw_ = true;
  RealGot(Zano().TradeDate);
}

void FormHttpReal::ModeFun(bool show) { funLine_->setVisible(show); }

void FormHttpReal::ModeMsg(bool show) {
  for (QWidget* w : {static_cast<QWidget*>(msgLine_), static_cast<QWidget*>(PictureMsg[0]),
                     static_cast<QWidget*>(PictureMsg[1]), Picture1, PictureInfo, PictureLine})
    w->setVisible(show);
  // During a run the time settings stay hidden even when the rest comes up, as they would cover
  // the progress text.
  if (show) PictureInfo->setVisible(!Running());
  for (QPushButton* b : CommandEsc) {
    // Out of sight the buttons must not take the focus, or Tab would lead to a control that cannot
    // be seen.
    b->setFocusPolicy(show ? Qt::StrongFocus : Qt::NoFocus);
    // The same two heights as in Layout; both places have to change together.
    b->move(b->x(), height() - 39 + (show ? 0 : 100));
  }
}

// Puts the lines away without touching CheckLine: used when they are switched off and came up for
// a moment only.
void FormHttpReal::HideLines() {
  ModeFun(false);
  ModeMsg(false);
}

void FormHttpReal::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  if (!CheckLine->isChecked()) return;
  const int y = static_cast<int>(event->position().y());
  // The function line comes up within 10 pixels of the top.
  ModeFun(y < 10);
  // With HAND at 4 and h - 10 high, the message line and the strips come up below h - 16.
  ModeMsg(y > HAND->y() + HAND->height() - 10);
}

// ---- Keys and lines ----------------------------------------------------------------------------

void FormHttpReal::FunLine() { FunLineShow(1, *funCells_); }

void FormHttpReal::RealGot(int date) {
  (void)date;
  // The full line is drawn only when something asked for it through redraw_; the selected code is
  // put on top each time.
  if (redraw_) {
    MsgLineShow(1, *msgCells_);
    redraw_ = false;
  }
  // The code stands 4 cells before the right edge, and at cell 1 when the window is narrower than
  // that.
  DrawCellText(1, std::max(1, screenCells_ - 4), 5, 6, sel_.selected, *msgCells_);
  msgLine_->update();
  FunLine();
  funLine_->update();
}

void FormHttpReal::RealKey(int key) {
  std::vector<std::string> heads;
  for (const RealPanel& p : panels_) heads.push_back(p.head);
  // The free function changes the selection and answers what changed; this method only brings the
  // controls into line with it. The heads are passed in the order of the panels, so an index means
  // the same on both sides.
  const RealDone done = zano::RealKey(sel_, key, PerRow(), heads);
  switch (done) {
    // Returns early: only the code's cells and the colours need drawing here, not the function
    // line.
    case RealDone::Code:
      Colour();
      DrawCellText(1, std::max(1, screenCells_ - 4), 5, 6, sel_.selected, *msgCells_);
      msgLine_->update();
      return;
    case RealDone::Moved: Colour(); break;
    case RealDone::Lines:
      CheckLine->setChecked(sel_.linesHidden);
      ModeFun(!sel_.linesHidden);
      ModeMsg(!sel_.linesHidden);
      // The room for the quotes changes with the lines, so the panels are laid out again.
      Layout();
      break;
    // Makes RealGot below draw the whole message line.
    case RealDone::Date: redraw_ = true; break;
    case RealDone::Nothing: break;
  }
  RealGot(Zano().TradeDate);
}

void FormHttpReal::RealGrph(const std::string& code) {
  // Nothing happens while no chart opener has been set.
  if (!Openers().ChartData.GrphShow) return;
  Openers().ChartData.GrphShow(Zano().RightsLevel, 0, "", ZanoFrame().HostMode, CodeIndex(code), Zano().TradeDate, 0,
                               -1, PositionNone);
}

void FormHttpReal::TitleClick(int i, bool twice) {
  if (i < 0 || i >= PanelCount()) return;
  const std::string& head = panels_[static_cast<std::size_t>(i)].head;
  // The highlight alone is not enough: a code typed since then differs from the head's, and the
  // click then selects the panel again instead of opening a chart. The head's code is padded to
  // four bytes before it is compared.
  const bool selectedOne = i == sel_.highlighted && BytePad(ByteMid(head, 2, 4), 4) == sel_.selected;
  if (!selectedOne) {
    sel_.Highlight(i, head);
    Colour();
  }
  // A click on the selected panel opens its chart; on another panel a single click just selects
  // it, and a double click does both.
  if (selectedOne || twice) RealGrph(ByteMid(head, 2, 4));
  RealGot(Zano().TradeDate);
}

bool FormHttpReal::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == ROLL || watched == ComboMenu) {
    // Keeps which of the two has the keys; the quotes' keys below are taken only while this names
    // ROLL.
    if (type == QEvent::FocusIn) focusTag_ = watched == ROLL ? "ROLL" : "ComboMenu";
    if (type == QEvent::FocusOut) focusTag_.clear();
  }
  if (watched == ROLL && type == QEvent::KeyPress && focusTag_ == "ROLL") {
    auto* key = static_cast<QKeyEvent*>(event);
    // Esc is the cancel button's, as in every window, not a key of the quotes.
    if (key->key() == Qt::Key_Escape) {
      Escape();
      return true;
    }
    const int vk = VirtualKey(key->key(), key->modifiers() & Qt::KeypadModifier);
    // The bounds keep the index inside the key table. A 0 means the table has no such key, and the
    // typed character is tried next.
    const int mapped = vk > 0 && vk < 256 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
    if (mapped != 0) {
      RealKey(mapped);
      return true;
    }
    const QString text = key->text();
    // Visible ASCII goes on as its own code, 33 to 126; a blank and control characters do not.
    if (text.size() == 1 && text[0].unicode() > 32 && text[0].unicode() < 127) {
      RealKey(text[0].unicode());
      return true;
    }
    // Backspace is handled apart because its text is a control character, which the test above
    // turns away.
    if (key->key() == Qt::Key_Backspace) {
      RealKey(KeyCodes.BS);
      return true;
    }
  }
  for (std::size_t i = 0; i < LabelHead.size(); ++i) {
    if (watched != LabelHead[i]) continue;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      // A label does not take the focus on a click, so the keys are handed to the quotes here.
      ROLL->setFocus();
      TitleClick(static_cast<int>(i), type == QEvent::MouseButtonDblClick);
      return true;
    }
  }
  // The press is not consumed: the grid still gets it after the focus has moved.
  if (type == QEvent::MouseButtonPress && qobject_cast<Grid*>(watched)) ROLL->setFocus();
  if (type == QEvent::MouseMove && (watched == ROLL || qobject_cast<Grid*>(watched)) && CheckLine->isChecked())
    HideLines();
  // Only a press or a release is a mouse event: every other event of the two lines
  // (paint, resize, enter ...) is of another class and must not be taken for one.
  if ((watched == funLine_ || watched == msgLine_) &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) {
      const double x = mouse->position().x(), y = mouse->position().y();
      if (watched == msgLine_) {
        if (type == QEvent::MouseButtonPress) MsgLineHit(y, x, 0, *msgCells_);
      } else if (type == QEvent::MouseButtonPress) {
        FunLineHit(y, x, 0, *funCells_);
      } else {
        // The function line acts on the release; the press before it only goes to the hit test,
        // and its result is not used.
        const int key = FunLineHit(y, x, 7, *funCells_);
        if (key != 0) RealKey(key);
      }
      static_cast<QWidget*>(watched)->update();
      return true;
    }
  }
  for (std::size_t i = 0; i < TextTime.size(); ++i) {
    if (watched != TextTime[i]) continue;
    // The text on entry is kept so that TimeLeave can hand it to the check when the box is left.
    if (type == QEvent::FocusIn) kept_[i] = TextTime[i]->text().toStdString();
    if (type == QEvent::FocusOut) TimeLeave(static_cast<int>(i));
  }
  return QWidget::eventFilter(watched, event);
}

// ---- Buttons and the automatic fetch -----------------------------------------------------------

bool FormHttpReal::Running() const { return !CommandEsc[0]->isEnabled(); }

// During a run a disabled close button means that a stop was asked for, by the button, by Esc or
// by closing the window.
bool FormHttpReal::CloseEnabled() const { return CommandEsc[1]->isEnabled(); }

ListWindowShell::KeyTake FormHttpReal::KeyFirst(QKeyEvent& event, int, int) {
  return event.key() == Qt::Key_Escape ? KeyTake::Go : KeyTake::Pass;
}

void FormHttpReal::Escape() {
  // Goes through the button, so Esc does what a click does, and a second Esc after a stop request
  // has no effect.
  if (CommandEsc[1]->isEnabled()) CommandEsc[1]->click();
}

void FormHttpReal::Close() {
  // During a run the button asks for a stop and the window stays open; closing the window by its
  // frame also sets closeAfterRun_.
  if (Running()) {
    CommandEsc[1]->setEnabled(false);
    return;
  }
  OuterWindow(this)->close();
}

void FormHttpReal::Running(bool running) {
  MarkWorking(this, running);
  if (running) {
    // The disabled start button is the run's flag: Running() reads it, and no other variable holds
    // the state.
    CommandEsc[0]->setEnabled(false);
    PictureInfo->hide();
    // Qt stacks override cursors, so each call with true needs exactly one with false, or the wait
    // cursor stays.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  LabelInfo->clear();
  if (!CheckLine->isChecked()) PictureInfo->show();
  CommandEsc[0]->setEnabled(true);
  // A stop request had disabled it; the next run must start with it enabled, or it would look
  // stopped already.
  CommandEsc[1]->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

void FormHttpReal::ShowInfo(const std::string& text) { LabelInfo->setText(Q(text)); }

// Lets clicks, the timer and a close in while a run is going on. This is why ReadHttp tests
// Running() first and closeEvent puts a close off.
void FormHttpReal::Yield() { QCoreApplication::processEvents(); }

void FormHttpReal::ReadHttp() {
  if (Running()) return;
  // Events are handled during the run and the window may be gone afterwards; no member may be
  // touched before this pointer is tested.
  QPointer<FormHttpReal> self(this);
  // Remembered before the run, because disabling the start button takes the focus from it.
  const QPointer<QWidget> keys = QApplication::focusWidget();
  zano::ReadHttp(*this);
  if (!self) return;
  if (closeAfterRun_) {
    // The run must have called Running(false) by now, otherwise closeEvent would put the close off
    // again.
    OuterWindow(this)->close();
    return;
  }
  KeysBackAfterRun(this, keys);
}

void FormHttpReal::OptionClick(bool automatic) {
  if (automatic)
    Timer1->start();
  else
    Timer1->stop();
  // The times are locked while the automatic fetch is on, so they cannot change under the timer;
  // to edit them it has to be switched off.
  for (QLineEdit* box : TextTime) box->setEnabled(!automatic);
}

void FormHttpReal::TimerTick(const std::string& now) {
  RealTimes boxes;
  for (std::size_t i = 0; i < 5; ++i) boxes[i] = TextTime[i]->text().toStdString();
  // The tick is also told whether a run is going on; should one still be running, ReadHttp returns
  // at once.
  if (timer_.Tick(boxes, now, !Running())) ReadHttp();
}

void FormHttpReal::TimeLeave(int index) {
  RealTimes boxes;
  for (std::size_t i = 0; i < 5; ++i) boxes[i] = TextTime[i]->text().toStdString();
  // All five texts are passed along with the one the box held on entry, so the check can see the
  // times together.
  RealTimeLeave(boxes, index, kept_[static_cast<std::size_t>(index)]);
  // Only boxes whose text differs are written, which leaves the others undisturbed.
  for (std::size_t i = 0; i < 5; ++i)
    if (TextTime[i]->text().toStdString() != boxes[i]) TextSetStr(TextTime[i], boxes[i]);
  TextTime[static_cast<std::size_t>(index)]->selectAll();
}

void HttpRealShow() {
  // The pointer turns null by itself when the window is destroyed, so the next call makes a new
  // one instead of using a dead one.
  static QPointer<FormHttpReal> window;
  if (ShowOne(window, [] { return new FormHttpReal; })) PlaceOrCentre(OuterWindow(window), "Real", true);
}

}  // namespace zano
