#include "main/MDIZano.h"

#include "Cp932.h"
#include "main/FrameMenus.h"
#include "main/FrameOpeners.h"
#include "NativePath.h"
#include "main/FrameCommands.h"
#include "main/FormHostSet.h"
#include "main/HomeTrade.h"
#include "main/ProcLEAD.h"
#include "main/RunCommand.h"
#include "main/UpdateChecks.h"
#include "http/Inet.h"
#include "menu/FormMenu.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/WindowList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/FormPass.h"
#include "startup/ProcOPEN.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/FormInitCorp.h"
#include "windows/VInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QCursor>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>

namespace zano {

using namespace zano::literals;

namespace {

constexpr int kTwips = 15;  // twips to a pixel
// Fixed widths of status-bar panels 2 .. 4, twips.
constexpr int kPanelWidth = 900;
// The date bar and the guide panel, pixels.
constexpr int kDateBarWidth = 340;
constexpr int kDateBarHeight = 26;
constexpr int kGuideHeight = 120;

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

std::string Setting(const std::string& key) { return Reg().RegGet(key); }

void Delete(const std::string& key) {
  Registry& reg = Reg();
  if (reg.RegGet(key).empty()) return;
  reg.Key = key;
  reg.RegDel();
}

QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

// The frame's hidden controls as the automatic checks see them. The frame may go while a
// check waits on the network; a gone control reads as disabled, which stops the check.
class FrameUpdateView final : public UpdateView {
 public:
  FrameUpdateView(MDIZano* frame, QPushButton* command1, QPushButton* command2, QCheckBox* const (&check4)[2],
                  QLabel* labelInfo)
      : frame_(frame), command1_(command1), command2_(command2), check4_{check4[0], check4[1]},
        labelInfo_(labelInfo), inet1_(frame->findChild<Inet*>("Inet1", Qt::FindDirectChildrenOnly)) {}

  Inet& Inet1() override { return inet1_ ? *inet1_ : spare_; }
  // The button's own state: a modal window that disables the frame meanwhile is no stop.
  bool GoOn() const override { return command2_ && command2_->isEnabledTo(command2_->parentWidget()); }
  void SetGoOn(bool enabled) override {
    if (command2_) command2_->setEnabled(enabled);
  }
  bool Group(int i) const override { return check4_[i] && check4_[i]->isChecked(); }
  void SetGroup(int i, bool checked) override {
    if (check4_[i]) check4_[i]->setChecked(checked);
  }
  void SetInfo(const std::string& text) override {
    if (labelInfo_) labelInfo_->setText(Q(text));
  }
  void EnableSearch() override {
    if (command1_) command1_->setEnabled(true);
  }
  void OpenDataWindow() override { Run("MenuTermHttp_2"); }
  void OpenUpdateWindow() override { Run("MenuTermTest"); }

 private:
  void Run(const QString& item) {
    if (QAction* a = frame_ ? frame_->Item(item) : nullptr) a->trigger();
  }
  QPointer<MDIZano> frame_;
  QPointer<QPushButton> command1_, command2_;
  QPointer<QCheckBox> check4_[2];
  QPointer<QLabel> labelInfo_;
  QPointer<Inet> inet1_;
  Inet spare_;  // never reached: the checks stop at the disabled Command2 first
};

}  // namespace

// ---- Construction --------------------------------------------------------------------------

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
  Unload();
}

