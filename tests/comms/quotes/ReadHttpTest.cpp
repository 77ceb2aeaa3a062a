// The quotes window's page run against the loopback server: pages fetched in order with
// three tries, each stored page converted at once into the price store, the panels of the
// page's products re-read, and the stop request.
#include "../DownFixture.h"
#include "Cp932.h"
#include "StoreFixture.h"
#include "quotes/ProcREAL.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "store/PriceStore.h"

#include <QCoreApplication>

#include <filesystem>
#include <fstream>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

using Answer = HttpTestServer::Answer;

class FakeRealWindow : public RealWindow {
 public:
  Inet& Inet1() override { return control; }
  bool CloseEnabled() const override {
    if (closeEnabled && stopWhen && stopWhen()) closeEnabled = false;
    return closeEnabled;
  }
  void Running(bool on) override { running.push_back(on); }
  void ShowInfo(const std::string& text) override { info.push_back(text); }
  void Refresh(const std::vector<std::string>& codes) override {
    refreshed.push_back(codes);
    for (const std::string& code : codes)
      if (code == "OA03") RealRead(CodeIndex("OA03"), Zano().TradeDate, table, label);
  }
  void Yield() override { QCoreApplication::processEvents(); }

  Inet control;
  mutable bool closeEnabled = true;
  std::function<bool()> stopWhen;
  std::vector<bool> running;
  std::vector<std::string> info;
  std::vector<std::vector<std::string>> refreshed;
  RealTable table;
  std::string label;
};

void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The page of kind 06 with the section of OA03: one month, 05/04, ten rows (the prices of
// rows 2 to 7 are 1002 .. 1007, the volume 10).
std::string Kind6Page() {
  std::string page = "<HTML>\n<TD align=\"left\">2005/03/01</TD>\n<img alt=\"OA03\">\n<TABLE>\n<TR align=\"center\">\n";
  page += "<TD>05/04<BR>限月</TD>\n</TR>\n"_sj;
  for (int row = 2; row <= 11; ++row)
    page += "<TR><TD align=\"center\" bgcolor=\"#ffffff\">r" + std::to_string(row) + "</TD><TD>" +
            (row == 11 ? std::string("10") : "1,0" + std::string(row < 10 ? "0" : "") + std::to_string(row)) +
            "</TD></TR>\n";
  return page + "</TABLE>\n";
}

class ReadHttpRun : public DownFixture {
 protected:
  void SetUp() override {
    DownFixture::SetUp();
    window.control.IdleTimeout = std::chrono::milliseconds(300);
    CodeEntry oa = CodeEntry::Product("1", "OA03", "ガソリン"_sj);
    oa.sessions = {"前１"_sj, "前２"_sj, "前３"_sj, "後１"_sj, "後２"_sj, "後３"_sj};
    Write(home() / "DATA" / "CODE0000.DEF", CodeRecord(oa) + CodeRecord(CodeEntry::Product("1", "PP11", "金"_sj)));
    Write(home() / "HOST" / "DATA" / "OA03DATE.DBF", DateRecord({20050400, 20050104, 20050425}));
    CodeTableLoad(false);
    Zano().TradeDate = 20050301;
    server.serve("/x06/public_html/cce-01.htm", Kind6Page());
    server.answer("/x01/jp/souba/silver/index.html", Answer(200, "<HTML></HTML>", {}, HttpTestServer::Body::Whole, 3));
    server.answer("/x02/data/down_load/co01.csv", Answer(200, "<HTML>server error</HTML>"));
  }

  FakeRealWindow window;
};

TEST_F(ReadHttpRun, EveryPageFetchedConvertedAndItsPanelsRead) {
  ReadHttp(window);
  EXPECT_EQ(window.running, (std::vector<bool>{true, false}));
  // 12 + 16 + 9 + 1 pages, the failing one three times; the counter request first.
  EXPECT_EQ(Asked("/x").size(), 38u + 2u);
  EXPECT_EQ(server.requests("/x01/jp/souba/silver/index.html"), 3);
  EXPECT_EQ(Asked("/~zano/cgi-bin/lc-data.cgi").size(), 1u);
  // The error page and the pages the server lacks keep no file.
  EXPECT_FALSE(fs::exists(home() / "CONV" / "PAGE0201.CSV"));
  EXPECT_FALSE(fs::exists(home() / "CONV" / "PAGE0101.HTM"));
  EXPECT_TRUE(fs::exists(home() / "CONV" / "PAGE0601.HTM"));
  // The option files of kind 02 refresh nothing; kind 06 its ten products at once.
  ASSERT_EQ(window.refreshed.size(), 12u + 10u + 9u + 1u);
  EXPECT_EQ(window.refreshed.back(), (std::vector<std::string>{"OA03", "OA05", "OA09", "TC03", "PP19", "FR12", "FR14",
                                                                "FR13", "PP16", "PP18"}));
  EXPECT_EQ(window.table[1][0], "0504");
  EXPECT_EQ(window.table[1][1], "1003");
  EXPECT_EQ(window.table[1][8], "10");
  EXPECT_EQ(window.info.back(), "");
}

TEST_F(ReadHttpRun, CloseStopsAtTheNextPage) {
  window.stopWhen = [this] { return server.requests("/x01/jp/souba/gold/index.html") > 0; };
  ReadHttp(window);
  EXPECT_EQ(Asked("/x").size(), 1u);
  EXPECT_EQ(window.running, (std::vector<bool>{true, false}));
}

TEST_F(ReadHttpRun, UnreachableServerEndsTheRun) {
  keep("HttpHostZano", "");
  ScriptedMessages box({AnsOk});
  ReadHttp(window);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text.toStdString(), "ザノサーバーに接続できませんでした。接続を確認してください。");
  EXPECT_TRUE(Asked("/x").empty());
  EXPECT_EQ(window.running, (std::vector<bool>{true, false}));
}

}  // namespace
