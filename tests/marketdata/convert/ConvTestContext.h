#pragma once
// A conversion run without a window: it keeps the labels and the log, never pauses, and
// is cancelled when told (`cancelled`) or once `cancelAfter` checks have gone by (never
// when negative).
#include "convert/ConvContext.h"

#include <map>
#include <string>
#include <vector>

namespace zano::test {

class RecordingContext : public ConvContext {
 public:
  void SetLabel(int index, const std::string& text) override { labels[index] = text; }
  void Log(const std::string& line) override { log.push_back(line); }
  bool Paused() const override { return false; }
  bool Cancelled() const override { return cancelled || (cancelAfter >= 0 && ++waits >= cancelAfter); }
  void Yield() override {}

  std::map<int, std::string> labels;
  std::vector<std::string> log;
  bool cancelled = false;
  int cancelAfter = -1;
  mutable int waits = 0;
};

}  // namespace zano::test
