// The "＊委託証拠金" section of a host log: contract months into DATE.DBF in order of
// first trading day, and the settings block as a cost row of COST.DBF.
#include "AtomicFile.h"
#include "HostLogFixture.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "master/DateCost.h"
#include "settings/ProcINIT.h"
#include "startup/SaveLeftovers.h"
#include "text/SaveList.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;
namespace fs = std::filesystem;

namespace {

// A band row of 68 bytes.
struct Band {
  const char* threshold = "";
  const char* word = "未満";
  const char* margin = "";
  const char* commThreshold = "";
  const char* commission = "";
  const char* second = "";  // commission 2 amount, bytes 61-66
  const char* mark = "";    // "◎" for the margin band, bytes 15-16
};

std::string BandRow(const Band& b, int row) {
  std::string l = Cols({Right(8, b.threshold),
                        {11, b.word},
                        {15, b.mark},
                        Right(24, b.margin),
                        Right(34, b.commThreshold),
                        {37, b.word},
                        Right(48, b.commission),
                        Right(66, b.second)});
  if (row == 5) l = l.substr(0, 56) + "新規"_sj + l.substr(60);
  if (row == 6) l = l.substr(0, 56) + "仕切"_sj + l.substr(60);
  l.resize(68, ' ');
  return l;
}

// A contract-month row: mark ("＊" the current month), yymm, first and last day yymmdd,
// the 臨時増 mark and amount, the 定時増 mark and amount.
std::string MonthRow(const char* mark, const char* yymm, const char* first, const char* last, const char* temp = "",
                     const char* tempAmount = "", const char* sched = "", const char* schedAmount = "") {
  return Cols({{1, mark},
               {3, yymm},
               {9, first},
               {17, last},
               {25, temp},
               Right(34, tempAmount),
               {39, sched},
               Right(48, schedAmount)});
}

// The page of PP11 (or `code`): a code line, a skipped line, the heading, the section.
std::vector<std::string> SettingsPage(const std::array<Band, 4>& bands, const std::vector<std::string>& months,
                                      const char* period = "", const std::string& code = "PP11") {
  std::vector<std::string> lines = {"(" + code + ")", "", "＊委託証拠金"_sj, ""};
  lines.push_back("  商品区分  取引区分  ﾌﾟｯﾄコｰﾙ  入力ﾌｫｰﾑ  表示ﾌｫｰﾑ  単位  倍率  重量"_sj);
  lines.push_back(Cols(
      {{3, "1"}, {13, "1"}, {33, "####0"}, {43, "####0"}, {51, "円"}, Right(62, "10"), Right(66, "100"), {67, "kg"}}));
  lines.push_back("");
  lines.push_back("  　                証拠金                手数料１          手数料２"_sj);
  for (int r = 5; r <= 8; ++r) {
    std::string l = BandRow(bands[static_cast<std::size_t>(r - 5)], r);
    if (r == 7) l = l.substr(0, 52) + Cols({Right(2, period), {3, "ヶ月毎"}}) + l.substr(60);
    lines.push_back(l);
  }
  lines.push_back(Cols({{11, "自動"}, {37, "自動"}, {57, "×"}, {59, "日計り取引"}}));
  lines.push_back("");
  lines.push_back("  限月  発会日  納会日　臨時増証拠金  定時増証拠金"_sj);
  lines.insert(lines.end(), months.begin(), months.end());
  lines.push_back("*");
  return lines;
}

const std::array<Band, 4> kMargins = {
    Band{"3000", "以上", "90000", "3000", "8000"}, Band{"2500", "未満", "75000", "2500", "7000"},
    Band{"2000", "未満", "60000", "2000", "6000"}, Band{"1500", "未満", "45000", "1500", "5000"}};

const std::vector<std::string> kMonths = {MonthRow("", "0702", "050301", "070223", "×", "30000", "×", "20000"),
                                          MonthRow("＊", "0704", "050501", "070425", "×", "10000"),
                                          MonthRow("", "0706", "050701", "070625")};

class HostLogSettings : public HostLogTest {
 protected:
  std::vector<CostRec> Costs() const {
    std::vector<CostRec> rows;
    CostLoad("PP11", rows);
    return rows;
  }
  std::vector<DateRec> Months() const {
    std::vector<DateRec> recs;
    DateLoad("PP11", recs);
    return recs;
  }
};

TEST_F(HostLogSettings, MarginsAndCommissionOneBecomeACostRowOfTheCurrentMonth) {
  Run(SettingsPage(kMargins, kMonths));
  const std::vector<CostRec> rows = Costs();
  ASSERT_EQ(rows.size(), 2u);
  const CostRec& r = rows[1];
  EXPECT_EQ(r.from, 20070400);
  EXPECT_EQ(r.stored, 20070110);
  EXPECT_EQ(r.input, "####0   ");  // bytes 33-40 as they stand
  EXPECT_EQ(r.multiplier, 10);
  EXPECT_EQ(r.weight, 100);  // "###0" in bytes 63-66, as the margin listing writes it
  EXPECT_EQ(r.weightUnit, "kg");
  EXPECT_EQ(r.marginLow, 1500);
  EXPECT_EQ(r.marginStep, 500);
  EXPECT_EQ(r.marginBase, 45000);
  EXPECT_EQ(r.marginRise, 15000);
  EXPECT_EQ(r.marginCount, 3);
  EXPECT_EQ(r.tempMargin[0], 30000);
  EXPECT_EQ(r.tempMargin[1], 10000);
  EXPECT_EQ(r.schedMargin, 20000);
  EXPECT_EQ(r.commLow, 1500);
  EXPECT_EQ(r.commStep, 500);
  EXPECT_EQ(r.commBase, 5000);
  EXPECT_EQ(r.commRise, 1000);
  EXPECT_EQ(r.commCount, 3);
  EXPECT_EQ(r.commOpen, 0);
  EXPECT_EQ(r.dayTrade, 1);
  EXPECT_NE(std::find(context.log.begin(), context.log.end(), "＊商品設定ファイル変更"_sj), context.log.end());
}

TEST_F(HostLogSettings, OneThresholdStoresTheThresholdAsItsDistance) {
  const std::array<Band, 4> bands = {Band{"", "以上", "90000"}, Band{"2000", "未満", "60000"}, Band{}, Band{}};
  Run(SettingsPage(bands, kMonths));
  const CostRec r = Costs().back();
  EXPECT_EQ(r.marginCount, 1);
  EXPECT_EQ(r.marginLow, 2000);
  EXPECT_EQ(r.marginStep, 2000);
  EXPECT_EQ(r.marginBase, 60000);
  EXPECT_EQ(r.marginRise, 30000);
}

TEST_F(HostLogSettings, CommissionTwoTakesItsFourAmounts) {
  std::array<Band, 4> bands = kMargins;
  bands[0].second = "3000";
  bands[1].second = "2000";
  bands[2].second = "500";
  bands[3].second = "6000";
  Run(SettingsPage(bands, kMonths, "3"));
  const CostRec r = Costs().back();
  EXPECT_EQ(r.commOpen, 3000);
  EXPECT_EQ(r.commBase, 2000);
  EXPECT_EQ(r.commRise, 500);
  EXPECT_EQ(r.commCount, 3);
  EXPECT_EQ(r.commCap, 6000);
  EXPECT_EQ(r.commLow, 0);
  EXPECT_EQ(r.commStep, 0);
}

TEST_F(HostLogSettings, ConvertingThePageTwiceChangesNothing) {
  Run(SettingsPage(kMargins, kMonths));
  const std::string dates = fx.read("HOST\\DATA\\PP11DATE.DBF"), costs = fx.read("HOST\\DATA\\PP11COST.DBF");
  Run(SettingsPage(kMargins, kMonths));
  EXPECT_EQ(fx.read("HOST\\DATA\\PP11DATE.DBF"), dates);
  EXPECT_EQ(fx.read("HOST\\DATA\\PP11COST.DBF"), costs);
}

TEST_F(HostLogSettings, ARowEqualToTheOneBeforeItGoes) {
  const auto months = [](bool aprilCurrent) {
    return std::vector<std::string>{MonthRow(aprilCurrent ? "" : "＊", "0702", "050301", "070223"),
                                    MonthRow(aprilCurrent ? "＊" : "", "0704", "050501", "070425")};
  };
  std::array<Band, 4> other = kMargins;
  other[3].margin = "40000";
  Run(SettingsPage(other, months(true)));    // 2007-04 with a margin of 40000
  Run(SettingsPage(kMargins, months(false)));  // 2007-02 with 45000, before it
  ASSERT_EQ(Costs().size(), 3u);
  Run(SettingsPage(kMargins, months(true)));  // 2007-04 now as 2007-02: it is not needed
  const std::vector<CostRec> rows = Costs();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].from, kGoldFeb);
  EXPECT_EQ(rows[1].marginBase, 45000);
  EXPECT_TRUE(rows[2].free());
}

