#include "FrameFixture.h"
#include "ChildFrame.h"
#include "HttpTestServer.h"
#include "main/MDIZano.h"
#include "main/RunCommand.h"
#include "style/LineStyle.h"
#include "text/NumberFormat.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"

#include <QAction>
#include <QMenu>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>

using namespace zano;
using namespace zano::test;

namespace {

class FrameWindow : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    Zano().InstanceKey = "CTRL0003.$$$";
    Store("CTRL0003.$$$", "1");
  }
  void TearDown() override {
    frame.reset();
    FrameFixture::TearDown();
  }

  MDIZano& Open() {
    frame = Make<MDIZano>();
    return *frame;
  }
  static void Store(const std::string& key, const std::string& value) {
    Reg().Key = key;
    Reg().RegSave(value);
  }
  static std::string Get(const std::string& key) { return Reg().RegGet(key); }
  template <typename T>
  T* Child(const char* name) const {
    return frame->findChild<T*>(name);
  }
  QString Text(const char* item) const { return frame->Item(item)->text(); }

  std::unique_ptr<MDIZano> frame;
};

// A child window of the frame as the window list knows it.
class ChildWindow : public QWidget, public ListedWindow {
 public:
  bool refuse = false;

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (refuse) e->ignore();
    else e->accept();
  }
};

}  // namespace

TEST_F(FrameWindow, FirstStartWithAnEmptyStore) {
  std::filesystem::copy_file(std::filesystem::path(ZANO_DATA_DIR) / "DATA/GRPH0000.DEF",
                             store->path("DATA\\GRPH0000.DEF"));
  std::filesystem::remove(store->path("DATA\\$$13\\DATA0000.DEF"));  // no broker account yet
  MDIZano& f = Open();
  EXPECT_TRUE(Child<QToolBar>("Toolbar1")->isVisibleTo(&f));
  EXPECT_TRUE(f.statusBar()->isVisibleTo(&f));
  EXPECT_TRUE(f.Item("MenuLineBox")->isChecked());
  // Width FormAddWidth + 9300 twips, centred on the screen.
  const FormState& forms = Forms();
  EXPECT_EQ(f.width() * 15 + forms.FormAddWidth, forms.FormAddWidth + 9300);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_NEAR(f.pos().x(), (screen.width() * 15 - (forms.FormAddWidth + 9300)) / 2.0 / 15, 1);
  EXPECT_EQ(f.windowState(), Qt::WindowNoState);
  // The recent list: "なし", disabled.
  EXPECT_EQ(Text("MenuFileList_0"), "なし");
  EXPECT_TRUE(f.Item("MenuFileList_0")->isVisible());
  EXPECT_FALSE(f.Item("MenuFileList_0")->isEnabled());
  EXPECT_FALSE(f.Item("MenuFileList_1")->isVisible());
  // No home-trade entry filled: only the first stands, empty.
  EXPECT_TRUE(f.Item("MenuTermHomeGet_0")->isVisible());
  EXPECT_TRUE(Text("MenuTermHomeGet_0").isEmpty());
  EXPECT_FALSE(f.Item("MenuTermHomeGet_0")->isEnabled());
  for (int i = 1; i < 20; ++i) EXPECT_FALSE(f.Item(QString("MenuTermHomeGet_%1").arg(i))->isVisible()) << i;
  // Host button, environment 0 with its product menu, no companion menu.
  EXPECT_EQ(Child<QPushButton>("CommandHOST")->text(), "高速");
  EXPECT_TRUE(f.Item("MenuWindow_0")->isChecked());
  EXPECT_TRUE(f.Item("MenuLineMenu_0")->isChecked());
  EXPECT_FALSE(f.Item("MenuLineMenu_1")->isChecked());
  EXPECT_FALSE(f.Item("MenuLineMenu_1")->property("wanted").toBool());
  EXPECT_TRUE(calls.empty());
  ASSERT_NE(f.ProductMenu(), nullptr);
  EXPECT_FALSE(Child<QWidget>("PictureDate")->isVisibleTo(&f));  // the menu shows the date itself
  EXPECT_FALSE(Child<QWidget>("PictureLead")->isVisibleTo(&f));
  // The date bar and the product menu title.
  EXPECT_EQ(Child<QLineEdit>("DateText")->text(), "20240610");
  EXPECT_EQ(Child<QLabel>("LabelDate")->text(), "月");
  EXPECT_EQ(Child<QPushButton>("CommandDATA")->text(), "日足");
  EXPECT_EQ(Child<QPushButton>("CommandMODE")->text(), "ﾁｬｰﾄ");
  EXPECT_FALSE(f.Item("MenuList")->isVisible());
  for (int i = 0; i <= 5; ++i) EXPECT_FALSE(f.Item(QString("MenuGrphMode_%1").arg(i))->isVisible());
  // Caption, tables, open files, timers.
  EXPECT_EQ(f.windowTitle(), "ザノ/R.3.66 vir Adozire 32-rav#3");
  EXPECT_EQ(Screen().Palette32[2], QColor(255, 0, 0));
  EXPECT_EQ(Screen().Palette16[1], QColor(176, 176, 240));
  EXPECT_EQ(ZanoFrame().IndexNames.size(), 35u);
  EXPECT_TRUE(Codes().CodeFile.isOpen());
  EXPECT_TRUE(ZanoFrame().ConvFile.isOpen());
  EXPECT_TRUE(ZanoFrame().BrokerFile.isOpen());
  EXPECT_EQ(ZanoFrame().MainMode, 1);
  EXPECT_EQ(ZanoFrame().CellHalf, 7);
  // The load put the chart-data services into the opener table and set the line colours.
  EXPECT_NE(GrphColors().PriceLine, LineColorTable{});
  EXPECT_EQ(MainFrame(), &f);
  for (auto [name, interval] : {std::pair{"Timer1", 500}, {"Timer2", 500}, {"Timer3", 5000}}) {
    QTimer* t = Child<QTimer>(name);
    EXPECT_TRUE(t->isActive()) << name;
    EXPECT_EQ(t->interval(), interval) << name;
  }
  // Items the frame keeps disabled stay so.
  EXPECT_FALSE(f.Item("MenuOptionModem")->isEnabled());
  EXPECT_FALSE(f.Item("MenuTermBbs")->isEnabled());
  EXPECT_TRUE(f.Item("MenuOptionInit")->isEnabled());  // level 1
  EXPECT_TRUE(f.Item("MenuFileExit")->isEnabled());
  EXPECT_TRUE(f.Item("MenuFileTermIntGet_2")->isEnabled());
  EXPECT_FALSE(f.Item("MenuFileTermIntGet_0")->isEnabled());
  // The dial-up hosts' fetch menus stay shut, their items out of reach of the keyboard too.
  for (const char* host : {"MenuFileTermPcv", "MenuFileTermPeo", "MenuFileTermNif", "MenuFileTermAbc"}) {
    QAction* menu = f.Item(host);
    ASSERT_NE(menu, nullptr) << host;
    EXPECT_FALSE(menu->isEnabled()) << host;
    for (QAction* item : menu->menu()->actions()) EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
  }
}

