#pragma once
// The export windows, all modal:
//   FormData "データの出力": output folder, file-name form, period, format and the groups
//     with their ranges;
//   FormDataFile "データの出力ファイル": the date and contract-month forms of file names;
//   FormDataLine "データの出力中": the progress window that runs the export (ProcDATA).
// And RangeBox, the number box with its spin button that the range rows of this window
// and of the data maintenance window are made of.
#include "export/ProcDATA.h"

#include <QDialog>
#include <QObject>
#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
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

class FormDataLine : public QDialog, public DataView {
 public:
  explicit FormDataLine(const DataRequest& request, QWidget* parent = nullptr);
  ~FormDataLine() override;

  // Runs the export once, tells of any troubles and closes the window; its first showing
  // calls it.
  void Run();
  const DataOutcome& Outcome() const { return outcome_; }

  bool Cancelled() const override;
  void SetSource(const std::string& text) override;
  void SetTarget(const std::string& text) override;
  void SetProgress(int value, int maximum) override;
  void Yield() override;
  void PauseTimers(bool paused) override;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  DataRequest request_;
  DataOutcome outcome_;
  bool ran_ = false, running_ = false;
  QProgressBar* ProgressBar1;
  QLabel* Label2;
  QLabel* Label3;
  QPushButton* Command1;
};

// The opener of the frame's データ出力: FormData, modal.
void DataShow();

}  // namespace zano
