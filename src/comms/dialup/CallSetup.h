#pragma once
// Dial-up calls through a serial modem.
namespace zano {

// Puts the call routines into the opener table.
void DialInstall();

}  // namespace zano
