// The chart's price-scale panel: the boxes filled from the window's state, 自動/手動 with
// the price unit, OK into the state and the top refused when not above the bottom.
#include "ChartFixture.h"

#include "Cp932.h"
#include "Seams.h"
#include "window/SizeMenuPanel.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;

namespace {

// Hosts the panel in a plain window over a ChartState that the tests change directly, and records
// what comes back through the two hooks: the mask of a redraw and the number of closes. A test
// sets the state, calls SizeMenuShow to refill the boxes, works the widgets by object name, then
// presses OK and reads the state again. Rows 3, 4 and 5 pair an automatic/manual list with a price
// box three numbers higher: the step in box 6, the top in 7, the bottom in 8.
class SizeMenuPanelTest : public test::ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    s.product = test::kGold;
    s.rec.unit = "円"_sj;
    s.rec.display = "   #,##0";
    host = std::make_unique<QWidget>();
    host->resize(480, 320);
    host->show();
    SizeMenuHooks h;
    h.redraw = [this](int mask) { redraws.push_back(mask); };
    h.closed = [this] { ++closed; };
    panel = new SizeMenuPanel(host.get(), s, h);
  }
  void TearDown() override {
    // The panel goes with its parent window while the state and the base fixture still stand.
    host.reset();
    ChartFixture::TearDown();
  }

  template <typename T>
  T* Find(const QString& name) {
    // findChild matches the type as well as the name, so a wrong T fails like a wrong name. ASSERT
    // cannot be used in a function that returns a value, so after a failed EXPECT the null still
    // reaches the caller.
    T* w = panel->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QComboBox* Combo(int i) { return Find<QComboBox>(QStringLiteral("s2FXW_%1").arg(i)); }
  QLineEdit* Box(int i) { return Find<QLineEdit>(QStringLiteral("f2ANS_%1").arg(i)); }
  void Pick(int i, const char* item) {
    // findText compares the whole text, so padding counts: " 5本" is found, "5本" is not. The ASSERT
    // below leaves only Pick, not the calling test.
    const int at = Combo(i)->findText(QString::fromUtf8(item));
    ASSERT_GE(at, 0) << item;
    Combo(i)->setCurrentIndex(at);
  }

  ChartState s;
  std::unique_ptr<QWidget> host;
  SizeMenuPanel* panel = nullptr;
  std::vector<int> redraws;
  int closed = 0;
};

TEST_F(SizeMenuPanelTest, ScaleLineCountOpensAsItsItem) {
  // Of the counts tried, 2, 5 and 10 have items of their own; 0, 1 and 11 fall back to 自動.
  const std::pair<int, const char*> cases[] = {{0, "自動"}, {1, "自動"}, {2, " 2本"}, {5, " 5本"}, {10, "10本"}, {11, "自動"}};
  for (const auto& [count, item] : cases) {
    s.scaleLines = count;
    panel->SizeMenuShow();
    EXPECT_EQ(Combo(2)->currentText(), QString::fromUtf8(item)) << count;
  }
}

TEST_F(SizeMenuPanelTest, OkReadsTheScaleLineCount) {
  // 自動 is stored as 0. Its case comes after a stored 2, so OK has to write the 0 and cannot just
  // leave the count alone.
  const std::pair<const char*, int> cases[] = {{" 5本", 5}, {"10本", 10}, {" 2本", 2}, {"自動", 0}};
  for (const auto& [item, count] : cases) {
    panel->SizeMenuShow();
    Pick(2, item);
    ASSERT_TRUE(panel->Ok());
    EXPECT_EQ(s.scaleLines, count) << item;
  }
}

TEST_F(SizeMenuPanelTest, LayoutFlagsOpenAsTheirItem) {
  // Bit 1 is the standard part, 2 adds 指数 and 4 adds 売買, so 5 = 4 + 1 opens as 標準＋売買. 4 lacks the
  // 1 and 9 carries an 8 that no item has; both open as 標準.
  const std::pair<int, const char*> cases[] = {{1, "標準"}, {3, "標準＋指数"}, {5, "標準＋売買"}, {7, "標準＋指数＋売買"}, {4, "標準"}, {9, "標準"}};
  for (const auto& [flags, item] : cases) {
    s.layout = flags;
    panel->SizeMenuShow();
    EXPECT_EQ(Combo(9)->currentText(), QString::fromUtf8(item)) << flags;
  }
}

