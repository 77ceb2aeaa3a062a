// The chart window "チャート表示": its opener, its construction from the opening values, its
// placement and layout, the bottom buttons and the pattern strip, and its closing. Its other
// parts are FormGrphKeys (keys, clicks and the pointer), FormGrphMenus (the frame's chart
// menus and the edit menu), FormGrphDraw (what the drawing pass asks of the window) and
// FormGrphSignal (the signal test and the threshold test).
#include "window/FormGrph.h"

#include "window/FormGrphLocal.h"
#include "Cp932.h"
#include "windows/ListWidgets.h"
#include "program/Openers.h"
#include "window/ReadPanel.h"
#include "Picture.h"
#include "Seams.h"
#include "load/GrphRead.h"
#include "program/FrameState.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/ListWindow.h"
#include "window/FormInitGrph.h"
#include "window/GrphMenus.h"
#include "window/PatternBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace zano {

using namespace literals;
using namespace formgrph;

namespace {

constexpr int kTwips = 15;
constexpr int kStripHeight = 24;
// A further row of option boxes in a narrow window: as little as the boxes need, for its
// room comes from the chart area.
constexpr int kStripRow = 18;

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QCheckBox(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

QWidget* GrphCreate(const GrphOpenArgs& args) {
  return ShowNew([&] { return new FormGrph(args); });
}

void ChartWindowInstall() {
  ChartCreators().Grph = &GrphCreate;
  Frame().InitGrphDialog = [](int fore, int back) { InitGrphShow(fore, back); };
}

void GrphMenuHideUnlessChart() {
  const auto& forms = WinList().WindowForms;
  auto* head = forms.empty() ? nullptr : dynamic_cast<FormGrph*>(forms.front());
  if ((!head || !head->isActiveWindow()) && Frame().GrphMenuShow) Frame().GrphMenuShow(false);
}

FormGrph::FormGrph(const GrphOpenArgs& a, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormGrph"));
  args_ = a;
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("チャート表示"));
  setFont(ScreenFontAt(12));

  // Controls.
  funLine_ = LinePicture(this, "FunLine");
  msgLine_ = LinePicture(this, "MsgLine");
  funCells_ = std::make_unique<CellScreen>(funLine_->picture());
  msgCells_ = std::make_unique<CellScreen>(msgLine_->picture());
  msgCells_->tells = true;
  hScroll_ = new QScrollBar(Qt::Horizontal, this);
  hScroll_->setObjectName(QStringLiteral("HScroll1"));
  hScroll_->setFocusPolicy(Qt::NoFocus);
  // The wheel over the bar keeps its way: turned up, it goes to newer bars (the bar's own
  // way, which its value running left to right would turn round).
  hScroll_->setInvertedControls(false);
  grph0_ = new PictureWidget(this);
  grph0_->setObjectName(QStringLiteral("Grph0"));
  grph0_->setFocusPolicy(Qt::StrongFocus);
  cells0_ = std::make_unique<CellScreen>(grph0_->picture());
  for (int i = 0; i < 5; ++i) {
    auto* p = new PictureWidget(grph0_);
    p->setObjectName(QStringLiteral("Grph_%1").arg(i));
    p->setAttribute(Qt::WA_TransparentForMouseEvents);
    p->hide();
    grph_[static_cast<std::size_t>(i)] = p;
    surface_.Grph[static_cast<std::size_t>(i)] = &p->picture();
  }
  marks_ = std::make_unique<CursorMarksView>(grph0_);
  // The focus marks along the bottom and right edges: they tell which of several charts
  // takes the typed commands.
  for (QFrame** line : {&lineForeX_, &lineForeY_}) {
    *line = new QFrame(grph0_);
    (*line)->setObjectName(line == &lineForeX_ ? QStringLiteral("LineForeX") : QStringLiteral("LineForeY"));
    (*line)->setAttribute(Qt::WA_TransparentForMouseEvents);
    (*line)->setAutoFillBackground(true);
    QPalette palette = (*line)->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Highlight));
    (*line)->setPalette(palette);
    (*line)->hide();
  }
  for (PictureWidget* line : {funLine_, msgLine_}) line->installEventFilter(this);
  grph0_->installEventFilter(this);
  line3_ = new MeasureLine(grph0_);
  dateBox_ = new DateBox(this, false);
  dateBox_->setObjectName(QStringLiteral("PictureDate"));
  dateBox_->hide();
  dateBox_->Ok = [this](int date) {
    // The same date asks nothing; another one becomes the chart date of a new load.
    if (date > 0 && date != state_.date) {
      state_.date = date;
      if (state_.overlay) state_.overlayKept.date = date;
      state_.scroll = 0;
      state_.cursor = 0;
      Redraw(7, true);
    }
  };
  dateBox_->Closed = [this] { grph0_->setFocus(); };
  grph0_->setMouseTracking(true);
  labelData_ = new QLabel(grph0_);
  labelData_->setObjectName(QStringLiteral("LabelData"));
  labelData_->setAutoFillBackground(true);
  labelData_->setAttribute(Qt::WA_TransparentForMouseEvents);
  labelData_->hide();
  {
    const auto panelClosed = [this] { grph0_->setFocus(); };
    IndexMenuHooks h;
    h.redraw = [this](int mask, bool load) { Redraw(mask, load); };
    h.store = [this](const IndexMenuChoice& c) {
      const SaveListStatus status = IndexMenuWrite(state_, c);
      if (status != SaveListStatus::Ok)
        tellUser(QStringLiteral("チャート表示"),
                 status == SaveListStatus::Failed
                     ? QStringLiteral("設定を記憶できませんでした。設定は前のままです。")
                     : QStringLiteral("設定を記憶しきれませんでした。次の起動で記憶を終えます。"),
                 MbExclamation);
    };
    h.loadPanelShown = [this] { return LoadPanelVisible(); };
    h.loadSpeed = [this] { LoadSpeed(); };
    h.applied = [this] { MenuCheckSync(state_, Frame().SetMenuTick); };
    h.closed = [this, panelClosed] {
      testPanel_->hide();
      panelClosed();
    };
    h.testPanel = [this](bool shown) {
      if (!shown) {
        testPanel_->hide();
        return;
      }
      testPanel_->OpenUnder(indexMenu_->TestPlace(testPanel_->HeightFor(indexMenu_->width())));
    };
    h.filled = [this](int n) {
      testPanel_->Load(state_.days, n);
      testPanel_->ShowResults(thresholdResults_.Of(n));
    };
    indexMenu_ = new IndexMenuPanel(grph0_, state_, tables_, h);
    TestPanelHooks test;
    test.search = [this] { ThresholdSearchClicked(); };
    testPanel_ = new TestPanel(grph0_, test);
    SizeMenuHooks z;
    z.redraw = [this](int mask) { Redraw(mask); };
    z.store = [this](const SizeMenuChoice& c) {
      if (!SizeMenuWrite(state_, c))
        tellUser(QStringLiteral("チャート表示"), QStringLiteral("設定を記憶できませんでした。"), MbExclamation);
    };
    z.closed = panelClosed;
    sizeMenu_ = new SizeMenuPanel(grph0_, state_, z);
  }
  signPanel_ = new SignPanel(this, SignHooks());

  surface_.Grph0 = cells0_.get();
  for (int i = 1; i <= 2; ++i) {
    auto* l = new QLabel(grph_[1]);
    l->setObjectName(QStringLiteral("Label1_%1").arg(i));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->hide();
    label1_[static_cast<std::size_t>(i)] = l;
  }
  surface_.Place = [this](int index, const QRect& r, bool visible) {
    PictureWidget* p = grph_[static_cast<std::size_t>(index)];
    if (!r.isNull()) {
      p->setGeometry(r);
      // The side picture keeps the width its columns reached, so that a pass does not
      // shrink it only for the reversal charts to widen it again.
      const int width = index == 4 ? std::max(r.width(), tables_.side.width) : r.width();
      p->picture().resize(width, r.height());
    }
    p->setVisible(visible);
  };

  strip_ = new QWidget(this);
  strip_->setObjectName(QStringLiteral("PictureMsg_0"));
  checkNazo_ = Check(strip_, "CheckNAZO", "前年比較");
  check1_ = Check(strip_, "Check1", "指数");
  connect(check1_, &QCheckBox::clicked, this, [this](bool on) {
    // Ticked, the next pass opens or feeds the value list.
    if (on) Redraw(7);
  });
  check3_ = Check(strip_, "Check3", "時系列");
  check2_ = Check(strip_, "Check2", "非時系列");
  checkLine_ = Check(strip_, "CheckLine", "行を隠す");
  comboLine_ = new QComboBox(strip_);
  comboLine_->setObjectName(QStringLiteral("ComboLine"));
  comboLine_->setEditable(true);
  comboLine_->setInsertPolicy(QComboBox::NoInsert);
  for (int i = 0; i < 2; ++i) {
    auto* b = new QPushButton(i == 0 ? QStringLiteral("削除") : QStringLiteral("保存"), strip_);
    b->setObjectName(QStringLiteral("CommandDays_%1").arg(i));
    b->setFocusPolicy(Qt::NoFocus);
    commandDays_[static_cast<std::size_t>(i)] = b;
  }
  // The pattern list first: the option boxes may run under the bottom buttons of a
  // narrow window.
  comboLine_->setGeometry(2, 1, 160, 22);
  commandDays_[0]->setGeometry(166, 1, 44, 22);
  commandDays_[1]->setGeometry(212, 1, 44, 22);
  for (QWidget* w : std::initializer_list<QWidget*>{check3_, check2_, checkNazo_, check1_, checkLine_}) {
    w->adjustSize();
  }

  const char* captions[] = {"OK", "閉じる", "更新(&R)"};
  for (int i = 0; i < 3; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(captions[i]), this);
    b->setObjectName(QStringLiteral("CommandEsc_%1").arg(i));
    b->resize(66, 24);
    commandEsc_[static_cast<std::size_t>(i)] = b;
  }
  commandEsc_[0]->setDefault(true);
  labelInfo_ = new QLabel(this);
  labelInfo_->setObjectName(QStringLiteral("LabelInfo"));
  labelInfo_->setAutoFillBackground(true);
  labelInfo_->hide();

  pictureRead_ = new ReadPanel(this);
  connect(commandEsc_[0], &QPushButton::clicked, this, [this] {
    if (LoadPanelVisible()) LoadSpeed();
    grph0_->setFocus();
  });
  connect(commandEsc_[1], &QPushButton::clicked, this, [this] { CloseClicked(); });
  connect(commandEsc_[2], &QPushButton::clicked, this, [this] { Refresh(); });
  connect(comboLine_, qOverload<int>(&QComboBox::activated), this, [this](int) { PatternClicked(); });
  connect(comboLine_, &QComboBox::editTextChanged, this, [this](const QString&) { PatternTyped(); });
  connect(commandDays_[1], &QPushButton::clicked, this, [this] { PatternSaveClicked(); });
  connect(commandDays_[0], &QPushButton::clicked, this, [this] { PatternDeleteClicked(); });
  connect(checkNazo_, &QCheckBox::clicked, this, [this] {
    state_.redrawOnly = true;
    Redraw(1);
    grph0_->setFocus();
  });
  connect(check3_, &QCheckBox::clicked, this, [this] {
    Redraw(1);
    grph0_->setFocus();
  });
  connect(check2_, &QCheckBox::clicked, this, [this](bool on) {
    grph_[4]->setVisible(on);
    grph0_->setFocus();
  });
  connect(checkLine_, &QCheckBox::clicked, this, [this] { Layout(); });
  connect(hScroll_, &QScrollBar::valueChanged, this, [this](int v) {
    if (state_.scroll == v) return;
    state_.scroll = v;
    state_.redrawOnly = true;
    Redraw(7);
  });

  // The opening values.
  ChartState& s = state_;
  s.level = a.Level;
  Zano().RightsLevel = a.Level;
  s.span = std::clamp(a.Span, 0, 3);
  s.codes = a.Codes;
  s.product = a.Rec;
  s.openDate = s.date = a.Date;
  s.count = a.Tuki;
  s.words[0] = a.Choice;
  s.position = a.Position;
  const std::string key = CodeKeyOf(a.Rec);
  s.label = key.substr(0, 4);
  s.code = key.substr(4, 4);

  // Caption and the window lists.
  const std::string name = RightTrim(CodeName(s.code));
  setWindowTitle(Q(name));
  const std::string entry = "チャート("_sj + name + ") #Grph " + std::to_string(s.span) + "," + s.label;
  RecentAdd(entry);
  WindowAdd(entry, this);

  // Settings keys: a window per product when the frame says so and it was opened for one.
  stem_ = "Grph" + s.code;
  if (ZanoFrame().MultiGrph && s.codes == s.code) {
    stem_ = "Grph-" + s.code;
    s.codes.clear();
  }
  checkLine_->setChecked(RegFlag(stem_ + ".CheckLine"));

  // Bars and the first load.
  s.loadAsked = true;
  s.bars.Dimension(std::max(100, Env().MaxList));

  // The pattern list.
  PatternBoxFill(comboLine_);

  // Colours, the product and its months.
  GrphPalette(s.palette);
  CodeRecRead(s.product, s.rec);
  std::string raw = CodeRecBytes(s.rec);
  s.count = TukiList(raw, s.product, s.date, s.months);

  // Initial state and the period's indicator tables.
  s.zoom = 1;
  s.scroll = 0;
  DaysRead(s.span, s.days);

  // The pattern restored and its click run; the signal panel's keys kept.
  const std::string pattern = Reg().RegGet(stem_ + ".ComboLine");
  const int at = pattern.empty() ? -1 : comboLine_->findText(Q(RightTrim(pattern)), Qt::MatchExactly);
  comboLine_->setCurrentIndex(at >= 0 ? at : (comboLine_->count() > 0 ? 0 : -1));
  PatternClicked();
  // The signal panel as it was left: its height, its view, and the search's ranges.
  const int height = ValLong(Reg().RegGet(stem_ + ".Sign"));
  signPanel_->SignSize(height == 0 ? -85 : height - 86);
  signPanel_->SetResultMode(Reg().RegGet(stem_ + ".Seek") == "検索終了"_sj);
  if (!Reg().RegGet("Sign.Auto").empty()) {
    const auto range = [](const char* key) {
      const auto at = [key](int i) { return ValLong(Reg().RegGet(std::string(key) + std::to_string(i))); };
      return AutoRange{at(0), at(1), at(2)};
    };
    signPanel_->SetAutoRanges(range("Sign.AutoSaeki"), range("Sign.AutoSasoni"));
  }

  const FormState& forms = Forms();
  SetFirstSize(this, QSize(TwipsToPixels(forms.FormAddWidth + 9240), TwipsToPixels(forms.FormAddHeight + CellHeight * 60 + 5250)));
  LinesShown(!checkLine_->isChecked());
  OnActivation(
      this, [this] { Activate(); },
      [] {
        // The chart group stays while another chart takes over, whichever of the two
        // events comes first: ask once both have run.
        QMetaObject::invokeMethod(qApp, [] { GrphMenuHideUnlessChart(); }, Qt::QueuedConnection);
      });
  OnCloseQuestion(this, [this] {
    if (testPanel_->Searching()) {
      // The threshold search has no stop: the window waits for its end.
      tellUser(QStringLiteral("チャート表示"), QStringLiteral("検索中です。検索が終わってから閉じてください。"),
               MbExclamation);
      return false;
    }
    if (signPanel_->Searching()) {
      // The search runs inside this window's loop: it ends through 検索中止 first.
      tellUser(QStringLiteral("チャート表示"), QStringLiteral("自動検索中です。検索中止を押してから閉じてください。"),
               MbExclamation);
      return false;
    }
    return true;
  });
}

