// The windows of scripts/screens.list as the user opens them in the frame, one case each:
// the tables over every window (keys, reach, message line) run over these.
#pragma once

#include <Qt>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QMdiArea;
class QWidget;

namespace zano::test {

struct WindowCase {
  const char* name;            // its form name, as scripts/screens.list names it
  std::function<void()> open;  // as the user opens it, from the frame's openers or the window it comes from
  const char* keys;            // the main control holding the keys, "" the window itself;
                               // "Grid1" any of its grids Grid1_0, Grid1_1 ...
  Qt::Key fkey;                // a key of its function line
  bool readsFiles;             // its opening reads files: again with every read refused
};

// Every child window of the frame, opened with the fixture's products (FrameFixture with
// AddOptionProduct): `folder` the brokers' data folder, `root` the store's.
std::vector<WindowCase> EveryWindowCases(const std::string& folder, const std::filesystem::path& root);

// Opens the case's window in `area` as the user does and runs `look` from the events once
// the opening is over: a window whose work runs inside its own call (a download, a call)
// stands while it runs, and its work ends once what `look` does to stop it has been
// handled. The look comes behind what the opening queued (the activation, the reading it
// starts), after 50 rounds of the events; a window still at work after 200 waits on the
// world outside (a server), and is looked at as it works. False when `look` never ran.
bool OpenAndLook(const WindowCase& w, QMdiArea& area, const std::function<void()>& look);

// The modal dialogs, which run their own loop: their table lives beside its driver.
std::set<std::string> EveryDialogName();

// The text of the window's function-key line as last drawn (decoded, CP932); empty for a
// window without the line.
std::string FunLineTag(QWidget* form);
// The function keys (1 .. 10) a function-key line's text gives a label (a cap followed by
// anything but blanks before the next cap), each with its label (CP932, its blanks left out).
std::map<int, std::string> KeyLabels(const std::string& tag);
std::set<int> LabelledKeys(const std::string& tag);

// The windows of scripts/screens.list that are not among the cases, each for its reason.
const std::set<std::string>& WindowsOutsideTheCases();

}  // namespace zano::test