TEST_F(SizeMenuPanelTest, ManualShowsTheBoxAndTheUnit) {
  panel->SizeMenuShow();
  auto* label = Find<QLabel>(QStringLiteral("LabelFore_4"));
  EXPECT_EQ(Combo(4)->currentText(), QStringLiteral("自動"));
  EXPECT_TRUE(Box(7)->isHidden());
  Pick(4, "手動");
  EXPECT_FALSE(Box(7)->isHidden());
  // QString counts a kanji or a full-width blank as one, so 19 is not a byte length.
  EXPECT_EQ(label->text().size(), 19);
  EXPECT_TRUE(label->text().startsWith(QStringLiteral("上値")));
  EXPECT_TRUE(label->text().endsWith(QStringLiteral("円")));
  Pick(4, "自動");
  EXPECT_TRUE(Box(7)->isHidden());
  // In 自動 a full-width blank stands at the end in place of the unit.
  EXPECT_TRUE(label->text().endsWith(QStringLiteral("　")));
}

TEST_F(SizeMenuPanelTest, PricesOpenByHandInThePriceFormat) {
  // Only the top and the step get a price, so their rows open as 手動 while the bottom stays in 自動
  // with its box hidden.
  s.scaleHigh = 12345;
  s.scaleStep = 500;
  panel->SizeMenuShow();
  EXPECT_EQ(Combo(4)->currentText(), QStringLiteral("手動"));
  EXPECT_EQ(Box(7)->text(), QStringLiteral("12,345"));
  EXPECT_FALSE(Box(6)->isHidden());
  EXPECT_EQ(Combo(5)->currentText(), QStringLiteral("自動"));
  EXPECT_TRUE(Box(8)->isHidden());
}

TEST_F(SizeMenuPanelTest, OkAppliesTheBoxesAndSharesTheScaleWithTheKeptChart) {
  // The kept chart gets the product and display of the shown one, so that the new scale applies to
  // it too.
  s.overlayKept.product = s.product;
  s.overlayKept.display = ApplyingDisplay(s);
  panel->SizeMenuShow();
  Pick(1, "縮小");
  Pick(9, "標準＋売買");
  Pick(4, "手動");
  // One price goes in with a thousands separator and the other without; both must be read as plain
  // numbers.
  Box(7)->setText(QStringLiteral("2,000"));
  Pick(5, "手動");
  Box(8)->setText(QStringLiteral("1500"));
  Pick(3, "手動");
  Box(6)->setText(QStringLiteral("abc"));  // not a number: automatic
  Find<QPushButton>(QStringLiteral("Command2"))->click();
  EXPECT_EQ(s.zoom, 3);
  EXPECT_EQ(s.layout, 5);
  EXPECT_EQ(s.scaleHigh, 2000.0f);
  EXPECT_EQ(s.scaleLow, 1500.0f);
  EXPECT_EQ(s.scaleStep, 0.0f);
  EXPECT_EQ(s.overlayKept.scaleHigh, 2000.0f);
  EXPECT_EQ(s.overlayKept.scaleLow, 1500.0f);
  EXPECT_EQ(redraws, std::vector<int>{7});
  EXPECT_FALSE(panel->isHidden());  // OK leaves the panel open

  // Closing does not roll back what OK applied: the hook fires once and the top stays at 2000.
  Find<QPushButton>(QStringLiteral("CommandSizeEsc"))->click();
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(s.scaleHigh, 2000.0f);
}

