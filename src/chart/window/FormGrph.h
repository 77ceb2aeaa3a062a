#pragma once
// The chart window "チャート表示": one product's bars of one period in a price panel and
// up to two lower panels, the pattern strip, the bottom buttons and the load panel. Any
// number may be open at once; each keeps its own bars, sizes, palette and settings keys.
// Drawing is GrphDraw's: the window only sets state and calls it.
#include "frame/DrawFrame.h"
#include "load/ProcGRPH.h"
#include "panels/DrawPanels.h"
#include "redraw/GrphDraw.h"
#include "window/CursorMarksView.h"
#include "window/GrphKeys.h"
#include "window/IndexMenuPanel.h"
#include "signal/SignTest.h"
#include "window/SignPanel.h"
#include "window/SizeMenuPanel.h"
#include "window/TestPanel.h"
#include "valuelist/FormGrphList.h"
#include "screen/WindowList.h"
#include "windows/EditTarget.h"

#include <QFrame>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace zano {

class DateBox;

class ReadPanel;

class PictureWidget;

class FormGrph : public QWidget, public ListedWindow, public EditTarget, public ChartHost, public DownView {
  Q_OBJECT
 public:
  explicit FormGrph(const GrphOpenArgs& args, QWidget* parent = nullptr);
  ~FormGrph() override;

  ChartState& state() { return state_; }
  // The settings-key stem: "Grph" + code, or "Grph-" + code for a window per product.
  const std::string& KeyStem() const { return stem_; }
  const CellScreen& ChartCells() const { return *cells0_; }
  PictureWidget* Panel(int index) const { return grph_[static_cast<std::size_t>(index)]; }

  // Sets the redraw mask (and a load) and redraws.
  void Redraw(int mask, bool load = false);
  // The load panel's speed button: 通常表示 → 高速表示; 高速表示 or 超速表示 → 強制表示 and
  // the panel hidden.
  void LoadSpeed();
  // What activation does: the frame's chart menus, then the redraw (the first one loads).
  void Activate();
  // True while prices load: the window refuses to close.
  bool Loading() const { return loading_; }

  // EditTarget: the chart picture.
  Copied EditCopy() override;

  // ChartHost and LoadView.
  ChartSurface& Surface() override { return surface_; }
  CellScreen* FunLine() override { return funCells_.get(); }
  bool RefreshEnabled() const override;
  void SetRefreshEnabled(bool enabled) override;
  bool CloseEnabled() const override;
  void SetCloseEnabled(bool enabled) override;
  void SetBusy(bool busy) override;
  void SetCaption(const std::string& caption) override;
  void SetScroll(const FrameResult& frame, int scroll) override;
  void SetSpeedCaption(const std::string& caption) override;
  std::string SpeedCaption() const override;
  void SetLoadPanelVisible(bool visible) override;
  bool LoadPanelVisible() const override;
  // The chart area has the focus (its focus marks show): typed commands are the chart's.
  bool ChartFocused() const { return lineForeY_ && !lineForeY_->isHidden(); }
  CellScreen* MessageLine() override { return msgCells_.get(); }
  int ScaleWidth() const override { return width(); }
  void ScrollReset() override;
  void ScrollRange(int min, int largeChange) override;
  void Yield() override;
  void LoadRunning(bool running) override { loading_ = running; }
  void SetInfo(const std::string& text) override;
  void FunSet(ChartState& state) override;
  void DrawPanels(ChartState& state) override;
  bool SignalPanelShown() const override { return signRoom_; }
  bool SignalResultsShown() const override;
  PanelTables& tables() { return tables_; }
  // A chart item of the frame's menus was clicked: the first difference between the
  // ticks and the chart is applied.
  void MenuChanged();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Place();
  void Layout();
  // Places the option boxes of the bottom strip for a window `windowWidth` wide; returns
  // the strip's height.
  int PlaceOptions(int windowWidth);
  void LinesShown(bool shown);
  void PatternClicked();
  // The frame's chart menus ticked as this chart's settings stand, when it is the chart
  // they belong to: after every read of the settings, so that the next menu choice is
  // compared with what is drawn.
  void MenuSync();
  void PatternTyped();
  void PatternSaveClicked();
  void PatternDeleteClicked();
  void Refresh();
  void CloseClicked();
  // The readout and the cursor marks of the bar under the cursor, without a redraw.
  void CursorMoved();
  void MarksUpdate(ChartState& s) override;
  GrphKeyHost KeyHost();
  // The right button's drawing tools: GrphPop's ticks against the tools' anchors.
  void ToolPopup();
  void PointerMoved(const QPoint& at);
  QWidget* Outer() const;
  // The signal test: its panel's hooks, the test in a drawing pass (step 17), 記憶, a
  // click on a trade row, and one run of the automatic search.
  SignPanelHooks SignHooks();
  SignChart SignChartOf(const ChartState& s);
  SignSettings SignSettingsOf(const ChartState& s) const;
  void SignStep(ChartState& s);
  // The marks and the summary of the last test, after the readout: a summary moved over
  // the legends of a narrow chart stays in front of their values.
  void SignSummaryShow(const ChartState& s);
  void SignStore();
  void SignTradeClicked(const std::string& row);
  void SignSearchRun();
  bool SignSearchEnded();
  // 検索開始 of the threshold test panel, for the indicator of the settings panel.
  void ThresholdSearchClicked();

