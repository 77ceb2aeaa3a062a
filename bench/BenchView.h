#pragma once
// The headless window of a price load in the benchmarks: it keeps the speed caption and
// the read panel (hiding the panel would stop the load) and lets no events run.
#include "load/LoadView.h"

#include <string>

namespace zano {

class BenchView : public LoadView {
 public:
  void SetSpeedCaption(const std::string& c) override { caption_ = c; }
  std::string SpeedCaption() const override { return caption_; }
  void SetLoadPanelVisible(bool v) override { panel_ = v; }
  bool LoadPanelVisible() const override { return panel_; }
  CellScreen* MessageLine() override { return nullptr; }
  int ScaleWidth() const override { return 1000; }
  void ScrollReset() override {}
  void ScrollRange(int, int) override {}
  void Yield() override {}
  void LoadRunning(bool) override {}

 private:
  std::string caption_;
  bool panel_ = false;
};

}  // namespace zano
