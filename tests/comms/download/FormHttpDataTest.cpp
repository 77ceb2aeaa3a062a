// The data-server window and the progress window driven through their controls: what the
// data window restores and keeps for the frame's automatic check, its run moving the date
// boxes, the progress window's one run per window, its stop and its closing, and one daily
// archive end to end through the real conversion window into the price store; and the
// bottom bar of every download window at the frame's first size and the place every one
// opens at again.
#include "../DownFixture.h"
#include "ChildFrame.h"
#include "Cp932.h"
#include "StoreFixture.h"
#include "convert/FormConv.h"
#include "download/FormHttpCorp.h"
#include "download/FormHttpData.h"
#include "download/FormHttpGrph.h"
#include "download/FormHttpPage.h"
#include "download/FormHttpTest.h"
#include "download/FormTermHttp.h"
#include "program/Openers.h"
#include "screen/WindowList.h"
#include "settings/CodeTable.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "store/PriceStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

using Answer = HttpTestServer::Answer;

template <typename T>
T* Control(QWidget* form, const QString& name) {
  T* child = form->findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name.toStdString();
  return child;
}

// The widget as a failure names it: its name, else its class.
std::string Named(const QWidget* w) {
  if (!w) return "no widget";
  return w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString();
}

class DataWindows : public DownFixture {
 protected:
  void SetUp() override {
    DownFixture::SetUp();
    Zano().TradeDate = 20070315;
    Zano().RightsLevel = 1;
    const auto noon = std::chrono::system_clock::from_time_t(1173960000);  // 2007-03-15 12:00 UTC
    previous = setClock([noon] { return noon; });
  }
  void TearDown() override {
    frame.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "FormHttpData" || w->objectName() == "FormTermHttp" || w->objectName() == "FormConv")
        delete w;
    setClock(previous);
    DownFixture::TearDown();
  }
  static QWidget* Open(const char* name) {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == QLatin1String(name) && w->isVisible()) found = w;
    return found;
  }
  // The download window `show` opens, in a new frame at its first size: the frame's active
  // child when it is the window named, else null.
  QWidget* OpenInFrame(const char* name, void (*show)()) {
    frame.reset();
    frame = std::make_unique<ChildFrame>();
    show();
    ChildFrame::Settle();
    QWidget* form = frame->ActiveForm();
    EXPECT_NE(form, nullptr);
    if (form) EXPECT_EQ(form->objectName(), QLatin1String(name));
    return form && form->objectName() == QLatin1String(name) ? form : nullptr;
  }
  static bool Until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // Opens a progress window through the frame's opener, as a child of the active frame:
  // nothing but the frame makes it active.
  QPointer<QWidget> Progress(int first, int last) {
    // One frame at a time: a frame going after its successor came would take the
    // successor's place as the opener with it.
    frame.reset();
    frame = std::make_unique<ChildFrame>();
    TermHttpShow(first, last);
    return frame->area()->findChild<QWidget*>(QStringLiteral("FormTermHttp"));
  }
  Clock previous;
  std::unique_ptr<ChildFrame> frame;
};

}  // namespace

TEST_F(DataWindows, DataWindowWithoutSavedSettings) {
  keep("HttpData1Top", "20010101");  // ignored: the window has never been closed
  HttpDataShow();
  QWidget* w = Open("FormHttpData");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("データの更新(ザノサーバー)"));
  for (const char* name : {"TextDate1_0", "TextDate2_0", "TextDate1_1", "TextDate2_1"})
    EXPECT_EQ(Control<QLineEdit>(w, name)->text(), "20070315") << name;
  EXPECT_EQ(Control<QCheckBox>(w, "CheckUPDATE")->text(), QStringLiteral("自動チェック(未取得データを報告します)"));
  EXPECT_TRUE(Control<QCheckBox>(w, "Check1_0")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(w, "Check2_0")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(w, "Check1_1")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(w, "Check2_5")->isChecked());
  EXPECT_EQ(Control<QCheckBox>(w, "Check2_5")->text(), QStringLiteral("フリーボード"));
  EXPECT_FALSE(Control<QCheckBox>(w, "Check2_0")->isEnabled());
  // The rolls count Saturdays.
  Control<QLineEdit>(w, "TextDate1_1")->setText("20070316");
  Control<QScrollBar>(w, "RollDate1_1")->setValue(0);
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate1_1")->text(), "20070317");
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate2_1")->text(), "20070317");
}