TEST_F(FrameWindow, StoredSettingsAndThemes) {
  Store("Zano.Top", "1500");
  Store("Zano.Left", "3000");
  Store("Zano.Height", std::to_string(7500 + Forms().FormAddHeight));
  Store("Zano.Width", std::to_string(9000 + Forms().FormAddWidth));
  Store("Zano.MenuLineMsg", "False");
  Store("Zano.Host", "1");
  Store("Zano.MenuGrphMenu", "True");
  Store("Zano.MenuSortLine", "True");
  Store("MenuFileList(0)", "帳票(東京金) #List PP11"_sj);
  Store("MenuFileList(1)", "チャート(東京銀) #Grph 0 PP12"_sj);
  Store("MenuFileList(3)", "入力(東京金) #Regs PP11"_sj);  // behind an empty key: not read
  Env().PortRecord.replace(initrec::kListTheme, 3, "021");
  MDIZano& f = Open();
  EXPECT_EQ(f.pos(), QPoint(200, 100));
  EXPECT_EQ(f.size(), QSize(600, 500));
  EXPECT_FALSE(f.statusBar()->isVisibleTo(&f));
  EXPECT_EQ(ZanoFrame().StatusHeight, 0);
  EXPECT_EQ(Child<QPushButton>("CommandHOST")->text(), "標準");
  EXPECT_TRUE(f.Item("MenuGrphMode_3")->isChecked());
  EXPECT_FALSE(f.Item("MenuGrphMode_4")->property("wanted").toBool());
  EXPECT_TRUE(f.Item("GrphPopMode_0")->isChecked());
  EXPECT_TRUE(f.Item("MenuSortLine_1")->isChecked());
  EXPECT_FALSE(f.Item("MenuGrphLine_1")->isChecked());
  // The windows of the other layers read the multi-window options from the shared state.
  EXPECT_TRUE(ZanoFrame().MultiSort);
  EXPECT_FALSE(ZanoFrame().MultiGrph);
  EXPECT_EQ(Text("MenuFileList_0"), "&1 帳票(東京金) #List PP11");
  EXPECT_EQ(Text("MenuFileList_1"), "&2 チャート(東京銀) #Grph 0 PP12");
  EXPECT_FALSE(f.Item("MenuFileList_2")->isVisible());
  EXPECT_EQ(WinList().RecentCount(), 2);
  // List theme 0: the list colours start from 16; chart theme 2, colour print.
  EXPECT_EQ(Colors().ListTheme, 0);
  EXPECT_EQ(Colors().ListColorBase, 16);
  EXPECT_EQ(Colors().GrphTheme, 2);
  EXPECT_EQ(Colors().PrintColor, 1);
  frame.reset();

  // A stored window state wins over the stored size.
  Store("Zano.WindowState", "2");
  Env().PortRecord.replace(initrec::kListTheme, 3, "7  ");
  MDIZano& g = Open();
  EXPECT_TRUE(g.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(Colors().ListTheme, 1);
  EXPECT_EQ(Colors().ListColorBase, 0);
}

TEST_F(FrameWindow, UnloadRemovesTheInstanceAndSavesPlacement) {
  Store("MENU0003.$$$", "CTRL0003.$$$");
  Store("HOME0003.$$$", "AUTO\\QRV\\PEOPLE\\");
  Store("CTRL0004.$$$", "1");  // another instance: untouched
  store->write("MENU0003.$$$", "hand-over\r\n");
  MDIZano& f = Open();
  f.show();
  f.move(300, 200);
  f.resize(640, 480);
  RecentAdd("帳票(東京金) #List PP11"_sj);
  ASSERT_TRUE(f.close());
  for (const char* key : {"CTRL0003.$$$", "MENU0003.$$$", "HOME0003.$$$"}) EXPECT_EQ(Get(key), "") << key;
  EXPECT_EQ(Get("CTRL0004.$$$"), "1");
  EXPECT_FALSE(std::filesystem::exists(store->path("MENU0003.$$$")));
  EXPECT_FALSE(ZanoFrame().ConvFile.isOpen());
  EXPECT_FALSE(Codes().CodeFile.isOpen());
  for (const char* t : {"Timer1", "Timer2", "Timer3"}) EXPECT_FALSE(Child<QTimer>(t)->isActive()) << t;
  EXPECT_EQ(Get("MenuFileList(0)"), "帳票(東京金) #List PP11"_sj);
  EXPECT_EQ(Get("Zano.Host"), "0");
  EXPECT_EQ(Get("Zano.WindowState"), "0");
  EXPECT_EQ(Get("Zano.Left"), std::to_string(f.pos().x() * 15));
  EXPECT_EQ(Get("Zano.Top"), std::to_string(f.pos().y() * 15));
  EXPECT_EQ(Get("Zano.Width"), std::to_string(640 * 15 + Forms().FormAddWidth));
  EXPECT_EQ(Get("Zano.Height"), std::to_string(480 * 15 + Forms().FormAddHeight));
  EXPECT_EQ(MainFrame(), nullptr);
  frame.reset();

  // Leaving maximised: the state is saved, the placement kept as it was.
  Store("CTRL0003.$$$", "1");
  MDIZano& g = Open();
  g.showMaximized();
  ASSERT_TRUE(g.close());
  EXPECT_EQ(Get("Zano.WindowState"), "2");
  EXPECT_EQ(Get("Zano.Width"), std::to_string(640 * 15 + Forms().FormAddWidth));
}

TEST_F(FrameWindow, AChildThatRefusesKeepsTheFrameOpen) {
  MDIZano& f = Open();
  auto* child = new ChildWindow;
  child->refuse = true;
  f.mdiArea()->addSubWindow(child)->show();
  EXPECT_FALSE(f.close());
  EXPECT_EQ(Get("CTRL0003.$$$"), "1");
  EXPECT_TRUE(Child<QTimer>("Timer1")->isActive());
  child->refuse = false;
  EXPECT_TRUE(f.close());
  EXPECT_EQ(Get("CTRL0003.$$$"), "");
}

TEST_F(FrameWindow, BarsAndLayout) {
  MDIZano& f = Open();
  f.show();
  // 表示 → 標準メニュー off: the product menu goes and the date bar comes back.
  f.Item("MenuLineMenu_0")->trigger();
  EXPECT_FALSE(f.Item("MenuLineMenu_0")->isChecked());
  EXPECT_EQ(Get("Zano.MenuLineMenu000"), "False");
  EXPECT_TRUE(Child<QWidget>("PictureDate")->isVisibleTo(&f));
  f.resize(700, 500);
  QToolBar* bar = Child<QToolBar>("Toolbar1");
  int top = -1, rows = 0, cols = 0;
  EXPECT_EQ(f.CellScreenSize(top, rows, cols), 0);
  EXPECT_EQ(top, 0);
  EXPECT_GT(rows, 0);
  EXPECT_EQ(ZanoFrame().ScreenRows, rows);
  EXPECT_EQ(ZanoFrame().ToolbarHeight, bar->sizeHint().height());

  f.Item("MenuLineBox")->trigger();
  EXPECT_FALSE(bar->isVisibleTo(&f));
  EXPECT_FALSE(f.Item("MenuLineBox")->isChecked());
  EXPECT_EQ(ZanoFrame().ToolbarHeight, 0);
  EXPECT_EQ(Get("Zano.MenuLineBox"), "False");
  int rows2 = 0;
  f.CellScreenSize(top, rows2, cols);
  EXPECT_EQ(rows2, rows);  // the rows follow the frame, not its bars
  f.Item("MenuLineBox")->trigger();
  EXPECT_EQ(ZanoFrame().ToolbarHeight, bar->sizeHint().height());
  EXPECT_EQ(Get("Zano.MenuLineBox"), "True");

  f.Item("MenuLineMsg")->trigger();
  EXPECT_EQ(ZanoFrame().StatusHeight, 0);
  EXPECT_EQ(Get("Zano.MenuLineMsg"), "False");

  // Status panel 1 takes what the fixed panels leave, at least one pixel.
  QLabel* panel1 = Child<QLabel>("Panel_1");
  EXPECT_EQ(panel1->minimumWidth(),
            static_cast<int>(StatusPanel1Width(700 * 15 + Forms().FormAddWidth, 900, 900, 900) / 15));
  // A frame too narrow for the fixed panels (as narrow as the window system lets it be).
  f.resize(150, 300);
  const double narrow = StatusPanel1Width(f.width() * 15 + Forms().FormAddWidth, 900, 900, 900);
  EXPECT_EQ(panel1->minimumWidth(), std::max(1, static_cast<int>(narrow / 15)));
  // The date bar keeps to the right end, the host button beside it.
  f.resize(900, 500);
  QWidget* date = Child<QWidget>("PictureDate");
  QWidget* host = Child<QWidget>("CommandHOST");
  const double dateLeft = DateBarLeft(900 * 15 + Forms().FormAddWidth, date->width() * 15);
  EXPECT_EQ(date->x(), static_cast<int>(dateLeft / 15));
  EXPECT_EQ(host->x(), static_cast<int>((dateLeft - host->width() * 15 - 30) / 15));
}

TEST_F(FrameWindow, GuidePanelOfADedicatedEnvironment) {
  Env().EnvFile = "ZANO-WYM.DEF";
  store->write("ZANO-WYM.EXE", "#!/bin/sh\n");
  std::vector<ProcessRequest> started;
  const ProcessStarter previous = setProcessStarter([&](const ProcessRequest& r) {
    started.push_back(r);
    return true;
  });
  MDIZano& f = Open();
  setProcessStarter(previous);
  EXPECT_EQ(ZanoFrame().HostIndex, 6);
  EXPECT_TRUE(f.Item("MenuWindow_6")->isChecked());
  EXPECT_TRUE(f.Item("MenuWindow_6")->property("wanted").toBool());
  EXPECT_FALSE(f.Item("MenuWindow_7")->property("wanted").toBool());
  EXPECT_FALSE(f.Item("MenuLineMenu_0")->isChecked());
  EXPECT_TRUE(f.Item("MenuLineMenu_1")->isChecked());
  // The companion's hand-over and its start.
  EXPECT_EQ(Get("MENU0003.$$$"), "CTRL0003.$$$");
  EXPECT_TRUE(std::filesystem::exists(store->path("MENU0003.$$$")));
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(started[0].program.endsWith("ZANO-WYM.EXE"));
  EXPECT_EQ(started[0].arguments, QStringList{"#0003"});
  // The start-up section of the guide under the environment's title.
  QWidget* panel = Child<QWidget>("PictureLead");
  EXPECT_TRUE(panel->isVisibleTo(&f));
  EXPECT_EQ(Child<QLabel>("Guide")->text(), "ＷＹＭホームトレードについて");
  QListWidget* list = Child<QListWidget>("List1");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "開始一");
  Child<QPushButton>("CommandLead")->click();
  EXPECT_FALSE(panel->isVisibleTo(&f));
  // The "Lead Info" command fills it again with the information section.
  RunCommand("LeadInfo 6");
  EXPECT_TRUE(panel->isVisibleTo(&f));
  EXPECT_EQ(list->count(), 2);
}

