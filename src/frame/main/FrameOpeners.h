#pragma once
// The slots of the opener table that the frame fills at its load with the routines of
// the layers above core (which core's own table cannot see).
namespace zano {

// Puts the routines of the layers above core into their slots (chart data, the
// conversion). Call at the frame's load, before the slots are used (the load calls
// GrphStyleInit through its slot).
void FrameOpenersFill();

}  // namespace zano
