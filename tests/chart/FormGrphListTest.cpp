// The value list window as the chart drives it through its link: made from a pass's value
// rows and following the cursor, closed by the user (指数 unticked) or with the chart,
// ﾁｬｰﾄに連動, the output to its file and the rights it needs, its place kept per product.
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "valuelist/FormGrphList.h"

#include "Cp932.h"
#include "Grid.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "text/ByteStrings.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

using namespace zano;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;

constexpr int kGold = 1;     // PP11 東京金
constexpr int kNikkei = 61;  // SI10 日経２２５先物

// The shipped data in a program folder of its own (its record 9 of TAKE0000.DEF names
// "%CONV%SORTyymmdd.TXT"), and a pass of three shown bars dated 23 .. 25 June 2025 with
// two price rows and an RSI row, the cursor on the last bar.
class FormGrphListTest : public test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    std::error_code ec;
    fs::copy(ZANO_DATA_DIR, fs::current_path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    fs::create_directories(home() / "CONV");
    EnvRead();
    CodeTableLoad(true);
    s.bars.BarDate = {20250620, 20250623, 20250624, 20250625};
    s.firstShown = 1;
    s.lastShown = 3;
    s.cursor = 3;
    s.layout = 3;
    t.rows[1] = {{"始値 -"_sj, "始値"_sj, {"4200", "4210", "4220"}}, {"終値 -"_sj, "終値"_sj, {"4205", "4215", "4225"}}};
    t.rows[2] = {{"ＲSI  9日 "_sj, "ＲSI(#1)"_sj, {"", "55.20", "61.75"}}};
  }
  void TearDown() override {
    link.reset();
    Settle();
    ProgramFixture::TearDown();
  }
  // Events handled and closed windows gone.
  static void Settle() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The chart's hold on its list, opened by a chart of rights level `level`.
  GrphListLink& Link(int record = kGold, int level = 5) {
    GrphOpenArgs a;
    a.Level = level;
    a.Rec = record;
    a.Date = 20250627;
    FormGrphList::Owner owner;
    owner.SetIndex = [this](bool ticked) { ticks.push_back(ticked); };
    owner.Closed = [this] { ++closings; };
    link = std::make_unique<GrphListLink>(a, owner);
    return *link;
  }
  FormGrphList* Open(int record = kGold, int level = 5) {
    EXPECT_TRUE(Link(record, level).Pass(s, t));
    Settle();
    return link->Window();
  }
  static std::string Text(const FormGrphList* w, int page, int row, int col) {
    return cp932ToUtf8(w->PageGrid(page)->textMatrix(row, col));
  }
  fs::path Output() const { return home() / "CONV" / "SORT250627.TXT"; }

  ChartState s;
  PanelTables t;
  std::vector<bool> ticks;  // what the list did to the chart's 指数
  int closings = 0;         // the list told its chart it closed (to take the focus back)
  std::unique_ptr<GrphListLink> link;
};

TEST_F(FormGrphListTest, APassShowsItsRowsAndTheCursorIsFollowed) {
  s.frame.title = "PP11：東京金（当限日足）"_sj;
  s.referenceDate = 20250623;
  FormGrphList* w = Open();
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("PP11：東京金（当限日足）"));
  EXPECT_EQ(Text(w, 1, 0, 0), "日付 -");
  EXPECT_EQ(Text(w, 1, 0, 1), "20250623");
  EXPECT_EQ(Text(w, 1, 1, 0), "始値 -");
  EXPECT_EQ(Text(w, 1, 2, 3), "4225");
  EXPECT_EQ(Text(w, 2, 1, 2), "55.20");
  EXPECT_TRUE(w->PageGrid(2)->isVisible());
  EXPECT_FALSE(w->PageGrid(3)->isVisible());
  // From the cursor's bar to the marked one, over every value row.
  const Grid* price = w->PageGrid(1);
  EXPECT_EQ(price->col(), 3);
  EXPECT_EQ(price->colSel(), 1);
  EXPECT_EQ(price->rowSel(), 2);
  EXPECT_EQ(w->PageGrid(2)->colSel(), 1);
  // The frame's コピー takes the focused grid's selection.
  w->PageGrid(1)->setFocus();
  EXPECT_EQ(w->EditCopy().text, "4200\t4210\t4220\r\n4205\t4215\t4225\r\n");

  s.cursor = 2;
  s.referenceDate = 0;
  link->CursorMoved(s);
  EXPECT_EQ(price->col(), 2);
  EXPECT_EQ(price->colSel(), 2);
  EXPECT_EQ(w->PageGrid(2)->col(), 2);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(FormGrphListTest, ClosingTheListUnticksTheChartsIndexButTheChartClosingItDoesNot) {
  FormGrphList* w = Open();
  ASSERT_TRUE(w);
  w->close();
  Settle();
  EXPECT_EQ(ticks, std::vector<bool>{false});
  EXPECT_EQ(closings, 1);
  EXPECT_EQ(link->Window(), nullptr);
  // The next pass with 指数 ticked again makes a new list.
  EXPECT_TRUE(link->Pass(s, t));
  ASSERT_TRUE(link->Window());
  link->Close();
  Settle();
  EXPECT_EQ(ticks, std::vector<bool>{false});
  EXPECT_EQ(closings, 1);
  EXPECT_EQ(link->Window(), nullptr);
}

