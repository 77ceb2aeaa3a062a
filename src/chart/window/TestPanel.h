#pragma once
// The chart window's threshold test panel "PictureTest": the rule of the indicator chosen
// in the settings panel, a sell row and a buy row of one or two conditions, 検索開始
// ("Command4") and the indicator's listing "ListTest_0" (the test panels' shared result
// list, ResultList.h). The buy row's thresholds are never
// shown: each takes the sell row's threshold of its index whenever that box loses the
// focus. A row's second condition shows while its link is かつ or または.
//
// The panel edits nothing by itself: the window loads it from the condition tables when an
// indicator is chosen and stores it back for 検索開始 (and through the settings panel's
// 記憶). Also here: the window's side of the search (the test picture laid over the
// indicator's panel, each candidate drawn on it, the best places ticked in the settings
// panel).
#include "panels/DrawPanels.h"
#include "signal/ThresholdTest.h"
#include "window/AreaPanel.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zano {

class IndexMenuPanel;
class PictureWidget;

struct TestPanelHooks {
  std::function<void()> search;  // 検索開始
};

class TestPanel : public AreaPanel {
 public:
  explicit TestPanel(QWidget* parent, TestPanelHooks hooks = {});

  // The rule the boxes show (the buy thresholds those of the hidden boxes).
  ThresholdRule Rule() const;
  // Fills the boxes; an operator or link outside its list leaves that box as it was.
  void SetRule(const ThresholdRule& rule);
  // The indicator's rule from the condition tables, and back into them.
  void Load(const DaysTables& t, int indicator);
  void Store(DaysTables& t, int indicator) const;

  // ListTest_0: the lines from the last to the first.
  void ShowResults(const std::vector<std::string>& lines);
  // The panel at `place`, no taller than the chart area leaves it below place's top.
  void PlaceAt(const QRect& place) override;
  // The key ",": the panel at the top of the chart area, or apart from the panels shown
  // there.
  void GrphCalc();
  // Line 1 ticked in the settings panel: the panel at `under` (directly under that panel),
  // or where "," opens it when the area has no room there.
  void OpenUnder(const QRect& under);
  // 検索開始, as its button does; refused while a search runs.
  void Search();
  bool Searching() const { return searching_; }

  QSize sizeHint() const override;
  // The panel's height at `width`: its rows' second conditions go under their first ones
  // where they do not fit beside them.
  int HeightFor(int width) const;

 protected:
  // Its list gives up part of its lines where the area is short.
  int LeastHeight(int width) const override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LinkShown();
  int CaseWidth() const;
  int EndWidth() const;
  bool SecondBeside(int width) const;

  TestPanelHooks hooks_;
  bool searching_ = false;
  std::array<QLineEdit*, 2> textTestMin_{}, textTestMax_{}, textDataMin_{}, textDataMax_{};
  std::array<QComboBox*, 2> comboCaseMin_{}, comboCaseMax_{};
  QComboBox* comboEndMin_ = nullptr;
  QComboBox* comboEndMax_ = nullptr;
  QLabel* labelTestMin_ = nullptr;
  QLabel* labelTestMax_ = nullptr;
  QLabel* label4_ = nullptr;
  QPushButton* command4_ = nullptr;
  QListWidget* listTest_ = nullptr;
};

// Draws the lines just computed for a candidate (line `line`, periods as SignLine gets
// them) with the indicator's own draw routine on `on`, which lies exactly over the panel
// that shows the indicator.
void ThresholdDrawLine(const PassContext& pass, int indicator, int line, const std::array<int, 3>& periods,
                       const PanelTables& tables, Picture& on);

// What 検索開始 borrows from its window.
struct ThresholdSearchWindow {
  ChartState* state = nullptr;
  ChartSurface* surface = nullptr;
  std::array<PictureWidget*, 4> grph{};  // Grph(0), the test picture, and the panels 1 .. 3
  IndexMenuPanel* menuPanel = nullptr;   // PictureMenu: the best places are ticked there
  TestPanel* panel = nullptr;
  ResultTables* results = nullptr;
  SignChart chart;                       // the signal test's view of the chart
  SignSettings settings;                 // and its panel's settings
};
// 検索開始 for `indicator`: the boxes stored into the condition tables; for an indicator
// or mode the search does not apply to, the user is told so and nothing else happens.
// Otherwise the indicator's listing is emptied, the search runs over a copy of the bars
// (a redraw during its event-loop turns may load others) with each candidate drawn on
// Grph(0) over the indicator's panel and a turn of the event loop after each, then
// Grph(0) is hidden, the best places are ticked and the listing shown.
ThresholdSearchResult ThresholdSearchRun(const ThresholdSearchWindow& window, int indicator);

}  // namespace zano
