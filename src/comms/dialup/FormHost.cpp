#include "dialup/FormHost.h"

namespace zano {

void HostInstall() {}

}  // namespace zano
