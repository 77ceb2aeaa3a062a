// scripts/screens drives a real display and is not run here; its window list is checked
// against the source instead, so a window renamed or removed fails here first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A widget given that object name, or a class of that name defined (not only declared).
bool NamesWindow(const std::string& source, const std::string& name) {
  if (source.find("setObjectName(\"" + name + "\")") != std::string::npos ||
      source.find("setObjectName(QStringLiteral(\"" + name + "\"))") != std::string::npos)
    return true;
  const std::string head = "class " + name;
  for (auto at = source.find(head); at != std::string::npos; at = source.find(head, at + 1)) {
    const auto next = source.find_first_not_of(" \t\r\n", at + head.size());
    if (next != std::string::npos && (source[next] == ':' || source[next] == '{')) return true;
  }
  return false;
}

}  // namespace

TEST(ScreensList, NamesRealWindows) {
  const fs::path top = ZANO_SOURCE_DIR;
  std::ifstream list(top / "scripts/screens.list");
  ASSERT_TRUE(list) << "scripts/screens.list is missing";

  std::vector<std::string> names;
  std::string line;
  while (std::getline(list, line)) {
    const std::string name = Trim(line.substr(0, line.find('|')));
    if (name.empty() || name[0] == '#') continue;
    EXPECT_EQ(std::count(line.begin(), line.end(), '|'), 3) << "not four fields: " << line;
    names.push_back(name);
  }
  ASSERT_FALSE(names.empty());

  std::string source;
  for (const auto& entry : fs::recursive_directory_iterator(top / "src")) {
    const fs::path ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h")) source += ReadAll(entry.path());
  }
  // "FormGrph.daily": a second picture of one window, named after the dot.
  for (const std::string& name : names)
    EXPECT_TRUE(NamesWindow(source, name.substr(0, name.find('.')))) << name << " names no window in src/";
}
