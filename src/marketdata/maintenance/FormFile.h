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

class FormFileLine : public RangeRunWindow<FileView> {
 public:
  explicit FormFileLine(const FileRequest& request, QWidget* parent = nullptr);

  const FileOutcome& Outcome() const { return outcome_; }

  void SetLabel(int index, const std::string& text) override;

 protected:
  Troubles Work() override;

 private:
  FileRequest request_;
  FileOutcome outcome_;
};

// The opener of the frame's データ保守: FormFile, modal.
void FileShow();

}  // namespace zano