// Each download window opened into the frame at its first start: its bottom bar (the
// automatic-check box, ダウンロード開始 and ｷｬﾝｾﾙ) stands in view inside the window, every
// control apart from the others and every caption whole, however long its page of boxes.
TEST_F(DataWindows, EveryDownloadWindowShowsItsBottomBarWholeAtTheFirstSize) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  const struct {
    const char* name;
    void (*show)();
    bool check;  // the window shows the automatic-check box (the exchange window's is disabled)
  } windows[] = {
      {"FormHttpPage", HttpPageShow, true}, {"FormHttpData", HttpDataShow, true},
      {"FormHttpCorp", HttpCorpShow, false}, {"FormHttpGrph", HttpGrphShow, false},
      {"FormHttpTest", HttpTestShow, true},
  };
  for (const auto& win : windows) {
    SCOPED_TRACE(win.name);
    QWidget* form = OpenInFrame(win.name, win.show);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(frame->area()->viewport()->rect().contains(ChildFrame::SubOf(form)->geometry()));
    std::vector<QWidget*> bar = {Control<QPushButton>(form, "Command1"), Control<QPushButton>(form, "Command2")};
    auto* check = Control<QCheckBox>(form, "CheckUPDATE");
    EXPECT_EQ(check->isVisible(), win.check);
    if (win.check) bar.push_back(check);
    for (std::size_t i = 0; i < bar.size(); ++i) {
      const QRect r(bar[i]->mapTo(form, QPoint(0, 0)), bar[i]->size());
      const std::string name = bar[i]->objectName().toStdString();
      EXPECT_TRUE(bar[i]->isVisible()) << name;
      EXPECT_TRUE(form->rect().contains(r)) << name << " lies outside the window";
      EXPECT_GE(r.width(), bar[i]->sizeHint().width()) << name;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(r.intersects(QRect(bar[j]->mapTo(form, QPoint(0, 0)), bar[j]->size())))
            << name << " over " << bar[j]->objectName().toStdString();
    }
    // The update window's choices read whole inside it.
    for (auto* option : form->findChildren<QRadioButton*>()) {
      const QRect r(option->mapTo(form, QPoint(0, 0)), option->size());
      EXPECT_GE(r.width(), option->sizeHint().width()) << option->text().toStdString();
      EXPECT_LE(r.right(), form->width()) << option->text().toStdString();
    }
    form->close();
    frame.reset();
  }
  // Beside a maximised window the update window opens maximised and fills the area.
  frame = std::make_unique<ChildFrame>();
  auto* other = new QWidget;
  other->setAttribute(Qt::WA_DeleteOnClose);
  ShowChild(other);
  ChildFrame::SubOf(other)->showMaximized();
  ChildFrame::Settle();
  HttpTestShow();
  ChildFrame::Settle();
  QWidget* form = frame->ActiveForm();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(ChildFrame::SubOf(form)->geometry(), frame->area()->viewport()->rect());
  form->close();
  frame.reset();
  ResetForms();
}

