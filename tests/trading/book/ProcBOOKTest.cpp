// The account-book window's keys and pages, the closed-position window of a line's date,
// the questions before a period move and a save, and a second save after the reload.
#include "book/ProcBOOK.h"

#include "BookFixture.h"
#include "program/Openers.h"
#include "screen/KeyCodes.h"

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

constexpr auto K = KeyCodes;

class ProcBOOKTest : public BookFixture {
 protected:
  // The fixture owns the window, so the returned reference holds only until Window is called again
  // or the test ends. Level 0 is what OutputNeedsALevel passes to get F6 and F7 refused.
  ProcBOOK& Window(int level = 1) {
    window = std::make_unique<ProcBOOK>(folder, level, std::vector<int>{1}, 2, kDate);
    window->Load();
    window->SetPage(10);
    return *window;
  }
  std::unique_ptr<ProcBOOK> window;
};

TEST_F(ProcBOOKTest, TheLoadedWindowAndItsPages) {
  ProcBOOK& m = Window();
  EXPECT_EQ(BookWindowText(folder, 1), "帳簿(口座A1) #CalcBook 1"_sj);
  EXPECT_EQ(m.Rows(), 4);
  EXPECT_EQ(m.cursor, 1);
  EXPECT_EQ(m.BookTYPE(1), "総合現金の引出          "_sj);
  // The steps build on each other, since view and page carry over. With key 0 nothing is pressed
  // and the shift goes to ShownPage and FunEntry instead. F9 takes view 0 to 1, shift 16 takes it
  // back, shift 1 leads from 0 to 2, and F10 then turns the page within view 2.
  const struct {
    int key, shift, view, page, fun;
  } steps[] = {{0, 0, 0, 1, 82}, {0, 1, 0, 2, 84}, {K.F9, 0, 1, 1, 81}, {K.F9, 16, 0, 1, 82},
               {K.F9, 1, 2, 1, 81}, {K.F10, 0, 2, 2, 84}};
  for (const auto& s : steps) {
    if (s.key != 0) m.Key(s.key, s.shift);
    EXPECT_EQ(m.table.View(), s.view) << s.key;
    EXPECT_EQ(m.ShownPage(s.key == 0 ? s.shift : 0), s.page) << s.key;
    EXPECT_EQ(m.FunEntry(s.key == 0 ? s.shift : 0), s.fun) << s.key;
  }
  // The same page and view gave entry 84 at level 1.
  m.RightsLevel = 2;
  EXPECT_EQ(m.FunEntry(0), 83);
  // Page 2's F5 turns the order.
  m.Key(K.F5);
  EXPECT_EQ(m.table.Sort(), 1);
}

TEST_F(ProcBOOKTest, F3OpensTheClosedPositionsOfTheLineDate) {
  ProcBOOK& m = Window();
  std::vector<std::int16_t> accounts;
  int filter = -1, date = 0;
  Openers().Trading.HistShow = [&](const std::string&, int, const std::vector<std::int16_t>& a, int, int f, int d) {
    accounts = a;
    filter = f;
    date = d;
  };
  m.Key(K.Down);
  m.Key(K.F3);
  // The hook refers to this test's locals, so it must be gone before they are.
  ResetOpeners();
  EXPECT_EQ(accounts, (std::vector<std::int16_t>{1, 1}));
  EXPECT_EQ(filter, 0);
  EXPECT_EQ(date, 20060801);
}

TEST_F(ProcBOOKTest, OutputNeedsALevel) {
  ProcBOOK& m = Window(0);
  ScriptedMessages boxes;
  EXPECT_EQ(m.Key(K.F6), BookAction::None);
  EXPECT_EQ(m.Key(K.F7), BookAction::None);
  EXPECT_EQ(Numbers(boxes.shown), (std::vector<int>{14, 14}));
  // The level is looked at when the key is pressed, so the open window needs no reload.
  m.RightsLevel = 1;
  EXPECT_EQ(m.Key(K.F7), BookAction::File);
}

