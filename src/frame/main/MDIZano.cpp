// The main frame's life: its construction, the load that fills it from the settings store
// and the unload that gives everything back, with the placement kept between runs. Its
// other parts are MDIZanoMenus (the menus), MDIZanoCommands (what their items run),
// MDIZanoBars (tool bar, date bar, status bar, guide panel and their layout),
// MDIZanoChildren (the child windows and the product menu), MDIZanoHosts (host
// environments, the companion, home-trade entries) and MDIZanoTimers.
#include "main/MDIZano.h"

#include "main/MDIZanoLocal.h"
#include "main/FrameOpeners.h"
#include "main/ProcLEAD.h"
#include "Seams.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/WindowList.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/ProcOPEN.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace zano {

using namespace zano::literals;
using namespace mdizano;

// ---- Construction -------------------------------------------------------------------------------

MDIZano::MDIZano(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MDIZano");
  setWindowTitle(QStringLiteral("ザノ"));

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mdi_ = new QMdiArea(central);
  mdi_->setObjectName("MDIArea");
  // A window that closes hands the keyboard back to the one used before it (the list a
  // month list was opened from, the chart of a value list), not to the oldest window.
  mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  ChildAreaSetUp(mdi_);

  layout->addWidget(mdi_, 1);
  BuildGuidePanel();
  pictureLead_->setParent(central);
  layout->addWidget(pictureLead_);
  setCentralWidget(central);

  BuildMenus();
  BuildToolbar();
  BuildStatusBar();

  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer2_ = new QTimer(this);
  timer2_->setObjectName("Timer2");
  timer3_ = new QTimer(this);
  timer3_->setObjectName("Timer3");
  connect(timer1_, &QTimer::timeout, this, &MDIZano::Timer1Tick);
  connect(timer2_, &QTimer::timeout, this, &MDIZano::Timer2Tick);
  connect(timer3_, &QTimer::timeout, this, &MDIZano::Timer3Tick);

  Load();
}

MDIZano::~MDIZano() {
  // A frame destroyed without being closed (a test, a failed start) still gives back
  // what its load took: timers, hooks, files and the instance's keys.
  if (exitWaiting_) OnWorkEnded(nullptr);
  Unload();
}

// ---- Load ---------------------------------------------------------------------------------------

FrameSizes MDIZano::Metrics() const {
  // The additions of the window's border and caption as the form helpers measured them
  // at start-up. The same values turn a stored placement into a size and back, so a
  // placement never creeps from one run to the next.
  const FormState& forms = Forms();
  FrameSizes m;
  m.FormAddHeight = forms.FormAddHeight;
  m.FormAddWidth = forms.FormAddWidth;
  m.MenuBarHeight = forms.MenuBarHeight > 0 ? forms.MenuBarHeight : menuBar()->sizeHint().height();
  return m;
}

