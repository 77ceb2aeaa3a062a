// The host list the program is shipped with: DATA\CONV0000.DEF and its initial copy
// DATA\INIT\CONV0000.DEF, one host record per dedicated environment (record n is
// environment n of the host menu). One host carries a sample number, so that its ordering
// route can be chosen and seen in the home-trade menu; the number is one no line answers
// (the subscriber part 0000-0000 is never assigned): the user enters the host's own.
#include "AtomicFile.h"
#include "Cp932.h"
#include "NativePath.h"
#include "program/ConvRec.h"
#include "settings/ProcINIT.h"

#include <filesystem>
#include <string>

using namespace zano;

namespace {

struct Host {
  const char* code;     // the environment's name, also the host code
  const char* name;     // UTF-8; the company or exchange the environment was made for
  const char* service;  // the dial-up service its home-trade macros are written for
  const char* marker;   // "MENU_QRV": its home-trade menu is the companion's
  const char* phone = "";
};

// By environment 1 .. 12; those without a company of their own carry their name.
const Host kHosts[] = {{"ZANO-QRV", "ミルダ商会", "PEOPLE", "MENU_QRV"},
                       {"ZANO-WBL", "ZANO-WBL", "PCVAN", "", "03-0000-0000"},
                       {"ZANO-HZP", "ZANO-HZP", "PEOPLE", ""},
                       {"ZANO-JDW", "ZANO-JDW", "PEOPLE", ""},
                       {"ZANO-XVR", "ZANO-XVR", "PEOPLE", ""},
                       {"ZANO-WYM", "ロデン産業", "NIFTY", ""},
                       {"ZANO-VNJ", "サヴォ興業", "PEOPLE", ""},
                       {"ZANO-GMX", "ZANO-GMX", "PEOPLE", ""},
                       {"ZANO-M09", "ZANO-M09", "PEOPLE", ""},
                       {"ZANO-SRN", "ソラン取引所", "PEOPLE", ""},
                       {"ZANO-M11", "ヴェルタ取引所", "PEOPLE", ""},
                       {"ZANO-ZHV", "ZANO-ZHV", "PEOPLE", ""}};

bool WriteFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path p = nativePath(name);
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  return replaceFile(p, bytes);
}

}  // namespace

// Returns the number of files that could not be written.
int WriteHostList() {
  std::string list;
  for (const Host& h : kHosts) {
    ConvRec r = ConvRecParse(ConvRecBlank());
    r.level = "0";
    r.code = h.code;
    r.name = utf8ToCp932(h.name);
    r.lineType = utf8ToCp932("通常");
    r.port = "0";  // the port selected in the settings
    r.speed = "8";  // 115200 bit/s; the port's own speed limits it
    r.errorCorrection = "ON";
    // The session logs, one a day, named after the environment ("QRVmmdd.LOG").
    r.logTemplate = std::string(h.code).substr(5) + "mmdd.LOG";
    r.service = h.service;
    r.phone = h.phone;
    r.modemIndex = "0";
    r.marker = h.marker;
    list += ConvRecBytes(r);
  }
  int failures = 0;
  const std::string data = Env().DataDir;
  for (const std::string& name : {data + "CONV0000.DEF", data + "INIT\\CONV0000.DEF"})
    if (!WriteFile(name, list)) ++failures;
  return failures;
}
