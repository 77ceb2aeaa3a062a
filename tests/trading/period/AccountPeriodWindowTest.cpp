// The account-period windows (帳簿, 落玉一覧) as the user meets them: what the model had to
// say at its load (a file it could not read, a table too full to show whole) stays on the
// message line through another window's activation and a resize, and goes with the
// user's next key, unless it says what the list lacks.
#include "../book/BookFixture.h"
#include "ChildFrame.h"
#include "book/FormBook.h"
#include "closed/FormHist.h"
#include "files/PositionSave.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "settings/ProcINIT.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

namespace fs = std::filesystem;

class AccountPeriodWindowTest : public BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    // Two trades of account 1 closed inside the book's period.
    std::string hist, give;
    for (int i = 0; i < 2; ++i) {
      Trade t;
      t.kind = i == 0 ? kSoldClosed : kBoughtClosed;
      t.code = "PP11";
      t.month = 20070600;
      t.units = 2;
      t.open = 20060901;
      t.openPrice = 1000;
      t.close = 20061010 + i;
      t.closePrice = 990;
      t.display = "   ####0";
      std::string h, g;
      ASSERT_EQ(TradeBytes(t, h, g), TradeFieldStatus::Ok);
      hist += h;
      give += g;
    }
    writeFile(nativePath(AccountFile(folder, "HIST", 1, ".DAT")), hist);
    writeFile(nativePath(AccountFile(folder, "GIVE", 1, ".DAT")), give);
    HistInstall();
    BookInstall();
  }

  // 帳簿 or 落玉一覧 of account 1, opened through the frame's opener in `frame`; null when
  // it did not open there.
  AccountPeriodWindow* Open(ChildFrame& frame, bool book) const {
    if (book)
      Openers().Trading.BookShow(folder, 1, {1, 1}, 2, kDate);
    else
      Openers().Trading.HistShow(folder, 1, {1, 1}, 2, 0, kDate);
    ChildFrame::Settle();
    return dynamic_cast<AccountPeriodWindow*>(frame.ActiveForm());
  }
};

TEST_F(AccountPeriodWindowTest, WhatTheLoadSaidStaysUntilTheUserActs) {
  const std::string unreadable = AccountUnreadableText(1);
  const int maxHist = Env().MaxHist, maxBook = Env().MaxBook;
  const struct {
    const char* what;
    bool book;
    const char* file;     // the account file whose read fails; none: the table is full
    const char* damaged;  // what the file holds instead, when its read does not fail
    std::string says;
  } cases[] = {
      {"落玉一覧, HIST unreadable", false, "HIST", nullptr, unreadable},
      {"落玉一覧, GIVE unreadable", false, "GIVE", nullptr, unreadable},
      {"落玉一覧, DATA unreadable", false, "DATA", nullptr, unreadable},
      {"落玉一覧, DATA sums past any yen figure", false, "DATA", "0 99999999999999999999\r\n", unreadable},
      {"落玉一覧, too many closed trades", false, nullptr, nullptr, "落玉が多すぎるため"_sj},
      {"帳簿, BOOK unreadable", true, "BOOK", nullptr, unreadable},
      {"帳簿, DATA unreadable", true, "DATA", nullptr, unreadable},
      {"帳簿, DATA sums past any yen figure", true, "DATA", "0 0\r\n-9999999999999999\r\n", unreadable},
      {"帳簿, too many lines", true, nullptr, nullptr, "帳簿の行が多すぎるため"_sj},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = c.file ? nativePath(AccountFile(folder, c.file, 1, ".DAT")) : fs::path();
    const std::string kept = c.damaged ? readFile(path) : std::string();
    if (c.damaged) writeFile(path, c.damaged);
    const ReadFault fault = c.damaged ? ReadFault::None : ReadFault::Error;
    const ReadFaultScope faulty([&](const fs::path& p) { return p == path ? fault : ReadFault::None; });
    Env().MaxHist = c.file ? maxHist : 1;
    Env().MaxBook = c.file ? maxBook : 1;
    {
      ChildFrame frame;
      AccountPeriodWindow* form = Open(frame, c.book);
      ASSERT_NE(form, nullptr);
      const auto says = [&] { return form->MsgLineCells().RowText(1).find(c.says) != std::string::npos; };
      EXPECT_TRUE(says()) << "at the opening: " << form->MsgLineCells().RowText(1);

      // The user goes to another window and comes back, then makes the window larger.
      frame.VisitOtherAndBack(form);
      ASSERT_EQ(frame.ActiveForm(), form);
      EXPECT_TRUE(says()) << "after the activation: " << form->MsgLineCells().RowText(1);
      ChildFrame::SubOf(form)->resize(ChildFrame::SubOf(form)->size() + QSize(30, 20));
      ChildFrame::Settle();
      EXPECT_TRUE(says()) << "after the resize: " << form->MsgLineCells().RowText(1);

      // A key: the message line is the window's own again, unless what it said is what
      // the list lacks (an account it could not read): that stays while the list stands so,
      // whichever key page the user turns to.
      const bool stays = c.file != nullptr;
      for (const Qt::Key key : {Qt::Key_Down, Qt::Key_F10, Qt::Key_F10}) {
        QTest::keyClick(form, key);
        ChildFrame::Settle();
        EXPECT_EQ(says(), stays) << "after a key: " << form->MsgLineCells().RowText(1);
        if (!stays) EXPECT_NE(form->MsgLineCells().RowText(1).find("期間"_sj), std::string::npos);
      }
      if (auto* m = dynamic_cast<FormHist*>(form)) m->model().saveEnabled = false;
      if (auto* m = dynamic_cast<FormBook*>(form)) m->model().saveEnabled = false;
    }
    if (c.damaged) writeFile(path, kept);
    Env().MaxHist = maxHist;
    Env().MaxBook = maxBook;
  }
}

}  // namespace

