#pragma once
// The one place where windows open windows of other subsystems.
//
// The frame, its command interpreter and its command targets, and any window that opens
// a window of another layer, never call that window directly: they call a slot of this
// table. It lives below every window layer so that each of them can reach it. The
// table starts with the windows of this layer and, for every other slot, a stub: a slot
// the user reaches shows a message saying the function is not available yet, so nothing
// the user picks is a dead click and no layer depends on code that is not there. The
// frame, which links every subsystem, puts their windows into the slots at its load as
// they are built. The few slots the frame calls by itself (at load, unload or on a
// timer), and those specified as doing nothing, stay silent. Tests put recording
// functions into the slots.
//
// The openers whose windows the frame's group menus keep and close again (GrphShow,
// SortShow, ListShow, ListLineShow, RegsShow, RateShow) return the window they created;
// a stub returns null.
//
// Texts are CP932; dates are yyyymmdd.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

namespace zano {

class CellScreen;

// A window that fetches its products' chart-service archives and reloads them: what the
// download polls and shows on it while it runs on the one thread.
class DownView {
 public:
  virtual ~DownView() = default;
  // The window's stop button ("閉じる"); disabled means the user asked to stop.
  virtual bool CloseEnabled() const = 0;
  // The info label beside the bottom buttons.
  virtual void SetInfo(const std::string& text) = 0;
  // The message line as text cells; null when the window has none.
  virtual CellScreen* MessageLine() = 0;
  // The busy pointer over the window.
  virtual void SetBusy(bool busy) = 0;
};

// The position drawn on a chart or scan window, as the position windows hand it over;
// a blank code for none (`PositionNone`). Beside where it stands (code, month, kind,
// opening date and price) it carries what its costs are worked out from: the broker
// folder and account, the account kind, the option flag and the increased-margin
// selector.
struct PositionRecord {
  std::string folder;      // broker folder, with its trailing ""
  int account = 0;         // account record number
  int accountKind = 0;     // 0 futures, 1 spot, 2 margin trading
  bool option = false;
  std::string code;        // product code; empty: no position
  std::int32_t month = 0;  // contract month yyyymm00
  int kind = 0;            // 1 .. 4
  int selector = 0;        // increased margin selector
  std::int32_t date = 0;   // opening date yyyymmdd
  float price = 0;         // opening price
  std::int64_t units = 0;
  float strike = 0;
  bool empty() const { return code.empty(); }
  bool operator==(const PositionRecord&) const = default;
};
inline const PositionRecord PositionNone{};

// What the frame window does for the routines below it. Set by the frame while it
// exists; empty slots do nothing.
struct FrameHooks {
  std::function<void()> ShowFrame;   // bring the frame forward before a target opens a window
  std::function<void()> FocusFrame;  // the "Show" command: the frame gets the focus
  std::function<void()> CloseFrame;  // the "Exit" command: close the frame, ending the program
  // Fills and shows the guide panel; `fit` lays the panel's controls out first.
  std::function<void(const std::string& title, const std::vector<std::string>& lines, bool fit)>
      ShowGuide;
};

// The frame's own windows and menus that come with its later parts: the product menu
// window and the home-trade entries. The frame's load calls them; until they exist they
// do nothing.
struct FrameParts {
  std::function<void()> MenuShow;
  std::function<void()> HomeTradeMenu;
  // The host switch dialog: 1 when the product menu is off after the switch, else 0.
  std::function<int()> HostDialog;
  // Home trading of account `account` of a broker folder through host `host` (0: the
  // account's own), from base date `baseDate` to `date` (the base date when 0).
  std::function<void(const std::string& folder, int account, int host, int baseDate, int date)> HomeAutoMenu;
};

// Subsystem 1 windows the frame opens.
struct CoreOpeners {
  std::function<int()> InitDialog;                    // 環境設定
  std::function<int(int& date)> DateDialog;           // 1 when closed with 記憶(&A)
  // 1 and the chosen file in `text`, or 0 and an empty `text`.
  std::function<int(int mode, int record, int date, std::string& text)> FileOpenDialog;
  // The product search window, modal, started on `code`: the chosen product code, empty
  // when none was chosen.
  std::function<std::string(const std::string& code, const std::string& brokerFolder, int account)> FormSeek;
  // The stock search window, not modal, listing the group `start` ("1000" .. "9000").
  std::function<void(const std::string& start)> FormSeekCorp;
};

// Subsystem 2 windows.
struct MarketDataOpeners {
  std::function<QWidget*(int level, const std::string& codes, int rec, int date, int tuki)> RegsShow;
  std::function<QWidget*(const std::string& codes, int rec, int date)> RateShow;
  std::function<int(const std::string& files, int date, int top, int end, int exitFlag)> ConvShow;
  // The conversion date dialogs, modal: 1 after OK with the chosen files (a folder, then
  // NUL and each name, or one file), the range `top` .. `end` and the exit flag; else 0.
  // The file dialog starts in folder `folder`; the stock dialog is of kind 1 ＧＰＸ or
  // 2 ＮｅｔＤｅ.
  std::function<int(int folder, int date, int& top, int& end, std::string& files, int& exitFlag)>
      ConvDateDialog;
  std::function<int(int kind, int date, int& top, int& end, std::string& files, int& exitFlag)>
      ConvCorpDialog;
  std::function<void()> FormData;  // export, modal
  std::function<void()> FormFile;  // data maintenance, modal
};

// Subsystem 4: positions, brokers and account book.
struct TradingOpeners {
  std::function<void(int kind, int level, int date)> CalcShow;
  std::function<void(const std::string& folder, int level, int account, int date)> CalcModeShow;
  // Account list: element 0 the count n, elements 1 .. n the account records.
  std::function<void(const std::string& folder, int level, const std::vector<std::int16_t>& accounts,
                     int mode, int date)>
      GoodShow;
  std::function<void(const std::string& folder, int level, const std::vector<std::int16_t>& accounts,
                     int mode, int filter, int date)>
      HistShow;
  std::function<void(const std::string& folder, int level, const std::vector<std::int16_t>& accounts,
                     int mode, int date)>
      BookShow;
  // The broker's commodity list of account `account` (0: the initial list), modal.
  std::function<void(const std::string& folder, int account)> CodeInitShow;
};

// Subsystem 5: chart data, indicators and indicator scan.
struct ChartDataOpeners {
  std::function<QWidget*(int level, int span, const std::string& codes, int hostMode, int rec, int date,
                         int tuki, int choice, const PositionRecord& position)>
      GrphShow;
  std::function<QWidget*(int level, int span, const std::string& codes, int rec, int date, int tuki,
                         int choice, const PositionRecord& position)>
      SortShow;
  std::function<void()> GrphStyleInit;  // the frame's load; nothing to do until charts exist
};

// Subsystem 7: market data sheets and option prices.
struct SheetsOpeners {
  std::function<QWidget*(int level, const std::string& codes, int rec, int date, int tuki)> ListShow;
  // `codes`: the products the list may cycle through (the frame's 帳票 group menu), empty
  // from every other caller.
  std::function<QWidget*(int level, const std::string& codes, int rec, int date, int tuki, int selected,
                         int mode)>
      ListLineShow;
  std::function<void(int level, int unused1, int unused2, int rec, int date, int tuki, int selected)>
      ContShow;
  // The option list of one strike (`strike`, a position in `strikes`) of one month.
  std::function<void(int level, int rec, int date, int tuki, int choice, int mode,
                     const std::vector<std::string>& strikes, int strike)>
      ContLineShow;
};

// Subsystem 8: downloads, host connection and market news.
struct CommsOpeners {
  std::function<void(int level, const std::string& key, int date)> InfoShow;
  std::function<void(int host, int top, int end, int mode, const std::string& logFile,
                     const std::string& loginId, const std::string& password)>
      CallSetup;
  // The download window of the maker's server, fetching from `first` to `last`.
  std::function<void(int first, int last)> TermHttpShow;
  std::function<int(const std::string& name, const std::string& phone, const std::string& lineType,
                    const std::string& modem, int speed, const std::string& startText, int port)>
      CallShow;
  // The host selection dialog: the chosen environment file, empty when cancelled.
  std::function<std::string()> HostShow;
  // Windows opened without parameters, not modal.
  // Fetches the chart-service archives of `codes` (four characters each) for the
  // calling window and writes them into the price files: 0 done, 1 stopped, 2 failed.
  std::function<int(DownView& view, const std::string& codes)> GrphDownCode;
  std::function<void()> HttpRealShow, HttpGrphShow, HttpDataShow, HttpPageShow, HttpCorpShow,
      HttpTestShow, MailShow;
  // Specified as doing nothing: they stay silent until their subsystem says otherwise.
  std::function<void(int level, int date)> BbsAccess;
  std::function<int(int port)> ModemSetup;
  std::function<void(int mode, int host, int date, const std::string& logFile)> TermLogShow;
  std::function<int(int level, int host)> TermModeOpen;
  // The frame's unload; nothing to do until subsystem 8 exists.
  std::function<void()> InfoDatabaseClose;
};

struct OpenerTable {
  FrameHooks Frame;
  FrameParts Parts;
  CoreOpeners Core;
  MarketDataOpeners MarketData;
  TradingOpeners Trading;
  ChartDataOpeners ChartData;
  SheetsOpeners Sheets;
  CommsOpeners Comms;
};

// The program's one table.
OpenerTable& Openers();
// Every slot back to what the program has built in: the subsystems that exist, and the
// "not available yet" stubs for the others; the frame hooks empty.
void ResetOpeners();

// Brings the frame forward (its ShowFrame hook), when there is a frame.
void ShowFrame();

// The message of a stub: the function named (UTF-8) is not available yet.
void NotAvailable(const char* function);

}  // namespace zano
