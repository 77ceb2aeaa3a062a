#pragma once
// The option price list's loader: the daily history of one strike of one option month,
// newest day first, walked back a calendar day at a time from a start date through that
// month's file of the strike. Only weekdays whose record has a price make rows; 前日比
// compares a row with the next older row shown. The walk ends at the month's first
// trading day, after two years without data, or when `maxRows` rows are listed.
#include "Grid.h"
#include "calendar/TukiList.h"

#include <array>
#include <string>
#include <vector>

namespace zano {

struct ContLineRows {
  // Per row r (1 = newest; entry 0 unused).
  std::vector<int> dates{0};
  std::vector<float> last{0};  // the highest price slot above 0
  // Columns 1 .. 6 price slots 1 .. 6, 7 出来高, 8 取組高.
  std::vector<std::array<float, 9>> values{{}};
  int count = 0;
  int month = 0;  // the month index read
  int tuki = 0;   // months trading at the start date
  TukiArrays months;
  // Grid 0: mmdd, strike, a price per session name, 前日比. Grid 2: mmdd, 出来高, 取組高.
  GridModel prices, volume;
  // Heads of grid 0 from column 1: "行使値", the session names, "前日比".
  std::vector<std::string> heads;
  // The strike's file is there but could not be read, or is not a whole number of
  // records: the rows lack days the store holds.
  bool unread = false;
};

// Loads strike `strike` (a strike-list entry) of month `choice` (1 .. n; above n the
// farthest) of option product `record` from `date` back.
void ContLineRead(int record, int date, int choice, const std::string& strike, int maxRows, ContLineRows& out);

}  // namespace zano
