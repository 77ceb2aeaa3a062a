// The frame's windows at the frame's first size, opened as the program opens them: the
// product menu in its normal state however it got there, and the windows the frame's
// openers make over it. Each shows its whole message line and its buttons, and Esc
// presses the window's cancel button.
#include "FrameFixture.h"
#include "ChildFrame.h"
#include "WindowReach.h"
#include "main/MDIZano.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <functional>

using namespace zano;
using namespace zano::test;

namespace {

class FirstSizeWindows : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    Zano().InstanceKey = "CTRL0003.$$$";
    Store("CTRL0003.$$$", "1");
    // The frame metrics of the style the child windows are drawn in: 4-pixel borders and a
    // 24-pixel caption.
    Forms().FormAddWidth = 8 * 15;
    Forms().FormAddHeight = 28 * 15;
    previousAnswer = setMessageHandler([this](const MessageRequest& r) {
      asked.push_back(r.text);
      return answer;
    });
  }
  void TearDown() override {
    frame.reset();
    ChildFrame::Settle();
    setMessageHandler(previousAnswer);
    ResetForms();
    FrameFixture::TearDown();
  }

  static void Store(const std::string& key, const std::string& value) {
    Reg().Key = key;
    Reg().RegSave(value);
  }
  static void Forget(const std::string& key) {
    Reg().Key = key;
    Reg().RegDel();
  }

  // The frame as the program starts it: loaded (the product menu placed while nothing is
  // shown yet), then shown at its first size, with the real openers of every window.
  MDIZano& Start() {
    frame = std::make_unique<MDIZano>();
    frame->show();
    ChildFrame::Settle();
    return *frame;
  }

  QRect AreaRect() const { return frame->mdiArea()->viewport()->rect(); }
  // Where a widget of a child window lies in the frame's child area.
  QRect OnArea(const QWidget* w) const {
    return QRect(w->mapTo(frame->mdiArea()->viewport(), QPoint(0, 0)), w->size());
  }
  // The window shows whole in the area with its message line, its lines and controls apart.
  void ExpectWhole(const QWidget* form, const std::string& what) const {
    ASSERT_NE(form, nullptr) << what;
    const QMdiSubWindow* sub = ChildFrame::SubOf(form);
    ASSERT_NE(sub, nullptr) << what;
    EXPECT_TRUE(AreaRect().contains(sub->geometry())) << what << ": the window ends at " << sub->geometry().bottom()
                                                      << ", the area at " << AreaRect().bottom();
    if (const QWidget* line = form->findChild<QWidget*>(QStringLiteral("MsgLine"))) {
      EXPECT_TRUE(line->isVisibleTo(form)) << what;
      EXPECT_TRUE(AreaRect().contains(OnArea(line))) << what;
    }
    EXPECT_EQ(ChildFrame::Overlaps(form), "") << what;
  }

  std::unique_ptr<MDIZano> frame;
  MessageHandler previousAnswer;
  std::vector<QString> asked;
  int answer = AnsOk;
};

