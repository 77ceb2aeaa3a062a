// 記憶 in the two indicator settings panels (the chart's and the scan's) after a read of
// the period file DAYS-000.DEF that failed or met a damaged record: the save is refused,
// the files stay byte for byte as they were and the user is told; a read that met no
// fault lets the save through.
#include "ChartFixture.h"

#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"
#include "TestSupport.h"
#include "load/ProcGRPH.h"
#include "scan/FormSort.h"
#include "settings/ChartSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace zano;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;

// Both windows open their panel on indicator 6 (日足／週足／月足／年足) with their first
// indicator key.
constexpr int kBars = 6;

class IndicatorStoreReadFaultTest : public test::ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    SortWindowInstall();
  }

  // The window as the program opens it, its panel opened on kBars by the user's key.
  QWidget* Open(bool scan) {
    QWidget* w = nullptr;
    if (scan) {
      w = SortShow(5, 0, "", test::kGold, test::kChartDate, 6, -1, PositionRecord{});
      auto* form = dynamic_cast<FormSort*>(w);
      if (!form) return nullptr;
      test::ChildFrame::Settle();
      QTest::keyClick(form, Qt::Key_F6);
    } else {
      FormGrph* form = OpenInFrame(*frame, test::kGold);
      if (!form) return nullptr;
      QTest::keyClick(form, Qt::Key_F2);
      w = form;
    }
    test::ChildFrame::Settle();
    return w;
  }
  static QWidget* Panel(QWidget* w) { return w->findChild<QWidget*>(QStringLiteral("PictureMenu")); }

  std::unique_ptr<test::ChildFrame> frame;
};

// For each panel: the Nth read of the DAYS file fails (as with EIO, or comes back short)
// for N = 1, 2, ... until a run meets no fault; and the file holds record 6 cut by its
// end or slipped by a lost byte. After the user's 記憶 either the save went through (no
// fault was met) or the files are as they were and one message says nothing changed.
TEST_F(IndicatorStoreReadFaultTest, ASettingReadUnderAFaultIsNeverStored) {
  const fs::path days = nativePath(DaysFileName(0)), line = nativePath(LineFileName(0));
  const std::string daysShipped = test::readFile(days), lineShipped = test::readFile(line);
  const std::size_t record6 = (kBars - 1) * daysrec::kLength;
  ASSERT_GE(daysShipped.size(), record6 + 2 * daysrec::kLength);
  std::string slipped = daysShipped;
  slipped.erase(record6 + 40, 1);
  // Record 6 of the right length with a field no writer makes.
  std::string nuls = daysShipped, selector = daysShipped;
  nuls.replace(record6 + 6, 6, std::string(6, '\0'));
  selector[record6 + daysrec::SellCase] = '9';
  const struct {
    const char* what;
    std::string file;     // the DAYS file as it lies on disk
    ReadFault fault;      // with None: no read fault, the file's damage alone
  } cases[] = {
      {"a read fails", daysShipped, ReadFault::Error},
      {"a read comes back short", daysShipped, ReadFault::Short},
      {"record 6 cut by the end of the file", daysShipped.substr(0, record6 + 60), ReadFault::None},
      {"record 6 slipped by a lost byte", slipped, ReadFault::None},
      {"record 6 with NULs for its second period", nuls, ReadFault::None},
      {"record 6 with an operator past its list", selector, ReadFault::None},
  };
  for (bool scan : {false, true}) {
    for (const auto& c : cases) {
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(scan ? "scan, " : "chart, ") + c.what + ", read " + std::to_string(n));
        test::writeFile(days, c.file);
        test::writeFile(line, lineShipped);
        int reads = 0;
        std::optional<test::ReadFaultScope> faulty(std::in_place, [&](const fs::path& p) {
          return p == days && ++reads == n ? c.fault : ReadFault::None;
        });
        frame = std::make_unique<test::ChildFrame>();
        test::ScriptedMessages boxes({AnsOk, AnsOk});
        QWidget* w = Open(scan);
        ASSERT_NE(w, nullptr);
        QWidget* panel = Panel(w);
        ASSERT_TRUE(panel && panel->isVisible());
        auto* shown = panel->findChild<QCheckBox*>(QStringLiteral("Check1_0"));
        ASSERT_NE(shown, nullptr);
        shown->click();
        panel->findChild<QPushButton*>(QStringLiteral("CommandMenuWrite"))->click();
        const bool faulted = c.fault == ReadFault::None || reads >= n;
        faulty.reset();
        if (faulted) {
          EXPECT_TRUE(test::readFile(days) == c.file) << "DAYS-000.DEF changed";
          EXPECT_TRUE(test::readFile(line) == lineShipped) << "LINE-000.DBF changed";
          // A damaged file is named once in the run of the program, as it is first read; the
          // save it stops says once that nothing changed.
          ASSERT_GE(boxes.shown.size(), 1u);
          const std::size_t named = boxes.shown.size() - 1;
          ASSERT_LE(named, c.fault == ReadFault::None ? 1u : 0u);
          if (named) {
            EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("DAYS-000.DEF"))) << boxes.shown[0].text.toStdString();
          }
          EXPECT_TRUE(boxes.shown[named].text.contains(QStringLiteral("設定は前のままです")))
              << boxes.shown[named].text.toStdString();
        } else {
          EXPECT_TRUE(boxes.shown.empty());
          EXPECT_TRUE(test::readFile(line) != lineShipped) << "LINE-000.DBF not stored";
        }
        frame.reset();
        test::ChildFrame::Settle();
        if (!faulted || c.fault == ReadFault::None) break;
      }
    }
  }
}

}  // namespace
