// The text price file importer: small files of each kind in, the stored records out.
#include "ConvTestContext.h"
#include "convert/ConvTxt.h"

#include "Cp932.h"
#include "NativePath.h"
#include "ReadFile.h"
#include "StoreFixture.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "convert/ProcCONV.h"
#include "calendar/TukiList.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "store/PriceStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;
using zano::test::CodeEntry;
using zano::test::CostEntry;
using zano::test::MonthEntry;
using zano::test::StoreFixture;

namespace {

namespace fs = std::filesystem;

// The one contract month every product gets: June 2005, with 20050104 as its first day. Stored
// repeats that day as the base of its record numbers, so the two must change together. A row for
// another month, such as 0507, finds no match here, and one case relies on that.
const std::vector<MonthEntry> kMonths = {{20050600, 20050104, 20050624}};

// Gives each test its own small store with two futures products and two option products, and runs
// the importer on text files written into it. The context lives as long as the fixture, so a test
// that converts more than once clears the labels or the log itself.
class ConvTxtTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto futures = [](const char* code, const char* input) {
      return CodeEntry::Product("1", code, code, input, input);
    };
    // An option entry is a futures entry with `trade` changed to "2"; the rest, code and formats
    // included, is built the same way.
    const auto option = [&](const char* code) {
      CodeEntry e = futures(code, "####0");
      e.trade = "2";
      return e;
    };
    fx.writeMaster({futures("XX10", "####0.00"), futures("XX13", "###0.000"), option("TB01"), option("TB02")}, 400);
    const std::vector<std::pair<const char*, const char*>> templates = {
        {"XX10", "####0.00"}, {"XX13", "###0.000"}, {"TB01", "####0"}, {"TB02", "####0"}};
    // The price formats here repeat the ones given to the master above, product by product. Each
    // product needs its own month list, because rows are matched against the months of the product
    // they belong to.
    for (const auto& [code, input] : templates) {
      fx.writeMonths(code, kMonths);
      fx.writeCosts(code, {CostEntry{20000000, 0, input, input, 1, "kg"}});
    }
    // The count must equal the 400 given to writeMaster. A fatal failure in SetUp keeps the test
    // body from running, so no case is judged against a table that did not load.
    ASSERT_EQ(CodeTableLoad(false), 400);
  }

  // Writes the file (CR LF line ends, the last one only with `finalEnd`) and converts it.
  void Convert(const std::string& name, const std::vector<std::string>& lines, int newest, int oldest,
               bool finalEnd = true) {
    std::string bytes;
    // The condition is grouped as (not the last line, or finalEnd). Lines "a" and "b" give
    // "a\r\nb\r\n", or "a\r\nb" when finalEnd is false.
    for (std::size_t i = 0; i < lines.size(); ++i) bytes += lines[i] + (i + 1 < lines.size() || finalEnd ? "\r\n" : "");
    fx.write(name, bytes);
    // A fresh state for each call, so neither the date range nor the writer carries over from the
    // file converted before.
    ConvState state;
    state.newest = newest;
    state.oldest = oldest;
    zano::ConvTxt(context, state, name);
    // Callers look at the stored files as soon as this returns, so the writer is closed first.
    state.writer.close();
  }

  // The stored record of `date` in a file of the June 2005 contract; empty when the file
  // or the record is missing.
  PriceRec Stored(const std::string& file, int date) const {
    const std::string bytes = fx.read(file);
    // Record numbers count from 1: record r takes the bytes from (r - 1) * Length up to r *
    // Length. A file that ends before that gives an empty record. A day that was passed over
    // inside a longer file must also read as an empty record, which the skipped-row cases depend
    // on.
    const auto r = static_cast<std::size_t>(PriceRecordNumber(date, 20050104));
    if (bytes.size() < r * pricerec::Length) return {};
    return PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
  }

  StoreFixture fx;
  RecordingContext context;
};

// Prices are given as open, high, low, close and go to Price[1] to Price[4]; Price[0] keeps its
// default value.
PriceRec Rec(std::array<float, 4> prices, std::int32_t volume, std::int32_t openInterest) {
  PriceRec r;
  for (std::size_t i = 0; i < 4; ++i) r.Price[i + 1] = prices[i];
  r.Dekidaka = volume;
  r.Torikumi = openInterest;
  return r;
}

// A header of kind `kind` in characters 10 .. 12.
std::string Head(const char* kind) { return std::string("PRICEFILE") + kind + " 20050301"; }

