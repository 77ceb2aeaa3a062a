// The test build compiles the layers' files and the test files several to a unit
// (CMakeLists.txt, tests/CMakeLists.txt). Two files of one
// unit that define a function of the same name do not always fail to compile: where their
// parameters differ, a call of one file can take the other file's function as the better
// match, and the test then checks something else than it says, silently. Every unit CMake
// made is read here: a function name defined in two of its files fails, unless named
// below as one whose calls can only take their own file's function.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The functions a file defines at its outermost level (written from the line's start, as
// every file here writes them): their names.
std::set<std::string> DefinedFunctions(const std::string& text) {
  static const std::regex definition(
      R"(^(?:(?:static|inline|constexpr|template\s*<[^>]*>)\s+)*(?:const\s+)?[A-Za-z_][\w:<>,*&\s]*?[\s*&]([A-Za-z_]\w*)\s*\()");
  static const std::set<std::string> notFunctions = {"TEST", "TEST_F", "TEST_P", "INSTANTIATE_TEST_SUITE_P", "if", "for",
                                                     "while", "switch", "return", "operator"};
  std::set<std::string> names;
  std::istringstream lines(text);
  std::string line;
  std::smatch m;
  while (std::getline(lines, line))
    if (std::regex_search(line, m, definition) && !notFunctions.count(m[1])) names.insert(m[1]);
  return names;
}

// Names defined in two files of one unit whose calls cannot meet the other file's function:
// the counts or the kinds of their arguments rule it out, or both do the same.
struct SharedName {
  const char* name;
  const char* first;
  const char* second;
  const char* why;
};
constexpr SharedName kShared[] = {
    {"PrintTo", "tests/chart/ChartLayoutTest.cpp", "tests/chart/ChartMenuTicksTest.cpp", "GoogleTest's printers, one per type printed"},
    {"PrintTo", "tests/sheets/datasheet/ProcLISTTest.cpp", "tests/sheets/monthlist/ListLinePrintTest.cpp",
     "GoogleTest's printers, one per type printed"},
    {"PrintTo", "tests/sheets/datasheet/ProcLISTTest.cpp", "tests/sheets/monthlist/ListLineReadTest.cpp",
     "GoogleTest's printers, one per type printed"},
    {"PrintTo", "tests/sheets/monthlist/ListLinePrintTest.cpp", "tests/sheets/monthlist/ListLineReadTest.cpp",
     "GoogleTest's printers, one per type printed"},
    {"Lines", "tests/core/settings/DamagedSettingsTest.cpp", "tests/core/settings/EnvironmentTest.cpp",
     "two or three numbers against one list of lines"},
    {"WeekShown", "tests/core/windows/FormDateTest.cpp", "tests/core/windows/FormFileDateTest.cpp",
     "a date form against a dialog and a number"},
    {"Click", "tests/frame/faults/ChartRows.cpp", "tests/frame/faults/TradingRows.cpp", "a run against a widget"},
    {"Opening", "tests/frame/faults/StoreRows.cpp", "tests/frame/faults/TradingRows.cpp",
     "two steps against a step and a yes or no (a lambda taking either is ambiguous, which does not compile)"},
    {"Row", "tests/frame/figures/BoxRows.cpp", "tests/frame/figures/WindowRows.cpp", "two or three arguments against one"},
    {"Child", "tests/marketdata/export/FormDataTest.cpp", "tests/marketdata/maintenance/FormFileTest.cpp",
     "both find the child of the name given"},
    {"Row", "tests/marketdata/master/RateCostTest.cpp", "tests/marketdata/store/ListPrintTest.cpp", "two numbers against one list"},
    {"Closed", "tests/trading/closed/HistTableTest.cpp", "tests/trading/closed/ProcHISTTest.cpp", "five or more arguments against three or fewer"},
    {"DrawVolFrame", "src/chart/panels/IndexPanel.cpp", "src/chart/panels/TradePanel.cpp",
     "five arguments against seven"},
};

