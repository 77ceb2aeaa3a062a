// The exchange-site run: each exchange's history, daily files and current pages; the
// session and the hand-over around them are the site runs' (DownSiteRun).
#include "download/DownPage.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "settings/ProcINIT.h"

#include <cstdio>

namespace zano {

namespace {

// The remainder keeps the last two digits, so a year is shortened: 2024 gives "24", and month 7
// gives "07".
std::string TwoDigits(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", n % 100);
  return text;
}

// The address a box's files start from, empty when its table row has no settings key;
// PageBoxUsable takes that emptiness as "not fetched". The index is not checked here, so callers
// must pass one already known to lie in 0 .. 7.
std::string Base(int box) {
  const PageSite& site = PageSites()[static_cast<std::size_t>(box)];
  return site.hostKey ? SiteBase(site.hostKey) : std::string();
}

// The size test comes first because the subtraction after it would wrap round for a text shorter
// than the ending. The match is case-sensitive.
bool EndsWith(const std::string& text, const char* end) {
  const std::string tail(end);
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Exchange 1: the month's price file for every month of the range.
bool History1(DownRun& run, const std::string& base, int first, int last) {
  // Year and month are compared as one number, so the loop crosses a year's end: 20231115 to
  // 20240203 asks for 202311, 202312, 202401 and 202402. The days play no part in the comparison.
  for (int year = DateYear(first), month = DateMonth(first);
       year * 100 + month <= DateYear(last) * 100 + DateMonth(last);) {
    // The day stays 00 (2024 and 3 give 20240300), as the name pattern holds year and month alone.
    const int date = (year * 100 + month) * 100;
    const std::string local = "PAGE0101-" + TwoDigits(year) + TwoDigits(month) + ".CSV";
    // Results other than Ended let the loop go on to the next month. The false returned here keeps
    // PageFetch from starting exchange 2.
    if (run.File(base + "/data/", PathExpand(date, "yakujou/yyyy-mm.csv"), local) == DownRun::Got::Ended)
      return false;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  return true;
}

// Exchange 2: each page's year archive, or its half years when the year has none.
bool History2(DownRun& run, const std::string& base, int first, int last) {
  const std::string folder = base + "/data/down_load/";
  for (int year = DateYear(first); year <= DateYear(last); ++year) {
    for (const char* page : PageSites()[1].pages) {
      std::string stem = page;
      // "co01.csv" in 2024 becomes "co0124", so the archive is "co0124.lzh" and its halves are
      // "co0124-1.lzh" and "co0124-2.lzh".
      if (EndsWith(stem, ".csv")) stem.resize(stem.size() - 4);
      stem += TwoDigits(year);
      const DownRun::Got got = run.File(folder, stem + ".lzh", stem + ".lzh");
      if (got == DownRun::Got::Ended) return false;
      if (got == DownRun::Got::Stored) continue;
      // The first and last year ask just for the halves the range touches: 20230815 to 20240310
      // tries half 2 of 2023 and half 1 of 2024, while a year in between would try both.
      const int from = year == DateYear(first) && DateMonth(first) > 6 ? 2 : 1;
      const int to = year == DateYear(last) && DateMonth(last) <= 6 ? 1 : 2;
      for (int half = from; half <= to; ++half) {
        const std::string name = stem + "-" + std::to_string(half) + ".lzh";
        if (run.File(folder, name, name) == DownRun::Got::Ended) return false;
      }
    }
  }
  return true;
}

// Exchange 8: the seven files of every trading day of the range.
void Daily8(DownRun& run, const std::string& base, int first, int last) {
  const std::vector<const char*>& pages = PageSites()[7].pages;
  for (int date = first; date <= last; date = DownDayStep(date, 1, false)) {
    for (std::size_t p = 0; p < pages.size(); ++p) {
      // The number comes from the page's place in the table, so reordering that list renames the
      // local files: the third page for 20240315 is stored as "PAGE0803-240315.CSV".
      const std::string local = "PAGE08" + TwoDigits(static_cast<int>(p + 1)) + "-" + TwoDigits(DateYear(date)) +
                                TwoDigits(DateMonth(date)) + TwoDigits(DateDay(date)) + ".CSV";
      if (run.File(base + "/", PathExpand(date, pages[p]), local) == DownRun::Got::Ended) return;
    }
  }
}

// The current pages of the ticked exchanges 1 to 7, each after its counter request.
void Current(DownRun& run, const PageRequest& request) {
  const std::string server = ServerBase();
  for (int box = 0; box < 7; ++box) {
    // Box index 7 lies outside the loop because Daily8 fetches exchange 8. The usable test passes
    // over a ticked box whose address is empty.
    if (!request.boxes[static_cast<std::size_t>(box)] || !PageBoxUsable(box)) continue;
    const PageSite& site = PageSites()[static_cast<std::size_t>(box)];
    const std::string ee = TwoDigits(box + 1);
    run.Counter(ScriptBase(), CounterName("lc-page.cgi", server + "counter/user/page" + ee + ".dat", PageCaption(box)),
                "PAGE" + ee + ".$$$");
    const std::string base = Base(box) + site.folder;
    for (std::size_t p = 0; p < site.pages.size(); ++p) {
      const std::string name = PathExpand(request.first, site.pages[p]);
      // The extension follows the expanded name: "coopp02.csv", the eleventh page of exchange 2,
      // becomes "PAGE0211.CSV", and "cce-01.htm" of exchange 6 becomes "PAGE0601.HTM".
      const std::string local =
          "PAGE" + ee + TwoDigits(static_cast<int>(p + 1)) + (EndsWith(name, "csv") ? ".CSV" : ".HTM");
      if (run.File(base, name, local) == DownRun::Got::Ended) return;
    }
  }
}

}  // namespace

// Rows are found by position: the code above uses index 1 for exchange 2 and 7 for exchange 8, so
// the rows without a host must stay to hold their places. The table is built on the first call and
// lives until the program ends, so references to it stay valid.
const std::array<PageSite, kPageBoxes>& PageSites() {
  static const std::array<PageSite, kPageBoxes> sites = {{
      {"ヴェルタ取引所　　※Prices and Trading Volume", "HttpHost01", "/jp/souba/",
       {"gold/index.html", "gold_op_call/index.html", "gold_op_put/index.html", "silver/index.html",
        "platinum/index.html", "palladium/index.html", "aluminum/index.html", "gasoline/index.html",
        "kerosene/index.html", "crude_oil/index.html", "gas_oil/index.html", "rubber/index.html"}},
      {"ソラン取引所　※ヒストティカル・データ", "HttpHost02", "/data/down_load/",
       {"co01.csv", "ng01.csv", "sb01.csv", "sm01.csv", "rb01.csv", "ac01.csv", "rc01.csv", "sg01.csv", "sl01.csv",
        "vg01.csv", "coopp02.csv", "coopc02.csv", "sbopp02.csv", "sbopc02.csv", "sgopp02.csv", "sgopc02.csv"}},
      {"大阪商品取引所　　　※相場情報", nullptr, "", {}},
      {"関西商品取引所　　　※市場価格", "HttpHost04", "/market/",
       {"price_azuki.html", "price_soybeans.html", "price_sugar.html", "price_corn75.html", "price_coffee.html",
        "price_ebi.html", "price_corn.html", "price_smeal.html", "price_broiler.html"}},
      {"横浜商品取引所　　　※相場速報", nullptr, "", {}},
      {"中部大阪商品取引所　※市場価格", "HttpHost06", "/public_html/", {"cce-01.htm"}},
      {"福岡商品取引所　　　※マーケット情報", nullptr, "", {}},
      {"大阪証券取引所　　　※株価指数先物・オプション取引", "HttpHost08Csv", "/",
       {"yyyymmdd/csv/t_10_01.csv", "yyyymmdd/csv/t_10_03.csv", "yyyymmdd/csv/t_10_04.csv",
        "yyyymmdd/csv/t_10_05.csv", "yyyymmdd/csv/t_10_07.csv", "yyyymmdd/csv/t_10_08.csv",
        "yyyymmdd/csv/t_10_10.csv"}},
  }};
  return sites;
}

std::string PageCaption(int box) {
  if (box < 0 || box >= kPageBoxes) return {};
  return utf8ToCp932(PageSites()[static_cast<std::size_t>(box)].caption);
}

// The range test has to stand before Base, which indexes the table unchecked.
bool PageBoxUsable(int box) { return box >= 0 && box < kPageBoxes && !Base(box).empty(); }

void PageFetch(DownRun& run, const PageRequest& request) {
  if (!request.section) return;
  const int first = request.first, last = request.last;
  // A zero at either end means there is no usable range, so the steps below never calculate with
  // it.
  if (first == 0 || last == 0) return;
  const auto ticked = [&request](int box) { return request.boxes[static_cast<std::size_t>(box)] && PageBoxUsable(box); };
  // A stop or a failure in one step ends that step; the next step's first file sees it.
  if (first < request.tradeDate) {
    // An unticked exchange 1 counts as passed, so exchange 2 still gets its turn; an ended
    // History1 skips it.
    const bool on = !ticked(0) || History1(run, Base(0), first, last);
    if (on && ticked(1)) History2(run, Base(1), first, last);
  }
  if (ticked(7)) Daily8(run, Base(7), first, last);
  // With a trade date of 20240315, the range 20240301 to 20240314 fetches history but no current
  // pages, 20240315 alone fetches current pages but no history, and 20240301 to 20240315 fetches
  // both.
  if (run.GoOn() && last >= request.tradeDate) Current(run, request);
}

bool HttpPageRun(DownWindow& window, const PageRequest& request) {
  // The exchanges' files are named by their dates, not walked past: the range stays.
  return DownSiteRun(window, request, [&request](DownRun& run, int&, int&) { PageFetch(run, request); });
}

}  // namespace zano
