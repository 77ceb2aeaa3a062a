// The chart window: its controls, opening, placement, activation, resizing, closing, the
// bottom buttons, the pattern strip and the load panel.
#include "window/FormGrph.h"

#include "Cp932.h"
#include "panels/Readout.h"
#include "windows/ListWidgets.h"
#include "program/Openers.h"
#include <QSignalBlocker>
#include "screen/Messages.h"
#include "screen/KeyCodes.h"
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
#include "windows/FormInit.h"
#include "windows/ListWindow.h"
#include "window/FormInitGrph.h"
#include "signal/SignStore.h"
#include "panels/SignSummary.h"
#include "window/GrphMenus.h"
#include "window/PatternBox.h"
#include "style/LineStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

constexpr int kTwips = 15;
constexpr int kStripHeight = 24;

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QCheckBox(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

QWidget* GrphCreate(const GrphOpenArgs& args) {
  auto* form = new FormGrph(args);
  ShowChild(form);
  return form;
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
  hScroll_ = new QScrollBar(Qt::Horizontal, this);
  hScroll_->setObjectName(QStringLiteral("HScroll1"));
  hScroll_->setFocusPolicy(Qt::NoFocus);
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
      if (!IndexMenuWrite(state_, c))
        tellUser(QStringLiteral("チャート表示"), QStringLiteral("設定を記憶できませんでした。"), MbExclamation);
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
      testPanel_->setGeometry(indexMenu_->TestPlace(testPanel_->sizeHint().height()));
      testPanel_->show();
      testPanel_->raise();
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
  int x = 262;
  for (QWidget* w : std::initializer_list<QWidget*>{check3_, check2_, checkNazo_, check1_, checkLine_}) {
    w->adjustSize();
    w->move(x, 2);
    x += w->width() + 6;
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
    if (state_.scroll == -v) return;
    state_.scroll = -v;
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
}

FormGrph::~FormGrph() {
  if (!unloaded_) WindowRemove(this);
}

QWidget* FormGrph::Outer() const { return OuterWindow(this); }

// ---- Placement, layout ---------------------------------------------------------------------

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
  labelInfo_->setVisible(shown);
  for (QPushButton* b : commandEsc_) b->setVisible(shown);
}

void FormGrph::Layout() {
  const int w = width(), h = height();
  const bool hidden = checkLine_->isChecked();
  LinesShown(!hidden);
  strip_->setGeometry(0, h - 40, std::max(0, w - 220), kStripHeight);
  labelInfo_->setGeometry(0, h - 16, 7, 14);
  msgLine_->setGeometry(0, h - 15, std::max(0, w - 200), CellHeight);
  hScroll_->setGeometry(std::max(0, w - 200), h - 16, 200, 16);
  funLine_->setGeometry(0, 1, w, CellHeight);
  QPushButton* sign = signPanel_->SignButton();
  sign->setGeometry(std::max(0, w - 60), 0, 60, 16);
  sign->raise();
  CommandEscPlace(this, true);
  if (FormTooSmall(this)) return;
  // The signal panel, and the search's under it, above the chart area.
  int panels = 0;
  if (w >= 400 && signPanel_->IsOpen()) {
    signPanel_->setGeometry(0, 16, w, signPanel_->PixelHeight());
    panels = signPanel_->PixelHeight();
    if (signPanel_->AutoShown()) {
      signPanel_->AutoPanel()->setGeometry(0, 16 + panels, w, 60);
      signPanel_->LayoutAuto();
      panels += 60;
    }
  }
  if (hidden) {
    grph0_->setGeometry(0, 0, w, h);
  } else {
    grph0_->setGeometry(0, 16 + panels, w, std::max(CellHeight, h - 32 - kStripHeight - 2 - panels));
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

void FormGrph::keyPressEvent(QKeyEvent* event) {
  // While the load panel shows, Enter steps its speed; Esc is the cancel button 閉じる.
  if (LoadPanelVisible() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    LoadSpeed();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    // A settings panel in front takes Esc as its ｷｬﾝｾﾙ; else it is the window's 閉じる.
    if (indexMenu_->isVisible()) {
      indexMenu_->Cancel();
    } else if (sizeMenu_->isVisible()) {
      sizeMenu_->Cancel();
    } else if (commandEsc_[1]->isEnabled()) {
      CloseClicked();
    }
    return;
  }
  if (LoadPanelVisible()) return;
  if (dateBox_->isVisible() && (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp)) {
    dateBox_->Step(event->key() == Qt::Key_PageDown ? -1 : 1);
    return;
  }
  if (event->key() == Qt::Key_Shift) {
    FunSet(state_);
    return;
  }
  const int shift = KeyShiftState(*event);
  const int vk = VirtualKey(event->key(), (event->modifiers() & Qt::KeypadModifier) != 0);
  int code = vk > 0 && vk < 256 ? KeyCodeMap[static_cast<std::size_t>(vk)] : 0;
  if (code == 0) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) code = KeyCodes.CR;
    else if (event->key() == Qt::Key_Backspace) code = KeyCodes.BS;
    else if (event->text().size() == 1 && event->text()[0].unicode() >= 32 && event->text()[0].unicode() < 127)
      code = event->text()[0].unicode();
  }
  if (code == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Keys typed into another control (a panel's box) are its own; the function keys and
  // the paging keys are the chart's wherever the focus is.
  const bool chartKey = code == KeyCodes.PageUp || code == KeyCodes.PageDown ||
                        (code >= KeyCodes.F1 && code <= KeyCodes.F10);
  if (!ChartFocused() && !chartKey) {
    QWidget::keyPressEvent(event);
    return;
  }
  GrphKey(state_, keys_, code, shift, KeyHost());
  event->accept();
}

void FormGrph::keyReleaseEvent(QKeyEvent* event) {
  // Releasing Shift shows the default page of the function keys again.
  if (event->key() == Qt::Key_Shift) FunSet(state_);
  QWidget::keyReleaseEvent(event);
}

bool FormGrph::eventFilter(QObject* watched, QEvent* event) {
  // Events of the chart area can come while the window is still being built.
  if (watched == grph0_ && lineForeY_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
    // A pop-up menu over the chart leaves it the chart's commands.
    const auto* f = static_cast<QFocusEvent*>(event);
    if (f->reason() != Qt::PopupFocusReason) {
      const bool in = event->type() == QEvent::FocusIn;
      lineForeX_->setVisible(in);
      lineForeY_->setVisible(in);
      if (in) {
        lineForeX_->raise();
        lineForeY_->raise();
      }
    }
  }
  if (watched == grph0_ && labelData_ && pictureRead_ && !LoadPanelVisible()) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      grph0_->setFocus();
      const QRect panel = grph_[1]->geometry();
      if (m->button() == Qt::RightButton) {
        // On a panel the drawing tools; elsewhere on the chart area the edit pop-up.
        bool onPanel = false;
        for (int i = 1; i <= 3; ++i)
          onPanel = onPanel || (grph_[static_cast<std::size_t>(i)]->isVisible() &&
                                grph_[static_cast<std::size_t>(i)]->geometry().contains(m->position().toPoint()));
        if (onPanel)
          ToolPopup();
        else if (Frame().MenuPop)
          Frame().MenuPop();
        return true;
      }
      if (m->button() == Qt::LeftButton && panel.contains(m->position().toPoint()) && state_.HasData()) {
        line3_->Start(m->position().toPoint());
        // A click on a bar: the cursor goes there; on the cursor's bar the reference bar is
        // set or cleared; beside the shown bars the chart pages.
        const int bar = BarUnderPointer(state_, m->position().toPoint().x() - panel.left());
        int code = 0;
        if (bar == state_.cursor)
          code = KeyCodes.CR;
        else if (bar < state_.firstShown)
          code = KeyCodes.PageDown;
        else if (bar > state_.lastShown)
          code = KeyCodes.PageUp;
        else
          state_.cursor = bar;
        GrphKey(state_, keys_, code, KeyShiftState(), KeyHost());
        return true;
      }
    } else if (event->type() == QEvent::MouseMove) {
      auto* m = static_cast<QMouseEvent*>(event);
      if ((m->buttons() & Qt::LeftButton) && line3_->isVisible()) line3_->MoveEnd(m->position().toPoint());
      if (checkLine_->isChecked()) {
        // 行を隠す: the function-key line comes back near the top edge and the message
        // line near the bottom one, 20 pixels deep, over the chart area.
        const int y = m->position().toPoint().y();
        bool onPanel = false;
        for (int i = 1; i <= 3; ++i)
          onPanel = onPanel || (grph_[static_cast<std::size_t>(i)]->isVisible() &&
                                grph_[static_cast<std::size_t>(i)]->geometry().contains(m->position().toPoint()));
        const bool fun = !onPanel && y < 20;
        funLine_->setVisible(fun);
        msgLine_->setVisible(!onPanel && y > grph0_->height() - 20);
        funLine_->raise();
        msgLine_->raise();
        // The signal panel comes with the function-key line, over the chart.
        signPanel_->SignButton()->setVisible(fun);
        signPanel_->SignButton()->raise();
        signPanel_->setVisible(fun && signPanel_->IsOpen());
        signPanel_->AutoPanel()->setVisible(fun && signPanel_->AutoShown());
        signPanel_->raise();
        signPanel_->AutoPanel()->raise();
      }
      PointerMoved(m->position().toPoint());
      return false;
    } else if (event->type() == QEvent::Leave) {
      labelData_->hide();
    }
  }
  const std::optional<int> code = LinesClick(watched, event, funLine_, msgLine_, *funCells_, *msgCells_);
  if (!code) return QWidget::eventFilter(watched, event);
  if (LoadPanelVisible()) {
    if (*code == KeyCodes.CR) LoadSpeed();
  } else if (*code != 0) {
    GrphKey(state_, keys_, *code, KeyShiftState(), KeyHost());
  }
  return true;
}

void FormGrph::PointerMoved(const QPoint& at) {
  const QRect panel = grph_[1]->geometry();
  const int bar = BarUnderPointer(state_, at.x() - panel.left());
  const int date = bar >= 0 && static_cast<std::size_t>(bar) < state_.bars.BarDate.size()
                       ? state_.bars.BarDate[static_cast<std::size_t>(bar)]
                       : 0;
  if (!state_.HasData() || !panel.contains(at) || bar > state_.lastShown || date <= 0) {
    labelData_->hide();
    return;
  }
  const int height = panel.height();
  const double top = static_cast<double>(state_.scale.bottom) +
                     static_cast<double>(state_.scale.step) * (std::max(2, state_.scale.lines) - 1);
  const double price = state_.scale.bottom + (height - CellHeight / 2.0 - (at.y() - panel.top())) *
                                                 (top - state_.scale.bottom) / std::max(1, height - CellHeight);
  const std::string text = PointerLabel(state_.display, state_.rec.unit, price, date);
  labelData_->setText(Q(text));
  labelData_->adjustSize();
  labelData_->resize(std::max(labelData_->width(), 6 * static_cast<int>(text.size())), labelData_->height());
  int x = at.x() + 12;
  if (x + labelData_->width() > panel.right()) x = at.x() - 12 - labelData_->width();
  labelData_->move(x, at.y() - 5);
  labelData_->show();
  labelData_->raise();
}

void FormGrph::ToolPopup() {
  if (!Frame().GrphPop || !Frame().MenuTick || !Frame().SetMenuTick) return;
  struct Tool {
    int indicator;
    int* anchor;
  };
  const Tool tools[6] = {{19, &tables_.riseAngleDate}, {20, &tables_.fallAngleDate}, {33, nullptr},
                         {34, nullptr},                {21, &state_.referenceDate}, {35, &tables_.pentagonDate}};
  const int date = state_.cursor >= 0 && static_cast<std::size_t>(state_.cursor) < state_.bars.BarDate.size()
                       ? state_.bars.BarDate[static_cast<std::size_t>(state_.cursor)]
                       : 0;
  const auto item = [](int i) { return "GrphPopLine_" + std::to_string(i); };
  for (int i : {0, 1, 4}) Frame().SetMenuTick(item(i), date > 0 && *tools[i].anchor == date);
  std::array<bool, 6> before{};
  for (int i = 0; i < 6; ++i) before[static_cast<std::size_t>(i)] = Frame().MenuTick(item(i));
  Frame().GrphPop();
  int chosen = -1;
  for (int i = 0; i < 6 && chosen < 0; ++i)
    if (Frame().MenuTick(item(i)) != before[static_cast<std::size_t>(i)]) chosen = i;
  if (chosen < 0) return;
  const Tool& t = tools[chosen];
  const bool on = Frame().MenuTick(item(chosen));
  if (t.anchor) *t.anchor = on ? date : 0;
  auto& word = state_.words[static_cast<std::size_t>(t.indicator)];
  word = on ? ((word | 0x80) & ~0x100) : (word & ~0x80);
  // The frame's ticks follow the tool at once: the next menu choice compares them with the
  // chart's switches, and a stale tick would be taken for the user's choice.
  MenuCheckSync(state_, Frame().SetMenuTick);
  if (on && Frame().MenuTick("MenuGrphMode_3")) {
    indexMenu_->MenuShow(t.indicator);
    return;
  }
  LineOrderSet(0, 0, t.indicator, std::span<std::int32_t>(state_.words.data(), state_.words.size()),
               std::span<const int>(ZanoFrame().IndexValue1.data(), ZanoFrame().IndexValue1.size()));
  if (Frame().MenuTick("MenuGrphMode_4") &&
      !LineWriteShown(state_.span, state_.product, state_.overlay, t.indicator, on, 0, state_.working))
    tellUser(QStringLiteral("チャート表示"), QStringLiteral("設定を記憶できませんでした。"), MbExclamation);
  const int group = t.indicator < static_cast<int>(ZanoFrame().IndexValue1.size())
                        ? ZanoFrame().IndexValue1[static_cast<std::size_t>(t.indicator)]
                        : 0;
  Redraw(group == 2 ? 2 : group == 3 ? 4 : 1);
}

GrphKeyHost FormGrph::KeyHost() {
  GrphKeyHost h;
  h.redraw = [this](int mask, bool load) {
    if (mask == 0 && !load) {
      CursorMoved();
      return;
    }
    Redraw(mask, load);
  };
  h.referenceKey = [this] {
    ReferenceKey(state_, marks_->state());
    CursorMoved();
  };
  h.marksKey = [this] {
    MarksKey(state_, marks_->state());
    const bool on = marks_->state().marksOn;
    label1_[1]->setVisible(on && tables_.highDate.shown);
    label1_[2]->setVisible(on && tables_.lowDate.shown);
    CursorMoved();
  };
  h.tableKey = [this](bool up, bool shiftHeld) {
    TableKey(state_, marks_->state(), !up, shiftHeld, grph_[1]->height());
    CursorMoved();
  };
  h.funRefresh = [this] {
    state_.funRefresh = true;
    FunSet(state_);
  };
  h.scrollValue = [this](int value) {
    QSignalBlocker block(hScroll_);
    hScroll_->setValue(std::min(value, hScroll_->maximum()));
  };
  h.message = [](int n) { ChkMsgBox(n, 1); };
  h.indicatorPanel = [this](int n) { indexMenu_->MenuShow(n); };
  h.monthPanel = [this](int choice) { indexMenu_->MenuShow(0, choice); };
  h.valueList = [this] {
    check1_->setChecked(true);
    Redraw(7);
  };
  h.thresholdTest = [this] { testPanel_->GrphCalc(); };
  h.news = [this](const std::string& news, int date) {
    if (Openers().Comms.InfoShow) Openers().Comms.InfoShow(state_.level, news, date);
  };
  h.toggleSize = [this] {
    // The two chart sizes: 972 x 630 and, from it, 560 x 330.
    const QSize inner = grph0_->width() == 972 ? QSize(560, 330) : QSize(972, 630);
    // The signal panel (and the search's under it) keep their height above the chart.
    FitWindow(this, inner + (size() - grph0_->size()));
  };
  h.hardCopy = [this] {
    // The chart's own picture with what lies on it (marks, table, labels), not a grab of
    // the screen, which would take whatever window overlaps it.
    const bool lines = checkLine_->isChecked();
    if (lines) LinesShown(false);
    labelData_->hide();
    // A dark or grey chart is printed in the light colours, and put back afterwards
    // whatever happens to the print.
    const ColorState colours = Colors();
    // On a black and white printer a rising body drawn filled in the up colour would be
    // told from a falling one by shade alone; it is printed hollow instead.
    const bool hollow = colours.PrintColor == 0;
    // The candles' colours belong to the palette: a load sets them with it, and so does
    // every change of palette here, or the falling bodies would print in the screen's
    // colour (white on the white page).
    const auto palette = [this] {
      GrphPalette(state_.palette);
      GrphColor(state_.palette, false, state_.upColor, state_.downColor);
    };
    // Colours of the user's own (the settings keys) count as much as a theme.
    const bool recolour = ChartPrintColorSet();
    if (recolour) palette();
    if (recolour || hollow) {
      state_.hollow = hollow;
      Redraw(7);
      state_.hollow = false;
    }
    const QImage copy = grph0_->grab().toImage();
    if (recolour) {
      Colors() = colours;
      palette();
    }
    if (recolour || hollow) Redraw(7);
    PrintImage(copy);  // a printer that cannot start is told there
    PrintEject();
    state_.funRefresh = true;
    FunSet(state_);
  };
  h.overlay = [this] {
    OverlaySwitch(state_);
    Redraw(7, true);
  };
  h.datePanel = [this] {
    dateBox_->move(std::max(0, width() - dateBox_->width() - 8), std::max(0, height() - dateBox_->height() - 60));
    dateBox_->raise();
    dateBox_->Open(state_.date);
  };
  h.toggleLines = [this] {
    checkLine_->setChecked(!checkLine_->isChecked());
    Layout();
  };
  h.scalePanel = [this] { sizeMenu_->SizeMenuShow(); };
  return h;
}

void FormGrph::CursorMoved() {
  if (!state_.HasData()) return;
  DrawReadout(state_, tables_, surface_);
  MarksUpdate(state_);
  if (valueList_ && check1_->isChecked()) valueList_->CursorMoved(state_);
}

void FormGrph::MarksUpdate(ChartState& s) {
  const auto rect = [this](int i) { return grph_[static_cast<std::size_t>(i)]->isVisible() ? grph_[static_cast<std::size_t>(i)]->geometry() : QRect(); };
  marks_->Update(s, tables_, rect(1), rect(2), rect(3), (KeyShiftState() & 2) != 0);
}

void FormGrph::Activate() {
  if (unloaded_) return;
  activated_ = true;
  WindowActivate(this, false, true, false);
  GrphMenuList();
  if (Frame().GrphMenuShow) Frame().GrphMenuShow(true);
  QPointer<FormGrph> self(this);
  Frame().ChartMenuChanged = [self] {
    if (self) self->MenuChanged();
  };
  GrphDraw(state_, *this);
  MenuCheckSync(state_, Frame().SetMenuTick);
  // The chart area takes the keys: the arrows move the cursor rather than a control's.
  grph0_->setFocus();
}

void FormGrph::MenuChanged() {
  if (unloaded_ || !Frame().MenuTick) return;
  const auto ticked = [](const char* item) { return Frame().MenuTick(item); };
  const MenuChange change = GrphMenuDiff(state_, Frame().MenuTick);
  const bool showPanel = ticked("MenuGrphMode_3");
  const bool memo = ticked("MenuGrphMode_4");
  const bool overlay = state_.overlay;
  grph0_->setFocus();
  if (change.kind == MenuChange::Month) {
    if (showPanel) return;
    state_.words[0] = change.value;
    if (memo && !LineWriteShown(state_.span, state_.product, overlay, 0, false, change.value, state_.working))
      tellUser(QStringLiteral("チャート表示"), QStringLiteral("設定を記憶できませんでした。"), MbExclamation);
    Redraw(7, true);
    return;
  }
  if (change.kind != MenuChange::Indicator) return;
  auto& word = state_.words[static_cast<std::size_t>(change.value)];
  word = change.shown ? (word | 0x80) : (word & ~0x80);
  // 設定を表示する: an indicator switched on opens its settings instead of drawing.
  if (showPanel && change.shown) {
    indexMenu_->MenuShow(change.value);
    return;
  }
  LineOrderSet(0, 0, change.value, std::span<std::int32_t>(state_.words.data(), state_.words.size()),
               std::span<const int>(ZanoFrame().IndexValue1.data(), ZanoFrame().IndexValue1.size()));
  if (memo && !LineWriteShown(state_.span, state_.product, overlay, change.value, change.shown, 0, state_.working))
    tellUser(QStringLiteral("チャート表示"), QStringLiteral("設定を記憶できませんでした。"), MbExclamation);
  // サヤ needs the closes of every contract month, which only a load with it shown reads;
  // the prices are read again, the settings (with this change) are kept.
  if (change.value == 22 && change.shown) state_.reload = state_.funRefresh = true;
  Redraw(7);
}

void FormGrph::DrawPanels(ChartState& s) {
  PanelHooks hooks;
  hooks.previousYear = checkNazo_->isChecked();
  hooks.previousYearEnabled = [this](bool on) { checkNazo_->setEnabled(on); };
  hooks.timeAxisOptions = [this](bool on) {
    check3_->setEnabled(on);
    check2_->setEnabled(on);
  };
  hooks.showSide = check2_->isChecked();
  hooks.timeAxis = check3_->isChecked();
  hooks.signalOn = signPanel_->ResultMode();
  ThresholdPassStart(thresholdResults_, s);
  const SignChart signChart = SignChartOf(s);
  const SignSettings signSettings = SignSettingsOf(s);
  if (hooks.signalOn) hooks.signLine = ThresholdPassHook(s, signChart, signSettings, thresholdResults_, thresholdDays_);
  hooks.valueList = check1_->isChecked();
  zano::DrawPanels(s, tables_, surface_, hooks);
  SignStep(s);
  if (testPanel_->isVisible() && indexMenu_->Indicator() > 0 && !testPanel_->Searching())
    testPanel_->ShowResults(thresholdResults_.Of(indexMenu_->Indicator()));
  if (check1_->isChecked()) {
    if (!valueList_) {
      FormGrphList::Owner owner;
      owner.SetIndex = [this](bool ticked) { check1_->setChecked(ticked); };
      owner.Closed = [this] {
        // After the frame has picked its next window.
        QMetaObject::invokeMethod(
            this,
            [this] {
              if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
              grph0_->setFocus();
            },
            Qt::QueuedConnection);
      };
      valueList_ = std::make_unique<GrphListLink>(args_, owner);
    }
    check1_->setChecked(valueList_->Pass(s, tables_));
  }
  // The values of the bar under the cursor fill the blanks the legends left; the first
  // pass of the overlay mode writes no legends.
  if (!(s.layout & 8)) DrawReadout(s, tables_, surface_);
  if (tables_.side.width > 0) grph_[4]->resize(std::min(tables_.side.width, grph_[1]->width()), grph_[4]->height());
  grph_[4]->setVisible(check2_->isChecked() && check2_->isEnabled());
  for (int i = 1; i <= 2; ++i) {
    const ChartLabel& l = i == 1 ? tables_.highDate : tables_.lowDate;
    QLabel* w = label1_[static_cast<std::size_t>(i)];
    if (!l.shown || (s.layout & 8)) {
      if (!(s.layout & 8)) w->hide();
      continue;
    }
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, l.colour);
    w->setPalette(p);
    w->setFont(ScreenFontAt(9));
    w->setText(Q(l.text));
    w->adjustSize();
    w->move(l.x, l.y);
    w->show();
  }
}