TEST_F(HostLogSettings, ASettingOffKeepsTheRowInForce) {
  Run(SettingsPage(kMargins, kMonths));
  state.costValue[1] = 0;
  std::array<Band, 4> other = kMargins;
  other[3].margin = "40000";
  other[3].commission = "4000";
  Run(SettingsPage(other, kMonths));
  const CostRec r = Costs().back();
  EXPECT_EQ(r.marginBase, 45000);  // kept
  EXPECT_EQ(r.commBase, 4000);     // taken
}

TEST_F(HostLogSettings, ContractMonthsStayInOrderOfTheirFirstDay) {
  struct Case {
    const char* what;
    std::vector<MonthEntry> before;
    std::vector<std::string> rows;
    std::vector<std::int32_t> after;  // month keys by record
  };
  const MonthEntry feb{kGoldFeb, kGoldFebTop, 20070223}, apr{kGoldApr, kGoldAprTop, 20070425},
      jun{kGoldJun, kGoldJunTop, 20070625};
  const Case cases[] = {
      {"a new month before the last one moves it up",
       {feb, apr, jun},
       {MonthRow("", "0705", "050601", "070525")},
       {kGoldFeb, kGoldApr, 20070500, kGoldJun}},
      {"a new month takes the first of two free slots",
       {feb, apr, MonthEntry::FreeSlot(apr), MonthEntry::FreeSlot(apr)},
       {MonthRow("", "0706", "050701", "070625")},
       {kGoldFeb, kGoldApr, kGoldJun, 99999900}},
      {"a listed month is rewritten in its place",
       {feb, apr, jun},
       {MonthRow("", "0704", "050501", "070426")},
       {kGoldFeb, kGoldApr, kGoldJun}},
  };
  for (const Case& c : cases) {
    fx.writeMonths("PP11", c.before);
    Run(SettingsPage(kMargins, c.rows));
    std::vector<std::int32_t> keys;
    for (const DateRec& d : Months()) keys.push_back(d.month);
    EXPECT_EQ(keys, c.after) << c.what;
  }
  EXPECT_EQ(Months()[1].end, 20070426);
}