TEST_F(FrameWindow, PostedCommands) {
  MDIZano& f = Open();
  f.show();
  calls.clear();
  struct Case {
    const char* flag;
    const char* menu;
    bool consumed;
  };
  const Case cases[] = {{"ZANO-WIN", "#Calc", true},
                        {"ZANO-QRV", "#Show", false},  // the companion's own
                        {"ZANO-WIN", "Calc", false},   // no "#": not a command for anyone here
                        {"   ", "#Calc", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + c.menu);
    calls.clear();
    Store("CallFlag0003", c.flag);
    Store("CallMenu0003", c.menu);
    f.Timer2Tick();
    EXPECT_EQ(Get("CallFlag0003").empty(), c.consumed);
    EXPECT_EQ(Get("CallMenu0003").empty(), c.consumed);
    EXPECT_EQ(calls, c.consumed ? std::vector<std::string>{"CalcShow 0 1 20240610"} : std::vector<std::string>{});
  }
  Reg().Key = "CallFlag0003";
  Reg().RegDel();
  Reg().Key = "CallMenu0003";
  Reg().RegDel();

  // A command that opens a modal window: posted commands wait until it has returned.
  Openers().Core.InitDialog = [&] {
    calls.push_back("InitDialog");
    Store("CallFlag0003", "ZANO-WIN");
    Store("CallMenu0003", "#Calc");
    f.Timer2Tick();  // a tick inside the dialog's event loop
    calls.push_back(Get("CallMenu0003"));
    return 0;
  };
  calls.clear();
  Store("CallFlag0003", "ZANO-WIN");
  Store("CallMenu0003", "#Init");
  f.Timer2Tick();
  EXPECT_EQ(calls, (std::vector<std::string>{"InitDialog", "#Calc"}));
  f.Timer2Tick();
  EXPECT_EQ(calls.back(), "CalcShow 0 1 20240610");

  // "Exit" closes the frame as the menu does.
  Store("CallFlag0003", "ZANO-WIN");
  Store("CallMenu0003", "#Exit");
  f.Timer2Tick();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(Get("CTRL0003.$$$"), "");
  EXPECT_FALSE(Child<QTimer>("Timer2")->isActive());
}

