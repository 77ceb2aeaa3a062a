#pragma once
// The main frame: the window that holds every child window, with the menus, the tool
// bar with its date bar, the status bar, the guide panel and the three timers.
//
// Constructing the frame runs its load: the program-wide tables, the files kept open,
// the indicator lists, the bars, placement, menu options and recent list from the
// settings store, the host environment, and the timers. Closing it unloads the child
// windows first (one that refuses stops the exit), then runs the unload: timers stopped,
// the instance's keys and hand-over file removed, files closed, recent list, host mode
// and placement saved. The program ends with it.
//
// Menu items and tool-bar buttons carry their control names as object names ("Name_i"
// for an item i of a control array). An item whose command is not built yet stays
// disabled whatever the load says about it.
#include "main/FrameHelpers.h"
#include "menu/FormMenu.h"
#include "windows/FormHelpers.h"
#include "program/FrameState.h"
#include "program/Openers.h"

#include <QMainWindow>
#include <QPointer>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMdiSubWindow;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace zano {

class MDIZano : public QMainWindow {
  Q_OBJECT
 public:
  explicit MDIZano(QWidget* parent = nullptr);
  ~MDIZano() override;

  QMdiArea* mdiArea() const { return mdi_; }

  // The text-cell screen the frame offers its child windows: sets ToolbarHeight,
  // StatusHeight and ScreenRows, gives the top row (0), the rows and the columns.
  // Returns 0.
  int CellScreenSize(int& top, int& rows, int& columns);

  // The metrics the placement and the text-cell screen are computed with.
  FrameSizes Metrics() const;

  // The timers' ticks, public so that a test can run one without waiting for it.
  void Timer1Tick();
  void Timer2Tick();
  void Timer3Tick();
  // Stops Timer1 and Timer2 (true) while a folder's files are exported or copied, and
  // restarts the ones that ran (false).
  void PauseTimers(bool paused);

  // A menu action by its control name (nullptr when there is none).
  QAction* Item(const QString& name) const;