// ---- Drawing ------------------------------------------------------------------------------------

void FormGrph::Redraw(int mask, bool load) {
  state_.mask |= mask;
  if (load) state_.loadAsked = true;
  GrphDraw(state_, *this);
}

bool FormGrph::RefreshEnabled() const { return commandEsc_[2]->isEnabled(); }
void FormGrph::SetRefreshEnabled(bool enabled) {
  commandEsc_[2]->setEnabled(enabled);
  if (enabled) commandEsc_[1]->setEnabled(true);
}
bool FormGrph::CloseEnabled() const { return commandEsc_[1]->isEnabled(); }
void FormGrph::SetCloseEnabled(bool enabled) { commandEsc_[1]->setEnabled(enabled); }

void FormGrph::SetBusy(bool busy) {
  const Qt::CursorShape shape = busy ? Qt::WaitCursor : Qt::CrossCursor;
  grph0_->setCursor(shape);
}

void FormGrph::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void FormGrph::SetScroll(const FrameResult& f, int scroll) {
  const QSignalBlocker block(hScroll_);
  hScroll_->setEnabled(f.scrollEnabled || scroll != 0);
  // Older bars lie to the left: the bar's value is the negated offset, so run it backwards.
  hScroll_->setInvertedAppearance(true);
  hScroll_->setRange(std::min(0, -std::max(0, state_.scroll)), std::max(0, f.scrollMin));
  hScroll_->setPageStep(f.scrollLarge);
  hScroll_->setSingleStep(f.scrollSmall);
  hScroll_->setValue(-scroll);
}