FormGrph::~FormGrph() {
  if (!unloaded_) WindowRemove(this);
}

QWidget* FormGrph::Outer() const { return OuterWindow(this); }

// ---- Placement, layout --------------------------------------------------------------------------

void FormGrph::Place() {
  QWidget* outer = Outer();
  if (!PlaceRestore(outer, stem_, QSize(320, 200), stem_.rfind("Grph-", 0) == 0)) {
    outer->move(0, 0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->availableGeometry().height() * kTwips <= 7200) outer->setWindowState(Qt::WindowMaximized);
  }
}

void FormGrph::LinesShown(bool shown) {
  funLine_->setVisible(shown);
  signPanel_->SignButton()->setVisible(shown);
  signPanel_->setVisible(shown && signPanel_->IsOpen());
  signPanel_->AutoPanel()->setVisible(shown && signPanel_->AutoShown());
  msgLine_->setVisible(shown);
  hScroll_->setVisible(shown);
  strip_->setVisible(shown);
  labelInfo_->setVisible(shown && !labelInfo_->text().isEmpty());
  for (QPushButton* b : commandEsc_) b->setVisible(shown);
}

void FormGrph::Layout() {
  const int w = width(), h = height();
  const bool hidden = checkLine_->isChecked();
  LinesShown(!hidden);
  const int stripHeight = PlaceOptions(w);
  strip_->setGeometry(0, h - 16 - stripHeight, std::max(0, w - 220), stripHeight);
  // The download's progress stands on the strip while it runs; empty, it is hidden so that it
  // covers neither the strip's boxes nor the message line.
  labelInfo_->setGeometry(0, h - 16 - stripHeight + 2, std::max(0, w - 220 - 7), 14);
  labelInfo_->raise();
  msgLine_->setGeometry(0, h - 15, std::max(0, w - 200), CellHeight);
  hScroll_->setGeometry(std::max(0, w - 200), h - 16, 200, 16);
  // The line ends where the "Signal" button at its right begins.
  funLine_->setGeometry(0, 1, std::max(0, w - 60), CellHeight);
  QPushButton* sign = signPanel_->SignButton();
  sign->setGeometry(std::max(0, w - 60), 0, 60, 16);
  sign->raise();
  CommandEscPlace(this, true);
  signRoom_ = false;
  if (FormTooSmall(this)) return;
  // The signal panel, and the search's under it, above the chart area. Either size takes
  // no more than leaves the price panel its fewest rows (the lower panels laid aside), and
  // keeps two rows of settings in view whatever the window.
  int panels = 0;
  if (w >= 400 && signPanel_->IsOpen()) {
    const int search = signPanel_->AutoShown() ? signPanel_->AutoHeight(w) : 0;
    const int chartRows = kPriceRowsMin + FrameGeometryOf(kPriceRowsMin, 1, 1, false).rowsBelow + 1;
    const int room = h - 32 - stripHeight - 2 - chartRows * CellHeight - search;
    // Where the room is short of the panel's rows and a list of two rows, the panel scrolls
    // them rather than take the price panel's fewest rows.
    const int height = std::clamp(room, signPanel_->ScrolledHeight(), signPanel_->PixelHeight(w));
    signPanel_->setGeometry(0, 16, w, height);
    panels = height;
    if (search > 0) {
      signPanel_->AutoPanel()->setGeometry(0, 16 + panels, w, search);
      signPanel_->LayoutAuto();
      panels += search;
    }
  }
  signRoom_ = panels > 0 && !hidden;
  if (hidden) {
    grph0_->setGeometry(0, 0, w, h);
  } else {
    grph0_->setGeometry(0, 16 + panels, w, std::max(CellHeight, h - 32 - stripHeight - 2 - panels));
  }
  surface_.Rows = grph0_->height() / CellHeight;
  surface_.Columns = grph0_->width() / CellWidth;
  grph0_->picture().resize(grph0_->width(), grph0_->height());
  lineForeY_->setGeometry(grph0_->width() - kFocusLine, 0, kFocusLine, grph0_->height());
  lineForeX_->setGeometry(0, grph0_->height() - kFocusLine, grph0_->width(), kFocusLine);
  pictureRead_->Centre();
  if (state_.bars.BarLast >= state_.bars.BarFirst && activated_) {
    state_.redrawOnly = true;
    Redraw(7);
  }
}