// A row of 24 fields joined by `gap`: date, contract month yymm, the options' fields 4
// and 5, open, high, low, close, volume and open interest where they belong, "9"
// elsewhere; `fields` other than 24 drops or adds fields at the end.
std::string Row(const char* date, const char* month, const char* f4, const char* f5, const char* open,
                const char* high, const char* low, const char* close, const char* volume, const char* oi,
                int fields = 24, const std::string& gap = " ") {
  // The filler "9" makes a value taken from a wrong column show up as a 9 in the record. Volume
  // sits at index 19, before the close at index 20, although the parameters name the close first.
  std::vector<std::string> f(24, "9");
  f[0] = date;
  f[2] = month;
  f[3] = f4;
  f[4] = f5;
  f[15] = open;
  f[16] = high;
  f[17] = low;
  f[20] = close;
  f[19] = volume;
  f[21] = oi;
  // The highest index set above is 21, so 23 fields drop only a filler and 25 only add one. Such a
  // row still has good prices and can be turned down for its field count alone.
  f.resize(static_cast<std::size_t>(fields), "9");
  std::string line;
  for (std::size_t i = 0; i < f.size(); ++i) line += (i ? gap : "") + f[i];
  return line;
}

struct Expect {
  std::string file;
  int date;
  PriceRec rec;  // empty: not stored
};

// The cases fill this by position, so the order of the members matters. Most stop at label1 and
// take the default range, January to March 2005; a case that sets finalEnd has to spell out both
// dates as well.
struct Case {
  const char* what;
  std::vector<std::string> lines;
  std::vector<Expect> stored;
  std::vector<std::string> absent;  // files or folders that must not exist
  std::string label1;               // the product line shown last
  int newest = 20050331;
  int oldest = 20050101;
  bool finalEnd = true;
};

// Expected values follow from the header kind. Kind 051 divides by 100, so 1234567 is stored as
// 12345.67; kinds 001 and 101 divide by 1000, giving 1234.567, and 55000 becomes 55. An option's
// strike names a folder, 12500 going to 125 and 13000 to 130. Rows are converted from the last to
// the first, which is why the option case, whose first row is for TB01, ends with the label
// "(TB01)".
std::vector<Case> Cases() {
  const std::string xx10 = "HOST\\DATA\\XX10\\200506.DBF";
  return {
      {"kind 051: prices in hundredths into XX10",
       {Head("051"), Row("20050301", "0506", "0", "0", "1234567", "1240000", "1230000", "1234560", "10", "100")},
       {{xx10, 20050301, Rec({12345.67f, 12400, 12300, 12345.6f}, 10, 100)}},
       {},
       "(XX10)"},
      {"kind 001: prices in thousandths into XX13",
       {Head("001"), Row("20050301", "0506", "0", "0", "1234567", "1240000", "1230000", "1234560", "20", "200")},
       {{"HOST\\DATA\\XX13\\200506.DBF", 20050301, Rec({1234.567f, 1240, 1230, 1234.56f}, 20, 200)}},
       {},
       "(XX13)"},
      {"kind 101: field 4 of 2 into TB01, else TB02, each under its strike",
       {Head("101"), Row("20050301", "0506", "2", "12500", "55000", "60000", "50000", "57000", "30", "300"),
        Row("20050301", "0506", "1", "13000", "5000", "6000", "4000", "5500", "40", "400")},
       {{"HOST\\DATA\\TB01\\125\\200506.DBF", 20050301, Rec({55, 60, 50, 57}, 30, 300)},
        {"HOST\\DATA\\TB02\\130\\200506.DBF", 20050301, Rec({5, 6, 4, 5.5f}, 40, 400)}},
       {"HOST\\DATA\\TB01\\130", "HOST\\DATA\\TB02\\125"},
       "(TB01)"},
      {"rows of 23 and 25 fields are skipped",
       {Head("051"), Row("20050301", "0506", "0", "0", "100", "100", "100", "100", "1", "1", 23),
        Row("20050302", "0506", "0", "0", "200", "200", "200", "200", "2", "2", 25),
        Row("20050303", "0506", "0", "0", "300", "300", "300", "300", "3", "3")},
       {{xx10, 20050301, {}}, {xx10, 20050302, {}}, {xx10, 20050303, Rec({3, 3, 3, 3}, 3, 3)}},
       {},
       "(XX10)"},
      {"a run of blanks separates once; its other blanks lead the next field",
       {Head("051"), Row("20050301", "0506", "0", "0", "100", "200", "50", "150", "5", "6", 24, "   ")},
       {{xx10, 20050301, Rec({1, 2, 0.5f, 1.5f}, 5, 6)}},
       {},
       "(XX10)"},
      {"the last row is converted first: of two rows of a day the first one stays",
       {Head("051"), Row("20050301", "0506", "0", "0", "100", "100", "100", "100", "1", "1"),
        Row("20050301", "0506", "0", "0", "200", "200", "200", "200", "2", "2")},
       {{xx10, 20050301, Rec({1, 1, 1, 1}, 1, 1)}},
       {},
       "(XX10)"},
      {"a range holding only the first row's day writes only that row",
       {Head("051"), Row("20050301", "0506", "0", "0", "100", "100", "100", "100", "1", "1"),
        Row("20050302", "0506", "0", "0", "200", "200", "200", "200", "2", "2")},
       {{xx10, 20050301, Rec({1, 1, 1, 1}, 1, 1)}, {xx10, 20050302, {}}},
       {},
       "(XX10)",
       20050301,
       20050301},
      {"a month the product does not trade is skipped",
       {Head("051"), Row("20050301", "0507", "0", "0", "100", "100", "100", "100", "1", "1")},
       {},
       {"HOST\\DATA\\XX10\\200507.DBF"},
       "(XX10)"},
      {"a last row without a line end is whole",
       {Head("051"), Row("20050301", "0506", "0", "0", "100", "100", "100", "100", "1", "1")},
       {{xx10, 20050301, Rec({1, 1, 1, 1}, 1, 1)}},
       {},
       "(XX10)",
       20050331,
       20050101,
       false},
      {"a header of no known kind converts nothing",
       {Head("052"), Row("20050301", "0506", "0", "0", "100", "100", "100", "100", "1", "1")},
       {},
       {"HOST\\DATA\\XX10"},
       ""},
      {"a header shorter than twelve characters converts nothing",
       {"PRICE051", Row("20050301", "0506", "0", "0", "100", "100", "100", "100", "1", "1")},
       {},
       {"HOST\\DATA\\XX10"},
       ""},
  };
}

