// The chart opened over a settings record of LINE-000.DBF that no writer stores (a scale
// price that is no finite price, a bar width past 縮小, more scale lines than ten, an odd
// layout nibble): the chart is drawn with a fresh record's settings, the file is told
// once, and 記憶 of the price-scale panel writes nothing over the record.
#include "ChartFixture.h"

#include "NativePath.h"
#include "Seams.h"
#include "TestSupport.h"
#include "settings/ChartSettings.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

using namespace zano;

namespace {

class ChartSettingsRecordTest : public test::ChartFixture {
 protected:
  std::unique_ptr<test::ChildFrame> frame;
};

TEST_F(ChartSettingsRecordTest, ARecordOutOfRangeIsDrawnWithFreshSettingsAndToldOnce) {
  const std::filesystem::path line = nativePath(LineFileName(0));
  const std::string shipped = test::readFile(line);
  const std::size_t at = (test::kGold - 1) * linerec::kLength;
  ASSERT_GE(shipped.size(), at + linerec::kLength);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const auto with = [](int display, float high, float low) {
    LineRec r;
    r.Display = static_cast<std::int16_t>(display);
    r.ScaleHigh = high;
    r.ScaleLow = low;
    return LineRecEncode(r);
  };
  const struct {
    const char* what;
    std::string rec;
  } cases[] = {
      {"scale high NaN", with(129, nan, 0)},
      {"scale high +Inf", with(129, inf, 0)},
      {"bar width 16", with(0x8F, 0, 0)},
      {"255 scale lines", with(0xFF81, 0, 0)},
      {"scale bounds +-3e38", with(129, 3e38f, -3e38f)},
      {"an odd layout nibble", with(0x11, 0, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = shipped;
    file.replace(at, linerec::kLength, c.rec);
    test::writeFile(line, file);
    Zano().DamagedFiles.clear();
    frame = std::make_unique<test::ChildFrame>();
    test::ScriptedMessages boxes({AnsOk, AnsOk, AnsOk});
    FormGrph* w = OpenInFrame(*frame, test::kGold);
    ASSERT_NE(w, nullptr);
    const ChartState& s = w->state();
    EXPECT_TRUE(s.HasData());
    EXPECT_EQ(s.zoom, 2);
    EXPECT_EQ(s.layout & 7, 1);
    EXPECT_EQ(s.scaleLines, 0);
    EXPECT_EQ(s.scaleHigh, 0);
    EXPECT_EQ(s.scaleLow, 0);
    EXPECT_EQ(s.scaleStep, 0);
    // Another full redraw reads the record again, and says nothing more.
    QTest::keyClick(w, Qt::Key_5);
    test::ChildFrame::Settle();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("LINE-000.DBF は壊れている")))
        << boxes.shown[0].text.toStdString();
    // The user's next step: 記憶 of the price-scale panel stores nothing over the record.
    QTest::keyClick(w, Qt::Key_Period);
    test::ChildFrame::Settle();
    auto* store = w->findChild<QPushButton*>(QStringLiteral("CommandSizeWrite"));
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->isVisible());
    store->click();
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(test::readFile(line) == file) << "LINE-000.DBF changed";
    frame.reset();
  }
}

}  // namespace
