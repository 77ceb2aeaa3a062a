#pragma once
// The frame's automatic checks on the maker's server, run by its hourly timer once the
// download windows have switched them on: `UpdateDATA` looks for day archives of market
// data not fetched yet, `UpdateTEST` for a program version newer than this one; each
// offers to open its download window when it finds something.
//
// Both work through hidden controls of the frame: its HTTP control `Inet1`, `Command2` as
// the go-on flag of the fetch routines (a check stops once it is disabled, and three
// failed fetches of one archive disable it), `Check4(0)` and `Check4(1)` for the two data
// groups wanted, and `LabelInfo` for the progress line. Each check enables `Command2` and
// the frame's search button 検索 when it starts, so one check's stop does not silence the
// next. No account or password is stored or sent, and nothing the server names becomes
// part of a local file name: the archives fetched are named from the dates alone.
#include <string>

namespace zano {

class Inet;

// What the checks use of the frame.
class UpdateView {
 public:
  virtual ~UpdateView() = default;
  virtual Inet& Inet1() = 0;
  // `Command2`: the work goes on while it is enabled.
  virtual bool GoOn() const = 0;
  virtual void SetGoOn(bool enabled) = 0;
  // `Check4(i)`: 0 the contract data, 1 the public data.
  virtual bool Group(int i) const = 0;
  virtual void SetGroup(int i, bool checked) = 0;
  virtual void SetInfo(const std::string& text) = 0;  // `LabelInfo`
  virtual void EnableSearch() = 0;                      // 検索
  // The download menu's commands ザノサーバー and ザノの更新.
  virtual void OpenDataWindow() = 0;
  virtual void OpenUpdateWindow() = 0;
};

// The data check, when "HttpDataUPDATE" is on. For the public group ("HttpData2", when its
// day archives "HttpData2-0" are wanted) and then the contract group ("HttpData1",
// "HttpData1-0"), every date from the group's first date ("HttpData<n>Top") to TradeDate
// (or the first date alone when TradeDate lies before it), Sundays skipped, asks the data
// area for the day archive "D" yymmdd ".LZH" into ConvDir, at most three times. The first
// archive stored ends the walk with numbered message 110 (No as default); Yes opens the
// data download window. Three failures disable `Command2`, which ends the check. A group
// whose first date is no real date is not walked.
void UpdateDATA(UpdateView& frame);

// The version check, when "HttpTestUPDATE" is on: the server's "path" file answers, then
// line 2 of its "name" file names the newest update archive; one whose release
// (UpdateDeltaRelease) is above this build's gives numbered message 112 (No as default),
// and Yes opens the update window. Any failure, or a disabled `Command2`, ends the check
// without a word.
void UpdateTEST(UpdateView& frame);

}  // namespace zano