void MDIZano::Load() {
  FrameState& f = ZanoFrame();
  ZanoState& z = Zano();
  // The menus follow the window and recent lists from now on.
  WindowListState& w = WinList();
  w.MenusChanged = [this] { RefreshListMenus(); };
  w.ShowStatus = [this](const std::string& text) { panels_[0]->setText(Q(text)); };
  // The windows below the frame centre on it and switch its menu entries through this.
  SetMainFrame(this);
  FrameLink& link = Frame();
  link.MenusChanged = [this] { RefreshLinkedMenus(); };
  link.MenuListSet = [this](int mode) { SetMenuList(mode); };
  link.MenuPop = [this] { menuPop_->popup(QCursor::pos()); };
  link.GrphPop = [this] { grphPop_->exec(QCursor::pos()); };
  link.AddChild = [this](QWidget* form) { AddChild(form); };
  link.PrintOpen = [this](bool open) { PrintHint(open); };
  link.TukiMenuSet = [this](const TukiMenuState& menu) { TukiMenuSet(menu); };
  link.PauseTimers = [this](bool paused) { PauseTimers(paused); };
  link.MenuTick = [this](const std::string& item) { return Checked(QString::fromStdString(item)); };
  link.SetMenuTick = [this](const std::string& item, bool ticked) {
    SetChecked(QString::fromStdString(item), ticked);
  };
  link.GrphMenuShow = [this](bool visible) {
    for (int i = 0; i <= 5; ++i) Item(Indexed("MenuGrphMode", i))->setVisible(visible);
  };
  partsBefore_ = Openers().Parts;
  Openers().Parts.MenuShow = [this] { ShowProductMenu(); };
  Openers().Parts.HostDialog = [this] { return HostDialog(); };
  Openers().Parts.HomeTradeMenu = [this] { HomeTradeFill(); };
  if (z.HostNames[0].empty()) HostNamesInit();
  // The targets below the frame bring it forward, close it and fill its guide panel.
  FrameHooks& hooks = Openers().Frame;
  hooks.ShowFrame = [this] { ShowForward(); };
  hooks.FocusFrame = [this] { FocusFrame(); };
  hooks.CloseFrame = [this] { close(); };
  hooks.ShowGuide = [this](const std::string& title, const std::vector<std::string>& lines, bool fit) {
    ShowGuide(title, lines, fit);
  };
  // 1, 2, 4, 5: the palettes. The key translation table and the key-cap codes are
  // constants of KeyCodes.h.
  Palette32Build();
  // 3.
  Printer().PrintFontArmed = true;
  PrintInit();
  Palette16Build();
  // 6: themes from the port record.
  const PortThemes themes = ThemesFromPort(Env().PortRecord);
  ColorState& colors = Colors();
  colors.ListTheme = themes.List;
  colors.GrphTheme = themes.Grph;
  colors.PrintColor = themes.Print;
  colors.ListColorBase = themes.List == 0 ? 16 : 0;
  ColorSet(themes.List, themes.Grph);
  // 8: the files kept open for the run.
  FrameFilesOpen(f);
  // 9: the bars, the text-cell screen and the chart line styles.
  SetChecked("MenuLineBox", SettingBool(Setting("Zano.MenuLineBox"), true));
  SetChecked("MenuLineMsg", SettingBool(Setting("Zano.MenuLineMsg"), true));
  ApplyBars();
  int top = 0, rows = 0, cols = 0;
  CellScreenSize(top, rows, cols);
  // The layers above core put their services into the opener table first.
  FrameOpenersFill();
  Openers().ChartData.GrphStyleInit();
  // 10, 11: the indicator lists.
  // Lists that could not be read are said: the charts' indicator menus would be empty.
  for (const auto& [read, file] : {std::pair{&IndexListRead, "GRPH0000.DEF"}, std::pair{&IndexTableRead, "GRPH0004.DEF"}})
    if (read(f) < 0)
      tellUser(QStringLiteral("ザノ"), QString::fromLatin1(file) + QStringLiteral(" を読めません。指標の一覧を表示できません。"),
               MbExclamation);
  // 12.
  f.CellHalf = static_cast<int>(std::lround(CellHeight / 2.0));
  // 13: placement.
  LoadPlacement();
  // 14: the glyph bitmap.
  YltFontLoad("FONT_16.GIF");
  // 15: caption.
  setWindowTitle(Q(FrameCaption(z.InstanceKey)));
  // 16: menus by rights level.
  MenuLevelSet(z.RightsLevel);
  // 17 .. 22: host items, product menu, guide panel, companion.
  LoadHostItems();
  // 23: chart options; the chart group stays hidden until a chart shows it.
  const bool show = SettingBool(Setting("Zano.MenuGrphMenu"), false);
  SetChecked("MenuGrphMode_3", show);
  SetChecked("MenuGrphMode_4", SettingBool(Setting("Zano.MenuGrphMemo"), false));
  SetWanted("MenuGrphMode_4", !show);
  SetChecked("GrphPopMode_0", show);
  SetChecked("GrphPopMode_1", Checked("MenuGrphMode_4"));
  SetWanted("GrphPopMode_1", !show);
  for (int i = 0; i <= 5; ++i) Item(Indexed("MenuGrphMode", i))->setVisible(false);
  // 24: the multi-window options of the six group menus.
  const std::pair<const char*, bool FrameState::*> multi[] = {
      {"MenuGrphLine", &FrameState::MultiGrph}, {"MenuListLine", &FrameState::MultiList},
      {"MenuInfoLine", &FrameState::MultiInfo}, {"MenuSortLine", &FrameState::MultiSort},
      {"MenuRegsLine", &FrameState::MultiRegs}, {"MenuRateLine", &FrameState::MultiRate}};
  for (const auto& [g, flag] : multi) {
    f.*flag = SettingBool(Setting(std::string("Zano.") + g), false);
    SetChecked(Indexed(g, 1), f.*flag);
  }
  // 25: host mode.
  const int hostMode = ValInt(Setting("Zano.Host"));
  f.HostMode = hostMode >= -1 && hostMode <= 1 ? hostMode : 0;
  commandHost_->setText(Q(HostModeCaption(f.HostMode)));
  // 26: outside stock-data sources.
  InitLinkRec source;
  link.MenuConvGpx = InitLinkRead(1, source) && source.item[0].on;
  if (link.MenuConvGpx) GpxInit();
  link.MenuConvNetDe = InitLinkRead(2, source) && source.item[0].on;
  if (link.MenuConvNetDe) NetDeInit();
  FrameMenusChanged();
  // 27: home-trade entries.
  Openers().Parts.HomeTradeMenu();
  // 28: the date bar.
  pictureDate2_->setText(QStringLiteral("(　)"));
  dateText_->setText(QString::fromStdString(FormatLong("00000000", z.TradeDate)));
  dateText_->selectAll();
  commandData_->setText(Q(BarSpanCaption(f.BarSpan)));
  RefreshModeButtons();
  // 29: stock menus.
  stockCodes_ = StockMenuCodes();
  // 30: edit states (every child window sets them again when it is activated).
  w.EditCut = false;
  w.EditCopy = true;
  w.EditPaste = false;
  RefreshListMenus();

  loaded_ = true;

  // 31: the timers start last, so no tick sees a half-built frame.
  timer1_->start(500);
  timer2_->start(500);
  timer3Count_ = 60;
  timer3_->start(5000);
}