// The menu is higher than the frame's first child area. However it comes to its normal
// state, it ends above the status bar with its message line (mode, code, date) in view.
TEST_F(FirstSizeWindows, TheNormalProductMenuKeepsItsMessageLineInView) {
  const int menuHigh = (Forms().FormAddHeight + 5265) / 15;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> stored;
    std::function<void(MDIZano&, QMdiSubWindow*)> then;
    int high;  // the menu's height where the area has room for it
  };
  const std::vector<Case> cases = {
      {"a start with the menu not maximised", {{"Hand.WindowState", "0"}}, {}, menuHigh},
      // The sub-window's restore button, in the frame's menu bar while the menu is maximised.
      {"restored from maximised", {}, [](MDIZano&, QMdiSubWindow* sub) { sub->showNormal(); }, menuHigh},
      // The menu's own "*".
      {"restored by its * key", {}, [](MDIZano&, QMdiSubWindow* sub) { QTest::keyClick(sub->widget(), '*'); },
       menuHigh},
      // A size kept when the frame was larger, at a place low in the area.
      {"a restart with a stored size",
       {{"Hand.WindowState", "0"}, {"Menu.Top", "1500"}, {"Menu.Left", "300"},
        {"Menu.Height", std::to_string(Forms().FormAddHeight + 5265 + 1500)}},
       {},
       menuHigh + 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [key, value] : c.stored) Store(key, value);
    MDIZano& f = Start();
    QWidget* menu = f.ProductMenu();
    ASSERT_NE(menu, nullptr);
    QMdiSubWindow* sub = ChildFrame::SubOf(menu);
    ASSERT_NE(sub, nullptr);
    if (c.then) {
      ASSERT_TRUE(sub->isMaximized());
      c.then(f, sub);
      ChildFrame::Settle();
    }
    ASSERT_FALSE(sub->isMaximized());
    // Uncut, the menu would be higher than the area.
    ASSERT_LT(AreaRect().height(), menuHigh);
    ExpectWhole(menu, c.name);
    EXPECT_EQ(sub->height(), AreaRect().height());
    // A larger frame gives the menu its height back; the smaller one cuts it again.
    const QSize first = f.size();
    f.resize(first + QSize(0, menuHigh));
    ChildFrame::Settle();
    EXPECT_EQ(sub->height(), c.high);
    f.resize(first);
    ChildFrame::Settle();
    ExpectWhole(menu, c.name);
    frame.reset();
    ChildFrame::Settle();
    // What the menu kept as it closed is the next start's no more.
    for (const char* key : {"Hand.WindowState", "Menu.Top", "Menu.Left", "Menu.Height", "Menu.Width"}) Forget(key);
  }
}

// The windows the frame opens over the menu at its first size, each through its opener as
// the menu and the frame's items call it: whole, their message line and buttons apart,
// and Esc presses the cancel button, which closes the window.
TEST_F(FirstSizeWindows, OpenedWindowsShowTheirBottomAndCloseOnEscape) {
  Store("Hand.WindowState", "0");
  MDIZano& f = Start();
  const int date = kTradeDate;
  struct Case {
    const char* name;
    std::function<void()> open;
    int answer;  // to the question Esc asks, when it asks one
  };
  const std::vector<Case> cases = {
      {"the price entry", [&] { Openers().MarketData.RegsShow(1, "", kGold, date, 3); }, AnsOk},
      {"the master editor", [&] { Openers().MarketData.RateShow("", kGold, date); }, AnsOk},
      {"the scan", [&] { Openers().ChartData.SortShow(1, 0, "", kGold, date, 3, -1, PositionNone); }, AnsOk},
      // A file that is not there: the run ends at once and the window offers 再変換.
      {"the conversion",
       [&] { Openers().MarketData.ConvShow((store->root() / "NONE.CSV").string(), date, date, 19700101, 0); },
       AnsOk},
      {"the market data sheet", [&] { Openers().Sheets.ListShow(1, "", kGold, date, 3); }, AnsOk},
      {"the contract-month list", [&] { Openers().Sheets.ListLineShow(1, "", kGold, date, 3, 1, 0); }, AnsOk},
      // 閉じる without marks asks whether to end the program; "no" closes the menu only.
      {"the product menu", [] {}, AnsNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    ChildFrame::Settle();
    QMdiSubWindow* sub = f.mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    QPointer<QWidget> form = sub->widget();
    ASSERT_TRUE(form);
    // Whatever a window reads at its opening is done.
    ChildFrame::RunUntil([&] { return !QApplication::activeModalWidget(); });
    ExpectWhole(form, c.name);
    answer = c.answer;
    asked.clear();
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : form.data();
    ASSERT_TRUE(keys == form || form->isAncestorOf(keys)) << keys->objectName().toStdString();
    QTest::keyClick(keys, Qt::Key_Escape);
    EXPECT_TRUE(ChildFrame::RunUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return form.isNull();
    }));
    EXPECT_LE(asked.size(), 1u);
  }
}

