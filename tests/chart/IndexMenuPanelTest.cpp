// The chart's indicator settings panel: OK into the window's words, period edits into its
// tables, the contract-month entry, the construction lines' anchors and 記憶(&0).
#include "ChartFixture.h"

#include "Cp932.h"
#include "Seams.h"
#include "settings/ChartSettings.h"
#include "settings/CodeTable.h"
#include "window/IndexMenuPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

// Shipped settings: RSI (an oscillator, line 2 "  9日 "), ＲＣＩ in the same group, and the
// candles whose line 9 is the pattern "はらみ".
constexpr int kRsi = 1, kRci = 12, kCandles = 4;

// Widens the int indicator numbers for indexing without a signed conversion at every use.
std::size_t At(int n) { return static_cast<std::size_t>(n); }
// The period texts in the tables are CP932 while these literals are UTF-8, so an expected table
// text is converted before it is compared; widget captions are compared as QString instead.
std::string Sj(const char* utf8) { return qStringToCp932(QString::fromUtf8(utf8)); }

// Drives a real panel on a plain host widget. OK and period edits go straight into s and t, where
// the tests read them, while the hooks just record what the panel asks of its window. MenuShow
// comes first in each test, since it fills the panel for one indicator.
class IndexMenuPanelTest : public test::ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    s.span = 0;
    s.product = test::kGold;
    DaysRead(0, s.days);
    s.words[At(kRsi)] = 0x181;  // shown first in its group, line 1
    s.words[At(kRci)] = 0x182;
    s.bars.BarDate = {20250625, 20250626, 20250627};
    // Points at the middle bar, 20250626, the date the anchor test expects.
    s.cursor = 1;
    host = std::make_unique<QWidget>();
    host->resize(480, 320);
    host->show();
    IndexMenuHooks h;
    h.redraw = [this](int mask, bool load) { redraws.emplace_back(mask, load); };
    h.store = [this](const IndexMenuChoice& c) { stored.push_back(c); };
    h.closed = [this] { ++closed; };
    h.testPanel = [this](bool shown) { testPanel.push_back(shown); };
    h.applied = [this] { ++applied; };
    panel = new IndexMenuPanel(host.get(), s, t, h);
  }
  void TearDown() override {
    // The panel is a child of the host and goes with it, so the widgets are gone before the base
    // fixture is torn down.
    host.reset();
    ChartFixture::TearDown();
  }

  template <typename T>
  T* Find(const QString& name) {
    // Lookup is by object name, so a widget renamed in the panel fails here at run time, not when
    // compiling.
    T* w = panel->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QCheckBox* Check1(int k) { return Find<QCheckBox>(QStringLiteral("Check1_%1").arg(k)); }
  QRadioButton* Option1(int k) { return Find<QRadioButton>(QStringLiteral("Option1_%1").arg(k)); }
  QLineEdit* Days() { return Find<QLineEdit>(QStringLiteral("TextDays")); }
  void Tick(QCheckBox* c, bool on) {
    // click() emits clicked as a user's press does, which setChecked() would not; a box already in
    // the wanted state is left alone.
    if (c->isChecked() != on) c->click();
  }

  ChartState s;
  PanelTables t;
  std::unique_ptr<QWidget> host;
  IndexMenuPanel* panel = nullptr;
  std::vector<std::pair<int, bool>> redraws;
  std::vector<IndexMenuChoice> stored;
  std::vector<bool> testPanel;
  int closed = 0, applied = 0;
};

TEST_F(IndexMenuPanelTest, OkStoresShownAndTickedLinesKeepingTheOrder) {
  panel->MenuShow(kRsi);
  EXPECT_EQ(panel->Indicator(), kRsi);
  EXPECT_TRUE(Check1(0)->isChecked());
  EXPECT_EQ(Check1(2)->text(), QStringLiteral("  9日"));
  // isHidden() reads the widget's own flag, whatever the state of its parents.
  EXPECT_TRUE(Check1(4)->isHidden());

  Tick(Check1(1), false);
  Tick(Check1(2), true);
  Tick(Check1(3), true);
  Find<QPushButton>("CommandMenuDraw")->click();
  EXPECT_EQ(s.words[At(kRsi)], 0x80 + 0x200 + 0x400 + 1);
  EXPECT_EQ(s.words[At(kRci)], 0x182);
  EXPECT_EQ(redraws, (std::vector<std::pair<int, bool>>{{ZanoFrame().IndexValue2[At(kRsi)], false}}));
  EXPECT_EQ(applied, 1);
  EXPECT_FALSE(panel->isHidden());  // OK leaves the panel open
}

