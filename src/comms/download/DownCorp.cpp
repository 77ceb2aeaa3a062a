// The stock-site run: the site's index, its archives and the range they move on; the
// session and the hand-over around them are the site runs' (DownSiteRun).
#include "download/DownCorp.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "Seams.h"
#include "settings/ProcINIT.h"
#include "windows/Outside.h"

#include <QUrl>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zano {

using namespace literals;

const char* const kCorpMarketCaptions[kCorpMarkets] = {"東京証券１部", "東京証券２部", "大阪証券１部", "大阪証券２部",
                                                       "店頭公開"};
const char* const kCorpTypeCaptions[kCorpTypes] = {
    "水産・農林", "鉱業",     "建設",     "食品",         "繊維",     "パルプ・紙", "科学",     "石油・石炭製品",
    "ゴム製品",   "窯業",     "鉄鋼",     "非鉄金属",     "金属製品", "機械",       "電気機器", "輸送用機器",
    "精密機器",   "その他製造", "商業",   "金融・保険",   "不動産",   "陸運",       "海運",     "空運",
    "倉庫・運送関連", "通信", "電気・ガス", "サービス",   "監修・整理", "海外"};

namespace {

constexpr char kEntryHead[] = "<A HREF=\"kabudata/";

// A name that can only name a file of the archive folder: it travels inside the address
// and never becomes a local path.
bool PlainName(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

// The index as fetched; an index that cannot be read lists no day, which the user is told
// rather than shown as a site with nothing new.
std::vector<CorpEntry> IndexRead(const std::string& local) {
  std::string bytes;
  if (ReadFileWhole(nativePath(local), bytes) == ReadStatus::Ok) return CorpIndex(bytes);
  tellUser(QStringLiteral("ザノ"),
           cp932ToQString(local) + QStringLiteral(" を読めないため、株価データをダウンロードできませんでした。"),
           MbExclamation);
  return {};
}

}  // namespace

std::vector<CorpEntry> CorpIndex(const std::string& text) {
  std::vector<CorpEntry> entries;
  const std::size_t head = std::strlen(kEntryHead);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of(std::string("\n\x1a", 2), start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.compare(0, head, kEntryHead) != 0) continue;
    const std::size_t quote = line.find('"', head);
    if (quote == std::string::npos) continue;
    const std::string name = line.substr(head, quote - head);
    if (!PlainName(name)) continue;
    const int date = DownDate(name.substr(0, 8));
    if (date != 0) entries.push_back({date, name});
  }
  return entries;
}

void CorpFetch(DownRun& run, int& first, int& last) {
  const std::string site = SiteBase(kCorpHostKey);
  // The site's own page, for the user to read beside the run; nothing else is opened.
  if (!site.empty())
    BrowseOrSay(QUrl::fromEncoded(QByteArray::fromStdString(site + "/kabu/index.htm")), QStringLiteral("株価情報のページ"));
  yieldToEvents();
  run.Counter(ScriptBase(), CounterName("lc-data.cgi", ServerBase() + "counter/user/corp_1.dat", "株価情報"_sj),
              "CORP_1.$$$");
  if (site.empty()) return;
  const DownRun::Got index = run.File(site + "/kabu/", "index.htm", "index.htm", false);
  if (index == DownRun::Got::Ended) return;
  const std::vector<CorpEntry> entries =
      index == DownRun::Got::Stored ? IndexRead(Env().ConvDir + "index.htm") : std::vector<CorpEntry>();
  const int until = last;
  for (int day = first; day != 0 && day <= until; day = DownDayStep(day, 1, false)) {
    const CorpEntry* entry = nullptr;
    for (const CorpEntry& e : entries) {
      if (e.date == day) {
        entry = &e;
        break;
      }
    }
    if (!entry) continue;
    const std::string local = std::to_string(day) + ".LZH";
    const DownRun::Got got = run.File(site + "/kabu/kabudata/", entry->name, local);
    if (got == DownRun::Got::Ended) return;
    if (got != DownRun::Got::Stored) continue;
    first = DownDayStep(day, 1, true);
    if (last < first) last = first;
    run.Window().MoveDates(first, last);
  }
}

bool HttpCorpRun(DownWindow& window, const CorpRequest& request) {
  return DownSiteRun(window, request, [&request](DownRun& run, int& first, int& last) {
    if (request.section) CorpFetch(run, first, last);
  });
}

}  // namespace zano