// The shell keeps every download window's position under its own prefix, its size never:
// closed where the user left it, a window opens there again.
TEST_F(DataWindows, EveryDownloadWindowOpensAgainWhereItWasClosed) {
  const struct {
    const char* name;
    void (*show)();
    const char* prefix;
  } windows[] = {
      {"FormHttpPage", HttpPageShow, "HttpPage"}, {"FormHttpData", HttpDataShow, "HttpData"},
      {"FormHttpCorp", HttpCorpShow, "HttpCorp"}, {"FormHttpGrph", HttpGrphShow, "HttpGrph"},
      {"FormHttpTest", HttpTestShow, "HttpTest"},
  };
  for (const auto& win : windows) {
    SCOPED_TRACE(win.name);
    const std::string prefix = win.prefix;
    QWidget* form = OpenInFrame(win.name, win.show);
    ASSERT_NE(form, nullptr);
    const QPoint opened = ChildFrame::SubOf(form)->pos();
    ChildFrame::SubOf(form)->move(1, 2);
    ChildFrame::Settle();
    const QPoint left = ChildFrame::SubOf(form)->pos();
    ASSERT_NE(left, opened);
    form->close();
    ChildFrame::Settle();
    EXPECT_EQ(Reg().RegGet(prefix + ".Top"), std::to_string(left.y() * 15));
    EXPECT_EQ(Reg().RegGet(prefix + ".Left"), std::to_string(left.x() * 15));
    EXPECT_EQ(Reg().RegGet(prefix + ".Width"), "");
    EXPECT_EQ(Reg().RegGet(prefix + ".Height"), "");
    // One frame at a time, as the frame's opener has it.
    form = OpenInFrame(win.name, win.show);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(ChildFrame::SubOf(form)->pos(), left);
    form->close();
    frame.reset();
  }
}

// Enter where a download window keeps its keys starts a run; the server refuses it, the
// run ends with its message, and the keys are back where they were: the next Enter runs
// again (the update window's start button gives them up to ｷｬﾝｾﾙ while it is disabled).
TEST_F(DataWindows, AfterARunTheKeysAreWhereTheRunWasStartedFrom) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  for (const char* host : {"HttpHostZano", "HttpHost01", "HttpHost02", "HttpHost04", "HttpHost06", "HttpHost08Csv",
                           "HttpHostCorp"})
    keep(host, "http://127.0.0.1:1/");
  const struct {
    const char* name;
    void (*show)();
  } windows[] = {
      {"FormHttpPage", HttpPageShow}, {"FormHttpData", HttpDataShow}, {"FormHttpCorp", HttpCorpShow},
      {"FormHttpGrph", HttpGrphShow}, {"FormHttpTest", HttpTestShow},
  };
  for (const auto& win : windows) {
    SCOPED_TRACE(win.name);
    QWidget* form = OpenInFrame(win.name, win.show);
    ASSERT_NE(form, nullptr);
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys && form->isAncestorOf(keys));
    auto* start = Control<QPushButton>(form, "Command1");
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      ScriptedMessages box;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      ChildFrame::Settle();
      EXPECT_TRUE(start->isEnabled());
      EXPECT_FALSE(box.shown.empty()) << "no run, or a run that ended without a word";
      ASSERT_NE(QApplication::focusWidget(), nullptr);
      EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), keys->objectName().toStdString());
    }
    form->close();
    frame.reset();
  }
  ResetForms();
}

// ｷｬﾝｾﾙ during a run is the stop request: it takes no second press while the run winds
// down, and the keys stay in the window, on the control the run was started from (on the
// window itself where that is the start button, disabled for the run), never on the next
// control along; once the run has ended they are back on that control.
TEST_F(DataWindows, AStopKeepsTheKeysInTheWindowWhileTheRunWindsDown) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  server.answer("/~zano/path", Answer{200, std::string(256, 'x'), "", HttpTestServer::Body::Stalled});
  const struct {
    const char* name;
    void (*show)();
    const char* during;  // the control with the keys while the run winds down
  } windows[] = {
      {"FormHttpTest", HttpTestShow, "FormHttpTest"},
      {"FormHttpData", HttpDataShow, "Check4_0"},
  };
  for (const auto& win : windows) {
    SCOPED_TRACE(win.name);
    QWidget* form = OpenInFrame(win.name, win.show);
    ASSERT_NE(form, nullptr);
    const QPointer<QWidget> started = QApplication::focusWidget();
    ASSERT_TRUE(started && form->isAncestorOf(started));
    auto* start = Control<QPushButton>(form, "Command1");
    auto* stop = Control<QPushButton>(form, "Command2");
    std::string during;
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
      if (start->isEnabled() || !during.empty()) return;
      QTest::mouseClick(stop, Qt::LeftButton);
      during = Named(QApplication::focusWidget());
      EXPECT_FALSE(stop->isEnabled());
    });
    press.start(5);
    ScriptedMessages box;
    QTest::keyClick(started, Qt::Key_Return);
    press.stop();
    ChildFrame::Settle();
    EXPECT_EQ(during, win.during);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), started.data());
    form->close();
    frame.reset();
  }
  ResetForms();
}

