// The chart window's signal panel: its sizes and keys, the condition editor, the result
// view with its marks, 記憶 into the master, a click on a trade, and the automatic search.
#include "ChartFixture.h"

#include "Cp932.h"
#include "Seams.h"
#include "master/CodeRec.h"
#include "NativePath.h"
#include "TestSupport.h"
#include "settings/ChartSettings.h"
#include "settings/Registry.h"
#include "signal/SignLanguage.h"
#include "text/ByteStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace zano;
using namespace zano::literals;

namespace {

class SignPanelTest : public test::ChartFixture {
 protected:
  template <typename T = QWidget>
  static T* Find(FormGrph* w, const char* name) {
    return w->findChild<T*>(QString::fromUtf8(name));
  }
  static QPushButton* Button(FormGrph* w, const char* name) { return Find<QPushButton>(w, name); }
  static std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(qStringToCp932(list->item(i)->text()));
    return items;
  }
  std::vector<QString> told;
  void Listen() {
    setMessageHandler([this](const MessageRequest& r) {
      told.push_back(r.text);
      return 1;
    });
  }
  void TearDown() override {
    setMessageHandler(nullptr);
    test::ChartFixture::TearDown();
  }
};

// "Signal" steps the panel closed → normal → large → closed; the chart area gives way, and
// the height and the view are kept for the next window of the product.
TEST_F(SignPanelTest, TheSignalButtonStepsThePanelAndItIsKept) {
  FormGrph* w = Open(test::kGold);
  auto* panel = Find(w, "PictureSeek");
  auto* area = Find(w, "Grph0");
  ASSERT_TRUE(panel && area);
  EXPECT_FALSE(panel->isVisible());
  const int top = area->y();
  Button(w, "CommandSign")->click();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(area->y(), top + panel->height());
  const int normal = panel->height();
  Button(w, "CommandSign")->click();
  EXPECT_EQ(panel->height(), normal + 70);
  Button(w, "CommandSEEK")->click();  // the result view
  w->close();
  EXPECT_EQ(Reg().RegGet("GrphPP11.Sign"), "156");
  EXPECT_EQ(Reg().RegGet("GrphPP11.Seek"), "検索終了"_sj);
  delete w;

  w = Open(test::kGold);
  panel = Find(w, "PictureSeek");
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->height(), normal + 70);
  EXPECT_TRUE(Find(w, "ListSign")->isVisible());
  EXPECT_FALSE(Find(w, "ListSeek")->isVisible());
  Button(w, "CommandSign")->click();
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(Find(w, "Grph0")->y(), top);
  w->close();
  EXPECT_EQ(Reg().RegGet("GrphPP11.Sign"), "0");
  delete w;
}

// 追加 inserts before the selected line, 修正 replaces, 削除 removes; the end marker stays;
// a faulty line is refused with a message and the list is left as it was.
TEST_F(SignPanelTest, TheEditorBuildsAndRefusesLines) {
  FormGrph* w = Open(test::kGold);
  Button(w, "CommandSign")->click();
  auto* list = Find<QListWidget>(w, "ListSeek");
  auto* head = Find<QLineEdit>(w, "TextHead");
  auto* code = Find<QComboBox>(w, "ComboCode");
  auto* data = Find<QComboBox>(w, "ComboData");
  auto* op = Find<QComboBox>(w, "ComboCase");
  auto* end = Find<QComboBox>(w, "ComboEnd");
  ASSERT_TRUE(list && head && code && data && op && end);
  EXPECT_EQ(Items(list), (std::vector<std::string>{"*"}));
  EXPECT_FALSE(Button(w, "CommandRem")->isEnabled());
  EXPECT_FALSE(Button(w, "CommandDel")->isEnabled());

  head->setText(QStringLiteral("買い"));
  code->setEditText(QStringLiteral("終値"));
  op->setCurrentIndex(0);
  data->setEditText(QStringLiteral("終値(-1)"));
  end->setCurrentIndex(4);  // ") が(= 買)"
  Button(w, "CommandAdd")->click();
  const std::string line = "買い"_sj + std::string(9, ' ') + "   ( '終値' が(=) '終値(-1)' ) が(= 買)"_sj;
  EXPECT_EQ(Items(list), (std::vector<std::string>{line, "*"}));
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_FALSE(Button(w, "CommandDel")->isEnabled()) << "the end marker is selected";
  EXPECT_EQ(w->state().conditions, Items(list));

  // A faulty operand: the list keeps its lines.
  Listen();
  list->setCurrentRow(0);
  code->setEditText(QStringLiteral("ＲSI(#1"));
  Button(w, "CommandRem")->click();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].contains(QStringLiteral("1行目"))) << told[0].toStdString();
  EXPECT_EQ(Items(list), (std::vector<std::string>{line, "*"}));

  // Clicking the line loads the editor from it; 削除 removes it.
  list->setCurrentRow(1);
  list->setCurrentRow(0);
  EXPECT_EQ(code->currentText(), QStringLiteral("終値"));
  EXPECT_EQ(data->currentText(), QStringLiteral("終値(-1)"));
  Button(w, "CommandDel")->click();
  EXPECT_EQ(Items(list), (std::vector<std::string>{"*"}));
  EXPECT_FALSE(Button(w, "CommandDel")->isEnabled());
  delete w;
}

