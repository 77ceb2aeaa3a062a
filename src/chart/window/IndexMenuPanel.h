#pragma once
// The chart window's indicator settings panel "PictureMenu", placed on the chart area:
// for one entry of the indicator list, which of its lines are drawn and with which
// periods, or, for the contract-month entry, which contract month the chart follows.
// It works on the window's working tables (ChartState::words and days) directly: OK
// applies the page to the words and asks a redraw, a period edit goes straight into the
// period tables, and both last until the tables are read again. Saving is 記憶(&0).
//
// What the window does with it:
//   - creates it once on its chart area:
//       IndexMenuPanel(grph0, state_, tables_, hooks)
//     with hooks.redraw = Redraw(mask, load), hooks.store = IndexMenuWrite(state_, choice)
//     (telling the user when it fails), hooks.closed = its OK/閉じる buttons back as
//     default and cancel, the threshold test panel hidden and the chart area focused;
//     hooks.testPanel shows its threshold test panel at TestPlace(its height) or hides it;
//     hooks.loadPanelShown / loadSpeed its read panel; hooks.applied runs MenuCheckSync.
//   - calls MenuShow(indicator, month) from its keys, mouse, pop-up menu, the frame's
//     chart menus and a click on a legend label (month −1 there).
// On the settings-panel shell (SettingsPanel), which gives the frame, the button row and
// its keys; this panel adds the page, the period edit and what its buttons do.
#include "panels/DrawPanels.h"
#include "text/SaveList.h"
#include "redraw/GrphDraw.h"
#include "window/IndicatorPage.h"
#include "window/SettingsPanel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zano {

// What 記憶(&0) saves: the selected indicator (0 the contract-month entry) with the page's
// ticks.
struct IndexMenuChoice {
  int indicator = -1;
  bool shown = false;
  std::uint32_t lineBits = 0;  // bit k − 1 = line k
  int month = -1;              // the ticked month button, for indicator 0
};

struct IndexMenuHooks {
  // Apply and redraw: the redraw mask and whether the prices must be loaded again (a
  // changed contract month).
  std::function<void(int mask, bool load)> redraw;
  // 記憶(&0).
  std::function<void(const IndexMenuChoice& choice)> store;
  // ｷｬﾝｾﾙ: the panel is hidden; the window takes the keys back.
  std::function<void()> closed;
  // Line 1 ticked (true) or unticked (false): the threshold test panel is shown at
  // TestPlace(its height) or hidden.
  std::function<void(bool shown)> testPanel;
  // While the read panel shows, OK steps the load speed instead.
  std::function<bool()> loadPanelShown;
  std::function<void()> loadSpeed;
  // After OK applied the words: the frame's chart menu ticks follow the words.
  std::function<void()> applied;
  // An indicator's entry filled the page: the threshold test panel loads its rule.
  std::function<void(int indicator)> filled;
};

class IndexMenuPanel : public SettingsPanel {
 public:
  IndexMenuPanel(QWidget* parent, ChartState& state, PanelTables& tables, IndexMenuHooks hooks);
  ~IndexMenuPanel() override;

  // Opens the panel on `indicator` (1 .. 35), or on the contract-month entry with month
  // button `month` ticked (when 0 .. 16) for 0.
  void MenuShow(int indicator, int month = -1);
  // The selected entry's indicator, -1 when none.
  int Indicator() const;

  // Line box `line` got the focus: true when its period can be edited; 変更(&1) follows.
  bool EditOffer(int line);
  // 変更(&1): the period box is shown over the line and focused.
  void EditOpen();
  // The period box lost the focus: its value (0 .. 999, digits only; empty is 0) becomes
  // the line's period number and the number in its period text. False, and nothing
  // changed, for any other text or with no line offered.
  bool EditCommit();

  // The line boxes 2 .. 16 unticked, then those of `lines` ticked (a search's best
  // places); nothing is applied or saved until OK or 記憶(&0).
  void TickLines(const std::vector<int>& lines);
  // Line 1's box, which opens the threshold test panel.
  bool TestTicked() const;

  // OK, ｷｬﾝｾﾙ and 記憶(&0).
  void Ok();
  void Cancel();
  void Store();
  IndexMenuChoice Choice() const;

  // Where the threshold test panel of `height` pixels goes: directly below this panel,
  // overlapping its bottom edge, with the same left and width.
  QRect TestPlace(int height) const;

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void Fill();

  ChartState& s_;
  PanelTables& t_;
  IndexMenuHooks hooks_;
  std::unique_ptr<IndicatorPage> page_;
  int editLine_ = 0;  // the line the period box was offered for, 0 none
  bool committing_ = false;
  MenuRow row_;
};

// 記憶(&0) of the panel: the choice into the product's chart settings (the overlay set in
// overlay mode) and, for an indicator, its period texts and conditions into the period's
// DAYS file, both in one commit (IndicatorSettingsSave). Failed: nothing changed (also
// when the indicator's DAYS record could not be read at the window's load); Incomplete:
// the next start finishes the commit.
SaveListStatus IndexMenuWrite(ChartState& state, const IndexMenuChoice& choice);

}  // namespace zano
