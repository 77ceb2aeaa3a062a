// The commodity master, contract-month and cost files and conversion table shipped in
// the seed folder: made by their generator, and fit for the program to start on.
#include "StoreFixture.h"
#include "calendar/Calendar.h"
#include "calendar/TukiList.h"
#include "convert/ConvPage.h"
#include "master/CodeRec.h"
#include "master/ConvDef.h"
#include "master/DateCost.h"
#include "settings/CodeTable.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace zano;
namespace fs = std::filesystem;

namespace {

const fs::path kSeed = ZANO_DATA_DIR;

TEST(ShippedMaster, IsWhatItsGeneratorWrites) {
  test::TempDir out;
  // QProcess::execute waits for the generator and returns its exit code, or a negative value if it
  // can't start or crashes, so checking for 0 covers those cases too.
  const int rc = QProcess::execute(QString::fromUtf8(ZANO_MASTERDATA), {QString::fromStdString(out.path().string())});
  ASSERT_EQ(rc, 0);
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(out.path())) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), out.path());
    // Files are matched by their path relative to each root and compared byte for byte, so even a
    // changed line end counts as a difference.
    EXPECT_EQ(test::readFile(e.path()), test::readFile(kSeed / rel))
        << rel << " differs from the generator's output: run the target masterdata-seed";
    ++files;
  }
  // Without this, a generator that exits with 0 but writes nothing would pass, since the loop
  // would have nothing to compare.
  EXPECT_GT(files, 40);
  EXPECT_EQ(test::readFile(kSeed / "DATA" / "INIT" / "CODE0000.DEF"), test::readFile(kSeed / "DATA" / "CODE0000.DEF"));
}

// The shipped files in a fresh program folder.
void CopyShipped(const test::StoreFixture& fx) {
  // These copies must be in place before CodeTableLoad runs, so each test calls this right after
  // making its fixture.
  fx.write("DATA\\CODE0000.DEF", test::readFile(kSeed / "DATA" / "CODE0000.DEF"));
  fx.write("CONV.DEF", test::readFile(kSeed / "CONV.DEF"));
  for (const auto& e : fs::directory_iterator(kSeed / "HOST" / "DATA"))
    if (e.is_regular_file() && e.path().extension() == ".DBF")
      fx.write("HOST\\DATA\\" + e.path().filename().string(), test::readFile(e.path()));
}

// Only the day of the week counts here; a public holiday from Monday to Friday passes as well.
bool Weekday(int date) {
  const int w = WeekDay(DateYear(date), DateMonth(date), DateDay(date));
  return w >= 1 && w <= 5;
}

TEST(ShippedMaster, EveryProductWithMonthsHasSoundFiles) {
  test::StoreFixture fx;
  CopyShipped(fx);
  // The 400 records include blank ones, which the loop below skips.
  ASSERT_EQ(CodeTableLoad(false), 400);

  int withMonths = 0;
  for (int r = 1; r <= Codes().CodeCount; ++r) {
    CodeRec rec;
    ASSERT_EQ(CodeRecRead(r, rec), IoStatus::Ok);
    // Checked before blank records are skipped, so they too must end in CR LF; a record of the
    // wrong length would show other bytes here.
    ASSERT_EQ(rec.lineEnd, "\r\n") << r;
    if (rec.empty()) continue;
    const std::string kind = rec.kind;
    // Products of other kinds are left out of the month and cost checks.
    if (kind != "1" && kind != "2" && kind != "3" && kind != "A") continue;
    ++withMonths;
    SCOPED_TRACE(rec.code);

    std::vector<DateRec> months;
    ASSERT_EQ(DateLoad(rec.code, months), StoreStatus::Ok);
    ASSERT_FALSE(months.empty());
    for (std::size_t i = 0; i < months.size(); ++i) {
      const DateRec& m = months[i];
      EXPECT_GE(m.month, 20240100);
      EXPECT_LE(m.month, 20271200);
      EXPECT_LT(m.top, m.end);
      // Dividing by 100 drops the day: an end of 20240425 gives 202404, and the contract month
      // 20240400 gives 202404 too, so ending within the contract month is allowed.
      EXPECT_LE(m.end / 100, m.month / 100);  // trading ends by the contract month
      EXPECT_TRUE(Weekday(m.top) && Weekday(m.end)) << m.month;
      if (i > 0) {
        // Strictly greater, so the months must be in order of their first day and no two may share
        // it.
        EXPECT_GT(m.top, months[i - 1].top);
      }
    }
    // Every weekday from 2024 to 2026 has months trading.
    for (int s = DateToSerial(20240104); s <= DateToSerial(20261230); ++s) {
      // Counting in serial days steps over month ends correctly; adding 1 to 20240131 itself would
      // give 20240132, which is no date.
      const int d = SerialToDate(s);
      if (Weekday(d)) {
        ASSERT_FALSE(DateMonthsAt(months, d).empty()) << d;
      }
    }

    std::vector<CostRec> rows;
    const StoreStatus cost = CostLoad(rec.code, rows);
    // Kind "3" must have no cost file at all; an empty or unreadable one is not accepted in its
    // place.
    if (kind == "3") {
      EXPECT_EQ(cost, StoreStatus::Missing);
      continue;
    }
    ASSERT_EQ(cost, StoreStatus::Ok);
    ASSERT_FALSE(rows.empty());
    // The first month must already have a cost row in force, so the rows have to reach back that
    // far.
    EXPECT_GT(CostInForce(rows, months.front().month), 0);
    for (std::size_t i = 1; i < rows.size(); ++i) {
      EXPECT_GT(rows[i].from, rows[i - 1].from);
      // A new row must change at least one value; a repeat of the row before under a later date
      // fails.
      EXPECT_FALSE(CostSameValues(rows[i], rows[i - 1]));
    }
    for (const CostRec& row : rows) {
      EXPECT_GT(row.multiplier, 0);
      EXPECT_GT(row.marginBase, 0);
      // The strike step must be set for options, trade "2", and zero for everything else.
      EXPECT_EQ(row.strikeStep != 0, rec.trade == "2");
      // An opening commission excludes the low and step values; a row with all three at zero also
      // passes.
      EXPECT_TRUE(row.commOpen == 0 || (row.commLow == 0 && row.commStep == 0));
    }
  }
  EXPECT_GE(withMonths, 30);
}

