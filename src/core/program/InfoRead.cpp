// Market-news items as list lines.
#include "program/InfoRead.h"

#include "NativePath.h"
#include "RecordFile.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "text/FileUtils.h"

#include <utility>

namespace zano {

namespace {

InfoDatabaseReader& Reader() {
  static InfoDatabaseReader reader;
  return reader;
}

std::string RightTrim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

InfoDatabaseReader SetInfoDatabaseReader(InfoDatabaseReader reader) {
  return std::exchange(Reader(), std::move(reader));
}

void InfoRead(const std::string& code, const std::string& key, std::vector<std::string>& lines) {
  std::string label;
  const int index = CodeIndex(code);
  const CodeTable& t = Codes();
  if (index > 0 && index < static_cast<int>(t.CodeKeys.size())) label = t.CodeKeys[index].substr(0, 4);
  lines.push_back("(" + label + ")" + (key.size() >= 8 ? key.substr(2, 6) : std::string()));
  lines.push_back("*");
  // The code and key come from the master and a folder listing; neither may lead the
  // read out of the code's news folder.
  const std::string folder = RightTrim(code);
  if (IsPlainFileName(folder) && IsPlainFileName(key)) {
    std::vector<std::string> text;
    if (Reader() && Reader()(code, key, text)) {
      if (!text.empty()) {
        lines.push_back(text.front());
        lines.emplace_back();
        lines.insert(lines.end(), text.begin() + 1, text.end());
      }
    } else {
      LineReader reader;
      if (reader.open(nativePath(Env().InfoDir + folder + "\\" + key))) {
        std::string line;
        while (reader.next(line)) lines.push_back(line);
      }
    }
  }
  lines.push_back("*");
}

}  // namespace zano
