#pragma once
// Holding back what a window tells while it is being shown. A box shown from inside the
// show would leave the new window behind the one that opened it, and the keys with
// neither; a box with OK alone has a known answer, so it can wait until the window stands
// in front. Questions cannot wait and are shown at once.
#include "Seams.h"

#include <vector>

namespace zano {

struct HeldMessages {
  std::vector<MessageRequest> told;  // in the order they were told
  int asked = 0;                     // questions shown meanwhile
};

// From now on showMessage keeps OK-only boxes instead of showing them. Holds nest.
void holdMessages();
// Ends a hold; the outermost one hands back what was held (the inner ones nothing).
HeldMessages releaseMessages();

// A test's planted fault: while set, nothing the program tells the user reaches them (a
// box with the OK button alone, a window's message line, the conversion's log and
// CONV.ERR), so that a test judging what was told can be seen to fail.
void setTellsDropped(bool dropped);
bool tellsDropped();

}  // namespace zano