void FormGrph::SetSpeedCaption(const std::string& caption) { pictureRead_->SetSpeedCaption(caption); }
std::string FormGrph::SpeedCaption() const { return pictureRead_->SpeedCaption(); }

void FormGrph::SetLoadPanelVisible(bool visible) { pictureRead_->SetShown(visible); }
bool FormGrph::LoadPanelVisible() const { return pictureRead_->Shown(); }

void FormGrph::ScrollReset() {
  hScroll_->setEnabled(true);
  hScroll_->setMaximum(std::max(hScroll_->minimum(), 0));
}
void FormGrph::ScrollRange(int min, int largeChange) {
  const QSignalBlocker block(hScroll_);
  hScroll_->setRange(0, std::max(0, min));
  hScroll_->setPageStep(std::max(1, largeChange));
}

void FormGrph::Yield() { QCoreApplication::processEvents(); }

void FormGrph::FunSet(ChartState& s) {
  const int page = (KeyShiftState() & 1) ? 3 - keys_.defaultPage : keys_.defaultPage;
  if (page == 2) {
    FunLineShow(32 + s.span, *funCells_);
    return;
  }
  FunLineShow(70 + keys_.keyMode, *funCells_);
  if (keys_.keyMode == 1 && funCells_->Tag.size() >= 13) {
    const std::string text = PeriodLetter(s.span) + "足"_sj;
    funCells_->Tag.replace(9, 4, text);
    DrawCellText(1, 14, 5, 7, text, *funCells_);
  }
}

