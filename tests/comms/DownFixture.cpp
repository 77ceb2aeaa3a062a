/*
 * Prepares a program folder whose host settings all lead to the loopback server, and replaces the
 * conversion window's opener with one that records its arguments. Asked and Folder then read back
 * what a run requested and what it stored.
 */
#include "DownFixture.h"

#include "program/Openers.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace zano::test {

void DownFixture::SetUp() {
  ProgramFixture::SetUp();
  ASSERT_TRUE(server.listening());
  keep("HttpHostZano", server.base());
  for (const char* ee : {"01", "02", "04", "06"}) keep(std::string("HttpHost") + ee, server.base() + "x" + ee + "/");
  keep("HttpHost08Csv", server.base() + "x08");
  keep("HttpHostCorp", server.base() + "corp/");
  server.serve("/~zano/path", server.base() + "area/\r\n\r\n");
  fs::create_directories(home() / "CONV");
  fs::copy_file(fs::path(ZANO_DATA_DIR) / "CHK.DEF", home() / "CHK.DEF");
  // Short, so that a stalled answer fails quickly; tests with a slow body raise it.
  window.control.IdleTimeout = std::chrono::milliseconds(300);
  Openers().MarketData.ConvShow = [this](const std::string& files, int date, int top, int end, int exitFlag) {
    converted.push_back({files, date, top, end, exitFlag});
    return 0;
  };
}

std::vector<std::string> DownFixture::Asked(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& target : server.targets()) {
    // Without a '?' find gives npos, and substr keeps the whole target.
    const std::string path = target.substr(0, target.find('?'));
    if (path.rfind(prefix, 0) == 0) out.push_back(path);
  }
  return out;
}

std::vector<std::string> DownFixture::Folder() const {
  std::vector<std::string> names;
  // Directory iteration has no fixed order, hence the sort below.
  for (const auto& entry : fs::directory_iterator(home() / "CONV")) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zano::test