TEST_F(FrameWindow, InstanceAndCompanionWatch) {
  Env().EnvFile = "ZANO-WYM.DEF";
  MDIZano& f = Open();
  f.show();
  ASSERT_TRUE(f.Item("MenuLineMenu_1")->isChecked());
  // A companion just started has a while to write its presence key.
  f.Timer1Tick();
  EXPECT_TRUE(f.Item("MenuLineMenu_1")->isChecked());
  Store("ZANO-WYM.$$$", "1");
  f.Timer1Tick();
  // Once seen, its going away turns the menu off at the next tick (not saved).
  Reg().Key = "ZANO-WYM.$$$";
  Reg().RegDel();
  f.Timer1Tick();
  EXPECT_FALSE(f.Item("MenuLineMenu_1")->isChecked());
  EXPECT_EQ(Get("Zano.MenuLineMenu106"), "");
  EXPECT_TRUE(f.isVisible());

  // The instance key deleted from outside ends the instance.
  Reg().Key = "CTRL0003.$$$";
  Reg().RegDel();
  f.Timer1Tick();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(Get("Zano.WindowState"), "0");
}

TEST_F(FrameWindow, CompanionMenuOffAfterTheGracePeriod) {
  Env().EnvFile = "ZANO-WYM.DEF";
  MDIZano& f = Open();
  ASSERT_TRUE(f.Item("MenuLineMenu_1")->isChecked());
  const auto later = now() + std::chrono::seconds(11);
  const Clock fixed = setClock([later] { return later; });
  f.Timer1Tick();
  EXPECT_FALSE(f.Item("MenuLineMenu_1")->isChecked());
  setClock(fixed);
}