// Runs the whole table through one store and one context, so whatever a case could leave behind is
// removed before the next one starts.
TEST_F(ConvTxtTest, StoresEveryKindAndItsEdgeCases) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    for (const char* code : {"XX10", "XX13", "TB01", "TB02"})
      fs::remove_all(fx.path(std::string("HOST\\DATA\\") + code), ec);  // the day files, not the months
    // A label left by the case before could otherwise satisfy this case's check.
    context.labels.clear();
    Convert("IMPORT\\ey0503.TXT", c.lines, c.newest, c.oldest, c.finalEnd);
    for (const Expect& e : c.stored) EXPECT_EQ(Stored(e.file, e.date), e.rec) << e.file << " " << e.date;
    for (const std::string& f : c.absent) EXPECT_FALSE(fs::exists(fx.path(f))) << f;
    // Only the start of the label is compared, over the length of the expected text, so whatever
    // follows the product code is left open. If label 1 was never set, operator[] yields an empty
    // string.
    EXPECT_EQ(context.labels[1].substr(0, c.label1.size()), c.label1);
    // Skipped rows, months that are not traded and unknown headers are passed over without a line
    // in the run log. The log is not cleared between cases, so a line from one case also fails
    // those after it.
    EXPECT_TRUE(context.log.empty());
  }
}

// A file that fails as it is read, or reads shorter than it is, converts nothing and
// says so in the run log: a run that stored nothing never passes for one with nothing to
// store.
TEST_F(ConvTxtTest, AFileThatCannotBeReadIsSaid) {
  for (const ReadFault fault : {ReadFault::Error, ReadFault::Short}) {
    SCOPED_TRACE(fault == ReadFault::Error ? "a failing read" : "a short read");
    fs::remove_all(fx.path("HOST\\DATA\\XX10"));
    context.log.clear();
    // The fault hits only the import file, picked by its name. Stored also reads while the scope
    // is active, but its file is 200506.DBF and comes through untouched.
    const ReadFaultScope faulty([&](const fs::path& p) {
      return p.filename() == "ey0503.TXT" ? fault : ReadFault::None;
    });
    Convert("IMPORT\\ey0503.TXT", {Head("051"), Row("20050301", "0506", "0", "0", "100", "100", "100", "100", "1", "1")},
            20050331, 20050101);
    EXPECT_EQ(Stored("HOST\\DATA\\XX10\\200506.DBF", 20050301), PriceRec{});
    // Comparing the whole log demands exactly one line for each failed file.
    EXPECT_EQ(context.log, std::vector<std::string>{"ファイルを読めません。"_sj});
  }
}