QAction* MDIZano::Item(const QString& name) const {
  const auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

QMenu* MDIZano::Menu(QMenu* parent, const QString& name, const char* caption) {
  QMenu* m = parent ? parent->addMenu(QString::fromUtf8(caption)) : menuBar()->addMenu(QString::fromUtf8(caption));
  m->setObjectName(name);
  m->menuAction()->setObjectName(name);
  m->menuAction()->setProperty("wired", true);
  m->menuAction()->setProperty("wanted", true);
  items_[name] = m->menuAction();
  return m;
}

QAction* MDIZano::AddItem(QMenu* menu, const QString& name, const char* caption, const char* shortcut) {
  QAction* a = menu->addAction(QString::fromUtf8(caption));
  a->setObjectName(name);
  if (shortcut) a->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
  // Disabled until Wire gives it its command.
  a->setProperty("wired", false);
  a->setProperty("wanted", true);
  a->setEnabled(false);
  items_[name] = a;
  return a;
}

void MDIZano::SetWanted(QAction* action, bool wanted) {
  if (!action) return;
  action->setProperty("wanted", wanted);
  action->setEnabled(wanted && action->property("wired").toBool());
}

void MDIZano::SetWanted(const QString& name, bool wanted) { SetWanted(Item(name), wanted); }

void MDIZano::SetChecked(const QString& name, bool checked) {
  if (QAction* a = Item(name)) {
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

bool MDIZano::Checked(const QString& name) const {
  const QAction* a = Item(name);
  return a && a->isChecked();
}

void MDIZano::AddGroupMenu(QMenu* parent, const QString& name, const char* caption, bool newsMenu,
                           bool sortMenu) {
  QMenu* m = Menu(parent, name, caption);
  AddItem(m, Indexed(name.toUtf8().constData(), 0), "詳細");
  AddItem(m, Indexed(name.toUtf8().constData(), 1), "マルチウインドウで表示する");
  SetChecked(Indexed(name.toUtf8().constData(), 1), false);
  m->addSeparator();
  const std::vector<const char*>& categories = GroupCategories();
  for (int k = 3; k <= 14; ++k) {
    const char* c = categories[static_cast<std::size_t>(k - 3)];
    if (k == 10 && sortMenu) c = "外為";
    const QString item = Indexed(name.toUtf8().constData(), k);
    AddItem(m, item, c);
    if (!newsMenu) SetChecked(item, false);
  }
  // The market-news groups have no news codes for 指数.
  if (newsMenu) SetWanted(Indexed(name.toUtf8().constData(), 14), false);
}

void MDIZano::AddStockMenus(QMenu* parent) {
  const std::vector<StockCategory>& table = StockCategories();
  for (std::size_t cat = 0; cat < table.size(); ++cat) {
    QMenu* m = Menu(parent, Indexed("MenuCC0", static_cast<int>(cat)), table[cat].caption);
    int submenus = 0;
    for (const StockList& list : table[cat].lists) {
      QMenu* into = m;
      if (list.caption) {
        into = Menu(m, Indexed("MenuCC0", static_cast<int>(cat)) + "_" + QString::number(submenus++),
                    list.caption);
      }
      for (std::size_t i = 0; i < list.items.size(); ++i) {
        const int index = list.firstItem + static_cast<int>(i);
        QAction* a = AddItem(into, Indexed(list.control, index), list.items[i]);
        // The code the item opens: 4 bytes of its cell of the stock-menu code table.
        a->setProperty("stockSub", list.sub);
        a->setProperty("stockCategory", static_cast<int>(cat));
        a->setProperty("stockPosition", 4 * static_cast<int>(i) + 1);
      }
    }
  }
}

void MDIZano::BuildMenus() {
  // The menus from their table: `open` holds the menu of each depth above the line.
  std::vector<QMenu*> open;
  std::map<std::string, QMenu*> popups;
  for (const MenuLine& line : FrameMenuTable()) {
    open.resize(static_cast<std::size_t>(line.depth));
    QMenu* into = line.depth > 0 ? open.back() : nullptr;
    switch (line.kind) {
      case MenuKind::Menu:
        open.push_back(Menu(into, line.name, line.caption));
        break;
      case MenuKind::Popup: {
        auto* pop = new QMenu(QString::fromUtf8(line.caption), this);
        pop->setObjectName(line.name);
        popups[line.name] = pop;
        open.push_back(pop);
        break;
      }
      case MenuKind::Item:
      case MenuKind::Check:
        AddItem(into, line.name, line.caption, line.shortcut);
        if (line.kind == MenuKind::Check) SetChecked(line.name, false);
        break;
      case MenuKind::Series:
      case MenuKind::CheckSeries:
        for (int i = 0; i < line.count; ++i) {
          AddItem(into, Indexed(line.name, i), "");
          if (line.kind == MenuKind::CheckSeries) SetChecked(Indexed(line.name, i), false);
        }
        break;
      case MenuKind::Separator: {
        QAction* separator = into->addSeparator();
        if (line.name) {
          separator->setObjectName(line.name);
          items_[line.name] = separator;
        }
        break;
      }
      case MenuKind::Group:
      case MenuKind::NewsGroup:
      case MenuKind::SortGroup:
        AddGroupMenu(into, line.name, line.caption, line.kind == MenuKind::NewsGroup,
                     line.kind == MenuKind::SortGroup);
        break;
      case MenuKind::Stocks:
        AddStockMenus(into);
        break;
    }
  }
  menuPop_ = popups["MenuPop"];
  grphPop_ = popups["GrphPop"];

  // The commands that exist; every other item stays disabled.
  for (int i = 0; i < 5; ++i) Wire(Indexed("MenuFileTermIntGet", i), [i] { TermCall(0, i); });
  Wire("MenuFileTermPcvGet_0", [] { TermCall(2, 0); });
  Wire("MenuFileTermNifGet_0", [] { TermCall(6, 0); });
  for (int i = 0; i < 5; ++i) Wire(Indexed("MenuFileTermAbcGet", i), [this, i] { TermCallAbcNet(i); });
  for (int i = 0; i < kMenuListSize; ++i) {
    Wire(Indexed("MenuFileList", i), [this, i] { RecentPick(i); });
    Wire(Indexed("MenuWindowList", i), [this, i] { WindowPick(i); });
  }
  Wire("MenuFileExit", [this] { close(); });
  Wire("MenuLineBox", [this] { ToggleToolbar(); });
  Wire("MenuLineMsg", [this] { ToggleStatusBar(); });
  Wire("MenuLineMenu_0", [this] { ToggleProductMenu(); });
  Wire("MenuLineMenu_1", [this] { ToggleCompanionMenu(); });
  for (int i = 0; i <= HostLast; ++i) {
    Wire(Indexed("MenuWindow", i), [this, i] {
      // The click has already moved the tick; the switch starts from the ticks as they were.
      SetChecked(Indexed("MenuWindow", i), !Checked(Indexed("MenuWindow", i)));
      SwitchHost(i);
    });
  }
  for (int i = 0; i < kHomeTradeEntries; ++i) Wire(Indexed("MenuTermHomeGet", i), [this, i] { HomeTradePick(i); });
  for (const char* prefix : {"MenuEdit", "MenuPop"}) {
    Wire(QString(prefix) + "Cut", [this] { EditCopy(true); });
    Wire(QString(prefix) + "Copy", [this] { EditCopy(false); });
    Wire(QString(prefix) + "Paste", [this] { EditPaste(); });
  }
  Wire("MenuEditHard", [this] { ScreenCopy(); });
  Wire("MenuOptionInit", [] { InitDialog(); });
  // Below level 1 the item does nothing and says nothing.
  Wire("MenuOptionPass", [] {
    if (Zano().RightsLevel > 0) PassDialog(0, 1);
  });
  Wire("MenuHelpAbout", [] { VInfoShow(); });
  WireCommands();

  // What the items show before the load.
  SetWanted("MenuFileTermIntGet_0", false);
  SetWanted("MenuFileTermIntGet_1", false);
  // The dial-up hosts' fetch menus are shut, and so are their items: a keyboard that walks
  // into a shut menu must find nothing to run there.
  for (const char* host : {"MenuFileTermPcv", "MenuFileTermPeo", "MenuFileTermNif", "MenuFileTermAbc"}) {
    SetWanted(host, false);
    if (QMenu* menu = Item(host)->menu())
      for (QAction* item : menu->actions()) SetWanted(item, false);
  }
  for (int i = 0; i <= HostLast; ++i) Item(Indexed("MenuWindow", i))->setText(Q(HostMenuCaption(i)));
  SetChecked("MenuLineBox", true);
  SetChecked("MenuLineMsg", true);
  // Filling a home-trade entry shows it; until then only the first stands, empty and
  // without a command.
  for (int i = 0; i < kHomeTradeEntries; ++i) {
    Item(Indexed("MenuTermHomeGet", i))->setVisible(i == 0);
    SetWanted(Indexed("MenuTermHomeGet", i), false);
  }
  Item("MenuOptionDate")->setVisible(false);
}

void MDIZano::Wire(const QString& name, Handler handler) {
  QAction* a = Item(name);
  if (!a) return;
  a->setProperty("wired", true);
  a->setEnabled(a->property("wanted").toBool());
  connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

void MDIZano::BuildToolbar() {
  toolbar_ = new QToolBar(QStringLiteral("Toolbar1"), this);
  toolbar_->setObjectName("Toolbar1");
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setIconSize(QSize(16, 16));
  addToolBar(Qt::TopToolBarArea, toolbar_);

  struct Button {
    int index;
    const char* text;
    QStyle::StandardPixmap image;
  };
  // Buttons by index; the numbers between are the separators and spaces of the bar. The
  // buttons show images, their texts as tips, so the date bar finds room beside them.
  const Button buttons[] = {{2, "ロックと解除", QStyle::SP_MessageBoxWarning},
                            {4, "データの変換", QStyle::SP_ArrowRight},
                            {5, "データの保守", QStyle::SP_DriveHDIcon},
                            {6, "データの更新", QStyle::SP_BrowserReload},
                            {8, "市況", QStyle::SP_FileDialogInfoView},
                            {9, "標準メニュー", QStyle::SP_FileDialogListView},
                            {10, "専用メニュー", QStyle::SP_DirHomeIcon},
                            {12, "取引", QStyle::SP_FileDialogContentsView},
                            {13, "ホームトレード", QStyle::SP_ComputerIcon},
                            {16, "環境設定", QStyle::SP_FileDialogDetailedView},
                            {20, "BBS", QStyle::SP_DriveNetIcon}};
  int last = 0;
  for (const Button& b : buttons) {
    if (b.index > last + 1) toolbar_->addSeparator();
    last = b.index;
    auto* button = new QToolButton(toolbar_);
    button->setObjectName(Indexed("Toolbar1", b.index));
    button->setText(QString::fromUtf8(b.text));
    button->setToolTip(button->text());
    button->setIcon(style()->standardIcon(b.image));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setEnabled(false);  // their commands come with the frame commands
    toolbar_->addWidget(button);
    buttons_[b.index] = button;
  }
  auto dropDown = [this](int index, const std::vector<const char*>& entries) {
    auto* menu = new QMenu(buttons_[index]);
    for (const char* e : entries) {
      if (!*e) {
        menu->addSeparator();
        continue;
      }
      // Each entry runs by its text, as the frame has always dispatched them.
      QAction* a = menu->addAction(QString::fromUtf8(e));
      a->setObjectName(QString("Toolbar1Drop_%1_%2").arg(index).arg(menu->actions().size() - 1));
      const QString text = a->text();
      connect(a, &QAction::triggered, this, [this, text] { ToolDropDown(text); });
    }
    buttons_[index]->setMenu(menu);
    buttons_[index]->setPopupMode(QToolButton::MenuButtonPopup);
  };
  dropDown(6, {"相場速報", "チャートサービス", "", "ザノサーバー", "取引所サーバー", "取引員サーバー",
               "その他サーバー", "", "", "ＮｅｔＤｅチャート"});
  dropDown(12, {"商品先物取引", "商品現物取引", "金融先物取引", "証券先物取引", "証券現物取引", "証券信用取引"});
  dropDown(13, {});

  // The date bar and the host button sit at the right end of the bar, placed by the
  // frame's resize.
  pictureDate_ = new QFrame(toolbar_);
  pictureDate_->setObjectName("PictureDate");
  pictureDate_->setFixedSize(kDateBarWidth, kDateBarHeight);
  auto* row = new QHBoxLayout(pictureDate_);
  row->setContentsMargins(0, 0, 24, 0);  // its right end runs under the frame's border
  row->setSpacing(2);
  dateText_ = new QLineEdit(pictureDate_);
  dateText_->setObjectName("DateText");
  dateText_->setMaxLength(8);
  dateText_->setFixedWidth(66);
  dateRoll_ = new QScrollBar(Qt::Vertical, pictureDate_);
  dateRoll_->setObjectName("DateRoll");
  dateRoll_->setRange(0, 2);
  dateRoll_->setValue(1);
  dateRoll_->setFixedSize(14, kDateBarHeight - 4);
  dateRoll_->setEnabled(false);
  pictureDate2_ = new QLabel(pictureDate_);
  pictureDate2_->setObjectName("PictureDate2");
  labelDate_ = new QLabel(pictureDate2_);
  labelDate_->setObjectName("LabelDate");
  labelDate_->setAlignment(Qt::AlignCenter);
  pictureDate2_->setFixedWidth(28);
  pictureDate2_->setAlignment(Qt::AlignCenter);
  commandData_ = new QPushButton(QStringLiteral("日足"), pictureDate_);
  commandData_->setObjectName("CommandDATA");
  commandMode_ = new QPushButton(QStringLiteral("ﾁｬｰﾄ"), pictureDate_);
  commandMode_->setObjectName("CommandMODE");
  textCode_ = new QLineEdit(pictureDate_);
  textCode_->setObjectName("TextCODE");
  textCode_->setMaxLength(4);
  textCode_->setFixedWidth(40);
  commandCode_ = new QPushButton(QStringLiteral("OK"), pictureDate_);
  commandCode_->setObjectName("CommandCODE");
  commandCode_->setDefault(true);
  command1_ = new QPushButton(QStringLiteral("検索"), pictureDate_);
  command1_->setObjectName("Command1");
  for (QPushButton* b : {commandData_, commandMode_, commandCode_, command1_}) {
    b->setFixedWidth(36);
    b->setEnabled(false);  // their commands come with the frame commands
  }
  for (QWidget* w : std::initializer_list<QWidget*>{dateText_, dateRoll_, pictureDate2_, commandData_, commandMode_,
                                                    textCode_, commandCode_, command1_})
    row->addWidget(w);
  row->addStretch();
  connect(dateText_, &QLineEdit::textChanged, this, [this] { DateTextChanged(); });

  commandHost_ = new QPushButton(QStringLiteral("高速"), toolbar_);
  commandHost_->setObjectName("CommandHOST");
  commandHost_->setFixedSize(44, kDateBarHeight);
  commandHost_->setEnabled(false);
  toolbar_->setMinimumHeight(kDateBarHeight + 6);
  WireToolbar();
  WireDateBar();
}

void MDIZano::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  const char* texts[] = {"", "CAPS", "NUM", "INS"};
  for (int i = 0; i < 4; ++i) {
    auto* panel = new QLabel(QString::fromUtf8(texts[i]), bar);
    panel->setObjectName(Indexed("Panel", i + 1));
    panel->setFrameShape(QFrame::StyledPanel);
    if (i == 0) {
      bar->addWidget(panel);
    } else {
      panel->setFixedWidth(kPanelWidth / kTwips);
      panel->setAlignment(Qt::AlignCenter);
      bar->addPermanentWidget(panel);
    }
    panels_.push_back(panel);
  }
}

void MDIZano::BuildGuidePanel() {
  pictureLead_ = new QFrame(this);
  pictureLead_->setObjectName("PictureLead");
  pictureLead_->setFrameShape(QFrame::NoFrame);
  pictureLead_->setFixedHeight(kGuideHeight);
  guide_ = new QLabel(pictureLead_);
  guide_->setObjectName("Guide");
  list1_ = new QListWidget(pictureLead_);
  list1_->setObjectName("List1");
  commandLead_ = new QPushButton(QStringLiteral("閉じる"), pictureLead_);
  commandLead_->setObjectName("CommandLead");
  commandLead_->setFixedSize(60, 19);
  connect(commandLead_, &QPushButton::clicked, pictureLead_, &QWidget::hide);
  // The automatic update checks keep their state here, out of view.
  labelInfo_ = new QLabel(pictureLead_);
  labelInfo_->setObjectName("LabelInfo");
  command2_ = new QPushButton(pictureLead_);
  command2_->setObjectName("Command2");
  for (int i = 0; i < 2; ++i) {
    check4_[i] = new QCheckBox(pictureLead_);
    check4_[i]->setObjectName(Indexed("Check4", i));
  }
  (new Inet(this))->setObjectName("Inet1");
  for (QWidget* w : std::initializer_list<QWidget*>{labelInfo_, command2_, check4_[0], check4_[1]}) {
    w->setGeometry(-1000, -1000, 10, 10);
    w->hide();
  }
  pictureLead_->installEventFilter(this);
  pictureLead_->hide();
}

// ---- Load ------------------------------------------------------------------------------------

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
  IndexListRead(f);
  IndexTableRead(f);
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

void MDIZano::RefreshLinkedMenus() {
  const FrameLink& link = Frame();
  SetWanted("MenuOptionInit", link.MenuInit);
  SetWanted("MenuFileConvGpx", link.MenuConvGpx);
  SetWanted("MenuFileConvNetDe", link.MenuConvNetDe);
  SetWanted("MenuTermHttpTool_1", link.MenuConvNetDe);
  if (QAction* tenth = findChild<QAction*>("Toolbar1Drop_6_9")) tenth->setEnabled(link.MenuConvNetDe);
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

// ---- Unload ------------------------------------------------------------------------------------

void MDIZano::closeEvent(QCloseEvent* event) {
  // Child windows go first; one that refuses keeps the whole program open.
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
  Frame().MenusChanged = nullptr;
  Frame().MenuListSet = nullptr;
  Frame().MenuPop = nullptr;
  Frame().GrphPop = nullptr;
  Frame().AddChild = nullptr;
  Frame().TukiMenuSet = nullptr;
  Frame().GrphMenuShow = nullptr;
  Frame().MenuTick = nullptr;
  Frame().SetMenuTick = nullptr;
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
  // 6.
  FrameFilesClose(ZanoFrame());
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

// ---- Layout and bars ------------------------------------------------------------------------------

int MDIZano::CellScreenSize(int& top, int& rows, int& columns) {
  FrameState& f = ZanoFrame();
  f.ToolbarHeight = Checked("MenuLineBox") ? toolbar_->sizeHint().height() : 0;
  f.StatusHeight = Checked("MenuLineMsg") ? statusBar()->sizeHint().height() : 0;
  const FrameSizes m = Metrics();
  top = 0;
  rows = ScreenRowsOf(height() * double(kTwips) + m.FormAddHeight, m);
  columns = ScreenColumnsOf(width() * double(kTwips) + m.FormAddWidth, m);
  f.ScreenRows = rows;
  return 0;
}

void MDIZano::ApplyBars() {
  toolbar_->setVisible(Checked("MenuLineBox"));
  statusBar()->setVisible(Checked("MenuLineMsg"));
}

void MDIZano::ToggleToolbar() {
  const bool shown = !toolbar_->isVisibleTo(this);
  SetChecked("MenuLineBox", shown);
  toolbar_->setVisible(shown);
  ZanoFrame().ToolbarHeight = shown ? toolbar_->sizeHint().height() : 0;
  KeyStore("Zano.MenuLineBox", BoolText(shown));
}

void MDIZano::ToggleStatusBar() {
  const bool shown = !statusBar()->isVisibleTo(this);
  SetChecked("MenuLineMsg", shown);
  statusBar()->setVisible(shown);
  ZanoFrame().StatusHeight = shown ? statusBar()->sizeHint().height() : 0;
  KeyStore("Zano.MenuLineMsg", BoolText(shown));
}

void MDIZano::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutBars();
}

void MDIZano::LayoutBars() {
  if (panels_.size() < 4 || !pictureDate_) return;
  const double frameWidth = width() * double(kTwips) + Metrics().FormAddWidth;
  const double p1 = StatusPanel1Width(frameWidth, kPanelWidth, kPanelWidth, kPanelWidth);
  panels_[0]->setFixedWidth(std::max(1, static_cast<int>(p1 / kTwips)));
  const double dateLeft = DateBarLeft(frameWidth, pictureDate_->width() * double(kTwips));
  pictureDate_->move(static_cast<int>(dateLeft / kTwips), (toolbar_->height() - pictureDate_->height()) / 2);
  const double hostLeft = HostButtonLeft(frameWidth, commandHost_->width() * double(kTwips),
                                         pictureDate_->isVisibleTo(toolbar_), dateLeft);
  commandHost_->move(static_cast<int>(hostLeft / kTwips), (toolbar_->height() - commandHost_->height()) / 2);
  pictureDate_->raise();
  commandHost_->raise();
}

bool MDIZano::eventFilter(QObject* watched, QEvent* event) {
  // The panel lays out its controls whenever it changes size while shown, and when it
  // appears at a size it was not laid out for.
  if (watched == mdi_->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    menuPop_->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    return true;
  }
  if (watched == pictureLead_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
      pictureLead_->isVisible())
    LayoutGuide();
  return QMainWindow::eventFilter(watched, event);
}

void MDIZano::LayoutGuide() {
  const int w = pictureLead_->contentsRect().width();
  const int h = pictureLead_->contentsRect().height();
  const int bw = commandLead_->width();
  guide_->setGeometry(0, 0, std::max(1, w - bw + 1), 19);
  commandLead_->move(w - bw + 2, 0);
  list1_->setGeometry(0, 19, std::max(1, w), std::max(1, h - 19));
}

void MDIZano::ShowGuide(const std::string& title, const std::vector<std::string>& lines, bool fit) {
  list1_->clear();
  for (const std::string& line : lines) list1_->addItem(Q(line));
  guide_->setText(Q(title));
  if (fit) LayoutGuide();
  pictureLead_->show();
}

// ---- Commands ------------------------------------------------------------------------------------

void MDIZano::RecentPick(int index) {
  RecentTop(index);
  const WindowListState& w = WinList();
  if (w.RecentList.empty()) return;
  RunCommand(EntryCommand(w.RecentList.front()));
}

void MDIZano::WindowPick(int index) {
  const WindowListState& w = WinList();
  if (index < 0 || index >= w.WindowCount()) return;
  auto* widget = dynamic_cast<QWidget*>(w.WindowForms[index]);
  if (!widget) return;
  for (QWidget* p = widget; p; p = p->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
      mdi_->setActiveSubWindow(sub);
      return;
    }
  }
  widget->raise();
  widget->activateWindow();
}

void MDIZano::TermCallAbcNet(int item) {
  // Host 7 when both of its ABC-NET fields are filled, else 8 under the same rule, else 9.
  auto filled = [](int host) {
    const std::string rec = ConvRecRead(ZanoFrame(), host);
    return !field::getTrimmed(rec, convrec::AbcNet1, convrec::AbcNetLen).empty() &&
           !field::getTrimmed(rec, convrec::AbcNet2, convrec::AbcNetLen).empty();
  };
  TermCall(filled(7) ? 7 : filled(8) ? 8 : 9, item);
}

void MDIZano::DateTextChanged() {
  const std::string text = dateText_->text().toStdString();
  // Only a whole date moves the working date; a date half typed leaves it where it was.
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) return;
  const int date = std::stoi(text);
  const int y = DateYear(date), m = DateMonth(date), d = DateDay(date);
  if (m < 1 || m > 12 || d < 1 || d > MonthDays(y, m)) return;
  Zano().TradeDate = date;
  labelDate_->setText(Q(WeekDayChar(WeekDay(y, m, d))));
  labelDate_->setGeometry(pictureDate2_->rect());
}

void MDIZano::ShowForward() {
  if (isMinimized()) showNormal();
  raise();
}

void MDIZano::FocusFrame() {
  ShowForward();
  activateWindow();
  setFocus();
}

void MDIZano::RefreshListMenus() {
  const WindowListState& w = WinList();
  auto apply = [this](const char* control, const std::array<MenuItemState, kMenuListSize>& states) {
    for (int i = 0; i < kMenuListSize; ++i) {
      QAction* a = Item(Indexed(control, i));
      if (!a) continue;
      a->setText(Q(states[i].Caption));
      a->setVisible(states[i].Visible);
      a->setCheckable(states[i].Checked);
      a->setChecked(states[i].Checked);
      SetWanted(a, states[i].Enabled);
    }
  };
  apply("MenuFileList", w.MenuFileList);
  apply("MenuWindowList", w.MenuWindowList);
  SetWanted("MenuEditCut", w.EditCut);
  SetWanted("MenuEditCopy", w.EditCopy);
  SetWanted("MenuEditPaste", w.EditPaste);
  SetWanted("MenuPopCut", w.EditCut);
  SetWanted("MenuPopCopy", w.EditCopy);
  SetWanted("MenuPopPaste", w.EditPaste);
}

// ---- Frame commands ------------------------------------------------------------------------------

void MDIZano::WireCommands() {
  // データ変換, in the menu and in the pop-up.
  for (const char* prefix : {"MenuFileConv", "MenuPopConv"}) {
    Wire(QString(prefix) + "File", [] { ConvFileCommand(); });
    Wire(QString(prefix) + "Clip", [] { ConvClipCommand(); });
  }
  Wire("MenuFileConvGpx", [] { ConvCorpCommand(1); });
  Wire("MenuFileConvNetDe", [] { ConvCorpCommand(2); });
  Wire("MenuFileData", [] {
    if (!FrameGated()) Openers().MarketData.FormData();
  });
  Wire("MenuFileFile", [] {
    if (!FrameGated()) Openers().MarketData.FormFile();
  });
  Wire("MenuFileEject", [] { PrintEject(); });
  Wire("MenuFilePrinter", [this] { PrinterSetup(); });

  // The broker lists by trade kind.
  const std::pair<const char*, int> brokers[] = {{"MenuViewCom_0", 0}, {"MenuViewCom_1", 1}, {"MenuViewFin_0", 5},
                                                 {"MenuViewSec_0", 2}, {"MenuViewSec_1", 3}, {"MenuViewSec_2", 4}};
  for (const auto& [name, kind] : brokers)
    Wire(name, [kind] { Openers().Trading.CalcShow(kind, Zano().RightsLevel, Zano().TradeDate); });

  // 商品's chart items: the chart window reads their ticks when it redraws.
  for (int i = 0; i < 17; ++i) Wire(Indexed("MenuGrphTuki", i), [this, i] { TukiPick(i); });
  std::vector<QString> chartItems;
  for (int j = 0; j <= 13; ++j)
    if (j != 3 && j != 5 && j != 7) chartItems.push_back(Indexed("MenuLine1", j));
  const std::pair<const char*, int> subs[] = {{"MenuLine13", 2}, {"MenuLine15", 2}, {"MenuLine17", 2},
                                              {"MenuLine21", 8}, {"MenuLine22", 9}, {"MenuLine23", 6}};
  for (const auto& [name, count] : subs)
    for (int j = 0; j < count; ++j) chartItems.push_back(Indexed(name, j));
  for (int j : {0, 3, 4}) chartItems.push_back(Indexed("MenuLine24", j));
  for (const QString& name : chartItems) Wire(name, [this] { ChartItemChanged(); });
  Wire("MenuGrphMode_3", [this] { GrphOption("MenuGrphMode_3", false); });
  Wire("MenuGrphMode_4", [this] { GrphOption("MenuGrphMode_4", true); });
  Wire("GrphPopMode_0", [this] { GrphOption("GrphPopMode_0", false); });
  Wire("GrphPopMode_1", [this] { GrphOption("GrphPopMode_1", true); });
  // The drawing tools: the tick is all (the chart window reads it).
  for (int i = 0; i < 6; ++i) Wire(Indexed("GrphPopLine", i), [] {});

  // The stock menus: each item opens its code in the product-menu title's mode.
  for (const auto& [name, action] : items_) {
    if (!action->property("stockSub").isValid()) continue;
    const int sub = action->property("stockSub").toInt();
    const int category = action->property("stockCategory").toInt();
    const int position = action->property("stockPosition").toInt();
    Wire(name, [this, sub, category, position] {
      const std::string& cell = stockCodes_[static_cast<std::size_t>(sub)][static_cast<std::size_t>(category)];
      if (cell.size() < static_cast<std::size_t>(position + 3)) return;
      LeadCall({}, cell.substr(static_cast<std::size_t>(position - 1), 4), ZanoFrame().BarSpan);
    });
  }

  // 接続.
  Wire("MenuTermBbs", [] { Openers().Comms.BbsAccess(Zano().RightsLevel, Zano().TradeDate); });
  SetWanted("MenuTermBbs", false);
  const std::pair<const char*, std::function<void()> CommsOpeners::*> http[] = {
      {"MenuTermHttp_0", &CommsOpeners::HttpRealShow}, {"MenuTermHttp_1", &CommsOpeners::HttpGrphShow},
      {"MenuTermHttp_2", &CommsOpeners::HttpDataShow}, {"MenuTermHttp_3", &CommsOpeners::HttpPageShow},
      {"MenuTermHttp_5", &CommsOpeners::HttpCorpShow}, {"MenuTermTest", &CommsOpeners::HttpTestShow}};
  for (const auto& [name, slot] : http)
    Wire(name, [slot] {
      if (!FrameGated()) (Openers().Comms.*slot)();
    });
  Wire("MenuTermHttpTool_1", [] { StartNetDeChart(); });

  // ｵﾌﾟｼｮﾝ.
  Wire("MenuOptionCorp", [] {
    if (FrameGated()) return;
    // No parent: a dialog disables the frame while it runs, and a child would go with it.
    FormInitCorp form;
    runDialog(form);
  });
  Wire("MenuOptionDate", [this] { DateSetting(); });
  Wire("MenuOptionModem", [] {
    if (FrameGated()) return;
    Openers().Comms.ModemSetup(PortRead());
  });
  SetWanted("MenuOptionModem", false);
  Wire("MenuOptionHost", [] {
    if (FrameGated()) return;
    FormHostSet form;
    runDialog(form);
  });

  // ﾍﾙﾌﾟ.
  Wire("MenuHelpIndex", [] { OpenHelp({}); });
  Wire("MenuHelpSearch", [] { OpenHelp("keyword"); });
  const char* const pages[] = {"~zano/help/index.html", "~zano/data/index.html", "~zano/test/index.html",
                               "~zano/index.html"};
  for (int i = 0; i < 4; ++i) {
    const std::string page = pages[i];
    Wire(Indexed("MenuHelpWeb", i), [page] { OpenMakerPage(page); });
  }
  Wire("MenuHelpMail_0", [] { Openers().Comms.MailShow(); });

  // The six group menus.
  for (int g = 0; g < GroupCount; ++g) {
    const char* control = GroupControl(g);
    Wire(Indexed(control, 0), [this, g] {
      if (GroupGated(g)) return;
      GroupDetail(g);
      RefreshModeButtons();
    });
    Wire(Indexed(control, 1), [this, g, control] {
      SetChecked(Indexed(control, 1), GroupGated(g) ? GroupMultiOn(g) : GroupMulti(g));
    });
    for (int k = 3; k <= 14; ++k) {
      Wire(Indexed(control, k), [this, g, k] {
        QPointer<MDIZano> self(this);
        if (!GroupGated(g)) GroupCategory(g, k);
        if (self) SyncGroupTicks(g);
      });
    }
  }
}

void MDIZano::SyncGroupTicks(int group) {
  if (group == GroupInfo) return;
  const int checked = Groups()[static_cast<std::size_t>(group)].checked;
  for (int k = 3; k <= 14; ++k) SetChecked(Indexed(GroupControl(group), k), k == checked);
}

void MDIZano::WireToolbar() {
  auto wire = [this](int index, Handler handler) {
    QToolButton* b = buttons_[index];
    b->setEnabled(true);
    connect(b, &QToolButton::clicked, this, [handler = std::move(handler)] { handler(); });
  };
  wire(2, [] { RightsSwitch(); });
  // The menu is shown for this run only: the item's stored choice stays as it was.
  wire(9, [this] {
    SetChecked("MenuLineMenu_0", true);
    ShowProductMenu();
  });
  wire(4, [] { ConvFileCommand(); });
  wire(5, [] {
    if (!FrameGated()) Openers().MarketData.FormFile();
  });
  wire(6, [] {
    if (!FrameGated()) Openers().Comms.HttpRealShow();
  });
  wire(8, [] { Openers().Comms.InfoShow(Zano().RightsLevel, "INFO", Zano().TradeDate); });
  wire(10, [this] { CompanionButton(); });
  wire(12, [] { Openers().Trading.CalcShow(0, Zano().RightsLevel, Zano().TradeDate); });
  // The first home-trade entry; nothing while there is none.
  wire(13, [this] { HomeTradePick(0); });
  wire(16, [] {
    if (!FrameGated()) InitDialog();
  });
  wire(20, [] { Openers().Comms.BbsAccess(Zano().RightsLevel, Zano().TradeDate); });
}

void MDIZano::ToolDropDown(const QString& text) {
  const std::pair<const char*, const char*> items[] = {
      {"相場速報", "MenuTermHttp_0"},       {"チャートサービス", "MenuTermHttp_1"},
      {"ザノサーバー", "MenuTermHttp_2"},   {"取引所サーバー", "MenuTermHttp_3"},
      {"その他サーバー", "MenuTermHttp_5"}, {"ＮｅｔＤｅチャート", "MenuTermHttpTool_1"},
      {"商品先物取引", "MenuViewCom_0"},    {"商品現物取引", "MenuViewCom_1"},
      {"金融先物取引", "MenuViewFin_0"},    {"証券先物取引", "MenuViewSec_0"},
      {"証券現物取引", "MenuViewSec_1"},    {"証券信用取引", "MenuViewSec_2"}};
  for (const auto& [caption, name] : items) {
    if (text != QString::fromUtf8(caption)) continue;
    if (QAction* a = Item(name)) a->trigger();
    return;
  }
  // Any other text is a home-trade entry's caption.
  for (int i = 0; i < 20; ++i) {
    QAction* a = Item(Indexed("MenuTermHomeGet", i));
    if (a && a->text() == text) {
      a->trigger();
      return;
    }
  }
}

void MDIZano::WireDateBar() {
  for (QWidget* w : std::initializer_list<QWidget*>{dateRoll_, commandData_, commandMode_, commandCode_, command1_,
                                                    commandHost_})
    w->setEnabled(true);
  connect(dateRoll_, &QScrollBar::valueChanged, this, [this](int v) { DateRollChanged(v); });
  connect(command1_, &QPushButton::clicked, this, [this] { SeekCode(); });
  connect(commandCode_, &QPushButton::clicked, this, [this] { CodeOk(); });
  connect(textCode_, &QLineEdit::returnPressed, this, [this] { CodeOk(); });
  connect(commandData_, &QPushButton::clicked, this, [this] { StepBarSpan(); });
  connect(commandMode_, &QPushButton::clicked, this, [this] { StepMainMode(); });
  connect(commandHost_, &QPushButton::clicked, this, [this] { StepHostMode(); });
  SelectAllOnLeave(dateText_);
  SelectAllOnLeave(textCode_);
  // A right click on the frame's own area offers the pop-up menu.
  mdi_->viewport()->installEventFilter(this);
  setAcceptDrops(true);
}

void MDIZano::DateRollChanged(int value) {
  if (dateRoll_->property("tag").toString() == "EXIT") return;
  const int date = RollDate(dateText_->text().toStdString(), value);
  if (date > 0) {
    dateText_->setText(QString::fromStdString(FormatLong("00000000", date)));
    dateText_->selectAll();
  }
  dateRoll_->setProperty("tag", "EXIT");
  dateRoll_->setValue(1);
  dateRoll_->setProperty("tag", QString());
  dateText_->setFocus();
}

void MDIZano::SeekCode() {
  const std::string code = Openers().Core.FormSeek(qStringToCp932(textCode_->text()), {}, 0);
  if (!code.empty()) TextSetStr(textCode_, code);
  textCode_->setFocus();
}

void MDIZano::CodeOk() {
  if (!CodeEnter(qStringToCp932(textCode_->text()))) textCode_->clear();
}

void MDIZano::StepBarSpan() {
  FrameState& f = ZanoFrame();
  f.BarSpan = NextBarSpan(f.BarSpan);
  RefreshModeButtons();
  textCode_->setFocus();
}

void MDIZano::StepMainMode() {
  FrameState& f = ZanoFrame();
  f.MainMode = NextMainMode(f.MainMode);
  SetMenuList(f.MainMode);
  RefreshModeButtons();
  textCode_->setFocus();
}

void MDIZano::StepHostMode() {
  FrameState& f = ZanoFrame();
  f.HostMode = NextHostMode(f.HostMode);
  commandHost_->setText(Q(HostModeCaption(f.HostMode)));
  if (pictureDate_->isVisibleTo(toolbar_)) {
    textCode_->setFocus();
    return;
  }
  // Without the date bar the focus goes to the window used last.
  const WindowListState& w = WinList();
  if (w.WindowCount() > 0)
    if (auto* widget = dynamic_cast<QWidget*>(w.WindowForms[0])) widget->setFocus();
}

void MDIZano::RefreshModeButtons() {
  const FrameState& f = ZanoFrame();
  commandData_->setText(Q(BarSpanCaption(f.BarSpan)));
  commandMode_->setText(Q(MainModeCaption(f.MainMode)));
  commandData_->setEnabled(BarSpanWanted(f.MainMode));
}

// ---- The edit menu -----------------------------------------------------------------------------

EditTarget* MDIZano::ActiveEditTarget() const {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  return sub ? dynamic_cast<EditTarget*>(sub->widget()) : nullptr;
}

void MDIZano::EditCopy(bool cut) {
  EditTarget* target = ActiveEditTarget();
  if (!target) return;
  const EditTarget::Copied c = cut ? target->EditCut() : target->EditCopy();
  if (!c.image.isNull())
    clipboardSetImage(c.image);
  else if (!c.text.empty())
    clipboardSetText(Q(c.text));
  if (c.enablePaste) {
    WinList().EditPaste = true;
    RefreshListMenus();
  }
}

void MDIZano::EditPaste() {
  EditTarget* target = ActiveEditTarget();
  if (!target) return;
  const std::string text = qStringToCp932(clipboardText());
  if (!text.empty()) target->EditPaste(text);
}

void MDIZano::ScreenCopy() {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  if (!sub || sub->isMinimized()) return;
  // A maximised child fills the frame: the copy is of the frame, as the user sees it.
  const QImage image = (sub->isMaximized() ? grab() : sub->grab()).toImage();
  if (!image.isNull()) clipboardSetImage(image);
}

// ---- The product menu --------------------------------------------------------------------------

// A window that closes itself leaves its frame in the area, still shown (a maximised one
// covers the other windows) and still naming it in the frame's caption: the frame goes
// with its window, and with no maximised window left the caption goes back to the
// frame's own (the area restores it only for a menu bar of its own).
void MDIZano::CaptionFollow(QWidget* form, QMdiSubWindow* sub) {
  // A frame that goes itself (closed by the user, or with the area) takes its window
  // with it and is left alone: it tells its end before its window's, when a QPointer
  // would still see it although it is no sub-window any more.
  auto frame = std::make_shared<QMdiSubWindow*>(sub);
  connect(sub, &QObject::destroyed, [frame] { *frame = nullptr; });
  connect(form, &QObject::destroyed, this, [this, frame] {
    if (*frame) (*frame)->close();
    QTimer::singleShot(0, this, [this] {
      for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w->widget() && w->isVisible() && (w->windowState() & Qt::WindowMaximized)) return;
      setWindowTitle(Q(FrameCaption(Zano().InstanceKey)));
    });
  });
}

void MDIZano::AddChild(QWidget* form) {
  QMdiSubWindow* sub = AddChildWindow(mdi_, form);
  CaptionFollow(form, sub);
  sub->setWindowIcon(windowIcon());
}

void MDIZano::ShowProductMenu() {
  if (productMenu_) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(productMenu_->parentWidget())) mdi_->setActiveSubWindow(sub);
    productMenu_->setFocus();
    return;
  }
  // The menu has its own date and mode lines; the frame's date bar would only repeat them.
  pictureDate_->hide();
  auto* form = new FormMenu;
  productMenu_ = form;
  connect(form, &FormMenu::unloaded, this, [this] { ProductMenuUnloaded(); });
  connect(form, &FormMenu::focusCodeBox, this, [this] { textCode_->setFocus(); });
  connect(form, &FormMenu::popupMenu, this, [this] { menuPop_->popup(QCursor::pos()); });
  QMdiSubWindow* sub = mdi_->addSubWindow(form);
  CaptionFollow(form, sub);
  sub->setWindowIcon(windowIcon());
  form->Place();
  sub->show();
  form->setFocus();
  LayoutBars();
}

