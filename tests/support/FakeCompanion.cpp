// A companion program for the frame's tests, started by the frame as a dedicated
// environment's "<name>.EXE #nnnn" in the program folder. It does what a companion does
// through the shared settings store:
//   - reads the hand-over file "MENU" nnnn ".$$$" of its working folder and checks it holds
//     ten CR LF lines, the first the instance key "CTRL" nnnn ".$$$";
//   - keeps the lines under "CompanionLines" nnnn (joined by "|") for the test to compare;
//   - writes its presence key, the environment's name (line 2 before its ".") and ".$$$";
//   - posts "#Calc" for "ZANO-WIN" and waits until the frame has consumed it;
//   - waits for "Show" posted to itself, consumes it, removes its presence key and ends.
// The store is the file named by ZANO_COMPANION_STORE (application ZANO_COMPANION_APP and
// section ZANO_COMPANION_SECTION, "ZANO" and "Testing" by default). Every wait ends after
// ZANO_COMPANION_SECONDS (30 by default). The exit code, 0 when all went as above, is
// also left under "CompanionExit" nnnn, since the frame starts it detached.
#include "SettingsDb.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace zano;

namespace {

std::string EnvText(const char* name, const char* otherwise) {
  const char* v = std::getenv(name);
  return v && *v ? v : otherwise;
}

// Polls `done` until it holds or the deadline has passed.
bool Until(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline) {
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] != '#') return 2;
  const std::string digits = argv[1] + 1;
  const std::string storeFile = EnvText("ZANO_COMPANION_STORE", "");
  const std::string app = EnvText("ZANO_COMPANION_APP", "ZANO");
  const std::string section = EnvText("ZANO_COMPANION_SECTION", "Testing");
  const int seconds = std::atoi(EnvText("ZANO_COMPANION_SECONDS", "30").c_str());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  SettingsDb db;
  if (storeFile.empty() || !db.open(storeFile)) return 3;

  std::ifstream in("MENU" + digits + ".$$$", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start != text.size() || lines.size() != 10 || lines[0] != "CTRL" + digits + ".$$$") {
    db.put(app, section, "CompanionExit" + digits, "4");
    return 4;
  }
  std::string joined;
  for (const std::string& l : lines) joined += (joined.empty() ? "" : "|") + l;
  db.put(app, section, "CompanionLines" + digits, joined);

  const std::string name = lines[1].substr(0, lines[1].find('.'));
  const std::string presence = name + ".$$$";
  const std::string flagKey = "CallFlag" + digits;
  const std::string menuKey = "CallMenu" + digits;
  auto value = [&](const std::string& key) { return db.get(app, section, key).value_or(std::string()); };
  db.put(app, section, presence, "1");

  int rc = 0;
  db.put(app, section, flagKey, "ZANO-WIN");
  db.put(app, section, menuKey, "#Calc");
  // The frame consumes it; "Show" for this program may follow at once, before a poll
  // sees the keys empty.
  if (!Until([&] { return value(flagKey) != "ZANO-WIN"; }, deadline)) rc = 5;
  if (rc == 0 && !Until([&] { return value(flagKey) == name && value(menuKey) == "Show"; }, deadline)) rc = 6;
  if (rc == 0) {
    db.remove(app, section, flagKey);
    db.remove(app, section, menuKey);
  }
  db.remove(app, section, presence);
  db.put(app, section, "CompanionExit" + digits, std::to_string(rc));
  return rc;
}
