// The chart service against a loopback server laid out as the maker's data area: the
// refresh of a window's products (what it unpacks, the working date's record it keeps,
// the archives it refuses, a stop and a missing archive), the counter requests that carry
// each archive's address, and the bulk window's runs.
#include "../DownFixture.h"
#include "Cp932.h"
#include "NativePath.h"
#include "download/FormHttpGrph.h"
#include "download/GrphDownCode.h"
#include "program/Openers.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "RecordDamage.h"
#include "RecordLayout.h"
#include "StoreFixture.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "calendar/TukiList.h"
#include "store/PriceStore.h"

#include <QCheckBox>
#include <QPushButton>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace fs = std::filesystem;

namespace {

using Answer = HttpTestServer::Answer;

constexpr int kToday = 20070316;  // the working date
constexpr int kOther = 20070315;  // another day of the same files

// A window of the chart, the month list or the scan as the refresh sees it; `stopWhen`
// presses its stop button the first time it holds.
class FakeView : public DownView {
 public:
  bool CloseEnabled() const override {
    if (enabled && stopWhen && stopWhen()) enabled = false;
    return enabled;
  }
  void SetInfo(const std::string& text) override { info.push_back(text); }
  CellScreen* MessageLine() override { return nullptr; }
  void SetBusy(bool on) override { busy.push_back(on); }

  mutable bool enabled = true;
  std::function<bool()> stopWhen;
  std::vector<std::string> info;
  std::vector<bool> busy;
};

class GrphTest : public DownFixture {
 protected:
  void SetUp() override {
    DownFixture::SetUp();
    Zano().TradeDate = kToday;
    fs::create_directories(home() / "pack");
  }

  fs::path Folder(const std::string& code) const { return home() / "HOST" / "DATA" / code; }

  // One day's close of a price file through the store's writer: month index 0 is the
  // year file, 1 the contract `month` listed from `first`.
  void Day(const std::string& code, int monthIndex, std::int32_t month, int first, int date, float close) {
    TukiArrays a;
    a.TukiMonth = {0, month, 0};
    a.TukiTop = {0, first, 0};
    a.TukiEnd = {0, 20991231, 0};
    a.TukiInput = {"   ####0", "   ####0", "   ####0"};
    PriceValues v{};
    PriceFlags f{};
    v[4] = close;
    f[4] = 1;
    DataDirMake(code);
    PriceWriter w;
    ASSERT_LT(PriceWrite(w, code, date, 0, a, monthIndex, v, f), PriceWriteStatus::BadArgument);
  }

  float Close(const fs::path& file, std::int64_t record) const {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(pricerec::Length, '\0');
    in.seekg((record - 1) * pricerec::Length);
    if (!in.read(bytes.data(), pricerec::Length)) return -1;
    return PriceRecRead(bytes).Price[4];
  }

