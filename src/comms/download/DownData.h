#pragma once
// The maker's data-server downloads: the archives of the data area (prices, options,
// product settings, notices, market reports) in their monthly and daily names, the counter
// requests that go with them, the run of "データの更新(ザノサーバー)" over its public and
// contract sections, and the unattended run of "データの取得中", which fetches every public
// daily archive of a range and hands it to the conversion window.
//
// Archive and local names are built from the fixed kind letters and dates only, so nothing
// the server sends names a local file. Dates are yyyymmdd.
#include "download/ProcHTTP.h"

#include <array>
#include <functional>
#include <string>

namespace zano {

// The kinds of either section, one letter each; box k of a section belongs to letter k.
inline constexpr const char kPublicKinds[] = "DORNHB";
inline constexpr const char kContractKinds[] = "DI";
inline constexpr int kPublicKindCount = 6;
inline constexpr int kContractKindCount = 2;

// The cut-over between monthly and daily archives: the first day of the calendar month
// before the one of `today` (the computer's clock, never the working date).
int DataCutOver(int today);

// The file name of kind `letter`'s archive of `date`: letter + yymm + ".LZH" before the
// cut-over, letter + yymmdd + ".LZH" from it on.
std::string DataArchiveName(char letter, int date, int cutOver);
// The archive's place below the data area: "data/" + sub, then for a daily archive the
// letter in lower case and "/" (sub is the contract sub-path, empty for public data).
std::string DataArchiveFolder(char letter, int date, int cutOver, const std::string& sub);

// The date after `date` that a section walks to: before the cut-over the first of the next
// month, from it on the next day that is Monday to Saturday.
int DataNextDate(int date, int cutOver);

// Where a section's first date goes after a stored archive of kind D of `date`: the trading
// day after it (Saturdays counted); after a monthly archive, the first trading day after
// its month.
int DataDateAfter(int date, int cutOver);

// One run of the data window as its controls stand.
struct DataRequest {
  bool contract = false, publicData = false;  // the section boxes 契約者用, 一般公開
  int contractFirst = 0, contractLast = 0;
  int publicFirst = 0, publicLast = 0;
  std::array<bool, kContractKindCount> contractKinds{};
  std::array<bool, kPublicKindCount> publicKinds{};
  int tradeDate = 0;
};

// The whole start button of the data window: the session with the data server (the run
// ends when it fails), the public section, the contract section while no stop was asked,
// and the hand-over of whatever was stored to the conversion window (the working date, the
// range working date to 19700101). The section dates in `request` end as the date boxes
// must show them. False when the session ended the run.
bool HttpDataRun(DownWindow& window, DataRequest& request);

// The progress window's run: every public daily archive from `first` to `last` (the first
// date whatever its weekday, then Monday to Saturday), counter requests on the first date,
// then the conversion window, with the folder alone when nothing was stored. `server`
// shows the address being talked to. False when the data server could not be reached
// (message 115 has been shown): nothing is converted then.
bool TermHttpRun(DownWindow& window, int first, int last, int tradeDate,
                 const std::function<void(const std::string&)>& server);

}  // namespace zano
