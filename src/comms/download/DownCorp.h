#pragma once
// The stock-site download ("データの更新(その他サーバー)"): the site at settings key
// "HttpHostCorp" lists its daily archives on "/kabu/index.htm"; a run reads that index,
// fetches the archives of the range's weekdays from "/kabu/kabudata/" into the download
// folder as yyyymmdd + ".LZH" and moves the date boxes past what it fetched.
#include "download/ProcHTTP.h"

#include <string>
#include <vector>

namespace zano {

inline constexpr const char* kCorpHostKey = "HttpHostCorp";

// The site's market and industry boxes (UTF-8 captions), kept in the settings only.
inline constexpr int kCorpMarkets = 5;
inline constexpr int kCorpTypes = 30;
extern const char* const kCorpMarketCaptions[kCorpMarkets];
extern const char* const kCorpTypeCaptions[kCorpTypes];

// An archive the index lists: its date and its file name in the site's archive folder.
struct CorpEntry {
  int date = 0;
  std::string name;
  bool operator==(const CorpEntry&) const = default;
};

// The entries of an index page, in its order. An entry is a line (ended by LF or by the
// character 26) that begins exactly with `<A HREF="kabudata/`; its name runs to the next
// double quote. Only a plain file name counts (letters, digits, "_", "-" and ".", no
// "..") whose first eight characters are a real date.
std::vector<CorpEntry> CorpIndex(const std::string& text);

// The site's boxes do not narrow a run: the public section and its range are the request.
using CorpRequest = SectionRequest;

// The fetches of one run after the data server answered: the site's top page in the
// browser, the counter request, the index and the archives. `first` and `last` end as
// the date boxes show them after the run's moves. An index fetched but unreadable is told
// in a box, and no archive is fetched.
void CorpFetch(DownRun& run, int& first, int& last);

// The whole start button: the data server's check (the run ends when it fails), the
// fetches and the hand-over to the conversion window with the working date and the
// moved range. False when the server check ended it.
bool HttpCorpRun(DownWindow& window, const CorpRequest& request);

}  // namespace zano
