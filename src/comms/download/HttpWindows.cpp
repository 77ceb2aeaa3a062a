// Each download window's command in the frame's opener table.
#include "download/HttpWindows.h"

#include "download/FormHttpCorp.h"
#include "download/FormHttpData.h"
#include "download/FormHttpGrph.h"
#include "download/FormHttpTest.h"
#include "download/GrphDownCode.h"
#include "download/FormHttpPage.h"
#include "download/FormTermHttp.h"
#include "program/Openers.h"
#include "quotes/FormHttpReal.h"

namespace zano {

// Fills the frame's table of communication openers with forwarding lambdas. Installing opens no
// window; that happens when an entry is called, so this must run before the table is used.
void HttpWindowsInstall() {
  // A reference, since entries assigned to a copy would be lost.
  CommsOpeners& comms = Openers().Comms;
  comms.HttpPageShow = [] { HttpPageShow(); };
  comms.HttpRealShow = [] { HttpRealShow(); };
  comms.HttpCorpShow = [] { HttpCorpShow(); };
  comms.HttpDataShow = [] { HttpDataShow(); };
  comms.TermHttpShow = [](int first, int last) { TermHttpShow(first, last); };
  comms.HttpGrphShow = [] { HttpGrphShow(); };
  comms.HttpTestShow = [] { HttpTestShow(); };
  // Unlike the window entries, this one hands back a result: 0 done, 1 stopped, 2 failed.
  comms.GrphDownCode = [](DownView& view, const std::string& codes) { return GrphDownCode(view, codes); };
}

}  // namespace zano