// A month row whose trading days are blank or no days of the calendar wrote a month of
// days 20000000 or 20071399, a record the month list cannot take (the file then read as
// damaged, every later page of the product refused). Such a row lists no month; the
// others of the page are taken.
TEST_F(HostLogSettings, AMonthRowWithoutRealDaysListsNoMonth) {
  const MonthEntry feb{kGoldFeb, kGoldFebTop, 20070223};
  for (const auto& [first, last] : {std::pair{"", "070825"}, std::pair{"050801", ""}, std::pair{"050801", "071399"},
                                    std::pair{"05AB", "070825"}, std::pair{"050800", "070825"}}) {
    SCOPED_TRACE(std::string(first) + " " + last);
    fx.writeMonths("PP11", {feb});
    Run(SettingsPage(kMargins, {MonthRow("", "0708", first, last), MonthRow("＊", "0704", "050501", "070425")}));
    std::vector<DateRec> recs;
    ASSERT_EQ(DateLoad("PP11", recs), StoreStatus::Ok);
    std::vector<std::int32_t> keys;
    for (const DateRec& d : recs) keys.push_back(d.month);
    EXPECT_EQ(keys, (std::vector<std::int32_t>{kGoldFeb, kGoldApr}));
  }
}

TEST_F(HostLogSettings, TheTemporaryMarginMarksAreTakenOnlyWhenSet) {
  for (int on : {0, 1}) {
    fx.writeMonths("PP11", {{kGoldFeb, kGoldFebTop, 20070223}});
    state.costValue[2] = on;
    Run(SettingsPage(kMargins, {MonthRow("", "0702", "050301", "070223", "×", "30000")}));
    EXPECT_EQ(Months()[0].tempFlag, on ? '1' : '0');
  }
}

TEST_F(HostLogSettings, AnUnknownCodeWritesNoProductsFiles) {
  Run(SettingsPage(kMargins, kMonths, "", "ZZ99"));
  EXPECT_FALSE(fs::exists(fx.path("HOST\\DATA\\ZZ99DATE.DBF")));
  EXPECT_FALSE(fs::exists(fx.path("HOST\\DATA\\ZZ99COST.DBF")));
  EXPECT_EQ(Costs().size(), 1u);
  ASSERT_FALSE(context.log.empty());
  EXPECT_NE(context.log.back().find("ZZ99"), std::string::npos);
}