  // The product's files as they stand, packed as the service's archive of the 2000s and
  // served behind the counter script.
  void Publish(const std::string& code, const std::vector<std::string>& names) {
    const fs::path archive = home() / "pack" / GrphArchiveName(2000, code);
    lhaMake(Folder(code), archive, names);
    std::ifstream in(archive, std::ios::binary);
    PublishBytes(code, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  // The two runs that put the service's archives in place, as their windows start them:
  // the refresh of a window of PP11, giving its result, and the bulk window's first run,
  // the public 2000s, giving none (-1).
  struct Placing {
    const char* what;
    std::function<int()> run;
  };
  std::vector<Placing> Placings() {
    GrphRequest bulk;
    bulk.publicData = true;
    bulk.publicDecades = {false, false, true};
    return {{"the refresh",
             [] {
               FakeView view;
               return GrphDownCode(view, "PP11");
             }},
            {"the bulk window", [this, bulk] {
               window.goOn = true;
               HttpGrphRun(window, bulk);
               return -1;
             }}};
  }

  void PublishBytes(const std::string& code, const std::string& bytes) {
    const std::string path = "/area/host/" + GrphArchiveName(2000, code);
    server.serve(path, bytes);
    server.answer("/~zano/cgi-bin/" + GrphCounterName(server.base() + "area/", 2000, code),
                  Answer{302, "", server.base() + path.substr(1)});
  }
};

}  // namespace

TEST_F(GrphTest, TheCounterCarriesTheArchiveAddressAndTheProductName) {
  Day("PP11", 1, 20070300, 20060901, kToday, 300);
  Publish("PP11", {"200703.DBF"});
  FakeView view;
  EXPECT_EQ(GrphDownCode(view, "PP11"), 0);
  std::vector<std::string> counted;
  for (const std::string& target : server.targets())
    if (target.rfind("/~zano/cgi-bin/lc-grph.cgi?", 0) == 0) counted.push_back(target);
  ASSERT_EQ(counted.size(), 1u);
  const QUrl url(QString::fromStdString(server.base()) + QString::fromStdString(counted[0]).mid(1));
  const QString query = url.query(QUrl::FullyEncoded);
  const QString address = query.section('&', 0, 0).mid(4);
  EXPECT_EQ(QUrl::fromPercentEncoding(address.toLatin1()).toStdString(), server.base() + "area/host/2000PP11.LZH");
  const QString name = query.section('&', 1).mid(5);
  EXPECT_EQ(QByteArray::fromPercentEncoding(name.toLatin1()).toStdString(), "(200x年)"_sj);
}

TEST_F(GrphTest, RefreshKeepsTheWorkingDateRecordOfTheYearFile) {
  // What the service packed: both days of the year file and of the month.
  Day("PP11", 0, 0, 20070101, kToday, 100);
  Day("PP11", 0, 0, 20070101, kOther, 200);
  Day("PP11", 1, 20070300, 20060901, kOther, 300);
  Publish("PP11", {"2007_0.DBF", "200703.DBF"});
  // Since then the working date's prices came in locally, and an older day was corrected.
  Day("PP11", 0, 0, 20070101, kToday, 999);
  Day("PP11", 0, 0, 20070101, kOther, 555);
  Day("PP11", 1, 20070300, 20060901, kOther, 666);

  FakeView view;
  EXPECT_EQ(GrphDownCode(view, "PP11"), 0);
  const fs::path year = Folder("PP11") / "2007_0.DBF";
  EXPECT_EQ(Close(year, PriceRecordNumber(kToday, 20070101)), 999);
  EXPECT_EQ(Close(year, PriceRecordNumber(kOther, 20070101)), 200);
  EXPECT_EQ(Close(Folder("PP11") / "200703.DBF", PriceRecordNumber(kOther, 20060901)), 300);
  EXPECT_FALSE(fs::exists(Folder("PP11") / "2007_0.$$$"));
  EXPECT_EQ(view.info.front(), " ダイヤルアップ接続中"_sj);
  EXPECT_EQ(view.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(view.info.back(), "");
}

// Days the folder holds past the end of the archive's copy came in after the service made
// it: they stay, in the month file as in the year file.
TEST_F(GrphTest, DaysPastTheArchivesCopyStay) {
  Day("PP11", 0, 0, 20070101, kOther, 200);
  Day("PP11", 1, 20070300, 20060901, kOther, 300);
  Publish("PP11", {"2007_0.DBF", "200703.DBF"});
  Day("PP11", 0, 0, 20070101, kOther, 555);
  Day("PP11", 0, 0, 20070101, kToday, 999);
  Day("PP11", 1, 20070300, 20060901, kToday, 888);
  FakeView view;
  ScriptedMessages boxes;
  EXPECT_EQ(GrphDownCode(view, "PP11"), 0);
  EXPECT_TRUE(boxes.shown.empty());
  const fs::path year = Folder("PP11") / "2007_0.DBF", month = Folder("PP11") / "200703.DBF";
  EXPECT_EQ(Close(year, PriceRecordNumber(kOther, 20070101)), 200);
  EXPECT_EQ(Close(year, PriceRecordNumber(kToday, 20070101)), 999);
  EXPECT_EQ(Close(month, PriceRecordNumber(kOther, 20060901)), 300);
  EXPECT_EQ(Close(month, PriceRecordNumber(kToday, 20060901)), 888);
}

// The month list clears the slots it adds when it makes a year file longer: a working
// day's slot that holds no price has nothing to put back over the archive's record.
TEST_F(GrphTest, AnEmptyWorkingDaySlotIsNotPutBackOverTheArchivesDay) {
  Day("PP11", 0, 0, 20070101, kToday, 100);
  Day("PP11", 0, 0, 20070101, kOther, 200);
  Publish("PP11", {"2007_0.DBF"});
  const fs::path year = Folder("PP11") / "2007_0.DBF";
  {
    std::fstream f(year, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp((PriceRecordNumber(kToday, 20070101) - 1) * pricerec::Length);
    f.write(std::string(pricerec::Length, '\0').data(), pricerec::Length);
  }
  ASSERT_EQ(Close(year, PriceRecordNumber(kToday, 20070101)), 0);
  FakeView view;
  EXPECT_EQ(GrphDownCode(view, "PP11"), 0);
  EXPECT_EQ(Close(year, PriceRecordNumber(kToday, 20070101)), 100);
  EXPECT_EQ(Close(year, PriceRecordNumber(kOther, 20070101)), 200);
}

TEST_F(GrphTest, WithoutAYearFileNothingIsPutBack) {
  Day("PP11", 1, 20070300, 20060901, kToday, 300);
  Publish("PP11", {"200703.DBF"});
  Day("PP11", 1, 20070300, 20060901, kToday, 999);
  FakeView view;
  EXPECT_EQ(GrphDownCode(view, "PP11"), 0);
  EXPECT_EQ(Close(Folder("PP11") / "200703.DBF", PriceRecordNumber(kToday, 20060901)), 300);
  EXPECT_FALSE(fs::exists(Folder("PP11") / "2007_0.DBF"));
}

TEST_F(GrphTest, TheDecemberFallbackIsPatchedAtTheContractsOwnRecord) {
  // A December contract listed from April: its records count from April, not January.
  CodeEntry product = CodeEntry::Product("1", "PP11", "東京金"_sj);
  fs::create_directories(nativePath(Env().MenuDir));
  fs::create_directories(nativePath(Env().HostDir));
  std::ofstream(nativePath(Env().MenuDir + "CODE0000.DEF"), std::ios::binary) << CodeRecord(product);
  std::ofstream(nativePath(Env().HostDir + "PP11DATE.DBF"), std::ios::binary)
      << DateRecord({20071200, 20060401, 20071225});
  ASSERT_GT(CodeTableLoad(false), 0);
  std::string rec;
  TukiArrays listed;
  ASSERT_EQ(TukiList(rec, CodeIndex("PP11"), kToday, listed), 1);
  const int first = 20060401;
  Zano().TradeDate = 20070316;
  Day("PP11", 1, 20071200, first, kToday, 100);
  Day("PP11", 1, 20071200, first, kOther, 200);
  Publish("PP11", {"200712.DBF"});
  Day("PP11", 1, 20071200, first, kToday, 999);
  Day("PP11", 1, 20071200, first, kOther, 555);
  FakeView view;
  EXPECT_EQ(GrphDownCode(view, "PP11"), 0);
  const fs::path file = Folder("PP11") / "200712.DBF";
  EXPECT_EQ(Close(file, PriceRecordNumber(kToday, first)), 999);
  EXPECT_EQ(Close(file, PriceRecordNumber(kOther, first)), 200);
}

TEST_F(GrphTest, AMissingArchiveFailsButTheOthersAreUnpacked) {
  for (const char* code : {"PP11", "PP13"}) {
    Day(code, 1, 20070300, 20060901, kToday, 300);
    Publish(code, {"200703.DBF"});
    fs::remove(Folder(code) / "200703.DBF");
  }
  FakeView view;
  ScriptedMessages boxes;
  EXPECT_EQ(GrphDownCode(view, "PP11PP12PP13"), 2);
  EXPECT_TRUE(fs::exists(Folder("PP11") / "200703.DBF"));
  EXPECT_TRUE(fs::exists(Folder("PP13") / "200703.DBF"));
  EXPECT_FALSE(fs::exists(Folder("PP12") / "200703.DBF"));
  // The window reloads nothing on a failure: the user is told which product it was.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("PP12"))) << boxes.shown[0].text.toStdString();
  EXPECT_FALSE(boxes.shown[0].text.contains(QStringLiteral("PP11")));
}

// A fault at any file operation of the unpack in the product's folder, by the refresh or
// the bulk window: the year file always holds the working date's record as it was, and a
// run that did not bring all it said is told once; one that did tells nothing.
TEST_F(GrphTest, AFaultedUnpackKeepsTheWorkingDateAndIsTold) {
  Day("PP11", 0, 0, 20070101, kToday, 100);
  Day("PP11", 0, 0, 20070101, kOther, 200);
  Day("PP11", 1, 20070300, 20060901, kOther, 300);
  Publish("PP11", {"2007_0.DBF", "200703.DBF"});
  const fs::path year = Folder("PP11") / "2007_0.DBF";
  const fs::path month = Folder("PP11") / "200703.DBF";
  for (const Placing& placing : Placings()) {
    SCOPED_TRACE(placing.what);
    int faulted = 0;
    for (long nth = 1;; ++nth) {
      SCOPED_TRACE("fault at operation " + std::to_string(nth));
      // Since the archive was made the working date's prices came in locally.
      Day("PP11", 0, 0, 20070101, kToday, 999);
      Day("PP11", 0, 0, 20070101, kOther, 555);
      Day("PP11", 1, 20070300, 20060901, kOther, 666);
      ScriptedMessages boxes;
      ArmFileFault(Folder("PP11"), nth, nth % 2 ? FileFault::Eio : FileFault::Enospc);
      const int result = placing.run();
      const FileFaultReport report = DisarmFileFault();
      EXPECT_EQ(Close(year, PriceRecordNumber(kToday, 20070101)), 999);
      if (result >= 0) EXPECT_EQ(result, boxes.shown.empty() ? 0 : 2);
      if (report.fired) ++faulted;
      if (!report.fired || boxes.shown.empty()) {
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(Close(year, PriceRecordNumber(kOther, 20070101)), 200);
        EXPECT_EQ(Close(month, PriceRecordNumber(kOther, 20060901)), 300);
        if (!report.fired) break;
        continue;
      }
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("PP11"))) << boxes.shown[0].text.toStdString();
    }
    EXPECT_GT(faulted, 5);
  }
}

// A price file of the folder that is not a whole number of records, or a folder in a
// file's place, is damage: the refresh and the bulk window leave it as it is, bring every
// other file, and name it in their one closing box. A file cut to nothing is whole, and
// refreshed.
TEST_F(GrphTest, ADamagedPriceFileIsNamedAndNeverWrittenOver) {
  struct Case {
    const char* what;
    const char* file;
    std::function<void(const fs::path&)> damage;
  };
  const auto cut = [](std::size_t bytes) {
    return [bytes](const fs::path& p) { fs::resize_file(p, fs::file_size(p) - bytes); };
  };
  const auto added = [](const fs::path& p) { std::ofstream(p, std::ios::binary | std::ios::app) << std::string(26, '\xFF'); };
  const auto folder = [](const fs::path& p) {
    fs::remove(p);
    fs::create_directory(p);
  };
  std::vector<Case> cases = {
      {"a month file cut by one byte", "200703.DBF", cut(1)},
      {"a month file with a partial record added", "200703.DBF", added},
      {"a folder in the month file's place", "200703.DBF", folder},
      {"the year file cut in its last record", "2007_0.DBF", cut(26)},
      {"a folder in the year file's place", "2007_0.DBF", folder},
      // Whole records, but more than any price file holds (a fault grew it, sparse):
      // neither read whole nor written back as real blocks.
      {"the year file grown past the longest price file", "2007_0.DBF",
       [](const fs::path& p) { fs::resize_file(p, std::int64_t{pricerec::MaxRecord + 1} * pricerec::Length); }},
  };
  // A record no writer could have stored, of the month file and of the year file's
  // working day (which the refresh would put back): each field with a damage its parse
  // refuses, the month's with the first, the year's with the last.
  std::vector<std::string> names;
  for (const RecordField& f : PriceRecKind().fields) {
    const std::vector<RecordDamage> damages = FieldDamages(f);
    names.push_back(std::string("a month record's ") + f.name + " " + damages.front().name);
    names.push_back(std::string("the year file's working-day record's ") + f.name + " " + damages.back().name);
  }
  std::size_t named = 0;
  for (const RecordField& f : PriceRecKind().fields) {
    const std::vector<RecordDamage> damages = FieldDamages(f);
    for (const bool year : {false, true}) {
      const std::string bytes = year ? damages.back().bytes : damages.front().bytes;
      const std::int64_t r = year ? PriceRecordNumber(kToday, 20070101) : PriceRecordNumber(kOther, 20060901);
      cases.push_back({names[named++].c_str(), year ? "2007_0.DBF" : "200703.DBF", [&f, bytes, r](const fs::path& p) {
                         std::string file = readFile(p);
                         const auto at = static_cast<std::size_t>(r - 1) * pricerec::Length;
                         file.replace(at, pricerec::Length, WithField(file.substr(at, pricerec::Length), f, bytes));
                         std::ofstream(p, std::ios::binary | std::ios::trunc) << file;
                       }});
    }
  }
  for (const Case& c : cases)
    for (const Placing& placing : Placings()) {
      SCOPED_TRACE(std::string(c.what) + ", " + placing.what);
      fs::remove_all(Folder("PP11"));
      Day("PP11", 0, 0, 20070101, kToday, 100);
      Day("PP11", 1, 20070300, 20060901, kOther, 300);
      Publish("PP11", {"2007_0.DBF", "200703.DBF"});
      Day("PP11", 0, 0, 20070101, kToday, 999);
      Day("PP11", 1, 20070300, 20060901, kOther, 666);
      const fs::path damaged = Folder("PP11") / c.file;
      c.damage(damaged);
      const bool wasFolder = fs::is_directory(damaged);
      const std::string before = wasFolder ? std::string() : readFile(damaged);
      ScriptedMessages boxes;
      const int result = placing.run();
      if (result >= 0) EXPECT_EQ(result, 2);
      if (wasFolder)
        EXPECT_TRUE(fs::is_directory(damaged));
      else
        EXPECT_EQ(readFile(damaged), before);
      // The other file is the service's, the working day kept.
      if (std::string(c.file) == "200703.DBF")
        EXPECT_EQ(Close(Folder("PP11") / "2007_0.DBF", PriceRecordNumber(kToday, 20070101)), 999);
      else
        EXPECT_EQ(Close(Folder("PP11") / "200703.DBF", PriceRecordNumber(kOther, 20060901)), 300);
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("PP11：") + QString::fromStdString(c.file)))
          << boxes.shown[0].text.toStdString();
    }
}