// The progress window's ｷｬﾝｾﾙ stops its run: the keys stay in the window while the run
// winds down, and once it has closed, the window it was opened over has them on its main
// control again.
TEST_F(DataWindows, TheProgressWindowKeepsItsKeysWhileItStopsAndGivesThemBackAsItCloses) {
  Forms().FormAddWidth = 8 * 15;
  Forms().FormAddHeight = 28 * 15;
  server.answer("/~zano/path", Answer{200, std::string(256, 'x'), "", HttpTestServer::Body::Stalled});
  ASSERT_NE(OpenInFrame("FormHttpData", HttpDataShow), nullptr);
  const QPointer<QWidget> main = QApplication::focusWidget();
  ASSERT_TRUE(main);
  EXPECT_EQ(main->objectName(), QStringLiteral("Check4_0"));
  ScriptedMessages box;
  TermHttpShow(20070316, 20070316);
  QPointer<QWidget> w = frame->area()->findChild<QWidget*>(QStringLiteral("FormTermHttp"));
  ASSERT_NE(w, nullptr);
  std::string during;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    auto* stop = w ? w->findChild<QPushButton*>(QStringLiteral("Command2")) : nullptr;
    if (!stop || !stop->isVisible() || !during.empty()) return;
    QTest::mouseClick(stop, Qt::LeftButton);
    during = Named(QApplication::focusWidget());
  });
  press.start(5);
  ASSERT_TRUE(Until([&w] { return !w; })) << "the window did not close";
  press.stop();
  ChildFrame::Settle();
  EXPECT_EQ(during, "FormTermHttp");
  EXPECT_EQ(QApplication::focusWidget(), main.data());
  frame.reset();
  ResetForms();
}

TEST_F(DataWindows, SavedSettingsComeBackAndAreWhatTheAutomaticCheckReads) {
  keep("HttpDataUPDATE", "1");
  keep("HttpData1", "0");
  keep("HttpData2", "1");
  keep("HttpData1Top", "20070320");
  keep("HttpData1End", "20070301");
  keep("HttpData2Top", "20070301");
  keep("HttpData2End", "20070302");
  keep("HttpData2-0", "0");
  keep("HttpData2-3", "1");
  HttpDataShow();
  QWidget* w = Open("FormHttpData");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate1_0")->text(), "20070320");
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate2_0")->text(), "20070320");
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate1_1")->text(), "20070301");
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate2_1")->text(), "20070315");
  EXPECT_TRUE(Control<QCheckBox>(w, "CheckUPDATE")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(w, "Check2_0")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(w, "Check2_3")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(w, "Check2_3")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>(w, "Check1_0")->isEnabled());
  Control<QCheckBox>(w, "Check4_0")->click();
  Control<QCheckBox>(w, "Check2_0")->click();
  Control<QCheckBox>(w, "CheckUPDATE")->click();
  Control<QPushButton>(w, "Command2")->click();
  EXPECT_EQ(Open("FormHttpData"), nullptr);
  // The keys the frame's automatic check reads: switched on or off, the sections, their
  // first dates and whether their price archives are wanted.
  const std::pair<const char*, const char*> keys[] = {
      {"HttpDataUPDATE", "0"}, {"HttpData1", "1"},        {"HttpData2", "1"},   {"HttpData1Top", "20070320"},
      {"HttpData2Top", "20070301"}, {"HttpData1-0", "1"}, {"HttpData2-0", "1"}, {"HttpData2-3", "1"},
  };
  for (const auto& [key, value] : keys) EXPECT_EQ(Reg().RegGet(key), value) << key;
}

