#pragma once
// The captions of the main frame's menus as data: the menu bar and the two pop-up menus
// in the order they show, each entry with its control name, and the stock menus of the
// 商品 menu with the cell of the stock-menu code table each item picks from. The frame
// builds its menus from these tables and wires the commands that exist by name.
//
// Captions are UTF-8.
#include <vector>

namespace zano {

enum class MenuKind {
  Menu,         // a submenu; at depth 0 a menu of the menu bar
  Popup,        // a pop-up menu of its own (depth 0 only)
  Item,         // a command
  Check,        // a command with a tick, unticked at first
  Series,       // `count` commands name_0 .. name_(count - 1) whose captions the frame sets
  CheckSeries,  // the same, each with a tick
  Separator,    // a line; a named one is found by its name
  Group,        // a group menu: 詳細, マルチウインドウで表示する and the twelve categories
  NewsGroup,    // the market-news group: no ticks, and no news codes for 指数
  SortGroup,    // the indicator-scan group: 外為 in place of 為替
  Stocks,       // the stock menus (StockCategories)
};

struct MenuLine {
  int depth;  // 0 a menu of its own; n + 1 an entry of the menu above it at depth n
  MenuKind kind;
  const char* name;
  const char* caption = "";
  const char* shortcut = nullptr;
  int count = 0;  // entries of a series
};

// The menu bar, then the pop-up menus "MenuPop" and "GrphPop".
const std::vector<MenuLine>& FrameMenuTable();

// The group menus' twelve categories, entries 3 .. 14 (指数 last).
const std::vector<const char*>& GroupCategories();

// The stock menus: each category of the 商品 menu, its items and the cell of the stock-menu
// code table they pick from.
struct StockList {
  const char* control;  // the control array of the items
  const char* caption;  // the submenu's caption; nullptr for items placed in the category itself
  int sub;
  std::vector<const char*> items;
  int firstItem = 0;  // index of the first item within its control array
};
struct StockCategory {
  const char* caption;
  std::vector<StockList> lists;
};
const std::vector<StockCategory>& StockCategories();

}  // namespace zano
