// The product menu window inside the frame: opened by the frame's load, keys reaching
// it whichever control has the focus, and what it hands back to the frame when it goes.
#include "../FrameFixture.h"
#include "main/MDIZano.h"
#include "menu/FormMenu.h"
#include "ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zano;
using namespace zano::test;

namespace {

class ProductMenuWindow : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    for (const char* name : {"FUN.DEF", "MSG.DEF"})
      std::filesystem::copy_file(std::filesystem::path(ZANO_DATA_DIR) / name, store->root() / name);
    store->write(Env().MenuDir + "MENU0000.DEF", "貴金属              \r\n"_sj);
    store->write(Env().MenuDir + "MENU-001.DEF", "なし\r\n"_sj);
    frame = Make<MDIZano>();
    frame->show();
  }
  void TearDown() override {
    frame.reset();
    FrameFixture::TearDown();
  }

  FormMenu* Menu() const { return frame->ProductMenu(); }

  std::unique_ptr<MDIZano> frame;
};

TEST_F(ProductMenuWindow, KeysReachTheMenuWhicheverControlHasTheFocus) {
  FormMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  ProcMENU& m = menu->model();
  EXPECT_EQ(m.pages.size(), 1u);
  // Both lines are drawn across the window once it is shown.
  const std::string msg = menu->MsgLineCells().RowText(1);
  EXPECT_EQ(msg.substr(5, 4), "ﾁｬｰﾄ"_sj);
  EXPECT_NE(msg.find("周期"_sj), std::string::npos);
  EXPECT_EQ(msg.substr(61, 8), "PP11日足"_sj);
  EXPECT_NE(menu->FunLineCells().RowText(1).find("帳票"_sj), std::string::npos);
  EXPECT_EQ(m.items[0].caption, " " + "東京金"_sj + std::string(18, ' ') + "PP11");
  EXPECT_TRUE(m.items[0].cursor);
  // Typed into the page list, the characters still build the typed code.
  QWidget* pages = menu->findChild<QListWidget*>("Menu1");
  pages->setFocus();
  QTest::keyClicks(pages, "pp12");
  EXPECT_EQ(m.typedCode, "PP12");
  QTest::keyClick(pages, Qt::Key_Return);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "GrphShow 1 0 '' 0 2 20240610 1 2");
  EXPECT_EQ(m.typedCode, "PP12");  // a command leaves the resolved code
  // F10 switches the key set, and a click on an item moves the cursor there.
  QTest::keyClick(menu, Qt::Key_F10);
  EXPECT_EQ(m.keySet, 2);
  QTest::mouseClick(menu->findChild<QLabel*>("Label1_3"), Qt::LeftButton);
  EXPECT_EQ(m.row, 2);
  EXPECT_EQ(m.column, 2);
  EXPECT_EQ(m.typedCode, "CN07");
  EXPECT_TRUE(m.items[3].cursor);
  EXPECT_FALSE(m.items[0].cursor);
}