void MDIZano::CloseProductMenu() {
  if (!productMenu_) return;
  auto* sub = qobject_cast<QMdiSubWindow*>(productMenu_->parentWidget());
  const bool closed = sub ? sub->close() : productMenu_->close();
  // A closed menu is deleted only when the events run again (it may be the caller): a
  // menu shown before then is a new one.
  if (closed) productMenu_ = nullptr;
}

void MDIZano::ToggleProductMenu() {
  ZanoFrame().HostIndex = CheckedHost();
  const std::string key = MenuLineKey(0, ZanoFrame().HostIndex);
  // The item has already changed its tick when this runs.
  const bool wasChecked = !Checked("MenuLineMenu_0");
  if (wasChecked) {
    KeyStore(key, "False");
    SetChecked("MenuLineMenu_0", false);
    CloseProductMenu();
  } else {
    KeyStore(key, "True");
    SetChecked("MenuLineMenu_0", true);
    ShowProductMenu();
  }
}

void MDIZano::ProductMenuUnloaded() {
  SetChecked("MenuLineMenu_0", false);
  dateText_->setText(QString::fromStdString(FormatLong("00000000", Zano().TradeDate)));
  RefreshModeButtons();
  pictureDate_->show();
  LayoutBars();
}

void MDIZano::SetMenuList(int mode) {
  const std::string caption = MenuListCaption(mode);
  if (caption.empty()) return;
  ZanoFrame().ListMode = mode;
  QAction* a = Item("MenuList");
  a->setText(Q(caption));
  a->setVisible(true);
}

