// A strike's month file cut short or added to: the option board and the option price list
// tell it as a file they cannot read, show none of its days, and leave its bytes.
#include "../OptionFixture.h"
#include "option/ContLineRead.h"
#include "option/ContRead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zano;
using namespace zano::test;

namespace {

TEST_F(OptionFixture, ADamagedStrikeFileIsToldAndNotShown) {
  Strike(1200, 1, 30, 7);
  const std::string name = Env().HostDir + "OP11\\1200\\202505.DBF";
  const std::string whole = store.read(name);
  ContRead(option::kOption, option::kDay, 1, board);
  ASSERT_FALSE(board.unread);
  ASSERT_EQ(board.f3DT2[3][4], 30);
  for (const std::string& bytes : {whole.substr(0, whole.size() - 1), whole.substr(0, whole.size() - 26),
                                   whole + std::string(10, '\x7f')}) {
    SCOPED_TRACE(bytes.size());
    store.write(name, bytes);
    ContBoard fresh;
    ContRead(option::kOption, option::kDay, 1, fresh);
    EXPECT_TRUE(fresh.unread);
    ASSERT_GT(fresh.f3DT2.size(), 3u);
    EXPECT_EQ(fresh.f3DT2[3][0], 1200);
    EXPECT_EQ(fresh.f3DT2[3][4], 0);
    EXPECT_EQ(fresh.f3DT2[3][8], 0);

    ContLineRows rows;
    ContLineRead(option::kOption, option::kDay, 1, "    1200", 100, rows);
    EXPECT_TRUE(rows.unread);
    EXPECT_EQ(rows.count, 0);
    EXPECT_EQ(store.read(name), bytes);
  }
  // Whole again, the list shows the day.
  store.write(name, whole);
  ContLineRows rows;
  ContLineRead(option::kOption, option::kDay, 1, "    1200", 100, rows);
  EXPECT_FALSE(rows.unread);
  EXPECT_EQ(rows.count, 1);
}

}  // namespace
