// The contract-month list window: its model's keys, series, display modes, refresh and
// close during a load; the window itself opened through the opener table.
#include "ChildFrame.h"
#include "Grid.h"
#include "../LineFixture.h"
#include "RecordFile.h"
#include "TestSupport.h"
#include "monthlist/FormListLine.h"
#include "monthlist/ProcLINE.h"
#include "datasheet/FormList.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>

using namespace zano;
using namespace zano::test;

namespace {

const KeyCodeRec& K = KeyCodes;

// Drives the list's model without a window: the fixture's own cells stand in for the screen, and
// the fixture's view, through its count of loads, tells the tests whether a key really reloaded.
class LineWindow : public LineFixture {
 protected:
  // Each call replaces the model held by the fixture, so a reference from an earlier Open is dead
  // afterwards. The month count n comes from TukiList and goes into Load; ListLineGot follows the
  // load, as the model expects its focus after it is filled. The Unload hook is set before Load so
  // that a close at any point is counted.
  ProcLINE& Open(int record, int choice, int mode = 1) {
    std::string rec;
    TukiArrays m;
    const int n = TukiList(rec, record, line::kStart, m);
    model = std::make_unique<ProcLINE>(funCells, msgCells, view);
    model->hooks.Unload = [this] { ++unloads; };
    model->Load(1, "", record, line::kStart, n, choice, mode);
    model->ListLineGot();
    return *model;
  }

  // Declaration order matters: the cells refer to the pictures and the model to the cells, and
  // members are destroyed in reverse, so the model goes first.
  Picture funPicture{560, 14}, msgPicture{560, 14};
  CellScreen funCells{funPicture}, msgCells{msgPicture};
  std::unique_ptr<ProcLINE> model;
  int unloads = 0;
};

// Home steps the choice down and End steps it up, wrapping over 0 to 4: Home takes 0 to 4 to 3,
// then End takes 3 to 4 to 0. Choices 3 and 4 are both July here, one by its name and one as the
// farthest month.
TEST_F(LineWindow, HomeAndEndCycleTheSeries) {
  ProcLINE& m = Open(line::kRoll, 0);
  EXPECT_EQ(m.title, "テスト金（当限）"_sj);
  m.ListLineKey(K.Home);
  EXPECT_EQ(m.choice, 4);
  EXPECT_EQ(m.title, "テスト金（先限）"_sj);
  EXPECT_EQ(m.rows.Months[1], 20250700);
  m.ListLineKey(K.Home);
  EXPECT_EQ(m.choice, 3);
  EXPECT_EQ(m.title, "テスト金（2025年7月限）"_sj);
  m.ListLineKey(K.End);
  m.ListLineKey(K.End);
  EXPECT_EQ(m.choice, 0);
  EXPECT_EQ(m.rows.Months[1], 20250500);
  // Up, Down and the paging keys have no command here.
  const int loads = view.loads;
  // The load count is compared as well as the choice, since a needless reload would leave the
  // choice at 0 and go unseen.
  for (int key : {static_cast<int>(K.Up), static_cast<int>(K.Down), static_cast<int>(K.PageUp),
                  static_cast<int>(K.PageDown)})
    m.ListLineKey(key);
  EXPECT_EQ(view.loads, loads);
  EXPECT_EQ(m.choice, 0);
}

// With a single month there is nothing to step to, so neither the choice nor the load count may
// move, for '/' as well.
TEST_F(LineWindow, OneMonthIgnoresHomeAndEnd) {
  ProcLINE& m = Open(line::kOne, 0);
  EXPECT_EQ(m.title, "一限月"_sj);
  const int loads = view.loads;
  m.ListLineKey(K.Home);
  m.ListLineKey('/');
  EXPECT_EQ(m.choice, 0);
  EXPECT_EQ(view.loads, loads);
}

struct ModeCase {
  const char* name;
  int record, mode, shift, expected;
};
// Found by argument-dependent lookup, so it must stay in the namespace of ModeCase; a failure then
// prints the case's name instead of its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
class DisplayMode : public LineWindow, public testing::WithParamInterface<ModeCase> {};

TEST_P(DisplayMode, F9) {
  const ModeCase& c = GetParam();
  ProcLINE& m = Open(c.record, 0, c.mode);
  m.ListLineKey(K.F9, c.shift);
  EXPECT_EQ(m.mode, c.expected);
}

// Plain F9 raises the mode and Shift+F9 lowers it, both wrapping: 3 goes to 1 without Shift, 1
// goes to 3 with it. The last lambda turns each name into part of the test's name, so names must
// be unique and hold letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, DisplayMode, testing::Values(
    ModeCase{"ShiftOneToThree", line::kRoll, 1, 1, 3},
    ModeCase{"ShiftDown", line::kRoll, 3, 1, 2},
    ModeCase{"ThreeToOne", line::kRoll, 3, 0, 1},
    ModeCase{"Up", line::kRoll, 1, 0, 2},
    ModeCase{"Group4StaysTwo", line::kIndex, 1, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// At height 400 a grid that has the height to itself gets 375; in mode 1 the prices get 184 and
// the breakdown starts 31 lower, at 215.
TEST_F(LineWindow, Layouts) {
  ProcLINE& m = Open(line::kRoll, 0, 1);
  LineLayout l = m.ListLineSize(700, 400);
  EXPECT_TRUE(l.prices && l.volume && l.breakdown);
  EXPECT_EQ(l.pricesHeight, 184);
  EXPECT_EQ(l.breakdownTop, 184 + 31);
  m.mode = 2;
  l = m.ListLineSize(700, 400);
  EXPECT_FALSE(l.breakdown);
  EXPECT_EQ(l.pricesHeight, 375);
  m.mode = 3;
  l = m.ListLineSize(700, 400);
  EXPECT_FALSE(l.prices);
  EXPECT_EQ(l.breakdownHeight, 375);
  // The mode is still 3, so the width alone brings the prices back: at 944 they stand beside the
  // breakdown, at the volume's cost, where 700 showed no prices.
  l = m.ListLineSize(944, 400);
  EXPECT_TRUE(l.wide && l.prices && l.breakdown && l.breakdownRight);
  EXPECT_FALSE(l.volume);
}

// A choice of -1 makes Open take the saved one, so the file must be written before the call. The
// saved 9 lies above the highest choice, 4, and is brought down to it.
TEST_F(LineWindow, SavedChoiceAboveTheListIsFarthest) {
  std::string rec(2 * kLineRecLen, '\0');
  field::putI32(rec, kLineRecLen + 14, 9);  // record 2 is not ours; record 1 holds 9
  field::putI32(rec, 14, 9);
  store.write(Env().MenuDir + "LINE-000.DBF", rec);
  ProcLINE& m = Open(line::kRoll, -1);
  EXPECT_EQ(m.choice, 4);
  EXPECT_EQ(m.title, "テスト金（先限）"_sj);
  // A negative saved choice is none a writer stores: the record is damage, told, and its
  // choice a fresh record's 当限.
  field::putI32(rec, 14, -3);
  store.write(Env().MenuDir + "LINE-000.DBF", rec);
  ScriptedMessages messages;
  // This replaces the model, so m must not be used from here on. The -3 gives choice 0 and exactly
  // one message.
  EXPECT_EQ(Open(line::kRoll, -1).choice, 0);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("LINE-000.DBF は壊れている")));
}