void MDIZano::TukiMenuSet(const TukiMenuState& menu) {
  SetWanted("MenuGrphMode_0", menu.Enabled);
  for (int i = 0; i < TukiMenuState::kEntries; ++i) {
    const QString name = Indexed("MenuGrphTuki", i);
    QAction* a = Item(name);
    if (!a) continue;
    a->setText(Q(menu.Captions[i]));
    a->setVisible(menu.Visible[i]);
    SetWanted(name, menu.Visible[i]);
    SetChecked(name, i == menu.Checked);
  }
}

void MDIZano::TukiPick(int index) {
  for (int i = 0; i < 17; ++i) {
    QAction* a = Item(Indexed("MenuGrphTuki", i));
    if (!a->isVisible()) break;
    SetChecked(Indexed("MenuGrphTuki", i), i == index);
  }
  ChartItemChanged();
}

void MDIZano::ChartItemChanged() {
  // The active chart redraws from the ticks.
  if (Frame().ChartMenuChanged) Frame().ChartMenuChanged();
}

void MDIZano::GrphOption(const QString& source, bool memo) {
  const bool on = Checked(source);
  if (memo) {
    SetChecked("MenuGrphMode_4", on);
    SetChecked("GrphPopMode_1", on);
    KeyStore("Zano.MenuGrphMemo", BoolText(on));
    return;
  }
  SetChecked("MenuGrphMode_3", on);
  SetChecked("GrphPopMode_0", on);
  SetWanted("MenuGrphMode_4", !on);
  SetWanted("GrphPopMode_1", !on);
  KeyStore("Zano.MenuGrphMenu", BoolText(on));
}

