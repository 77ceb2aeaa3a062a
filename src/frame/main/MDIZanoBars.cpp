// The main frame's bars: the tool bar with its buttons, drop-downs and date bar, the status
// bar and the guide panel; built, wired, laid out as the frame resizes and shown or hidden
// from 表示, with the text-cell screen the frame offers its child windows.
#include "main/MDIZano.h"

#include "main/MDIZanoLocal.h"
#include "Cp932.h"
#include "main/FrameCommands.h"
#include "http/Inet.h"
#include "calendar/Calendar.h"
#include "program/Openers.h"
#include "screen/WindowList.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace zano {

using namespace mdizano;

namespace {

// Fixed widths of status-bar panels 2 .. 4, twips.
constexpr int kPanelWidth = 900;
// The date bar and the guide panel, pixels.
constexpr int kDateBarWidth = 340;
constexpr int kDateBarHeight = 26;
constexpr int kGuideHeight = 120;

}  // namespace

// ---- Building -----------------------------------------------------------------------------------

void MDIZano::BuildToolbar() {
  // The order inside this method matters: WireToolbar looks its buttons up in buttons_, and
  // WireDateBar needs the date bar, the host button and also mdi_, so the child area must exist
  // before the tool bar is built.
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
  // A gap in the numbering, whatever its size, becomes one separator. Button 2 follows last = 0,
  // so the bar starts with one; 4 follows 2 and gets one; 5 follows 4 and gets none; 16 follows 13
  // and still gets a single one.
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
    // The drop-downs and WireToolbar find their button here with operator[], which would insert a
    // null pointer for an index that is not in the table above. An index used there must have its
    // row there.
    buttons_[b.index] = button;
  }
  // Hangs a menu on an existing button. An empty string in the list stands for a separator.
  auto dropDown = [this](int index, const std::vector<const char*>& entries) {
    auto* menu = new QMenu(buttons_[index]);
    for (const char* e : entries) {
      if (!*e) {
        menu->addSeparator();
        continue;
      }
      // Each entry runs by its text, as the frame has always dispatched them.
      QAction* a = menu->addAction(QString::fromUtf8(e));
      // Separators are actions too, so they use up numbers. In the menu of button 6, ザノサーバー is
      // Toolbar1Drop_6_3 because the separator before it took 2, and ＮｅｔＤｅチャート is
      // Toolbar1Drop_6_9.
      a->setObjectName(QString("Toolbar1Drop_%1_%2").arg(index).arg(menu->actions().size() - 1));
      const QString text = a->text();
      connect(a, &QAction::triggered, this, [this, text] { ToolDropDown(text); });
    }
    buttons_[index]->setMenu(menu);
    // With this mode only the arrow part opens the menu; a click on the button's face still emits
    // clicked, so the command from WireToolbar keeps working beside the drop-down.
    buttons_[index]->setPopupMode(QToolButton::MenuButtonPopup);
  };
  dropDown(6, {"相場速報", "チャートサービス", "", "ザノサーバー", "取引所サーバー", "取引員サーバー",
               "その他サーバー", "", "", "ＮｅｔＤｅチャート"});
  dropDown(12, {"商品先物取引", "商品現物取引", "金融先物取引", "証券先物取引", "証券現物取引", "証券信用取引"});
  dropDown(13, {});

  // The date bar and the host button sit at the right end of the bar, placed by the
  // frame's resize.
  pictureDate_ = new QFrame(toolbar_);
  // The frame is a child of the tool bar but is not handed to addWidget, so the bar's own layout
  // neither moves it nor reserves room for it.
  pictureDate_->setObjectName("PictureDate");
  pictureDate_->setFixedSize(kDateBarWidth, kDateBarHeight);
  auto* row = new QHBoxLayout(pictureDate_);
  row->setContentsMargins(0, 0, 24, 0);  // its right end runs under the frame's border
  row->setSpacing(2);
  dateText_ = new QLineEdit(pictureDate_);
  dateText_->setObjectName("DateText");
  // Eight characters hold a date as yyyymmdd, the only length DateTextChanged accepts.
  dateText_->setMaxLength(8);
  dateText_->setFixedWidth(66);
  NumberBox(dateText_);
  dateRoll_ = new QScrollBar(Qt::Vertical, pictureDate_);
  dateRoll_->setObjectName("DateRoll");
  // The scroll bar serves as a pair of step arrows: it rests at 1, an arrow takes it to 0 or 2,
  // and DateRollChanged puts it back. Range and value are set before the signal is connected, so
  // building the bar does not roll the date.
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
  // textChanged also fires when the code sets the text, not just when the user types.
  // DateRollChanged relies on this: it only writes the new date into the box, and the working date
  // follows from here.
  connect(dateText_, &QLineEdit::textChanged, this, [this] { DateTextChanged(); });

  commandHost_ = new QPushButton(QStringLiteral("高速"), toolbar_);
  commandHost_->setObjectName("CommandHOST");
  commandHost_->setFixedSize(44, kDateBarHeight);
  commandHost_->setEnabled(false);
  // The date bar and host button are outside the bar's layout, so their height has to be kept free
  // by hand: 26 + 6 = 32 pixels, which leaves 3 above and below when LayoutBars centres them.
  toolbar_->setMinimumHeight(kDateBarHeight + 6);
  WireToolbar();
  WireDateBar();
}