// A fault at each step of the page's save in turn (its two temporaries written, its list
// written, each file put in place), made by something standing where the step writes and
// gone again before the next start: the month and cost files are both old or, once the
// next start has finished the list, both new; a fault is told once in the run log and
// CONV.ERR; without one both are new and nothing is told.
TEST_F(HostLogSettings, AFaultAtAnyStepOfThePageSaveLeavesBothFilesOldOrNewAndIsTold) {
  const std::vector<std::string> names = {"HOST\\DATA\\PP11DATE.DBF", "HOST\\DATA\\PP11COST.DBF"};
  const std::vector<std::string> old = fx.read(names);
  const auto restore = [&] {
    fx.write(names, old);
    fs::remove(fx.path("CONV.ERR"));
    context.log.clear();
  };
  Run(SettingsPage(kMargins, kMonths));
  const std::vector<std::string> saved = fx.read(names);
  ASSERT_NE(saved[0], old[0]);
  ASSERT_NE(saved[1], old[1]);
  const fs::path date = nativePath(names[0]), cost = nativePath(names[1]);
  const auto temp = [](const fs::path& f) { return f.parent_path() / saveTempName(f.filename().string()); };
  const struct {
    const char* what;
    int stop;  // the commit's stop after which the step fails; -1 before the commit
    fs::path blocked;
    bool wholeAfterStart;  // the list was written: the next start puts the new files in place
  } cases[] = {
      {"no fault", -1, {}, true},
      {"the month file's temporary", -1, temp(date), false},
      {"the cost file's temporary", -1, temp(cost), false},
      {"the list", 0, nativePath(ProgramSaveList()), false},
      {"the month file put in place", 1, date, true},
      {"the cost file put in place", 2, cost, true},
  };
  const fs::path aside = "ASIDE";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    restore();
    // A folder where the step writes fails it as a disk fault would; the file it stood
    // for is kept aside and comes back as the fault goes.
    const auto block = [&] {
      if (fs::exists(c.blocked)) fs::rename(c.blocked, aside);
      fs::create_directory(c.blocked);
    };
    int stops = 0;
    if (!c.blocked.empty() && c.stop < 0) block();
    const SaveListHook before = SetSaveListHook([&] {
      if (!c.blocked.empty() && stops++ == c.stop) block();
    });
    Run(SettingsPage(kMargins, kMonths));
    SetSaveListHook(before);
    if (!c.blocked.empty()) {
      fs::remove(c.blocked);
      if (fs::exists(aside)) fs::rename(aside, c.blocked);
    }
    const std::vector<std::string> now = fx.read(names);
    EXPECT_TRUE(now == old || now == saved || fs::exists(nativePath(ProgramSaveList())));
    SaveLeftoversRemove();  // what the next start does first
    EXPECT_FALSE(fs::exists(nativePath(ProgramSaveList())));
    EXPECT_EQ(fx.read(names), c.wholeAfterStart ? saved : old);
    const auto told = std::find_if(context.log.begin(), context.log.end(), [](const std::string& l) {
      return l.find("商品設定ファイル"_sj) != std::string::npos && l.find("PP11") != std::string::npos;
    });
    const bool fault = !c.blocked.empty();
    EXPECT_EQ(told != context.log.end(), fault);
    EXPECT_EQ(fs::exists(fx.path("CONV.ERR")), fault);
    if (fault && told != context.log.end() && fs::exists(fx.path("CONV.ERR")))
      EXPECT_NE(fx.read("CONV.ERR").find(*told), std::string::npos);
    EXPECT_EQ(std::count(context.log.begin(), context.log.end(), "＊商品設定ファイル変更"_sj), fault ? 0 : 1);
  }
}

