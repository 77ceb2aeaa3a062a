#include "dialup/CallSetup.h"

namespace zano {

void DialInstall() {}

}  // namespace zano