void FormGrph::SetInfo(const std::string& text) { labelInfo_->setText(Q(text)); }

void FormGrph::LoadSpeed() { pictureRead_->LoadSpeed(); }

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
  GrphSettingsRead(state_);
  signPanel_->SetLines(state_.conditions);
  if (activated_ && strip_->isVisible()) {
    Redraw(7, true);
    grph0_->setFocus();
  }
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

// ---- Signal test --------------------------------------------------------------------------------

SignPanelHooks FormGrph::SignHooks() {
  SignPanelHooks h;
  h.redraw = [this] { Redraw(7); };
  h.focusChart = [this] { grph0_->setFocus(); };
  h.relayout = [this] { Layout(); };
  h.store = [this] { SignStore(); };
  h.linesChanged = [this] { state_.conditions = signPanel_->Lines(); };
  h.tradeClicked = [this](const std::string& row) { SignTradeClicked(row); };
  h.searchStarted = [this] {
    // The runs share the chart as it is now, whatever the user does meanwhile.
    auto search = std::make_unique<SignSearch>();
    search->bars = state_.bars;
    search->values = tables_.values;
    search->marks = tables_.signMarks;
    search->chart = SignChartOf(state_);
    search->chart.bars = &search->bars;
    search->chart.values = &search->values;
    search->pass = SignSignalPass(SignCompile(signPanel_->Lines()), search->chart, SignSettingsOf(state_),
                                     search->marks);
    search_ = std::move(search);
  };
  h.searchRun = [this] { SignSearchRun(); };
  h.searchEnded = [this] { return SignSearchEnded(); };
  return h;
}