void MDIZano::PrinterSetup() {
  PrinterState& p = Printer();
  if (!p.Device) p.Device = std::make_unique<QPrinter>();
  p.Device->setPageOrientation(p.Orientation);
  // The system's print dialog: the printer, its paper and orientation, or printing into
  // a PDF file instead; what is chosen holds for every report and chart copy after it.
  QPrintDialog dialog(p.Device.get(), this);
  dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  if (runDialog(dialog) != QDialog::Accepted) return;
  p.Orientation = p.Device->pageLayout().orientation();
  p.PrintFontArmed = true;
}

void MDIZano::DateSetting() {
  int date = Zano().TradeDate;
  Openers().Core.DateDialog(date);
  Zano().TradeDate = date;
  dateText_->setText(QString::fromStdString(FormatLong("00000000", date)));
  dateText_->selectAll();
}

void MDIZano::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MDIZano::dropEvent(QDropEvent* event) {
  std::vector<std::string> files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
  event->acceptProposedAction();
  if (!files.empty()) DropFiles(files);
}

// ---- Host environments ---------------------------------------------------------------------------

int MDIZano::CheckedHost() const {
  for (int i = 0; i <= HostLast; ++i)
    if (Checked(Indexed("MenuWindow", i))) return i;
  return ZanoFrame().HostIndex;
}

