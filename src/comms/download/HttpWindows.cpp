#include "download/HttpWindows.h"

#include "download/FormHttpCorp.h"
#include "download/FormHttpPage.h"
#include "program/Openers.h"

namespace zano {

void HttpWindowsInstall() {
  CommsOpeners& comms = Openers().Comms;
  comms.HttpPageShow = [] { HttpPageShow(); };
  comms.HttpCorpShow = [] { HttpCorpShow(); };
}

}  // namespace zano