namespace {

AccountPeriodModel& ModelOf(AccountPeriodWindow* form) {
  if (auto* m = dynamic_cast<FormHist*>(form)) return m->model();
  return dynamic_cast<FormBook*>(form)->model();
}

}  // namespace

// With edits standing, 前期, 次期, 今期 and 閉じる ask to save first; a save that fails when
// answered はい (the account files made read-only) says so on the message line of both
// windows alike, and the period, the window and the edits stay. The user's next step: the
// period moves once the edits are dropped.
TEST_F(AccountPeriodWindowTest, AFailedSaveBeforeLeavingThePeriodIsSaid) {
  const struct {
    const char* what;
    bool book;
    const char* button;  // the button clicked
  } cases[] = {
      {"落玉一覧, 前期", false, "CommandBack"}, {"落玉一覧, 今期", false, "CommandData"},
      {"落玉一覧, 閉じる", false, "CommandEsc_1"}, {"帳簿, 前期", true, "CommandBack"},
      {"帳簿, 今期", true, "CommandData"},       {"帳簿, 閉じる", true, "CommandEsc_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChildFrame frame;
    AccountPeriodWindow* form = Open(frame, c.book);
    ASSERT_NE(form, nullptr);
    AccountPeriodModel& m = ModelOf(form);
    // 今期 is offered only away from the current period.
    if (std::string(c.button) == "CommandData") {
      ScriptedMessages none;
      form->findChild<QPushButton*>(QStringLiteral("CommandBack"))->click();
      ChildFrame::Settle();
    }
    const std::int32_t top = m.Period().Top();
    m.saveEnabled = true;  // edits stand
    const std::vector<std::string> files = {AccountFile(folder, "HIST", 1, ".DAT"), AccountFile(folder, "GIVE", 1, ".DAT"),
                                            AccountFile(folder, "BOOK", 1, ".DAT"), AccountFile(folder, "DATA", 1, ".DAT")};
    std::vector<std::string> before;
    for (const std::string& f : files) before.push_back(readFile(nativePath(f)));
    {
      // Files nobody may write are kept as they are, so the save fails whole.
      for (const std::string& f : files)
        if (fs::exists(nativePath(f)))
          fs::permissions(nativePath(f), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                          fs::perm_options::remove);
      ScriptedMessages boxes({AnsYes});
      form->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
      ChildFrame::Settle();
      for (const std::string& f : files)
        if (fs::exists(nativePath(f))) fs::permissions(nativePath(f), fs::perms::owner_write, fs::perm_options::add);
      EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{108});
    }
    ASSERT_EQ(frame.ActiveForm(), form);
    EXPECT_TRUE(ChildFrame::SubOf(form)->isVisible());
    EXPECT_NE(form->MsgLineCells().RowText(1).find("保存できませんでした"_sj), std::string::npos)
        << form->MsgLineCells().RowText(1);
    EXPECT_EQ(m.Period().Top(), top);
    EXPECT_TRUE(m.saveEnabled);
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(readFile(nativePath(files[i])), before[i]) << files[i];

    // The edits dropped, the period moves.
    ScriptedMessages boxes({AnsNo});
    form->findChild<QPushButton*>(QStringLiteral("CommandBack"))->click();
    ChildFrame::Settle();
    EXPECT_LT(m.Period().Top(), top);
    EXPECT_FALSE(m.saveEnabled);
  }
}