void MDIZano::LoadPlacement() {
  const FrameSizes m = Metrics();
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  FramePlacement p;
  if (!Setting("Zano.Top").empty()) {
    p.Top = ValSingle(Setting("Zano.Top"));
    p.Left = ValSingle(Setting("Zano.Left"));
    p.Height = ValSingle(Setting("Zano.Height"));
    p.Width = ValSingle(Setting("Zano.Width"));
  } else {
    const FrameState& f = ZanoFrame();
    p = DefaultPlacement(area.width() * double(kTwips), area.height() * double(kTwips), m, f.ToolbarHeight,
                         f.StatusHeight);
  }
  // The stored sizes are the outer frame's; the window is sized by its inside.
  const int width = std::max(1, static_cast<int>(std::lround((p.Width - m.FormAddWidth) / kTwips)));
  const int height = std::max(1, static_cast<int>(std::lround((p.Height - m.FormAddHeight) / kTwips)));
  move(static_cast<int>(std::lround(p.Left / kTwips)), static_cast<int>(std::lround(p.Top / kTwips)));
  resize(width, height);
  if (p.Maximized) setWindowState(Qt::WindowMaximized);
  const std::string state = Setting("Zano.WindowState");
  if (!state.empty()) {
    switch (ValInt(state)) {
      case 1: setWindowState(Qt::WindowMinimized); break;
      case 2: setWindowState(Qt::WindowMaximized); break;
      default: setWindowState(Qt::WindowNoState); break;
    }
  }
}

void MDIZano::LoadHostItems() {
  FrameState& f = ZanoFrame();
  const ZanoState& z = Zano();
  // 17.
  for (int i = 0; i <= HostLast; ++i) {
    if (i > 0) SetWanted(Indexed("MenuWindow", i), false);
    SetChecked(Indexed("MenuWindow", i), false);
  }
  SetWanted("MenuWindowList_0", false);
  Item("MenuList")->setVisible(false);
  // 18: the recent list.
  RecentLoad();
  // 19: items by the programs present and the environment in use.
  std::string companion;
  for (int i = 0; i <= HostLast; ++i) {
    const std::string name = z.HostNames[i];
    if (i > 0) SetWanted(Indexed("MenuWindow", i), FileExists(name + ".EXE"));
    if (QString::fromStdString(name + ".DEF").compare(Q(Env().EnvFile), Qt::CaseInsensitive) == 0) {
      SetChecked(Indexed("MenuWindow", i), true);
      f.HostIndex = i;
      companion = name + ".EXE";
    }
  }
  const std::string hh = FormatInt("00", static_cast<std::int16_t>(f.HostIndex));
  // 20: the product menu.
  SetChecked("MenuLineMenu_0", SettingBool(Setting("Zano.MenuLineMenu0" + hh), f.HostIndex == 0));
  f.MainMode = 1;
  if (Checked("MenuLineMenu_0")) Openers().Parts.MenuShow();
  // 21: the environment's guide.
  if (f.HostIndex > 0) LeadGuide(f.HostIndex);
  // 22: the companion's menu. It has no meaning in the standard environment.
  SetWanted("MenuLineMenu_1", f.HostIndex != 0);
  SetChecked("MenuLineMenu_1",
             f.HostIndex != 0 && SettingBool(Setting("Zano.MenuLineMenu1" + hh), f.HostIndex != 0));
  SetCompanionWanted(f.HostIndex != 0);
  if (Checked("MenuLineMenu_1")) {
    companionSeen_ = false;
    companionSince_ = now();
    const std::string handOver = "MENU" + InstanceTail(z.InstanceKey);
    const bool named = !companion.empty() && f.HostIndex != 0;
    if ((!FileExists(handOver) && named) || z.CompanionStart) WriteHandOver(handOver);
    if (named && !z.CompanionStart) StartCompanion(companion, {"#" + InstanceDigits(z.InstanceKey)});
  }
}