  // The product menu window: shown (made when there is none) and given the focus.
  void ShowProductMenu();
  FormMenu* ProductMenu() const { return productMenu_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CaptionFollow(QWidget* form, QMdiSubWindow* sub);
  using Handler = std::function<void()>;

  // Building the window.
  void BuildMenus();
  void BuildToolbar();
  void BuildStatusBar();
  void BuildGuidePanel();
  QMenu* Menu(QMenu* parent, const QString& name, const char* caption);
  QAction* AddItem(QMenu* menu, const QString& name, const char* caption, const char* shortcut = nullptr);
  // Connects an item to its command and enables it when the frame wants it.
  void Wire(const QString& name, Handler handler);
  void AddGroupMenu(QMenu* parent, const QString& name, const char* caption, bool newsMenu,
                    bool sortMenu);
  void AddStockMenus(QMenu* parent);

  // Enabling: an item is enabled when the frame wants it and its command exists.
  void SetWanted(QAction* action, bool wanted);
  void SetWanted(const QString& name, bool wanted);
  void SetChecked(const QString& name, bool checked);
  bool Checked(const QString& name) const;

  // Load and unload (in the order the frame has always kept).
  void Load();
  void Unload();
  void LoadPlacement();
  void SavePlacement();
  void LoadHostItems();
  void RefreshLinkedMenus();
  void ApplyBars();

  // Commands of the frame itself.
  void ToggleToolbar();
  void ToggleStatusBar();
  // While a printer document is open the status line says that ﾌｧｲﾙ → 排出 ends it.
  void PrintHint(bool open);
  void RecentPick(int index);
  void WindowPick(int index);
  void TermCallAbcNet(int item);
  void DateTextChanged();
  void WireCommands();
  void WireToolbar();
  void WireDateBar();
  void DateRollChanged(int value);
  void SeekCode();
  void CodeOk();
  void StepBarSpan();
  void StepMainMode();
  void StepHostMode();
  void RefreshModeButtons();
  // The main-mode setter: the product-menu title's caption for mode 1 .. 6, shown.
  void SetMenuList(int mode);
  void SyncGroupTicks(int group);
  void TukiPick(int index);
  // The 限月 menu of a chart or scan load: its month captions, shown entries and tick.
  void TukiMenuSet(const TukiMenuState& menu);
  void ChartItemChanged();
  void GrphOption(const QString& source, bool memo);
  void PrinterSetup();
  void DateSetting();
  void ToolDropDown(const QString& text);

  // Hooks of the routines below the frame.
  void ShowForward();
  void FocusFrame();
  void ShowGuide(const std::string& title, const std::vector<std::string>& lines, bool fit);
  void LayoutGuide();
  void RefreshListMenus();
  void LayoutBars();
  // 表示 → 標準メニュー: the product menu on or off, remembered per environment.
  void ToggleProductMenu();
  void CloseProductMenu();
  // What the product menu hands back when it goes.
  void ProductMenuUnloaded();

  // Host environments: the switch from the host menu or the host selection dialog, the
  // dialog itself (1 when the product menu is off after it), and the companion program
  // behind 専用メニュー and tool-bar button 10.
  void SwitchHost(int index);
  int HostDialog();
  // The first ticked host item (the environment in use when none is).
  int CheckedHost() const;
  void ToggleCompanionMenu();
  void CompanionButton();
  void StartCompanionOf(int hostIndex);
  void SetCompanionWanted(bool wanted);

  // The home-trade entries of the 接続 menu and of tool-bar button 13.
  void HomeTradeFill();
  void HomeTradePick(int index);
  // Puts a child window of any layer into the child area and shows it.
  void AddChild(QWidget* form);
  // The edit menu on the active child window.
  EditTarget* ActiveEditTarget() const;
  void EditCopy(bool cut);
  void EditPaste();
  void ScreenCopy();

  QMdiArea* mdi_ = nullptr;
  QPointer<FormMenu> productMenu_;
  QToolBar* toolbar_ = nullptr;
  std::map<int, QToolButton*> buttons_;
  QFrame* pictureDate_ = nullptr;
  QLineEdit* dateText_ = nullptr;
  QScrollBar* dateRoll_ = nullptr;
  QLabel* pictureDate2_ = nullptr;
  QLabel* labelDate_ = nullptr;
  QPushButton* commandData_ = nullptr;
  QPushButton* commandMode_ = nullptr;
  QLineEdit* textCode_ = nullptr;
  QPushButton* commandCode_ = nullptr;
  QPushButton* command1_ = nullptr;
  QPushButton* commandHost_ = nullptr;
  std::vector<QLabel*> panels_;  // status-bar panels 1 .. 4
  bool printOpen_ = false;       // a printer document is open
  QFrame* pictureLead_ = nullptr;
  QLabel* guide_ = nullptr;
  QListWidget* list1_ = nullptr;
  QPushButton* commandLead_ = nullptr;
  QLabel* labelInfo_ = nullptr;
  QPushButton* command2_ = nullptr;
  QCheckBox* check4_[2] = {nullptr, nullptr};
  QMenu* menuPop_ = nullptr;
  QMenu* grphPop_ = nullptr;
  QTimer* timer1_ = nullptr;
  QTimer* timer2_ = nullptr;
  QTimer* timer3_ = nullptr;
  bool timersPaused_[2] = {false, false};  // Timer1, Timer2 were running when paused
  std::map<QString, QAction*> items_;
  StockMenuTable stockCodes_{};  // the codes behind the stock menus' items
  std::vector<std::string> homeEntries_;  // the home-trade captions, "-" for a separator
  FrameParts partsBefore_;  // the frame's slots as the load found them, given back at the unload

  int timer3Count_ = 60;
  bool timer1Busy_ = false;
  bool timer2Busy_ = false;
  bool timer3Busy_ = false;
  // The companion's presence key has been seen since 専用メニュー was turned on.
  bool companionSeen_ = false;
  std::chrono::system_clock::time_point companionSince_{};  // when 専用メニュー was turned on
  bool loaded_ = false;
  bool unloaded_ = false;
  // The exit waits for windows at work to end; the next close goes on with it.
  bool exitWaiting_ = false;
  bool exitGoingOn_ = false;
};

}  // namespace zano
