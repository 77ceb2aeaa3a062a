#pragma once
// The one reset of everything the program holds for the whole run: the session, the
// environment, the product-code table and contract-month cache, the settings store, the
// text-cell screen, the window lists, colours, form and printer state, the frame link
// and what the frame's load set up, the opener table and the registered frame opener.
// Afterwards the program is as a new process finds it, so each test starts from a fresh
// program folder. Seams that tests replace (clock, dialogs, process start, volumes) are
// the tests' own business and stay as they are.
namespace zano {

void ResetProgramState();

}  // namespace zano
