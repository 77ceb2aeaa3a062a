#include "ChildFrame.h"
#include "Cp932.h"
#include "NativePath.h"
#include "ProgramFixture.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "master/FormSeek.h"
#include "screen/WindowList.h"
#include "settings/CodeTable.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

using namespace zano;
using namespace zano::literals;
using zano::test::CodeEntry;

namespace {

void Put(const std::string& systemName, const std::string& bytes = {}) {
  const std::filesystem::path p = nativePath(systemName);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string Pad(const std::string& text, std::size_t width) { return text + std::string(width - text.size(), ' '); }

class SeekWindows : public zano::test::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    ResetSeek();
    Zano().TradeDate = 20250303;
    CodeEntry gx = CodeEntry::Product("1", "GX10", "ｶﾞｿﾘﾝ");
    gx.label = "GS10";  // the line shows the code, the filter looks at the label
    std::string master;
    for (const CodeEntry& e : {
             CodeEntry::Product("1", "PP11", "東京金"_sj),         // 1
             CodeEntry::Product("2", "GR02", "一般大豆"_sj),       // 2
             CodeEntry::Product("A", "SI10", "日経２２５"_sj),     // 3
             CodeEntry::Product("3", "GM61", "ﾆｭｰﾖｰｸ金"_sj),       // 4
             CodeEntry::Product("8", "CN07", "貴金属市況"_sj),     // 5 news
             CodeEntry::Product("0", "ZZ00", "削除"_sj),           // 6
             CodeEntry::Product("9", "NW01", "ﾆｭｰｽ"_sj),           // 7
             CodeEntry{},                                           // 8 empty place
             CodeEntry::Product("8", "RB01", "ゴム市況"_sj),        // 9 first RB01: not listed
             CodeEntry::Product("1", "RB01", "ゴム"_sj),            // 10 its label was seen
             CodeEntry::Product("1", "GR02", "重複"_sj),            // 11 label seen in 2
             gx,                                                    // 12
             CodeEntry::Product("4", "1301", "極洋"_sj),            // 13
             CodeEntry::Product("4", "2914", "日本たばこ産業"_sj),  // 14
         })
      master += zano::test::CodeRecord(e);
    Put("DATA\\CODE0000.DEF", master);
    ASSERT_EQ(CodeTableLoad(false), 14);
    // A broker's initial list (with a code the master lacks) and broker 3's own list.
    Put("KOZA$$13\\CODE0000.DEF", "GR02\r\nXX99\r\nPP11\r\n");
    Put("KOZA$$13\\CODE0003.DEF", "SI10\r\n");
    // Stock prices for the working year: 1332 has no name in the master; 1305 only
    // has an older year.
    for (const char* f : {"1000\\13012025.DBF", "1000\\13322025.DBF", "2000\\29142025.DBF", "1000\\13052024.DBF"})
      Put(std::string("HOST\\CORP\\") + f);
  }
  void TearDown() override {
    ResetSeek();
    ProgramFixture::TearDown();
  }
};

QStringList Shown(QWidget& form) {
  QStringList rows;
  auto* list = form.findChild<QListWidget*>("List1");
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text().left(4);
  return rows;
}

QString Line(const std::string& cp932) { return cp932ToQString(cp932); }

}  // namespace

