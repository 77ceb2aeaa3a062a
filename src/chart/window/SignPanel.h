#pragma once
// The chart window's signal panel (PictureSeek): the condition list and its editor row,
// or, once 検索開始 is pressed, the test's settings and its result list; beside it the
// automatic search's panel (PictureAuto), which the window places under it.
//
// The panel holds what the user sets; the window runs the test with it in every drawing
// pass and hands the result rows back (SetResults). Its result list is the one the test
// panels share (ResultList.h).
#include "redraw/ChartRange.h"
#include "redraw/GrphDraw.h"
#include "signal/AutoSearch.h"

#include <QFrame>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;

namespace zano {

struct SignPanelHooks {
  std::function<void()> redraw;       // a full redraw (mask 7)
  std::function<void()> focusChart;   // Grph0 takes the focus
  std::function<void()> relayout;     // the window lays itself out again
  std::function<void()> store;        // 記憶
  std::function<void()> linesChanged; // the condition list was edited
  // A click on a trade row of the result list (its text, CP932).
  std::function<void(const std::string& row)> tradeClicked;
  // The automatic search begins: the window keeps what all its runs share.
  std::function<void()> searchStarted;
  // One run of the automatic search with the rates and switches now in the boxes.
  std::function<void()> searchRun;
  // The search has ended: the window applies the best run (false: none was positive).
  std::function<bool()> searchEnded;
};

class SignPanel : public QFrame {
 public:
  SignPanel(QWidget* parent, SignPanelHooks hooks);

  // The automatic search's panel, a sibling the window places.
  QWidget* AutoPanel() const { return auto_; }
  // The "Signal" button of the function-key line, a sibling the window places.
  QPushButton* SignButton() const { return commandSign_; }

  // ---- Size ----
  // s + 86 is the panel's nominal height; below 0 it is closed.
  void SignSize(int s);
  int Size() const { return size_; }
  bool IsOpen() const { return size_ >= 0; }
  // The height it asks of a window `width` wide (0 when closed); the window may give it
  // less.
  int PixelHeight(int width) const;
  // The least height it shows whole: its rows of boxes and a list of two rows. Given
  // less, it scrolls them.
  int LeastHeight(int width) const;
  // The least height it is given: a list of two rows whole, under its scroll bar across,
  // and one row of boxes, the rest scrolled.
  int ScrolledHeight() const;
  // The height of a list that shows its first two rows (a search's head and its best run)
  // whole above its scroll bar across.
  int ListLeast() const;
  // Its rows of boxes at `width`: the editor's two, or as many as the settings need.
  int Rows(int width) const;
  // The button "Signal": closed → normal → large → closed.
  void StepSize();
  // What ".Sign" keeps: the nominal height while open, else "0".
  std::string SizeKey() const;
  bool AutoShown() const;
  // The automatic search's panel's height at `width`: its two check boxes stand beside
  // the ranges where they fit, else under them.
  int AutoHeight(int width) const;

  // ---- The condition list (CP932), the end marker "*" last ----
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  // The operand lists, refilled by every drawing pass; typed text stays.
  void SetOperands(const std::vector<std::string>& captions);

  // ---- 検索開始 / 検索終了 ----
  bool ResultMode() const;
  void SetResultMode(bool results);  // as restored from ".Seek": no redraw
  std::string SeekCaption() const;   // CP932

  // ---- Settings ----
  int ProfitRate() const;
  int LossRate() const;
  int Multiplier() const;
  bool TakeOnSignal() const;
  bool StopOnSignal() const;
  bool Reverse() const;
  int CalcBars() const;
  // From the redraw: the master's defaults and the margin values of the product.
  void SetDefaults(const SignalDefaults& defaults, const MarginValues& margins);
  void SetPeriodLetter(const std::string& letter);  // 日, 週, 月, 年 (CP932)

  // ---- Results ----
  void SetResults(const std::vector<std::string>& rows);
  std::vector<std::string> Results() const;
  QListWidget* ResultList() const { return listSign_; }
  void ShowError(const std::string& text);  // an evaluation stopped at a faulty line

  // ---- Automatic search ----
  // Places the search panel's buttons after the window has sized it.
  void LayoutAuto();
  void SetAutoRanges(const AutoRange& profit, const AutoRange& loss);
  AutoRange ProfitRange() const;
  AutoRange LossRange() const;
  bool Searching() const;
  // A run of the search sets these before it runs.
  void SetRun(int profit, int loss, bool take, bool stop);

  // ---- The editor's buttons, for the window's keys and tests ----
  void Add();
  void Replace();
  void Remove();
  void SeekClicked();
  void AutoClicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  void TopChanged();
  void CodeChosen();
  void LineClicked();
  void SignRowClicked();
  std::string BuiltLine() const;
  bool Refused(const std::vector<std::string>& lines, int at);
  void EnableEdits();
  bool AutoChecksBeside(int width) const;
  // Lays the settings and their boxes out in rows at `width` (or only counts them): the
  // rows they take with the buttons.
  int FlowSettings(int width, bool place) const;

  SignPanelHooks hooks_;
  int size_ = -85;
  QScrollArea* view_ = nullptr;  // SignView, over the whole panel
  QWidget* page_ = nullptr;      // the page it scrolls
  QPushButton* commandSign_ = nullptr;
  QListWidget* listSeek_ = nullptr;
  QListWidget* listSign_ = nullptr;
  QWidget* edit_ = nullptr;  // PictureEdit
  QWidget* sign_ = nullptr;  // PictureSign
  QLineEdit* textHead_ = nullptr;
  QComboBox* comboTop_ = nullptr;
  QComboBox* comboCode_ = nullptr;
  QComboBox* comboCase_ = nullptr;
  QComboBox* comboData_ = nullptr;
  QComboBox* comboEnd_ = nullptr;
  QLineEdit* textData_ = nullptr;
  QPushButton* commandAdd_ = nullptr;
  QPushButton* commandRem_ = nullptr;
  QPushButton* commandDel_ = nullptr;
  QPushButton* commandSeek_ = nullptr;
  QLineEdit* textSason_ = nullptr;
  QLineEdit* textSaeki_ = nullptr;
  QLineEdit* textRitu_ = nullptr;
  QLineEdit* textCalc_ = nullptr;
  QLabel* labelCalc_ = nullptr;
  std::array<QCheckBox*, 2> checkSign_{};
  QCheckBox* checkReve_ = nullptr;
  QCheckBox* checkAuto_ = nullptr;
  QPushButton* commandPut_ = nullptr;
  QPushButton* commandCalc_ = nullptr;
  // The settings row's pieces in order: each setting's words and box, then each box.
  std::vector<std::vector<QWidget*>> settings_;
  QWidget* auto_ = nullptr;  // PictureAuto
  int autoRight_ = 0;        // where the search's ranges end
  std::array<QLineEdit*, 3> autoSaeki_{};
  std::array<QLineEdit*, 3> autoSason_{};
  std::array<QCheckBox*, 2> autoSign_{};
  QPushButton* commandAuto_ = nullptr;
  QPushButton* commandStop_ = nullptr;
};

}  // namespace zano