// A capital letter: the key line shows the Shift set while Shift is down and the plain set
// once it is let go, although the system reports the release of Shift with Shift still down.
TEST_F(ProductMenuWindow, TheKeyLineLeavesTheShiftSetWithTheShiftKey) {
  FormMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  QWidget* pages = menu->findChild<QListWidget*>("Menu1");
  pages->setFocus();
  const std::string plain = menu->FunLineCells().RowText(1);
  QTest::keyPress(pages, Qt::Key_Shift, Qt::ShiftModifier);
  const std::string shifted = menu->FunLineCells().RowText(1);
  EXPECT_NE(shifted, plain);
  QTest::keyClick(pages, Qt::Key_P, Qt::ShiftModifier);
  QTest::keyRelease(pages, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_EQ(menu->FunLineCells().RowText(1), plain);
}

// A page renamed in the editor shows its new name in the menu, though the count of pages
// stays the same.
TEST_F(ProductMenuWindow, ARenamedPageShowsItsNewName) {
  FormMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  auto* pages = menu->findChild<QListWidget*>("Menu1");
  ASSERT_EQ(pages->count(), 1);
  EXPECT_TRUE(pages->item(0)->text().startsWith(QStringLiteral("貴金属")));
  Zano().RightsLevel = Zano().LoginLevel = 5;
  // The editor (F10, F7) saves the page under another name.
  menu->model().hooks.Editor = [this](int, int, int) {
    store->write(Env().MenuDir + "MENU0000.DEF", "非鉄金属            \r\n"_sj);
    return 1;
  };
  QTest::keyClick(pages, Qt::Key_F10);
  QTest::keyClick(pages, Qt::Key_F7);
  EXPECT_TRUE(pages->item(0)->text().startsWith(QStringLiteral("非鉄金属")));
}

// The editor shows the environment file on the status line while it is open; once it
// closes, the line shows the environment's title again, as the menu does.
TEST_F(ProductMenuWindow, TheStatusLineShowsTheTitleAgainAfterTheEditor) {
  FormMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  auto* panel = frame->findChild<QLabel*>("Panel_1");
  ASSERT_NE(panel, nullptr);
  Env().Title = "テスト環境"_sj;
  const QString title = QStringLiteral("テスト環境");
  Zano().RightsLevel = Zano().LoginLevel = 5;
  QString whileOpen;
  int shown = 0;
  ScriptedDialogs editor([&](QDialog& d) {
    ++shown;
    d.show();
    whileOpen = panel->text();
    return 0;
  });
  auto* pages = menu->findChild<QListWidget*>("Menu1");
  QTest::keyClick(pages, Qt::Key_F10);
  QTest::keyClick(pages, Qt::Key_F7);
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(whileOpen, cp932ToQString(Env().EnvFile.substr(0, Env().EnvFile.find(','))));
  EXPECT_EQ(panel->text(), title);
  QApplication::processEvents();
  EXPECT_EQ(panel->text(), title);
}

TEST_F(ProductMenuWindow, CloseClearsMarksFirstThenHandsTheFrameItsDateBarBack) {
  FormMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(frame->findChild<QWidget*>("PictureDate")->isVisibleTo(frame.get()));
  Select(2);
  auto* close = menu->findChild<QPushButton*>("CommandEsc_1");
  close->click();
  EXPECT_EQ(Codes().CodeMarks[0], 0);
  EXPECT_EQ(Codes().CodeMarks[1], 0);
  ASSERT_NE(Menu(), nullptr);

  // Without marks 閉じる asks whether to end; "No" closes only the menu.
  Zano().TradeDate = 20240611;
  {
    ScriptedMessages boxes({AnsNo});
    close->click();
    ASSERT_EQ(boxes.shown.size(), 1u);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Menu(), nullptr);
  EXPECT_FALSE(frame->Item("MenuLineMenu_0")->isChecked());
  EXPECT_TRUE(frame->findChild<QWidget*>("PictureDate")->isVisibleTo(frame.get()));
  EXPECT_EQ(frame->findChild<QLineEdit*>("DateText")->text(), "20240611");
  EXPECT_EQ(Reg().RegGet("Hand.WindowState"), "2");
  EXPECT_TRUE(WinList().WindowForms.empty());

  // Tool-bar button 9 brings it back for this run, without storing the choice.
  frame->findChild<QToolButton*>("Toolbar1_9")->click();
  ASSERT_NE(Menu(), nullptr);
  EXPECT_TRUE(frame->Item("MenuLineMenu_0")->isChecked());
  EXPECT_EQ(Reg().RegGet("Zano.MenuLineMenu000"), "");
  EXPECT_EQ(WinList().WindowTitles.front(), "標準メニュー #Menu 0"_sj);
}

}  // namespace

