#pragma once
// The download windows in the opener table: the frame calls this at its load.
namespace zano {

void HttpWindowsInstall();

}  // namespace zano
