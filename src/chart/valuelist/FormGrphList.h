#pragma once
// The value list "指数" of a chart window: the values of every series the chart draws,
// one column per shown bar, in up to three grids kept in step (price panel, indicator
// panel, trading panel); search conditions that mark cells green; F7 prints and F8 writes
// a date range of the grids. The chart drives it: GrphListLink, which the chart holds,
// opens the window at the first drawing pass with 指数 ticked, feeds it after every pass
// while 指数 stays ticked and closes it with the chart. The grids' logic is GrphList's.
#include "load/ProcGRPH.h"
#include "redraw/GrphDraw.h"
#include "valuelist/GrphList.h"
#include "windows/EditTarget.h"
#include "windows/ListWindowShell.h"

#include <QPointer>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zano {

class Grid;

class FormGrphList : public ListWindowShell, public EditTarget {
 public:
  // What the list does to its chart.
  struct Owner {
    // The chart's 指数 box takes this value: ﾁｬｰﾄに連動 clicked, or false when the list
    // closes.
    std::function<void(bool ticked)> SetIndex;
    // The list has closed: its chart takes the focus back (the frame would otherwise
    // activate whichever window was opened before it).
    std::function<void()> Closed;
  };

  // The load: the chart opener's rights level, period, product and date.
  explicit FormGrphList(const GrphOpenArgs& args, QWidget* parent = nullptr);

  void SetOwner(Owner owner) { owner_ = std::move(owner); }
  // A drawing pass of the chart: its caption, the grids filled from the pass's value rows
  // with the selection on the cursor's bar, the grids laid out. ﾁｬｰﾄに連動, which the chart
  // copies into 指数.
  bool Pass(const ChartState& state, const PanelTables& tables);
  // The chart's cursor moved to the bar of `cursorDate`: the grids scroll to it and select
  // from it to the marked bar's column (`markedDate`, 0 without a marked bar).
  void CursorAt(std::int32_t cursorDate, std::int32_t markedDate = 0);
  // ﾁｬｰﾄに連動 (CheckGrph).
  bool Linked() const;

  // Key commands: F7 prints, F8 writes the output file; every key refreshes the lines.
  void GrphListKey(int code, int shift);
  // The message line and the function-key line.
  void GrphListGot();
  void FunSet(int shift) override;

  // The grids as they stand (pages 1 .. 3 at 0 .. 2).
  GrphListGrids Grids() const;
  Grid* PageGrid(int page) const { return grids_[static_cast<std::size_t>(page - 1)]; }
  const std::string& OutputFile() const { return outFile_; }
  std::int32_t OutputBase() const { return baseDate_; }
  const std::string& KeyStem() const { return stem_; }
  const CellScreen& MessageCells() const { return *msgCells_; }

  // The frame's コピー: the focused grid's selection.
  Copied EditCopy() override;

 protected:
  void Command(int code, int shift) override { GrphListKey(code, shift); }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void FirstShown() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Output(bool toFile, int shift);
  // Runs `change` on copies of the grids and shows the result.
  template <class F>
  void Change(F&& change);
  void Layout();
  // The search conditions.
  std::string BuiltLine() const;
  void AddClicked();
  void ReplaceClicked();
  void DeleteClicked();
  void ListClicked();
  void CodeClicked();
  void SeekClicked();
  void SeekButtons(bool enabled);

  Owner owner_;
  int level_ = 0;
  int span_ = 0;
  int record_ = 0;
  std::string code_;
  std::string stem_;
  std::int32_t baseDate_ = 0;
  std::string outFile_;
  int funShift_ = -1;  // the Shift state the function-key line was drawn for
  bool pushing_ = false;

  QWidget* hand_ = nullptr;
  QWidget* pictureSeek_ = nullptr;
  QListWidget* listSeek_ = nullptr;
  QComboBox* comboCode_ = nullptr;
  QComboBox* comboCase_ = nullptr;
  QLineEdit* textData_ = nullptr;
  QPushButton* command1_ = nullptr;  // 追加
  QPushButton* command4_ = nullptr;  // 修正
  QPushButton* command2_ = nullptr;  // 削除
  QPushButton* commandSeek_ = nullptr;
  std::array<Grid*, 3> grids_{};
  QWidget* pictureMsg_ = nullptr;
  QCheckBox* checkGrph_ = nullptr;
};

// The chart's hold on its value list: the window is made when the chart first draws with
// 指数 ticked, made again after the user closed it, and closed with the chart.
class GrphListLink {
 public:
  GrphListLink(const GrphOpenArgs& args, FormGrphList::Owner owner);
  ~GrphListLink();
  GrphListLink(const GrphListLink&) = delete;
  GrphListLink& operator=(const GrphListLink&) = delete;

  // After a drawing pass with 指数 ticked: opens the window when it is not open and feeds
  // it the pass's value rows (the first overlay pass, which draws the kept chart, is passed
  // over). ﾁｬｰﾄに連動, which the chart copies into 指数.
  bool Pass(const ChartState& state, const PanelTables& tables);
  // The chart's cursor or its marked bar moved: the grids follow.
  void CursorMoved(const ChartState& state);
  // The chart unloads: the window closes without touching the chart.
  void Close();
  FormGrphList* Window() const { return window_; }

 private:
  GrphOpenArgs args_;
  FormGrphList::Owner owner_;
  QPointer<FormGrphList> window_;
};

}  // namespace zano