// The result view runs the test in every pass: the list's header and totals, a ring per
// signal on the price panel, the strip and the summary at the top right.
TEST_F(SignPanelTest, TheResultViewRunsTheTestAndDrawsItsMarks) {
  keep("GrphPP11.ComboLine", "移動平均＋ＲＳＩ"_sj);
  FormGrph* w = Open(test::kGold);
  Button(w, "CommandSign")->click();
  EXPECT_EQ(Items(Find<QListWidget>(w, "ListSeek")).size(), 5u);  // four rules and the end marker
  const QImage before = Find(w, "Grph_1")->grab().toImage();
  // The strip and the summary stand right of the 80th character on the chart area.
  const QRect summary(CellWidth * 80, 0, CellWidth * 40, 44);
  const QImage summaryBefore = Find(w, "Grph0")->grab(summary).toImage();
  Button(w, "CommandSEEK")->click();
  auto* results = Find<QListWidget>(w, "ListSign");
  ASSERT_TRUE(results->isVisible());
  const std::vector<std::string> rows = Items(results);
  ASSERT_GE(rows.size(), 3u) << "the sample crosses its average within 250 days";
  EXPECT_EQ(rows[0].substr(0, 14), "年月日 Signal("_sj);
  EXPECT_EQ(SignRowChars(rows[1], 1, 13), "-------------");
  int marked = 0;
  const ChartState& s = w->state();
  for (int b = s.bars.BarFirst; b <= s.bars.BarLast; ++b) marked += w->tables().signMarks.At(b, 0, 0) != 0;
  EXPECT_GT(marked, 0);
  EXPECT_FALSE(Find(w, "Grph_1")->grab().toImage() == before);
  EXPECT_FALSE(Find(w, "Grph0")->grab(summary).toImage() == summaryBefore);
  // Back to the editor: the marks go with the next pass.
  Button(w, "CommandSEEK")->click();
  EXPECT_TRUE(Find(w, "ListSeek")->isVisible());
  delete w;
}

