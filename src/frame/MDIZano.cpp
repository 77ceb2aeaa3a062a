/*
 * Builds the program's main window in code and ties it to the program-wide state while it lives.
 * The constructor makes the menus, bars, guide panel and idle timers, then runs the load, which
 * reads the stored settings, opens the shared files, hangs callbacks on the shared objects and
 * starts the timers last. Menu entries are kept in one map by object name, and the rest of the
 * code reaches them by that name; the ticks on them also serve as the state of the bars and
 * options. Closing or destroying the window runs the unload once, which stops the timers, takes
 * the callbacks back and saves what the next start reads.
 */
#include "MDIZano.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ProcLEAD.h"
#include "RunCommand.h"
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
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/VInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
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

// For texts from the program's state and files, which are CP932. The literals in this source are
// UTF-8 and go through QString::fromUtf8 instead; swapping the two conversions garbles every kana
// and kanji.
QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

std::string Setting(const std::string& key) { return Reg().RegGet(key); }

// RegSave takes only the value, so the key has to be put into the shared Registry object first.
// That object's Key stays on this entry afterwards; code that uses Key must set it again for
// itself.
void Store(const std::string& key, const std::string& value) {
  Registry& reg = Reg();
  reg.Key = key;
  reg.RegSave(value);
}

// A key that reads back empty is treated as absent and left alone, so callers may delete keys that
// were not written in this run.
void Delete(const std::string& key) {
  Registry& reg = Reg();
  if (reg.RegGet(key).empty()) return;
  reg.Key = key;
  reg.RegDel();
}

// Gives "MenuWindow_3" for "MenuWindow" and 3. These strings are the keys of items_, and some are
// also spelled out as literals, such as "MenuLine1_3", so the underscore form has to stay the same
// everywhere.
QString Indexed(const char* name, int i) { return QString("%1_%2").arg(name).arg(i); }

// The stock menus: each category of the 商品 menu, its items and the cell of the stock-menu
// code table they pick from.
struct StockList {
  const char* control;  // the control array of the items
  const char* caption;  // the submenu's caption; nullptr for items placed in the category itself
  // Sub-list of the code table, the first index of the cell; the second is the category's position
  // in the table.
  int sub;
  std::vector<const char*> items;
  int firstItem = 0;  // index of the first item within its control array
};
// A category has no number of its own: its position in the table is used as the category index and
// in the menu name, so the order of the entries is part of the data.
struct StockCategory {
  const char* caption;
  std::vector<StockList> lists;
};

// The twelve entries line up with categories 0 .. 11 of the code table, and the items of a list
// with successive 4-byte codes in its cell. Inserting, removing or reordering a line here makes
// the items after it pick other codes unless the code table changes with it. The table is built on
// the first call and shared after that.
const std::vector<StockCategory>& StockCategories() {
  static const std::vector<StockCategory> table = {
      {"貴金属",
       {{"MenuC0", nullptr, 0,
         {"東京金", "東京銀", "東京白金", "東京ﾊﾟﾗｼﾞｳﾑ", "東京ｱﾙﾐﾆｳﾑ", "中部ｱﾙﾐﾆｳﾑ", "中部ﾆｯｹﾙ",
          "中部鉄スクラップ", "ﾆｭｰﾖｰｸ金", "ﾆｭｰﾖｰｸ銀", "ﾆｭｰﾖｰｸ白金", "ﾆｭｰﾖｰｸﾊﾟﾗｼﾞｳﾑ", "ﾛﾝﾄﾞﾝｱﾙﾐﾆｳﾑ"}}}},
      {"原油",
       {{"MenuCD", nullptr, 2,
         {"東京原油", "東京ｶﾞｿﾘﾝ", "中部ｶﾞｿﾘﾝ", "東京灯油", "中部灯油", "ﾆｭｰﾖｰｸ原油", "ﾆｭｰﾖｰｸ改質ｶﾞｿﾘﾝ",
          "ﾆｭｰﾖｰｸ灯油"}}}},
      {"食品",
       {{"MenuC7", "砂糖", 0, {"東京粗糖", "関西粗糖", "ﾆｭｰﾖｰｸ砂糖"}},
        {"MenuCE", "珈琲", 1, {"東京ｱﾗﾋﾞｶ", "東京ﾛﾌﾞｽﾀ", "関西ｺｰﾋｰ指数", "ﾆｭｰﾖｰｸ珈琲", "ﾛﾝﾄﾞﾝﾛﾌﾞｽﾀ珈琲"}},
        {"MenuCC02", nullptr, 2, {"東京野菜", "関西ﾌﾞﾛｲﾗｰ", "中部鶏卵", "関西冷凍えび"}, 2}}},
      {"ゴム", {{"MenuC1", nullptr, 0, {"東京ゴム", "中部ゴム", "中部ゴム指数", "ｼﾝｶﾞﾎﾟｰﾙゴム"}}}},
      {"繊維", {{"MenuC2", nullptr, 0, {"ﾆｭｰﾖｰｸ綿花"}}}},
      {"繭糸", {{"MenuC8", nullptr, 0, {"東京生糸"}}}},
      {"穀物",
       {{"MenuC4", "小豆", 0, {"東京", "関西"}},
        {"MenuC5", "大豆", 1, {"東京一般", "関西米国産", "東京ＮＧ", "東京ﾐｰﾙ", "関西ﾐｰﾙ", "ｼｶｺﾞ大豆"}},
        {"MenuC6", "とうもろこし", 2, {"東京", "関西", "関西ｺｰﾝ75指数", "ｼｶｺﾞとうもろこし"}}}},
      {"外為",
       {{"MenuC9", nullptr, 0,
         {"東京円･ﾄﾞﾙﾚｰﾄ", "東京ﾎﾟﾝﾄﾞ･ﾄﾞﾙﾚｰﾄ", "東京ﾏﾙｸ･ﾄﾞﾙﾚｰﾄ", "東京ﾌﾗﾝ･ﾄﾞﾙﾚｰﾄ", "ﾆｭｰﾖｰｸ円･ﾄﾞﾙﾚｰﾄ",
          "ﾆｭｰﾖｰｸﾎﾟﾝﾄﾞ･ﾄﾞﾙﾚｰﾄ", "ﾆｭｰﾖｰｸﾏﾙｸ･ﾄﾞﾙﾚｰﾄ", "ﾆｭｰﾖｰｸﾌﾗﾝ･ﾄﾞﾙﾚｰﾄ"}}}},
      {"金融", {{"MenuCA", nullptr, 0, {"ﾄﾞﾙ･円", "ﾕｰﾛ円金利3ｶ月"}}}},
      {"債券", {{"MenuCB", nullptr, 0, {"５年", "10年"}}}},
      {"株式",
       {{"MenuCC", nullptr, 0,
         {"日経平均株価", "日経２55先物　大証", "日経２55mini　大証", "日経平均先物　SGX", "日経３00先物　大証",
          "ＴＯＰIX先物　東証", "ﾆｭｰﾖｰｸﾀﾞｳ工業株30"}},
        {"MenuCC6", "東証1部", 1,
         {"日本たばこ産業", "新日本製鐵", "住友金属鉱山", "日立製作所", "日本電気", "メルコ", "東京三菱銀行",
          "ＪＲ東日本", "日本電信電話", "東京電力"}},
        {"MenuCC7", "取引員", 2, {"小林洋行", "日本ユニコム", "第一商品", "豊商事", "岡藤商事", "フジトミ"}}}},
      {"指数",
       {{"MenuCF", nullptr, 0,
         {"日経商品指数　17種", "日経国際商品指数", "CRB先物指数", "DJ現物指数", "DJ･AIG先物指数", "ﾛｲﾀｰ指数"}}}},
  };
  return table;
}

