#pragma once
// The data maintenance windows, both modal:
//   FormFile "データの保守": the operation, the other folder (the data CD or the backup
//     folder), the groups and their ranges;
//   FormFileLine "データの保守中": the progress window that runs the work (ProcFILE).
#include "export/FormData.h"
#include "maintenance/ProcFILE.h"

#include <QDialog>
#include <array>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zano {

class FormFile : public QDialog {
 public:
  explicit FormFile(QWidget* parent = nullptr);

  FileRequest Request() const;
  // The checks, the operation's question and the work; called by OK.
  void Ok();
  void done(int result) override;

 private:
  void ModeChanged();
  void TextChanged();

  QComboBox* ComboMode;
  QLineEdit* Text3;
  QPushButton* CommandFile;
  std::array<RangeRow, kFileGroups> rows_{};
  std::string backup_;  // the backup folder, stored under "FileName"
};

class FormFileLine : public QDialog, public FileView {
 public:
  explicit FormFileLine(const FileRequest& request, QWidget* parent = nullptr);

  // Runs the work once, tells of any troubles and closes the window; its first showing
  // calls it.
  void Run();
  const FileOutcome& Outcome() const { return outcome_; }

  bool Cancelled() const override;
  void SetLabel(int index, const std::string& text) override;
  void SetProgress(int value, int maximum) override;
  void Yield() override;
  void PauseTimers(bool paused) override;

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  FileRequest request_;
  FileOutcome outcome_;
  bool ran_ = false, running_ = false;
  QProgressBar* ProgressBar1;
  QLabel* Label2;
  QLabel* Label3;
  QPushButton* Command1;
};

// The opener of the frame's データ保守: FormFile, modal.
void FileShow();

}  // namespace zano