// 記憶: below level 1 nothing is written; else the five fields of every selected product.
TEST_F(SignPanelTest, StoreWritesTheSelectedProductsMasterRecords) {
  keep("GrphPP11.Sign", "86");
  keep("GrphPP11.Seek", "検索終了"_sj);
  FormGrph* w = Open(test::kGold);
  Find<QLineEdit>(w, "TextSaeki_0")->setText(QStringLiteral("35"));
  Find<QLineEdit>(w, "TextSason_0")->setText(QStringLiteral("120"));
  Find<QCheckBox>(w, "CheckSign_0")->setChecked(true);
  Find<QCheckBox>(w, "CheckSign_1")->setChecked(false);
  Find<QCheckBox>(w, "CheckReve")->setChecked(true);
  CodeTable& codes = Codes();
  codes.CodeBlocks = std::max(codes.CodeBlocks, 1);
  codes.CodeMarks.assign(static_cast<std::size_t>(codes.CodeBlocks) * 400 + 1, 0);
  codes.CodeMarks[test::kGold] = 1;
  codes.CodeMarks[test::kStock] = 2;
  codes.CodeMarks[0] = 2;
  CodeRec before;
  ASSERT_EQ(CodeRecRead(test::kNikkei, before), IoStatus::Ok);
  CodeRec stock;
  ASSERT_EQ(CodeRecRead(test::kStock, stock), IoStatus::Ok);

  Listen();
  w->state().level = 0;
  Button(w, "CommandPut")->click();
  EXPECT_EQ(told.size(), 1u);
  CodeRec after;
  ASSERT_EQ(CodeRecRead(test::kGold, after), IoStatus::Ok);
  EXPECT_NE(after.profitRate, "  35");

  w->state().level = 5;
  Button(w, "CommandPut")->click();
  for (int product : {test::kGold, test::kStock}) {
    ASSERT_EQ(CodeRecRead(product, after), IoStatus::Ok);
    EXPECT_EQ(after.profitRate, "  35");
    EXPECT_EQ(after.lossRate, " 120");
    EXPECT_EQ(after.signalFlags, "1");
    EXPECT_EQ(after.signalReverse, "1");
  }
  ASSERT_EQ(CodeRecRead(test::kStock, after), IoStatus::Ok);
  EXPECT_EQ(after.name, stock.name);
  EXPECT_EQ(after.putCall, stock.putCall);
  ASSERT_EQ(CodeRecRead(test::kNikkei, after), IoStatus::Ok);
  EXPECT_EQ(after.profitRate, before.profitRate);
  codes.CodeMarks.assign(codes.CodeMarks.size(), 0);
  delete w;
}

// A click on a trade row puts the cursor on its exit (or its signal while open) and marks
// the signal's date.
TEST_F(SignPanelTest, AClickOnATradeMovesTheCursor) {
  keep("GrphPP11.ComboLine", "移動平均＋ＲＳＩ"_sj);
  keep("GrphPP11.Sign", "86");
  keep("GrphPP11.Seek", "検索終了"_sj);
  FormGrph* w = Open(test::kGold);
  auto* results = Find<QListWidget>(w, "ListSign");
  ASSERT_GE(results->count(), 3);
  const int row = results->count() - 1;  // the oldest trade
  const std::string text = qStringToCp932(results->item(row)->text());
  results->setCurrentRow(row);
  emit results->itemClicked(results->item(row));
  const ChartState& s = w->state();
  const int signal = 20000000 + std::stoi(text.substr(0, 6));
  EXPECT_EQ(s.referenceDate, signal);
  const std::string exit = SignRowChars(text, 67, 6);
  const int expected = exit == "------" ? signal : 20000000 + std::stoi(exit);
  EXPECT_EQ(s.bars.BarDate[static_cast<std::size_t>(s.cursor)], expected);
  EXPECT_GE(s.cursor, s.firstShown);
  EXPECT_LE(s.cursor, s.lastShown);
  delete w;
}

