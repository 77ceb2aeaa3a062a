// The scan's settings panel: OK into the scan's state, the automatic-analysis box,
// 記憶(&0) into the chart settings of the selected products, ｷｬﾝｾﾙ and the month page.
#include "ChartFixture.h"

#include "Cp932.h"
#include "NativePath.h"
#include "TestSupport.h"
#include "scan/ScanRun.h"
#include "scan/SortPanel.h"
#include "settings/ChartSettings.h"
#include "style/LineStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>


using namespace zano;
using namespace zano::literals;

namespace {

// Indicators of the shipped settings: RSI (its first box the automatic analysis, an
// oscillator) and the moving averages (hidden, a price indicator whose group the shown
// candles, indicator 4, lead).
constexpr int kRsi = 1, kAverage = 2, kCandles = 4;

// Runs the panel over a scan state filled from the settings files, and records the redraw numbers
// given to Applied and the calls of Closed. The tests follow one word per indicator, LineFlags:
// the low seven bits are its place in its group, 0x80 means shown, and column b of the check boxes
// is the bit 0x80 << b, so 0x100 is column 1 and 0x800 column 4. OK puts the ticks into that word
// in memory, 記憶 puts them into the files instead, and cancel does neither.
class SortPanelTest : public test::ChartFixture {
 protected:
  void SetUp() override {
    ChartFixture::SetUp();
    s.SortSpan = 0;
    s.SortRec = test::kGold;
    s.LineFlags[0] = -1;
    // The product and the span are set before these two reads; the panel is built on the state
    // they leave.
    ReadDays(s);
    ReadLinePattern(s);
    host = std::make_unique<QWidget>();
    host->resize(480, 320);
    host->show();
    panel = new SortPanel(host.get(), s);
    panel->Applied = [this](int redraw) { applied.push_back(redraw); };
    panel->Closed = [this] { ++closed; };
  }
  void TearDown() override {
    // Deletes the panel with its window before the base fixture is taken down.
    host.reset();
    ChartFixture::TearDown();
  }

