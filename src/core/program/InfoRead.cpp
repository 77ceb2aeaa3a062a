// Market-news items.
#include "program/InfoRead.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"

#include <utility>

namespace zano {

using namespace literals;

namespace {

// The static is built on first call, so setting the hook works even during another file's static
// initialisation. It starts empty, which InfoItemRead tests before calling it, since calling an
// empty std::function throws.
InfoDatabaseReader& Reader() {
  static InfoDatabaseReader reader;
  return reader;
}

std::string RightTrim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Position 0 or less, or one past the table, leaves the brackets empty. A key "yyyymmdd.nnn" gives
// "yymmdd"; one under 8 bytes gives nothing, which also keeps substr in range.
std::string Heading(const std::string& code, const std::string& key) {
  std::string label;
  const int index = CodeIndex(code);
  const CodeTable& t = Codes();
  if (index > 0 && index < static_cast<int>(t.CodeKeys.size())) label = t.CodeKeys[index].substr(0, 4);
  return "(" + label + ")" + (key.size() >= 8 ? key.substr(2, 6) : std::string());
}

}  // namespace

const std::string& InfoUnreadText() {
  static const std::string text = "この記事を読めません。"_sj;
  return text;
}

InfoDatabaseReader SetInfoDatabaseReader(InfoDatabaseReader reader) {
  return std::exchange(Reader(), std::move(reader));
}

InfoItem InfoItemRead(const std::string& code, const std::string& key) {
  InfoItem item;
  // The code and key come from the master and a folder listing; neither may lead the
  // read out of the code's news folder.
  const std::string folder = RightTrim(code);
  if (!IsPlainFileName(folder) || !IsPlainFileName(key)) return item;
  // The hook gets the code with its blanks; only the folder name is trimmed. A true return ends
  // the search even when the item was not found, so the text file is not tried.
  if (Reader() && Reader()(code, key, item)) {
    item.database = true;
    return item;
  }
  // A hook that returned false may still have filled part of the item, so the text file starts
  // from a blank one.
  item = InfoItem();
  LineReader reader;
  if (!reader.open(nativePath(Env().InfoDir + folder + "\\" + key))) {
    item.unreadable = reader.unread();
    return item;
  }
  item.found = true;
  std::string line;
  // An empty file still counts as found, with an empty headline and no lines.
  if (reader.next(line)) item.head = line;
  while (reader.next(line)) item.lines.push_back(line);
  // Part of an item read as the whole would pass its lost end over in silence.
  if (reader.unread()) {
    // Clearing everything also resets `found`, so InfoRead and InfoCopyText give the notice
    // without the partial text.
    item = InfoItem();
    item.unreadable = true;
  }
  return item;
}

void InfoRead(const std::string& code, const std::string& key, std::vector<std::string>& lines) {
  lines.push_back(Heading(code, key));
  lines.push_back("*");
  const InfoItem item = InfoItemRead(code, key);
  if (item.unreadable) lines.push_back(InfoUnreadText());
  if (item.found) {
    lines.push_back(item.head);
    if (item.database) lines.emplace_back();
    lines.insert(lines.end(), item.lines.begin(), item.lines.end());
  }
  lines.push_back("*");
}

std::string InfoCopyText(const std::string& code, const std::string& key) {
  std::string text = Heading(code, key) + "\r\n*\r\n";
  const InfoItem item = InfoItemRead(code, key);
  if (item.unreadable) text += InfoUnreadText() + "\r\n";
  if (item.found) {
    if (!item.database) text += item.head + "\r\n";
    for (const std::string& line : item.lines) text += line + "\r\n";
  }
  return text + "*\r\n";
}

}  // namespace zano
