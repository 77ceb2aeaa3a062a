#pragma once
// The progress window "データの取得中": opened by the frame's data fetch from the maker's
// server with a range of dates, it fetches every public daily archive of the range on its
// first activation without asking anything, shows its progress in four lines (line 1 the
// server's address, line 3 the current step), hands what it stored to the conversion
// window and closes itself. ESC, ｷｬﾝｾﾙ or a close during the run is the stop request; the
// window goes when the run has ended.
//
// It is no download window of the shell (FormHttp): it has no controls to set, and its
// run begins by itself.
//
// Settings keys: "TermHttp.Top", "TermHttp.Left" the placement.
#include "download/ProcHTTP.h"
#include "screen/WindowList.h"

#include <QWidget>

#include <array>

class QLabel;
class QPushButton;

namespace zano {

class FormTermHttp : public QWidget, public ListedWindow, public DownWindow {
  Q_OBJECT

 public:
  FormTermHttp(int first, int last, QWidget* parent = nullptr);
  ~FormTermHttp() override;

  bool Running() const { return running_; }

  // DownWindow.
  Inet& Inet1() override { return *inet1_; }
  bool GoOn() const override;
  void Stop() override;
  void ShowInfo(const std::string& text) override;
  void ShowCancel() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Every activation; the first one starts the run.
  void Activated();
  void Run();

  int first_, last_;
  Inet* inet1_;
  std::array<QLabel*, 4> Label1{};
  QPushButton* Command2 = nullptr;
  QLabel* Image1 = nullptr;
  bool started_ = false;  // the run flag: one run per window
  bool running_ = false;
  bool placed_ = false;
  bool unloaded_ = false;
};

// The frame's opener: a new progress window fetching from `first` to `last`.
void TermHttpShow(int first, int last);

}  // namespace zano