TEST_F(IndexMenuPanelTest, HidingAnIndicatorClosesTheGapInItsGroup) {
  panel->MenuShow(kRsi);
  Tick(Check1(0), false);
  panel->Ok();
  EXPECT_EQ(s.words[At(kRsi)], 0x100);
  EXPECT_EQ(s.words[At(kRci)], 0x181);
}

TEST_F(IndexMenuPanelTest, PeriodEdit) {
  struct Case {
    const char* typed;
    bool taken;
    const char* text;  // the period text afterwards
    int number;
    const char* caption;
  };
  // A number is right-aligned in three columns before 日 and a blank, so 7 gives "  7日 ". Empty
  // input is accepted as period 0 with blank digits.
  const Case cases[] = {
      {"25", true, " 25日 ", 25, " 25日"},  {"999", true, "999日 ", 999, "999日"},
      {"", true, "   日 ", 0, "   日"},     {"7", true, "  7日 ", 7, "  7日"},
      {"2a", false, "  9日 ", 9, "  9日"},  {"-1", false, "  9日 ", 9, "  9日"},
      {"1e2", false, "  9日 ", 9, "  9日"},
  };
  for (const Case& c : cases) {
    // Reset for each case, because an accepted edit has changed both tables.
    s.days.Text[2][At(kRsi)] = "  9日 "_sj;
    s.days.Number[2][At(kRsi)] = 9;
    panel->MenuShow(kRsi);
    ASSERT_TRUE(panel->EditOffer(2));
    EXPECT_TRUE(Find<QPushButton>("CommandMenuFun_1")->isEnabled());
    panel->EditOpen();
    EXPECT_FALSE(Days()->isHidden());
    EXPECT_EQ(Days()->text(), QStringLiteral("9"));
    // setText() gets past the filter on typed keys, so EditCommit itself has to refuse "2a" or
    // "-1".
    Days()->setText(QString::fromUtf8(c.typed));
    EXPECT_EQ(panel->EditCommit(), c.taken) << c.typed;
    EXPECT_EQ(s.days.Text[2][At(kRsi)], Sj(c.text)) << c.typed;
    EXPECT_EQ(s.days.Number[2][At(kRsi)], c.number) << c.typed;
    EXPECT_EQ(Check1(2)->text(), QString::fromUtf8(c.caption)) << c.typed;
    // A refused entry leaves the box open for correction.
    EXPECT_EQ(Days()->isHidden(), c.taken) << c.typed;
  }
}

TEST_F(IndexMenuPanelTest, PeriodBoxTakesDigitsOnly) {
  panel->MenuShow(kRsi);
  ASSERT_TRUE(panel->EditOffer(2));
  panel->EditOpen();
  Days()->clear();
  QTest::keyClicks(Days(), "2a-5.1");
  EXPECT_EQ(Days()->text(), QStringLiteral("251"));
}

TEST_F(IndexMenuPanelTest, PatternLineCanBeTickedButNotEdited) {
  s.words[At(kCandles)] = 0xF81;
  panel->MenuShow(kCandles);
  EXPECT_EQ(Check1(10)->text(), QStringLiteral("はらみ"));
  EXPECT_FALSE(panel->EditOffer(10));
  EXPECT_FALSE(Find<QPushButton>("CommandMenuFun_1")->isEnabled());
  EXPECT_FALSE(panel->EditCommit());
  Check1(10)->click();
  panel->Ok();
  EXPECT_EQ(s.words[At(kCandles)], 0xF81 | 0x100 << 9);
}

