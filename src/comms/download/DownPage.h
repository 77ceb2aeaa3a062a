#pragma once
// The exchange-site download ("データの更新(取引所サーバー)"): the exchanges' boxes, their
// price pages and files, and the order of one run into the download folder.
//
// Exchange ee (box index + 1) lives at the address of settings key "HttpHost" + ee; its
// daily CSV files of exchange 8 come from "HttpHost08Csv". Exchanges 3, 5 and 7 are never
// fetched. What is written (pp the page's number from 01):
//   exchange 1 history    "PAGE01pp-yymm.CSV", one per month
//   exchange 2 history    the page name less ".csv" + yy + ".lzh", or the half years with
//                         "-1" / "-2" before ".lzh" when the year's archive is missing
//   exchange 8 daily      "PAGE08pp-yymmdd.CSV", seven per trading day
//   current pages         "PAGE" + ee + pp + ".CSV" or ".HTM"
//   counter request       "PAGE" + ee + ".$$$", never written
#include "download/ProcHTTP.h"

#include <array>
#include <string>
#include <vector>

namespace zano {

inline constexpr int kPageBoxes = 8;

struct PageSite {
  const char* caption;  // the box's caption (UTF-8)
  const char* hostKey;  // where its files come from; null: never fetched
  const char* folder;   // the current pages' folder below the host
  std::vector<const char*> pages;
};
// The exchanges by box index 0 .. 7.
const std::array<PageSite, kPageBoxes>& PageSites();
// The box's caption as CP932.
std::string PageCaption(int box);
// Whether the box may be ticked: an exchange that is fetched and whose address is set.
bool PageBoxUsable(int box);

struct PageRequest : SectionRequest {
  std::array<bool, kPageBoxes> boxes{};  // ticked (and usable)
};

// One run of the start button after the data server answered: history, exchange 8's
// daily files and the current pages into the download folder. The run's questions are
// asked on the way; the list is the run's.
void PageFetch(DownRun& run, const PageRequest& request);

// The whole start button: the data server's check (the run ends when it fails), the
// fetches, and the hand-over to the conversion window with the working date and the
// range. False when the server check ended it.
bool HttpPageRun(DownWindow& window, const PageRequest& request);

}  // namespace zano
