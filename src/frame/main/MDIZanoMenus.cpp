// The main frame's menus: built from their table, each item found by its control name,
// enabled when the frame wants it and its command exists, ticked; the recent and window
// lists and the items that follow the state below the frame.
#include "main/MDIZano.h"

#include "main/MDIZanoLocal.h"
#include "main/FrameMenus.h"
#include "main/HomeTrade.h"
#include "main/ProcLEAD.h"
#include "screen/WindowList.h"
#include "settings/ProcZANO.h"
#include "startup/FormPass.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/VInfo.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace zano {

using namespace mdizano;

// ---- Items --------------------------------------------------------------------------------------

QAction* MDIZano::Item(const QString& name) const {
  const auto it = items_.find(name);
  // An unknown name gives null, which SetWanted, SetChecked, Checked and Wire all tolerate. Code
  // that uses the result directly relies on the name being in the menu table.
  return it == items_.end() ? nullptr : it->second;
}

QMenu* MDIZano::Menu(QMenu* parent, const QString& name, const char* caption) {
  QMenu* m = parent ? parent->addMenu(QString::fromUtf8(caption)) : menuBar()->addMenu(QString::fromUtf8(caption));
  m->setObjectName(name);
  m->menuAction()->setObjectName(name);
  // A menu needs no command of its own, so it counts as wired from the start; otherwise SetWanted
  // could never enable it again. Its action is registered like an item's, which lets a whole menu
  // be shut by name.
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
  // Wanted starts true, so Wire alone is enough to enable the item. As the two flags are kept
  // apart, Wire and SetWanted may come in either order with the same outcome.
  a->setProperty("wanted", true);
  a->setEnabled(false);
  items_[name] = a;
  return a;
}

void MDIZano::SetWanted(QAction* action, bool wanted) {
  if (!action) return;
  action->setProperty("wanted", wanted);
  // An item is enabled only when it is both wanted and wired. Wanting one without a command leaves
  // it disabled, but the wish is remembered and Wire applies it later. An action that never had
  // the wired property counts as not wired.
  action->setEnabled(wanted && action->property("wired").toBool());
}

void MDIZano::SetWanted(const QString& name, bool wanted) { SetWanted(Item(name), wanted); }

