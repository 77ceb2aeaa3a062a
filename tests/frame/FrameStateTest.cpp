#include "FrameFixture.h"

using namespace zano;
using namespace zano::test;

using FrameTables = FrameFixture;

TEST_F(FrameTables, IndicatorListColumnsAndCaptions) {
  store->write(Env().DataDir + "GRPH0000.DEF",
               "0,1,0,0,\"限月\"\r\n"_sj
               "22,0,1,1,サヤ\r\n"_sj
               "35,1,1,1,ペンタゴンチャート\r\n"_sj
               "1,1,2,2,ＲＳＩ\r\n"_sj
               "\r\n"
               "36,1,1,1,範囲外\r\n"_sj
               "5,1,3,4," + std::string(40, 'X') + "\r\n");
  FrameState& f = ZanoFrame();
  EXPECT_EQ(IndexListRead(f), 5);
  ASSERT_EQ(f.IndexNames.size(), 5u);
  EXPECT_EQ(f.IndexOrder, (std::vector<int>{0, 22, 35, 1, 5}));
  // Every caption: the group, "#", the text, cut or padded to 36 bytes.
  EXPECT_EQ(f.IndexNames[0], "1#"_sj + "限月"_sj + std::string(30, ' '));
  EXPECT_EQ(f.IndexNames[1].substr(0, 2), "2#");  // 22 is always group 2
  EXPECT_EQ(f.IndexNames[2].substr(0, 2), "3#");  // 35 is always group 3
  EXPECT_EQ(f.IndexNames[4], "1#" + std::string(34, 'X'));
  for (const std::string& n : f.IndexNames) EXPECT_EQ(n.size(), 36u);
  EXPECT_EQ(f.IndexGroup[22], 2);
  EXPECT_EQ(f.IndexGroup[1], 1);
  EXPECT_EQ(f.IndexValue1[1], 2);
  EXPECT_EQ(f.IndexValue2[5], 4);

  std::filesystem::remove(store->path(Env().DataDir + "GRPH0000.DEF"));
  EXPECT_EQ(IndexListRead(f), 0);
  EXPECT_TRUE(f.IndexNames.empty());
  EXPECT_EQ(f.IndexGroup[22], 0);
}

// The files the program ships are read whole and hold what the chart and scan windows
// look up: every indicator 0 .. 35 but 14, the month page first.
TEST_F(FrameTables, ShippedIndicatorFiles) {
  const std::filesystem::path seed = std::filesystem::path(ZANO_DATA_DIR) / "DATA";
  std::filesystem::copy_file(seed / "GRPH0000.DEF", store->path("DATA\\GRPH0000.DEF"));
  std::filesystem::copy_file(seed / "GRPH0004.DEF", store->path("DATA\\GRPH0004.DEF"));
  FrameState& f = ZanoFrame();
  EXPECT_EQ(IndexListRead(f), 35);
  EXPECT_EQ(f.IndexOrder.front(), 0);
  std::vector<int> numbers = f.IndexOrder;
  std::sort(numbers.begin(), numbers.end());
  for (int n = 0, i = 0; n <= 35; ++n) {
    if (n == 14) continue;
    EXPECT_EQ(numbers[i++], n);
  }
  // Panel groups: price 1, indicator 2, trading 3; redraw masks 1, 2, 4.
  for (int n : {1, 8, 11, 12, 15, 17, 27}) EXPECT_EQ(f.IndexValue1[n], 2) << n;
  for (int n : {5, 7, 10, 16, 28, 29}) EXPECT_EQ(f.IndexValue1[n], 3) << n;
  for (int n : {2, 3, 4, 6, 9, 13, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 35}) EXPECT_EQ(f.IndexValue1[n], 1) << n;
  for (int n = 1; n <= 35; ++n) {
    if (n == 14) continue;
    EXPECT_EQ(f.IndexValue2[n], f.IndexValue1[n] == 3 ? 4 : f.IndexValue1[n]) << n;
  }

  EXPECT_EQ(IndexTableRead(f), 30);
  // Keys end in the candle codes U, B, L compared by their right three characters.
  EXPECT_EQ(f.IndexTableKey[1][0].size(), 4u);
  EXPECT_EQ(f.IndexTableKey[1][1].substr(1), "010");
  EXPECT_FALSE(f.IndexTableText[1][1].empty());
}

TEST_F(FrameTables, CandleTableByLineAndGroup) {
  std::string text;
  for (int g = 0; g < 3; ++g)
    for (int j = 1; j <= 10; ++j)
      text += std::to_string(g) + "0" + std::to_string(j % 10) + "9XYZ,名前"_sj + std::to_string(j) + ",注"_sj + "\r\n";
  store->write(Env().DataDir + "GRPH0004.DEF", text);
  FrameState& f = ZanoFrame();
  EXPECT_EQ(IndexTableRead(f), 30);
  EXPECT_EQ(f.IndexTableKey[3][2], "2039");  // the first four characters only
  EXPECT_EQ(f.IndexTableText[3][2], "名前3"_sj);
  EXPECT_EQ(f.IndexTableNote[10][0], "注"_sj);

  // A short file fills what it has and leaves the rest blank.
  store->write(Env().DataDir + "GRPH0004.DEF", "A001,x,y\r\nA002,x,y\r\n");
  EXPECT_EQ(IndexTableRead(f), 2);
  EXPECT_EQ(f.IndexTableKey[2][0], "A002");
  EXPECT_EQ(f.IndexTableKey[3][2], "");
}