TEST_F(GrphTest, AStopBeforeTheSecondCodeGivesOne) {
  for (const char* code : {"PP11", "PP13"}) {
    Day(code, 1, 20070300, 20060901, kToday, 300);
    Publish(code, {"200703.DBF"});
    fs::remove(Folder(code) / "200703.DBF");
  }
  FakeView view;
  view.stopWhen = [this] {
    return server.requests("/area/host/2000PP11.LZH") > 0 && fs::exists(Folder("PP11") / "200703.DBF");
  };
  EXPECT_EQ(GrphDownCode(view, "PP11PP13"), 1);
  EXPECT_TRUE(fs::exists(Folder("PP11") / "200703.DBF"));
  EXPECT_EQ(server.requests("/area/host/2000PP13.LZH"), 0);
}

TEST_F(GrphTest, ArchivesThatReachOutsideTheFolderWriteNothing) {
  fs::create_directories(home() / "evil" / "sub");
  std::ofstream(home() / "evil" / "x.DBF") << "evil";
  struct Case {
    const char* what;
    fs::path from;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"a name up the tree", home() / "evil" / "sub", {"../x.DBF"}},
      {"an absolute name", home() / "evil", {(home() / "evil" / "x.DBF").string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path archive = home() / "pack" / "evil.LZH";
    fs::remove(archive);
    lhaMake(c.from, archive, c.names);
    std::ifstream in(archive, std::ios::binary);
    PublishBytes("PP11", std::string(std::istreambuf_iterator<char>(in), {}));
    FakeView view;
    ScriptedMessages boxes;
    EXPECT_EQ(GrphDownCode(view, "PP11"), 2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("PP11")));
    EXPECT_TRUE(!fs::exists(Folder("PP11")) || fs::is_empty(Folder("PP11")));
    EXPECT_FALSE(fs::exists(home() / "HOST" / "DATA" / "x.DBF"));
  }
}