TEST_F(FrameWindow, UpdateChecksRunAtTheFirstTickThenHourly) {
  HttpTestServer server;
  Store("HttpHostZano", server.base());
  Store("HttpTestUPDATE", "1");
  server.serve("/~zano/path", server.base() + "area/\r\n\r\n");
  server.serve("/~zano/name", "ZANO3.LZH\r\nZANO367V.LZH\r\n");
  MDIZano& f = Open();
  int asked = 0;
  const MessageHandler previous = setMessageHandler([&](const MessageRequest&) {
    ++asked;
    f.Timer3Tick();  // a tick while the check waits on its question
    return static_cast<int>(asked == 1 ? AnsNo : AnsYes);
  });
  f.Timer3Tick();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(server.requests("/~zano/name"), 1);
  EXPECT_EQ(Child<QTimer>("Timer3")->interval(), 60000);
  for (int i = 0; i < 60; ++i) f.Timer3Tick();
  EXPECT_EQ(server.requests("/~zano/name"), 1);
  f.Timer3Tick();
  EXPECT_EQ(server.requests("/~zano/name"), 2);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(calls.back(), "HttpTestShow");  // Yes: ザノの更新
  setMessageHandler(previous);
}

TEST_F(FrameWindow, RecentAndWindowMenus) {
  MDIZano& f = Open();
  f.show();
  f.Item("MenuLineMenu_0")->trigger();  // the product menu would head the window list
  Zano().RightsLevel = 1;
  RecentAdd("入力(金#1) #Regs PP11"_sj);
  RecentAdd("帳票(A #Exit) #List PP12"_sj);
  EXPECT_EQ(Text("MenuFileList_0"), "&1 帳票(A #Exit) #List PP12");
  calls.clear();
  f.Item("MenuFileList_1")->trigger();
  EXPECT_EQ(calls.back(), "RegsShow 1 '' 1 20240610 3");
  EXPECT_EQ(Text("MenuFileList_0"), "&1 入力(金#1) #Regs PP11");
  calls.clear();
  f.Item("MenuFileList_1")->trigger();  // the title's "#Exit" is no command
  EXPECT_EQ(calls.back(), "ListShow 1 '' 2 20240610 1");
  EXPECT_TRUE(Child<QTimer>("Timer1")->isActive());

  auto* a = new ChildWindow;
  auto* b = new ChildWindow;
  f.mdiArea()->addSubWindow(a)->show();
  f.mdiArea()->addSubWindow(b)->show();
  WindowAdd("ウインドウＡ"_sj, a);
  WindowAdd("ウインドウＢ"_sj, b);
  EXPECT_EQ(Text("MenuWindowList_0"), "&1 ウインドウＢ");
  EXPECT_TRUE(f.Item("MenuWindowList_0")->isChecked());
  EXPECT_TRUE(f.Item("MenuWindowList_1")->isEnabled());
  f.Item("MenuWindowList_1")->trigger();
  EXPECT_EQ(f.mdiArea()->currentSubWindow()->widget(), a);
  WindowRemove(a);
  WindowRemove(b);
  EXPECT_EQ(Text("MenuWindowList_0"), "なし");
}

TEST_F(FrameWindow, OptionAndHelpItemsOpenTheirDialogs) {
  MDIZano& f = Open();
  std::vector<QString> opened;
  DialogHandler old = setDialogHandler([&](QDialog& d) {
    opened.push_back(d.windowTitle());
    return 0;
  });
  // At level 0 the password item does nothing and says nothing.
  Zano().RightsLevel = 0;
  f.Item("MenuOptionPass")->trigger();
  EXPECT_TRUE(opened.empty());
  Zano().RightsLevel = 1;
  f.Item("MenuOptionPass")->trigger();
  f.Item("MenuOptionInit")->trigger();
  f.Item("MenuHelpAbout")->trigger();
  setDialogHandler(old);
  EXPECT_EQ(opened.size(), 3u);
}