int FormGrph::PlaceOptions(int windowWidth) {
  // The option boxes follow the pattern list on its row; what does not fit left of the
  // bottom buttons starts a row below it, so that a narrow window still shows every box
  // whole and clickable (the chart area, or the open signal panel, gives up the room).
  const int room = windowWidth - 220;
  int x = 262, row = 0;
  for (QWidget* c : std::initializer_list<QWidget*>{check3_, check2_, checkNazo_, check1_, checkLine_}) {
    if (x > 2 && x + c->width() > room) {
      ++row;
      x = 2;
    }
    c->setGeometry(x, row == 0 ? 2 : kStripHeight + (row - 1) * kStripRow, c->width(),
                   row == 0 ? kStripHeight - 2 : kStripRow);
    x += c->width() + 6;
  }
  return kStripHeight + row * kStripRow;
}

void FormGrph::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  Place();
  Layout();
  // A window opened without the focus (tests, a second window) still draws once.
  QMetaObject::invokeMethod(this, [this] { if (!activated_) Activate(); }, Qt::QueuedConnection);
}

void FormGrph::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

// ---- Buttons and the pattern strip --------------------------------------------------------------

void FormGrph::CloseClicked() {
  if (commandEsc_[0]->isEnabled()) {
    if (LoadPanelVisible())
      SetLoadPanelVisible(false);
    else
      Outer()->close();
    return;
  }
  if (commandEsc_[1]->isEnabled()) commandEsc_[1]->setEnabled(false);  // the running refresh stops
}

