// The quotes window's keys over its panels, the scroll arithmetic, the automatic fetch's
// minute counter and the rules of its time boxes.
#include "Cp932.h"
#include "quotes/ProcREAL.h"
#include "screen/KeyCodes.h"

#include <gtest/gtest.h>

using namespace zano;

namespace {

// Index 0 is highlighted and "PP11" selected, so each test starts from the same known state.
RealSelection Five() {
  RealSelection s;
  s.codes = {"PP11", "GR02", "PP12", "GR03", "PP13"};
  s.Highlight(0, "(PP11)");
  return s;
}
// Same codes in the same order as in Five, because one index is used for both lists.
const std::vector<std::string> kHeads = {"(PP11)", "(GR02)", "(PP12)", "(GR03)", "(PP13)"};

TEST(RealKeys, TypedCodeSelectsItsPanel) {
  RealSelection s = Five();
  // Each typed character goes in at the right of a four-place code and pushes the leftmost one
  // out, with small letters raised to capitals. After p, p, 1 the code matches no panel, so the
  // highlight stays at 0; the 3 completes "PP13" and moves it to 4.
  for (int key : {'p', 'p', '1'}) EXPECT_EQ(RealKey(s, key, 2, kHeads), RealDone::Code);
  EXPECT_EQ(s.highlighted, 0);
  RealKey(s, '3', 2, kHeads);
  EXPECT_EQ(s.selected, "PP13");
  EXPECT_EQ(s.highlighted, 4);
  // Backspace shifts the other way: the last character goes and a blank comes in at the left.
  RealKey(s, KeyCodes.BS, 2, kHeads);
  EXPECT_EQ(s.selected, " PP1");
  EXPECT_EQ(s.highlighted, 4);
  // A code not in the list only changes what is drawn.
  for (int key : {'X', 'Y'}) RealKey(s, key, 2, kHeads);
  EXPECT_EQ(s.selected, "P1XY");
  EXPECT_EQ(s.highlighted, 4);
}

TEST(RealKeys, MovesStopAtTheEdges) {
  // With two panels a row the five indices lie as 0 1, 2 3 and 4. So '-' takes 2 to 0, '/' takes 2
  // to 4, and Right runs on from the row end at 3 to 4. A move with no panel to land on leaves the
  // highlight where it was.
  struct {
    int from, key, to;
  } cases[] = {
      {0, KeyCodes.Up, 0},   {2, '-', 0},  {3, ':', 1},          {4, KeyCodes.Down, 4}, {2, '/', 4},
      {3, '=', 3},           {0, ';', 0},  {1, KeyCodes.Left, 0}, {4, ']', 4},          {3, KeyCodes.Right, 4},
      {1, KeyCodes.Home, 1}, {1, '+', 1},
  };
  for (const auto& c : cases) {
    RealSelection s = Five();
    s.Highlight(c.from, kHeads[static_cast<std::size_t>(c.from)]);
    RealKey(s, c.key, 2, kHeads);
    EXPECT_EQ(s.highlighted, c.to) << c.from << " key " << c.key;
    // The selected code must follow the highlight; substr takes the four characters inside the
    // brackets of the heading.
    EXPECT_EQ(s.selected, kHeads[static_cast<std::size_t>(c.to)].substr(1, 4));
  }
  // With no panels there is nothing to move to: the highlight keeps -1, and the result is Nothing.
  RealSelection none;
  EXPECT_EQ(RealKey(none, KeyCodes.Right, 2, {}), RealDone::Nothing);
  EXPECT_EQ(none.highlighted, -1);
}

TEST(RealKeys, MenuGlyphSwitchesTheLines) {
  RealSelection s = Five();
  EXPECT_EQ(RealKey(s, KeyCodes.Menu, 2, kHeads), RealDone::Lines);
  EXPECT_TRUE(s.linesHidden);
  RealKey(s, KeyCodes.Menu, 2, kHeads);
  EXPECT_FALSE(s.linesHidden);
}

TEST(RealLayout, ScrollBarAndPanelsPerRow) {
  EXPECT_EQ(RealPerRow(300, 4, 328), 1);
  // 984 is exactly three times 328 and 980 falls four short, so it gives two. A width below one
  // panel, 300, still gives one.
  EXPECT_EQ(RealPerRow(980, 4, 328), 2);
  EXPECT_EQ(RealPerRow(984, 4, 328), 3);
  EXPECT_FALSE(RealScrollBar(300, 300).shown);
  // 256 of 369 is 69.4 percent, the visible share, which becomes the large change.
  const RealScroll bar = RealScrollBar(256, 369);
  EXPECT_TRUE(bar.shown);
  EXPECT_EQ(bar.max, 31);  // 100 - 69.4
  EXPECT_EQ(bar.largeChange, 69);
  // At the bar's maximum the content is moved up by what does not fit, 369 - 256 = 113, so its
  // bottom edge meets the window's.
  EXPECT_EQ(RealRollTop(256, 369, 31, 31), -113);
  EXPECT_EQ(RealRollTop(256, 369, 0, 5), 0);
}

TEST(RealTimerTicks, RunsEveryIntervalInsideTheWindow) {
  // From 9:30 to 16:30, every 5 minutes.
  const RealTimes boxes = {"9", "30", "16", "30", "5"};
  struct {
    const char* now;
    bool idle, due;
    // The counter runs before the start too, so 09:33 is due as the fifth tick since 09:29. At
    // 09:38 the fifth tick falls while not idle: that fetch is dropped, not postponed, and
    // counting starts again from 0. The end minute 16:30 itself still counts as inside.
    int counter;
  } ticks[] = {{"09:29", true, false, 1}, {"09:30", true, false, 2}, {"09:31", true, false, 3},
               {"09:32", true, false, 4}, {"09:33", true, true, 0},  {"09:34", true, false, 1},
               {"09:35", true, false, 2}, {"09:36", true, false, 3}, {"09:37", true, false, 4},
               {"09:38", false, false, 0}, {"16:27", true, false, 1}, {"16:28", true, false, 2},
               {"16:29", true, false, 3}, {"16:30", true, false, 4}, {"16:30", true, true, 0}};
  // One timer runs through all the rows, so each row depends on those before it.
  RealTimer timer;
  for (const auto& t : ticks) {
    EXPECT_EQ(timer.Tick(boxes, t.now, t.idle), t.due) << t.now;
    EXPECT_EQ(timer.counter, t.counter) << t.now;
  }
  // A due tick after the end only resets the counter.
  timer.counter = 4;
  EXPECT_FALSE(timer.Tick(boxes, "16:31", true));
  EXPECT_EQ(timer.counter, 0);
}

TEST(RealTimeBoxes, RangesAndBounds) {
  struct {
    RealTimes before;
    int index;
    // The kept text replaces only a value out of range, as 0 or 61 for the interval; a valid one
    // such as "07" stays and just loses its leading zero.
    const char* kept;
    RealTimes after;
  } cases[] = {
      {{"9", "30", "16", "30", "0"}, 4, "5", {"9", "30", "16", "30", "5"}},
      {{"9", "30", "16", "30", "61"}, 4, "5", {"9", "30", "16", "30", "5"}},
      {{"9", "30", "16", "30", "60"}, 4, "5", {"9", "30", "16", "30", "60"}},
      {{"24", "30", "16", "30", "5"}, 0, "9", {"9", "30", "16", "30", "5"}},
      {{"9", "07", "16", "30", "5"}, 1, "30", {"9", "7", "16", "30", "5"}},
      // A start after the end pulls the end along, an end before the start the start.
      {{"17", "30", "16", "30", "5"}, 0, "9", {"17", "30", "17", "30", "5"}},
      {{"9", "30", "8", "15", "5"}, 2, "16", {"8", "15", "8", "15", "5"}},
  };
  for (const auto& c : cases) {
    RealTimes boxes = c.before;
    RealTimeLeave(boxes, c.index, c.kept);
    EXPECT_EQ(boxes, c.after) << "box " << c.index << " " << c.before[static_cast<std::size_t>(c.index)];
  }
}

}  // namespace