namespace {

class ProductMenuEdit : public ProductMenuWindow {
 protected:
  void SetUp() override {
    ProductMenuWindow::SetUp();
    frame->resize(1000, 800);  // room for the texts list below the news list
    old = setClipboardSeam({[this] { return clip; }, [this](const QString& t) { clip = t; },
                            [this](const QImage& i) { image = i; }});
  }
  void TearDown() override {
    setClipboardSeam(old);
    ProductMenuWindow::TearDown();
  }
  QString clip = QStringLiteral("before");
  QImage image;
  ClipboardSeam old;
};

TEST_F(ProductMenuEdit, CopyTakesTheNewsTextsByTheFocusedList) {
  store->write(Env().InfoDir + "CN07\\20240607.001", "金が続伸\r\n本文一\r\n"_sj);
  store->write(Env().InfoDir + "CN07\\20240610.001", "金が反落\r\n本文二\r\n"_sj);
  FormMenu* menu = Menu();
  ASSERT_NE(menu, nullptr);
  QTest::mouseClick(menu->findChild<QLabel*>("Label1_3"), Qt::LeftButton);  // CN07, a news item
  auto* menu3 = menu->findChild<QListWidget*>("Menu3");
  auto* list1 = menu->findChild<QListWidget*>("List1");
  ASSERT_EQ(menu3->count(), 2);
  EXPECT_EQ(menu3->item(0)->text(), QStringLiteral("240610  金が反落"));
  menu3->item(0)->setSelected(true);
  menu3->item(1)->setSelected(true);
  ASSERT_EQ(list1->count(), 10);
  ASSERT_TRUE(list1->isVisible());
  EXPECT_EQ(list1->item(0)->text(), QStringLiteral("(CN07)240610"));  // in the news list's order

  // Anything but the two lists copies nothing and leaves the clipboard as it was.
  menu->findChild<QListWidget*>("Menu1")->setFocus();
  frame->Item("MenuEditCopy")->trigger();
  EXPECT_EQ(clip, "before");
  // The news list focused: every text line, chosen or not.
  menu3->setFocus();
  frame->Item("MenuEditCopy")->trigger();
  EXPECT_EQ(clip.count("\r\n"), 10);
  EXPECT_TRUE(clip.startsWith(QStringLiteral("(CN07)240610\r\n*\r\n金が反落\r\n本文二\r\n*\r\n(CN07)240607")));
  // The texts list focused: its chosen lines only, and the choice is cleared.
  list1->setFocus();
  list1->item(2)->setSelected(true);
  list1->item(7)->setSelected(true);
  frame->Item("MenuPopCopy")->trigger();
  EXPECT_EQ(clip, QStringLiteral("金が反落\r\n金が続伸\r\n"));
  EXPECT_TRUE(list1->selectedItems().isEmpty());
}

TEST_F(ProductMenuEdit, ScreenCopyByTheActiveWindowsState) {
  auto* sub = qobject_cast<QMdiSubWindow*>(Menu()->parentWidget());
  ASSERT_NE(sub, nullptr);
  frame->mdiArea()->setActiveSubWindow(sub);
  sub->showMinimized();
  frame->Item("MenuEditHard")->trigger();
  EXPECT_TRUE(image.isNull());
  sub->showNormal();
  sub->resize(400, 300);
  frame->Item("MenuEditHard")->trigger();
  EXPECT_EQ(image.size() / image.devicePixelRatio(), QSize(400, 300));
  sub->showMaximized();
  frame->Item("MenuEditHard")->trigger();
  EXPECT_EQ(image.size() / image.devicePixelRatio(), frame->size());
}

// The product menu over files it could not have written. Each case writes the menu's
// files, then makes the frame, whose load opens the menu.
class ProductMenuOverDamage : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    for (const char* name : {"FUN.DEF", "MSG.DEF"})
      std::filesystem::copy_file(std::filesystem::path(ZANO_DATA_DIR) / name, store->root() / name);
    store->write(Env().MenuDir + "MENU0000.DEF", "貴金属              \r\n"_sj);
    store->write(Env().MenuDir + "MENU-001.DEF", "なし\r\n"_sj);
  }
  void TearDown() override {
    frame.reset();
    FrameFixture::TearDown();
  }
  void Open() {
    frame = Make<MDIZano>();
    frame->show();
    QApplication::processEvents();
  }
  // The windows the keys opened for a product.
  std::vector<std::string> Opened() const {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      for (const char* opener : {"GrphShow", "ListShow", "RegsShow", "RateShow", "SortShow", "ContShow", "InfoShow"})
        if (c.rfind(opener, 0) == 0) out.push_back(c);
    return out;
  }

  std::unique_ptr<MDIZano> frame;
};

// With the page names unreadable the menu says so and shows no item; no key then acts on
// an item of the page it does not show (the first product's chart, which the user never
// saw, opened on Space and Enter).
TEST_F(ProductMenuOverDamage, AMenuThatCouldNotReadItsPagesLeavesNothingForAKey) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a record of NULs", std::string(22, '\0')},
      {"cut by one byte", "貴金属              \r"_sj},
      {"a name with control bytes", "貴金属\x01\x01            \r\n"_sj},
      {"a record without its CR LF", std::string(22, 'A')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store->write(Env().MenuDir + "MENU0000.DEF", c.bytes);
    calls.clear();
    ScriptedMessages boxes({AnsOk, AnsOk, AnsOk});
    Open();
    FormMenu* menu = frame->ProductMenu();
    ASSERT_NE(menu, nullptr);
    ProcMENU& m = menu->model();
    EXPECT_TRUE(m.pages.empty());
    for (const MenuItemView& item : m.items) EXPECT_TRUE(item.caption.empty());
    bool told = false;
    for (const MessageRequest& r : boxes.shown) told = told || r.text.contains(QStringLiteral("MENU0000.DEF"));
    EXPECT_TRUE(told);
    QWidget* pages = menu->findChild<QListWidget*>("Menu1");
    pages->setFocus();
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_F2, Qt::Key_F3}) QTest::keyClick(pages, key);
    EXPECT_TRUE(Opened().empty()) << Opened().front();
    EXPECT_EQ(Codes().CodeMarks[0], 0);
    // A code the user types is still opened.
    QTest::keyClicks(pages, "pp12");
    QTest::keyClick(pages, Qt::Key_Return);
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened().front(), "GrphShow 1 0 '' 0 2 20240610 1 2");
    frame.reset();
  }
}