// Opened while the product menu is maximised, each window opens maximised beside it.
// Restored, it stands whole in the frame's child area, at the place it gave itself as it
// opened; the placement it keeps as it closes is inside the area too.
TEST_F(FirstSizeWindows, WindowsRestoredFromMaximisedLandInsideTheArea) {
  MDIZano& f = Start();
  QWidget* menu = f.ProductMenu();
  ASSERT_NE(menu, nullptr);
  QMdiSubWindow* menuSub = ChildFrame::SubOf(menu);
  ASSERT_TRUE(menuSub->isMaximized());
  const int date = kTradeDate;
  const std::string folder = Env().DataDir + "$$13\\";
  const std::string label = CodeKeyOf(kGold).substr(0, 4);
  struct Case {
    const char* name;
    std::function<void()> open;
    std::string stem;  // of the placement the window keeps
  };
  const std::vector<Case> cases = {
      {"the price entry", [&] { Openers().MarketData.RegsShow(1, "", kGold, date, 3); }, "Regs"},
      {"the master editor", [&] { Openers().MarketData.RateShow("", kGold, date); }, "Rate"},
      {"the scan", [&] { Openers().ChartData.SortShow(1, 0, "", kGold, date, 3, -1, PositionNone); }, "SortPP11"},
      {"the chart", [&] { Openers().ChartData.GrphShow(1, 0, "", 0, kGold, date, 3, -1, PositionNone); }, "GrphPP11"},
      {"the market data sheet", [&] { Openers().Sheets.ListShow(1, "", kGold, date, 3); }, "ListPP11"},
      {"the contract-month list", [&] { Openers().Sheets.ListLineShow(1, "", kGold, date, 3, 1, 0); },
       "ListLine" + label},
      {"the conversion",
       [&] { Openers().MarketData.ConvShow((store->root() / "NONE.CSV").string(), date, date, 19700101, 0); },
       "Conv"},
      {"the broker list", [&] { Openers().Trading.CalcShow(2, 1, date); }, "Calc2"},
      {"the open positions", [&] { Openers().Trading.GoodShow(folder, 1, {1, 1}, 2, date); }, "Good"},
      {"the closed positions", [&] { Openers().Trading.HistShow(folder, 1, {1, 1}, 2, 0, date); }, "Hist"},
      {"the account book", [&] { Openers().Trading.BookShow(folder, 1, {1, 1}, 2, date); }, "Book"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(f.mdiArea()->activeSubWindow(), menuSub);
    menuSub->showMaximized();
    ChildFrame::Settle();
    c.open();
    ChildFrame::Settle();
    ChildFrame::RunUntil([&] { return !QApplication::activeModalWidget(); });
    QMdiSubWindow* sub = f.mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub, menuSub);
    QPointer<QWidget> form = sub->widget();
    ASSERT_TRUE(form);
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_FALSE(menuSub->isMaximized());
    // The restore button of the maximised window.
    sub->showNormal();
    ChildFrame::Settle();
    EXPECT_TRUE(AreaRect().contains(sub->geometry()))
        << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "x" << sub->height();
    answer = AnsOk;
    sub->close();
    EXPECT_TRUE(ChildFrame::RunUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return form.isNull();
    }));
    ChildFrame::Settle();
    const auto kept = [&](const char* what) {
      return TwipsToPixels(ValLong(Reg().RegGet(c.stem + what)));
    };
    const QRect stored(kept(".Left"), kept(".Top"), kept(".Width"), kept(".Height"));
    ASSERT_FALSE(Reg().RegGet(c.stem + ".Top").empty()) << c.stem;
    EXPECT_TRUE(AreaRect().contains(QRect(stored.topLeft(), stored.size().isEmpty() ? QSize(1, 1) : stored.size())))
        << c.stem << " " << stored.x() << "," << stored.y() << " " << stored.width() << "x" << stored.height();
    EXPECT_EQ(f.mdiArea()->activeSubWindow(), menuSub);
  }
}

