#pragma once
// The download windows' family: the controls they share (start and ｷｬﾝｾﾙ buttons, the
// progress line, the two sections with their date boxes, weekday labels and roll bars),
// their load, activation and unload with the settings keys of their prefix, and the run
// frame around the start button, and the frame's command that opens the one window of a
// kind. A window of the family adds its item boxes, their rules and its run; a site window
// whose start button only hands its request to its kind's run takes FormHttpOf, which
// makes that run.
//
// Settings keys (prefix P): "P.Top", "P.Left" the placement; "P1", "P2" the section boxes;
// "P1Top", "P1End", "P2Top", "P2End" the dates; "P1-" i and "P2-" i the item boxes.
#include "download/ProcHTTP.h"
#include "screen/WindowList.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace zano {

class FormHttp : public QWidget, public ListedWindow, public DownWindow {
  Q_OBJECT

 public:
  struct Kind {
    const char* name;      // the form's name
    const char* caption;   // UTF-8
    const char* listText;  // the window list's text, UTF-8
    const char* prefix;    // the settings keys'
    bool saturday;         // Saturdays count in the date rolls
  };

  explicit FormHttp(const Kind& kind, QWidget* parent = nullptr);
  ~FormHttp() override;

  // A run is going (the start button is disabled).
  bool Running() const;
  // Closed: the window is on its way out and cannot be brought forward.
  bool Unloaded() const { return unloaded_; }

  // DownWindow.
  Inet& Inet1() override { return *inet1_; }
  bool GoOn() const override;
  void Stop() override;
  void ShowInfo(const std::string& text) override;
  void MoveDates(int first, int last) override;

 protected:
  // The derived window's constructor calls it once its controls exist.
  void Load();
  // Enables or disables section i's controls, after its section box changed; the
  // family's own does so with the section's item boxes.
  virtual void SectionItems(int section, bool enabled);
  // Section i's item boxes as their settings keys number them (none until set).
  void SetItemBoxes(int section, std::vector<QCheckBox*> boxes);
  const std::vector<QCheckBox*>& ItemBoxes(int section) const;
  // Restores the settings; the family's own restore reads the section boxes, the dates
  // and the item boxes.
  virtual void SettingsRead();
  // The family's restore for a window whose saved settings count only once `storedKey`
  // has been written: then each last date becomes the later of its first date and the
  // working date; before, every date is the working date and false comes back.
  bool DatedSettingsRead(const char* storedKey);
  virtual void SettingsWrite();
  // After the window is shown.
  virtual void Shown() {}
  // The window's fetches, inside the run frame.
  virtual void Run() = 0;

  // What a site window's run takes: the public section's box and dates, the working date.
  SectionRequest PublicSection() const;
  // A box's date, 0 when its text is none.
  int Date(const QLineEdit* box) const;
  void SetDate(QLineEdit* box, int date);
  // Every date box of both sections at `date`.
  void SetDates(int date);
  std::string Key(const std::string& tail) const { return kind_.prefix + tail; }
  // The area below the sections where the item boxes go.
  int ItemTop() const { return 128; }
  // For a window whose items take the place of the dates: hides both sections' date rows.
  void HideDates();
  void Section(int section, bool ticked);

  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QLabel* LabelInfo = nullptr;
  std::array<QCheckBox*, 2> Check4{};
  std::array<QLineEdit*, 2> TextDate1{}, TextDate2{};
  std::array<QLabel*, 2> PictureDate1{}, PictureDate2{}, LabelDate1{}, LabelDate2{};
  std::array<QScrollBar*, 2> RollDate1{}, RollDate2{};
  std::array<QLabel*, 2> Tilde{};  // "～" between a section's date boxes
  QCheckBox* CheckUPDATE = nullptr;

 private:
  void Start();
  void Cancel();
  void Roll(QScrollBar* bar, QLineEdit* box, int value, bool first, int section);
  void ShowWeekday(QLineEdit* box, QLabel* label);
  QWidget* Outer() const;
  // Lays the page out over the room its controls need, at least what the window gives
  // it, and the bottom bar along the window's foot.
  void Arrange();

  Kind kind_;
  std::array<std::vector<QCheckBox*>, 2> items_;
  // The controls sit on a page that scrolls when the window is smaller than they need
  // (the frame's first size holds less than the longest lists of boxes); the bottom bar
  // (progress line, automatic-check box, start and cancel buttons) stays in view under it.
  QScrollArea* scroll_ = nullptr;
  QWidget* page_ = nullptr;
  int pageHeight_ = 0;  // the room the page's controls need
  Inet* inet1_;
  // The control that had the keys as the run began: a stop keeps them there.
  QPointer<QWidget> runKeys_;
  bool closeAfterRun_ = false;
  bool unloaded_ = false;
  bool placed_ = false;
};

// A download window whose start button hands what its controls ask for now (Request) to
// the run of its kind, `run` (HttpCorpRun, HttpGrphRun, HttpPageRun); the window adds its
// boxes, their rules and the request they make.
template <class Asked, auto run>
class FormHttpOf : public FormHttp {
 public:
  using FormHttp::FormHttp;

  // What the start button would fetch now.
  virtual Asked Request() const = 0;

 protected:
  void Run() override { run(*this, Request()); }
};

// The frame's command for one kind of download window: message 14 at rights level 0,
// else the one window of the kind brought forward when it is open, or made by `make`
// and shown.
void DownShow(QPointer<FormHttp>& window, FormHttp* (*make)());
// The same for the one window of class `Window`.
template <class Window>
void DownShow() {
  static QPointer<FormHttp> window;
  DownShow(window, []() -> FormHttp* { return new Window; });
}

}  // namespace zano