SignChart FormGrph::SignChartOf(const ChartState& s) {
  SignChart c;
  c.bars = &s.bars;
  c.values = &tables_.values;
  c.firstData = s.bars.BarFirst;
  c.lastData = s.bars.BarLast;
  c.product = s.product;
  c.display = ApplyingDisplay(s);
  c.tradeDate = Zano().TradeDate;
  return c;
}

SignSettings FormGrph::SignSettingsOf(const ChartState& s) const {
  SignSettings t;
  t.profitRate = signPanel_->ProfitRate();
  t.lossRate = signPanel_->LossRate();
  t.takeOnSignal = signPanel_->TakeOnSignal();
  t.stopOnSignal = signPanel_->StopOnSignal();
  t.reverse = signPanel_->Reverse();
  t.calcBars = signPanel_->CalcBars();
  t.multiplier = signPanel_->Multiplier();
  t.margin = s.margins.margin;
  t.weight = s.margins.weight;
  return t;
}

void FormGrph::SignStep(ChartState& s) {
  // The operand lists offer the value rows of the panels drawn now.
  std::vector<std::string> captions;
  for (const auto& page : tables_.rows)
    for (const ValueRow& row : page) captions.push_back(GrphListCaption(row.header, row.caption));
  signPanel_->SetOperands(captions);
  signPanel_->SetPeriodLetter(PeriodLetter(s.span));
  if (loadsSeen_ != s.loads) {
    // A new product or a full reload starts from the master's settings.
    loadsSeen_ = s.loads;
    signPanel_->SetDefaults(s.signal, s.margins);
  }
  if (!signPanel_->ResultMode() || (s.layout & 8) || !s.HasData()) return;
  if (!s.redrawOnly) {
    const SignResult r = GrphSign(SignCompile(signPanel_->Lines()), SignChartOf(s), SignSettingsOf(s), tables_.signMarks);
    signRows_ = r.rows;
    signNoMargin_ = r.noMargin;
    // A redraw while the search runs draws the chart; the table stays the search's.
    if (!signPanel_->Searching()) signPanel_->SetResults(r.rows);
    if (!r.error.empty() && r.error != lastSignError_) {
      // Told after the pass, not inside it.
      QPointer<FormGrph> self(this);
      const std::string error = r.error;
      QTimer::singleShot(0, this, [self, error] {
        if (self) self->signPanel_->ShowError(error);
      });
    }
    lastSignError_ = r.error;
  }
  SignSummaryView view;
  view.rows = signRows_;
  view.profitRate = signPanel_->ProfitRate();
  view.lossRate = signPanel_->LossRate();
  view.multiplier = signPanel_->Multiplier();
  view.takeOnSignal = signPanel_->TakeOnSignal();
  view.stopOnSignal = signPanel_->StopOnSignal();
  view.reverse = signPanel_->Reverse();
  view.marginZero = signNoMargin_;
  view.pattern = qStringToCp932(comboLine_->currentText());
  view.back = s.palette.Back;
  view.textIndex = s.palette.TextIndex;
  DrawSignSummary(PassContextOf(s, surface_), tables_.signMarks, view);
}