// Panel 1 is an ordinary status-bar widget, which Qt hides while a temporary message shows; panels
// 2 to 4 are permanent and stay visible. panels_ counts from 0 while the object names count from
// 1.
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
  // A menu passed over clears the status line with its empty tip; the print hint stays.
  connect(bar, &QStatusBar::messageChanged, this, [this](const QString& text) {
    // Showing the hint emits messageChanged again, but with a text that is not empty, so the
    // handler stops after one round.
    if (text.isEmpty() && printOpen_) PrintHint(true);
  });
}

void MDIZano::PrintHint(bool open) {
  // The flag must change before the message does. Clearing the message emits an empty
  // messageChanged, and if printOpen_ were still true the handler in BuildStatusBar would bring
  // the hint straight back.
  printOpen_ = open;
  if (open)
    statusBar()->showMessage(QStringLiteral("印刷中の文書は ﾌｧｲﾙ → 排出 (Ctrl+L) で出力されます"));
  else
    statusBar()->clearMessage();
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
  // Closing only hides the panel; its controls and their contents stay until ShowGuide fills them
  // again.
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
    // The explicit hide is needed as well as the position: showing the panel also shows its
    // children, except those that were hidden explicitly.
    w->hide();
  }
  pictureLead_->installEventFilter(this);
  pictureLead_->hide();
}

// ---- The tool bar -------------------------------------------------------------------------------

void MDIZano::WireToolbar() {
  // Enables a button and ties its click to a command. The handler is moved into the connection,
  // which owns it from then on; the extra lambda drops the checked flag that clicked carries.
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
    // The gate is asked at each click, not once at wiring, and a true answer drops the click.
    // Buttons 6 and 16 work the same way.
    if (!FrameGated()) Openers().MarketData.FormFile();
  });
  wire(6, [] {
    if (!FrameGated()) Openers().Comms.HttpRealShow();
  });
  // The rights level and the working date are read when the button is clicked, so a date just
  // entered in the date bar is the one passed on. Buttons 12 and 20 do likewise.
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

// Runs a drop-down entry by triggering the menu item with the same command, so the command itself
// is wired in one place. The captions here must match those given in BuildToolbar character for
// character, or the entry is taken for a home-trade one.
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
    // A known caption ends the search even when its menu item does not exist; it never goes on to
    // the home-trade entries.
    if (QAction* a = Item(name)) a->trigger();
    return;
  }
  // Any other text is a home-trade entry's caption.
  for (int i = 0; i < 20; ++i) {
    // Looks through the item slots 0 to 19 and skips those that do not exist. When two entries
    // share a caption, the first one runs.
    QAction* a = Item(Indexed("MenuTermHomeGet", i));
    if (a && a->text() == text) {
      a->trigger();
      return;
    }
  }
}