TEST_F(SizeMenuPanelTest, TopNotAboveTheBottomIsRefused) {
  // The bottom is 1000 in each case. An equal top is refused like a lower one, and 1001 is taken.
  const std::pair<const char*, bool> cases[] = {{"1000", false}, {"999", false}, {"1001", true}};
  for (const auto& [top, taken] : cases) {
    // Zero prices make both rows open as 自動 and give a refused case a known value to be compared
    // with.
    s.scaleHigh = s.scaleLow = 0;
    redraws.clear();
    int messages = 0;
    setMessageHandler([&](const MessageRequest&) {
      ++messages;
      return static_cast<int>(AnsOk);
    });
    panel->SizeMenuShow();
    Pick(4, "手動");
    Box(7)->setText(QString::fromUtf8(top));
    Pick(5, "手動");
    Box(8)->setText(QStringLiteral("1000"));
    EXPECT_EQ(panel->Ok(), taken) << top;
    // The handler holds a reference to this pass's counter, so it is removed before the counter
    // goes out of scope.
    setMessageHandler(nullptr);
    EXPECT_EQ(messages, taken ? 0 : 1) << top;
    EXPECT_EQ(s.scaleHigh, taken ? 1001.0f : 0.0f) << top;
    EXPECT_EQ(redraws.size(), taken ? 1u : 0u) << top;
  }
}

// A price no product has (below 0, at or past the price ceiling) is refused with a word:
// no settings record keeps it, so 記憶 never stores a record the chart would not read.
TEST_F(SizeMenuPanelTest, APriceOutsideThePriceRangeIsRefused) {
  const std::pair<const char*, bool> cases[] = {
      {"-5", false}, {"1000000000", false}, {"99999999999", false}, {"999999900", true}, {"0.5", true}};
  // One row at a time has a price, the others stay in 自動. Row 5 thus also shows that a bottom
  // without a top is accepted.
  for (int row : {3, 4, 5}) {
    for (const auto& [price, taken] : cases) {
      SCOPED_TRACE(std::to_string(row) + " " + price);
      s.scaleHigh = s.scaleLow = s.scaleStep = 0;
      redraws.clear();
      int messages = 0;
      setMessageHandler([&](const MessageRequest&) {
        ++messages;
        return static_cast<int>(AnsOk);
      });
      panel->SizeMenuShow();
      Pick(row, "手動");
      Box(row + 3)->setText(QString::fromUtf8(price));
      EXPECT_EQ(panel->Ok(), taken);
      setMessageHandler(nullptr);
      EXPECT_EQ(messages, taken ? 0 : 1);
      EXPECT_EQ(redraws.size(), taken ? 1u : 0u);
      if (!taken) EXPECT_EQ(s.scaleHigh + s.scaleLow + s.scaleStep, 0.0f);
    }
  }
}

TEST_F(SizeMenuPanelTest, TheUnitStandsClearOfThePriceBox) {
  // The panel as drawn with the unit 円 and with a product that has none: each price row
  // in 手動 must read differently on screen, which it cannot while its box covers the unit.
  const auto drawn = [&](const std::string& unit) {
    // The unit has to be in place before the panel is refilled, and 手動 is picked afterwards
    // because the refill opens rows without a price as 自動.
    s.rec.unit = unit;
    panel->SizeMenuShow();
    for (int i = 3; i <= 5; ++i) Pick(i, "手動");
    return panel->grab().toImage();
  };
  const QImage yen = drawn("円"_sj), none = drawn("  ");
  // The images are compared pixel by pixel at the same coordinates, which needs equal sizes.
  ASSERT_EQ(yen.size(), none.size());
  for (int i = 3; i <= 5; ++i) {
    // The box's rectangle is used directly as image coordinates. QRect::right is the last column
    // inside the box, so the search starts one further on and runs to the panel's edge, within the
    // height of the box.
    const QRect box = Box(i + 3)->geometry();
    bool differs = false;
    for (int y = box.top(); y <= box.bottom() && !differs; ++y)
      for (int x = box.right() + 1; x < yen.width() && !differs; ++x) differs = yen.pixel(x, y) != none.pixel(x, y);
    EXPECT_TRUE(differs) << "row " << i << ": no 円 to the right of the box";
  }
}

}  // namespace