  ChartState state_;
  PanelTables tables_;
  std::array<QLabel*, 3> label1_{};  // 1 the highest high's date, 2 the lowest low's
  std::array<QPoint, 3> labelHome_{};  // where the pass put them, beside their bars
  ChartSurface surface_;
  PictureWidget* funLine_ = nullptr;
  PictureWidget* msgLine_ = nullptr;
  std::unique_ptr<CellScreen> funCells_, msgCells_, cells0_;
  QScrollBar* hScroll_ = nullptr;
  PictureWidget* grph0_ = nullptr;
  QFrame* lineForeX_ = nullptr;  // focus marks, shown while the chart area has the focus
  QFrame* lineForeY_ = nullptr;
  static constexpr int kFocusLine = kAreaMark;
  std::array<PictureWidget*, 5> grph_{};
  QWidget* strip_ = nullptr;  // PictureMsg(0)
  QCheckBox* checkNazo_ = nullptr;
  QCheckBox* check1_ = nullptr;
  QCheckBox* check3_ = nullptr;
  QCheckBox* check2_ = nullptr;
  QCheckBox* checkLine_ = nullptr;
  QComboBox* comboLine_ = nullptr;
  std::array<QPushButton*, 2> commandDays_{};
  std::array<QPushButton*, 3> commandEsc_{};
  QLabel* labelInfo_ = nullptr;
  ReadPanel* pictureRead_ = nullptr;
  GrphKeyState keys_;  // the function keys' default page and key mode
  std::unique_ptr<CursorMarksView> marks_;
  IndexMenuPanel* indexMenu_ = nullptr;  // PictureMenu, the indicator settings
  SizeMenuPanel* sizeMenu_ = nullptr;    // PictureSize, the price scale
  QLabel* labelData_ = nullptr;          // LabelData: date and price under the pointer
  DateBox* dateBox_ = nullptr;           // PictureDate: a new chart date
  MeasureLine* line3_ = nullptr;
  SignPanel* signPanel_ = nullptr;       // PictureSeek, the signal test
  TestPanel* testPanel_ = nullptr;       // PictureTest, the threshold test
  ResultTables thresholdResults_;        // its listing per indicator
  SignDays thresholdDays_;               // the month files its trades read
  std::unique_ptr<GrphListLink> valueList_;  // the value list "指数"
  GrphOpenArgs args_;                    // what the chart was opened with; the value list copies it
  // What the automatic search's runs share: the chart as it was when the search began,
  // its signals, and the month files read.
  struct SignSearch {
    BarSet bars;
    IndexValueTable values;
    SignMarkTable marks;
    SignChart chart;
    SignSignals pass;
    SignDays days;
  };
  std::unique_ptr<SignSearch> search_;
  std::vector<std::string> signRows_;    // the last run's result rows, for the summary
  bool signNoMargin_ = false;
  std::string stem_;
  int loadsSeen_ = -1;                   // the load whose signal defaults the panel shows
  std::string lastSignError_;
  bool loading_ = false;
  bool signRoom_ = false;                // the signal panel takes its room from the chart area
  bool placed_ = false;
  bool activated_ = false;
  bool unloaded_ = false;
};

// The chart opener's creator: a new chart window from the opening values, shown in the
// frame.
QWidget* GrphCreate(const GrphOpenArgs& args);
// Hides the frame's chart menus unless the window activated last is a chart that is
// still active.
void GrphMenuHideUnlessChart();
// Registers the creator with the chart opener.
void ChartWindowInstall();

}  // namespace zano
