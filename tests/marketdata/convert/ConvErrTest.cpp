// CONV.ERR: the report blocks every importer writes, and the run log lines beside them.
#include "ConvTestContext.h"
#include "Cp932.h"
#include "ProgramFixture.h"
#include "Seams.h"
#include "TestSupport.h"
#include "convert/ConvContext.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

class ConvErr : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    setClock([] {
      std::tm t{};
      t.tm_year = 2006 - 1900;
      t.tm_mon = 2;
      t.tm_mday = 15;
      t.tm_hour = 9;
      t.tm_min = 5;
      t.tm_sec = 7;
      t.tm_isdst = -1;
      return std::chrono::system_clock::from_time_t(std::mktime(&t));
    });
  }
};

TEST_F(ConvErr, SummaryLineIsCutAtACharacterBoundary) {
  const std::string stamp = "(変換日：03-15-2006/09:05:07)"_sj;
  // "[GR01]060315：A" is 15 bytes, so the 50th byte is the first half of the 18th
  // double-byte character, which goes whole.
  const std::string name = "A東京一般大豆東京一般大豆東京一般大豆東京"_sj;
  const std::string line = ConvErrSummary("GR01", 20060315, name);
  EXPECT_EQ(line, "[GR01]060315：A"_sj + "東京一般大豆東京一般大豆東京一般大"_sj + " " + stamp);
  EXPECT_EQ(ConvErrSummary("PP11", 0, "金"_sj), "[PP11]xxxxxx："_sj + "金"_sj + std::string(34, ' ') + stamp);
}

TEST_F(ConvErr, RefusedDaysAreReportedOnceAFileEnds) {
  RecordingContext context;
  ConvFailures failures;
  failures.Add("PP11", PriceWriteStatus::OpenFailed, 20060313);
  failures.Add("PP12", PriceWriteStatus::Overflow, 20060314);
  failures.Add("PP11", PriceWriteStatus::OpenFailed, 20060314);
  failures.Report(context, "CONV\\A.CSV");
  EXPECT_TRUE(failures.empty());
  const std::string text = readFile(home() / "CONV.ERR");
  // One block for each product and kind of failure, its days listed.
  EXPECT_EQ(std::count(context.log.begin(), context.log.end(), "CONV\\A.CSV"), 2);
  EXPECT_NE(text.find("（2日）\r\n20060313 20060314\r\n"_sj), std::string::npos);
  EXPECT_NE(text.find("\r\n20060314\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(0, 2), "\r\n");
  EXPECT_NE(text.find("[PP12]060314"), std::string::npos);
  // A second report appends.
  failures.Add("PP13", PriceWriteStatus::WriteFailed, 20060315);
  failures.Report(context, "CONV\\B.CSV");
  EXPECT_EQ(readFile(home() / "CONV.ERR").substr(0, text.size()), text);
}

}  // namespace
