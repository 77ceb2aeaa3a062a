/*
 * Checks the frame's value helpers against worked results: themes, window caption, default
 * placement, screen and panel sizes, bar captions and stock groups. Each test builds its own
 * inputs and passes them straight to the helpers, so no window or stored file has to be set up and
 * the tests can run in any order. Sizes are in twips, with 15 to a pixel.
 */
#include "FrameFixture.h"

using namespace zano;
using namespace zano::test;

TEST(FrameValues, ThemesFromThePortRecord) {
  struct Case {
    const char* digits;  // list, chart, print at bytes 23 .. 25
    int list, grph, print;
  };
  // An unusable character falls back to 1 for list and chart and 0 for print, so "7 9" gives 1, 1,
  // 0.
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
  // The number loses its leading zeros: 0012 becomes #12.
  EXPECT_EQ(FrameCaption("CTRL0012.$$$"), "ザノ/R.3.66 vir Adozire 32-rav#12"_sj);
  EXPECT_EQ(FrameCaption(""), "ザノ/R.3.66 vir Adozire 32-rav"_sj);
}

TEST(FrameValues, DefaultPlacement) {
  const FrameSizes m{405, 120, 20};
  // A screen taller than 7200 twips: sixty text rows, centred, 240 twips above the middle.
  FramePlacement p = DefaultPlacement(15360, 11520, m, 30, 22);
  // The width is 9420, so Left comes to (15360 - 9420) / 2 = 2970.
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
  // One twip short of a full row loses that row: 6299 / 210 gives 29.
  EXPECT_EQ(ScreenRowsOf(405 + 300 + 60 + 15 * 14 * 30 - 1, m), 29);
  EXPECT_EQ(ScreenRowsOf(100, m), 0);
  EXPECT_EQ(ScreenColumnsOf(120 + 60 + 15 * 7 * 80, m), 80);
  EXPECT_EQ(StatusPanel1Width(9000, 900, 900, 900), 9000 - 240 - 2700);
  // 2000 - 240 - 2700 is -940, so the width is held at 1.
  EXPECT_EQ(StatusPanel1Width(2000, 900, 900, 900), 1);  // narrower than the fixed panels
  // This gives 3165, the bar position passed to HostButtonLeft below.
  EXPECT_EQ(DateBarLeft(9000, 6000), 9000 - 240 - 6000 + 405);
  EXPECT_EQ(HostButtonLeft(9000, 660, true, 3165), 3165 - 660 - 30);
  // With false the bar position plays no part: the button sits at 8190, measured from the frame's
  // width.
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

TEST(FrameValues, StockGroupsJoinTheirCells) {
  const StockMenuTable f = StockMenuCodes();
  // Codes are four bytes each and joined without a separator, so these twelve take 48 bytes.
  EXPECT_EQ(StockGroup(f, 6), "GR01GR04GR02GR05GB51GR08GR13GR66GR03GR12GR19GR63");
  EXPECT_EQ(StockGroup(f, 10).size(), 4u * 23);  // index futures, ten stocks, six brokers
  EXPECT_EQ(StockGroup(f, 4), "TX61");
  EXPECT_EQ(StockGroup(f, 12), "");
}
