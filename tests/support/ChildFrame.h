#pragma once
// The main frame as the windows below it meet it: a top-level window whose child area has
// the size the frame gives it at its first start, registered as the main frame and as
// the opener of child windows (the child area of the real frame, AddChildWindow), shown
// and active. A window opened through the opener table while it lives becomes a child
// of the active frame, as in the program: nothing is made active by hand.
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMdiArea;
class QMdiSubWindow;

namespace zano::test {

class ChildFrame {
 public:
  // The real frame's child area at its first size on a screen higher than 480 pixels:
  // 9300 twips wide; 5310 twips and sixty rows of 14 twips high, less what the menu bar,
  // the tool bar and the status line take of it (the frame counts their pixels as twips).
  static constexpr QSize kFirstArea{620, 360};

  explicit ChildFrame(QSize area = kFirstArea);
  ~ChildFrame();
  ChildFrame(const ChildFrame&) = delete;
  ChildFrame& operator=(const ChildFrame&) = delete;

  QMainWindow* window() const { return window_.get(); }
  QMdiArea* area() const { return area_; }
  // The sub-window that holds the form, or null.
  static QMdiSubWindow* SubOf(const QWidget* form);
  // The frame's active child, or null.
  QWidget* ActiveForm() const;
  // The user goes to another window of the frame and comes back to `form`: it is deactivated
  // and activated again as the frame does it.
  void VisitOtherAndBack(QWidget* form);
  // Lets the events run until `done` is true (at most `rounds` passes); true when done.
  static bool RunUntil(const std::function<bool()>& done, int rounds = 200);
  // Lets the events run, so that what a show or a click queued has happened.
  static void Settle();
  // What of the window's lines and controls (the function-key and message lines, and the
  // buttons, check boxes and combo boxes it shows) lies outside it or over another, and
  // what lies on top of a line, one line each; empty when each is whole and apart.
  static std::string Overlaps(const QWidget* form);
  // Every caption of the window cut by its control, one line each: a label, button or
  // check box shown whose one-line text is wider (by its font's metrics) than the room
  // the control gives it; empty when each reads whole.
  static std::string CutCaptions(const QWidget* form);

 private:
  std::unique_ptr<QMainWindow> window_;
  QMdiArea* area_;
};

// A window opened at the frame's first size: its buttons and check boxes shown (its
// direct children) stand inside it, apart from one another, their captions whole.
void ExpectControlsWhole(const QWidget* form);

// A span of text cells [first, end) of `on`, a widget in the window's list that scrolls
// sideways (the view "HandView").
struct CellSpan {
  const char* what;
  const QWidget* on;
  int first, end;
};
// Scrolls that list to its right end: each span stands whole in the view, left of the
// rows' scroll bar "VScroll1" where it shows, and 閉じる ("CommandEsc_1") stays where it
// was. The list is scrolled back to its start after.
void ExpectSidewaysReach(QWidget* form, const std::vector<CellSpan>& spans);

}  // namespace zano::test