TEST_F(ProcBOOKTest, APeriodMoveWithEditsAsksFirst) {
  ProcBOOK& m = Window();
  // Set by hand, this stands for an edit without changing a row.
  m.saveEnabled = true;
  m.Key(K.F10);
  {
    ScriptedMessages boxes({AnsCancel});
    m.Key(K.PageDown);
    EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{108});
    EXPECT_EQ(m.table.Top(), 20060401);
    EXPECT_TRUE(m.saveEnabled);
  }
  // No drops the edits and lets the move go on, one year back, where Cancel kept both the period
  // and the edits.
  ScriptedMessages boxes({AnsNo});
  m.Key(K.PageDown);
  EXPECT_EQ(m.table.Top(), 20050401);
  EXPECT_FALSE(m.saveEnabled);
  EXPECT_EQ(m.Rows(), 2);  // the two opening deposits
}

TEST_F(ProcBOOKTest, ASecondSaveAfterTheReloadActsOnTheFilesAsTheyAre) {
  ProcBOOK& m = Window();
  const auto remove = [&m](std::int32_t date) {
    for (int place = 1; place <= m.Rows(); ++place) {
      // The rows are fetched anew for each place, and the panel gets a six-digit date: 20060501 %
      // 1000000 = 60501.
      const BookRow& r = m.table.Rows()[static_cast<std::size_t>(m.Entry(place))];
      if (r.date == date) m.PanelCommit({m.Entry(place), r.date % 1000000, r.amount, r.memo}, 3);
    }
  };
  remove(20060501);
  ASSERT_TRUE(m.saveEnabled);
  {
    ScriptedMessages boxes({AnsYes});
    ASSERT_TRUE(m.SaveAsked());
  }
  EXPECT_FALSE(m.saveEnabled);
  EXPECT_EQ(m.Rows(), 3);
  // This removal works on rows loaded after the first save; positions kept from before it could
  // hit another record.
  remove(20060801);
  ScriptedMessages boxes({AnsYes});
  ASSERT_TRUE(m.SaveAsked());
  const std::vector<BookEntry> book = ReadBook(1);
  std::vector<std::int32_t> dates;
  for (const BookEntry& e : book) dates.push_back(e.date);
  // The book still has eleven entries: the nine left in date order, then two with date 0.
  EXPECT_EQ(dates, (std::vector<std::int32_t>{20060301, 20060310, 20060320, 20060320, 20060601, 20060701, 20060701,
                                              20061001, 20070320, 0, 0}));
  // Cash falls to 85000; the 8000 transfer goes back to pl, making 20000.
  EXPECT_EQ(ReadSums(1).cash[3], 143000 - 50000 - 8000);
  EXPECT_EQ(ReadSums(1).pl[3], 12000 + 8000);
}

TEST_F(ProcBOOKTest, TheReportListsTheMarkedLines) {
  ProcBOOK& m = Window();
  m.Key(' ');  // the withdrawal unmarked
  std::string unread;
  const std::vector<std::string> lines = m.Report(false, unread);
  EXPECT_EQ(unread, "");
  // The indexes below need at least lines[1] and the four last lines.
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1].substr(0, 10), "＊帳簿    "_sj);
  EXPECT_NE(lines[1].find("2006年度：2006年04月01日(土)～2007年03月15日(木)"_sj), std::string::npos);
  const std::vector<std::string> rows(lines.end() - 4, lines.end() - 1);
  EXPECT_NE(rows[0].find("060801"), std::string::npos);
  EXPECT_NE(rows[0].find("総合現金へ総合帳尻の振替"_sj), std::string::npos);  // no memo: the entry text
  EXPECT_NE(rows[2].find("  in"), std::string::npos);
  EXPECT_EQ(lines.back(), "");
}

}  // namespace