// A switch written "True" (the frame's way of writing switches) is on here as it is for
// the automatic check, and saving the window without touching it keeps it on.
TEST_F(DataWindows, SwitchesReadAsTheAutomaticCheckReadsThem) {
  keep("HttpDataUPDATE", "True");
  keep("HttpData2", "-1");
  keep("HttpData2-3", "True");
  HttpDataShow();
  QWidget* w = Open("FormHttpData");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Control<QCheckBox>(w, "CheckUPDATE")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(w, "Check4_1")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>(w, "Check2_3")->isChecked());
  Control<QPushButton>(w, "Command2")->click();
  for (const char* key : {"HttpDataUPDATE", "HttpData2", "HttpData2-3"})
    EXPECT_TRUE(RegFlag(key)) << key << " = " << Reg().RegGet(key);
}

TEST_F(DataWindows, ARunMovesTheDateBoxes) {
  server.serve("/~zano/path", server.base() + "area/\r\nmember/\r\n");
  server.serve("/area/data/d/D070315.LZH", "-lh5-");
  keep("HttpDataUPDATE", "0");
  keep("HttpData1", "1");
  keep("HttpData2", "1");
  keep("HttpData1Top", "20070315");
  keep("HttpData2Top", "20070315");
  HttpDataShow();
  QWidget* w = Open("FormHttpData");
  ASSERT_NE(w, nullptr);
  ScriptedMessages box;
  Control<QPushButton>(w, "Command1")->click();
  EXPECT_TRUE(box.shown.empty());
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate1_1")->text(), "20070316");
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate2_1")->text(), "20070316");
  // The contract D archive of the 15th was the public one: not fetched again, not moved.
  EXPECT_EQ(Control<QLineEdit>(w, "TextDate1_0")->text(), "20070315");
  EXPECT_EQ(server.requests("/area/data/member/d/D070315.LZH"), 0);
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_EQ(converted[0].files, "CONV\\D070315.LZH");
  EXPECT_TRUE(Control<QPushButton>(w, "Command1")->isEnabled());
}

TEST_F(DataWindows, DataWindowRefusesTheLowestRights) {
  Zano().RightsLevel = 0;
  ScriptedMessages box;
  HttpDataShow();
  EXPECT_EQ(Open("FormHttpData"), nullptr);
  ASSERT_EQ(box.shown.size(), 1u);
}

TEST_F(DataWindows, ProgressWindowRunsOnceAndClosesItself) {
  server.serve("/area/data/d/D070316.LZH", "-lh5-");
  ScriptedMessages box;
  QPointer<QWidget> w = Progress(20070316, 20070317);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), QStringLiteral("データの取得中"));
  EXPECT_EQ(WinList().RecentList.front(), "データ取得 #TermHttp 0"_sj);
  EXPECT_EQ(WinList().WindowTitles.front(), "データ取得 #TermHttp 0"_sj);
  // Activations during the run (the user clicking another child window and this one
  // again) start nothing more.
  QTimer again;
  QObject::connect(&again, &QTimer::timeout, [&w, this] {
    if (!w) return;
    QMdiArea* area = frame->area();
    if (area->subWindowList().size() < 2) area->addSubWindow(new QWidget)->show();
    for (QMdiSubWindow* sub : area->subWindowList())
      if (sub != area->activeSubWindow()) {
        area->setActiveSubWindow(sub);
        break;
      }
  });
  again.start(3);
  ASSERT_TRUE(Until([&w] { return !w; })) << "the window did not close";
  again.stop();
  EXPECT_EQ(server.requests("/~zano/path"), 1);
  EXPECT_EQ(server.requests("/area/data/d/D070316.LZH"), 1);
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_EQ(converted[0].files, "CONV\\D070316.LZH");
  EXPECT_TRUE(box.shown.empty());
  EXPECT_TRUE(WinList().WindowTitles.empty());
  EXPECT_FALSE(Reg().RegGet("TermHttp.Top").empty());
}

