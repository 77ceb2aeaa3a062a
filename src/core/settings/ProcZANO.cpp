/*
 * Keeps one session state, built on first use.
 */
#include "settings/ProcZANO.h"

namespace zano {

ZanoState& Zano() {
  static ZanoState state;
  return state;
}

// Assigned in place: references to it stay valid.
void ResetZano() { Zano() = ZanoState(); }

}  // namespace zano