bool Shared(const std::string& name, const std::string& a, const std::string& b) {
  for (const SharedName& s : kShared)
    if (name == s.name && ((a == s.first && b == s.second) || (a == s.second && b == s.first))) return true;
  return false;
}

// The names defined in two files of a unit, each with the two files, but those named above.
std::string SharedInUnit(const std::vector<std::pair<std::string, std::string>>& files) {
  std::map<std::string, std::vector<std::string>> definedIn;
  for (const auto& [name, text] : files)
    for (const std::string& f : DefinedFunctions(text)) definedIn[f].push_back(name);
  std::string found;
  for (const auto& [f, in] : definedIn)
    for (std::size_t i = 0; i < in.size(); ++i)
      for (std::size_t j = i + 1; j < in.size(); ++j)
        if (!Shared(f, in[i], in[j])) found += "  " + f + ": " + in[i] + " and " + in[j] + "\n";
  return found;
}

TEST(UnityUnits, NoTwoFilesOfAUnitDefineAFunctionOfOneName) {
  const fs::path top = fs::path(ZANO_SOURCE_DIR);
  const std::regex included("#include \"([^\"]+)\"");
  std::string found;
  int units = 0, files = 0;
  std::vector<fs::path> made;
  for (const char* under : {"src", "tests"})
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZANO_BINARY_DIR) / under))
      made.push_back(entry.path());
  for (const fs::path& unit : made) {
    if (unit.parent_path().filename() != "Unity" || unit.extension() != ".cxx") continue;
    ++units;
    const std::string text = zano::test::readFile(unit);
    std::vector<std::pair<std::string, std::string>> members;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), included); it != std::sregex_iterator(); ++it) {
      const fs::path file = (*it)[1].str();
      members.push_back({file.lexically_relative(top).generic_string(), zano::test::readFile(file)});
      ++files;
    }
    const std::string shared = SharedInUnit(members);
    if (!shared.empty()) found += unit.lexically_relative(ZANO_BINARY_DIR).generic_string() + ":\n" + shared;
  }
  ASSERT_GT(units, 40) << "no units of the layers and the test files under " << ZANO_BINARY_DIR;
  RecordProperty("units", units);
  RecordProperty("files", files);
  EXPECT_EQ(found, "") << "function names defined in two files of one unit (rename one, or compile a file alone: "
                          "ZANO_LAYERS_ALONE, ZANO_TESTS_ALONE):\n"
                       << found;
}

// The check finds what it is there to find: two files of one unit, each with its own helper of
// one name whose parameters differ (a call of the second with a text literal would take the
// first's, which pads with NULs).
TEST(UnityUnits, TheCheckFindsTwoHelpersOfOneName) {
  const std::string first = "namespace {\nstd::string Padded(std::string_view bytes, int length) {\n  return {};\n}\n}\n";
  const std::string second = "namespace {\n\nstd::string Padded(std::string text, std::size_t width) { return text; }\n}\n";
  EXPECT_EQ(SharedInUnit({{"a/One.cpp", first}, {"a/Two.cpp", second}}), "  Padded: a/One.cpp and a/Two.cpp\n");
  EXPECT_EQ(SharedInUnit({{"a/One.cpp", first}, {"a/Two.cpp", "namespace {\nint Other(int x) { return x; }\n}\n"}}), "");
  // A name named above passes only for the two files it is named for.
  const std::string printer = "void PrintTo(const A& a, std::ostream* os) {}\n";
  EXPECT_EQ(SharedInUnit({{"tests/chart/ChartLayoutTest.cpp", printer}, {"tests/chart/ChartMenuTicksTest.cpp", printer}}), "");
  EXPECT_NE(SharedInUnit({{"tests/chart/ChartLayoutTest.cpp", printer}, {"tests/chart/Other.cpp", printer}}), "");
}

}  // namespace
