// The windows of scripts/screens.list as the user opens them in the frame, one case each:
// the tables over every window (keys, reach, message line) run over these.
#pragma once

#include <Qt>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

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

// The modal dialogs, which run their own loop: their table lives beside its driver.
std::set<std::string> EveryDialogName();

// The windows of scripts/screens.list that are not among the cases, each for its reason.
const std::set<std::string>& WindowsOutsideTheCases();

}  // namespace zano::test
