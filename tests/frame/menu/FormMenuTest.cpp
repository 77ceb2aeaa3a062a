// The product menu window inside the frame: opened by the frame's load, keys reaching
// it whichever control has the focus, and what it hands back to the frame when it goes.
#include "../FrameFixture.h"
#include "main/MDIZano.h"
#include "menu/FormMenu.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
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
    frame = std::make_unique<MDIZano>();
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
