/*
 * Gives each test its own data folder and replaces the program's openers with recorders, so that a
 * command can be checked by the text it leaves in `calls`. The commands work on global state
 * (Zano(), Reg(), Codes(), Openers()), which SetUp resets and fills before it opens the frame's
 * files and installs the recorders as its last step. Recorded dialogs answer from fields such as
 * `chosenFile` and `dialogFlag`, which a test sets before it runs the command. Tracked openers
 * return null, or a window owned by `made` when `makeWindows` is on. TearDown drops the windows
 * first and the folder last.
 */
#pragma once
// A program folder for the frame's tests: a commodity master with products trading at
// the working date, commodity-futures broker accounts, host records, the guide text and
// the message texts, an open settings store and a fixed clock. Every window opener
// records its call as one line of text instead of opening anything.
#include "Cp932.h"
#include "NativePath.h"
#include "files/TradeFiles.h"
#include "main/FrameHelpers.h"
#include "master/DateCost.h"
#include "RecordFile.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "program/FrameState.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/Messages.h"
#include "screen/WindowList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/ProcOPEN.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QWidget>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace zano::test {

using namespace zano::literals;

// The working date, a Monday; the clock says Saturday the 8th, so connections start on
// the 10th.
inline constexpr int kTradeDate = 20240610;

// Record numbers of the master.
inline constexpr int kGold = 1;      // PP11, three months trading
// These numbers are places in the master list of SetUp, counted from 1, so PP12 as the second
// entry is 2. Whoever reorders that list, or its twin in AddOptionProduct, must change them too,
// as well as the record numbers written out in the tests' expected lines.
inline constexpr int kSilver = 2;    // PP12, one month trading
inline constexpr int kPlatinum = 3;  // PP13, no month trading
inline constexpr int kNews = 4;      // CN07, a market-news item
inline constexpr int kLabelled = 5;  // label "金銀", code GS01, one month
inline constexpr int kPalladium = 6; // PP14, related news "CN07CN13"
// Record 7 exists only after AddOptionProduct has appended it to the six products of SetUp.
inline constexpr int kOption = 7;    // OP11, the options on PP11 (AddOptionProduct)

// Account 1 of the brokers' folder `folder` holds `units` lots of PP11 sold on 2024-05-01
// at 9000 for the 2024-08 month. False when the position's files could not be made.
inline bool WriteSoldPosition(const std::string& folder, int units) {
  Trade t;
  t.kind = kSoldOpen;
  t.code = "PP11";
  // A contract month is written as a date with day 00, so August 2024 is 20240800, the same form
  // as in the month lists of SetUp.
  t.month = 20240800;
  t.units = units;
  t.open = 20240501;
  t.openPrice = 9000;
  t.display = "   ####0";
  std::string hist = EmptyHist(), give = EmptyGive();
  // TradeBytes puts the trade into both empty images. The files are written only if that worked,
  // so a failure leaves neither of them behind and the caller sees false.
  if (TradeBytes(t, hist, give) != TradeFieldStatus::Ok) return false;
  writeFile(nativePath(AccountFile(folder, "HIST", 1, ".DAT")), hist);
  writeFile(nativePath(AccountFile(folder, "GIVE", 1, ".DAT")), give);
  return true;
}

inline std::string AccountRecord(char level, const std::string& name, const std::string& link,
                                 const std::string& id, const std::string& pass) {
  // The record starts as blanks of full length, so a field that is not set reads as spaces and the
  // offsets hold whatever the length of the texts.
  std::string rec(datarec::Length, ' ');
  rec[datarec::Level] = level;
  field::putText(rec, datarec::Name, datarec::NameLen, name);
  field::putText(rec, datarec::OrderLink, datarec::OrderLinkLen, link);
  field::putText(rec, datarec::LoginId, datarec::LoginIdLen, id);
  field::putText(rec, datarec::Password, datarec::PasswordLen, pass);
  // The line end goes in after the fields, at the fixed offsets 206 and 207, so the record has to
  // be at least 208 bytes long.
  rec[206] = '\r';
  rec[207] = '\n';
  return rec;
}

