// What the grid windows' models share.
#include "store/ListModel.h"

#include "calendar/TukiList.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/CodeTable.h"

#include <algorithm>

namespace zano {

StepKey StepKeyOf(int key, bool parenBack) {
  const KeyCodeRec& k = KeyCodes;
  StepKey s;
  // The chain sets at most one field. Without parenBack, "(" matches no branch and leaves the step
  // all zero.
  if (key == k.PageDown || (parenBack && key == '(') || key == '@')
    s.day = -1;
  else if (key == k.PageUp || key == ')' || key == '[')
    s.day = 1;
  else if (key == k.Home || key == '-' || key == ':')
    s.product = -1;
  else if (key == k.End || key == '/')
    s.product = 1;
  else if (key == k.F2 || key == k.F3)
    s.related = key == k.F2 ? 1 : 2;
  return s;
}

ListModel::ListModel(int funRecord1, int funRecord2, CellScreen* funLine, CellScreen* msgLine)
    : fun(funRecord1, funRecord2), fun_(funLine), msg_(msgLine) {}

void ListModel::Attach(CellScreen* funLine, CellScreen* msgLine) {
  fun_ = funLine;
  msg_ = msgLine;
}

// The shift state is kept even when no line is attached.
void ListModel::FunSet(int shift) {
  shift_ = shift;
  if (fun_) fun.Set(shift, *fun_);
}

std::string ListModel::Open(int lvl, int rec) {
  level = lvl;
  record = rec;
  std::string key = CodeKeyOf(rec);
  label = key.substr(0, 4);
  masterUnread = CodeRecRead(rec, master) == IoStatus::Failed;
  return key;
}

void ListModel::OpenCodes(int lvl, const std::string& codeList, int rec, bool codeLast) {
  codes = codeList;
  const std::string key = Open(lvl, rec);
  // For an 8-character key both branches give characters 5 to 8; they differ only for other
  // lengths. A key too short gives itself whole with codeLast, otherwise an empty code.
  if (codeLast)
    code = key.size() >= 4 ? key.substr(key.size() - 4) : key;
  else
    code = key.size() >= 8 ? key.substr(4, 4) : std::string();
}

bool ListModel::ProductTake(int direction) {
  // The search starts from the current record and code, so both stay untouched until a neighbour
  // is found.
  const int found = ProductNeighbour(codes, record, code, direction, baseDate);
  if (!found) return false;
  code = Open(level, found).substr(4, 4);
  return true;
}

int ListModel::KeyPage(int shift) {
  shift_ = shift;
  return fun.Mode(shift);
}

void ListModel::RangeLine(int message, bool range) {
  // With no message line attached, lineRedraw stays set, so the drawing is still due once one is.
  if (!lineRedraw || !msg_) return;
  MsgLineShow(message, *msg_);
  if (range) RangeDatesDraw(*msg_, lineWidth, rangeA, rangeB);
  lineRedraw = false;
}

bool ListModel::TakeDay(int day, int& pick, bool& reload) {
  const int count = MonthsTrading(record, day);
  if (count < 1) return false;
  date = rangeA = day;
  // rangeB never ends up later than rangeA: with rangeB 20240105, a step to 20240103 pulls both to
  // 20240103, while a step to 20240112 leaves rangeB alone.
  rangeB = std::min(rangeB, day);
  lineRedraw = true;
  // A pick of 12 on a day with 10 months becomes 10.
  pick = std::min(pick, count);
  reload = true;
  return true;
}

// Unlike TakeDay, this leaves the output range and the message line alone.
bool ListModel::ShowDay(int day, int& shown) const {
  if (day == shown || MonthsTrading(record, day) < 1) return false;
  shown = day;
  return true;
}

void ListModel::RangeInside(int newest, int oldest) {
  if (rangeA < newest) {
    rangeA = newest;
    lineRedraw = true;
  } else if (rangeB < oldest) {
    rangeB = oldest;
    lineRedraw = true;
  }
}

int ListModel::RelatedOption(int which) const {
  std::string pair = master.putCall;
  // Padding to 8 keeps the substr for product 2, at offset 4, in range when the master's text is
  // short.
  pair.resize(8, ' ');
  const int option = CodeIndex(pair.substr(static_cast<std::size_t>(which - 1) * 4, 4));
  if (option < 1) {
    ChkMsgBox(87, 3);
    return 0;
  }
  return option;
}

bool ListModel::LinesKey(int key, const std::function<void()>& toggle, const std::function<void(FitPixels)>& fitTo,
                         const std::function<FitPixels()>& fit) {
  if (key == KeyCodes.Menu) {
    if (toggle) toggle();
  } else if (key == '*') {
    // fit() is evaluated only when there is a fitTo to receive it; the key counts as handled
    // either way.
    if (fitTo) fitTo(fit());
  } else {
    return false;
  }
  return true;
}

void ListModel::Step(const StepKey& s) {
  if (s.day != 0)
    DayStep(s.day);
  else if (s.product != 0)
    ProductStep(s.product);
  else if (s.related != 0)
    Related(s.related);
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
  // hooks is this call's own copy, so a Message hook set by the caller is replaced here.
  hooks.Message = [this](int message) {
    if (msg_) MsgLineShow(message, *msg_);
  };
  const ListRunResult result = ListRunDays(run, hooks);
  // Leaving here drops the run's range and file name, so the model keeps those it had before.
  if (result == ListRunResult::NoRights || result == ListRunResult::Cancelled) return;
  rangeA = run.a;
  rangeB = run.b;
  outName = run.name;
  fun.Lost();
  lineRedraw = true;
}

}  // namespace zano