// A daily archive through the progress window as the user meets it: a whole answer, in
// whichever framing it came, is stored byte for byte and handed to the conversion; one
// that broke off leaves nothing in the folder, not even its "$" file, the window says the
// download failed, and the conversion is handed the folder alone.
TEST_F(DataWindows, ProgressWindowStoresOnlyAWholeArchiveAndSaysWhenOneBrokeOff) {
  const std::string archive = TwoEntryArchive(dir.path());
  for (const WireAnswer& answer : ArchiveAnswers(archive)) {
    SCOPED_TRACE(answer.what);
    fs::remove_all(home() / "CONV");
    fs::create_directories(home() / "CONV");
    converted.clear();
    server.answer("/area/data/d/D070316.LZH", HttpTestServer::Raw(answer.raw));
    ScriptedMessages box;
    QPointer<QWidget> w = Progress(20070316, 20070316);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Until([&w] { return !w; }));
    ASSERT_EQ(converted.size(), 1u);
    if (answer.whole) {
      EXPECT_TRUE(box.shown.empty());
      EXPECT_TRUE(readFile(home() / "CONV" / "D070316.LZH") == archive);
      EXPECT_EQ(converted[0].files, "CONV\\D070316.LZH");
      continue;
    }
    EXPECT_TRUE(fs::is_empty(home() / "CONV"));
    // The failure box after the first try, answered Cancel (not tried again): it tells the
    // failure, and with nothing fetched there is nothing to ask about converting.
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, QStringLiteral("データのダウンロードに失敗しました。"));
    EXPECT_EQ(converted[0].files, "CONV");
  }
}

TEST_F(DataWindows, EscapeDuringTheProgressRunStopsItThenTheWindowCloses) {
  server.serve("/area/data/b/B070316.LZH", "-lh5-");
  ScriptedMessages box({AnsOk});
  QPointer<QWidget> w;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!w || !fs::exists(home() / "CONV" / "B070316.LZH")) return;
    poll.stop();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &escape);
  });
  poll.start(2);
  w = Progress(20070316, 20070320);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Until([&w] { return !w; }));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_TRUE(box.shown[0].text.contains(QStringLiteral("中止")));
  EXPECT_EQ(server.requests("/area/data/d/D070320.LZH"), 0);
  ASSERT_EQ(converted.size(), 1u);
  EXPECT_EQ(converted[0].files, "CONV\\B070316.LZH");
}

// The user closes the progress window while the server's answer has stalled half way:
// the close is the stop, at once and not when the network gives up (a wait to the
// timeout would end in the failure box, not as a stop ends), the window goes, and nothing
// of the half answer is left in the folder. Stalled while connecting, nothing was fetched
// and nothing is asked; stalled in an archive, the stop's question is asked and the
// conversion is handed the folder alone.
TEST_F(DataWindows, ClosingTheProgressWindowDuringAStalledAnswerStopsItAtOnce) {
  struct Case {
    const char* stalled;
    const char* question;  // the words of the one box the stop asks, none when empty
    const char* converted;
  };
  const Case cases[] = {{"/~zano/path", "", nullptr}, {"/area/data/b/B070316.LZH", "中止", "CONV"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stalled);
    HttpTestServer stalling;
    keep("HttpHostZano", stalling.base());
    stalling.serve("/~zano/path", stalling.base() + "area/\r\n\r\n");
    stalling.answer(c.stalled, Answer{200, std::string(4096, 'x'), "", HttpTestServer::Body::Stalled});
    converted.clear();
    ScriptedMessages box({AnsOk});
    QPointer<QWidget> w;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // Half the answer has come: a fetched file stands half written under its "$" name.
      const bool fetching = std::string(c.stalled).ends_with(".LZH");
      if (!w || stalling.requests(c.stalled) == 0 || (fetching && !fs::exists(home() / "CONV" / "B070316.LZH$")))
        return;
      poll.stop();
      ChildFrame::SubOf(w)->close();
    });
    poll.start(2);
    w = Progress(20070316, 20070316);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Until([&w] { return !w; }));
    if (*c.question) {
      ASSERT_EQ(box.shown.size(), 1u);
      EXPECT_TRUE(box.shown[0].text.contains(QString::fromUtf8(c.question))) << box.shown[0].text.toStdString();
    } else {
      EXPECT_TRUE(box.shown.empty());
    }
    // The server sees the dropped connection on its own thread.
    EXPECT_TRUE(Until([&stalling] { return stalling.dropped() == 1; }));
    EXPECT_TRUE(Folder().empty());
    ASSERT_EQ(converted.size(), c.converted ? 1u : 0u);
    if (c.converted) EXPECT_EQ(converted[0].files, c.converted);
  }
}