// The chart menus the chart window fills and reads: captions by item, an empty caption for
// a separator, a name of a submenu array for the items that only open one.
struct ChartItem {
  const char* caption;
  const char* submenu = nullptr;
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
  // Added below with stretch 1, so the child-window area takes the height that the fixed-height
  // guide panel under it leaves, and all of it while the panel is hidden.
  mdi_ = new QMdiArea(central);
  mdi_->setObjectName("MDIArea");
  layout->addWidget(mdi_, 1);
  // Has to come before the next two lines, which move the panel it creates from the frame into the
  // central layout.
  BuildGuidePanel();
  pictureLead_->setParent(central);
  layout->addWidget(pictureLead_);
  setCentralWidget(central);

  // The menus, the toolbar and the status bar must all exist before the load, which looks entries
  // up by name and uses many of them without testing for null.
  BuildMenus();
  BuildToolbar();
  BuildStatusBar();

  // The timers are only created and connected here. They stay idle until the load starts them as
  // its last step.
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

// Returns null for a name that was not registered. Several callers use the result directly, so a
// renamed entry must be renamed at those calls too. Separators made from the chart tables get an
// object name but no entry here.
QAction* MDIZano::Item(const QString& name) const {
  const auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

// A null parent puts the menu on the menu bar. What is registered is the menu's action, not the
// menu, so hiding or disabling the name acts on the whole submenu, and the menu itself is reached
// with Item(name)->menu(). It counts as wired because opening a submenu needs no handler.
QMenu* MDIZano::Menu(QMenu* parent, const QString& name, const char* caption) {
  QMenu* m = parent ? parent->addMenu(QString::fromUtf8(caption)) : menuBar()->addMenu(QString::fromUtf8(caption));
  m->setObjectName(name);
  m->menuAction()->setObjectName(name);
  m->menuAction()->setProperty("wired", true);
  m->menuAction()->setProperty("wanted", true);
  items_[name] = m->menuAction();
  return m;
}

// An entry without a handler starts disabled and is marked not wired, which keeps it disabled
// whatever is later asked through SetWanted. For example "MenuFileEject" has the shortcut Ctrl+L
// but an empty handler, so neither the entry nor the shortcut does anything. The handler is copied
// into the connection, so a lambda passed here must capture loop counters by value.
QAction* MDIZano::AddItem(QMenu* menu, const QString& name, const char* caption, Handler handler,
                          const char* shortcut) {
  QAction* a = menu->addAction(QString::fromUtf8(caption));
  a->setObjectName(name);
  if (shortcut) a->setShortcut(QKeySequence(QString::fromUtf8(shortcut)));
  a->setProperty("wired", static_cast<bool>(handler));
  a->setProperty("wanted", true);
  a->setEnabled(static_cast<bool>(handler));
  if (handler) connect(a, &QAction::triggered, this, [handler] { handler(); });
  items_[name] = a;
  return a;
}

// Enabled means both wanted by the program's state and wired to a handler. Code that switches
// entries should come through here: a plain setEnabled(true) would light up an entry that does
// nothing when picked. The wish is kept in a property even when the entry cannot be enabled. A
// null action is ignored.
void MDIZano::SetWanted(QAction* action, bool wanted) {
  if (!action) return;
  action->setProperty("wanted", wanted);
  action->setEnabled(wanted && action->property("wired").toBool());
}

void MDIZano::SetWanted(const QString& name, bool wanted) { SetWanted(Item(name), wanted); }

// The first call also makes the entry checkable, since Qt ignores setChecked on an action that is
// not. That is why the builders call this with false: the entry then shows as an unticked option.
// Setting a tick from code does not emit triggered, so the entry's handler does not run.
void MDIZano::SetChecked(const QString& name, bool checked) {
  if (QAction* a = Item(name)) {
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

// An unknown name reads as unticked. The load and the layout use the ticks as the stored state
// itself, so a tick must be set before the step that asks for it.
bool MDIZano::Checked(const QString& name) const {
  const QAction* a = Item(name);
  return a && a->isChecked();
}

// Makes items 0, 1 and 3 .. 14; number 2 falls to the separator. Item k is category k - 3, so item
// 10 is categories[7], "為替", which the sort menu words as "外為". The news menu's categories are
// left without ticks, the other menus' can be ticked.
void MDIZano::AddGroupMenu(QMenu* parent, const QString& name, const char* caption, bool newsMenu,
                           bool sortMenu) {
  QMenu* m = Menu(parent, name, caption);
  AddItem(m, Indexed(name.toUtf8().constData(), 0), "詳細");
  AddItem(m, Indexed(name.toUtf8().constData(), 1), "マルチウインドウで表示する");
  SetChecked(Indexed(name.toUtf8().constData(), 1), false);
  m->addSeparator();
  const char* categories[] = {"貴金属", "原油", "食品", "ゴム", "繊維", "繭糸",
                              "穀物",   "為替", "金融", "債券", "株式", "指数"};
  for (int k = 3; k <= 14; ++k) {
    const char* c = categories[k - 3];
    if (k == 10 && sortMenu) c = "外為";
    const QString item = Indexed(name.toUtf8().constData(), k);
    AddItem(m, item, c);
    if (!newsMenu) SetChecked(item, false);
  }
  // The market-news groups have no news codes for 指数.
  if (newsMenu) SetWanted(Indexed(name.toUtf8().constData(), 14), false);
}

// Creates one submenu for each table entry and leaves on each item the three numbers that locate
// its product code, so that a pick needs only the action and not this table.
void MDIZano::AddStockMenus(QMenu* parent) {
  const std::vector<StockCategory>& table = StockCategories();
  for (std::size_t cat = 0; cat < table.size(); ++cat) {
    QMenu* m = Menu(parent, Indexed("MenuCC0", static_cast<int>(cat)), table[cat].caption);
    int submenus = 0;
    for (const StockList& list : table[cat].lists) {
      QMenu* into = m;
      if (list.caption) {
        // The counter runs over captioned lists only. In 株式 the first list goes straight into the
        // category menu, so "東証1部" becomes "MenuCC0_10_0" and "取引員" "MenuCC0_10_1".
        into = Menu(m, Indexed("MenuCC0", static_cast<int>(cat)) + "_" + QString::number(submenus++),
                    list.caption);
      }
      for (std::size_t i = 0; i < list.items.size(); ++i) {
        // firstItem shifts only the name. "東京野菜" is the first of its list but is named
        // "MenuCC02_2", while its code position below still counts from the start of the cell.
        const int index = list.firstItem + static_cast<int>(i);
        QAction* a = AddItem(into, Indexed(list.control, index), list.items[i]);
        // The code the item opens: 4 bytes of its cell of the stock-menu code table.
        a->setProperty("stockSub", list.sub);
        a->setProperty("stockCategory", static_cast<int>(cat));
        // Positions count from 1: the first item is at 1, the third at 4 * 2 + 1 = 9.
        a->setProperty("stockPosition", 4 * static_cast<int>(i) + 1);
      }
    }
  }
}

// Runs once, before any setting is read. The ticks and enabled states given here are starting
// values that the load replaces, and entries given no handler stay grey. The order of the calls is
// the order on screen.
void MDIZano::BuildMenus() {
  // ﾌｧｲﾙ(&F)
  QMenu* file = Menu(nullptr, "MenuFile", "ﾌｧｲﾙ(&F)");
  QMenu* term = Menu(file, "MenuFileTerm", "データ取得(過去のデータ)");
  const char* fetch[] = {"新規分から", "当日分から", "前日分から", "前々日分から", "指定日分から"};
  QMenu* net = Menu(term, "MenuFileTermInt", "INTERNET");
  for (int i = 0; i < 5; ++i)
    AddItem(net, Indexed("MenuFileTermIntGet", i), fetch[i], [i] { TermCall(0, i); });
  // These two have handlers and are only switched off, so SetWanted with true would bring them
  // back, unlike the entries that were built without one.
  SetWanted("MenuFileTermIntGet_0", false);
  SetWanted("MenuFileTermIntGet_1", false);
  QMenu* pcvan = Menu(term, "MenuFileTermPcv", "PC-VAN");
  AddItem(pcvan, "MenuFileTermPcvGet_0", fetch[0], [] { TermCall(2, 0); });
  // Disabling the submenu's own action keeps it from opening, although the item inside remains
  // enabled.
  SetWanted("MenuFileTermPcv", false);
  QMenu* people = Menu(term, "MenuFileTermPeo", "People");
  AddItem(people, "MenuFileTermPeoGet_0", fetch[0]);
  SetWanted("MenuFileTermPeo", false);
  QMenu* nifty = Menu(term, "MenuFileTermNif", "NIFTY-Serve");
  AddItem(nifty, "MenuFileTermNifGet_0", fetch[0], [] { TermCall(6, 0); });
  SetWanted("MenuFileTermNif", false);
  QMenu* abc = Menu(term, "MenuFileTermAbc", "ABC-NET");
  // Goes through a member because the host record is chosen when the item is picked, not when the
  // menu is built.
  for (int i = 0; i < 5; ++i) AddItem(abc, Indexed("MenuFileTermAbcGet", i), fetch[i], [this, i] { TermCallAbcNet(i); });
  SetWanted("MenuFileTermAbc", false);

  QMenu* conv = Menu(file, "MenuFileConv", "データ変換");
  AddItem(conv, "MenuFileConvFile", "ファイルのデータ変換");
  AddItem(conv, "MenuFileConvClip", "クリップボードのデータ変換", {}, "Ctrl+B");
  AddItem(conv, "MenuFileConvGpx", "ＧＰＸのデータ変換");
  AddItem(conv, "MenuFileConvNetDe", "ＮｅｔＤｅチャートのデータ変換");
  AddGroupMenu(file, "MenuRegsLine", "データ入力", false, false);
  AddItem(file, "MenuFileData", "データ出力");
  AddItem(file, "MenuFileFile", "データ保守");
  file->addSeparator();
  QMenu* host = Menu(file, "MenuFileHost", "ホスト切替");
  for (int i = 0; i <= HostLast; ++i) {
    // Created blank and captioned on the next line: AddItem decodes its caption as UTF-8, while
    // HostMenuCaption returns CP932.
    AddItem(host, Indexed("MenuWindow", i), "");
    Item(Indexed("MenuWindow", i))->setText(Q(HostMenuCaption(i)));
    SetChecked(Indexed("MenuWindow", i), false);
  }
  file->addSeparator();
  AddItem(file, "MenuFileEject", "排出(&L)", {}, "Ctrl+L");
  AddItem(file, "MenuFilePrinter", "プリンタの設定");
  file->addSeparator();
  // Blank placeholders that RefreshListMenus captions, shows and enables from the recent list.
  // Each handler keeps its own index, so the position in the menu must match the position in that
  // list.
  for (int i = 0; i < kMenuListSize; ++i) AddItem(file, Indexed("MenuFileList", i), "", [this, i] { RecentPick(i); });
  file->addSeparator();
  // Uses the ordinary window close, so a child window can still refuse it.
  AddItem(file, "MenuFileExit", "ザノの終了(&X)", [this] { close(); });

  // 編集(&E)
  QMenu* edit = Menu(nullptr, "MenuEdit", "編集(&E)");
  AddItem(edit, "MenuEditCut", "切り取り(&T)", {}, "Ctrl+X");
  AddItem(edit, "MenuEditCopy", "コピー(&C)", {}, "Ctrl+C");
  AddItem(edit, "MenuEditPaste", "貼り付け(&P)", {}, "Ctrl+V");
  edit->addSeparator();
  AddItem(edit, "MenuEditHard", "画面のコピー(&D)", {}, "Ctrl+D");

  // 表示(&V)
  QMenu* view = Menu(nullptr, "MenuView", "表示(&V)");
  AddGroupMenu(view, "MenuGrphLine", "ﾁｬｰﾄ(&C)", false, false);
  AddGroupMenu(view, "MenuListLine", "帳票(&L)", false, false);
  AddGroupMenu(view, "MenuInfoLine", "市況(&I)", true, false);
  AddGroupMenu(view, "MenuSortLine", "指数(&N)", false, true);
  view->addSeparator();
  QMenu* com = Menu(view, "MenuViewCom", "商品取引");
  AddItem(com, "MenuViewCom_0", "先物取引");
  AddItem(com, "MenuViewCom_1", "現物取引");
  QMenu* fin = Menu(view, "MenuViewFin", "金融取引");
  AddItem(fin, "MenuViewFin_0", "先物取引");
  QMenu* sec = Menu(view, "MenuViewSec", "証券取引");
  AddItem(sec, "MenuViewSec_0", "先物取引");
  AddItem(sec, "MenuViewSec_1", "現物取引");
  AddItem(sec, "MenuViewSec_2", "信用取引");
  view->addSeparator();
  AddItem(view, "MenuLineMenu_0", "標準メニュー");
  AddItem(view, "MenuLineMenu_1", "専用メニュー");
  SetChecked("MenuLineMenu_0", false);
  SetChecked("MenuLineMenu_1", false);
  view->addSeparator();
  AddItem(view, "MenuLineBox", "ﾂｰﾙ ﾎﾞｯｸｽ(&T)", [this] { ToggleToolbar(); }, "Ctrl+T");
  AddItem(view, "MenuLineMsg", "ｽﾃｰﾀｽﾊﾞｰ(&S)", [this] { ToggleStatusBar(); });
  SetChecked("MenuLineBox", true);
  SetChecked("MenuLineMsg", true);

  // 商品(&C): its caption follows the main mode; the chart window shows the chart group.
  QMenu* list = Menu(nullptr, "MenuList", "商品(&C)");
  QMenu* tuki = Menu(list, "MenuGrphMode_0", "限月");
  for (int i = 0; i <= 16; ++i) {
    AddItem(tuki, Indexed("MenuGrphTuki", i), "");
    SetChecked(Indexed("MenuGrphTuki", i), false);
  }
  auto chartItems = [this](QMenu* into, const char* control, const std::vector<ChartItem>& items) {
    // The position in the vector is the number in the name, separators included: in "MenuLine24"
    // the two blanks take 1 and 2, so "黄金比率" is "MenuLine24_3". Removing a separator would
    // renumber the items after it.
    for (std::size_t i = 0; i < items.size(); ++i) {
      const QString name = Indexed(control, static_cast<int>(i));
      // Only tested for null here. The submenu is created empty, and a later call fills it with
      // the items of the array it names.
      if (items[i].submenu) {
        Menu(into, name, items[i].caption);
      } else if (!*items[i].caption) {
        into->addSeparator()->setObjectName(name);
      } else {
        AddItem(into, name, items[i].caption);
        SetChecked(name, false);
      }
    }
  };
  QMenu* analysis = Menu(list, "MenuGrphMode_1", "分析");
  chartItems(analysis, "MenuLine1",
             {{"日足／週足／月足／年足"}, {"ロウソク足／棒足"}, {"酒田五法"}, {"支持線／抵抗線", "MenuLine13"},
              {"もちあい件圏の見方"}, {"時空アングル", "MenuLine15"}, {"三段高下の法則"},
              {"トレンドライン", "MenuLine17"}, {"移動平均線"}, {"逆ウォッチ曲線"}, {"天底のパターン"},
              {"出来高"}, {"取組高"}, {"自己玉"}});
  // These three calls look up submenus made by the call above and use the result unchecked, so
  // they must follow it, and the indexes 3, 5 and 7 must keep pointing at the entries that carry a
  // submenu name.
  chartItems(Item("MenuLine1_3")->menu(), "MenuLine13", {{"支持線"}, {"抵抗線"}});
  chartItems(Item("MenuLine1_5")->menu(), "MenuLine15", {{"時空上昇アングル"}, {"時空下降アングル"}});
  chartItems(Item("MenuLine1_7")->menu(), "MenuLine17", {{"上昇トレンドライン"}, {"下降トレンドライン"}});
  QMenu* indicators = Menu(list, "MenuGrphMode_2", "指標");
  chartItems(Menu(indicators, "MenuLine21", "チャート"), "MenuLine21",
             {{"新値足"}, {"錬行足"}, {"平均足"}, {"鈎足"}, {"ポイント・アンド・フィギア"}, {"一目均衡表"},
              {"オリエット波動"}, {"九重罫線"}});
  chartItems(Menu(indicators, "MenuLine22", "オシレーター"), "MenuLine22",
             {{"パラボリック"}, {"ＲＳＩ"}, {"％Ｒオシレーター"}, {"サイコロジカル・ライン"}, {"ストキャスティスク"},
              {"ディレクショナル・ムーブメント"}, {"ＲＣＩ"}, {"MACD"}, {"乖離率"}});
  chartItems(Menu(indicators, "MenuLine23", "出来高"), "MenuLine23",
             {{"アームズ・ボックス"}, {"ＯＢＶ"}, {"ブリッシュ・コンセンサス"}, {"ボリューム・レシオ"},
              {"売買ローテーション"}, {"価格帯出来高"}});
  chartItems(Menu(indicators, "MenuLine24", "その他"), "MenuLine24",
             {{"サヤ"}, {""}, {""}, {"黄金比率"}, {"ペンタゴンチャート"}});
  AddItem(list, "MenuGrphMode_3", "設定を表示する");
  AddItem(list, "MenuGrphMode_4", "設定を記憶する");
  SetChecked("MenuGrphMode_3", false);
  SetChecked("MenuGrphMode_4", false);
  list->addSeparator();
  // The separator is registered by hand so that the load can hide it together with the chart
  // entries "MenuGrphMode_0" .. "_4". It is fetched as the last action of the menu, so nothing may
  // be added between the separator and these two lines.
  items_["MenuGrphMode_5"] = list->actions().last();
  list->actions().last()->setObjectName("MenuGrphMode_5");
  AddStockMenus(list);

  // 接続(&T)
  QMenu* termMenu = Menu(nullptr, "MenuTerm", "接続(&T)");
  QMenu* home = Menu(termMenu, "MenuTermHome", "ﾎｰﾑﾄﾚｰﾄﾞ");
  // Filling an entry shows it; until then only the first stands, empty.
  for (int i = 0; i < 20; ++i) AddItem(home, Indexed("MenuTermHomeGet", i), "")->setVisible(i == 0);
  AddItem(termMenu, "MenuTermBbs", "BBSｱｸｾｽ");
  QMenu* http = Menu(termMenu, "MenuTermHttp", "データの更新");
  AddItem(http, "MenuTermHttp_0", "相場速報");
  AddItem(http, "MenuTermHttp_1", "チャートサービス");
  http->addSeparator();
  AddItem(http, "MenuTermHttp_2", "ザノサーバー");
  AddItem(http, "MenuTermHttp_3", "取引所サーバー");
  AddItem(http, "MenuTermHttp_4", "取引員サーバー");
  AddItem(http, "MenuTermHttp_5", "その他サーバー");
  http->addSeparator();
  AddItem(http, "MenuTermHttpTool_1", "ＮｅｔＤｅチャート");
  AddItem(termMenu, "MenuTermTest", "ザノの更新");

  // ｵﾌﾟｼｮﾝ(&O)
  QMenu* option = Menu(nullptr, "MenuOption", "ｵﾌﾟｼｮﾝ(&O)");
  AddGroupMenu(option, "MenuRateLine", "商品設定(&A)", false, false);
  AddItem(option, "MenuOptionCorp", "株式設定(&C)");
  AddItem(option, "MenuOptionDate", "日付設定(&D)...");
  Item("MenuOptionDate")->setVisible(false);
  AddItem(option, "MenuOptionInit", "環境設定(&E)...", [] { InitDialog(); });
  AddItem(option, "MenuOptionModem", "モデム設定(&T)...");
  // Below level 1 the item does nothing and says nothing.
  AddItem(option, "MenuOptionPass", "パスワード設定(&P)", [] {
    if (Zano().RightsLevel > 0) PassDialog(0, 1);
  });

  // ｳｨﾝﾄﾞｳ(&W)
  QMenu* windows = Menu(nullptr, "MenuWin", "ｳｨﾝﾄﾞｳ(&W)");
  for (int i = 0; i < kMenuListSize; ++i)
    AddItem(windows, Indexed("MenuWindowList", i), "", [this, i] { WindowPick(i); });

  // ﾍﾙﾌﾟ(&H)
  QMenu* help = Menu(nullptr, "MenuHelp", "ﾍﾙﾌﾟ(&H)");
  AddItem(help, "MenuHelpIndex", "目次(&C)");
  AddItem(help, "MenuHelpSearch", "キーワードで検索(&S)...");
  QMenu* web = Menu(help, "MenuHelpWeb", "ザノ ﾎｰﾑ ﾍﾟｰｼﾞ(&W)");
  AddItem(web, "MenuHelpWeb_0", "最新ヘルプ(&N)");
  AddItem(web, "MenuHelpWeb_1", "データダウンロード(&D)");
  AddItem(web, "MenuHelpWeb_2", "ソフトダウンロード(&T)");
  AddItem(web, "MenuHelpWeb_3", "ザノ ﾎｰﾑ ﾍﾟｰｼﾞ(&H)");
  QMenu* mail = Menu(help, "MenuHelpMail", "ザノ ﾒｰﾙ ｻﾎﾟｰﾄ(&M)");
  AddItem(mail, "MenuHelpMail_0", "作者とのメール");
  AddItem(help, "MenuHelpAbout", "バージョン情報(&A)...", [] { VInfoShow(); });

  // The two pop-up menus.
  menuPop_ = new QMenu(QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟ"), this);
  menuPop_->setObjectName("MenuPop");
  AddItem(menuPop_, "MenuPopCut", "切り取り(&T)");
  AddItem(menuPop_, "MenuPopCopy", "コピー(&C)");
  AddItem(menuPop_, "MenuPopPaste", "貼り付け(&P)");
  QMenu* popConv = Menu(menuPop_, "MenuPopConv", "データ変換");
  AddItem(popConv, "MenuPopConvFile", "ファイルのデータ変換");
  AddItem(popConv, "MenuPopConvClip", "クリップボードのデータ変換");
  grphPop_ = new QMenu(QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟ2"), this);
  grphPop_->setObjectName("GrphPop");
  const char* tools[] = {"時空上昇アングル", "時空下降アングル", "上昇トレンドライン",
                         "下降トレンドライン", "黄金比率",         "ペンタゴンチャート"};
  for (int i = 0; i < 6; ++i) {
    AddItem(grphPop_, Indexed("GrphPopLine", i), tools[i]);
    SetChecked(Indexed("GrphPopLine", i), false);
  }
  grphPop_->addSeparator();
  AddItem(grphPop_, "GrphPopMode_0", "設定を表示する");
  AddItem(grphPop_, "GrphPopMode_1", "設定を記憶する");
  SetChecked("GrphPopMode_0", false);
  SetChecked("GrphPopMode_1", false);
}

// Only the tool buttons are placed by the bar's own layout. The date bar and the host button are
// plain children of the bar with no slot in it, so they stand where LayoutBars puts them.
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
    // A gap in the numbering gives one separator, however wide it is. Index 2 comes after 0, so
    // the bar opens with one; 5 follows 4 without; 16 follows 13 with a single one.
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
  // Takes indexes from the button table only, as the buttons must already exist. An empty text
  // becomes a separator and an empty list an empty menu. MenuButtonPopup splits the button, so the
  // arrow opens the menu and the rest remains a normal button.
  auto dropDown = [this](int index, const std::vector<const char*>& entries) {
    auto* menu = new QMenu(buttons_[index]);
    for (const char* e : entries) {
      if (!*e) {
        menu->addSeparator();
        continue;
      }
      menu->addAction(QString::fromUtf8(e))->setEnabled(false);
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
  // With the range 0 .. 2 and the value resting at 1, one step is free in each direction.
  dateRoll_->setRange(0, 2);
  dateRoll_->setValue(1);
  dateRoll_->setFixedSize(14, kDateBarHeight - 4);
  dateRoll_->setEnabled(false);
  pictureDate2_ = new QLabel(pictureDate_);
  pictureDate2_->setObjectName("PictureDate2");
  // Lies inside the label that shows the brackets, with no layout between them. DateTextChanged
  // stretches it over that label so the weekday character appears between the brackets.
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
  // Connected before the load writes the working date into the field, so that first text already
  // passes through the handler and fills in the weekday.
  connect(dateText_, &QLineEdit::textChanged, this, [this] { DateTextChanged(); });

  commandHost_ = new QPushButton(QStringLiteral("高速"), toolbar_);
  commandHost_->setObjectName("CommandHOST");
  commandHost_->setFixedSize(44, kDateBarHeight);
  commandHost_->setEnabled(false);
  // 26 + 6 = 32 pixels, which leaves 3 above and below the date bar when it is centred.
  toolbar_->setMinimumHeight(kDateBarHeight + 6);
}

// Panel 1 holds the message text and gets its width from LayoutBars; the other three are fixed at
// 900 / 15 = 60 pixels. Object names count from 1, "Panel_1", but panels_ counts from 0, so the
// message panel is panels_[0].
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
  // Only hides the panel. Its title and lines remain until ShowGuide replaces them.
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
  for (QWidget* w : std::initializer_list<QWidget*>{labelInfo_, command2_, check4_[0], check4_[1]}) {
    w->setGeometry(-1000, -1000, 10, 10);
    w->hide();
  }
  // The filter lays the controls out when the panel changes size or appears, because the panel is
  // a plain frame with no layout of its own.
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
  // The measured height is used when there is one. Before it has been measured it is not positive,
  // and the menu bar's own size hint stands in, so the row count still allows for a menu.
  m.MenuBarHeight = forms.MenuBarHeight > 0 ? forms.MenuBarHeight : menuBar()->sizeHint().height();
  return m;
}

// The order matters throughout: callbacks first, then ticks, then what is computed from the ticks,
// then placement, host items and menus, and the timers at the end. It expects the instance key,
// environment and trade date to be set already.
void MDIZano::Load() {
  FrameState& f = ZanoFrame();
  ZanoState& z = Zano();
  // The menus follow the window and recent lists from now on.
  WindowListState& w = WinList();
  // This and the other callbacks below capture the frame's address and live in objects that
  // outlast it, so each one set here needs its counterpart in Unload.
  w.MenusChanged = [this] { RefreshListMenus(); };
  w.ShowStatus = [this](const std::string& text) { panels_[0]->setText(Q(text)); };
  // The windows below the frame centre on it and switch its menu entries through this.
  SetMainFrame(this);
  FrameLink& link = Frame();
  link.MenusChanged = [this] { RefreshLinkedMenus(); };
  // The names must be there before LoadHostItems builds the program and environment file names
  // from them. A table that is already filled is kept.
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
  // Shows or hides each bar according to its tick, so both ticks have to be restored from the
  // settings before this.
  ApplyBars();
  int top = 0, rows = 0, cols = 0;
  // Called for what it stores. LoadPlacement takes the two bar heights from the shared state when
  // there is no stored placement; the three results are not used here.
  CellScreenSize(top, rows, cols);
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
  // Showing and remembering the chart settings exclude each other: while "show" is ticked,
  // "remember" is greyed but keeps its tick. The pop-up's two entries mirror the menu's and must
  // be changed along with them.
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
  // One name serves three purposes: "MenuGrphLine" gives the setting "Zano.MenuGrphLine", selects
  // the flag in the shared state, and its item 1 carries the tick. Flag and tick are set together
  // so they agree from the start.
  for (const auto& [g, flag] : multi) {
    f.*flag = SettingBool(Setting(std::string("Zano.") + g), false);
    SetChecked(Indexed(g, 1), f.*flag);
  }
  // 25: host mode.
  const int hostMode = ValInt(Setting("Zano.Host"));
  // Values outside -1 .. 1 fall back to 0, so a stored 5 starts as 高速.
  f.HostMode = hostMode >= -1 && hostMode <= 1 ? hostMode : 0;
  commandHost_->setText(Q(HostModeCaption(f.HostMode)));
  // 26: outside stock-data sources.
  InitLinkRec source;
  // The record is looked at only when the read succeeded. The same variable serves both sources,
  // and the order of the test keeps a failed second read from being judged by what the first left
  // in it.
  link.MenuConvGpx = InitLinkRead(1, source) && source.item[0].on;
  if (link.MenuConvGpx) GpxInit();
  link.MenuConvNetDe = InitLinkRead(2, source) && source.item[0].on;
  if (link.MenuConvNetDe) NetDeInit();
  FrameMenusChanged();
  // 27: home-trade entries.
  Openers().Parts.HomeTradeMenu();
  // 28: the date bar.
  pictureDate2_->setText(QStringLiteral("(　)"));
  // Changing the text runs DateTextChanged, which checks the date and sets the weekday label. A
  // trade date of 0 is written as "00000000", fails the month check and leaves the label blank.
  dateText_->setText(QString::fromStdString(FormatLong("00000000", z.TradeDate)));
  dateText_->selectAll();
  commandData_->setText(Q(BarSpanCaption(f.BarSpan)));
  commandMode_->setText(Q(MainModeCaption(f.MainMode)));
  // 29: stock menus.
  stockCodes_ = StockMenuCodes();
  // 30: edit states (every child window sets them again when it is activated).
  w.EditCut = false;
  w.EditCopy = true;
  w.EditPaste = false;
  // Carries the three edit states set just above, and the window and recent lists, into the menus
  // in one pass.
  RefreshListMenus();

  // Unload does nothing until this is set, so a frame that has not finished loading does not
  // overwrite the stored settings.
  loaded_ = true;

  // 31: the timers start last, so no tick sees a half-built frame.
  timer1_->start(500);
  timer2_->start(500);
  // Starting at the limit makes the first tick, five seconds after the load, run the update checks
  // at once instead of counting up first.
  timer3Count_ = 60;
  timer3_->start(5000);
}

// Restores the window in twips and turns it into pixels. A stored width of 15480 with 120 twips of
// border gives (15480 - 120) / 15 = 1024 pixels inside. SavePlacement does the reverse with the
// same metrics, so the two have to be changed together.
void MDIZano::LoadPlacement() {
  const FrameSizes m = Metrics();
  QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen to ask, a size of 1024 by 768 pixels stands in for the default placement.
  const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  FramePlacement p;
  // The presence of the top position decides for all four values, as they are stored together.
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
  // Applies only to the default placement, since the stored branch leaves the flag false. A stored
  // window state comes after and overrides it.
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

// Copies the linked flags to the entries they govern. The NetDe flag drives two of them, the
// conversion entry and the tool entry under the connection menu. An entry without a handler stays
// grey even when its flag is set.
void MDIZano::RefreshLinkedMenus() {
  const FrameLink& link = Frame();
  SetWanted("MenuOptionInit", link.MenuInit);
  SetWanted("MenuFileConvGpx", link.MenuConvGpx);
  SetWanted("MenuFileConvNetDe", link.MenuConvNetDe);
  SetWanted("MenuTermHttpTool_1", link.MenuConvNetDe);
}

// Finds which environment is in use and then sets up what depends on it, so the host loop has to
// finish before the per-environment settings are read. When no name matches the environment file,
// the host index keeps its earlier value and no companion is named.
void MDIZano::LoadHostItems() {
  FrameState& f = ZanoFrame();
  const ZanoState& z = Zano();
  // 17.
  for (int i = 0; i <= HostLast; ++i) {
    // Item 0, the standard environment, is left enabled here and in the loop below; the others
    // need their program file to be present.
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
    // Compared without regard to case, so "zano-win.def" matches the host name "ZANO-WIN". The
    // name is the file name without its extension, and the companion's program is the same name
    // with ".EXE".
    if (QString::fromStdString(name + ".DEF").compare(Q(Env().EnvFile), Qt::CaseInsensitive) == 0) {
      SetChecked(Indexed("MenuWindow", i), true);
      f.HostIndex = i;
      companion = name + ".EXE";
    }
  }
  // Two digits appended to the setting names give each environment its own choice: host 7 reads
  // "Zano.MenuLineMenu007" for the standard menu. When nothing is stored, the standard menu is on
  // in the standard environment and the companion's menu in the others.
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
  // Tested with count first, because looking up a missing index with square brackets would add an
  // empty pointer to the map.
  if (buttons_.count(10)) buttons_[10]->setProperty("wanted", f.HostIndex != 0);
  if (Checked("MenuLineMenu_1")) {
    // Both are reset before the companion is started; they begin the grace period in which
    // Timer1Tick accepts that its key is still missing.
    companionSeen_ = false;
    companionSince_ = now();
    // An instance key ending in "0001.$$$" gives "MENU0001.$$$", which is both the file's name and
    // the settings key stored with it. Unload removes the two again.
    const std::string handOver = "MENU" + InstanceTail(z.InstanceKey);
    const bool named = !companion.empty() && f.HostIndex != 0;
    // The file is written before the program is started. One that already exists is kept, except
    // when this run was itself started by a companion: then it is written afresh and the companion
    // is not started a second time.
    if ((!FileExists(handOver) && named) || z.CompanionStart) WriteHandOver(handOver);
    if (named && !z.CompanionStart) StartCompanion(companion, {"#" + InstanceDigits(z.InstanceKey)});
  }
}

// ---- Unload ------------------------------------------------------------------------------------

void MDIZano::closeEvent(QCloseEvent* event) {
  // Child windows go first; one that refuses keeps the whole program open.
  mdi_->closeAllSubWindows();
  if (!mdi_->subWindowList().isEmpty()) {
    // Refusing here leaves the frame fully working, because nothing has been unloaded yet.
    // Children that had already closed stay closed.
    event->ignore();
    return;
  }
  Unload();
  event->accept();
}

void MDIZano::Unload() {
  // Both the close event and the destructor come here, so the second call must do nothing. The
  // mark is set before the first step, which also turns away timer ticks and calls that arrive
  // while the steps run.
  if (!loaded_ || unloaded_) return;
  unloaded_ = true;
  // 1: no instance check, posted command or update check runs while the frame goes.
  timer1_->stop();
  timer2_->stop();
  timer3_->stop();
  FrameHooks& hooks = Openers().Frame;
  // Assigning a fresh object drops all the frame's callbacks at once, including any added to the
  // load later. A callback left behind would call into a destroyed window.
  hooks = FrameHooks();
  WinList().MenusChanged = nullptr;
  WinList().ShowStatus = nullptr;
  Frame().MenusChanged = nullptr;
  // Only withdraws itself: if another frame has been registered since, that one stays.
  if (MainFrame() == this) SetMainFrame(nullptr);
  // 2.
  Openers().Comms.InfoDatabaseClose();
  // 3 .. 5: the instance's keys and hand-over file.
  const std::string key = Zano().InstanceKey;
  // With no key there are no per-instance entries to remove, and the names built below would lack
  // their instance part.
  if (!key.empty()) {
    const std::string tail = InstanceTail(key);
    // Removes this instance's own key first, then the hand-over keys and file that carry its
    // digits. Other running instances have different digits and are not touched.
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
  Store("Zano.Host", std::to_string(ZanoFrame().HostMode));
  SavePlacement();
}

void MDIZano::SavePlacement() {
  const Qt::WindowStates s = windowState();
  // The state flags can be combined, so a minimized window that was maximized before is stored as
  // 1, minimized.
  const int state = s & Qt::WindowMinimized ? 1 : s & Qt::WindowMaximized ? 2 : 0;
  Store("Zano.WindowState", std::to_string(state));
  // The current size of a minimized or maximized window is not one to return to, so the position
  // stored by an earlier run is kept. If there is none, the next start uses the default placement
  // and then applies the state.
  if (state != 0) return;
  const FrameSizes m = Metrics();
  const QPoint at = pos();
  Store("Zano.Top", std::to_string(at.y() * kTwips));
  Store("Zano.Left", std::to_string(at.x() * kTwips));
  // Stored as the outer size: 600 pixels inside become 9000 twips plus the added height.
  // LoadPlacement subtracts the same amount.
  Store("Zano.Height", std::to_string(height() * kTwips + m.FormAddHeight));
  Store("Zano.Width", std::to_string(width() * kTwips + m.FormAddWidth));
}

// ---- Layout and bars ------------------------------------------------------------------------------

int MDIZano::CellScreenSize(int& top, int& rows, int& columns) {
  // Takes the bar heights from the ticks and size hints rather than from the bars on screen, so it
  // works before the frame is shown. A hidden bar counts as 0. The bar heights and the rows are
  // kept in the shared state; the columns go only to the caller. The top and the return value are
  // 0.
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
  // Asks the bar, not the tick, since Qt has already flipped the tick of a checkable entry by the
  // time its handler runs. isVisibleTo gives the bar's own state even while the frame itself is
  // hidden. The tick is then set to match, and the choice is stored at once rather than at unload.
  const bool shown = !toolbar_->isVisibleTo(this);
  SetChecked("MenuLineBox", shown);
  toolbar_->setVisible(shown);
  ZanoFrame().ToolbarHeight = shown ? toolbar_->sizeHint().height() : 0;
  Store("Zano.MenuLineBox", BoolText(shown));
}

void MDIZano::ToggleStatusBar() {
  // Works from the bar's own visibility for the same reason as the toolbar's toggle; the tick, the
  // shared height and the setting then follow it.
  const bool shown = !statusBar()->isVisibleTo(this);
  SetChecked("MenuLineMsg", shown);
  statusBar()->setVisible(shown);
  ZanoFrame().StatusHeight = shown ? statusBar()->sizeHint().height() : 0;
  Store("Zano.MenuLineMsg", BoolText(shown));
}

void MDIZano::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  LayoutBars();
}

void MDIZano::LayoutBars() {
  // A resize may arrive before the bars have been built, when there is nothing to place yet.
  if (panels_.size() < 4 || !pictureDate_) return;
  const double frameWidth = width() * double(kTwips) + Metrics().FormAddWidth;
  // For a frame 15000 twips wide this gives 15000 - 240 - 2700 = 12060 twips, or 804 pixels. A
  // very narrow frame gives 1 twip, which divides down to 0 pixels, hence the lower limit of 1 on
  // the next line.
  const double p1 = StatusPanel1Width(frameWidth, kPanelWidth, kPanelWidth, kPanelWidth);
  panels_[0]->setFixedWidth(std::max(1, static_cast<int>(p1 / kTwips)));
  const double dateLeft = DateBarLeft(frameWidth, pictureDate_->width() * double(kTwips));
  pictureDate_->move(static_cast<int>(dateLeft / kTwips), (toolbar_->height() - pictureDate_->height()) / 2);
  // Needs the date bar's position from just above, because the button stands beside it while it is
  // visible.
  const double hostLeft = HostButtonLeft(frameWidth, commandHost_->width() * double(kTwips),
                                         pictureDate_->isVisibleTo(toolbar_), dateLeft);
  commandHost_->move(static_cast<int>(hostLeft / kTwips), (toolbar_->height() - commandHost_->height()) / 2);
  // Neither widget has a slot in the bar's layout, so they can overlap the tool buttons on a
  // narrow frame; raising them keeps them on top.
  pictureDate_->raise();
  commandHost_->raise();
}

bool MDIZano::eventFilter(QObject* watched, QEvent* event) {
  // The panel lays out its controls whenever it changes size while shown, and when it
  // appears at a size it was not laid out for.
  if (watched == pictureLead_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
      pictureLead_->isVisible())
    LayoutGuide();
  // The event is passed on after the layout, so the panel still handles it in the usual way.
  return QMainWindow::eventFilter(watched, event);
}

// With the panel 800 pixels wide and the button 60, the title gets 741, the button starts at 742
// and the list takes the full width from 19 downwards, 101 of the 120 pixels. The lower limits
// keep sizes positive on a very small panel.
void MDIZano::LayoutGuide() {
  const int w = pictureLead_->contentsRect().width();
  const int h = pictureLead_->contentsRect().height();
  const int bw = commandLead_->width();
  guide_->setGeometry(0, 0, std::max(1, w - bw + 1), 19);
  commandLead_->move(w - bw + 2, 0);
  list1_->setGeometry(0, 19, std::max(1, w), std::max(1, h - 19));
}

// Replaces the previous guide completely; an empty list of lines leaves just the title. With fit
// the controls are placed before the panel is shown, since the event filter lays out only a
// visible panel.
void MDIZano::ShowGuide(const std::string& title, const std::vector<std::string>& lines, bool fit) {
  list1_->clear();
  for (const std::string& line : lines) list1_->addItem(Q(line));
  guide_->setText(Q(title));
  if (fit) LayoutGuide();
  pictureLead_->show();
}

// ---- Commands ------------------------------------------------------------------------------------

void MDIZano::RecentPick(int index) {
  // Called before the list is read because the command is taken from the front of the list, not
  // from the picked index. If the list is empty the pick does nothing.
  RecentTop(index);
  const WindowListState& w = WinList();
  if (w.RecentList.empty()) return;
  RunCommand(EntryCommand(w.RecentList.front()));
}

void MDIZano::WindowPick(int index) {
  const WindowListState& w = WinList();
  // The menu has a fixed number of entries, while the window list may be shorter.
  if (index < 0 || index >= w.WindowCount()) return;
  auto* widget = dynamic_cast<QWidget*>(w.WindowForms[index]);
  if (!widget) return;
  // Climbs from the form to the child-window frame around it. Activating must go to that frame, as
  // raising the inner form would only reorder it among its siblings. A form with no such frame is
  // a window of its own and is raised directly.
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
  // If host 7 has one of the two fields filled and host 8 both, the call goes to 8. An unreadable
  // record comes back blank and so counts as not filled; 9 is taken without a test.
  TermCall(filled(7) ? 7 : filled(8) ? 8 : 9, item);
}

void MDIZano::DateTextChanged() {
  const std::string text = dateText_->text().toStdString();
  // Only a whole date moves the working date; a date half typed leaves it where it was.
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string::npos) return;
  // Cannot throw: the text is exactly eight ASCII digits here, and 99999999 fits an int.
  const int date = std::stoi(text);
  const int y = DateYear(date), m = DateMonth(date), d = DateDay(date);
  // The day is tested last because the month's length is only asked for a valid month. 20230229 is
  // turned away, as that February has 28 days, and both the working date and the weekday shown
  // stay as they were.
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

// Copies the list and edit states into the menus. It runs at the end of the load and whenever the
// window list reports a change, so it may be called any number of times and must depend only on
// the current states.
void MDIZano::RefreshListMenus() {
  const WindowListState& w = WinList();
  auto apply = [this](const char* control, const std::array<MenuItemState, kMenuListSize>& states) {
    for (int i = 0; i < kMenuListSize; ++i) {
      QAction* a = Item(Indexed(control, i));
      if (!a) continue;
      a->setText(Q(states[i].Caption));
      a->setVisible(states[i].Visible);
      // Has to precede the tick, since Qt ignores a tick on an entry that is not checkable.
      // Entries without a tick are made uncheckable, so no empty box is drawn.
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

// ---- Timers ----------------------------------------------------------------------------------------

void MDIZano::Timer1Tick() {
  if (timer1Busy_ || unloaded_) return;
  timer1Busy_ = true;
  // Closing can destroy the frame before this function returns. The guarded pointer turns null in
  // that case, and the busy mark is then not written into freed memory.
  QPointer<MDIZano> self(this);
  // The companion of a dedicated environment has gone: its menu is off (not saved).
  // A companion just started has not written its key yet, so the item stays on until
  // the key has been seen once or ten seconds have passed.
  if (Checked("MenuLineMenu_1")) {
    const std::string& env = Env().EnvFile;
    const std::size_t dot = env.find('.');
    // The companion's key is the environment file's name with "$$$" for its extension: "ABC.DEF"
    // gives "ABC.$$$", and so does "ABC" without a dot.
    const std::string key = (dot == std::string::npos ? env + "." : env.substr(0, dot + 1)) + "$$$";
    if (!Setting(key).empty()) {
      companionSeen_ = true;
    } else if (companionSeen_ || now() - companionSince_ >= std::chrono::seconds(10)) {
      SetChecked("MenuLineMenu_1", false);
    }
  }
  // The instance key was deleted from outside: this instance ends.
  const std::string& instance = Zano().InstanceKey;
  // An empty instance key means there is nothing to watch. If a child window refuses the close,
  // the key is still missing at the next tick and the close is tried again half a second later.
  if (!instance.empty() && Setting(instance).empty()) close();
  if (self) timer1Busy_ = false;
}

void MDIZano::Timer2Tick() {
  // A posted command may open a modal window; later ticks wait until it has returned.
  if (timer2Busy_ || unloaded_) return;
  const std::string digits = InstanceDigits(Zano().InstanceKey);
  if (digits.empty()) return;
  // Two keys carry one posted command: for instance digits 0001, "CallFlag0001" says whom it is
  // for and "CallMenu0001" holds "#" and the command. The flag is read first, and without it the
  // second key is not looked at.
  const std::string flagKey = "CallFlag" + digits;
  const std::string menuKey = "CallMenu" + digits;
  const std::string flag = Setting(flagKey);
  if (flag.empty()) return;
  const std::string menu = Setting(menuKey);
  const std::size_t end = flag.find_last_not_of(' ');
  // A command that does not begin with "#", or a flag of blanks only, is not taken; both keys are
  // left as they are and looked at again at the next tick.
  if (menu.empty() || menu[0] != '#' || end == std::string::npos) return;
  if (flag != "ZANO-WIN") return;  // the companion's own command
  Registry& reg = Reg();
  // Both keys go before the command runs. A command left in place would be run again by a later
  // tick, and deleting it afterwards could wipe out one posted while it was running.
  reg.Key = flagKey;
  reg.RegDel();
  reg.Key = menuKey;
  reg.RegDel();
  timer2Busy_ = true;
  QPointer<MDIZano> self(this);
  RunCommand(menu.substr(1));
  if (self) timer2Busy_ = false;
}

void MDIZano::Timer3Tick() {
  // The checks yield while they fetch; a tick meanwhile must not start them again.
  if (timer3Busy_ || unloaded_) return;
  // The count makes the interval longer than one timer period. After a check it stands at 0, sixty
  // one-minute ticks bring it to 60, and the tick after those runs the checks, so they are 61
  // minutes apart.
  if (timer3Count_ != 60) {
    ++timer3Count_;
    return;
  }
  timer3Busy_ = true;
  // The first check can let the user close the frame, so both its existence and the unload mark
  // are tested again before anything else is touched.
  QPointer<MDIZano> self(this);
  Openers().Comms.UpdateDATA();
  if (self && !unloaded_) Openers().Comms.UpdateTEST();
  if (!self) return;
  timer3Busy_ = false;
  // A frame that was unloaded during the checks has stopped its timers, so they are not set up
  // again.
  if (unloaded_) return;
  // Replaces the five-second delay of the first tick with the regular one-minute step.
  timer3_->setInterval(60000);
  timer3Count_ = 0;
}

}  // namespace zano
