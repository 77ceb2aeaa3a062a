#pragma once
// The maker's chart service: per product and decade an LHA archive of the product's
// daily price files, unpacked aside and put in the product's folder under HostDir. Two things
// fetch them: the refresh behind the 更新(&R) buttons of the chart, the contract-month
// list and the scan (GrphDownCode, the current decade of the calling window's products),
// and the bulk window "チャートサービス(一括ダウンロード)" (every product of the code tables
// for each chosen decade). Every request goes through the maker's counter script
// "lc-grph.cgi", which is handed the archive's address and answers with a redirect to it.
//
// Archives come from outside: they go through archiveExtract, which refuses the whole
// archive when an entry could leave the product folder or is a link, and only plain
// product codes name a folder.
#include "download/ProcHTTP.h"

#include <array>
#include <functional>
#include <string>

namespace zano {

class DownView;

// The code tables, eleven groups of 4-character codes each (an empty text for none).
inline constexpr int kGrphGroups = 11;
extern const std::array<const char*, kGrphGroups> kContractCodes;
extern const std::array<const char*, kGrphGroups> kPublicCodes;
// The decades of the decade boxes, in box order.
inline constexpr std::array<int, 3> kGrphDecades = {1980, 1990, 2000};

// yyyy + code + ".LZH", yyyy the decade's first year.
std::string GrphArchiveName(int decade, const std::string& code);
// The counter request of an archive below the data area `area` (line 1 of the "path"
// file): "lc-grph.cgi?url=" area "host/" archive "&name=" the product's name "(" the
// decade's first three digits "x年)", both values percent-encoded.
std::string GrphCounterName(const std::string& area, int decade, const std::string& code);

// How the fetch of one archive ended.
enum class GrphGot {
  Stored,   // in ConvDir under its archive name
  Missing,  // the server has no such archive (an error page): nothing stored
  Stopped,  // the stop button was pressed during the fetch
  Failed,     // three failures
  Cancelled,  // Cancel in the retry box: the box has told the failure
  NameUnread,  // the master could not be read for the product's name: nothing asked
};

// Fetches one archive into ConvDir through the counter script: the progress line
// " ダウンロード：" + the local name, up to three tries with the retry box
// "データのダウンロードに失敗しました。" after the first and second.
GrphGot GrphFetch(Inet& control, const CancelButton& cancel, const std::function<void(const std::string&)>& info,
                  const std::string& area, int decade, const std::string& code);

// The refresh of a window's products: `codes` is one or more 4-character codes one after
// the other. For each code the current decade's archive is fetched and unpacked, each
// file in one replace, the working date's record of the year file (yyyy_0.DBF, else
// yyyy12.DBF, yyyy the working date's year) kept as it was before, and the records a file
// holds past the end of the archive's copy kept too. A file of the folder that is damaged
// (not a whole number of records, or a folder in its place) is never written over: it is
// named in the closing box. 0 done, 1 stopped by the user (the window's
// stop button, seen before a code), 2 failed: the session failed, a code is not plain, an
// archive was missing, refused or could not be unpacked whole, the year file's record
// could not be read (the archive is then not unpacked) (the other codes are still
// fetched), or three failures or Cancel ended the loop. Every product not brought is
// named in one box at the end, but the one whose retry box the user answered with Cancel:
// that box has told it. A failed session has told its own message.
int GrphDownCode(DownView& view, const std::string& codes);

// One run of the bulk window as its controls stand: the section boxes 契約者用 and 一般公開
// and each section's decade boxes (1980, 1990, 2000).
struct GrphRequest {
  bool contract = false, publicData = false;
  std::array<bool, 3> contractDecades{}, publicDecades{};
};

// The bulk window's start button: the session, then for each ticked public decade every
// code of kPublicCodes, then, unless stopped, the same for the contract section with
// kContractCodes; each archive stored is put in place as the refresh does it (each file in
// one replace, the working date's record and the days past the archive's copy kept, a
// damaged file never written over). A stop, three failures or Cancel end the run; nothing
// is converted. A decade the service has no archive of is passed over. Every product the
// run could not put in place, and a third failure, are named in one box at the end.
void HttpGrphRun(DownWindow& window, const GrphRequest& request);

}  // namespace zano