TEST_F(DataWindows, AnUnreachableServerGives115AndTheWindowCloses) {
  keep("HttpHostZano", "http://127.0.0.1:1/");
  ScriptedMessages box;
  QPointer<QWidget> w = Progress(20070316, 20070316);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Until([&w] { return !w; }));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, QStringLiteral("ザノサーバーに接続できませんでした。接続を確認してください。"));
  EXPECT_TRUE(converted.empty());
}

TEST_F(DataWindows, DailyArchiveEndToEndIntoThePriceStore) {
  StoreFixture fx;  // the program folder from here on
  fx.writeMaster({CodeEntry::Product("A", "SI10", "SI10")}, 400);
  fx.writeMonths("SI10", {{20050600, 20050104, 20050624}});
  fx.writeConvDef({"* I", "SI10=11,,0"});
  ASSERT_EQ(CodeTableLoad(false), 400);
  fs::create_directories(fx.root() / "CONV");
  const std::string csv = "\"日経２２５先物取引\"\r\n\r\nx\r\n"_sj + "17年06月"_sj +
                          ",a,b,c,11500,11600,11400,11550,d,e,900,f,8000\r\n";
  TempDir pack;
  writeFile(pack / "D050315.CSV", csv);
  lhaMake(pack.path(), pack / "D050315.LZH", {"D050315.CSV"});
  server.serve("/area/data/d/D050315.LZH", readFile(pack / "D050315.LZH"));
  server.serve("/~zano/path", server.base() + "area/\r\n\r\n");
  Openers().MarketData.ConvShow = [](const std::string& files, int date, int top, int end, int exitFlag) {
    return ConvShow(files, date, top, end, exitFlag);
  };
  ASSERT_TRUE(Reg().Open(dir / "settings.db"));
  fs::copy_file(fs::path(ZANO_DATA_DIR) / "CHK.DEF", fx.root() / "CHK.DEF");
  Zano().TradeDate = 20050315;
  ScriptedMessages box;
  QPointer<QWidget> w = Progress(20050315, 20050315);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Until([&w] { return !w; }));
  const std::string file = "HOST\\DATA\\SI10\\200506.DBF";
  ASSERT_TRUE(Until([&] { return fx.read(file).size() >= 2 * pricerec::Length; })) << "nothing converted";
  EXPECT_TRUE(box.shown.empty());
  const auto r = static_cast<std::size_t>(PriceRecordNumber(20050315, 20050104));
  const std::string bytes = fx.read(file);
  ASSERT_GE(bytes.size(), r * pricerec::Length);
  const PriceRec rec = PriceRecRead(std::string_view(bytes).substr((r - 1) * pricerec::Length, pricerec::Length));
  EXPECT_EQ(rec.Price[1], 11500);
  EXPECT_EQ(rec.Price[4], 11550);
  EXPECT_EQ(rec.Dekidaka, 900);
  EXPECT_EQ(rec.Torikumi, 8000);
}