// The automatic search over 100..150 step 50 runs four pairs, lists them and applies the
// best; with no positive run the rates stay as they were.
TEST_F(SignPanelTest, TheAutomaticSearchRunsThePairsAndAppliesTheBest) {
  keep("GrphPP11.ComboLine", "移動平均＋ＲＳＩ"_sj);
  keep("GrphPP11.Sign", "86");
  keep("GrphPP11.Seek", "検索終了"_sj);
  FormGrph* w = Open(test::kGold);
  Find<QCheckBox>(w, "CheckAuto")->click();
  EXPECT_TRUE(Find(w, "PictureAuto")->isVisible());
  for (const char* name : {"TextAutoSaeki_%1", "TextAutoSason_%1"}) {
    const QString n = QString::fromLatin1(name);
    w->findChild<QLineEdit*>(n.arg(0))->setText(QStringLiteral("100"));
    w->findChild<QLineEdit*>(n.arg(1))->setText(QStringLiteral("150"));
    w->findChild<QLineEdit*>(n.arg(2))->setText(QStringLiteral("50"));
  }
  Listen();
  Find<QLineEdit>(w, "TextSaeki_0")->setText(QStringLiteral("77"));
  Button(w, "CommandAuto")->click();
  const std::vector<std::string> table = Items(Find<QListWidget>(w, "ListSign"));
  ASSERT_FALSE(table.empty()) << "the sample's crossing rules trade";
  EXPECT_EQ(Button(w, "CommandAuto")->text(), QStringLiteral("検索開始"));
  EXPECT_FALSE(Button(w, "CommandStop")->isEnabled());
  {
    ASSERT_EQ(table.size(), 7u + 4u);
    const std::optional<SignRun> best = SignSearchBest(table);
    if (best) {
      EXPECT_EQ(Find<QLineEdit>(w, "TextSaeki_0")->text(), QString::number(best->profitRate));
      EXPECT_EQ(Find<QLineEdit>(w, "TextSason_0")->text(), QString::number(best->lossRate));
    } else {
      EXPECT_EQ(Find<QLineEdit>(w, "TextSaeki_0")->text(), QStringLiteral("77"));
      EXPECT_EQ(told.size(), 1u);
    }
  }
  // A step of 0 is refused before anything runs.
  told.clear();
  w->findChild<QLineEdit*>(QStringLiteral("TextAutoSaeki_2"))->setText(QStringLiteral("0"));
  Button(w, "CommandAuto")->click();
  EXPECT_EQ(told.size(), 1u);
  delete w;
}

}  // namespace

namespace {

// 保存 under a new name keeps the chart's words and its condition list as the next
// pattern; entry 0 brings back the product's own settings and an empty list; 削除 asks and
// removes the files.
TEST_F(SignPanelTest, PatternsSaveTheConditionsAndDeleteAfterAsking) {
  FormGrph* w = Open(test::kGold);
  Button(w, "CommandSign")->click();
  auto* head = Find<QLineEdit>(w, "TextHead");
  Find<QComboBox>(w, "ComboCode")->setEditText(QStringLiteral("終値"));
  Find<QComboBox>(w, "ComboData")->setEditText(QStringLiteral("7000"));
  head->setText(QStringLiteral("買い"));
  Button(w, "CommandAdd")->click();
  auto* patterns = Find<QComboBox>(w, "ComboLine");
  const int entries = patterns->count();
  patterns->setEditText(QStringLiteral("私の型"));
  Button(w, "CommandDays_1")->click();
  ASSERT_EQ(patterns->count(), entries + 1);
  EXPECT_EQ(patterns->currentIndex(), entries);
  const std::string sign = test::readFile(nativePath(SignFileName(entries + 1)));
  EXPECT_EQ(sign, "私の型\r\n"_sj + Items(Find<QListWidget>(w, "ListSeek"))[0] + "\r\n");
  const std::string line = test::readFile(nativePath(PatternFileName(entries + 1)));
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 36);

  patterns->setCurrentIndex(0);
  emit patterns->activated(0);
  EXPECT_EQ(Items(Find<QListWidget>(w, "ListSeek")), (std::vector<std::string>{"*"}));
  EXPECT_EQ(w->state().conditions, (std::vector<std::string>{"*"}));

  patterns->setEditText(QStringLiteral("私の型"));
  setMessageHandler([](const MessageRequest& r) { return r.buttons == MbOkCancel ? AnsCancel : AnsOk; });
  Button(w, "CommandDays_0")->click();
  EXPECT_EQ(patterns->count(), entries + 1) << "cancelled";
  setMessageHandler([](const MessageRequest&) { return AnsOk; });
  patterns->setEditText(QStringLiteral("私の型"));
  Button(w, "CommandDays_0")->click();
  EXPECT_EQ(patterns->count(), entries);
  EXPECT_EQ(patterns->currentIndex(), 0);
  EXPECT_FALSE(std::filesystem::exists(nativePath(PatternFileName(entries + 1))));
  EXPECT_FALSE(std::filesystem::exists(nativePath(SignFileName(entries + 1))));
  delete w;
}

}  // namespace
