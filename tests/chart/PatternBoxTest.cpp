// The pattern list's 削除 under a fault at each of its file operations in turn: what the
// user is told follows what the pattern files show once the list's read has finished
// what the delete left.
#include "window/PatternBox.h"

#include "Cp932.h"
#include "ProgramFixture.h"
#include "Seams.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "settings/ChartSettings.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace zano;
using namespace zano::literals;

namespace {

namespace fs = std::filesystem;

class PatternBoxTest : public test::ProgramFixture {};

TEST_F(PatternBoxTest, ADeleteIsToldAsTheListShowsIt) {
  const std::string doomed = "型2"_sj;
  int faulted = 0;
  for (long nth = 1;; ++nth) {
    SCOPED_TRACE("fault at operation " + std::to_string(nth));
    fs::remove_all(home() / "DATA");
    for (int n = 1; n <= 4; ++n) {
      char file[32];
      std::snprintf(file, sizeof file, "LINE-%03d.DEF", n);
      const std::string name = n == 1 ? "なし"_sj : "型"_sj + std::to_string(n);
      test::writeFile(home() / "DATA" / file, name + "\r\n0000000000000000\r\n");
    }
    QComboBox box;
    box.setEditable(true);
    PatternBoxFill(&box);
    box.setCurrentText(cp932ToQString(doomed));
    test::ScriptedMessages boxes({AnsOk});
    ArmFileFault(home() / "DATA", nth, nth % 2 ? FileFault::Eio : FileFault::Enospc);
    PatternBoxDelete(&box);
    const FileFaultReport report = DisarmFileFault();
    std::vector<std::string> listed;
    ASSERT_TRUE(PatternNamesRead(listed));
    const bool stays = std::find(listed.begin(), listed.end(), doomed) != listed.end();
    // What was told besides the question: the delete stopped, or not begun.
    std::vector<QString> told;
    for (const MessageRequest& r : boxes.shown)
      if (r.text != QStringLiteral("指定のパターン名を削除します。")) told.push_back(r.text);
    EXPECT_EQ(!told.empty(), stays);
    EXPECT_LE(told.size(), 1u);
    for (const QString& t : told)
      EXPECT_TRUE(t == QStringLiteral("パターンの削除を途中で中止しました。") ||
                  t == QStringLiteral("パターンの一覧を読めませんでした。パターンは削除していません。"))
          << t.toStdString();
    // The box lists what the files hold.
    std::vector<std::string> shown;
    for (int i = 0; i < box.count(); ++i) shown.push_back(qStringToCp932(box.itemText(i)));
    EXPECT_EQ(shown, listed);
    if (!report.fired) {
      EXPECT_FALSE(stays);
      break;
    }
    ++faulted;
  }
  // The removal of the pattern's file and the moves of the two after it.
  EXPECT_GE(faulted, 3);
}

}  // namespace