void FormGrph::Refresh() {
  commandEsc_[2]->setEnabled(false);
  int result = 0;
  if (ZanoFrame().HostMode == -1) {
    commandEsc_[0]->setEnabled(false);
    commandEsc_[1]->setFocus();
    result = Openers().Comms.GrphDownCode ? Openers().Comms.GrphDownCode(*this, state_.code) : 2;
    for (QPushButton* b : commandEsc_) b->setEnabled(true);
  } else {
    commandEsc_[0]->setFocus();
  }
  commandEsc_[2]->setEnabled(true);
  if (result == 0) {
    state_.scroll = 0;
    state_.date = state_.openDate;
    state_.speed = kSpeedNormal;
    Redraw(7, true);
  }
  grph0_->setFocus();
}

void FormGrph::PatternClicked() {
  const int index = comboLine_->currentIndex();
  for (QPushButton* b : commandDays_) b->setEnabled(index > 0);
  state_.pattern = std::max(0, index);
  if (index <= 0) state_.conditions.assign(1, "*");
  const bool spread = state_.Shown(22);
  GrphSettingsRead(state_);
  signPanel_->SetLines(state_.conditions);
  if (activated_ && strip_->isVisible()) {
    // A pattern changes what is drawn over the bars, not the bars: they are drawn again as
    // they are, without a load that the next key typed into the list (an Enter steps a
    // running load's speed, and stops one at 高速表示) would cut short. Only a spread the
    // pattern brings needs every month read, which a fast load leaves out.
    Redraw(7, !state_.HasData() || (state_.Shown(22) && !spread));
    grph0_->setFocus();
  } else {
    MenuSync();
  }
}

