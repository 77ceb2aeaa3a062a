#pragma once
// The intraday quotes window's logic ("相場速報"): the panels built from a broker's
// commodity list and filled from the daily price files, the broker list, the panel keys,
// the layout arithmetic, the automatic fetch's timer and time boxes, and the run that
// fetches the exchanges' current price pages, converts each at once and re-reads the
// panels the page covers.
//
// A panel is a 7 x 9 table: row 0 the heading (限月, the session names by slot, 前比,
// 出来高), rows 1 .. 6 one contract month each. Texts are CP932; dates are yyyymmdd.
#include "convert/ConvContext.h"
#include "http/Inet.h"

#include <array>
#include <string>
#include <vector>

namespace zano {

inline constexpr int kRealRows = 7;
inline constexpr int kRealCols = 9;
using RealTable = std::array<std::array<std::string, kRealCols>, kRealRows>;

// The text of the window list and the recent list; the command "Real" opens the window.
inline constexpr const char* kRealListText = "データの更新 #Real";  // UTF-8

// The broker folder of commodity futures: DataDir + "$$13\".
std::string RealFolder();

// ---- Broker list -----------------------------------------------------------------------------

// One entry of the broker list: "nnnn name" (record number in four digits), or the initial
// list "0000 初期ファイル".
struct RealBroker {
  int record = 0;
  std::string text;
};
// The initial list, then every record of the folder's DATA0000.DEF whose name is not blank.
// A missing file gives the initial list only.
// A list that is there but cannot be read leaves the initial entry alone, and its name in
// `unread`.
std::vector<RealBroker> RealBrokers(const std::string& folder, std::string* unread = nullptr);
// The list position of the broker whose record number is `record`; 0 when none has it.
int RealBrokerAt(const std::vector<RealBroker>& brokers, int record);

// ---- Panels ----------------------------------------------------------------------------------

struct RealPanel {
  std::string code;  // as the commodity list names it, four characters
  int record = 0;    // the product's record number
  std::string head;  // "(" + label + ")" + name
  std::string date;  // the date label
  RealTable table;
};

// The session slot of each of the product's six session names (0: not shown).
std::array<int, 6> RealSlots(const std::string& codeRec);

// The panels of the broker `broker` (four digits): its list CODE<broker>.DEF in `folder`,
// else CODE0000.DEF; only the futures of classes 1 and 2 the master knows, each filled for
// `date`. A list that is there but cannot be read gives no panels and its name in `unread`.
std::vector<RealPanel> RealCode(const std::string& folder, const std::string& broker, int date,
                                std::string* unread = nullptr);

// Fills one panel's month rows and date label from the price store for `date`; the heading
// row stays. A product whose data folder cannot be used leaves the panel as it is. A month
// whose price file is there but cannot be read shows no figures, and the date label reads
// "読めません". Returns 0.
int RealRead(int record, int date, RealTable& table, std::string& dateLabel);

// ---- Keys ------------------------------------------------------------------------------------

// What the window does after a key.
enum class RealDone {
  Code,    // the selected code changed: draw it (and the highlight when it moved)
  Moved,   // the highlight moved
  Lines,   // the lines-hidden mode switched: redo the layout
  Date,    // the working date changed
  Nothing,
};

// The selection of the panel area: the panels' list codes, the highlighted one and the
// selected code drawn on the message line.
struct RealSelection {
  std::vector<std::string> codes;
  int highlighted = -1;  // -1: no panel
  std::string selected = "    ";
  bool linesHidden = false;

  // The highlight on panel i, its code (characters 2 to 5 of its title) selected.
  void Highlight(int i, const std::string& head);
};

// Runs one key of the panel area; `perRow` panels stand on a row, `heads` are the panels'
// titles. F8 asks the date dialog and message 17; PageDown and PageUp step the working
// date.
RealDone RealKey(RealSelection& s, int key, int perRow, const std::vector<std::string>& heads);

// Sets the computer's date to `date`, keeping the time of day; a refusal is told.
void RealSystemDate(int date);

// ---- Layout ----------------------------------------------------------------------------------

// Panels on a row of the panel area `rollWidth` pixels wide, grid 0 at `gridLeft` and
// `gridWidth` wide: at least 1.
int RealPerRow(int rollWidth, int gridLeft, int gridWidth);

struct RealScroll {
  bool shown = false;
  int max = 0;
  int largeChange = 0;
};
// The scroll bar of a viewport `handHeight` high over a panel area `rollHeight` high.
RealScroll RealScrollBar(int handHeight, int rollHeight);
// The panel area's top for the scroll bar's value.
int RealRollTop(int handHeight, int rollHeight, int max, int value);

// ---- Automatic fetch -------------------------------------------------------------------------

// The five time boxes: start hour, start minute, end hour, end minute, interval.
using RealTimes = std::array<std::string, 5>;

// The clock's time of day, "hh:mm:ss".
std::string RealNow();

// The minute counter of Timer1.
struct RealTimer {
  int counter = 0;
  // One tick at the clock's "hh:mm": true when a run is due (in the window, no run going).
  bool Tick(const RealTimes& boxes, const std::string& now, bool idle);
};

// Leaving time box `index` whose text was `kept` on entry: the number, or the kept text
// when it is out of range, then the other bound pulled along when the start passed the end.
void RealTimeLeave(RealTimes& boxes, int index, const std::string& kept);

// ---- Page downloads --------------------------------------------------------------------------

// The exchanges the window fetches, in order.
struct RealSite {
  int kind;          // kk: 1, 2, 4, 6
  int box;           // the exchange's index among the download sites
  std::vector<std::string> products;  // page jj's products, four characters each
};
const std::vector<RealSite>& RealSites();

// What a run needs of the window: its HTTP control, "閉じる" (disabled: stop), the start
// button and the strips, and the panels to re-read. The converters report through the
// window's ConvContext.
class RealWindow : public ConvContext {
 public:
  virtual Inet& Inet1() = 0;
  virtual bool CloseEnabled() const = 0;
  // Start of a run (true) and its end (false): the start button, the strips, the pointer.
  virtual void Running(bool running) = 0;
  virtual void ShowInfo(const std::string& text) = 0;
  // Re-reads every panel whose list code is one of `codes`.
  virtual void Refresh(const std::vector<std::string>& codes) = 0;

  // ConvContext: the importers' texts show on the progress line; no pause; "閉じる" cancels.
  void SetLabel(int index, const std::string& text) override;
  void Log(const std::string& line) override { (void)line; }
  bool Paused() const override { return false; }
  bool Cancelled() const override { return !CloseEnabled(); }
};

inline constexpr int kRealTries = 3;
inline constexpr int kMsgRealServer = 115;

// One run over every page for the working date.
void ReadHttp(RealWindow& window);

}  // namespace zano