void MDIZano::SetCompanionWanted(bool wanted) {
  if (auto it = buttons_.find(10); it != buttons_.end()) it->second->setEnabled(wanted);
}

void MDIZano::StartCompanionOf(int hostIndex) {
  // Timer1 gives a companion just started a while to write its presence key.
  companionSeen_ = false;
  companionSince_ = now();
  CompanionRun(hostIndex);
}

void MDIZano::SwitchHost(int index) {
  if (index < 0 || index > HostLast || Checked(Indexed("MenuWindow", index))) return;
  FrameState& f = ZanoFrame();
  const ZanoState& z = Zano();
  if (Checked("MenuLineMenu_0")) CloseProductMenu();
  for (int i = 0; i <= HostLast; ++i) SetChecked(Indexed("MenuWindow", i), i == index);
  f.HostIndex = index;
  const std::string tail = InstanceTail(z.InstanceKey);
  Delete("MENU" + tail);
  Delete("HOME" + tail);
  SetChecked("MenuLineMenu_0", MenuLineStored(0, index));
  SetChecked("MenuLineMenu_1", MenuLineStored(1, index));
  SetWanted("MenuLineMenu_1", index != 0);
  SetCompanionWanted(index != 0);

  const std::string envFile =
      index != 0 ? z.HostNames[static_cast<std::size_t>(index)] + ".DEF" : std::string("ZANO-WIN.DEF");
  EnvSwitch(envFile);
  // The switch goes on when INFO-WIN.DEF cannot be written, but the user hears that the
  // next start will not come up in this environment.
  if (InfoWinRead() != envFile)
    tellUser(QStringLiteral("ザノ"),
             QStringLiteral("INFO-WIN.DEF を書けませんでした。次の起動では %1 にはなりません。").arg(Q(envFile)),
             MbExclamation);
  panels_[0]->setText(Q(Env().Title));
  // The host list and the broker accounts are the new environment's: a host or account
  // number must not read the old environment's record.
  HostFilesReopen(f);
  Openers().Parts.HomeTradeMenu();
  if (Checked("MenuLineMenu_0")) Openers().Parts.MenuShow();
  if (index != 0) {
    if (Checked("MenuLineMenu_1")) StartCompanionOf(index);
    LeadGuide(index);
  } else {
    SetChecked("MenuLineMenu_1", false);
    pictureLead_->hide();
  }
}