// ---- The date bar -------------------------------------------------------------------------------

void MDIZano::WireDateBar() {
  for (QWidget* w : std::initializer_list<QWidget*>{dateRoll_, commandData_, commandMode_, commandCode_, command1_,
                                                    commandHost_})
    w->setEnabled(true);
  connect(dateRoll_, &QScrollBar::valueChanged, this, [this](int v) { DateRollChanged(v); });
  connect(command1_, &QPushButton::clicked, this, [this] { SeekCode(); });
  connect(commandCode_, &QPushButton::clicked, this, [this] { CodeOk(); });
  // Enter in the code box is connected separately because Qt's default-button handling belongs to
  // dialogs, and this is a main window.
  connect(textCode_, &QLineEdit::returnPressed, this, [this] { CodeOk(); });
  connect(commandData_, &QPushButton::clicked, this, [this] { StepBarSpan(); });
  connect(commandMode_, &QPushButton::clicked, this, [this] { StepMainMode(); });
  connect(commandHost_, &QPushButton::clicked, this, [this] { StepHostMode(); });
  SelectAllOnLeave(dateText_);
  SelectAllOnLeave(textCode_);
  // A right click on the frame's own area offers the pop-up menu.
  mdi_->viewport()->installEventFilter(this);
  // Without this the frame would get neither dragEnterEvent nor dropEvent.
  setAcceptDrops(true);
}

// Runs on every change of the date box and moves the working date once the text is a real calendar
// date. Until then both the working date and the weekday label keep their last values.
void MDIZano::DateTextChanged() {
  const std::string text = dateText_->text().toStdString();
  // Only a whole date moves the working date; a date half typed leaves it where it was.
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) return;
  // The test above leaves exactly eight ASCII digits, at most 99999999, so stoi cannot throw or
  // overflow an int.
  const int date = std::stoi(text);
  const int y = DateYear(date), m = DateMonth(date), d = DateDay(date);
  // The month is checked first so that MonthDays is only asked about months 1 to 12. A text such
  // as 20240230 gets this far but stops here, since February 2024 has 29 days.
  if (m < 1 || m > 12 || d < 1 || d > MonthDays(y, m)) return;
  Zano().TradeDate = date;
  labelDate_->setText(Q(WeekDayChar(WeekDay(y, m, d))));
  // The label has no layout of its own, so it is fitted to its parent here each time a date is
  // accepted.
  labelDate_->setGeometry(pictureDate2_->rect());
}