void MDIZano::SetChecked(const QString& name, bool checked) {
  if (QAction* a = Item(name)) {
    // Ticking makes the item checkable as a side effect, so a call with false is also how the
    // builders turn a plain item into a check item.
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

bool MDIZano::Checked(const QString& name) const {
  const QAction* a = Item(name);
  // False also for an unknown name and for an item that was never made checkable, so a caller
  // cannot tell these from a cleared tick.
  return a && a->isChecked();
}

// ---- Building -----------------------------------------------------------------------------------

void MDIZano::AddGroupMenu(QMenu* parent, const QString& name, const char* caption, bool newsMenu,
                           bool sortMenu) {
  // The numbers of the items are fixed, because WireCommands finds them by name: 0 and 1, then 3
  // to 14 for the categories, with the separator where 2 would be.
  QMenu* m = Menu(parent, name, caption);
  AddItem(m, Indexed(name.toUtf8().constData(), 0), "詳細");
  AddItem(m, Indexed(name.toUtf8().constData(), 1), "マルチウインドウで表示する");
  SetChecked(Indexed(name.toUtf8().constData(), 1), false);
  m->addSeparator();
  const std::vector<const char*>& categories = GroupCategories();
  for (int k = 3; k <= 14; ++k) {
    // Item 3 shows the first category and item 14 the twelfth, so the table must hold at least 12
    // captions.
    const char* c = categories[static_cast<std::size_t>(k - 3)];
    if (k == 10 && sortMenu) c = "外為";
    const QString item = Indexed(name.toUtf8().constData(), k);
    AddItem(m, item, c);
    // The items of a news menu are not made checkable and so never show a tick from here.
    if (!newsMenu) SetChecked(item, false);
  }
  // The market-news groups have no news codes for 指数.
  if (newsMenu) SetWanted(Indexed(name.toUtf8().constData(), 14), false);
}

void MDIZano::AddStockMenus(QMenu* parent) {
  const std::vector<StockCategory>& table = StockCategories();
  for (std::size_t cat = 0; cat < table.size(); ++cat) {
    QMenu* m = Menu(parent, Indexed("MenuCC0", static_cast<int>(cat)), table[cat].caption);
    // Counts only the lists that have a caption. The first such list in category 2 becomes the
    // submenu MenuCC0_2_0; a list without a caption puts its items straight into the category's
    // menu and uses up no number.
    int submenus = 0;
    for (const StockList& list : table[cat].lists) {
      QMenu* into = m;
      if (list.caption) {
        into = Menu(m, Indexed("MenuCC0", static_cast<int>(cat)) + "_" + QString::number(submenus++),
                    list.caption);
      }
      for (std::size_t i = 0; i < list.items.size(); ++i) {
        // The item's name counts on from firstItem, while its code position counts from the start
        // of its own list. With firstItem 5, the third entry (i = 2) is named with index 7 but has
        // position 4 * 2 + 1 = 9.
        const int index = list.firstItem + static_cast<int>(i);
        QAction* a = AddItem(into, Indexed(list.control, index), list.items[i]);
        // The code the item opens: 4 bytes of its cell of the stock-menu code table.
        a->setProperty("stockSub", list.sub);
        // These three properties are all WireCommands needs to find the code at the click: the sub
        // and the category choose the cell, the position the bytes in it.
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
    // Cutting the list to the line's depth closes the deeper menus: after menus at depths 0, 1 and
    // 2, a line at depth 1 leaves one entry, and that menu becomes its parent. A line may go at
    // most one level below the last open menu, or resize would fill the gap with null pointers.
    open.resize(static_cast<std::size_t>(line.depth));
    QMenu* into = line.depth > 0 ? open.back() : nullptr;
    switch (line.kind) {
      case MenuKind::Menu:
        open.push_back(Menu(into, line.name, line.caption));
        break;
      case MenuKind::Popup: {
        // A pop-up hangs in no menu bar: the frame owns it, and it is kept by name in popups
        // rather than in items_, so Item does not find it. Its own lines follow in the table like
        // those of any other menu.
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
          // The items of a series start without a caption; their texts are set later, as for the
          // host names below or the recent and window lists in RefreshListMenus.
          AddItem(into, Indexed(line.name, i), "");
          if (line.kind == MenuKind::CheckSeries) SetChecked(Indexed(line.name, i), false);
        }
        break;
      case MenuKind::Separator: {
        QAction* separator = into->addSeparator();
        // A separator with a name is registered, so that it can be reached through Item like the
        // rest; one without is just a line.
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
  // The map gives a null pointer for a name that the table did not define as a pop-up.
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
  // Leaving goes through close(), so the frame gets its close event, as when its window is closed
  // by the user, and may still refuse it.
  Wire("MenuFileExit", [this] { close(); });
  Wire("MenuLineBox", [this] { ToggleToolbar(); });
  Wire("MenuLineMsg", [this] { ToggleStatusBar(); });
  Wire("MenuLineMenu_0", [this] { ToggleProductMenu(); });
  Wire("MenuLineMenu_1", [this] { ToggleCompanionMenu(); });
  for (int i = 0; i <= HostLast; ++i) {
    Wire(Indexed("MenuWindow", i), [this, i] {
      // The click has already moved the tick; the switch starts from the ticks as they were.
      SetChecked(Indexed("MenuWindow", i), !Checked(Indexed("MenuWindow", i)));
      // SwitchHost returns at once for a host already ticked. With the tick put back, a click on
      // host 2 while 0 is active finds 2 unticked and switches; a click on the active host finds
      // it ticked and changes nothing.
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
  // This has to follow the building of the menus: Wire skips names not yet in items_, and the
  // stock items are found by walking that map.
  WireCommands();

  // What the items show before the load.
  SetWanted("MenuFileTermIntGet_0", false);
  SetWanted("MenuFileTermIntGet_1", false);
  // The dial-up hosts' fetch menus are shut, and so are their items: a keyboard that walks
  // into a shut menu must find nothing to run there.
  for (const char* host : {"MenuFileTermPcv", "MenuFileTermPeo", "MenuFileTermNif", "MenuFileTermAbc"}) {
    SetWanted(host, false);
    // The items inside may have been wired above; taking back the wish disables them all the same
    // and leaves their commands connected.
    if (QMenu* menu = Item(host)->menu())
      for (QAction* item : menu->actions()) SetWanted(item, false);
  }
  for (int i = 0; i <= HostLast; ++i) Item(Indexed("MenuWindow", i))->setText(Q(HostMenuCaption(i)));
  // The two ticks only state how the frame starts: setChecked emits no triggered, so neither bar
  // is toggled by them.
  SetChecked("MenuLineBox", true);
  SetChecked("MenuLineMsg", true);
  // Filling a home-trade entry shows it; until then only the first stands, empty and
  // without a command.
  for (int i = 0; i < kHomeTradeEntries; ++i) {
    Item(Indexed("MenuTermHomeGet", i))->setVisible(i == 0);
    SetWanted(Indexed("MenuTermHomeGet", i), false);
  }
  // The item is hidden, not removed: it keeps its command and is still found by name.
  Item("MenuOptionDate")->setVisible(false);
}

void MDIZano::Wire(const QString& name, Handler handler) {
  QAction* a = Item(name);
  // A name missing from the menus is skipped without a word, so a misspelt one shows up only as an
  // item that stays disabled.
  if (!a) return;
  a->setProperty("wired", true);
  a->setEnabled(a->property("wanted").toBool());
  // The handler runs on triggered, that is for a click or a shortcut, not when code moves a tick;
  // a checkable item has already changed its tick by then. Each call adds a connection, so wiring
  // a name twice would run both handlers at every click.
  connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

// ---- Following the state ------------------------------------------------------------------------

void MDIZano::RefreshLinkedMenus() {
  const FrameLink& link = Frame();
  SetWanted("MenuOptionInit", link.MenuInit);
  SetWanted("MenuFileConvGpx", link.MenuConvGpx);
  SetWanted("MenuFileConvNetDe", link.MenuConvNetDe);
  SetWanted("MenuTermHttpTool_1", link.MenuConvNetDe);
  // This entry of the tool-bar drop-down is not in items_, so it is looked up by object name and
  // enabled directly, without the wired and wanted flags. It follows the same link flag as the two
  // menu items above.
  if (QAction* tenth = findChild<QAction*>("Toolbar1Drop_6_9")) tenth->setEnabled(link.MenuConvNetDe);
}

void MDIZano::RefreshListMenus() {
  const WindowListState& w = WinList();
  auto apply = [this](const char* control, const std::array<MenuItemState, kMenuListSize>& states) {
    for (int i = 0; i < kMenuListSize; ++i) {
      QAction* a = Item(Indexed(control, i));
      if (!a) continue;
      a->setText(Q(states[i].Caption));
      a->setVisible(states[i].Visible);
      // An entry is checkable only while it is ticked, so the others show no empty check box.
      a->setCheckable(states[i].Checked);
      a->setChecked(states[i].Checked);
      SetWanted(a, states[i].Enabled);
    }
  };
  apply("MenuFileList", w.MenuFileList);
  apply("MenuWindowList", w.MenuWindowList);
  // The same three flags drive the edit menu and the pop-up, which keeps the two in step. EditCopy
  // relies on this when it sets EditPaste and then calls here.
  SetWanted("MenuEditCut", w.EditCut);
  SetWanted("MenuEditCopy", w.EditCopy);
  SetWanted("MenuEditPaste", w.EditPaste);
  SetWanted("MenuPopCut", w.EditCut);
  SetWanted("MenuPopCopy", w.EditCopy);
  SetWanted("MenuPopPaste", w.EditPaste);
}

}  // namespace zano