TEST_F(GrphTest, ACodeThatIsNotPlainIsNeverAskedFor) {
  FakeView view;
  ScriptedMessages boxes;
  EXPECT_EQ(GrphDownCode(view, "../x"), 2);
  EXPECT_TRUE(Asked("/~zano/cgi-bin/").empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("../x"))) << boxes.shown[0].text.toStdString();
}

// ---- The bulk window ------------------------------------------------------------------------

namespace {

// The archives a run asked the counter for, as "yyyyCODE".
std::vector<std::string> Archives(const HttpTestServer& server) {
  std::vector<std::string> out;
  for (const std::string& target : server.decoded()) {
    const std::size_t at = target.find("/host/");
    if (target.rfind("/~zano/cgi-bin/lc-grph.cgi?", 0) == 0 && at != std::string::npos)
      out.push_back(target.substr(at + 6, 8));
  }
  return out;
}

std::vector<std::string> Expected(const std::vector<int>& decades, const std::array<const char*, kGrphGroups>& table) {
  std::vector<std::string> out;
  for (int decade : decades)
    for (const std::string group : table)
      for (std::size_t at = 0; at < group.size(); at += 4) out.push_back(std::to_string(decade) + group.substr(at, 4));
  return out;
}

}  // namespace

TEST_F(GrphTest, TheBulkRunAsksForEveryProductOfEachTickedDecade) {
  struct Case {
    const char* what;
    GrphRequest request;
    std::vector<std::string> asked;
  };
  GrphRequest defaults;
  defaults.publicData = true;
  defaults.publicDecades = {false, false, true};
  defaults.contractDecades = {false, false, true};
  GrphRequest both = defaults;
  both.contract = true;
  both.publicDecades = {true, false, true};
  both.contractDecades = {false, true, false};
  std::vector<std::string> bothAsked = Expected({1980, 2000}, kPublicCodes);
  for (const std::string& a : Expected({1990}, kContractCodes)) bothAsked.push_back(a);
  const Case cases[] = {
      {"the defaults: the public 2000s", defaults, Expected({2000}, kPublicCodes)},
      {"two public decades, then the contract data", both, bothAsked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpTestServer fresh;
    keep("HttpHostZano", fresh.base());
    fresh.serve("/~zano/path", fresh.base() + "area/\r\n\r\n");
    ScriptedMessages box;
    HttpGrphRun(window, c.request);
    EXPECT_EQ(Archives(fresh), c.asked);
    EXPECT_TRUE(box.shown.empty());
    EXPECT_TRUE(converted.empty());
  }
}

TEST_F(GrphTest, TheGroupBoxesChangeNothingAndAStopEndsWithoutAWord) {
  ZanoState& z = Zano();
  z.RightsLevel = 1;
  FormHttpGrph form;
  form.findChild<QCheckBox*>("Check4_1")->click();
  const GrphRequest plain = form.Request();
  for (int i = 0; i < 10; ++i) form.findChild<QCheckBox*>(QStringLiteral("Check2_%1").arg(i))->setChecked(false);
  const GrphRequest after = form.Request();
  EXPECT_EQ(plain.publicDecades, after.publicDecades);
  EXPECT_TRUE(plain.publicData);
  EXPECT_EQ(plain.publicDecades, (std::array<bool, 3>{false, false, true}));
  EXPECT_FALSE(form.findChild<QCheckBox*>("Check2_2")->isEnabled());  // greyed
  EXPECT_TRUE(form.findChild<QCheckBox*>("Check2_0")->isEnabled());

  window.stopWhen = [this] { return Archives(server).size() >= 2; };
  ScriptedMessages box;
  HttpGrphRun(window, plain);
  EXPECT_EQ(Archives(server).size(), 2u);
  EXPECT_TRUE(box.shown.empty());
}

TEST_F(GrphTest, TheWindowKeepsItsBoxesUnderTheDecadeAndGroupKeys) {
  Zano().RightsLevel = 1;
  // Without "HttpGrph1" nothing but the placement is restored.
  keep("HttpGrph2-1980", "1");
  {
    FormHttpGrph form;
    EXPECT_FALSE(form.findChild<QCheckBox*>("Check6_0")->isChecked());
    EXPECT_TRUE(form.findChild<QCheckBox*>("Check6_2")->isChecked());
  }
  keep("HttpGrph1", "1");
  keep("HttpGrph2", "1");
  keep("HttpGrph2-2000", "0");
  keep("HttpGrph2-0", "0");
  keep("HttpGrph2-2", "1");  // a greyed group: never restored
  auto* form = new FormHttpGrph;
  EXPECT_TRUE(form->findChild<QCheckBox*>("Check4_0")->isChecked());
  EXPECT_TRUE(form->findChild<QCheckBox*>("Check6_0")->isChecked());
  EXPECT_FALSE(form->findChild<QCheckBox*>("Check6_2")->isChecked());
  EXPECT_FALSE(form->findChild<QCheckBox*>("Check2_0")->isChecked());
  EXPECT_EQ(form->findChild<QCheckBox*>("Check2_2")->checkState(), Qt::PartiallyChecked);
  EXPECT_FALSE(form->findChild<QCheckBox*>("Check2_2")->isEnabled());
  form->findChild<QCheckBox*>("Check5_0")->setChecked(true);
  form->close();
  EXPECT_EQ(Reg().RegGet("HttpGrph1-1980"), "1");
  EXPECT_EQ(Reg().RegGet("HttpGrph2-1990"), "0");
  EXPECT_EQ(Reg().RegGet("HttpGrph1Top"), "");  // no date keys
}

TEST_F(GrphTest, FailuresAreTriedThreeTimesAndEndTheRefresh) {
  struct Case {
    const char* what;
    std::vector<int> answers;  // the retry boxes'
    int tries;
  };
  const Case cases[] = {
      {"third failure", {AnsRetry, AnsRetry}, 3},
      {"cancelled at the first box", {AnsCancel}, 1},
  };
  // A third failure is told by the closing box; Cancel in the retry box has told it there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpTestServer failing;
    keep("HttpHostZano", failing.base());
    failing.serve("/~zano/path", failing.base() + "area/\r\n\r\n");
    failing.answer("/~zano/cgi-bin/" + GrphCounterName(failing.base() + "area/", 2000, "PP11"),
                   Answer{200, "x", "", HttpTestServer::Body::Whole, 99});
    ScriptedMessages box(c.answers);
    FakeView view;
    EXPECT_EQ(GrphDownCode(view, "PP11PP13"), 2);
    EXPECT_EQ(failing.requests("/~zano/cgi-bin/lc-grph.cgi"), c.tries);
    const bool cancelled = c.answers.back() == AnsCancel;
    ASSERT_EQ(box.shown.size(), c.answers.size() + (cancelled ? 0 : 1));
    EXPECT_EQ(box.shown[0].text, QStringLiteral("データのダウンロードに失敗しました。"));
    EXPECT_EQ(box.shown[0].buttons, MbRetryCancel);
    if (cancelled) continue;
    EXPECT_TRUE(box.shown.back().text.startsWith(QStringLiteral("次の銘柄のデータを更新できませんでした。")));
    EXPECT_TRUE(box.shown.back().text.contains(QStringLiteral("PP11"))) << box.shown.back().text.toStdString();
  }
}