  template <typename T>
  T* Find(const QString& name) {
    T* w = panel->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  QCheckBox* Check1(int b) { return Find<QCheckBox>(QStringLiteral("Check1_%1").arg(b)); }
  QRadioButton* Option1(int b) { return Find<QRadioButton>(QStringLiteral("Option1_%1").arg(b)); }
  void Click(const char* name) { Find<QPushButton>(QString::fromUtf8(name))->click(); }

  SortState s;
  std::unique_ptr<QWidget> host;  // the window around the panel
  SortPanel* panel = nullptr;
  std::vector<int> applied;
  int closed = 0;
};

TEST_F(SortPanelTest, OkShowsAnIndicatorFirstInItsGroup) {
  // 0xF00 is hidden with columns 1 to 4 ticked; 0xF81 is shown and first in its group. The results
  // below rest on these starting words.
  ASSERT_EQ(s.LineFlags[kAverage], 0xF00);
  ASSERT_EQ(s.LineFlags[kCandles], 0xF81);
  panel->Show(kAverage, 0);
  // The list has its own order, so its index is turned into an indicator number through
  // IndexOrder.
  EXPECT_EQ(ZanoFrame().IndexOrder[static_cast<std::size_t>(Find<QComboBox>("ComboMenu")->currentIndex())], kAverage);
  EXPECT_FALSE(Check1(0)->isChecked());
  EXPECT_EQ(Check1(2)->text(), QStringLiteral("  5日"));
  EXPECT_TRUE(Check1(4)->isChecked());
  EXPECT_FALSE(Check1(5)->isChecked());
  EXPECT_FALSE(Check1(16)->isHidden());
  EXPECT_TRUE(Option1(1)->isHidden());
  // Column 1 ticked: the analysis strip, whatever the column stands for.
  EXPECT_FALSE(Find<QFrame>("PictureCalc")->isHidden());
  Check1(1)->click();
  EXPECT_TRUE(Find<QFrame>("PictureCalc")->isHidden());

  // A box with a number and a unit offers its number for change.
  QFocusEvent in(QEvent::FocusIn);
  // The focus event is sent straight to the box, so the test does not depend on the window really
  // being active. The box last focused decides whether the change button is enabled: column 3 has
  // the number 25, column 0 has none.
  QApplication::sendEvent(Check1(3), &in);
  auto* change = Find<QPushButton>("CommandMenuFun_1");
  ASSERT_TRUE(change->isEnabled());
  change->click();
  EXPECT_FALSE(Find<QLineEdit>("TextDays")->isHidden());
  EXPECT_EQ(Find<QLineEdit>("TextDays")->text(), QStringLiteral("25"));
  QApplication::sendEvent(Check1(0), &in);
  EXPECT_FALSE(change->isEnabled());

  Check1(0)->click();
  Click("CommandMenuDraw");
  // Column 1 was unticked and column 0 ticked: 0xF00 - 0x100 + 0x80 = 0xE80, plus place 1 in the
  // group gives 0xE81. The candles move from place 1 to 2 and keep their other bits.
  EXPECT_EQ(s.LineFlags[kAverage], 0xE81);
  EXPECT_EQ(s.LineFlags[kCandles], 0xF82);
  EXPECT_EQ(applied, std::vector<int>{1});
  EXPECT_EQ(s.SortRedraw, 1);
  EXPECT_TRUE(s.SortRescan);
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(panel->isHidden());  // OK leaves the panel open
}

TEST_F(SortPanelTest, AnalysisBoxDisablesTheOthersAndOkKeepsTheirMarks) {
  ASSERT_EQ(s.LineFlags[kRsi], 0xF00);
  panel->Show(kRsi, 0);
  auto* calc = Find<QFrame>("PictureCalc");
  // The word 0xF00 includes 0x100, so the panel opens with the analysis on and the other columns
  // disabled.
  EXPECT_TRUE(Check1(1)->isChecked());
  EXPECT_FALSE(calc->isHidden());
  EXPECT_FALSE(Check1(2)->isEnabled());
  EXPECT_EQ(Find<QLineEdit>("i2ANS_1")->text(), QStringLiteral("0"));
  EXPECT_EQ(Find<QLabel>("LabelCalc_1")->text(), QStringLiteral("日～"));
  EXPECT_EQ(Find<QLabel>("LabelCalc_2")->text(), QStringLiteral("日"));
  EXPECT_EQ(Find<QLabel>("LabelCalc_3")->text(), QStringLiteral("日間隔での自動分析"));

  // The analysis has to go off first, since column 3 can be changed only while it is enabled.
  // Turning it on again disables the boxes but leaves their ticks.
  Check1(1)->click();
  EXPECT_TRUE(calc->isHidden());
  EXPECT_TRUE(Check1(16)->isEnabled());
  Check1(3)->click();  // 14日 off
  Check1(1)->click();
  EXPECT_FALSE(calc->isHidden());
  for (int b = 2; b <= 16; ++b) EXPECT_FALSE(Check1(b)->isEnabled()) << b;
  EXPECT_TRUE(Check1(2)->isChecked());

  Click("CommandMenuDraw");
  // Column 4 has no caption: its bit goes back as it was.
  EXPECT_EQ(s.LineFlags[kRsi], 0xB00);
  EXPECT_EQ(applied, std::vector<int>{2});
}

TEST_F(SortPanelTest, StoreWritesTheSelectedProductsAndTheCaptions) {
  const std::vector<int> products = {test::kGold, test::kNikkei, test::kStock};
  CodeTable& codes = Codes();
  // Element 0 of the marks holds how many products are selected; a product's own element holds its
  // place in the selection, from 1.
  codes.CodeMarks.assign(static_cast<std::size_t>(codes.CodeBlocks * 400 + 400), 0);
  for (std::size_t k = 0; k < products.size(); ++k)
    codes.CodeMarks[static_cast<std::size_t>(products[k])] = static_cast<std::int16_t>(k + 1);
  codes.CodeMarks[0] = 3;
  const auto linePath = nativePath(LineFileName(0)), daysPath = nativePath(DaysFileName(0));
  const std::string lineBefore = test::readFile(linePath), daysBefore = test::readFile(daysPath);
  // The caption is exactly six bytes in CP932, where ％ takes two, and so fills its field in the
  // DAYS record.
  s.SortCaptions[16][kAverage] = " 30％ "_sj;
  const auto flags = s.LineFlags;

  panel->Show(kAverage, 0);
  Check1(0)->click();
  Check1(1)->click();
  Click("CommandMenuWrite");

  std::string lineExpected = lineBefore;
  for (int r : products) {
    // Products count from 1, their records in the file from 0.
    const auto at = static_cast<std::size_t>((r - 1) * linerec::kLength);
    LineRec rec;
    ASSERT_TRUE(LineRecDecode(std::string_view(lineBefore).substr(at, linerec::kLength), rec));
    // Keeps the place in the group, marks the indicator as shown and ticks columns 2 to 4.
    // LineOrderSet then moves it to the front; the two literal words below check that result
    // independently of the helper.
    rec.LineWords[kAverage] = (rec.LineWords[kAverage] & 0x7F) | 0x80 | 0xE00;
    LineOrderSet(1, 0, kAverage, rec.LineWords, ZanoFrame().IndexValue1);
    EXPECT_EQ(rec.LineWords[kAverage], 0xE81);
    EXPECT_EQ(rec.LineWords[kCandles], 0xF82);
    // The replacement is as long as the record, so the comparison below also proves that the
    // records of other products were left alone.
    lineExpected.replace(at, linerec::kLength, LineRecEncode(rec));
  }
  EXPECT_EQ(test::readFile(linePath), lineExpected);
  std::string daysExpected = daysBefore;
  // Caption 16 is the sixteenth six-byte field of the indicator's record, at offset 15 * 6 = 90.
  daysExpected.replace((kAverage - 1) * daysrec::kLength + 15 * 6, 6, " 30％ "_sj);
  EXPECT_EQ(test::readFile(daysPath), daysExpected);
  // 記憶 leaves the running scan alone: its words are unchanged and Applied is not called.
  EXPECT_EQ(s.LineFlags, flags);
  EXPECT_TRUE(applied.empty());
}

// 記憶 on a disk that refuses a write part-way (a file-size limit: the write comes back
// short, then fails) at the DAYS record's file or at the LINE file's: both stay as they
// were and one message names the setting and the files not stored. Without a fault both
// are new.
TEST_F(SortPanelTest, StoreIsOneCommitAndAFailedWriteIsTold) {
  const auto linePath = nativePath(LineFileName(0)), daysPath = nativePath(DaysFileName(0));
  const std::string lineBefore = test::readFile(linePath), daysBefore = test::readFile(daysPath);
  // The limit holds for each file by itself, so a value between the two sizes lets the DAYS file
  // through and stops the LINE file. With sizes of 100 and 300 the third case would give 200.
  ASSERT_LT(daysBefore.size(), lineBefore.size());
  s.SortCaptions[16][kAverage] = " 30％ "_sj;
  panel->Show(kAverage, 0);
  Check1(0)->click();
  Check1(1)->click();
  const std::uint64_t days = daysBefore.size(), line = lineBefore.size();
  const struct {
    const char* what;
    std::uint64_t limit;
  } cases[] = {{"no byte written", 0},
               {"the DAYS file cut short", days / 2},
               {"the LINE file cut short", days + (line - days) / 2},
               {"the LINE file one byte short", line - 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The checks inside come back as a number: 0 for the right message, 1 for a wrong count of
    // messages, 2 for wrong wording. A -1 is kept apart as a failure of the run itself.
    const int exit = test::ExitUnderFileLimit(c.limit, [&] {
      test::ScriptedMessages boxes({AnsOk});
      Click("CommandMenuWrite");
      if (boxes.shown.size() != 1)
        return 1;
      const QString text = boxes.shown[0].text;
      // The setting as the panel's list names it, and its two files.
      const QString what =
          Find<QComboBox>("ComboMenu")->currentText().trimmed();
      return text.startsWith(
                 QStringLiteral("「%1」の設定を記憶できませんでした")
                     .arg(what)) &&
                     what.contains(QStringLiteral("移動平均")) &&
                     text.contains(QStringLiteral("LINE-000.DBF")) &&
                     text.contains(QStringLiteral("DAYS-000.DEF"))
                 ? 0
                 : 2;
    });
    ASSERT_NE(exit, -1);
    EXPECT_EQ(exit, 0);
    EXPECT_EQ(test::readFile(linePath), lineBefore);
    EXPECT_EQ(test::readFile(daysPath), daysBefore);
    // A failed store must leave neither the list of files to be saved nor a temporary file beside
    // the settings.
    EXPECT_FALSE(std::filesystem::exists(nativePath(MenuSaveList())));
    for (const auto &e :
         std::filesystem::directory_iterator(linePath.parent_path()))
      EXPECT_EQ(e.path().filename().string().find(".~zano"), std::string::npos)
          << e.path();
  }

  // The same ticks and caption once more without a limit, which shows that the failures above came
  // from the limit alone.
  test::ScriptedMessages boxes;
  Click("CommandMenuWrite");
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_NE(test::readFile(linePath), lineBefore);
  EXPECT_NE(test::readFile(daysPath), daysBefore);
}

TEST_F(SortPanelTest, CancelChangesNothing) {
  const std::string lineBefore = test::readFile(nativePath(LineFileName(0)));
  const auto flags = s.LineFlags;
  panel->Show(kAverage, 0);
  // Leaves a changed tick pending, so that cancel has something to drop.
  Check1(0)->click();
  Click("CommandMenuEsc");
  EXPECT_TRUE(panel->isHidden());
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(applied.empty());
  EXPECT_EQ(s.LineFlags, flags);
  EXPECT_EQ(test::readFile(nativePath(LineFileName(0))), lineBefore);
}

TEST_F(SortPanelTest, MonthPageSelectsTheMonthAndOkRerunsEverything) {
  s.SortCaptions[1][0] = "03月"_sj;
  s.SortCaptions[2][0] = "04月"_sj;
  s.SortCaptions[3][0] = "先限"_sj;
  // Blank captions stand for months that do not exist; their buttons are hidden, as button 4 shows
  // below.
  for (int b = 4; b <= 17; ++b) s.SortCaptions[static_cast<std::size_t>(b)][0] = std::string(6, ' ');
  s.LineFlags[0] = 0;
  // The word for page 0 was just set to 0, so the ticked button 2 can come only from the second
  // argument.
  panel->Show(0, 2);
  EXPECT_EQ(Find<QComboBox>("ComboMenu")->currentIndex(), 0);
  EXPECT_EQ(Option1(0)->text(), QStringLiteral("当限"));
  EXPECT_TRUE(Option1(2)->isChecked());
  EXPECT_FALSE(Option1(0)->isChecked());
  EXPECT_FALSE(Option1(3)->isHidden());
  EXPECT_TRUE(Option1(4)->isHidden());
  EXPECT_TRUE(Check1(0)->isHidden());
  EXPECT_TRUE(Check1(1)->isHidden());
  EXPECT_TRUE(Find<QFrame>("PictureCalc")->isHidden());
  Click("CommandMenuDraw");
  // On this page the word is the number of the chosen month, not a set of column bits. OK reports
  // 7 here, against 1 for the moving averages and 2 for the oscillator.
  EXPECT_EQ(s.LineFlags[0], 2);
  EXPECT_EQ(applied, std::vector<int>{7});
  EXPECT_EQ(s.SortRedraw, 7);
  EXPECT_TRUE(s.SortRescan);
}

}  // namespace
