#pragma once
// The export windows, all modal:
//   FormData "データの出力": output folder, file-name form, period, format and the groups
//     with their ranges;
//   FormDataFile "データの出力ファイル": the date and contract-month forms of file names;
//   FormDataLine "データの出力中": the progress window that runs the export (ProcDATA).
// And what this window and the data maintenance window are both made of: RangeBox, the
// number box with its spin button, the group rows of those boxes, the bottom buttons and
// the progress window of a run.
#include "export/ProcDATA.h"

#include <QDialog>
#include <QObject>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace zano {

// A number box and its spin button (`min` .. `max`, the up arrow increasing). Moving the
// spin writes its value into the box, selected, and focuses the box when enabled;
// leaving the box takes a number within the range into the spin without writing back,
// and puts the spin's value back for anything else.
class RangeBox : public QObject {
 public:
  RangeBox(QWidget* parent, const QString& boxName, const QString& rollName, int min, int max);
  QLineEdit* box() const { return box_; }
  QScrollBar* roll() const { return roll_; }
  int value() const;
  void setValue(int value);  // the spin and the box
  void setEnabled(bool enabled);

 private:
  void Leave();
  QLineEdit* box_;
  QScrollBar* roll_;
};

// One group row: the check box, from-year, from-month, to-year, to-month and "詳細".
struct RangeRow {
  QCheckBox* check = nullptr;
  std::array<RangeBox*, 4> boxes{};  // TextY1, TextM1, TextY2, TextM2
  QPushButton* detail = nullptr;     // Command4
};
// Makes row k (control names suffixed "_k") into `grid` at `row`; ticking the box
// enables the row, "詳細" focuses the box. The row starts unticked and disabled.
RangeRow RangeRowMake(QWidget* parent, QGridLayout* grid, int row, int k, const QString& caption,
                      const QString& layout);

// A row's four boxes: from-year, from-month, to-year, to-month.
void RangeRowSet(RangeRow& row, const std::array<int, 4>& values);
std::array<int, 4> RangeRowValues(const RangeRow& row);
bool RangeRowTicked(const RangeRow& row);

// Every row's boxes from its range (fromYear, fromMonth, toYear, toMonth).
template <class Range, std::size_t N>
void RangeRowsSet(std::array<RangeRow, N>& rows, const std::array<Range, N>& ranges) {
  for (std::size_t k = 0; k < N; ++k)
    RangeRowSet(rows[k], {ranges[k].fromYear, ranges[k].fromMonth, ranges[k].toYear, ranges[k].toMonth});
}
// The rows ticked and the ranges their boxes hold.
template <class Range, std::size_t N>
void RangeRowsRead(const std::array<RangeRow, N>& rows, std::array<bool, N>& groups, std::array<Range, N>& ranges) {
  for (std::size_t k = 0; k < N; ++k) {
    groups[k] = RangeRowTicked(rows[k]);
    const std::array<int, 4> v = RangeRowValues(rows[k]);
    ranges[k] = {v[0], v[1], v[2], v[3]};
  }
}

// True when a group is ticked; else the user is told (message 120).
bool RangeGroupsChosen(std::span<const bool> groups);
// The ".." button of a folder box: the folder dialog, starting from the box's folder (from
// none when the box is blank), puts the folder chosen into the box.
void FolderButton(QPushButton* button, QLineEdit* box);

// The bottom row of the range windows: the saved-selection box "ComboMenu" with
// "Command3" 保存 and "Command5" 削除 (all off for now), then "Command1" OK, the default
// button, which calls `ok`, and "Command2" ｷｬﾝｾﾙ, which rejects the dialog.
QHBoxLayout* RangeButtons(QDialog* dialog, std::function<void()> ok);

// The progress window of a run over the ranges, modal: the bar "ProgressBar1" `barWidth`
// pixels wide, the labels "Label2" and "Label3" (starting with `labels`, UTF-8) and
// "Command1" ｷｬﾝｾﾙ, which (as Esc does)
// asks the run to stop at its next look. Its first showing runs the work once; the files
// that failed are then listed under `failed` ("%1" their count) and the window closes.
class RangeRunDialog : public QDialog {
 public:
  // Runs the work once, tells of any troubles and closes the window.
  void Run();
  void reject() override;

 protected:
  struct Troubles {
    int count = 0;
    std::vector<std::string> names;  // the first few
  };
  RangeRunDialog(QWidget* parent, const char* name, const char* title, int barWidth, const QString& failed,
                 std::array<const char*, 2> labels = {"", ""});
  virtual Troubles Work() = 0;
  void showEvent(QShowEvent* event) override;
  // ｷｬﾝｾﾙ was pressed.
  bool Stopping() const;
  void Progress(int value, int maximum);
  // Lets pending events run; pauses or resumes the frame's two timers.
  static void YieldEvents();
  static void FrameTimers(bool paused);

  QProgressBar* ProgressBar1;
  QLabel* Label2;
  QLabel* Label3;
  QPushButton* Command1;

 private:
  QString failed_;
  bool ran_ = false, running_ = false;
};

// The same window as the view `View` of its work (DataView, FileView): ｷｬﾝｾﾙ, the bar,
// the events and the frame's timers.
template <class View>
class RangeRunWindow : public RangeRunDialog, public View {
 public:
  bool Cancelled() const override { return Stopping(); }
  void SetProgress(int value, int maximum) override { Progress(value, maximum); }
  void Yield() override { YieldEvents(); }
  void PauseTimers(bool paused) override { FrameTimers(paused); }

 protected:
  using RangeRunDialog::RangeRunDialog;
};

class FormData : public QDialog {
 public:
  explicit FormData(QWidget* parent = nullptr);

  // The request the window's controls make (the forms of file names from the store).
  DataRequest Request() const;
  // The export window on the current request, modal; called by OK.
  void Ok();
  void done(int result) override;

 private:
  // Every group's range from these two dates.
  void FillRanges(int from, int to);
  void PeriodChosen();

  QLineEdit* TextName;
  QComboBox* ComboFile;
  std::array<QRadioButton*, 3> OptionDate{};
  std::array<QDateEdit*, 2> DTPicker{};
  QComboBox* ComboForm;
  std::array<RangeRow, kDataGroups> rows_{};
  int start_ = 0, end_ = 0;  // the period's dates (yyyymmdd)
};

class FormDataFile : public QDialog {
 public:
  explicit FormDataFile(QWidget* parent = nullptr);

 private:
  QComboBox* ComboDate;
  QComboBox* ComboTuki;
};

class FormDataLine : public RangeRunWindow<DataView> {
 public:
  explicit FormDataLine(const DataRequest& request, QWidget* parent = nullptr);

  const DataOutcome& Outcome() const { return outcome_; }

  void SetSource(const std::string& text) override;
  void SetTarget(const std::string& text) override;

 protected:
  Troubles Work() override;

 private:
  DataRequest request_;
  DataOutcome outcome_;
};

// The opener of the frame's データ出力: FormData, modal.
void DataShow();

}  // namespace zano