// A month file that fails as it is read, or is cut in its last record, lists no months
// or only some: the day's rows are refused and named in CONV.ERR and the run log, never
// passed over as rows of no trading month, nor stored under another month.
TEST_F(ConvTxtTest, AMonthFileThatCannotBeReadRefusesTheDayAndIsTold) {
  const fs::path months = nativePath(Env().HostDir + "XX10DATE.DBF");
  // Each pass starts over: the months are reset so that the month file is read again and an armed
  // fault can strike, and the old day file and CONV.ERR are removed so that neither result can
  // come from an earlier pass.
  const auto convert = [&] {
    ResetTuki();
    fs::remove_all(fx.path("HOST\\DATA\\XX10"));
    fs::remove(fx.path("CONV.ERR"));
    context.log.clear();
    Convert("IMPORT\\ey0503.TXT", {Head("051"), Row("20050301", "0506", "0", "0", "100", "100", "100", "100", "1", "1")},
            20050331, 20050101);
  };
  // The entry is looked up by product and day, [XX10]050301 standing for the row of 20050301. A
  // missing CONV.ERR is taken as empty text, so it fails the searches below.
  const auto refusedAndTold = [&] {
    EXPECT_EQ(Stored("HOST\\DATA\\XX10\\200506.DBF", 20050301), PriceRec{});
    const std::string err = fs::exists(fx.path("CONV.ERR")) ? fx.read("CONV.ERR") : std::string();
    EXPECT_NE(err.find("[XX10]050301"), std::string::npos) << err;
    EXPECT_NE(err.find(PriceWriteStatusText(PriceWriteStatus::ReadFailed)), std::string::npos) << err;
    EXPECT_FALSE(context.log.empty());
  };
  int faulted = 0;
  // Fails the first operation on the month file, then the second, and so on. Once nth exceeds the
  // number of operations the fault no longer fires; that untouched run must store the row with
  // volume 1 and write no CONV.ERR, and it ends the loop.
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE("fault at the month file's operation " + std::to_string(nth));
    ArmFileFault(months, nth, FileFault::Eio);
    convert();
    if (!DisarmFileFault().fired) {
      EXPECT_EQ(Stored("HOST\\DATA\\XX10\\200506.DBF", 20050301).Dekidaka, 1);
      EXPECT_FALSE(fs::exists(fx.path("CONV.ERR")));
      break;
    }
    ++faulted;
    // A fault need not cost the row. Either the row is stored in full, or it is refused and
    // reported; nothing in between passes.
    if (Stored("HOST\\DATA\\XX10\\200506.DBF", 20050301).Dekidaka != 1) refusedAndTold();
  }
  // If no fault ever fired, the first pass would end the loop and nothing would have been tested.
  EXPECT_GT(faulted, 0);

  SCOPED_TRACE("the month file cut in its last record");
  const std::string whole = fx.read(Env().HostDir + "XX10DATE.DBF");
  fx.write(Env().HostDir + "XX10DATE.DBF", whole.substr(0, whole.size() - 3));
  convert();
  refusedAndTold();
  // The conversion must leave the damaged month file byte for byte as it found it.
  EXPECT_EQ(fx.read(Env().HostDir + "XX10DATE.DBF"), whole.substr(0, whole.size() - 3));
}

// With cancelAfter at 2 the first check answers no and the second yes. Rows run from last to
// first, so by then only 20050303 is stored. It stays stored after the cancel, and the two earlier
// days are never written.
TEST_F(ConvTxtTest, CancelEndsTheFile) {
  context.cancelAfter = 2;
  Convert("IMPORT\\ey0503.TXT",
          {Head("051"), Row("20050301", "0506", "0", "0", "100", "100", "100", "100", "1", "1"),
           Row("20050302", "0506", "0", "0", "200", "200", "200", "200", "2", "2"),
           Row("20050303", "0506", "0", "0", "300", "300", "300", "300", "3", "3")},
          20050331, 20050101);
  EXPECT_EQ(Stored("HOST\\DATA\\XX10\\200506.DBF", 20050303).Dekidaka, 3);
  EXPECT_EQ(Stored("HOST\\DATA\\XX10\\200506.DBF", 20050302), PriceRec{});
  EXPECT_EQ(Stored("HOST\\DATA\\XX10\\200506.DBF", 20050301), PriceRec{});
}

}  // namespace
