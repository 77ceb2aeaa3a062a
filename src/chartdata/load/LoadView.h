#pragma once
// What the price loader needs of the window it loads for: the speed button, the load
// panel, the message line and the scroll bar. The chart and scan windows implement it
// over their controls; tests implement it headless.
//
// A load on the thread of the windows yields to events while it runs (Yield). During a
// yield the user may change the speed button's caption or hide the load panel, and the
// loader reads both back afterwards. The window must not go away meanwhile: LoadRunning tells it
// when a load starts and ends, and a window refuses to close while one runs.
#include <string>

namespace zano {

class CellScreen;

class LoadView {
 public:
  virtual ~LoadView() = default;

  // The speed button Command1: "通常表示", "高速表示" or "超速表示" (CP932).
  virtual void SetSpeedCaption(const std::string& caption) = 0;
  virtual std::string SpeedCaption() const = 0;

  // The load panel PictureRead; hiding it asks the load to stop.
  virtual void SetLoadPanelVisible(bool visible) = 0;
  virtual bool LoadPanelVisible() const = 0;

  // The message line MsgLine as text cells; null when the window has none.
  virtual CellScreen* MessageLine() = 0;
  // The window's width in pixels (its scale width), for the message line and the
  // scroll bar.
  virtual int ScaleWidth() const = 0;

  // The scroll bar HScroll1.
  virtual void ScrollReset() = 0;  // enabled, Max 0
  virtual void ScrollRange(int min, int largeChange) = 0;

  // Lets pending events run.
  virtual void Yield() = 0;
  // True from the start of a load to its end.
  virtual void LoadRunning(bool running) = 0;
  // A bar was begun with its newest day `date` (yyyymmdd): the load has that much to show.
  virtual void BarMade(int date) { (void)date; }
  // False for a load on a worker thread, one of several side by side (the scan's): it
  // leaves the frame's month menu, which belongs to the thread of the windows, alone.
  virtual bool SetsMonthMenu() const { return true; }
};

}  // namespace zano