// The hook holds result by reference, so setting it later changes what the next download returns:
// 2 leaves the list as it was, 0 reloads it.
TEST_F(LineWindow, RefreshReloadsOnlyWhenTheDownloadIsDone) {
  ProcLINE& m = Open(line::kRoll, 0);
  int downloads = 0, result = 2;
  m.hooks.Download = [&](const std::string& code) {
    EXPECT_EQ(code, "LL11");
    ++downloads;
    return result;
  };
  int loads = view.loads;
  m.Refresh();  // offline: a reload, no download
  EXPECT_EQ(downloads, 0);
  // The increment carries the expected count forward, so the later checks compare with the count
  // after this reload.
  EXPECT_EQ(view.loads, ++loads);
  ZanoFrame().HostMode = -1;
  m.Refresh();
  EXPECT_EQ(downloads, 1);
  EXPECT_EQ(view.loads, loads);
  // A download that did not succeed must still give the buttons back, or the window could not be
  // refreshed again or closed.
  EXPECT_TRUE(m.refreshEnabled && m.okEnabled && m.closeEnabled);
  result = 0;
  m.Refresh();
  EXPECT_EQ(view.loads, loads + 1);
}

// Cancel arrives from inside the running load, where it may only be noted; unloading there would
// pull the model from under its own loop. The single unload comes before ListLineKey returns. Had
// atYield not run, unloads would stay 0 and the test would fail.
TEST_F(LineWindow, CloseDuringALoadClosesAfterIt) {
  ProcLINE& m = Open(line::kRoll, 0);
  view.atYield = [&] {
    EXPECT_TRUE(m.Loading());
    m.Cancel();
    EXPECT_EQ(unloads, 0);
  };
  m.ListLineKey(K.Home);  // 先限: its list changes let events in
  EXPECT_EQ(unloads, 1);
  EXPECT_FALSE(m.Loading());
}

// Marking a row in one grid greys it in the others. Rows count from 0 but Dates from 1, so row 2
// gives the chart Dates[3].
TEST_F(LineWindow, MarkedRowDatesTheCommands) {
  ProcLINE& m = Open(line::kRoll, 0);
  int chartDate = 0, choice = 0;
  Openers().ChartData.GrphShow = [&](int, int, const std::string&, int, int, int date, int, int ch,
                                     const PositionRecord&) -> QWidget* {
    chartDate = date;
    choice = ch;
    return nullptr;
  };
  m.MarkRow(LineGridBreakdown, 2);
  EXPECT_EQ(m.grids[LineGridPrices].cellBackColor(2, 0), QColor(128, 128, 128));
  m.ListLineKey(K.F6);
  EXPECT_EQ(chartDate, m.rows.Dates[3]);
  EXPECT_EQ(choice, -1);
  m.MarkRow(LineGridPrices, 0);
  // An invalid colour means the cell has none of its own: marking row 0 cleared the old mark in
  // the volume grid too.
  EXPECT_FALSE(m.grids[LineGridVolume].cellBackColor(2, 0).isValid());
  ResetOpeners();
}

