// The news windows offscreen: the list window's keys and its closing while it reads, and
// the item window's texts and output.
#include "ChildFrame.h"
#include "NewsFixture.h"
#include "SysFile.h"
#include "TestSupport.h"
#include "news/FormInfo.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

namespace zano::test {
namespace {

// The tests play the user: Choose selects rows, InfoKey and InfoLineKey pass in key codes, and
// ScriptedMessages answers the boxes, so it must exist before the key that raises one. A list
// window is either made by Open, which calls InfoGot directly, or opened by InfoShow inside a
// ChildFrame, where Settle lets the activation do the reading. Results are read from List and
// Lines, from child widgets found by object name, from WinList and from the files below the store.
const KeyCodeRec& K = KeyCodes;

class FormInfoTest : public NewsFixture {
 protected:
  // Four items of CN07 in both kinds of storage: the March one is a database row, the others are
  // text files. Newest first they are rows 0 to 3, namely 20070301.001, 20070201.002, 20070201.001
  // and 20070115.001, and the tests choose by these row numbers.
  void SetUp() override {
    NewsFixture::SetUp();
    Database("HOST\\INFO\\INFO0703.MDB", {{"CN07", "2007-03-01 00:00:01", "三月一日", "a\r\nb"}});
    Text("CN07", "20070201.001", "二月一日の一"_sj, {"本文一"_sj});
    Text("CN07", "20070201.002", "二月一日の二"_sj, {"本文二"_sj});
    Text("CN07", "20070115.001", "一月"_sj);
  }
  void TearDown() override {
    // Item windows opened by a key belong to no variable of a test, so they are deleted here
    // before the base class tears down. The list of top-level widgets is a copy, so deleting a
    // window does not disturb the loop over it.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->inherits("QWidget") && (w->objectName() == "FormInfo" || w->objectName() == "FormInfoLine")) delete w;
    NewsFixture::TearDown();
  }
  // A list window as it is after its first activation.
  std::unique_ptr<FormInfo> Open(int level, const std::string& codes = "CN07", int date = 20070315) {
    auto form = std::make_unique<FormInfo>(level, codes, date);
    // The unique_ptr owns the window; if closing deleted it too, it would be freed twice.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->resize(600, 400);
    form->Tag = "False";
    form->InfoGot();
    return form;
  }
  static void Choose(FormInfo& form, const std::vector<int>& rows) {
    auto* info1 = form.findChild<QListWidget*>("Info1");
    // Reading the list leaves row 0 selected, which would otherwise be added to every choice.
    info1->clearSelection();
    for (int r : rows) info1->item(r)->setSelected(true);
  }
  static std::vector<FormInfoLine*> ItemWindows() {
    std::vector<FormInfoLine*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* f = dynamic_cast<FormInfoLine*>(w)) out.push_back(f);
    return out;
  }
};

TEST_F(FormInfoTest, ListsAndRegisters) {
  auto form = Open(5);
  EXPECT_EQ(form->List().keys, (std::vector<std::string>{"20070301.001", "20070201.002", "20070201.001",
                                                          "20070115.001"}));
  auto* info1 = form->findChild<QListWidget*>("Info1");
  ASSERT_EQ(info1->count(), 4);
  EXPECT_EQ(info1->item(1)->text(), QStringLiteral("070201  二月一日の二"));
  EXPECT_TRUE(info1->item(0)->isSelected());
  EXPECT_EQ(WinList().WindowTitles.front(), "市況一覧(貴金属市況) #Info CN07"_sj);
  // The name comes from the window's date 20070315, not from the date of an item.
  EXPECT_EQ(form->OutputFile(), "CONV\\INFO070315.TXT");
}

// Opened through the frame's opener inside the frame that has the focus already, the
// window reads its list on its first activation, at its first size.
TEST_F(FormInfoTest, OpeningInTheFrameReadsTheList) {
  Zano().RightsLevel = 5;
  ChildFrame frame;
  InfoShow(5, "CN07", 20070315);
  ChildFrame::Settle();
  auto* form = dynamic_cast<FormInfo*>(frame.ActiveForm());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->findChild<QListWidget*>("Info1")->count(), 4);
  EXPECT_EQ(form->windowTitle(), QStringLiteral("貴金属市況"));
  // Its first inside size, cut to what the frame's area leaves inside the sub-window.
  const QMargins m = ChildFrame::SubOf(form)->contentsMargins();
  const QSize room = frame.area()->viewport()->size() - QSize(m.left() + m.right(), m.top() + m.bottom());
  // boundedTo takes the smaller width and the smaller height separately, so one side may be cut
  // while the other keeps its 560 or 350.
  EXPECT_EQ(form->size(), QSize(560, 350).boundedTo(room));
}

