// What the grid windows' models share.
#include "store/ListModel.h"

#include "calendar/TukiList.h"
#include "settings/CodeTable.h"

#include <algorithm>

namespace zano {

ListModel::ListModel(int funRecord1, int funRecord2, CellScreen* funLine, CellScreen* msgLine)
    : fun(funRecord1, funRecord2), fun_(funLine), msg_(msgLine) {}

void ListModel::Attach(CellScreen* funLine, CellScreen* msgLine) {
  fun_ = funLine;
  msg_ = msgLine;
}

void ListModel::FunSet(int shift) {
  shift_ = shift;
  if (fun_) fun.Set(shift, *fun_);
}

std::string ListModel::Open(int lvl, int rec) {
  level = lvl;
  record = rec;
  std::string key = CodeKeyOf(rec);
  label = key.substr(0, 4);
  CodeRecRead(rec, master);
  return key;
}

int ListModel::KeyPage(int shift) {
  shift_ = shift;
  return fun.Mode(shift);
}

void ListModel::RangeLine(int message, bool range) {
  if (!lineRedraw || !msg_) return;
  MsgLineShow(message, *msg_);
  if (range) RangeDatesDraw(*msg_, lineWidth, rangeA, rangeB);
  lineRedraw = false;
}

int ListModel::TakeDay(int day) {
  const int count = MonthsTrading(record, day);
  if (count < 1) return 0;
  date = rangeA = day;
  rangeB = std::min(rangeB, day);
  lineRedraw = true;
  return count;
}

void ListModel::RunDays(int key, bool ctrl, int kind, ListRunHooks hooks) {
  ListRun run;
  run.key = key;
  run.level = level;
  run.ctrl = ctrl;
  run.checkFile = checkFile;
  run.kind = kind;
  run.base = baseDate;
  run.a = rangeA;
  run.b = rangeB;
  run.name = outName;
  run.record = record;
  hooks.Message = [this](int message) {
    if (msg_) MsgLineShow(message, *msg_);
  };
  const ListRunResult result = ListRunDays(run, hooks);
  if (result == ListRunResult::NoRights || result == ListRunResult::Cancelled) return;
  rangeA = run.a;
  rangeB = run.b;
  outName = run.name;
  fun.Lost();
  lineRedraw = true;
}

}  // namespace zano
