#pragma once
// The indicator-scan window "指数": the scan table of one product or of a list of
// products in a grid, its two function-key sets, the range presets and the pattern box on
// the bottom bar, the date panel, the read panel the loader shows, and the print and file
// output of the table's selected rows. The scan itself (settings, product walk, columns
// and rows) is the engine of chartdata/scan; the window drives it and shows its table.
// Several may be open at once.
#include "load/LoadView.h"
#include "load/ProcGRPH.h"
#include "program/Openers.h"
#include "scan/ScanRun.h"
#include "windows/EditTarget.h"
#include "windows/ListWindowShell.h"

#include <QElapsedTimer>
#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace zano {

class ReadPanel;

class DateBox;
class Grid;
class SortPanel;

class FormSort : public ListWindowShell, public EditTarget, public LoadView, public DownView {
 public:
  explicit FormSort(const SortOpenArgs& args, QWidget* parent = nullptr);

  SortState& state() { return s_; }
  const std::string& Code() const { return code_; }
  const ScanTable& table() const { return table_; }
  // "Sort" + code, or "Sort-" + code in multi-window mode: the stem of the placement keys.
  const std::string& KeyStem() const { return stem_; }

  // Every key command; `shift` as KeyShiftState gives it.
  void SortKey(int code, int shift);
  // The run the window asks of the engine after every command.
  void Run();
  void FunSet(int shift) override;
  // The speed button of the read panel.
  void LoadSpeed();

  Copied EditCopy() override;

  // LoadView: what the loader shows while it reads.
  void SetSpeedCaption(const std::string& caption) override;
  std::string SpeedCaption() const override;
  void SetLoadPanelVisible(bool visible) override;
  bool LoadPanelVisible() const override;
  CellScreen* MessageLine() override { return msgCells_.get(); }
  int ScaleWidth() const override { return width(); }
  void ScrollReset() override {}
  void ScrollRange(int, int) override {}
  void Yield() override;
  void LoadRunning(bool running) override;

  // DownView: what a download for 更新(&R) shows.
  bool CloseEnabled() const override;
  void SetInfo(const std::string& text) override;
  void SetBusy(bool busy) override;

 protected:
  void Command(int code, int shift) override { SortKey(code, shift); }
  void LineCommand(int code, const QMouseEvent& click) override;
  KeyTake KeyFirst(QKeyEvent& event, int code, int shift) override;
  void FirstShown() override;
  void MsgLineDraw() override;
  // The table's range on the message line, in place of what it said.
  void DrawRange();
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Step(int direction);
  void Period(int span);
  void ModeStep(bool backward);
  void Output(bool toFile, int shift);
  void Refresh();
  // 閉じる, or the window's close, while a scan runs: its panel goes down, 閉じる is
  // disabled until the scan has seen it, and the stop is that scan's.
  void StopScan();
  void PresetsFill();
  void PatternsFill();
  // The pattern box as wide as its names need, its buttons and the info label after it.
  void PlacePatternBox();
  void PatternSaveClicked();
  void PatternDeleteClicked();
  void ShowTable();
  void PanelShow(int indicator, int month);
  void MonthPage();
  int CurrentBarDate() const;

  SortState s_;
  // The window's own product: the run leaves the state's product and code on the last
  // product it scanned, so stepping and the news key go by these.
  std::string code_;
  CodeRec product_;
  ScanTable table_;
  std::vector<ScanColumn> columns_;
  ScanHooks hooks_;
  int level_ = 0;
  std::int32_t baseDate_ = 0;
  std::string outFile_;
  std::string stem_ = "Sort";
  bool multi_ = false;
  int funDefault_ = 1, funDrawn_ = 0;
  bool funRedraw_ = true;
  bool rangeShown_ = false;  // the message line shows the table's range
  bool loading_ = false;
  // The user stopped the scan whose loads are running; each scan starts with none.
  bool stopAsked_ = false;
  // A run is under way; a run was asked for meanwhile, and the flags it set.
  bool running_ = false, again_ = false, againDirty_ = false, againRescan_ = false;
  // A scan is about to begin: what the user did before it is being taken.
  bool starting_ = false;
  int againRedraw_ = 0;
  bool outputRunning_ = false;
  bool stopOutput_ = false;
  QElapsedTimer yieldClock_;

  QWidget* hand_ = nullptr;
  Grid* grid_ = nullptr;
  QFrame* pictureMsg_ = nullptr;
  QComboBox* comboMax_ = nullptr;
  QComboBox* comboMin_ = nullptr;
  QComboBox* comboLine_ = nullptr;
  std::array<QPushButton*, 2> commandDays_{};
  QLabel* labelKara_ = nullptr;
  QLabel* labelInfo_ = nullptr;
  ReadPanel* pictureRead_ = nullptr;
  SortPanel* panel_ = nullptr;
};

// Registers the scan window's creator with SortShow.
void SortWindowInstall();

}  // namespace zano