void MDIZano::DateRollChanged(int value) {
  // Setting the scroll bar back to 1 below emits valueChanged again and re-enters this method; the
  // tag makes that inner call return at once instead of rolling the date a second time.
  if (dateRoll_->property("tag").toString() == "EXIT") return;
  const int date = RollDate(dateText_->text().toStdString(), value);
  if (date > 0) {
    // Padding to eight digits keeps the text in the form DateTextChanged accepts. A result of 0 or
    // less from RollDate leaves the box as it was.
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
  // An empty result leaves the typed code in place.
  if (!code.empty()) TextSetStr(textCode_, code);
  textCode_->setFocus();
}

void MDIZano::CodeOk() {
  // The text stays in the box when CodeEnter returns true and is cleared when it returns false.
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
  // The new mode is stored first because RefreshModeButtons reads it back from the frame state,
  // both for the caption and to decide whether the bar-span button is enabled.
  f.MainMode = NextMainMode(f.MainMode);
  SetMenuList(f.MainMode);
  RefreshModeButtons();
  textCode_->setFocus();
}

void MDIZano::StepHostMode() {
  FrameState& f = ZanoFrame();
  f.HostMode = NextHostMode(f.HostMode);
  commandHost_->setText(Q(HostModeCaption(f.HostMode)));
  // Asks whether the date bar itself has been hidden, relative to the tool bar, so a hidden tool
  // bar alone does not change the answer.
  if (pictureDate_->isVisibleTo(toolbar_)) {
    textCode_->setFocus();
    return;
  }
  // Without the date bar the focus goes to the window used last.
  const WindowListState& w = WinList();
  // The count is checked before entry 0 is read, and an entry that is not a QWidget gives a null
  // cast, in which case the focus stays where it is.
  if (w.WindowCount() > 0)
    if (auto* widget = dynamic_cast<QWidget*>(w.WindowForms[0])) widget->setFocus();
}

void MDIZano::RefreshModeButtons() {
  const FrameState& f = ZanoFrame();
  commandData_->setText(Q(BarSpanCaption(f.BarSpan)));
  commandMode_->setText(Q(MainModeCaption(f.MainMode)));
  commandData_->setEnabled(BarSpanWanted(f.MainMode));
}

// ---- Layout and bars ----------------------------------------------------------------------------

int MDIZano::CellScreenSize(int& top, int& rows, int& columns) {
  FrameState& f = ZanoFrame();
  // The menu ticks decide here, not the widgets' visibility, and a bar that is off counts as 0.
  // The size hint gives a height even before the bar has been shown.
  f.ToolbarHeight = Checked("MenuLineBox") ? toolbar_->sizeHint().height() : 0;
  f.StatusHeight = Checked("MenuLineMsg") ? statusBar()->sizeHint().height() : 0;
  const FrameSizes m = Metrics();
  top = 0;
  // The frame's size in pixels is turned into twips before the metrics' allowance is added, since
  // both must be in one unit. The columns are worked out the same way.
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
  // isVisibleTo gives the bar's own state even while the frame is hidden or minimized, where
  // isVisible would say false and the toggle would go the wrong way. The tick, stored height and
  // saved setting all follow this one value.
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
  // A resize can arrive before the bars are built; there is nothing to place until both exist.
  if (panels_.size() < 4 || !pictureDate_) return;
  const double frameWidth = width() * double(kTwips) + Metrics().FormAddWidth;
  // Panel 1 is sized from the frame's width and the three fixed panels. The result is in twips,
  // and the floor of 1 pixel keeps the width valid in a very narrow frame.
  const double p1 = StatusPanel1Width(frameWidth, kPanelWidth, kPanelWidth, kPanelWidth);
  panels_[0]->setFixedWidth(std::max(1, static_cast<int>(p1 / kTwips)));
  // The date bar's left edge is worked out first because the host button's place depends on it and
  // on whether the date bar is shown.
  const double dateLeft = DateBarLeft(frameWidth, pictureDate_->width() * double(kTwips));
  pictureDate_->move(static_cast<int>(dateLeft / kTwips), (toolbar_->height() - pictureDate_->height()) / 2);
  const double hostLeft = HostButtonLeft(frameWidth, commandHost_->width() * double(kTwips),
                                         pictureDate_->isVisibleTo(toolbar_), dateLeft);
  commandHost_->move(static_cast<int>(hostLeft / kTwips), (toolbar_->height() - commandHost_->height()) / 2);
  // In a narrow frame these two can overlap the tool buttons, so they are lifted above them.
  pictureDate_->raise();
  commandHost_->raise();
}

bool MDIZano::eventFilter(QObject* watched, QEvent* event) {
  // The panel lays out its controls whenever it changes size while shown, and when it
  // appears at a size it was not laid out for.
  if (watched == mdi_->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    // Returning true after this swallows the right click, so the child area never sees it. The
    // pop-up needs screen coordinates, hence the global position.
    menuPop_->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    return true;
  }
  if (watched == pictureLead_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
      pictureLead_->isVisible())
    LayoutGuide();
  return QMainWindow::eventFilter(watched, event);
}

void MDIZano::LayoutGuide() {
  // With a width of 800 and the 60-pixel button, the title gets 800 - 60 + 1 = 741 pixels and the
  // button starts at 742, so it runs 2 pixels past the right edge. At height 120 the list gets
  // 101, below the 19-pixel title row.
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
  // A panel that is already visible gets no show event from the call below, so fit is what forces
  // a new layout then. A hidden one is laid out by eventFilter as it appears.
  if (fit) LayoutGuide();
  pictureLead_->show();
}

}  // namespace zano