// ---- Unload -------------------------------------------------------------------------------------

void MDIZano::closeEvent(QCloseEvent* event) {
  // The user's exit (a command, the close box) asks the windows at work to stop; what the
  // answers to their questions start (the conversion a stopped download was asked for)
  // runs to its end. The exit goes on once no window is at work, before anything else
  // closes, so a stopped download never leaves the program open in an empty frame.
  const bool asked = !exitGoingOn_;
  exitGoingOn_ = false;
  std::vector<QMdiSubWindow*> working;
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (Working(sub->widget())) working.push_back(sub);
  if (!working.empty()) {
    if (!exitWaiting_) {
      exitWaiting_ = true;
      OnWorkEnded([this] {
        if (!exitWaiting_) return;
        exitGoingOn_ = true;
        close();
      });
      if (!panels_.empty()) panels_[0]->setText(QStringLiteral("作業の終わりを待って終了します"));
    }
    if (asked)
      for (QMdiSubWindow* sub : working) sub->close();  // the stop request
    event->ignore();
    return;
  }
  if (exitWaiting_) {
    exitWaiting_ = false;
    OnWorkEnded(nullptr);
  }
  // Child windows go first; one that refuses keeps the whole program open. Every window
  // is asked before any closes, so a refusal leaves them all as they were.
  std::vector<QWidget*> forms;
  for (QMdiSubWindow* sub : mdi_->subWindowList())
    if (sub->widget()) forms.push_back(sub->widget());
  if (!AskAllClose(forms)) {
    event->ignore();
    return;
  }
  mdi_->closeAllSubWindows();
  if (!mdi_->subWindowList().isEmpty()) {
    event->ignore();
    return;
  }
  Unload();
  event->accept();
}

void MDIZano::Unload() {
  if (!loaded_ || unloaded_) return;
  unloaded_ = true;
  // 1: no instance check, posted command or update check runs while the frame goes.
  timer1_->stop();
  timer2_->stop();
  timer3_->stop();
  FrameHooks& hooks = Openers().Frame;
  hooks = FrameHooks();
  Openers().Parts = partsBefore_;
  WinList().MenusChanged = nullptr;
  WinList().ShowStatus = nullptr;
  DropFrameHooks();
  if (MainFrame() == this) SetMainFrame(nullptr);
  // 2.
  Openers().Comms.InfoDatabaseClose();
  // 3 .. 5: the instance's keys and hand-over file.
  const std::string key = Zano().InstanceKey;
  if (!key.empty()) {
    const std::string tail = InstanceTail(key);
    Delete(key);
    Delete("MENU" + tail);
    if (FileExists("MENU" + tail)) KillFile("MENU" + tail);
    Delete("HOME" + tail);
  }
  // 6. A printer document still open is ended with the files: what was printed goes out
  // (a PDF file is written) rather than being lost with the process.
  FrameFilesClose(ZanoFrame());
  PrintEject();
  // 7.
  RecentSave();
  // 8.
  KeyStore("Zano.Host", std::to_string(ZanoFrame().HostMode));
  SavePlacement();
}

void MDIZano::SavePlacement() {
  const Qt::WindowStates s = windowState();
  const int state = s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0;
  KeyStore("Zano.WindowState", std::to_string(state));
  if (state != 0) return;
  const FrameSizes m = Metrics();
  const QPoint at = pos();
  KeyStore("Zano.Top", std::to_string(at.y() * kTwips));
  KeyStore("Zano.Left", std::to_string(at.x() * kTwips));
  KeyStore("Zano.Height", std::to_string(height() * kTwips + m.FormAddHeight));
  KeyStore("Zano.Width", std::to_string(width() * kTwips + m.FormAddWidth));
}

}  // namespace zano