TEST(ShippedMaster, ConversionTableNamesOnlyKnownProductsAndUsesEveryClass) {
  test::StoreFixture fx;
  CopyShipped(fx);
  CodeTableLoad(false);
  ConvDefTables t;
  ASSERT_GT(ConvDefRead(t), 50);
  std::set<std::string> classes;
  // Entries count from 1 to t.count, so index 0 is not a table entry.
  for (int i = 1; i <= t.count; ++i) {
    EXPECT_GT(CodeIndex(t.codes[static_cast<std::size_t>(i)]), 0) << t.codes[static_cast<std::size_t>(i)];
    classes.insert(t.classes[static_cast<std::size_t>(i)]);
  }
  // Case matters: "G" and "g" are separate classes, and each must occur at least once.
  for (const char* c : {"G", "I", "h", "c", "f", "g", "k", "D", "E"}) EXPECT_TRUE(classes.count(c)) << c;
}

TEST(ShippedMaster, OptionsNameTheirUnderlying) {
  test::StoreFixture fx;
  CopyShipped(fx);
  CodeTableLoad(false);
  int options = 0;
  for (int r = 1; r <= Codes().CodeCount; ++r) {
    CodeRec rec;
    ASSERT_EQ(CodeRecRead(r, rec), IoStatus::Ok);
    if (rec.trade != "2") continue;
    ++options;
    const std::string first = rec.putCall.substr(0, 4), second = rec.putCall.substr(4, 4);
    // The field holds two four-byte codes side by side, and four blanks mean an unused half: "
    // GR02" gives GR02 from the second half, while a filled first half wins.
    const std::string underlying = first != "    " ? first : second;
    const int u = CodeIndex(underlying);
    ASSERT_GT(u, 0) << rec.code;
    CodeRec under;
    ASSERT_EQ(CodeRecRead(u, under), IoStatus::Ok);
    // The underlying must itself be trade "1", so an option on another option fails.
    EXPECT_EQ(under.trade, "1") << rec.code;
  }
  EXPECT_EQ(options, 8);
}

// The exchange pages and the text price files write to fixed codes: each must be a
// product with contract months, or its prices are never stored.
TEST(ShippedMaster, KnowsEveryCodeThePagesAndTextFilesWrite) {
  test::StoreFixture fx;
  CopyShipped(fx);
  CodeTableLoad(false);
  // A set, so a code written by several pages counts once in the total of 40 below.
  std::set<std::string> codes = {"XX10", "XX13", "TB01", "TB02"};
  for (int kind = 1; kind <= 8; ++kind)
    for (int page = 1; page <= 12; ++page)
      for (const std::string& code : ConvPageCodes(kind, page)) codes.insert(code);
  // A page that gains or loses a code changes this sum, which then has to be adjusted along with
  // the shipped files.
  EXPECT_EQ(codes.size(), 4u + 12u + 21u + 3u);  // text files, kind 1, regional pages, GR04 GR12 TX12
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    const int r = CodeIndex(code);
    ASSERT_GT(r, 0);
    std::vector<DateRec> months;
    EXPECT_EQ(DateLoad(code, months), StoreStatus::Ok);
    EXPECT_FALSE(DateMonthsAt(months, 20251215).empty());
  }
}

}  // namespace