TEST_F(FrameWindow, EveryWiredCommandAtLevelsZeroAndOne) {
  MDIZano& f = Open();
  struct Row {
    const char* name;  // a menu item, a tool-bar button "Toolbar1_n" or a drop-down entry
    std::string call;  // "%L" is the rights level
    bool gated;
  };
  const std::string d = std::to_string(kTradeDate);
  const Row rows[] = {
      {"MenuFileConvFile", "ConvDateDialog 0 " + d + " " + d + " 19700101", true},
      {"MenuPopConvFile", "ConvDateDialog 0 " + d + " " + d + " 19700101", true},
      {"MenuFileData", "FormData", true},
      {"MenuFileFile", "FormFile", true},
      {"MenuViewCom_0", "CalcShow 0 %L " + d, false},
      {"MenuViewCom_1", "CalcShow 1 %L " + d, false},
      {"MenuViewFin_0", "CalcShow 5 %L " + d, false},
      {"MenuViewSec_0", "CalcShow 2 %L " + d, false},
      {"MenuViewSec_1", "CalcShow 3 %L " + d, false},
      {"MenuViewSec_2", "CalcShow 4 %L " + d, false},
      {"MenuTermHttp_0", "HttpRealShow", true},
      {"MenuTermHttp_1", "HttpGrphShow", true},
      {"MenuTermHttp_2", "HttpDataShow", true},
      {"MenuTermHttp_3", "HttpPageShow", true},
      {"MenuTermHttp_5", "HttpCorpShow", true},
      {"MenuTermTest", "HttpTestShow", true},
      {"MenuHelpMail_0", "MailShow", false},
      {"Toolbar1_4", "ConvDateDialog 0 " + d + " " + d + " 19700101", true},
      {"Toolbar1_5", "FormFile", true},
      {"Toolbar1_6", "HttpRealShow", true},
      {"Toolbar1_8", "InfoShow %L 'INFO' " + d, false},
      {"Toolbar1_12", "CalcShow 0 %L " + d, false},
      {"Toolbar1_16", "Dialog 環境設定", true},
      {"MenuOptionCorp", "Dialog 株式設定", true},
      {"MenuOptionHost", "Dialog 接続先の設定", true},
      {"Toolbar1_20", "BbsAccess %L " + d, false},
      {"Toolbar1Drop_6_1", "HttpGrphShow", true},
      {"Toolbar1Drop_12_2", "CalcShow 5 %L " + d, false},
      {"MenuGrphTuki_0", "", false},  // no chart: the tick alone
  };
  DialogHandler old = setDialogHandler([this](QDialog& d) {
    calls.push_back("Dialog " + d.windowTitle().toStdString());
    return 0;
  });
  for (int level : {0, 1}) {
    for (const Row& r : rows) {
      calls.clear();
      Zano().RightsLevel = level;
      ScriptedMessages boxes;
      const QString name = QString::fromUtf8(r.name);
      if (auto* b = f.findChild<QToolButton*>(name)) {
        ASSERT_TRUE(b->isEnabled()) << r.name;
        b->click();
      } else if (QAction* a = f.Item(name) ? f.Item(name) : f.findChild<QAction*>(name)) {
        ASSERT_TRUE(a->isEnabled()) << r.name;
        a->trigger();
      } else {
        ADD_FAILURE() << "no control " << r.name;
        continue;
      }
      std::string call = r.call;
      if (const auto at = call.find("%L"); at != std::string::npos) call.replace(at, 2, std::to_string(level));
      if (r.gated && level == 0) {
        EXPECT_TRUE(calls.empty()) << r.name;
        EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{14}) << r.name;
      } else {
        EXPECT_EQ(calls, call.empty() ? std::vector<std::string>{} : std::vector<std::string>{call})
            << r.name << " at level " << level;
        EXPECT_TRUE(boxes.shown.empty()) << r.name;
      }
    }
  }
  setDialogHandler(old);
  // Items that do nothing here stay disabled; the news menu has no 指数.
  EXPECT_FALSE(f.Item("MenuInfoLine_14")->isEnabled());
  EXPECT_FALSE(f.Item("MenuTermHttp_4")->isEnabled());
}