// A code's folder that fails as it is listed (here in February's month) is said once the
// list is read, with the items it could read: never a shorter list taken for all there is.
TEST_F(FormInfoTest, AFolderThatCannotBeListedIsSaid) {
  Zano().RightsLevel = 5;
  ChildFrame frame;
  ScriptedMessages boxes({AnsOk});
  // The folder's own opening for February is the first operation below it.
  ArmFileFault(store.path("HOST\\INFO\\CN07"), 1, FileFault::Eio);
  InfoShow(5, "CN07", 20070315);
  ChildFrame::Settle();
  // Disarming ends the fault before the checks and tells whether it was met at all; without that a
  // full list would be no proof.
  const FileFaultReport report = DisarmFileFault();
  ASSERT_TRUE(report.fired);
  auto* form = dynamic_cast<FormInfo*>(frame.ActiveForm());
  ASSERT_NE(form, nullptr);
  // Both February files are lost. The March item comes from the database outside the failing
  // folder, and January is listed by a later operation than the one that fails.
  EXPECT_EQ(form->findChild<QListWidget*>("Info1")->count(), 2);  // March and January
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("CN07")));
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("を読めません")));
}

TEST_F(FormInfoTest, RightsAndConfirmationGateDeleting) {
  {
    auto form = Open(0);
    Choose(*form, {1});
    ScriptedMessages boxes({AnsOk});
    // Row 1 is chosen and could be deleted, so it is the level alone that stops both keys, and
    // each shows its own box.
    form->InfoKey(K.F3, 0);
    form->InfoKey(K.F5, 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("この機能を使う権限がありません。"));
    EXPECT_EQ(form->List().keys.size(), 4u);
  }
  auto form = Open(1);
  Choose(*form, {0, 1});
  {
    ScriptedMessages boxes({AnsNo});
    // The letter d asks the same question as F3; the answer No must leave all four items.
    form->InfoKey('d', 0);
    EXPECT_EQ(form->List().keys.size(), 4u);
  }
  ScriptedMessages boxes({AnsYes});
  form->InfoKey(K.F3, 0);
  EXPECT_EQ(boxes.shown.at(0).text, QStringLiteral("選択した記事を削除します。よろしいですか？"));
  EXPECT_EQ(form->List().keys, (std::vector<std::string>{"20070201.001", "20070115.001"}));
  EXPECT_EQ(form->findChild<QListWidget*>("Info1")->count(), 2);
  EXPECT_FALSE(std::filesystem::exists(store.path("HOST\\INFO\\CN07\\20070201.002")));
  // Rows 0 and 1 cover both kinds of storage. The text item loses its file, while the database
  // file stays even though its only item has left the list.
  EXPECT_TRUE(std::filesystem::exists(store.path("HOST\\INFO\\INFO0703.MDB")));
}

TEST_F(FormInfoTest, SwapAsksForTwoItemsOfOneDay) {
  auto form = Open(1);
  ScriptedMessages boxes({AnsOk, AnsOk});
  Choose(*form, {1});
  form->InfoKey(K.F5, 0);
  // Two items are chosen this time, but one is from February and the other from January, so the
  // second message comes instead of the first.
  Choose(*form, {1, 3});
  form->InfoKey(K.F5, 0);
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("記事を２つ選択してください。"));
  EXPECT_EQ(boxes.shown[1].text, QStringLiteral("同じ日付の記事を２つ選択してください。"));
  // Rows 1 and 2 are both of 20070201. The swap needs no confirmation, and row 1 then shows the
  // headline that stood in row 2.
  Choose(*form, {1, 2});
  form->InfoKey(K.F5, 0);
  EXPECT_EQ(form->findChild<QListWidget*>("Info1")->item(1)->text(), QStringLiteral("070201  二月一日の一"));
}

TEST_F(FormInfoTest, OutputWritesMixedChoice) {
  auto form = Open(1);
  // Row 2 is chosen before row 0, yet the file has the March item first: this output follows the
  // list and not the order of choosing.
  Choose(*form, {2, 0});
  form->InfoKey(K.F7, 0);
  // A database item has an empty line between headline and data, a text item has none. One
  // asterisk line closes an item and the label of the next follows directly.
  const std::string golden = "(CN07)070301\r\n*\r\n"_sj + "三月一日"_sj + "\r\n\r\na\r\nb\r\n*\r\n" +
                             "(CN07)070201\r\n*\r\n" + "二月一日の一"_sj + "\r\n" + "本文一"_sj + "\r\n*\r\n";
  EXPECT_EQ(store.read("CONV\\INFO070315.TXT"), golden);
  // The edit menu's copy: a database item's text without its headline, a text file whole;
  // the choice is cleared.
  EXPECT_EQ(form->EditCopy().text, "(CN07)070301\r\n*\r\na\r\nb\r\n*\r\n(CN07)070201\r\n*\r\n"_sj + "二月一日の一"_sj +
                                       "\r\n" + "本文一"_sj + "\r\n*\r\n");
  EXPECT_EQ(form->List().chosen, 0);
  EXPECT_TRUE(form->EditCopy().text.empty());
  // At level 0 nothing is written.
  auto low = Open(0);
  // A fresh window has row 0 selected, so there is something to write, and the unchanged file
  // shows that the level prevented it.
  low->InfoKey(K.F7, 0);
  EXPECT_EQ(store.read("CONV\\INFO070315.TXT"), golden);
}

