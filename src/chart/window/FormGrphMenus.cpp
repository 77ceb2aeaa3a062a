// The frame's menus as the chart window uses them: its chart menus set at activation, a
// click on a chart item, the drawing tools' pop-up of the right button, and the edit
// menu's copy.
#include "window/FormGrph.h"

#include "Picture.h"
#include "Seams.h"
#include "program/FrameState.h"
#include "windows/FormHelpers.h"
#include "window/GrphMenus.h"
#include "style/LineStyle.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>

namespace zano {

// ---- The frame's chart menus --------------------------------------------------------------------

void FormGrph::Activate() {
  if (unloaded_) return;
  activated_ = true;
  WindowActivate(this, false, true, false);
  GrphMenuList();
  if (Frame().GrphMenuShow) Frame().GrphMenuShow(true);
  QPointer<FormGrph> self(this);
  Frame().ChartMenuChanged = [self] {
    if (self) self->MenuChanged();
  };
  GrphDraw(state_, *this);
  MenuCheckSync(state_, Frame().SetMenuTick);
  // The chart area takes the keys: the arrows move the cursor rather than a control's.
  grph0_->setFocus();
}

void FormGrph::MenuChanged() {
  if (unloaded_ || !Frame().MenuTick) return;
  const auto ticked = [](const char* item) { return Frame().MenuTick(item); };
  const MenuChange change = GrphMenuDiff(state_, Frame().MenuTick);
  const bool showPanel = ticked("MenuGrphMode_3");
  const bool memo = ticked("MenuGrphMode_4");
  const bool overlay = state_.overlay;
  grph0_->setFocus();
  if (change.kind == MenuChange::Month) {
    if (showPanel) return;
    state_.words[0] = change.value;
    if (memo && !LineWriteShown(state_.span, state_.product, overlay, 0, false, change.value, state_.working))
      tellUser(QStringLiteral("チャート表示"), QStringLiteral("設定を記憶できませんでした。"), MbExclamation);
    Redraw(7, true);
    return;
  }
  if (change.kind != MenuChange::Indicator) return;
  auto& word = state_.words[static_cast<std::size_t>(change.value)];
  word = change.shown ? (word | 0x80) : (word & ~0x80);
  // 設定を表示する: an indicator switched on opens its settings instead of drawing.
  if (showPanel && change.shown) {
    indexMenu_->MenuShow(change.value);
    return;
  }
  LineOrderSet(0, 0, change.value, std::span<std::int32_t>(state_.words.data(), state_.words.size()),
               std::span<const int>(ZanoFrame().IndexValue1.data(), ZanoFrame().IndexValue1.size()));
  if (memo && !LineWriteShown(state_.span, state_.product, overlay, change.value, change.shown, 0, state_.working))
    tellUser(QStringLiteral("チャート表示"), QStringLiteral("設定を記憶できませんでした。"), MbExclamation);
  // サヤ needs the closes of every contract month, which only a load with it shown reads;
  // the prices are read again, the settings (with this change) are kept.
  if (change.value == 22 && change.shown) state_.reload = state_.funRefresh = true;
  Redraw(7);
}

void FormGrph::ToolPopup() {
  if (!Frame().GrphPop || !Frame().MenuTick || !Frame().SetMenuTick) return;
  struct Tool {
    int indicator;
    int* anchor;
  };
  const Tool tools[6] = {{19, &tables_.riseAngleDate}, {20, &tables_.fallAngleDate}, {33, nullptr},
                         {34, nullptr},                {21, &state_.referenceDate}, {35, &tables_.pentagonDate}};
  const int date = state_.cursor >= 0 && static_cast<std::size_t>(state_.cursor) < state_.bars.BarDate.size()
                       ? state_.bars.BarDate[static_cast<std::size_t>(state_.cursor)]
                       : 0;
  const auto item = [](int i) { return "GrphPopLine_" + std::to_string(i); };
  for (int i : {0, 1, 4}) Frame().SetMenuTick(item(i), date > 0 && *tools[i].anchor == date);
  std::array<bool, 6> before{};
  for (int i = 0; i < 6; ++i) before[static_cast<std::size_t>(i)] = Frame().MenuTick(item(i));
  Frame().GrphPop();
  int chosen = -1;
  for (int i = 0; i < 6 && chosen < 0; ++i)
    if (Frame().MenuTick(item(i)) != before[static_cast<std::size_t>(i)]) chosen = i;
  if (chosen < 0) return;
  const Tool& t = tools[chosen];
  const bool on = Frame().MenuTick(item(chosen));
  if (t.anchor) *t.anchor = on ? date : 0;
  auto& word = state_.words[static_cast<std::size_t>(t.indicator)];
  word = on ? ((word | 0x80) & ~0x100) : (word & ~0x80);
  // The frame's ticks follow the tool at once: the next menu choice compares them with the
  // chart's switches, and a stale tick would be taken for the user's choice.
  MenuCheckSync(state_, Frame().SetMenuTick);
  if (on && Frame().MenuTick("MenuGrphMode_3")) {
    indexMenu_->MenuShow(t.indicator);
    return;
  }
  LineOrderSet(0, 0, t.indicator, std::span<std::int32_t>(state_.words.data(), state_.words.size()),
               std::span<const int>(ZanoFrame().IndexValue1.data(), ZanoFrame().IndexValue1.size()));
  if (Frame().MenuTick("MenuGrphMode_4") &&
      !LineWriteShown(state_.span, state_.product, state_.overlay, t.indicator, on, 0, state_.working))
    tellUser(QStringLiteral("チャート表示"), QStringLiteral("設定を記憶できませんでした。"), MbExclamation);
  const int group = t.indicator < static_cast<int>(ZanoFrame().IndexValue1.size())
                        ? ZanoFrame().IndexValue1[static_cast<std::size_t>(t.indicator)]
                        : 0;
  Redraw(group == 2 ? 2 : group == 3 ? 4 : 1);
}

// ---- Edit menu ----------------------------------------------------------------------------------

EditTarget::Copied FormGrph::EditCopy() {
  Copied c;
  // The result list's selected lines when it has the focus; else the chart's picture.
  if (signPanel_->ResultList()->hasFocus()) {
    c.text = ListCopy(*signPanel_->ResultList(), false);
    return c;
  }
  QCoreApplication::processEvents();
  c.image = grph0_->grab().toImage();
  return c;
}

}  // namespace zano