// Service and marker may be left out and are then stored blank. Most of the fixture's hosts use
// that.
inline std::string HostRecord(char level, const std::string& name, const std::string& phone,
                              const std::string& logTemplate, const std::string& service = {},
                              const std::string& marker = {}) {
  std::string rec(convrec::Length, ' ');
  rec[convrec::Level] = level;
  field::putText(rec, convrec::Name, convrec::NameLen, name);
  field::putText(rec, convrec::Phone, convrec::PhoneLen, phone);
  field::putText(rec, convrec::LogTemplate, convrec::LogTemplateLen, logTemplate);
  field::putText(rec, convrec::Service, convrec::ServiceLen, service);
  field::putText(rec, convrec::Marker, convrec::MarkerLen, marker);
  rec[206] = '\r';
  rec[207] = '\n';
  return rec;
}

// The text of numbered message n as the message box shows it.
inline QString MessageText(int n) {
  // The text comes from the CHK.DEF that SetUp copies into the folder. It is cut free of its
  // padding and turned from CP932 into a QString, so it can be compared with what a box showed.
  const std::string rec = MessageRecord("CHK.DEF", n);
  return cp932ToQString(field::getTrimmed(rec, kMessageTextOffset, kMessageTextLength));
}

// Which numbered messages were shown, by their texts; 0 for a text of no message.
inline std::vector<int> Numbers(const std::vector<MessageRequest>& shown) {
  std::vector<int> out;
  for (const MessageRequest& r : shown) {
    int found = 0;
    // Only these numbers are recognised, and a box with another message counts as 0, so a test of
    // a new message has to add its number here. The empty-text test is needed because every string
    // starts with an empty one. The comparison is by beginning, since a box may add details after
    // the message.
    for (int n : {11, 14, 15, 37, 66, 72, 73, 84})
      if (!MessageText(n).isEmpty() && r.text.startsWith(MessageText(n))) found = n;
    // One entry for each box, in the order shown, so a test checks the count and the order along
    // with the numbers.
    out.push_back(found);
  }
  return out;
}

class FrameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    store = std::make_unique<StoreFixture>();
    // The program state is global and outlives a test. It is reset before the settings store is
    // opened and before the levels and dates are set, so that those values stay.
    ResetFrameProgramState();
    // A failed ASSERT returns from SetUp at once, and GoogleTest then skips the test's body but
    // still runs TearDown.
    ASSERT_TRUE(Reg().Open(store->root() / "settings.db"));
    previousClock = setClock([] {
      std::tm t{};
      // A std::tm counts years from 1900 and months from 0, so month 5 is June. Noon keeps the
      // date well away from midnight, and tm_isdst at -1 lets mktime work out daylight saving
      // itself.
      t.tm_year = 2024 - 1900;
      t.tm_mon = 5;
      t.tm_mday = 8;
      t.tm_hour = 12;
      t.tm_isdst = -1;
      return std::chrono::system_clock::from_time_t(std::mktime(&t));
    });
    Zano().TradeDate = kTradeDate;
    // Level 1 lets the gated commands through. A test of the gate lowers it to 0 itself.
    Zano().RightsLevel = 1;
    Zano().LoginLevel = 1;
    HostNamesInit();

    // copy_file without options throws if the target exists, so this relies on a new folder for
    // each test.
    std::filesystem::copy_file(std::filesystem::path(ZANO_DATA_DIR) / "CHK.DEF", store->root() / "CHK.DEF");

    std::vector<CodeEntry> master = {
        CodeEntry::Product("1", "PP11", "東京金"_sj), CodeEntry::Product("1", "PP12", "東京銀"_sj),
        CodeEntry::Product("1", "PP13", "東京白金"_sj), CodeEntry::Product("8", "CN07", "貴金属市況"_sj),
        CodeEntry::Product("1", "GS01", "金銀"_sj), CodeEntry::Product("1", "PP14", "東京ﾊﾟﾗｼﾞｳﾑ"_sj)};
    // Record numbers count from 1 and the vector from 0, hence the minus one. The label now
    // differs from the code GS01, so a lookup by the one can be told from a lookup by the other.
    master[kLabelled - 1].label = "金銀"_sj;
    store->writeMaster(master);
    // Related news of PP14, written into its record as the master editor would.
    {
      RecordFile f;
      ASSERT_TRUE(f.open(store->path(Env().MenuDir + "CODE0000.DEF"), RecordFile::Mode::ReadWrite, kCodeRecLen));
      std::string rec;
      // The whole record is read, one field is replaced and the record is written back to the same
      // place, so the bytes of the other fields stay as writeMaster made them.
      ASSERT_EQ(f.read(kPalladium, rec), IoStatus::Ok);
      field::putText(rec, coderec::News, coderec::NewsLen, "CN07CN13");
      ASSERT_EQ(f.write(kPalladium, rec), IoStatus::Ok);
    }
    // The two dates after each month enclose the working date: 20240610 lies between 20230601 and
    // 20240625, so that month is trading. PP13 gets no list at all, which makes it the product
    // without a trading month.
    const std::vector<MonthEntry> three = {{20240600, 20230601, 20240625},
                                           {20240800, 20230801, 20240826},
                                           {20241000, 20231002, 20241025}};
    const std::vector<MonthEntry> one = {{20240600, 20230601, 20240625}};
    store->writeMonths("PP11", three);
    store->writeMonths("PP12", one);
    store->writeMonths("GS01", one);
    store->writeMonths("PP14", one);
    // The table is loaded only after the master and its related news are on disk. Loaded earlier,
    // it would miss the news of PP14.
    CodeTableLoad(false);

    store->write(Env().DataDir + "$$13\\DATA0000.DEF",
                 AccountRecord('0', "口座一"_sj, "3", "ID1", "PW1") + AccountRecord('1', "口座二"_sj, "1", "ID2", "PW2") +
                     AccountRecord('2', "口座三"_sj, "1", "ID3", "PW3") + AccountRecord('0', "口座四"_sj, " 0", "ID4", "PW4"));
    std::string hosts;
    // Each host differs in the point a test needs: the second has another level, the third a log
    // name beginning with H3, the fourth no phone number, the fifth no log name, and the first and
    // sixth a service.
    hosts += HostRecord('0', "ホスト一"_sj, "0312345678", "yymmdd.LOG", "PCVAN");
    hosts += HostRecord('2', "ホスト二"_sj, "0312345678", "yymmdd.LOG");
    hosts += HostRecord('0', "ホスト三"_sj, "0312345678", "H3yymmdd.LOG");
    hosts += HostRecord('0', "ホスト四"_sj, "", "yymmdd.LOG");
    hosts += HostRecord('0', "ホスト五"_sj, "0312345678", "");
    hosts += HostRecord('0', "ホスト六"_sj, "0312345678", "yymmdd.LOG", "NIFTY", "MENU_QRV");
    // Two blank records fill places 7 and 8, so that ホスト九 really is record 9 and a list of hosts
    // has a gap to cope with.
    hosts += std::string(convrec::Length * 2, ' ');
    hosts += HostRecord('0', "ホスト九"_sj, "0312345678", "yymmdd.LOG");
    store->write(Env().DataDir + "CONV0000.DEF", hosts);
    // A line holding only "*" parts the two 情報 lines from the three 開始 lines.
    store->write(Env().MenuDir + "INFO.TXT", "情報一\r\n情報二\r\n*\r\n開始一\r\n開始二\r\n開始三\r\n"_sj);
    store->write("CONV\\.keep");
    store->write("AUTO\\QRV\\.keep");

    FrameFilesOpen(ZanoFrame());
    // Recording starts last, so the steps of SetUp cannot leave lines in `calls` and every test
    // begins with an empty list.
    Record();
  }

  // The frame of the program's first size: this instance's key taken, and the frame
  // metrics of the style the child windows are drawn in (4-pixel borders, a 24-pixel
  // caption); `normalMenu` stores the product menu's normal state.
  static void FirstSizeFrame(bool normalMenu) {
    Zano().InstanceKey = "CTRL0003.$$$";
    // Reg().Key names the entry that the next RegSave writes, so each value needs its key set just
    // before it.
    Reg().Key = "CTRL0003.$$$";
    Reg().RegSave("1");
    // The metrics are pixels times 15: two 4-pixel borders make 8 pixels, stored as 120, and 28
    // pixels of height are stored as 420.
    Forms().FormAddWidth = 8 * 15;
    Forms().FormAddHeight = 28 * 15;
    if (normalMenu) {
      Reg().Key = "Hand.WindowState";
      Reg().RegSave("0");
    }
  }

  void TearDown() override {
    // The windows go first, while `calls`, to which they hold a reference, is still there.
    // Destroying a widget sends no close event, so this adds no "Close" lines.
    made.clear();
    ResetFrameProgramState();
    setClock(previousClock);
    // The folder goes last, because the steps above may still have its files open.
    store.reset();
  }

  // A frame whose load leaves the recording slots in place (its load puts the real search,
  // conversion, entry, chart, sheet and download openers into them).
  template <typename Frame>
  std::unique_ptr<Frame> Make() {
    // These are copies, not references, since the frame's constructor overwrites the groups in
    // place. The Frame and Parts groups are not saved, so whatever the constructor puts there
    // stays.
    const CoreOpeners core = Openers().Core;
    const MarketDataOpeners marketData = Openers().MarketData;
    const ChartDataOpeners chartData = Openers().ChartData;
    const SheetsOpeners sheets = Openers().Sheets;
    const TradingOpeners trading = Openers().Trading;
    const CommsOpeners comms = Openers().Comms;
    auto frame = std::make_unique<Frame>();
    Openers().Comms = comms;
    Openers().Trading = trading;
    Openers().Core = core;
    Openers().MarketData = marketData;
    Openers().ChartData = chartData;
    Openers().Sheets = sheets;
    return frame;
  }

  // Every opener slot and frame hook records "Name arg arg ..." (texts quoted, UTF-8).
  void Record() {
    OpenerTable& t = Openers();
    // Program texts are CP932 and the expected lines in the tests are UTF-8, so each text is
    // converted before it is quoted. The quotes make an empty argument visible as ''.
    auto q = [](const std::string& s) { return "'" + cp932ToUtf8(s) + "'"; };
    auto list = [](const std::vector<std::int16_t>& a) {
      std::string s = "{";
      // The comma is put before every element but the first, so 2, 1, 2 becomes "{2,1,2}" and an
      // empty list "{}".
      for (std::size_t i = 0; i < a.size(); ++i) s += (i ? "," : "") + std::to_string(a[i]);
      return s + "}";
    };
    t.Frame.ShowFrame = [this] { calls.push_back("ShowFrame"); };
    t.Frame.FocusFrame = [this] { calls.push_back("FocusFrame"); };
    t.Frame.CloseFrame = [this] { calls.push_back("CloseFrame"); };
    t.Frame.ShowGuide = [this, q](const std::string& title, const std::vector<std::string>& lines, bool fit) {
      std::string s = "ShowGuide " + q(title);
      for (const std::string& l : lines) s += " " + q(l);
      calls.push_back(s + (fit ? " fit" : ""));
    };
    t.Parts.MenuShow = [this] { calls.push_back("MenuShow"); };
    t.Core.InitDialog = [this] {
      calls.push_back("InitDialog");
      return 0;
    };
    t.Core.DateDialog = [this](int& date) {
      // The incoming date is recorded before it is overwritten, so the line shows what the command
      // offered. The date is replaced even when `dialogFlag` is 0, the cancel answer.
      calls.push_back("DateDialog " + std::to_string(date));
      date = dialogDate;
      return dialogFlag;
    };
    t.Core.FileOpenDialog = [this](int mode, int record, int date, std::string& text) {
      calls.push_back("FileOpenDialog " + std::to_string(mode) + " " + std::to_string(record) + " " +
                      std::to_string(date));
      text = chosenFile;
      return chosenFile.empty() ? 0 : 1;
    };
    t.MarketData.RegsShow = [this, q](int level, const std::string& codes, int rec, int date, int tuki) {
      // The line has to be pushed before Made() is called, because the window takes its name from
      // the last line in `calls`. This holds for every opener that returns Made().
      calls.push_back("RegsShow " + std::to_string(level) + " " + q(codes) + " " + std::to_string(rec) + " " +
                      std::to_string(date) + " " + std::to_string(tuki));
      return Made();
    };
    t.MarketData.RateShow = [this, q](const std::string& codes, int rec, int date) {
      calls.push_back("RateShow " + q(codes) + " " + std::to_string(rec) + " " + std::to_string(date));
      return Made();
    };
    t.MarketData.ConvShow = [this, q](const std::string& files, int date, int top, int end, int exitFlag) {
      calls.push_back("ConvShow " + q(files) + " " + std::to_string(date) + " " + std::to_string(top) + " " +
                      std::to_string(end) + " " + std::to_string(exitFlag));
      return 0;
    };
    t.Trading.CalcShow = [this](int kind, int level, int date) {
      calls.push_back("CalcShow " + std::to_string(kind) + " " + std::to_string(level) + " " + std::to_string(date));
    };
    t.Trading.CalcModeShow = [this, q](const std::string& folder, int level, int account, int date) {
      calls.push_back("CalcModeShow " + q(folder) + " " + std::to_string(level) + " " + std::to_string(account) +
                      " " + std::to_string(date));
    };
    t.Trading.GoodShow = [this, q, list](const std::string& folder, int level, const std::vector<std::int16_t>& a,
                                         int mode, int date) {
      calls.push_back("GoodShow " + q(folder) + " " + std::to_string(level) + " " + list(a) + " " +
                      std::to_string(mode) + " " + std::to_string(date));
    };
    t.Trading.HistShow = [this, q, list](const std::string& folder, int level, const std::vector<std::int16_t>& a,
                                         int mode, int select, int date) {
      calls.push_back("HistShow " + q(folder) + " " + std::to_string(level) + " " + list(a) + " " +
                      std::to_string(mode) + " " + std::to_string(select) + " " + std::to_string(date));
    };
    t.Trading.BookShow = [this, q, list](const std::string& folder, int level, const std::vector<std::int16_t>& a,
                                         int mode, int date) {
      calls.push_back("BookShow " + q(folder) + " " + std::to_string(level) + " " + list(a) + " " +
                      std::to_string(mode) + " " + std::to_string(date));
    };
    t.ChartData.GrphShow = [this, q](int level, int span, const std::string& codes, int host, int rec, int date,
                                     int tuki, int choice, const PositionRecord& position) {
      // A position is recorded only as the word "position" at the end, and only when it is not
      // empty. SortShow takes one as well but leaves it out of its line.
      calls.push_back("GrphShow " + std::to_string(level) + " " + std::to_string(span) + " " + q(codes) + " " +
                      std::to_string(host) + " " + std::to_string(rec) + " " + std::to_string(date) + " " +
                      std::to_string(tuki) + " " + std::to_string(choice) + (position.empty() ? "" : " position"));
      return Made();
    };
    t.ChartData.SortShow = [this, q](int level, int span, const std::string& codes, int rec, int date, int tuki,
                                     int choice, const PositionRecord&) {
      calls.push_back("SortShow " + std::to_string(level) + " " + std::to_string(span) + " " + q(codes) + " " +
                      std::to_string(rec) + " " + std::to_string(date) + " " + std::to_string(tuki) + " " +
                      std::to_string(choice));
      return Made();
    };
    t.Sheets.ListShow = [this, q](int level, const std::string& codes, int rec, int date, int tuki) {
      calls.push_back("ListShow " + std::to_string(level) + " " + q(codes) + " " + std::to_string(rec) + " " +
                      std::to_string(date) + " " + std::to_string(tuki));
      return Made();
    };
    t.Sheets.ListLineShow = [this, q](int level, const std::string& codes, int rec, int date, int tuki, int selected,
                                      int mode) {
      calls.push_back("ListLineShow " + std::to_string(level) + " " + q(codes) + " " + std::to_string(rec) + " " +
                      std::to_string(date) + " " + std::to_string(tuki) + " " + std::to_string(selected) + " " +
                      std::to_string(mode));
      return Made();
    };
    t.Comms.InfoShow = [this, q](int level, const std::string& key, int date) {
      calls.push_back("InfoShow " + std::to_string(level) + " " + q(key) + " " + std::to_string(date));
    };
    t.Comms.CallSetup = [this, q](int host, int top, int end, int mode, const std::string& log,
                                  const std::string& id, const std::string& pass) {
      calls.push_back("CallSetup " + std::to_string(host) + " " + std::to_string(top) + " " + std::to_string(end) +
                      " " + std::to_string(mode) + " " + q(log) + " " + q(id) + " " + q(pass));
    };
    t.Comms.TermHttpShow = [this](int first, int last) {
      calls.push_back("TermHttpShow " + std::to_string(first) + " " + std::to_string(last));
    };
    t.Comms.ModemSetup = [this](int port) {
      calls.push_back("ModemSetup " + std::to_string(port));
      return 0;
    };
    t.Comms.TermLogShow = [this, q](int mode, int host, int date, const std::string& log) {
      calls.push_back("TermLogShow " + std::to_string(mode) + " " + std::to_string(host) + " " +
                      std::to_string(date) + " " + q(log));
    };
    t.Core.FormSeek = [this, q](const std::string& code, const std::string& folder, int account) {
      calls.push_back("FormSeek " + q(code) + " " + q(folder) + " " + std::to_string(account));
      return chosenCode;
    };
    auto convDialog = [this, q](const char* name) {
      return [this, q, name](int which, int date, int& top, int& end, std::string& files, int& exitFlag) {
        calls.push_back(std::string(name) + " " + std::to_string(which) + " " + std::to_string(date) + " " +
                        std::to_string(top) + " " + std::to_string(end));
        // An empty `chosenFile` is a cancel: the answer is 0 and the caller's dates, files and
        // flag stay as they were. Otherwise the answers are fixed, so a test can find them again
        // in the ConvShow line.
        if (chosenFile.empty()) return 0;
        files = chosenFile;
        top = 20240601;
        end = 20240605;
        exitFlag = 1;
        return 1;
      };
    };
    t.MarketData.ConvDateDialog = convDialog("ConvDateDialog");
    t.MarketData.ConvCorpDialog = convDialog("ConvCorpDialog");
    t.MarketData.FormData = [this] { calls.push_back("FormData"); };
    t.MarketData.FormFile = [this] { calls.push_back("FormFile"); };
    // These openers take no arguments, so pointers to their members let one loop fill them all. A
    // new one needs only another pair here.
    const std::pair<const char*, std::function<void()> CommsOpeners::*> plain[] = {
        {"HttpRealShow", &CommsOpeners::HttpRealShow}, {"HttpGrphShow", &CommsOpeners::HttpGrphShow},
        {"HttpDataShow", &CommsOpeners::HttpDataShow}, {"HttpPageShow", &CommsOpeners::HttpPageShow},
        {"HttpCorpShow", &CommsOpeners::HttpCorpShow}, {"HttpTestShow", &CommsOpeners::HttpTestShow},
        {"MailShow", &CommsOpeners::MailShow}};
    for (const auto& [name, slot] : plain) {
      // The lambda needs a string of its own, since a structured binding cannot be captured
      // portably before C++20.
      const std::string n = name;
      t.Comms.*slot = [this, n] { calls.push_back(n); };
    }
    t.Comms.BbsAccess = [this](int level, int date) {
      calls.push_back("BbsAccess " + std::to_string(level) + " " + std::to_string(date));
    };
    t.Comms.TermModeOpen = [this](int level, int host) {
      calls.push_back("TermModeOpen " + std::to_string(level) + " " + std::to_string(host));
      return 0;
    };
  }

  // With `makeWindows`, the tracked openers return a window that records its closing as
  // "Close " + the call that opened it; else null, as a stub does.
  class TestWindow : public QWidget {
   public:
    TestWindow(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}

   protected:
    void closeEvent(QCloseEvent* e) override {
      // The line is logged before the event goes on to QWidget, which accepts it, so the window
      // closes as usual.
      log_.push_back("Close " + name_);
      QWidget::closeEvent(e);
    }

   private:
    std::vector<std::string>& log_;
    std::string name_;
  };
  QWidget* Made() {
    if (!makeWindows) return nullptr;
    // Takes the newest line as the window's name, so `calls` must not be empty here.
    auto w = std::make_unique<TestWindow>(calls, calls.back());
    made.push_back(std::move(w));
    // The caller gets a plain pointer while `made` stays the owner until TearDown, so code under
    // test may close the window but must not delete it.
    return made.back().get();
  }

  // The function-key and message texts, and the master again with an option product on
  // PP11 (kOption) behind the fixture's products, sessions and volumes named; the frame's
  // files open on the new one; Friday's and Monday's prices of the three gold months, and
  // of their options at the strike 1200, which fell over the weekend.
  void AddOptionProduct() {
    for (const char* name : {"FUN.DEF", "MSG.DEF"})
      std::filesystem::copy_file(std::filesystem::path(ZANO_DATA_DIR) / name, store->root() / name);
    // The frame's files are closed before the master is rewritten and opened again after the table
    // is reloaded. Otherwise the frame would go on working with the old master.
    FrameFilesClose(ZanoFrame());
    std::vector<CodeEntry> master = {
        CodeEntry::Product("1", "PP11", "東京金"_sj), CodeEntry::Product("1", "PP12", "東京銀"_sj),
        CodeEntry::Product("1", "PP13", "東京白金"_sj), CodeEntry::Product("8", "CN07", "貴金属市況"_sj),
        CodeEntry::Product("1", "GS01", "金銀"_sj), CodeEntry::Product("1", "PP14", "東京ﾊﾟﾗｼﾞｳﾑ"_sj)};
    for (CodeEntry& e : master) {
      e.sessions = {"始値"_sj, "高値"_sj, "安値"_sj, "終値"_sj, "", ""};
      e.volume = e.openInterest = "あり"_sj;
    }
    // Copied after the loop above, so that the option inherits the session and volume names of
    // PP11. It is appended last, which gives it record 7 and leaves the numbers of the others
    // alone.
    CodeEntry option = master[0];
    option.label = option.code = "OP11";
    option.name = "金オプション"_sj;
    option.trade = "2";
    option.putCall = "PP11    ";
    master.push_back(option);
    store->writeMaster(master);
    const std::vector<MonthEntry> three = {{20240600, 20230601, 20240625},
                                           {20240800, 20230801, 20240826},
                                           {20241000, 20231002, 20241025}};
    store->writeMonths("OP11", three);
    CostRec cost;
    cost.input = cost.display = "   ####0";
    // A step of 50 puts the strike 1200 used below on the grid, as its 24th multiple.
    cost.strikeStep = 50;
    ASSERT_EQ(CostSave("OP11", {cost}), StoreStatus::Ok);
    CodeTableLoad(false);
    FrameFilesOpen(ZanoFrame());
    // Friday's and Monday's prices of the three gold months.
    for (int k = 1; k <= 3; ++k) {
      // For k = 1 gold goes from 1200 on Friday to 1210 on Monday, while its option goes from 56
      // to 49. Every month thus gains 10 in gold and loses 7 in the option, which gives both signs
      // of change to test.
      store->writeDay("PP11", 20240607, k, 1190.0f + 10.0f * static_cast<float>(k), 100 * k, 1000 * k);
      store->writeDay("PP11", kTradeDate, k, 1200.0f + 10.0f * static_cast<float>(k), 200 * k, 1100 * k);
      store->writeDay("OP11", 20240607, k, 55.0f + static_cast<float>(k), 10 * k, 300 * k, 1200.0f);
      store->writeDay("OP11", kTradeDate, k, 48.0f + static_cast<float>(k), 20 * k, 310 * k, 1200.0f);
    }
  }

  // Marks the first n products of the master as the product menu's selection.
  void Select(int n) {
    std::vector<std::int16_t>& marks = Codes().CodeMarks;
    std::fill(marks.begin(), marks.end(), 0);
    // Element 0 holds the count and the record numbers follow, so Select(2) gives 2, 1, 2 and then
    // zeros. The table must have more than n elements, since nothing here checks n.
    marks[0] = static_cast<std::int16_t>(n);
    for (int i = 1; i <= n; ++i) marks[i] = static_cast<std::int16_t>(i);
  }

  std::unique_ptr<StoreFixture> store;
  Clock previousClock;
  std::vector<std::string> calls;
  bool makeWindows = false;
  // Declared after `calls`, so it is destroyed before it and the windows' reference to the log
  // stays valid even without TearDown.
  std::vector<std::unique_ptr<QWidget>> made;
  // Serves the file dialog and both conversion dialogs. Left empty, it makes each of them answer
  // as cancelled.
  std::string chosenFile;
  // FormSeek returns this as it stands, so a test that needs a found code sets it first.
  std::string chosenCode;
  int dialogDate = 0;
  int dialogFlag = 0;
};

}  // namespace zano::test