int MDIZano::HostDialog() {
  const std::string choice = Openers().Comms.HostShow();
  const QString name = Q(choice).trimmed();
  for (int i = 0; i <= HostLast && !name.isEmpty(); ++i) {
    if (name.compare(Q(Zano().HostNames[static_cast<std::size_t>(i)] + ".DEF"), Qt::CaseInsensitive) == 0) {
      SwitchHost(i);
      break;
    }
  }
  return Checked("MenuLineMenu_0") ? 0 : 1;
}

void MDIZano::ToggleCompanionMenu() {
  FrameState& f = ZanoFrame();
  f.HostIndex = CheckedHost();
  const std::string key = MenuLineKey(1, f.HostIndex);
  // The item has already changed its tick when this runs.
  const bool wasChecked = !Checked("MenuLineMenu_1");
  if (wasChecked) {
    KeyStore(key, "False");
    SetChecked("MenuLineMenu_1", false);
    const std::string tail = InstanceTail(Zano().InstanceKey);
    Delete("MENU" + tail);
    Delete("HOME" + tail);
  } else {
    KeyStore(key, "True");
    SetChecked("MenuLineMenu_1", true);
    StartCompanionOf(f.HostIndex);
  }
}

void MDIZano::CompanionButton() {
  if (Checked("MenuLineMenu_1")) {
    PostToCompanion("Show");
    return;
  }
  // For this run only: the stored choice of the environment stays as it was.
  SetChecked("MenuLineMenu_1", true);
  ZanoFrame().HostIndex = CheckedHost();
  StartCompanionOf(ZanoFrame().HostIndex);
}