// The frame's load over an indicator list with a line whose number does not read: the
// list is told as damaged once, and the line's caption is not listed, so no chart opens
// the contract-month page under it.
TEST_F(ProductMenuOverDamage, TheFramesLoadTellsADamagedIndicatorLine) {
  store->write(Env().DataDir + "GRPH0000.DEF", "0,1,0,0,限月\r\nxx,1,1,1,壊れた指標\r\n1,1,2,2,ＲＳＩ\r\n"_sj);
  store->write(Env().DataDir + "GRPH0004.DEF",
               readFile(std::filesystem::path(ZANO_DATA_DIR) / "DATA" / "GRPH0004.DEF").substr(0, 200));
  ScriptedMessages boxes({AnsOk, AnsOk, AnsOk, AnsOk});
  Open();
  int list = 0, table = 0;
  for (const MessageRequest& r : boxes.shown) {
    list += r.text.contains(QStringLiteral("GRPH0000.DEF は壊れている")) ? 1 : 0;
    table += r.text.contains(QStringLiteral("GRPH0004.DEF は壊れている")) ? 1 : 0;
  }
  EXPECT_EQ(list, 1);
  EXPECT_EQ(table, 1);
  EXPECT_EQ(ZanoFrame().IndexOrder, (std::vector<int>{0, 1}));
  for (const std::string& n : ZanoFrame().IndexNames) EXPECT_EQ(n.find("壊れた"_sj), std::string::npos);
}

// A saved selection cut in its last line, or with a line that is not two numbers as the
// menu writes them, is told and marks nothing: a cut line could name another product or
// place, and a smaller selection is not the one the user saved.
TEST_F(ProductMenuOverDamage, ADamagedSelectionIsToldAndMarksNothing) {
  const struct {
    const char* what;
    std::string bytes;
    bool damaged;
  } cases[] = {
      {"whole", "金と銀\r\n   1   2\r\n   2   1\r\n"_sj, false},
      {"its last line's CR LF cut", "金と銀\r\n   1   2\r\n   2   1"_sj, true},
      {"cut in its last line", "金と銀\r\n   1   2\r\n   2  "_sj, true},
      {"letters in a place", "金と銀\r\n   1  xx\r\n   2   1\r\n"_sj, true},
      {"a negative place", "金と銀\r\n   1  -3\r\n   2   1\r\n"_sj, true},
      {"NULs for a line", "金と銀\r\n"_sj + std::string(8, '\0') + "\r\n   2   1\r\n", true},
      {"an empty line", "金と銀\r\n\r\n   2   1\r\n"_sj, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store->write(Env().MenuDir + "MENU-002.DEF", c.bytes);
    Open();
    FormMenu* menu = frame->ProductMenu();
    ASSERT_NE(menu, nullptr);
    auto* combo = menu->findChild<QComboBox*>("ComboMenu");
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 2);
    // A master of one whole block, so that the selection's slots are in it.
    Codes().CodeBlocks = 1;
    ScriptedMessages boxes({AnsOk});
    emit combo->activated(1);
    const auto& marks = Codes().CodeMarks;
    if (!c.damaged) {
      EXPECT_TRUE(boxes.shown.empty());
      EXPECT_EQ(marks[0], 2);
      EXPECT_EQ(marks[1], 2);
      EXPECT_EQ(marks[2], 1);
    } else {
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("MENU-002.DEF は壊れている")))
          << boxes.shown[0].text.toStdString();
      EXPECT_EQ(marks[0], 0);
      EXPECT_EQ(marks[1], 0);
      EXPECT_EQ(marks[2], 0);
      for (const MenuItemView& item : menu->model().items) EXPECT_FALSE(item.marked);
    }
    frame.reset();
  }
}

}  // namespace