void FormGrph::SignStore() {
  // The master's records are the user's data: below level 1 they are not rewritten.
  if (state_.level < 1) {
    ChkMsgBox(14, 3);
    return;
  }
  SignStoreFields f;
  f.multiplier = signPanel_->Multiplier();
  f.profitRate = signPanel_->ProfitRate();
  f.lossRate = signPanel_->LossRate();
  f.takeOnSignal = signPanel_->TakeOnSignal();
  f.stopOnSignal = signPanel_->StopOnSignal();
  f.reverse = signPanel_->Reverse();
  const std::vector<int> failed = SignSettingsStore(state_.product, f);
  if (!failed.empty())
    tellUser(QStringLiteral("チャート表示"),
             QStringLiteral("%1件の商品にシグナル検索の設定を記憶できませんでした。").arg(failed.size()), MbExclamation);
}

void FormGrph::SignTradeClicked(const std::string& row) {
  if (!state_.HasData()) return;
  const auto dateOf = [](const std::string& yymmdd) {
    int status = 0;
    const int v = ValLong(yymmdd, &status);
    if (yymmdd.size() < 6 || v <= 0) return 0;
    return (v < 500000 ? 20000000 : 19000000) + v;
  };
  const auto barOf = [this](int date, int from) {
    for (int b = from; b <= state_.bars.BarLast; ++b)
      if (state_.bars.BarDate[static_cast<std::size_t>(b)] == date) return b;
    return -1;
  };
  const int signal = dateOf(SignRowChars(row, 1, 6));
  int bar = barOf(signal, state_.bars.BarFirst);
  if (bar < 0) return;
  state_.cursor = bar;
  state_.referenceDate = signal;
  const std::string exit = SignRowChars(row, 67, 6);
  if (exit != "------") {
    const int exitBar = barOf(dateOf(exit), bar + 1);
    if (exitBar >= 0) state_.cursor = exitBar;
  }
  if (state_.cursor < state_.firstShown || state_.cursor > state_.lastShown) {
    // The trade's bar becomes the newest shown, as far as the scroll bar reaches.
    const int value = std::clamp(state_.bars.BarLast - state_.cursor - 1, hScroll_->minimum(), hScroll_->maximum());
    state_.scroll = -value;
    const QSignalBlocker block(hScroll_);
    hScroll_->setValue(value);
  }
  state_.redrawOnly = true;
  Redraw(7);
}