TEST_F(FrameWindow, DateBarButtons) {
  MDIZano& f = Open();
  auto* mode = Child<QPushButton>("CommandMODE");
  auto* data = Child<QPushButton>("CommandDATA");
  struct Step {
    const char* caption;
    const char* title;
    bool dataEnabled;
  };
  const Step steps[] = {{"帳票", "帳票(&L)", false}, {"入力", "入力(&R)", false}, {"設定", "設定(&A)", false},
                        {"市況", "市況(&I)", false}, {"指数", "指数(&N)", true},  {"ﾁｬｰﾄ", "ﾁｬｰﾄ(&C)", true}};
  for (const Step& s : steps) {
    mode->click();
    EXPECT_EQ(mode->text(), QString::fromUtf8(s.caption));
    EXPECT_EQ(Text("MenuList"), QString::fromUtf8(s.title));
    EXPECT_TRUE(f.Item("MenuList")->isVisible());
    EXPECT_EQ(data->isEnabled(), s.dataEnabled) << s.caption;
  }
  for (const char* caption : {"週足", "月足", "年足", "日足"}) {
    data->click();
    EXPECT_EQ(data->text(), QString::fromUtf8(caption));
  }
  auto* host = Child<QPushButton>("CommandHOST");
  for (const char* caption : {"標準", "接続", "高速"}) {
    host->click();
    EXPECT_EQ(host->text(), QString::fromUtf8(caption));
  }
  EXPECT_EQ(ZanoFrame().HostMode, 0);

  // The date roll: the lower arrow on a Monday gives the Friday before; the bar rests.
  auto* roll = Child<QScrollBar>("DateRoll");
  roll->setValue(2);
  EXPECT_EQ(Child<QLineEdit>("DateText")->text(), "20240607");
  EXPECT_EQ(Zano().TradeDate, 20240607);
  EXPECT_EQ(roll->value(), 1);
  roll->setValue(0);
  EXPECT_EQ(Child<QLineEdit>("DateText")->text(), "20240610");

  // OK in 指数 opens the scan with the bar period; an unknown code clears the box.
  for (int i = 0; i < 5; ++i) mode->click();
  data->click();
  calls.clear();
  auto* code = Child<QLineEdit>("TextCODE");
  code->setText("PP11");
  Child<QPushButton>("CommandCODE")->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"SortShow 1 1 '' 1 20240610 3 -1"}));
  calls.clear();
  code->setText("ZZ99");
  Child<QPushButton>("CommandCODE")->click();
  EXPECT_TRUE(code->text().isEmpty());
  EXPECT_TRUE(calls.empty());
  // 検索 puts the chosen code back into the box.
  chosenCode = "PP12";
  code->setText("PP");
  Child<QPushButton>("Command1")->click();
  EXPECT_EQ(calls, (std::vector<std::string>{"FormSeek 'PP' '' 0"}));
  EXPECT_EQ(code->text(), "PP12");
  // A stock item opens its code in the title's mode (指数).
  calls.clear();
  f.Item("MenuC0_1")->trigger();  // 東京銀
  EXPECT_EQ(calls, (std::vector<std::string>{"SortShow 1 1 '' 2 20240610 1 2"}));
}

TEST_F(FrameWindow, GroupMenusTickOneCategoryAndGateTheEntryMenu) {
  MDIZano& f = Open();
  makeWindows = true;
  f.Item("MenuGrphLine_3")->trigger();
  EXPECT_TRUE(f.Item("MenuGrphLine_3")->isChecked());
  f.Item("MenuGrphLine_6")->trigger();
  EXPECT_FALSE(f.Item("MenuGrphLine_3")->isChecked());
  EXPECT_TRUE(f.Item("MenuGrphLine_6")->isChecked());
  f.Item("MenuGrphLine_6")->trigger();
  EXPECT_FALSE(f.Item("MenuGrphLine_6")->isChecked());
  // 詳細 sets the main mode and the title.
  f.Item("MenuSortLine_0")->trigger();
  EXPECT_EQ(Child<QPushButton>("CommandMODE")->text(), "指数");
  EXPECT_EQ(Text("MenuList"), "指数(&N)");
  // The entry menu at level 0: message 14 for every item, nothing changes.
  Zano().RightsLevel = 0;
  calls.clear();
  ScriptedMessages boxes;
  for (const char* item : {"MenuRegsLine_0", "MenuRegsLine_1", "MenuRegsLine_3"}) f.Item(item)->trigger();
  EXPECT_EQ(Numbers(boxes.shown), (std::vector<int>{14, 14, 14}));
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(f.Item("MenuRegsLine_1")->isChecked());
  EXPECT_FALSE(f.Item("MenuRegsLine_3")->isChecked());
  EXPECT_EQ(ZanoFrame().MainMode, 6);
}

TEST_F(FrameWindow, ChartItemsTickAndTellTheActiveChart) {
  MDIZano& f = Open();
  int redraws = 0;
  Frame().ChartMenuChanged = [&] { ++redraws; };
  // The chart shows three contract months: picking one unticks the others up to the
  // first hidden item.
  for (int i = 0; i < 17; ++i) f.Item(QString("MenuGrphTuki_%1").arg(i))->setVisible(i < 3);
  f.Item("MenuGrphTuki_5")->setChecked(true);  // beyond the hidden one: left alone
  f.Item("MenuGrphTuki_1")->trigger();
  EXPECT_FALSE(f.Item("MenuGrphTuki_0")->isChecked());
  EXPECT_TRUE(f.Item("MenuGrphTuki_1")->isChecked());
  EXPECT_TRUE(f.Item("MenuGrphTuki_5")->isChecked());
  f.Item("MenuLine22_1")->trigger();
  EXPECT_TRUE(f.Item("MenuLine22_1")->isChecked());
  EXPECT_EQ(redraws, 2);
  // 設定を表示する: the pop-up copies it, 設定を記憶する is off while it is on, both saved.
  f.Item("GrphPopMode_0")->trigger();
  EXPECT_TRUE(f.Item("MenuGrphMode_3")->isChecked());
  EXPECT_FALSE(f.Item("MenuGrphMode_4")->isEnabled());
  EXPECT_FALSE(f.Item("GrphPopMode_1")->isEnabled());
  EXPECT_EQ(Get("Zano.MenuGrphMenu"), "True");
  f.Item("MenuGrphMode_3")->trigger();
  f.Item("MenuGrphMode_4")->trigger();
  EXPECT_TRUE(f.Item("GrphPopMode_1")->isChecked());
  EXPECT_EQ(Get("Zano.MenuGrphMemo"), "True");
  Frame().ChartMenuChanged = nullptr;
}

