#pragma once
// The loader of the contract-month list: one product's daily bars of one contract-month
// series, walked back a calendar day at a time from a start date, newest day first.
//
// The series is the choice c against the n months trading on the start date: 0 当限
// (the nearest month of each day), 1 .. n that one contract (the list ends where the
// contract was not yet listed), n + 1 先限 (the farthest month of each day); a choice
// above n + 1 counts as 先限. The month list is taken again on the last trading day of
// its first month and before the first trading day of the series month (for 当限 and
// 先限: of the newest month listed), never once a day.
//
// The year file <yyyy>_0.DBF holds per calendar day the standard continuation's prices
// (先限 for the groups "1" and "2", else 当限) and the totals over all months. At speed -1
// (超速) the standard continuation is taken from it alone and no month file is read;
// otherwise the series month's own file gives the bar and the year file the totals. A
// walk that starts past the year file's end extends it with empty records up to the day
// before; a record is never overwritten.
//
// Stocks (codes "1000" .. "9999") have one pseudo month a year; a day their file has no
// price for comes from the outside chart program's file, else from the GPX archive.
#include "Grid.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zano {

class CellScreen;

// The row arrays, index 1 .. rows (newest first); entry 0 is not used.
struct LineRows {
  std::vector<std::int32_t> Dates;   // yyyymmdd
  std::vector<std::int32_t> Months;  // month key yyyymm00 of the series month that day
  std::vector<float> Open, High, Low, Close;
  // Fields 1 .. 18: 1 .. 6 the six price slots; 7 出来高, 8 取組高, 9 新規売, 10 転売,
  // 11 新規買, 12 買戻, 13 自己売, 14 自己買, 15 取組高, 16 片建玉, 17 店売, 18 店買
  // (7 .. 18 of the plane shown, set when the grids are filled). Doubles, so that the
  // counts print as the whole numbers the grids show, past 2^24 too.
  std::vector<std::array<double, 19>> Day;
  // Sums 0 .. 9: 出来高, 転売, 買戻, 新規売, 新規買, 自己売, 自己買, 片建玉, 店売, 店買;
  // plane 0 the series month's own, plane 1 the totals over all months.
  std::vector<std::array<std::array<double, 10>, 2>> Sums;
  std::vector<std::array<std::int32_t, 2>> Interest;  // 取組高 by plane

  // Room for `maxList` rows and the two spare entries.
  void Size(int maxList);
};

// What the loader shows on the window it loads for. Tests implement it headless.
class ListLineView {
 public:
  virtual ~ListLineView() = default;
  virtual void SetBusy(bool busy) = 0;  // hourglass over the window and its grids
  virtual CellScreen* MessageLine() = 0;  // null when the window has none
  // ProgressBar1.
  virtual void Progress(int max, int value, bool visible) = 0;
  // The price grid's heads SSPanelSetu0: the non-blank session names, then "前日比".
  virtual void Heads(const std::vector<std::string>& heads) = 0;
  // Lets waiting events run. False when the window went away meanwhile: the loader
  // then stops and touches the view no more.
  virtual bool Yield() = 0;
};

// What one load did, for measurements.
struct LineStats {
  long daysWalked = 0;
  long recordsRead = 0;  // month, year and outside records
  long filesOpened = 0;  // month, year and outside files opened
  long monthFiles = 0;   // of them, month files
  long listChanges = 0;
  int lastDay = 0;       // the day the walk ended on
};

// The grids the loader fills: 0 prices, 1 trading breakdown, 2 volume and open interest.
enum LineGrid { LineGridPrices = 0, LineGridBreakdown = 1, LineGridVolume = 2 };

// What a load could not do: read every file it needed (the rows then lack days or totals
// the store holds), or make or extend a year file (the file is then as it was before).
struct LineFaults {
  bool unread = false;
  int unwrittenYear = 0;  // the first year whose file could not be written; 0: none
};

// Loads product `product` (its record in the commodity master) from `date` back into
// `rows` (sized by the caller). `mode` is lowered to the frame's HostMode: 0 fast,
// -1 super-fast; `period` 0 (a row a day) is the only one. `tuki` receives the months
// trading at `date`; `choice` is the series (lowered to n + 1, negative read as 当限).
// `count` receives the rows filled. At the end the shared month list holds the start
// date's months and the frame's chart-month menus show the list.
LineFaults ListLineRead(ListLineView& view, int mode, int period, int product, int date, int& tuki, int choice, int& count,
                  LineRows& rows, LineStats* stats = nullptr);

// The three grids from the rows: column 0 the date "mmdd", the price columns by the
// product's session names (each from its own slot), 前日比, then volume and open interest
// and the breakdown of plane 1 (当限, 先限) or plane 0 (one contract). Also sets fields
// 7 .. 18 of the day table. `heads` receives the price heads as the loader shows them.
// False when the product's master record could not be read: the columns are then not the
// product's.
bool ListLineGrids(int product, int tuki, int choice, int count, LineRows& rows, std::array<GridModel, 3>& grids,
                   std::vector<std::string>* heads = nullptr);

// The price heads of a product's master record: its non-blank session names, then
// "前日比".
std::vector<std::string> ListLineHeads(const std::string& masterRecord);

}  // namespace zano