TEST_F(IndexMenuPanelTest, MonthEntryTicksTheMonthAndOkAsksAReload) {
  const char* captions[] = {"当限", "03月", "04月", "先限"};
  // Options with a blank caption are hidden, so just the first four of the 18 appear.
  for (int k = 0; k <= 17; ++k) s.days.Text[At(k)][0] = k < 4 ? Sj(captions[k]) : std::string(6, ' ');
  s.words[0] = 0;
  panel->MenuShow(0, 2);
  EXPECT_EQ(panel->Indicator(), 0);
  EXPECT_TRUE(Option1(2)->isChecked());
  EXPECT_FALSE(Option1(0)->isChecked());
  EXPECT_EQ(Option1(3)->text(), QStringLiteral("先限"));
  EXPECT_TRUE(Option1(4)->isHidden());
  EXPECT_TRUE(Check1(0)->isHidden());
  panel->Ok();
  // Entry 0 keeps the number of the chosen option itself, not line bits.
  EXPECT_EQ(s.words[0], 2);
  ASSERT_EQ(redraws.size(), 1u);
  EXPECT_TRUE(redraws[0].second);
}

TEST_F(IndexMenuPanelTest, ConstructionLinesAnchorAtTheCursor) {
  struct Case {
    int indicator;
    int* anchor;
  };
  // The anchors live partly in the panel tables and partly in the chart state; each is zeroed
  // first so that an old date cannot pass.
  const Case cases[] = {{19, &t.riseAngleDate}, {20, &t.fallAngleDate}, {21, &s.referenceDate}, {35, &t.pentagonDate}};
  for (const Case& c : cases) {
    *c.anchor = 0;
    panel->MenuShow(c.indicator);
    panel->Ok();
    EXPECT_EQ(*c.anchor, 20250626) << c.indicator;
  }
  // Other indicators leave the anchors alone.
  t.pentagonDate = 1;
  panel->MenuShow(kRsi);
  panel->Ok();
  EXPECT_EQ(t.pentagonDate, 1);
}

TEST_F(IndexMenuPanelTest, PeaksPatternIsRefusedWithItsMessage) {
  int messages = 0;
  setMessageHandler([&](const MessageRequest&) {
    ++messages;
    return static_cast<int>(AnsOk);
  });
  const auto words = s.words;
  panel->MenuShow(26);
  Tick(Check1(0), true);
  panel->Ok();
  // The handler holds a reference to the local counter, so it is removed before the test ends.
  setMessageHandler(nullptr);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(s.words, words);
  EXPECT_TRUE(redraws.empty());
}

TEST_F(IndexMenuPanelTest, LineOneOpensTheThresholdTestAndCancelCloses) {
  panel->MenuShow(kRsi);  // line 1 ticked
  Check1(1)->click();
  Check1(1)->click();
  EXPECT_EQ(testPanel, (std::vector<bool>{false, true}));
  const QRect below = panel->TestPlace(50);
  // The test panel overlaps this one by a single pixel row.
  EXPECT_EQ(below.top(), panel->y() + panel->height() - 1);
  EXPECT_EQ(below.width(), panel->width());

  Tick(Check1(0), false);
  const auto words = s.words;
  Find<QPushButton>("CommandMenuEsc")->click();
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(s.words, words);
}

TEST_F(IndexMenuPanelTest, StoreSavesTheTicksAndThePeriods) {
  Codes().CodeMarks.clear();
  panel->MenuShow(kRsi);
  ASSERT_TRUE(panel->EditOffer(2));
  Days()->setText(QStringLiteral("25"));
  ASSERT_TRUE(panel->EditCommit());
  Tick(Check1(2), true);
  Find<QPushButton>("CommandMenuWrite")->click();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].indicator, kRsi);
  EXPECT_TRUE(stored[0].shown);
  EXPECT_EQ(stored[0].lineBits, 0x3u);
  EXPECT_TRUE(redraws.empty());

  // The hook merely kept the choice; this call does the saving that is read back below.
  ASSERT_EQ(IndexMenuWrite(s, stored[0]), SaveListStatus::Ok);
  DaysTables read;
  DaysRead(0, read);
  EXPECT_EQ(read.Text[2][At(kRsi)], " 25日 "_sj);
  LineRec rec;
  ASSERT_TRUE(LineRecRead(0, test::kGold, rec));
  // The mask drops the place in the group, leaving the shown bit and the lines to compare.
  EXPECT_EQ(rec.LineWords[At(kRsi)] & ~0x7F, 0x80 + 0x300);
}

}  // namespace