TEST_F(LineWindow, WindowOpensThroughTheOpenerTable) {
  SheetsInstall();
  QWidget* w = Openers().Sheets.ListLineShow(1, "", line::kRoll, line::kStart, 3, 4, 1);
  auto* form = dynamic_cast<FormListLine*>(w);
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::setActiveWindow(form);
  QApplication::processEvents();
  ProcLINE& m = form->model();
  EXPECT_EQ(form->windowTitle().toStdString(), "テスト金");
  ASSERT_GT(m.count, 0);
  EXPECT_EQ(form->GridAt(LineGridPrices)->textMatrix(0, 0), "0414");
  EXPECT_EQ(form->KeyStem(), "ListLineLL11");
  // Selects rows 0 to 1 and columns 0 to 1, two days with the newest first. The copy parts cells
  // by tabs and ends each row with CR LF; the volumes are sums, 64 + 74 + 84 = 222 and 61 + 71 +
  // 81 = 213.
  form->GridAt(LineGridVolume)->setFocus();
  form->GridAt(LineGridVolume)->setRow(0);
  form->GridAt(LineGridVolume)->setCol(0);
  form->GridAt(LineGridVolume)->setRowSel(1);
  form->GridAt(LineGridVolume)->setColSel(1);
  const EditTarget::Copied copied = form->EditCopy();
  EXPECT_EQ(copied.text, "0414\t" + std::to_string(64 + 74 + 84) + "\r\n0411\t" + std::to_string(61 + 71 + 81) + "\r\n");
  delete form;
  ResetOpeners();
}

}  // namespace

namespace {

// F9 steps the display mode through 1, 2 and 3 twice in a frame at its first size: after
// every press the keys are on a grid the mode shows, the breakdown's in mode 3, so that the
// arrows move its cursor at once.
TEST_F(LineWindow, F9KeepsTheKeysOnAShownGrid) {
  SheetsInstall();
  ChildFrame frame;
  QPointer<QWidget> w = Openers().Sheets.ListLineShow(1, "", line::kRoll, line::kStart, 3, 0, 1);
  ASSERT_TRUE(w);
  ChildFrame::Settle();
  auto* form = dynamic_cast<FormListLine*>(w.data());
  ASSERT_TRUE(form);
  for (int press = 1; press <= 6; ++press) {
    SCOPED_TRACE("press " + std::to_string(press));
    // The key goes to whichever widget has the focus, so each press starts where the last one left
    // the keys. From mode 1 the six presses give 2, 3, 1, 2, 3, 1.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    ChildFrame::Settle();
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys && keys->objectName().startsWith(QStringLiteral("Grid1_")))
        << (keys ? keys->objectName().toStdString() : "none");
    EXPECT_TRUE(keys->isVisible());
    if (form->model().mode == 3) EXPECT_EQ(keys, form->GridAt(LineGridBreakdown));
    auto* grid = static_cast<Grid*>(keys);
    const int row = grid->row();
    QTest::keyClick(keys, Qt::Key_Down);
    EXPECT_EQ(grid->row(), row + 1);
    // Puts the cursor back, so that the next press again has a row below it to move to.
    QTest::keyClick(keys, Qt::Key_Up);
  }
  delete w;
  ResetOpeners();
}

TEST_F(LineWindow, F7OnPageTwoAppendsTheListing) {
  ProcLINE& m = Open(line::kOne, 0, 2);
  std::filesystem::create_directories(store.root() / "CONV");
  m.outName = "CONV\\LINE.TXT";
  m.ListLineKey(K.F10);
  m.ListLineKey(K.F7);
  m.ListLineKey(K.F7);
  const std::string text = store.read("CONV\\LINE.TXT");
  const std::string heading = "(LL12)一限月\r\n"_sj;
  // Searching backwards from position 0 can match only there, so this tests that the file begins
  // with the heading; the next search starts past it to find the second one.
  ASSERT_EQ(text.rfind(heading, 0), 0u);
  // Written twice, appended: two headings, every day of the list in each.
  EXPECT_NE(text.find(heading, heading.size()), std::string::npos);
  EXPECT_NE(text.find("250303     -"), std::string::npos);
}

}  // namespace

namespace {

// From the last row of column 1, Enter goes to the top of column 2, and the next one down to row
// 1.
TEST_F(LineWindow, EnterInAGridWalksDownThenAcross) {
  ProcLINE& m = Open(line::kRoll, 0);
  GridModel& g = m.grids[LineGridVolume];
  g.setRow(m.count - 1);
  g.setCol(1);
  g.setRowSel(m.count - 1);
  g.setColSel(1);
  m.GridEnter(LineGridVolume);
  EXPECT_EQ(g.row(), 0);
  EXPECT_EQ(g.col(), 2);
  m.GridEnter(LineGridVolume);
  EXPECT_EQ(g.row(), 1);
  EXPECT_EQ(m.labelName1.substr(0, 4), "2025");
}

}  // namespace
