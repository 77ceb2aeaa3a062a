#pragma once
// The host selection dialog "ホストの切替".
namespace zano {

void HostInstall();

}  // namespace zano
