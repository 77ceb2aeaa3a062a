#pragma once
// The conversion window "データ変換": runs one conversion (ProcCONV's CONV) of the file
// list it was opened with, shows its progress lines and run log, and can be paused,
// resumed, cancelled and run again on another file. It is a child window of the frame;
// any number may be open, each with its own run.
#include "convert/ConvContext.h"
#include "screen/WindowList.h"
#include "windows/EditTarget.h"

#include <QWidget>
#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace zano {

class FormConv : public QWidget, public ListedWindow, public EditTarget, public ConvContext {
  Q_OBJECT
 public:
  FormConv(const std::string& files, int date, int top, int end, int exitFlag, QWidget* parent = nullptr);
  ~FormConv() override;

  // A run is under way (its first button reads 停止 or 再開).
  bool Running() const;

  // ConvContext.
  void SetLabel(int index, const std::string& text) override;
  void Log(const std::string& line) override;
  bool Paused() const override;
  bool Cancelled() const override;
  void Yield() override;
  void Beep() override;

  // コピー: the chosen lines of the run log.
  Copied EditCopy() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Run();
  void ShowLabels();
  void StopClicked(int index);
  void EditFile();
  void ChooseFile();
  QWidget* Outer() const;

  std::string files_;
  std::string chosen_;  // the list the file dialog gave, NULs between its names
  int date_, top_, end_, exitFlag_;
  std::array<QLabel*, 6> labels_{};
  std::array<std::string, 6> pending_{};  // the lines' texts as the run last set them
  bool dirty_ = false;
  QListWidget* list1_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QPushButton* commandFile_ = nullptr;
  std::array<QPushButton*, 3> stop_{};
  QTimer* timer1_ = nullptr;
  bool unloaded_ = false;
};

// Opens a conversion window on the files (one path, or a folder followed by names each
// after a NUL) with the run date, the range in either order and the exit flag. Returns 0.
int ConvShow(const std::string& files, int date, int top, int end, int exitFlag);

}  // namespace zano