void FormGrph::MenuSync() {
  const auto& forms = WinList().WindowForms;
  if (activated_ && !forms.empty() && forms.front() == this) MenuCheckSync(state_, Frame().SetMenuTick);
}

void FormGrph::PatternSaveClicked() {
  // Both halves of every line: the chart as drawn and the second chart of overlay mode,
  // swapped while overlay mode shows the kept chart first.
  std::array<std::int32_t, 36> drawn = state_.words, kept = state_.overlayKept.words;
  if (state_.overlay) std::swap(drawn, kept);
  std::vector<std::string> conditions = signPanel_->Lines();
  if (!conditions.empty()) conditions.pop_back();  // the end marker
  if (PatternBoxSave(comboLine_, drawn, kept, &conditions) > 0) {
    state_.pattern = comboLine_->currentIndex();
    for (QPushButton* b : commandDays_) b->setEnabled(state_.pattern > 0);
  }
  grph0_->setFocus();
}

void FormGrph::PatternDeleteClicked() {
  if (PatternBoxDelete(comboLine_)) PatternClicked();
  grph0_->setFocus();
}

void FormGrph::PatternTyped() {
  const std::string text = qStringToCp932(comboLine_->currentText());
  const bool some = !RightTrim(text).empty() && RightTrim(text) != "なし"_sj;
  for (QPushButton* b : commandDays_) b->setEnabled(some);
}

// ---- Closing ------------------------------------------------------------------------------------

void FormGrph::closeEvent(QCloseEvent* event) {
  if (!unloaded_ && !AskClose(this)) {
    event->ignore();
    return;
  }
  if (!unloaded_ && (LoadPanelVisible() || loading_)) {
    // A running load is asked to stop; the window stays until it has.
    SetLoadPanelVisible(false);
    commandEsc_[1]->setEnabled(false);
    event->ignore();
    return;
  }
  if (!unloaded_) {
    unloaded_ = true;
    QMetaObject::invokeMethod(qApp, [] { GrphMenuHideUnlessChart(); }, Qt::QueuedConnection);
    PlaceStore(Outer(), stem_);
    KeyStore(stem_ + ".ComboLine", qStringToCp932(comboLine_->currentText()));
    KeyStore(stem_ + ".Sign", signPanel_->SizeKey());
    KeyStore(stem_ + ".Seek", signPanel_->SeekCaption());
    KeyStore(stem_ + ".CheckLine", checkLine_->isChecked() ? "1" : "0");
    if (valueList_) valueList_->Close();
    WindowRemove(this);
  }
  QWidget::closeEvent(event);
}

}  // namespace zano
