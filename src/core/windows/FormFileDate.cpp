// The output date-range dialog.
#include "windows/FormFileDate.h"

namespace zano {

int FileDateDialog(int, int, int&, int&, std::string&) { return 0; }

}  // namespace zano