// A disk that takes only the first bytes of a file (a short write, then no room) while
// the page's month or cost file is written: both stay old, nothing is left behind, and
// the run says so. The run goes on in a child, whose files may not grow past the limit.
TEST_F(HostLogSettings, ADiskWithoutRoomForThePageLeavesBothFilesOldAndIsTold) {
  const std::vector<std::string> names = {"HOST\\DATA\\PP11DATE.DBF", "HOST\\DATA\\PP11COST.DBF"};
  const std::vector<std::string> old = fx.read(names);
  ASSERT_EQ(old[0].size(), 48u);  // three months; the page's cost row makes the cost file 512 bytes
  const struct {
    const char* what;
    std::uint64_t limit;
  } cases[] = {{"the month file", 20}, {"the cost file", 100}};
  std::string log;
  for (const std::string &l : SettingsPage(kMargins, kMonths))
    log += l + "\r\n";
  fx.write("HOST.LOG", log); // the log itself is written before the disk fills
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const int exit = ExitUnderFileLimit(c.limit, [&] {
      ConvLog(context, state, "HOST.LOG");
      state.writer.close();
      const bool told = std::any_of(
          context.log.begin(), context.log.end(), [](const std::string &l) {
            return l.find("書き込めないため"_sj) != std::string::npos &&
                   l.find("PP11") != std::string::npos;
          });
      return told ? 0 : 1;
    });
    ASSERT_NE(exit, -1);
    EXPECT_EQ(exit, 0);
    SaveLeftoversRemove(); // what the next start does first
    EXPECT_EQ(fx.read(names), old);
    EXPECT_FALSE(fs::exists(nativePath(ProgramSaveList())));
    for (const auto& e : fs::directory_iterator(fx.path("HOST\\DATA")))
      EXPECT_EQ(e.path().filename().string().find(".~zano"), std::string::npos) << e.path();
  }
}

// A host log that cannot be read at all (gone, or failing as with EIO) is told in the
// run log, never passed over as a log with nothing in it.
TEST_F(HostLogSettings, ALogThatCannotBeReadIsTold) {
  fx.write("HOST.LOG", "(PP11)\r\n");
  const struct {
    const char* what;
    const char* name;
    ReadFault fault;
  } cases[] = {{"missing", "GONE.LOG", ReadFault::None}, {"EIO", "HOST.LOG", ReadFault::Error}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    context.log.clear();
    const ReadFaultHook before = SetReadFault([&](const fs::path&) { return c.fault; });
    ConvLog(context, state, c.name);
    SetReadFault(before);
    EXPECT_EQ(context.log, std::vector<std::string>{"ファイルを読めません。"_sj});
  }
}

// A host folder kept beyond the program folder (another disk, a shared folder) is out of
// the program list's reach: the page is still taken there, file by file as before, and a
// cost file that cannot be written is told as the months written without it.
TEST_F(HostLogSettings, AHostFolderBeyondTheProgramFolderStillTakesThePage) {
  const fs::path outside = fs::temp_directory_path() / ("zano-host-" + std::to_string(::getpid()));
  fs::remove_all(outside);
  fs::create_directories(outside);
  const std::string inside = Env().HostDir;
  for (const char* f : {"PP11DATE.DBF", "PP11COST.DBF"}) fs::copy_file(nativePath(inside + f), outside / f);
  std::string host = outside.string();
  std::replace(host.begin(), host.end(), '/', '\\');
  Env().HostDir = host + "\\";
  const std::string oldMonths = readFile(outside / "PP11DATE.DBF"), oldCosts = readFile(outside / "PP11COST.DBF");

  const struct {
    const char* what;
    bool blockCost;  // a folder stands where the cost file's temporary is written
  } cases[] = {{"written", false}, {"the cost file cannot be written", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(fx.path("CONV.ERR"));
    context.log.clear();
    const fs::path cost = outside / "PP11COST.DBF";
    test::writeFile(outside / "PP11DATE.DBF", oldMonths);
    test::writeFile(cost, oldCosts);
    const fs::path temp = outside / saveTempName("PP11COST.DBF");
    if (c.blockCost) fs::create_directory(temp);
    Run(SettingsPage(kMargins, kMonths));
    fs::remove(temp);
    EXPECT_NE(readFile(outside / "PP11DATE.DBF"), oldMonths);
    EXPECT_EQ(readFile(outside / "PP11COST.DBF") != oldCosts, !c.blockCost);
    EXPECT_FALSE(fs::exists(nativePath(ProgramSaveList())));
    EXPECT_EQ(fs::exists(fx.path("CONV.ERR")), c.blockCost);
    const bool told = std::any_of(context.log.begin(), context.log.end(), [](const std::string& l) {
      return l.find("限月は書き込みましたが"_sj) != std::string::npos && l.find("PP11") != std::string::npos;
    });
    EXPECT_EQ(told, c.blockCost);
  }
  Env().HostDir = inside;
  fs::remove_all(outside);
}

}  // namespace
