#pragma once
// The intraday quotes window "相場速報": one panel per commodity future of a broker's
// commodity list (a grid, its title and its date label) tiled over a scrolling area, the
// broker list, the function-key and message lines, and the strip of the automatic fetch.
// Its logic is in ProcREAL.
#include "Grid.h"
#include "quotes/ProcREAL.h"
#include "screen/CellScreen.h"
#include "windows/ListWindowShell.h"

#include <QTimer>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace zano {

class FormHttpReal : public ListWindowShell, public RealWindow {
  Q_OBJECT

 public:
  explicit FormHttpReal(QWidget* parent = nullptr);
  ~FormHttpReal() override;

  // Builds the panels of broker `broker` (four digits).
  void RealCode(const std::string& broker);
  void RealKey(int key);
  void RealGot(int date);
  void RealGrph(const std::string& code);
  // "更新(&R)": every panel read again for the working date.
  void Reread();
  // Lays the panels out (the form's Resize).
  void Layout();
  void ReadHttp();
  // One tick of Timer1 with the clock's "hh:mm".
  void TimerTick(const std::string& now);
  void ModeFun(bool show);
  void ModeMsg(bool show);

  using ListWindowShell::Unloaded;
  bool Running() const;
  const RealSelection& Selection() const { return sel_; }
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  int PerRow() const;
  void Measure();
  const RealTimer& Timer() const { return timer_; }

  // RealWindow.
  Inet& Inet1() override { return *inet1_; }
  bool CloseEnabled() const override;
  void Running(bool running) override;
  void ShowInfo(const std::string& text) override;
  void Refresh(const std::vector<std::string>& codes) override;
  void Yield() override;

 protected:
  // The keys are the panels' (ROLL's), the function-key line one set.
  void Command(int code, int) override { RealKey(code); }
  void FunSet(int) override {}
  // Only Esc is the shell's (the cancel button); every other key is the quotes' own.
  KeyTake KeyFirst(QKeyEvent& event, int, int) override;
  void Escape() override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load();
  void BrokerClick();
  void Edit();
  void Close();
  void Panel(int i);
  void Show(int i);
  void Colour();
  void TitleClick(int i, bool twice);
  void OptionClick(bool automatic);
  void TimeLeave(int index);
  void FunLine();
  void HideLines();

  Inet* inet1_;
  QComboBox* ComboMenu;
  std::array<QPushButton*, 2> CommandMenu{};
  std::array<QPushButton*, 3> CommandEsc{};
  QWidget* HAND;
  QWidget* ROLL;
  QScrollBar* VScroll1;
  QCheckBox* CheckLine;
  QWidget* Picture1;
  QWidget* PictureLine;
  QWidget* PictureInfo;
  std::array<QFrame*, 2> PictureMsg{};
  QLabel* LabelInfo;
  std::array<QRadioButton*, 2> OptionTime{};
  std::array<QLineEdit*, 5> TextTime{};
  QTimer* Timer1;
  std::vector<Grid*> Grid1;
  std::vector<QLabel*> LabelHead, LabelDate;

  std::vector<RealBroker> brokers_;
  std::vector<RealPanel> panels_;
  RealSelection sel_;
  RealTimer timer_;
  std::array<std::string, 5> kept_;
  std::string focusTag_;
  int screenCells_ = 0;
  std::array<int, kRealCols> colWidths_{};  // twips
  int panelWidth_ = 0, panelHeight_ = 0;
  bool redraw_ = false;
  bool closeAfterRun_ = false;
};

// The frame's command: the one quotes window, opened or brought forward.
void HttpRealShow();

}  // namespace zano