void FormGrph::SignSearchRun() {
  if (!search_) return;
  SignSettings settings = SignSettingsOf(state_);
  const SignResult r = SignTradePass(search_->pass, search_->chart, settings, search_->marks, search_->days, false);
  std::vector<std::string> table = signPanel_->Results();
  SignRun run;
  run.profitRate = signPanel_->ProfitRate();
  run.lossRate = signPanel_->LossRate();
  run.takeOnSignal = signPanel_->TakeOnSignal();
  run.stopOnSignal = signPanel_->StopOnSignal();
  SignSearchAdd(table, r.summary, run);
  signPanel_->SetResults(table);
}

bool FormGrph::SignSearchEnded() {
  search_.reset();
  const std::optional<SignRun> best = SignSearchBest(signPanel_->Results());
  if (!best) return false;
  signPanel_->SetRun(best->profitRate, best->lossRate, best->takeOnSignal, best->stopOnSignal);
  return true;
}

// ---- Edit menu ----------------------------------------------------------------------------------

EditTarget::Copied FormGrph::EditCopy() {
  Copied c;
  // The result list's selected lines when it has the focus; else the chart's picture.
  if (signPanel_->ResultList()->hasFocus()) {
    c.text = ListCopy(*signPanel_->ResultList(), false);
    return c;
  }
  QCoreApplication::processEvents();
  c.image = grph0_->grab().toImage();
  return c;
}