TEST_F(FormGrphListTest, TheLinkBoxTicksAndUnticksTheChartsIndex) {
  FormGrphList* w = Open();
  auto* box = w->findChild<QCheckBox*>("CheckGrph");
  ASSERT_TRUE(box);
  EXPECT_TRUE(box->isChecked());
  box->click();
  EXPECT_EQ(ticks, std::vector<bool>{false});
  EXPECT_FALSE(link->Pass(s, t));  // which the chart copies into 指数
  box->click();
  EXPECT_EQ(ticks, (std::vector<bool>{false, true}));
  EXPECT_TRUE(link->Pass(s, t));
}

// F8 appends the selected bars of every grid to the output file, and says so when the
// file cannot be written.
TEST_F(FormGrphListTest, F8WritesTheOutputFile) {
  FormGrphList* w = Open();
  test::ScriptedMessages messages;
  QTest::keyClick(w, Qt::Key_F8);
  const std::string written = test::readFile(Output());
  const auto line = [](const char* caption, const std::string& rest) {
    std::string c = utf8ToCp932(caption);
    return c + std::string(20 - c.size(), ' ') + rest + "\r\n";
  };
  EXPECT_EQ(written, line("日付 -", "  20250625") + line("始値 -", "      4220") + line("終値 -", "      4225") +
                         line("日付 -", "  20250625") + line("ＲSI  9日 ", "     61.75") + line("", ""));
  EXPECT_TRUE(messages.shown.empty());

  fs::remove_all(home() / "CONV");
  QTest::keyClick(w, Qt::Key_F8);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("書き込めません")));
}

TEST_F(FormGrphListTest, BelowRightsLevelOneNothingIsPrintedOrWritten) {
  FormGrphList* w = Open(kGold, 0);
  test::ScriptedMessages messages({1, 1});
  QTest::keyClick(w, Qt::Key_F7);
  QTest::keyClick(w, Qt::Key_F8);
  ASSERT_EQ(messages.shown.size(), 2u);
  for (const MessageRequest& m : messages.shown) EXPECT_TRUE(m.text.contains(QStringLiteral("権限がありません")));
  EXPECT_FALSE(fs::exists(Output()));
}

// In the frame's child area, as the chart opens it.
TEST_F(FormGrphListTest, ThePlaceIsKeptPerProduct) {
  QMdiArea area;
  area.resize(1000, 800);
  area.show();
  Frame().AddChild = [&area](QWidget* form) { area.addSubWindow(form)->show(); };
  FormGrphList* w = Open();
  QWidget* outer = w->parentWidget();
  ASSERT_TRUE(qobject_cast<QMdiSubWindow*>(outer));
  EXPECT_EQ(outer->pos(), QPoint(0, 0));
  const QSize fresh = w->size();
  outer->setGeometry(40, 30, 520, 300);
  w->close();
  Settle();
  EXPECT_EQ(Reg().RegGet("GrphListPP11.Top"), "450");
  EXPECT_EQ(Reg().RegGet("GrphListPP11.Width"), "7800");
  EXPECT_EQ(Reg().RegGet("GrphList.Grph"), "1");

  w = Open();
  EXPECT_EQ(w->parentWidget()->geometry(), QRect(40, 30, 520, 300));
  link->Close();
  Settle();

  // Another product has a place of its own: none yet, so the top left corner.
  w = Open(kNikkei);
  EXPECT_EQ(w->parentWidget()->pos(), QPoint(0, 0));
  EXPECT_EQ(w->size(), fresh);
}

}  // namespace