namespace {

// A maximised window that closes itself takes its frame with it: the windows under it
// show again, and the caption no longer names it.
TEST_F(FrameWindow, AClosedMaximisedWindowLeavesNoFrameBehind) {
  MDIZano& f = Open();
  f.show();
  const QString caption = f.windowTitle();
  const int before = static_cast<int>(f.mdiArea()->subWindowList().size());
  auto* form = new ChildWindow;
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowTitle(QStringLiteral("子窓"));
  ShowChild(form);
  form->parentWidget()->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.windowTitle().contains(QStringLiteral("子窓")));
  form->close();
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(static_cast<int>(f.mdiArea()->subWindowList().size()), before);
  EXPECT_FALSE(f.windowTitle().contains(QStringLiteral("子窓")));
  EXPECT_EQ(f.windowTitle(), caption);
}

}  // namespace

// The frame at its first size shows less than the product menu's height: the menu in its
// normal state is cut to the area, its message line above the status bar.
TEST_F(FrameWindow, TheNormalMenuKeepsItsMessageLineInTheFirstFrame) {
  // The frame metrics of the style the sub-windows are drawn in: 4-pixel borders and a
  // 24-pixel caption.
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  Store("Hand.WindowState", "0");
  MDIZano& f = Open();
  f.show();
  f.Item("MenuLineMenu_0")->trigger();
  f.Item("MenuLineMenu_0")->trigger();
  QApplication::processEvents();
  QWidget* menu = f.ProductMenu();
  ASSERT_NE(menu, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(menu->parentWidget());
  ASSERT_NE(sub, nullptr);
  ASSERT_FALSE(sub->isMaximized());
  const QRect area = sub->mdiArea()->viewport()->rect();
  // Uncut, the menu would be higher than the area.
  ASSERT_LT(area.height(), (Forms().FormAddHeight + 5265) / 15);
  EXPECT_TRUE(area.contains(sub->geometry())) << sub->geometry().bottom() << " " << area.bottom();
  QWidget* line = menu->findChild<QWidget*>(QStringLiteral("MsgLine"));
  ASSERT_NE(line, nullptr);
  const QRect onArea(line->mapTo(sub->mdiArea()->viewport(), QPoint(0, 0)), line->size());
  EXPECT_TRUE(area.contains(onArea));
  ResetForms();
}

// A child the user widens past the area (a sheet's "*" at the first frame size) brings
// up the area's scroll bar, which reaches its right edge; maximised, it fills the area
// and no scroll bar stays.
TEST_F(FrameWindow, AChildWiderThanTheAreaIsReachedByScrolling) {
  Store("Hand.WindowState", "0");  // the product menu opens normal: the children too
  MDIZano& f = Open();
  f.show();
  ChildFrame::Settle();
  QMdiArea* area = f.mdiArea();
  auto* form = new ChildWindow;
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->setWindowTitle(QStringLiteral("子窓"));
  ShowChild(form);
  QWidget* sub = form->parentWidget();
  ASSERT_NE(qobject_cast<QMdiSubWindow*>(sub), nullptr);
  ASSERT_FALSE(sub->isMaximized());
  sub->setGeometry(0, 0, area->viewport()->width() + 300, 200);
  ChildFrame::Settle();
  QScrollBar* bar = area->horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_GT(sub->geometry().right(), area->viewport()->width());
  bar->setValue(bar->maximum());
  ChildFrame::Settle();
  EXPECT_LE(sub->geometry().right(), area->viewport()->width());
  EXPECT_GE(sub->geometry().right(), area->viewport()->width() - 20);
  sub->showMaximized();
  ChildFrame::Settle();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  EXPECT_EQ(sub->geometry(), area->viewport()->rect());
  form->close();
  ChildFrame::Settle();
}

// Window tests open their windows in a stand-in frame; its child area is the real frame's
// at its first start (no stored placement), so what they see fitting is what a user sees.
TEST_F(FrameWindow, TheStandInFrameHasTheFirstChildArea) {
  MDIZano& f = Open();
  f.show();
  ChildFrame::Settle();
  ASSERT_FALSE(f.isMaximized());
  const QSize real = f.mdiArea()->viewport()->size();
  ChildFrame stand;
  EXPECT_EQ(stand.area()->viewport()->size(), real);
  EXPECT_EQ(ChildFrame::kFirstArea, real);
}