// ---- The threshold test -------------------------------------------------------------------------

void FormGrph::ThresholdSearchClicked() {
  const int n = indexMenu_->Indicator();
  if (n <= 0 || !state_.HasData()) return;
  ThresholdSearchWindow w;
  w.state = &state_;
  w.surface = &surface_;
  for (std::size_t i = 0; i < 4; ++i) w.grph[i] = grph_[i];
  w.menuPanel = indexMenu_;
  w.panel = testPanel_;
  w.results = &thresholdResults_;
  w.chart = SignChartOf(state_);
  w.settings = SignSettingsOf(state_);
  ThresholdSearchRun(w, n);
}

// ---- Closing ------------------------------------------------------------------------------------

void FormGrph::closeEvent(QCloseEvent* event) {
  if (!unloaded_ && testPanel_->Searching()) {
    // The threshold search has no stop: the window waits for its end.
    tellUser(QStringLiteral("チャート表示"), QStringLiteral("検索中です。検索が終わってから閉じてください。"), MbExclamation);
    event->ignore();
    return;
  }
  if (!unloaded_ && signPanel_->Searching()) {
    // The search runs inside this window's loop: it ends through 検索中止 first.
    tellUser(QStringLiteral("チャート表示"), QStringLiteral("自動検索中です。検索中止を押してから閉じてください。"),
             MbExclamation);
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