TEST_F(SeekWindows, EdgeCases) {
  struct Case {
    const char* what;
    std::string folder;
    int broker;
    std::string code;        // handed to the window: its code filter
    std::string name;        // typed as the name filter
    int click;               // row clicked before sCODE is typed, -1 none
    std::optional<std::string> typed;  // then typed into sCODE
    const char* button;      // pressed last; "" double-clicks row `click`
    QStringList rows;        // the lines' first four characters
    std::string result;      // what the dialog returns
    int seekResult;          // SeekResult afterwards (it is 77 before)
    std::string first = {};  // the exact first line, when given
  } cases[] = {
      {"every label once, groups 0 8 9 left out", "", 0, "", "", -1, {}, "CommandCode",
       {"PP11", "GR02", "SI10", "GM61", "GX10", "1301", "2914"}, "PP11", 1,
       "PP11  " + Pad("東京金"_sj, 24) + "  " + "通産"_sj + "      1"},
      {"other groups get blank ministry", "", 0, "GM", "", -1, {}, "CommandCode", {"GM61"}, "GM61", 4,
       "GM61  " + Pad("ﾆｭｰﾖｰｸ金"_sj, 24) + "  " + "　　"_sj + "      4"},
      {"two characters anywhere in the label", "", 0, "R0", "", -1, {}, "CommandCode", {"GR02"}, "GR02", 2},
      {"the label filters, the code shows", "", 0, "10", "", -1, {}, "CommandCode", {"SI10", "GX10"}, "SI10", 3},
      {"name filter", "", 0, "", "金"_sj, -1, {}, "CommandCode", {"PP11", "GM61"}, "PP11", 1},
      {"OK takes the first line starting with sCODE", "", 0, "", "", 3, "GR", "CommandCode",
       {"PP11", "GR02", "SI10", "GM61", "GX10", "1301", "2914"}, "GR02", 2},
      {"OK takes the selected line when it starts with sCODE", "", 0, "", "", 3, "G", "CommandCode",
       {"PP11", "GR02", "SI10", "GM61", "GX10", "1301", "2914"}, "GM61", 4},
      {"no line starts with sCODE: cleared, stays open", "", 0, "", "", -1, "QQ", "CommandCode",
       {"PP11", "GR02", "SI10", "GM61", "GX10", "1301", "2914"}, "", 77},
      {"double click", "", 0, "", "", 4, {}, "", {"PP11", "GR02", "SI10", "GM61", "GX10", "1301", "2914"}, "GX10",
       12},
      {"Cancel keeps SeekResult", "", 0, "", "", 1, {}, "Command3",
       {"PP11", "GR02", "SI10", "GM61", "GX10", "1301", "2914"}, "", 77},
      {"broker without a list: the initial one, unknown code skipped", "KOZA$$13\\", 5, "", "", -1, {},
       "CommandCode", {"GR02", "PP11"}, "GR02", 0, "GR02  " + Pad("一般大豆"_sj, 24) + "  " + "農水"_sj},
      {"broker's own list", "KOZA$$13\\", 3, "", "", -1, {}, "CommandCode", {"SI10"}, "SI10", 0},
      {"broker list filtered by label", "KOZA$$13\\", 0, "P", "", -1, {}, "CommandCode", {"PP11"}, "PP11", 0},
      {"stocks of the working year", "KOZA$$15\\", 0, "", "", -1, {}, "CommandCode", {"1301", "1332", "2914"},
       "1301", 0, "1301  " + Pad("極洋"_sj, 24)},
      {"a stock without a name", "KOZA$$16\\", 0, "133", "", -1, {}, "CommandCode", {"1332"}, "1332", 0,
       "1332  "},
      {"a stock without a name is left out by a name", "KOZA$$17\\", 0, "13", "極"_sj, -1, {}, "CommandCode",
       {"1301"}, "1301", 0},
      {"any other folder lists nothing", "KOZA$$14\\", 0, "", "", -1, {}, "Command3", {}, "", 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Seek().SeekResult = 77;
    QStringList rows;
    QString first;
    const DialogHandler previous = setDialogHandler([&](QDialog& d) {
      d.findChild<QLineEdit*>("TextNAME")->setText(cp932ToQString(c.name));
      d.findChild<QPushButton*>("CommandSEEK")->click();
      rows = Shown(d);
      auto* list = d.findChild<QListWidget*>("List1");
      if (list->count() > 0) first = list->item(0)->text();
      auto* sCODE = d.findChild<QLineEdit*>("sCODE");
      if (c.click >= 0) {
        list->setCurrentRow(c.click);
        EXPECT_EQ(sCODE->text(), list->item(c.click)->text().left(4));
      }
      if (c.typed) sCODE->setText(cp932ToQString(*c.typed));
      if (*c.button) {
        d.findChild<QPushButton*>(c.button)->click();
      } else {
        emit list->itemDoubleClicked(list->item(c.click));
      }
      if (d.result() == QDialog::Accepted || std::string(c.button) == "Command3") return d.result();
      EXPECT_TRUE(sCODE->text().isEmpty());  // OK found no line: the window stays
      d.findChild<QPushButton*>("Command3")->click();
      return d.result();
    });
    EXPECT_EQ(SeekDialog(c.code, c.folder, c.broker), c.result);
    setDialogHandler(previous);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(Seek().SeekResult, c.seekResult);
    if (!c.first.empty()) {
      EXPECT_EQ(first, Line(c.first));
    }
  }
}

TEST_F(SeekWindows, StockSearchRunsWhenActivated) {
  SeekCorpShow("1000");
  FormSeekCorp* form = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* f = dynamic_cast<FormSeekCorp*>(w)) form = f;
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(WinList().WindowTitles, std::vector<std::string>{"株式検索 #SeekCorp 0"_sj});
  // A second window for another group leaves this one's group alone.
  Seek().SeekCorpGroup = "2000";
  form->activateWindow();
  for (int i = 0; i < 100 && !form->isActiveWindow(); ++i) QApplication::processEvents();
  ASSERT_TRUE(form->isActiveWindow());
  EXPECT_EQ(Shown(*form), (QStringList{"1301", "1332"}));

  form->findChild<QLineEdit*>("sCODE")->setText("1332");
  form->findChild<QPushButton*>("CommandCode")->click();
  EXPECT_EQ(Seek().SeekCorpCode, "1332");
  EXPECT_TRUE(WinList().WindowTitles.empty());
  EXPECT_FALSE(Reg().RegGet("SeekCorp.Top").empty());
}

// Opened from the product menu as a child of the frame, the stock search leaves the frame's
// status line on what is so: "読込中" of its load gives way once the list is filled, and a
// group without stocks says that nothing was found (before, "読込中" stood for good over an
// empty list). The user's next step, a search that finds stocks, clears it.
TEST_F(SeekWindows, TheStatusLineSaysWhatTheSearchFound) {
  std::string status;
  WinList().ShowStatus = [&](const std::string& text) { status = text; };
  const std::string none = "該当する銘柄はありません"_sj;
  const struct {
    const char* group;
    int lines;
    std::string says;
  } cases[] = {{"2000", 1, ""}, {"3000", 0, none}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    zano::test::ChildFrame frame;
    SeekCorpShow(c.group);
    zano::test::ChildFrame::Settle();
    auto* form = dynamic_cast<FormSeekCorp*>(frame.ActiveForm());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(static_cast<int>(Shown(*form).size()), c.lines);
    EXPECT_EQ(status, c.says);
    // 検索開始 with a code of the group that has none: nothing found, and said so.
    form->findChild<QLineEdit*>("TextCODE")->setText("8");
    form->findChild<QPushButton*>("CommandSEEK")->click();
    EXPECT_TRUE(Shown(*form).isEmpty());
    EXPECT_EQ(status, none);
    form->findChild<QLineEdit*>("TextCODE")->clear();
    form->findChild<QPushButton*>("CommandSEEK")->click();
    EXPECT_EQ(status, c.says);
  }
  WinList().ShowStatus = nullptr;
}