// ---- Home-trade entries --------------------------------------------------------------------------

void MDIZano::HomeTradeFill() {
  homeEntries_ = HomeTradeEntries();
  QMenu* drop = buttons_[13]->menu();
  drop->clear();
  for (int i = 0; i < kHomeTradeEntries; ++i) {
    QAction* a = Item(Indexed("MenuTermHomeGet", i));
    const bool filled = i < static_cast<int>(homeEntries_.size());
    const bool separator = filled && homeEntries_[static_cast<std::size_t>(i)] == kHomeTradeSeparator;
    a->setSeparator(separator);
    a->setText(filled ? Q(homeEntries_[static_cast<std::size_t>(i)]) : QString());
    // The first entry stands even when no account qualifies; empty, it has nothing to run.
    a->setVisible(filled || i == 0);
    SetWanted(a, filled && !separator);
    if (!filled) continue;
    if (separator) {
      drop->addSeparator();
      continue;
    }
    QAction* d = drop->addAction(a->text());
    d->setObjectName(QString("Toolbar1Drop_13_%1").arg(i));
    const QString text = a->text();
    connect(d, &QAction::triggered, this, [this, text] { ToolDropDown(text); });
  }
}

void MDIZano::HomeTradePick(int index) {
  if (index < 0 || index >= static_cast<int>(homeEntries_.size())) return;
  const std::string& caption = homeEntries_[static_cast<std::size_t>(index)];
  if (caption == kHomeTradeSeparator) return;
  HomeTradeRun(caption);
}

// ---- Timers ----------------------------------------------------------------------------------------

void MDIZano::Timer1Tick() {
  if (timer1Busy_ || unloaded_) return;
  timer1Busy_ = true;
  QPointer<MDIZano> self(this);
  // The companion of a dedicated environment has gone: its menu is off (not saved).
  // A companion just started has not written its key yet, so the item stays on until
  // the key has been seen once or ten seconds have passed.
  if (Checked("MenuLineMenu_1")) {
    std::string presence;
    const bool read = Reg().RegRead(CompanionKey(Env().EnvFile), presence);
    if (!presence.empty()) {
      companionSeen_ = true;
    } else if (read && (companionSeen_ || now() - companionSince_ >= std::chrono::seconds(10))) {
      SetChecked("MenuLineMenu_1", false);
    }
  }
  // The instance key was deleted from outside: this instance ends.
  // A store that cannot be read just now says nothing about the key.
  const std::string& instance = Zano().InstanceKey;
  std::string holder;
  if (!instance.empty() && Reg().RegRead(instance, holder) && holder.empty()) close();
  if (self) timer1Busy_ = false;
}

void MDIZano::Timer2Tick() {
  // A posted command may open a modal window; later ticks wait until it has returned.
  if (timer2Busy_ || unloaded_) return;
  const std::string digits = InstanceDigits(Zano().InstanceKey);
  if (digits.empty()) return;
  const std::string flagKey = "CallFlag" + digits;
  const std::string menuKey = "CallMenu" + digits;
  const std::string flag = Setting(flagKey);
  if (flag.empty()) return;
  const std::string menu = Setting(menuKey);
  const std::size_t end = flag.find_last_not_of(' ');
  if (menu.empty() || menu[0] != '#' || end == std::string::npos) return;
  if (flag != "ZANO-WIN") return;  // the companion's own command
  Registry& reg = Reg();
  reg.Key = flagKey;
  reg.RegDel();
  reg.Key = menuKey;
  reg.RegDel();
  timer2Busy_ = true;
  QPointer<MDIZano> self(this);
  RunCommand(menu.substr(1));
  if (self) timer2Busy_ = false;
}

void MDIZano::PauseTimers(bool paused) {
  QTimer* timers[2] = {timer1_, timer2_};
  for (int i = 0; i < 2; ++i) {
    if (paused) {
      timersPaused_[i] = timersPaused_[i] || timers[i]->isActive();
      timers[i]->stop();
    } else {
      if (timersPaused_[i] && !unloaded_) timers[i]->start(500);
      timersPaused_[i] = false;
    }
  }
}

void MDIZano::Timer3Tick() {
  // The checks yield while they fetch; a tick meanwhile must not start them again.
  if (timer3Busy_ || unloaded_) return;
  if (timer3Count_ != 60) {
    ++timer3Count_;
    return;
  }
  timer3Busy_ = true;
  QPointer<MDIZano> self(this);
  FrameUpdateView view(this, command1_, command2_, check4_, labelInfo_);
  UpdateDATA(view);
  if (self && !unloaded_) UpdateTEST(view);
  if (!self) return;
  timer3Busy_ = false;
  if (unloaded_) return;
  timer3_->setInterval(60000);
  timer3Count_ = 0;
}

}  // namespace zano
