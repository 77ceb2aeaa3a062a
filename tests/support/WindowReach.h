#pragma once
// What a user can reach of a window at the size it has now, as checks a table over the
// program's windows runs after each opening and each resize. Each Check routine reports
// through gtest (one failure a fault, naming the control); the text routines beside
// them return the faults, one a line, empty when there is none.
//
// A control is what the user clicks, types in or scrolls: a button, check box, combo box,
// text box, spin box, slider or scroll bar, a list, table or grid, and the window's
// function-key and message lines ("FunLine", "MsgLine"); a control inside another (a combo
// box's text box, a list's own scroll bars) is that control's part.
#include <functional>
#include <string>

class QWidget;

namespace zano::test {

// Every control shown lies inside the window and inside each widget it stands in, except
// where that widget scrolls: a control on a scrolled page is in reach when it lies on the
// page and the page's view lies in reach.
std::string ControlsOutOfReach(const QWidget* window);
// No control shown lies over another (in part or in whole), and nothing shown lies on top
// of the function-key or the message line. `excused` (when given) lets a pair of controls
// stand over each other.
std::string ControlsCovering(const QWidget* window,
                             const std::function<bool(const QWidget*, const QWidget*)>& excused = {});
// Every caption reads whole: labels, buttons and check boxes (as ChildFrame::CutCaptions),
// the text a combo box shows in its field (an editable one when it shows one of its
// items), and the cells of a table or tree in view,
// which the view neither elides nor cuts.
std::string CaptionsCut(const QWidget* window);
// The message line reads whole at the width it has: no text runs on past its right edge,
// and a window that draws its line for its width (a list window) shows what it draws
// afresh at that width.
std::string MessageLineFaults(QWidget* window);
// Every column head shown over a grid (a 3-D panel standing above it in the grid's parent)
// stands over one column the grid shows, as wide as it.
std::string HeadsOffTheirColumns(const QWidget* window);
// Whether a list window's message line says that something could not be read.
bool MessageLineSaysUnread(const QWidget* window);

void CheckControlsInReach(const QWidget* window);
void CheckControlsApart(const QWidget* window);
void CheckCaptionsWhole(const QWidget* window);
void CheckMessageLineWhole(QWidget* window);
// All four.
void CheckWindowReach(QWidget* window);

}  // namespace zano::test