TEST_F(FormInfoTest, ItemsPastTwoHundredStayOutOfTheItemWindow) {
  // The number is padded to three digits, 7 to 007 and 45 to 045, as the keys of items require.
  for (int i = 1; i <= 202; ++i) Text("CN13", "20070110." + std::string(i < 10 ? "00" : i < 100 ? "0" : "") +
                                                  std::to_string(i), "記事"_sj);
  auto form = Open(1, "CN13");
  ASSERT_EQ(form->List().keys.size(), 202u);
  Choose(*form, {201, 0});  // the oldest item is entry 202
  form->InfoKey(K.F1, 0);
  const auto windows = ItemWindows();
  ASSERT_EQ(windows.size(), 1u);
  std::vector<std::string> labels;
  // Only label lines begin with a bracket. These items consist of a headline alone, so no line is
  // empty and front() has a character to look at.
  for (const std::string& l : windows[0]->Lines())
    if (l.front() == '(') labels.push_back(l);
  // Two items were chosen but a single label appears. Both have the same date, so it is the count
  // that shows the entry past the limit was dropped.
  EXPECT_EQ(labels, (std::vector<std::string>{"(CN13)070110"}));
}

TEST_F(FormInfoTest, ArrowsStepThroughCodes) {
  // The codes are packed without a separator, four characters each: PP11 and then CN13.
  auto form = Open(1, "PP11CN13");
  auto* head = form->findChild<QLabel*>("LabelHead");
  form->InfoKey(K.Right, 1);  // Shift: back round to the last related code
  EXPECT_EQ(form->List().shownCode, "CN13");
  EXPECT_TRUE(head->text().contains(QStringLiteral("※穀物市況")));
  form->InfoKey(K.Left, 0);
  EXPECT_EQ(form->List().shownCode, "CN13");
  // A plain arrow can arrive at the same code as Shift did, but without the mark ※, so code and
  // mark are checked separately.
  EXPECT_FALSE(head->text().contains(QStringLiteral("※")));
  form->InfoKey(K.Left, 1);
  EXPECT_EQ(form->List().shownCode, "PP11");
  form->InfoKey(K.Right, 0);
  EXPECT_EQ(form->List().shownCode, "CN07");
  // Stepping to another code also reads its list anew, here the four items from SetUp.
  EXPECT_EQ(form->List().keys.size(), 4u);
}

TEST_F(FormInfoTest, ClosingWhileReadingClosesAfterTheMonth) {
  // Unlike in Open, the window keeps its deletion on close, so it is made with new and watched
  // through a QPointer.
  auto* form = new FormInfo(1, "CN07", 20070315);
  form->Tag = "False";
  QPointer<FormInfo> alive(form);
  bool sawReading = false;
  // The timer can fire only while InfoGot lets events run, which puts the close in the middle of
  // the reading.
  QTimer::singleShot(0, form, [&] {
    sawReading = form->Reading();
    form->close();
  });
  form->InfoGot();
  EXPECT_TRUE(sawReading);
  // Deletion on close is a posted event, and no event loop runs here to deliver it, so it is sent
  // by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  EXPECT_TRUE(WinList().WindowForms.empty());
}

TEST_F(FormInfoTest, ItemWindowShowsChoiceInOrderAndAppendsOutput) {
  InfoLineArgs a;
  a.level = 1;
  a.record = CodeIndex("CN07");
  a.date = 20070315;
  // The items are counted from 1, hence one element more than the limit; entry 0 of the keys stays
  // empty.
  a.keys.assign(kInfoLineItems + 1, "");
  a.marks.assign(kInfoLineItems + 1, 0);
  a.keys[1] = "20070301.001", a.marks[1] = 2;
  a.keys[2] = "20070201.001", a.marks[2] = 3;
  a.keys[3] = "20070115.001", a.marks[3] = 1;
  a.keys[4] = "20070116.001", a.marks[4] = 4;  // no such item
  // Entry 0 of the marks holds how many items are chosen. The other marks give the place of each
  // in the window: January has 1 and comes first, then March with 2, February with 3 and the
  // missing item with 4.
  a.marks[0] = 4;
  FormInfoLine form(a);
  form.setAttribute(Qt::WA_DeleteOnClose, false);
  const std::vector<std::string> lines = form.Lines();
  const std::vector<std::string> expected = {
      "(CN07)070115", "*", "一月"_sj, "*", "(CN07)070301", "*", "三月一日"_sj, "", "a", "b", "*",
      "(CN07)070201", "*", "二月一日の一"_sj, "本文一"_sj, "*", "(CN07)070116", "*", "*"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(WinList().WindowTitles.front(), "市況内容(貴金属市況) #InfoLine CN07"_sj);
  form.InfoLineKey(K.F7, 0);
  form.InfoLineKey(K.F7, 0);
  // The second key press must add to the file and not replace it, so the same text is expected
  // twice.
  std::string once;
  for (const std::string& l : expected) once += l + "\r\n";
  EXPECT_EQ(store.read("CONV\\INFO070315.TXT"), once + once);
}

}  // namespace
}  // namespace zano::test
