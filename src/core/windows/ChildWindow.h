#pragma once
// How a window lives in the frame's child area: put there at the size it gave itself,
// and told when it becomes the window the user works in, the same way whether it is a
// child of the frame or a window of its own.
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

#include "windows/FormHelpers.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace zano {

// Makes `area` the frame's child area: a window that reaches past it (a sheet widened
// beyond the frame, one moved partly out of view) brings up scroll bars that reach its far
// side; a maximised window fills the area and brings none.
void ChildAreaSetUp(QMdiArea* area);

// The window's first size, frame included, in pixels: what its load sets when nothing
// is stored (for most list windows FormAddWidth + 8400 by FormAddHeight + 5250 twips).
// The form takes that size less the frame's FormAddWidth and FormAddHeight; the child
// area gives its sub-window exactly this size when it adds the form.
void SetFirstSize(QWidget* form, QSize outer);
// The size SetFirstSize kept, or an invalid size.
QSize FirstSize(const QWidget* form);

// `size`, cut to what the area shows from `at` when the area is up (a child never starts
// larger than the frame can show it).
QSize FitChildArea(const QMdiArea* area, QSize size, QPoint at = {});

// Puts `form` into `area` as a child window and shows it with the focus. The sub-window
// takes the form's first size once, before it is shown: the size kept by SetFirstSize,
// else the size the form gave itself (or its size hint) with the sub-window's frame
// around it; never more than the area shows, at a place where the area shows it whole
// when it fits. A stored placement, applied when the form is shown, still wins. Beside a
// maximised window the new one is maximised too, once the events now running are done:
// what places it until then (its show, its opener) places its normal state, the one the
// user restores it to.
QMdiSubWindow* AddChildWindow(QMdiArea* area, QWidget* form);

// Shows a window by `show` (its placement into the area and its show), holding back what
// its load tells while it is being shown (MessageHold.h) until the window stands in
// front; after the answers it is brought forward again, so it keeps the keys. A question
// asked during the show brings it forward the same way.
void ShowThenTell(QWidget* form, const std::function<void()>& show);
// Shows a child window: in the frame's child area when there is a frame, else as a
// window of its own.
void ShowChild(QWidget* form);
// A window made by `make` (null for none) and shown by ShowChild: what it tells while it
// is being made (its constructor's load) waits, as what its show tells does, until it
// stands in front.
QWidget* ShowMade(const std::function<QWidget*()>& make);
// ShowMade for a `make` that gives the window's own type, which it gives back.
template <class Make>
auto ShowNew(Make make) -> decltype(make()) {
  decltype(make()) made = nullptr;
  ShowMade([&]() -> QWidget* { return made = make(); });
  return made;
}
// The one window of a kind: brought forward while it is open and not yet unloaded, else
// made by `make` and shown (ShowMade). True when it was made (the caller may then place it).
template <class Window, class Make>
bool ShowOne(QPointer<Window>& window, Make make) {
  if (window && !window->Unloaded()) {
    BringForward(window);
    return false;
  }
  ShowMade([&]() -> QWidget* {
    window = make();
    return window;
  });
  return true;
}

// Keeps a child window in its normal state whole in what the frame's child area shows:
// its frame gets `outer` (or the size the user has dragged it to since), moved up and left
// as far as that needs and cut where the area ends. This happens now, whenever the area
// changes its size (while the frame loads it has none yet) and whenever the window comes
// back from maximised or minimised. A maximised or minimised window, and one that is no
// child of an area, is left alone. A second call gives the window a new size to keep.
void KeepInChildArea(QWidget* form, QSize outer);

// PlaceOrCentre (FormHelpers.h) for `form` just shown, whose window without a stored
// placement stands in the child area's top left corner, its inner area `width` by `height`
// twips plus the frame metrics (FormAddWidth, FormAddHeight), cut to what the area shows
// (FitChildArea). A window opened maximised stays so.
void PlaceOrCorner(QWidget* form, const std::string& stem, int width, int height);

// Keeps the keys with the control (or the window) that has them while the window is
// laid out anew as it is maximised or restored; for a window not added through
// AddChildWindow, which keeps them already.
void KeepKeys(QWidget* form);
// Where the keys go when the window hid the control that had them and it does not show
// again (a grid a wider layout lays aside): `pick` is given the control Qt passed them to
// and names the one to take them, or null to leave them there.
void KeysFallback(QWidget* form, std::function<QWidget*(const QWidget* passedTo)> pick);

// Calls `activated` each time the window becomes the one the user works in, and
// `deactivated` (when given) each time it stops being it. A child of the frame's child
// area is active when its sub-window is the area's active one: it gets no activation
// change of its own, neither when it opens inside the frame that has the focus already
// nor when the user clicks it. A window of its own is active with its top-level window.
// A child's calls come after the events that made it active (its first one after its
// show and placement), and only while it still is (or is no longer) active; a window of
// its own is told its loss the same way. No call comes once the form is being destroyed.
void OnActivation(QWidget* form, std::function<void()> activated, std::function<void()> deactivated = {});

// The question a window asks before it closes (changes not yet saved, a search that
// cannot stop): false keeps it open. The frame's exit asks every window before it closes
// any (AskAllClose), so one that refuses leaves all of them open.
void OnCloseQuestion(QWidget* form, std::function<bool()> mayClose);
// The window's question for the close going on now (true without one): true lets it
// close. A window that agreed in the exit's pass is not asked again by the close after it.
bool AskClose(QWidget* form);
// The exit's pass: each of `forms` asked in turn until one refuses. True when all agreed;
// after a refusal those that agreed are asked again at their next close.
bool AskAllClose(const std::vector<QWidget*>& forms);

// A window whose work runs inside one of its own calls (a download, a conversion) can go
// only once that call has returned: asked to close meanwhile, it stops the work (or lets it
// end) and closes itself after. It marks the work's start and end here, so that the
// frame's exit waits for the work instead of closing the rest and staying open. A window
// destroyed while marked counts as ended.
void MarkWorking(QWidget* form, bool working);
bool Working(const QWidget* form);
// Called (once the events now running are done) each time a window's work has ended;
// the frame's, while its exit waits. Null drops it.
void OnWorkEnded(std::function<void()> ended);

}  // namespace zano
