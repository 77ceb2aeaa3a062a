/*
 * Implements LoadView by plain storage: setters keep the last value, scroll resets and yields are
 * counted, and running changes are appended in order.
 */
#pragma once
// The window a price load reports to, without a window: what the load showed and asked
// is kept for the test to read.
#include "Cp932.h"
#include "Picture.h"
#include "load/LoadView.h"
#include "screen/CellScreen.h"

#include <functional>
#include <string>
#include <vector>

namespace zano::test {

class HeadlessView : public LoadView {
 public:
  // The picture is as wide as the 700 that ScaleWidth reports.
  HeadlessView() : picture_(700, 14), line_(picture_) {}
  void SetSpeedCaption(const std::string& caption) override { caption_ = caption; }
  std::string SpeedCaption() const override { return caption_; }
  void SetLoadPanelVisible(bool visible) override { panel_ = visible; }
  bool LoadPanelVisible() const override { return panel_; }
  CellScreen* MessageLine() override { return &line_; }
  int ScaleWidth() const override { return 700; }
  void ScrollReset() override { ++scrollResets; }
  void ScrollRange(int min, int largeChange) override {
    scrollMin = min;
    scrollLarge = largeChange;
  }
  void Yield() override {
    ++yields;
    // Runs inside the load's own call, so a test can change or inspect the view midway. An empty
    // function is skipped, as calling it would throw.
    if (onYield) onYield(*this);
  }
  void LoadRunning(bool running) override { runningChanges.push_back(running); }

  std::string caption_;
  bool panel_ = false;
  // The scroll values stay -1 until ScrollRange is called.
  int scrollResets = 0, scrollMin = -1, scrollLarge = -1, yields = 0;
  std::vector<bool> runningChanges;
  std::function<void(HeadlessView&)> onYield;
  std::string MessageText() const { return cp932ToUtf8(line_.RowText(1)); }

 private:
  // Must stay declared before line_, which is constructed from it: members are initialised in
  // declaration order.
  Picture picture_;
  CellScreen line_;
};

}  // namespace zano::test
