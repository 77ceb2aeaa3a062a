// The conversion run.
#include "convert/ProcCONV.h"

#include "Archive.h"
#include "Cp932.h"
#include "NativePath.h"
#include "convert/ConvCorp.h"
#include "convert/ConvCsv.h"
#include "convert/ConvHtm.h"
#include "convert/ConvLog.h"
#include "convert/ConvPage.h"
#include "convert/ConvTxt.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"

#include <QString>

#include <algorithm>
#include <filesystem>

namespace zano {

using namespace literals;

namespace {

// The length check comes first because size() - n would wrap around for a text shorter than the
// tail.
bool Ends(const std::string& text, const char* tail) {
  const std::size_t n = std::char_traits<char>::length(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// Changes ASCII letters byte by byte, and so also a Shift-JIS trail byte in that range. The result
// is therefore fit for testing an ending only; CONV opens the path as it was given.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// Besides returning the importers this sets the page slot, so ResetConvSlots puts that slot back
// as well.
ConvImporters Defaults() {
  // The exchange pages reach their importer through the page dispatch's own slot.
  ConvPageSlot() = [](ConvContext& context, ConvState& state, const std::string& path, int kind, int page) {
    ConvPage(context, state, path, kind, page);
  };
  // Matched by position to Html, TextPrice, Stock, HostLog. The four share one type, so a swapped
  // pair would still compile.
  return {ConvHtm, ConvTxt, ConvCorp, ConvLog};
}

// One file converted. False when the run was cancelled.
bool ConvertFile(ConvContext& context, ConvState& state, const std::string& path) {
  context.Log(path);
  context.Log(std::string(79, '-'));
  context.Log("");
  state.lastCode.clear();
  state.lastDate = 0;
  // The next write reopens its price file: another run or window may have written it.
  state.writer.close();
  if (!ConvWait(context)) return false;
  switch (ConvKindOf(path)) {
    case ConvKind::Csv: {
      const int layout =
          ConvCsv(context, state.writer, path, state.newest, state.oldest, state.tables, state.exitFlag != 0);
      // Neither a negative nor a zero layout stops the run: the problem is logged and the next
      // file follows.
      if (layout < 0) context.Log("ファイルを読めません。"_sj);
      if (layout == 0) context.Log("ＣＳＶファイルの形式が分かりません。"_sj);
      break;
    }
    case ConvKind::Html: ConvSlots().Html(context, state, path); break;
    case ConvKind::TextPrice: ConvSlots().TextPrice(context, state, path); break;
    case ConvKind::Stock: ConvSlots().Stock(context, state, path); break;
    case ConvKind::HostLog: ConvSlots().HostLog(context, state, path); break;
  }
  // Only a cancel gives false here; what an importer made of its file does not count.
  return !context.Cancelled();
}

// The file name of a path (after the last "\" or ":").
std::string NameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// An archive: only the entries named after it are unpacked into the conversion folder,
// and only what it held is converted. False when the run was cancelled.
bool ConvertArchive(ConvContext& context, ConvState& state, const std::string& path) {
  const std::string name = NameOf(path);
  // Drops the four characters of ".LZH": "AB0105.LZH" gives "AB0105".
  const std::string base = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
  const QString baseQ = cp932ToQString(base);
  std::vector<std::string> written;
  std::string problem;
  const std::string folder = Env().ConvDir;
  std::error_code ec;
  std::filesystem::create_directories(nativePath(folder), ec);
  const int status = archiveExtract(
      nativePath(path), nativePath(folder), &problem,
      [&](const ArchiveEntryInfo& e) {
        // Only entries at the archive's top level pass, since the lookup below joins the folder
        // and a bare name.
        return !e.folder && e.name.find('/') == std::string::npos &&
               QString::fromStdString(e.name).startsWith(baseQ, Qt::CaseInsensitive);
      },
      &written);
  // A failed extraction does not return: the names already in the written list are still looked up
  // and converted.
  if (status != ArchiveOk) {
    context.Log(path);
    context.Log((status == ArchiveRefused ? "書庫の展開を拒否しました: "_sj : "書庫を展開できません: "_sj) +
                utf8ToCp932(problem));
  }
  // Searches what this extraction wrote, not the folder, so a file left there by an earlier
  // archive is not taken for this one's. No separator is added, so the folder setting must end
  // with one.
  auto held = [&](const std::string& wanted) -> std::string {
    const QString w = cp932ToQString(wanted);
    for (const std::string& n : written)
      if (QString::fromStdString(n).compare(w, Qt::CaseInsensitive) == 0) return folder + utf8ToCp932(n);
    return {};
  };
  for (const char* ext : {"TXT", "DAT", "CSV"}) {
    const std::string whole = held(base + "." + ext);
    // A whole file ends the search, and later extensions are not tried. Numbered parts do not end
    // it: with AB01.TXT, AB02.TXT and AB.CSV, both parts are converted and then the CSV.
    if (!whole.empty()) return ConvertFile(context, state, whole);
    for (int n = 1; n <= 31; ++n) {
      // Two digits with a leading zero, so part 5 of "AB" is "AB05.TXT". Gaps in the numbering are
      // passed over.
      const std::string part = held(base + FormatInt("00", static_cast<std::int16_t>(n)) + "." + ext);
      if (part.empty()) continue;
      if (!ConvertFile(context, state, part)) return false;
    }
  }
  return true;
}

}  // namespace

// The comparisons are case-sensitive: "htm" or "Csv" matches none of the extensions and ends as a
// host log unless the stock name test takes it.
ConvKind ConvKindOf(const std::string& path) {
  const std::string ext = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  if (ext == "CSV" || ext == "csv") return ConvKind::Csv;
  if (ext == "HTM") return ConvKind::Html;
  if (ext == "TXT" || ext == "txt") {
    if (path.size() >= 10) {
      // In "ey0105.txt" the last ten characters begin with "ey", which makes it a text price file.
      // A text file without such a pair falls through to the host log.
      const std::string pair = path.substr(path.size() - 10, 2);
      if (pair == "ey" || pair == "ud" || pair == "op") return ConvKind::TextPrice;
    }
  } else if (ext == "GPK") {
    return ConvKind::Stock;
  }
  // For example "C:\stk\12340": a five-character name after the backslash, ending in 0.
  if (path.size() >= 6 && path[path.size() - 6] == '\\' && path.back() == '0') return ConvKind::Stock;
  return ConvKind::HostLog;
}

std::vector<std::string> ConvPaths(const std::string& files) {
  const std::size_t first = files.find('\0');
  if (first == std::string::npos) return {files};
  const std::string folder = files.substr(0, first);
  std::vector<std::string> paths;
  std::size_t end = files.size();
  // Walks back from the end: folder, NUL, "A", NUL, "B" gives folder\B, then folder\A. The search
  // always finds a NUL, at the latest the one after the folder, where the loop stops. Doubled or
  // trailing NULs give empty names, which are skipped.
  while (end > first) {
    const std::size_t nul = files.rfind('\0', end - 1);
    const std::string name = files.substr(nul + 1, end - nul - 1);
    if (!name.empty()) paths.push_back(folder + "\\" + name);
    end = nul;
  }
  return paths;
}

ConvImporters& ConvSlots() {
  // Built at the first call and shared by the whole program, so a replaced importer stays in force
  // until ResetConvSlots.
  static ConvImporters importers = Defaults();
  return importers;
}

void ResetConvSlots() { ConvSlots() = Defaults(); }

void CONV(ConvContext& context, const std::string& files, int date, int top, int end, int exitFlag) {
  ConvState state;
  for (int i = 1; i <= 5; ++i) {
    const std::string v = Reg().RegGet("Conv.CostValue_" + std::to_string(i));
    // Entry 0 of the array is not filled from the settings; the index is the number in the key.
    state.costValue[static_cast<std::size_t>(i)] = v.empty() ? 1 : ValInt(v);
  }
  state.date = date;
  state.date9 = date;
  state.newest = std::max(top, end);
  state.oldest = std::min(top, end);
  state.exitFlag = exitFlag;
  for (int i = 0; i <= 5; ++i) context.SetLabel(i, "");
  if (ConvDefRead(state.tables) < 0) {
    // Without the table no file can be matched to its products: nothing is converted.
    const std::vector<std::string> lines = {"CONV.DEF を読めないため変換できません。"_sj};
    ConvErrWrite(lines);
    for (const std::string& l : lines) context.Log(l);
    return;
  }

  for (const std::string& path : ConvPaths(files)) {
    if (context.Cancelled()) break;
    bool goOn = true;
    // The archive test ignores case, unlike ConvKindOf. A path that does not exist is skipped
    // without a log line.
    if (Ends(Upper(path), "LZH")) {
      if (FileExists(path)) goOn = ConvertArchive(context, state, path);
    } else if (FileExists(path)) {
      goOn = ConvertFile(context, state, path);
    }
    // Leaves the loop rather than the function, so that the close below also runs after a cancel.
    if (!goOn) break;
  }
  state.writer.close();
}

}  // namespace zano
