// The steps the account-period models share, run over the book's and the closed positions'
// models on one account: the function-key entries of the two pages, the question before a
// period move and before closing with unsaved edits, and the output refused below level 1.
#include "../book/BookFixture.h"
#include "book/ProcBOOK.h"
#include "closed/ProcHIST.h"
#include "screen/KeyCodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace zano;
using namespace zano::test;

namespace {

constexpr auto K = KeyCodes;

struct ModelCase {
  const char* name;
  std::function<std::unique_ptr<AccountPeriodModel>(const std::string& folder, int level)> make;
  int funBase;  // FUN.DEF entries funBase + 1 .. funBase + 4
};

void PrintTo(const ModelCase& w, std::ostream* os) { *os << w.name; }

const ModelCase kWindows[] = {
    {"book",
     [](const std::string& folder, int level) {
       return std::make_unique<ProcBOOK>(folder, level, std::vector<int>{1}, 2, 20070315);
     },
     80},
    {"closed positions",
     [](const std::string& folder, int level) {
       return std::make_unique<ProcHIST>(folder, level, std::vector<int>{1}, 2, 0, 20070315);
     },
     60},
};

class AccountPeriodModelTest : public BookFixture, public ::testing::WithParamInterface<ModelCase> {
 protected:
  AccountPeriodModel& Window(int level = 1) {
    window = GetParam().make(folder, level);
    window->Load();
    window->SetPage(10);
    return *window;
  }
  std::unique_ptr<AccountPeriodModel> window;
};

TEST_P(AccountPeriodModelTest, PagesAndTheirFunctionKeyLines) {
  AccountPeriodModel& m = Window();
  const int base = GetParam().funBase;
  EXPECT_EQ(m.FunEntry(0), base + 2);
  EXPECT_EQ(m.FunEntry(1), base + 4);  // Shift shows the other page
  m.Key(K.F9);
  EXPECT_EQ(m.Group(), 1);
  EXPECT_EQ(m.FunEntry(0), base + 1);
  m.Key(K.F9, 16);  // Ctrl steps back
  EXPECT_EQ(m.Group(), 0);
  m.Key(K.F10);
  EXPECT_EQ(m.ShownPage(0), 2);
  EXPECT_EQ(m.ShownPage(1), 1);
  m.RightsLevel = 2;
  EXPECT_EQ(m.FunEntry(0), base + 3);
}

TEST_P(AccountPeriodModelTest, APeriodMoveOrClosingWithEditsAsksFirst) {
  AccountPeriodModel& m = Window();
  m.saveEnabled = true;
  m.Key(K.F10);
  {
    ScriptedMessages boxes({AnsCancel, AnsCancel});  // the period, the window and the edits stay
    m.Key(K.PageDown);
    EXPECT_FALSE(m.MayClose());
    EXPECT_EQ(Numbers(boxes.shown), (std::vector<int>{108, 108}));
    EXPECT_EQ(m.Period().Top(), 20060401);
    EXPECT_TRUE(m.saveEnabled);
  }
  ScriptedMessages boxes({AnsNo});  // the edits dropped, and the period moves
  m.Key(K.PageDown);
  EXPECT_EQ(m.Period().Top(), 20050401);
  EXPECT_FALSE(m.saveEnabled);
  EXPECT_TRUE(m.MayClose());
  EXPECT_EQ(Numbers(boxes.shown), std::vector<int>{108});
}

TEST_P(AccountPeriodModelTest, OutputNeedsALevel) {
  AccountPeriodModel& m = Window(0);
  m.Key(K.F10);
  ScriptedMessages boxes;
  EXPECT_EQ(m.Key(K.F6), PeriodAction::None);
  EXPECT_EQ(m.Key(K.F7), PeriodAction::None);
  EXPECT_EQ(Numbers(boxes.shown), (std::vector<int>{14, 14}));
  m.RightsLevel = 1;
  EXPECT_EQ(m.Key(K.F6), PeriodAction::Print);
  EXPECT_EQ(m.Key(K.F7), PeriodAction::File);
}

INSTANTIATE_TEST_SUITE_P(BothWindows, AccountPeriodModelTest, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<ModelCase>& info) {
                           return std::string(info.index == 0 ? "Book" : "ClosedPositions");
                         });

}  // namespace