TEST(FrameValues, ThemesFromThePortRecord) {
  struct Case {
    const char* digits;  // list, chart, print at bytes 23 .. 25
    int list, grph, print;
  };
  const Case cases[] = {{"012", 0, 1, 0}, {"221", 2, 2, 1}, {"7 9", 1, 1, 0}, {"   ", 1, 1, 0}, {"1x0", 1, 1, 0}};
  for (const Case& c : cases) {
    std::string port(278, ' ');
    port.replace(23, 3, c.digits);
    const PortThemes t = ThemesFromPort(port);
    EXPECT_EQ(t.List, c.list) << c.digits;
    EXPECT_EQ(t.Grph, c.grph) << c.digits;
    EXPECT_EQ(t.Print, c.print) << c.digits;
  }
  EXPECT_EQ(ThemesFromPort("").List, 1);  // a record too short for its flags
}

TEST(FrameValues, CaptionNamesTheInstanceAboveOne) {
  EXPECT_EQ(FrameCaption("CTRL0001.$$$"), "ザノ/R.3.66 vir Adozire 32-rav"_sj);
  EXPECT_EQ(FrameCaption("CTRL0002.$$$"), "ザノ/R.3.66 vir Adozire 32-rav#2"_sj);
  EXPECT_EQ(FrameCaption("CTRL0012.$$$"), "ザノ/R.3.66 vir Adozire 32-rav#12"_sj);
  EXPECT_EQ(FrameCaption(""), "ザノ/R.3.66 vir Adozire 32-rav"_sj);
}

TEST(FrameValues, DefaultPlacement) {
  const FrameSizes m{405, 120, 20};
  // A screen taller than 7200 twips: sixty text rows, centred, 240 twips above the middle.
  FramePlacement p = DefaultPlacement(15360, 11520, m, 30, 22);
  EXPECT_EQ(p.Width, 120 + 9300);
  EXPECT_EQ(p.Height, 405 + 20 * 15 + 30 + 22 + CellHeight * 60 + 5310);
  EXPECT_EQ(p.Left, (15360 - p.Width) / 2);
  EXPECT_EQ(p.Top, (11520 - p.Height) / 2 - 240);
  EXPECT_FALSE(p.Maximized);
  // 7200 twips or less: no text rows, maximised.
  p = DefaultPlacement(9600, 7200, m, 30, 22);
  EXPECT_EQ(p.Height, 405 + 20 * 15 + 30 + 22 + 5310);
  EXPECT_TRUE(p.Maximized);
}

TEST(FrameValues, TextCellScreenAndStatusPanel) {
  const FrameSizes m{405, 120, 20};
  // (height - 405 - 300 - 60) / 15 / 14, rounded down.
  EXPECT_EQ(ScreenRowsOf(405 + 300 + 60 + 15 * 14 * 30, m), 30);
  EXPECT_EQ(ScreenRowsOf(405 + 300 + 60 + 15 * 14 * 30 - 1, m), 29);
  EXPECT_EQ(ScreenRowsOf(100, m), 0);
  EXPECT_EQ(ScreenColumnsOf(120 + 60 + 15 * 7 * 80, m), 80);
  EXPECT_EQ(StatusPanel1Width(9000, 900, 900, 900), 9000 - 240 - 2700);
  EXPECT_EQ(StatusPanel1Width(2000, 900, 900, 900), 1);  // narrower than the fixed panels
  EXPECT_EQ(DateBarLeft(9000, 6000), 9000 - 240 - 6000 + 405);
  EXPECT_EQ(HostButtonLeft(9000, 660, true, 3165), 3165 - 660 - 30);
  EXPECT_EQ(HostButtonLeft(9000, 660, false, 3165), 9000 - 660 - 150);
}

TEST(FrameValues, CaptionsOfTheDateBar) {
  EXPECT_EQ(HostModeCaption(-1), "接続"_sj);
  EXPECT_EQ(HostModeCaption(0), "高速"_sj);
  EXPECT_EQ(HostModeCaption(1), "標準"_sj);
  EXPECT_EQ(MainModeCaption(1), "ﾁｬｰﾄ"_sj);
  EXPECT_EQ(MainModeCaption(6), "指数"_sj);
  EXPECT_EQ(BarSpanCaption(3), "年足"_sj);
}

TEST(FrameValues, BooleanSettings) {
  EXPECT_TRUE(SettingBool("True", false));
  EXPECT_TRUE(SettingBool("1", false));
  EXPECT_TRUE(SettingBool("-1", false));
  EXPECT_FALSE(SettingBool("False", true));
  EXPECT_FALSE(SettingBool("0", true));
  EXPECT_TRUE(SettingBool("", true));
  EXPECT_FALSE(SettingBool("maybe", false));
}

TEST_F(FrameTables, StockGroupsJoinTheirCells) {
  FrameState& f = ZanoFrame();
  StockMenuFill(f);
  EXPECT_EQ(StockGroup(f, 6), "GR01GR04GR02GR05GB51GR08GR13GR66GR03GR12GR19GR63");
  EXPECT_EQ(StockGroup(f, 10).size(), 4u * 23);  // index futures, ten stocks, six brokers
  EXPECT_EQ(StockGroup(f, 4), "TX61");
  EXPECT_EQ(StockGroup(f, 12), "");
}