// "*" on a window maximised beside the maximised menu sizes the frame for that window.
// Once the window closes, the frame has its size back and the menu is as it was: the
// same place and size, each control where it stood, its message line drawn the same, and
// nothing over anything else.
TEST_F(FirstSizeWindows, StarOnAMaximisedWindowLeavesTheFrameAsItWasOnceItCloses) {
  MDIZano& f = Start();
  QWidget* menu = f.ProductMenu();
  ASSERT_NE(menu, nullptr);
  QMdiSubWindow* menuSub = ChildFrame::SubOf(menu);
  ASSERT_TRUE(menuSub->isMaximized());
  const int date = kTradeDate;
  struct Look {
    QRect frame, sub;
    std::vector<std::pair<std::string, QRect>> controls;
    QImage line;
    bool operator==(const Look&) const = default;
  };
  const auto look = [&] {
    Look l{f.geometry(), menuSub->geometry(), {}, {}};
    for (const QWidget* w : menu->findChildren<QWidget*>())
      if (w->isVisibleTo(menu) && !w->objectName().isEmpty())
        l.controls.emplace_back(w->objectName().toStdString(), QRect(w->mapTo(menu, QPoint(0, 0)), w->size()));
    if (QWidget* line = menu->findChild<QWidget*>(QStringLiteral("MsgLine"))) l.line = line->grab().toImage();
    return l;
  };
  const Look before = look();
  ASSERT_FALSE(before.line.isNull());
  ASSERT_EQ(ChildFrame::Overlaps(menu), "");
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const std::vector<Case> cases = {
      {"the market data sheet", [&] { Openers().Sheets.ListShow(1, "", kGold, date, 3); }},
      {"the contract-month list", [&] { Openers().Sheets.ListLineShow(1, "", kGold, date, 3, 1, 0); }},
      {"the chart", [&] { Openers().ChartData.GrphShow(1, 0, "", 0, kGold, date, 3, -1, PositionNone); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    ChildFrame::Settle();
    ChildFrame::RunUntil([&] { return !QApplication::activeModalWidget(); });
    QMdiSubWindow* sub = f.mdiArea()->activeSubWindow();
    ASSERT_NE(sub, menuSub);
    ASSERT_TRUE(sub->isMaximized());
    QPointer<QWidget> form = sub->widget();
    QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : form.data();
    ASSERT_TRUE(keys == form || form->isAncestorOf(keys));
    QTest::keyClick(keys, '*');
    ChildFrame::Settle();
    // The frame took the window's size.
    ASSERT_NE(f.size(), before.frame.size());
    EXPECT_TRUE(sub->isMaximized());
    sub->close();
    EXPECT_TRUE(ChildFrame::RunUntil([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return form.isNull();
    }));
    ChildFrame::Settle();
    EXPECT_EQ(f.mdiArea()->activeSubWindow(), menuSub);
    const Look after = look();
    EXPECT_EQ(after.frame, before.frame);
    EXPECT_EQ(after.sub, before.sub);
    EXPECT_EQ(after.controls, before.controls);
    EXPECT_TRUE(after.line == before.line) << "the menu's message line is drawn differently";
    EXPECT_EQ(ChildFrame::Overlaps(menu), "");
  }
}

// The first command after the login, with the menu in its normal state: the login window
// still has the activation as the frame comes up and the user's first key reaches the
// menu. Once the login has gone and the frame is active, the window the key opened stands
// in front of the menu with the keys.
TEST_F(FirstSizeWindows, TheFirstCommandAfterTheLoginOpensInFront) {
  Store("Hand.WindowState", "0");
  // A page for the menu to show: a key acts only on an item the menu shows.
  store->write(Env().MenuDir + "MENU0000.DEF", "貴金属              \r\n"_sj);
  struct Case {
    const char* name;
    Qt::Key key;
    const char* opens;
  };
  const std::vector<Case> cases = {
      {"F3: the sheet", Qt::Key_F3, "FormList"},
      {"Enter: the chart", Qt::Key_Return, "FormGrph"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto login = std::make_unique<QWidget>();
    login->show();
    QApplication::setActiveWindow(login.get());
    MDIZano& f = Start();
    QApplication::setActiveWindow(login.get());
    ChildFrame::Settle();
    QWidget* menu = f.ProductMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(ChildFrame::SubOf(menu)->isMaximized());
    QTest::keyClick(menu, c.key);
    ChildFrame::Settle();
    login.reset();
    QApplication::setActiveWindow(&f);
    ChildFrame::Settle();
    ChildFrame::RunUntil([&] { return !QApplication::activeModalWidget(); });
    QMdiSubWindow* sub = f.mdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->widget()->objectName().toStdString(), c.opens);
    EXPECT_EQ(f.mdiArea()->subWindowList(QMdiArea::StackingOrder).back(), sub);
    QWidget* keys = QApplication::focusWidget();
    EXPECT_TRUE(keys && sub->widget()->isAncestorOf(keys));
    frame.reset();
    ChildFrame::Settle();
  }
}

// Each panel a window brings up, at its first size, maximised and restored, and opened from
// the maximised menu and restored: every control in reach and apart from the others, every
// caption and the message line whole.
TEST_F(FirstSizeWindows, EveryControlIsInReachAtEachSize) {
  const int date = kTradeDate;
  const std::string folder = Env().DataDir + "$$13\\";
  // What the user does in the window once it is open, to bring up one of its panels.
  const auto press = [](std::vector<int> keys) {
    return [keys](QWidget*) {
      for (const int key : keys) {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        ChildFrame::Settle();
        ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
      }
    };
  };
  const auto click = [](std::vector<const char*> names) {
    return [names](QWidget* form) {
      for (const char* name : names) {
        auto* button = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        button->click();
        ChildFrame::Settle();
      }
    };
  };
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<void(QWidget*)> then = {};
    const char* shows = nullptr;  // the panel `then` brings up
  };
  // The windows themselves are checked in the table over every window; here what it cannot
  // express: panels a window brings up once it is open.
  const std::vector<Case> cases = {
      // The signal panel with the test's results and the automatic search's ranges.
      {"the chart's signal panel",
       [&] {
         Reg().Key = "GrphPP11.ComboLine";
         Reg().RegSave("移動平均＋ＲＳＩ"_sj);
         Openers().ChartData.GrphShow(1, 0, "", 0, kGold, date, 3, -1, PositionNone);
       },
       click({"CommandSign", "CommandSEEK", "CheckAuto"}), "PictureAuto"},
      {"the open positions' new-order panel", [&] { Openers().Trading.GoodShow(folder, 1, {1, 1}, 2, date); },
       press({Qt::Key_F2}), "PictureShinki"},
  };
  const auto check = [](QWidget* form, const char* size) {
    SCOPED_TRACE(size);
    CheckWindowReach(form);
  };
  // Each window in a frame of its own, started with the menu normal or maximised.
  for (const bool fromMaximised : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (fromMaximised ? ", opened from the maximised menu" : ""));
      Store("Hand.WindowState", fromMaximised ? "2" : "0");
      MDIZano& f = Start();
      const QList<QMdiSubWindow*> before = f.mdiArea()->subWindowList();
      c.open();
      const auto opened = [&]() -> QMdiSubWindow* {
        for (QMdiSubWindow* s : f.mdiArea()->subWindowList())
          if (!before.contains(s) && s->isVisible() && s->widget()) return s;
        return nullptr;
      };
      ChildFrame::RunUntil([&] { return opened() && !QApplication::activeModalWidget(); });
      ChildFrame::Settle();
      QPointer<QMdiSubWindow> sub = opened();
      ASSERT_TRUE(sub) << (asked.empty() ? std::string() : asked.back().toStdString());
      QPointer<QWidget> form = sub->widget();
      ASSERT_EQ(sub->isMaximized(), fromMaximised);
      if (c.then) c.then(form);
      ASSERT_TRUE(form);
      if (c.shows) {
        const QWidget* panel = form->findChild<QWidget*>(QString::fromLatin1(c.shows));
        ASSERT_TRUE(panel && panel->isVisible()) << c.shows;
      }
      if (!fromMaximised) {
        check(form, "at the first size");
        sub->showMaximized();
        ChildFrame::Settle();
        check(form, "maximised");
      }
      sub->showNormal();
      ChildFrame::Settle();
      ASSERT_TRUE(form);
      check(form, "restored");
      answer = AnsOk;
      frame.reset();
      ChildFrame::Settle();
    }
  }
}

}  // namespace
