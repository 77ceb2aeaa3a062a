#pragma once
// The named patterns of the chart and the scan: LINE-nnn.DEF (nnn = 001 .. 999, the name,
// then per indicator 1 .. 35 a line of two 8-digit hexadecimal words) with the signal
// conditions SIGN-nnn.DEF of the same number, in MenuDir. Number 001 is "なし", no pattern.
// Saved by name (an existing name is overwritten in place, a new one takes the next
// number), deleted by number (the files after it move down one number, so the list has
// no gap). A save puts its files in place as one commit of the save list
// PatternSaveList(), which every reader finishes first (PatternSaveFinish): a pattern is
// wholly old or wholly new. A delete is done once its LINE file is gone; the renumbering
// stopped half-way by a crash leaves a gap, which the next reading of the list closes
// (PatternGapsClose), each pattern keeping its own conditions.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zano {

enum class PatternStatus {
  Ok,
  Full,         // a new name and 999 patterns already: nothing written
  Failed,       // a file could not be written or renamed; the files as the message says
  NoSuchName,   // a blank name to save; 001 or a number with no LINE file to delete
};

// Saves the words (index 1 .. 35; index 0 unused) under `name` (CP932, right-trimmed),
// with `conditions` (the lines of its SIGN file, without the name line) when given.
// `number` receives the pattern's number. Without `conditions` the SIGN file is left as
// it is (a new pattern has none). The LINE and SIGN files go in place together. A first
// pattern in a folder without LINE-001.DEF takes number 002 with a "なし" file made for
// it, since every reader takes 001 for no pattern. Failed, with nothing changed, also
// when a save or delete stopped earlier cannot be finished.
PatternStatus PatternSave(const std::string& name, const std::array<std::int32_t, 36>& words,
                          const std::array<std::int32_t, 36>& words2, const std::vector<std::string>* conditions,
                          int& number);

// Finishes a save that a crash or a failed rename stopped after its list, so that the
// files read are those of one save. False when it could not be finished: the pattern
// files may then hold parts of two saves.
bool PatternSaveFinish();

// Deletes pattern `number` (2 .. ; 001 cannot be deleted) and moves every later LINE and
// SIGN file down one number. A missing SIGN file is passed over. A rename that fails
// stops the move there and gives Failed; the files up to it are consistent: each number
// below the one that failed has its own SIGN file or none.
PatternStatus PatternDelete(int number);

// Closes the gaps in the numbering that an interrupted delete left: every later LINE file
// moves down to the first free number with its SIGN file (its own, or the one the delete
// had already moved, which carries its name), and a SIGN file past the last pattern is
// removed. Runs the same steps as a delete, so a crash in it is closed by the next run.
// A stopped save is finished first. False when that, a rename or a removal failed; the
// files up to it are consistent.
bool PatternGapsClose();

// For tests: called before each rename or removal of a delete or of the gap closing,
// and before a save removes conditions left under a new pattern's number, where a crash
// would stop them. A save's commit stops at SetSaveListHook.
using PatternStepHook = std::function<void()>;
PatternStepHook SetPatternStepHook(PatternStepHook hook);

// The number of the pattern named `name` (right-trimmed comparison), 0 when none, -1 when
// the list could not be read.
int PatternNumber(const std::string& name);

}  // namespace zano
