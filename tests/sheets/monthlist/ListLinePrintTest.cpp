// The contract-month list's listing, byte for byte: the three display modes, a product of
// one month, 引後 in its own column, session names with a gap, absent volume and open
// interest, and both directions of the range.
#include "../LineFixture.h"
#include "monthlist/ListLinePrint.h"
#include "master/CodeRec.h"
#include "text/ByteStrings.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace zano;
using namespace zano::test;

namespace {

// One listing to produce: which product and series to load, how to show it, which days to print,
// and the complete text expected.
struct PrintCase {
  const char* name;
  int product;
  // 0 is the nearest-month series, 1 up to the number of months is one contract, and anything
  // above is the farthest-month series. With three months, 1 is the May 2025 contract and 4 is the
  // farthest.
  int choice;
  // 2 prints prices with volume and open interest, 3 prints the breakdown without prices, and 1
  // prints prices and breakdown together.
  int mode;
  // Both days are included and top is printed first, so a top later than end lists the newest day
  // first. Days without a row, such as the weekend of 12 April, are passed over.
  int top, end;
  const char* golden;  // UTF-8, lines ended by CR LF
  const char* sessions = nullptr;  // replaces the product's session names: 6 × 4 bytes, UTF-8
};
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class LinePrint : public LineFixture, public testing::WithParamInterface<PrintCase> {};

TEST_P(LinePrint, Golden) {
  const PrintCase& c = GetParam();
  LinePrintList list;
  CodeRecRead(c.product, list.master);
  if (c.sessions != nullptr) {
    // The slots are cut by bytes, so the text must be CP932 first: a full-width character then
    // takes two bytes and a name of two characters fills its four. Four spaces make an empty name.
    const std::string s = qStringToCp932(QString::fromUtf8(c.sessions));
    for (std::size_t k = 0; k < 6; ++k) list.master.sessions[k] = s.substr(k * 4, 4);
    std::string bytes = CodeRecBytes(list.master);
    // Puts the changed record over the front of the file and keeps the tail as it was. The old
    // content is read while the argument is built, before the write replaces it.
    store.write(Env().MenuDir + "CODE0000.DEF", bytes + store.read(Env().MenuDir + "CODE0000.DEF").substr(bytes.size()));
  }
  list.code = RightTrim(list.master.code);
  // Load also fills the fixture's tuki and rows, so it has to run before the lines below use them.
  list.count = Load(c.product, c.choice);
  list.tuki = tuki;
  // Brings every choice past the last month to tuki + 1: with three months, 9 would become 4.
  list.choice = std::min(c.choice, tuki + 1);
  // Months are counted from 1. Both series get 0 here, because their contract changes along the
  // list.
  list.choiceMonth = c.choice >= 1 && c.choice <= tuki ? Tuki().shared.TukiMonth[static_cast<std::size_t>(c.choice)] : 0;
  list.mode = c.mode;
  std::array<GridModel, 3> grids;
  ListLineGrids(c.product, tuki, list.choice, list.count, rows, grids);
  // The list holds only a pointer, so the fixture's rows must stay loaded and unchanged until the
  // printing is done.
  list.rows = &rows;
  const std::filesystem::path out = store.root() / "out.txt";
  // Binary mode keeps the CR LF line ends as written, which the comparison relies on.
  std::FILE* f = std::fopen(out.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ListLinePrint(list, c.top, c.end, f);
  std::fclose(f);
  EXPECT_EQ(cp932ToQString(readFile(out)).toStdString(), c.golden) << c.name;
}

// The +101 on 10 April comes from the roll: the nearest month closes at 510 that day, and the
// month before it closed at 409 on the 9th. That day is outside the printed range, so the change
// is taken from the loaded rows. The 222 on 14 April is the sum of the three months, 64 + 74 + 84.
// In the 引後 product the change uses 引後 where there is one: 615 less 611 gives +4 on the 14th, and
// on the 11th, without one, 611 less 611 gives 0.
INSTANTIATE_TEST_SUITE_P(Table, LinePrint, testing::Values(
    PrintCase{"Mode2NewestFirst", line::kRoll, 0, 2, 20250414, 20250410,
              "(LL11)テスト金（当限）\r\n"
              "*\r\n"
              "年月日  限月      始値      高値      安値      終値         -         -      前比         -    出来高    取組高\r\n"
              "250414  合計       512       517       510       514         -         -        +3         -       222      2220\r\n"
              "250411  合計       509       514       507       511         -         -        +1         -       213      2130\r\n"
              "250410  合計       508       513       506       510         -         -      +101         -       210      2100\r\n"
              "*\r\n"},
    PrintCase{"Mode1OldestFirst", line::kRoll, 4, 1, 20250410, 20250411,
              "(LL11)テスト金（先限）\r\n"
              "*                                                                                                -------------売買内訳-------------      ----自己玉----                            ---店じり---\r\n"
              "年月日  限月      始値      高値      安値      終値         -         -      前比         -    新規売      転売    新規買      買戻    自己売    自己買    取組高    片建玉      売店      買店\r\n"
              "250410  合計       708       713       706       710         -         -      +101         -       105       105       210         0         0         0      2100         0         0         0\r\n"
              "250411  合計       709       714       707       711         -         -        +1         -       108       105       213         0         0         0      2130         0         0         0\r\n"
              "*\r\n"},
    PrintCase{"Mode3Contract", line::kRoll, 1, 3, 20250411, 20250410,
              "(LL11)テスト金（2025年5月限）\r\n"
              "*                -------------売買内訳-------------      ----自己玉----                            ---店じり---\r\n"
              "年月日  限月    新規売      転売    新規買      買戻    自己売    自己買    取組高    片建玉      売店      買店\r\n"
              "250411  2505        31        30        61         0         0         0       610         0         0         0\r\n"
              "250410  2505        30        30        60         0         0         0       600         0         0         0\r\n"
              "*\r\n"},
    PrintCase{"OneMonth", line::kOne, 0, 2, 20250411, 20250414,
              "(LL12)一限月\r\n"
              "*\r\n"
              "年月日     -      始値      高値      安値      終値         -         -      前比         -    出来高    取組高\r\n"
              "250411     -       609       614       607       611         -         -        +1         -        71       710\r\n"
              "250414     -       612       617       610       614         -         -        +3         -        74       740\r\n"
              "*\r\n"},
    PrintCase{"HikegoNoInterest", line::kHikego, 0, 2, 20250414, 20250410,
              "(LL13)引後品\r\n"
              "*\r\n"
              "年月日     -      前１      前２         -      後１         -         -      前比      引後    出来高         -\r\n"
              "250414     -       612       617         -       614         -         -        +4       615        74         -\r\n"
              "250411     -       609       614         -       611         -         -         0         -        71         -\r\n"
              "250410     -       608       613         -       610         -         -        +2       611        70         -\r\n"
              "*\r\n"},
    PrintCase{"NamesWithGaps", line::kOne, 0, 2, 20250414, 20250411,
              "(LL12)一限月\r\n"
              "*\r\n"
              "年月日     -      前１         -         -      後１      後２         -      前比      引後    出来高    取組高\r\n"
              "250414     -       612         -         -       614         -         -        +3       610        74       740\r\n"
              "250411     -       609         -         -       611         -         -        +1       607        71       710\r\n"
              "*\r\n",
              "前１    後１後２    引後"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
