// The conversion window: its run, pause, resume and cancel through its buttons, and
// closing it while it runs.
#include "Cp932.h"
#include "ProgramFixture.h"
#include "TestSupport.h"
#include "convert/FormConv.h"
#include "convert/ProcCONV.h"
#include "Seams.h"
#include "screen/WindowList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using namespace zano;
using namespace zano::test;
namespace fs = std::filesystem;

namespace {

// Runs the real window with the host-log converter replaced by a recorder, so the tests see which
// files the window hands over and in what order. Through `during`, a test can act while a file is
// being converted.
class ConvWindow : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    fs::create_directories(home() / "CONV");
    for (const char* n : {"A.LOG", "B.LOG"}) writeFile(home() / "CONV" / n, "x");
    // The path is recorded before `during` runs, so converted.size() is 1 while the first file is
    // being handled. `during` is looked up at each call and may be changed between runs.
    ConvSlots().HostLog = [this](ConvContext& context, ConvState&, const std::string& path) {
      converted.push_back(path);
      if (during) during(context);
    };
  }
  void TearDown() override {
    // A window that closed has deleted itself and left its QPointer null, so only those still open
    // are deleted here. They go before the slots are reset and the base fixture is torn down.
    for (QPointer<FormConv>& w : windows)
      if (w) delete w.data();
    ResetConvSlots();
    ProgramFixture::TearDown();
  }
  // `files` is a single path, or a folder followed by file names with NUL characters between them.
  // Such a list needs the s literal, since a plain C string would end at the first NUL.
  FormConv* Open(const std::string& files) {
    auto* w = new FormConv(files, 20061231, 20061231, 19700101, 0);
    windows.emplace_back(w);
    w->show();
    return w;
  }
  // Lets events run until `done` holds (or a few seconds have passed).
  static bool Until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) {
      QCoreApplication::processEvents();
      // Outside a running event loop, processEvents does not carry out deleteLater. Without this
      // call, a wait for a closed window to disappear would run into the time limit.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }
  // Button 0 stops, resumes or converts again depending on its text, button 1 cancels and button 2
  // opens the file or folder.
  static QPushButton* Button(QWidget* w, int i) { return w->findChild<QPushButton*>(QStringLiteral("ConvStop_%1").arg(i)); }

  std::vector<std::string> converted;
  std::function<void(ConvContext&)> during;
  std::vector<QPointer<FormConv>> windows;
};

TEST_F(ConvWindow, RunsOnceThenOffersToConvertAgain) {
  using namespace std::string_literals;
  FormConv* w = Open("CONV\0A.LOG\0B.LOG"s);
  EXPECT_EQ(WinList().WindowTitles.front(), utf8ToCp932("データ変換 #Conv 0"));
  EXPECT_EQ(WinList().RecentList.front(), utf8ToCp932("データ変換 #Conv 0"));
  ASSERT_TRUE(Until([&] { return Button(w, 0)->text() == "再変換"; }));
  // The list is worked through from its end, each name joined to the folder.
  EXPECT_EQ(converted, (std::vector<std::string>{"CONV\\B.LOG", "CONV\\A.LOG"}));
  // 再変換 with a file in the box converts that file, the log kept.
  w->findChild<QLineEdit*>("Text1")->setText("CONV\\A.LOG");
  const int lines = w->findChild<QListWidget*>("List1")->count();
  Button(w, 0)->click();
  // The button already reads 再変換 before the click, so the text alone could end the wait too early;
  // the third recorded file shows that the new run took place.
  ASSERT_TRUE(Until([&] { return converted.size() == 3 && Button(w, 0)->text() == "再変換"; }));
  EXPECT_EQ(converted.back(), "CONV\\A.LOG");
  EXPECT_EQ(w->findChild<QListWidget*>("List1")->count(), lines + 3);
  // ｷｬﾝｾﾙ after the run closes the window at once.
  QPointer<FormConv> alive(w);
  Button(w, 1)->click();
  EXPECT_TRUE(Until([&] { return alive.isNull(); }));
  EXPECT_TRUE(WinList().WindowForms.empty());
}

// The files run as C, B, A. C is paused and resumed, B is cancelled by closing the window, and A
// must never be reached.
TEST_F(ConvWindow, PauseResumeAndCancelDuringAFile) {
  using namespace std::string_literals;
  FormConv* w = nullptr;
  bool sawPause = false;
  during = [&](ConvContext& context) {
    if (converted.size() == 1) {
      Button(w, 0)->click();  // 停止
      EXPECT_EQ(Button(w, 0)->text(), "再開");
      sawPause = context.Paused();
      // The resume click can only come from a timer, because ConvWait holds this call until the
      // pause ends. It handles events meanwhile and returns true when the run may go on, false
      // when it is cancelled.
      QTimer::singleShot(20, [&] { Button(w, 0)->click(); });  // 再開
      EXPECT_TRUE(ConvWait(context));
      EXPECT_EQ(Button(w, 0)->text(), "停止");
    } else {
      // Closing the window while it runs cancels the run; the window stays until it ends.
      EXPECT_FALSE(w->close());
      EXPECT_FALSE(ConvWait(context));
    }
  };
  writeFile(home() / "CONV" / "C.LOG", "x");
  // `w` is set only when Open returns, yet `during` uses it, so the run has to start later, from
  // the event loop.
  w = Open("CONV\0A.LOG\0B.LOG\0C.LOG"s);
  QPointer<FormConv> alive(w);
  ASSERT_TRUE(Until([&] { return alive.isNull(); }));
  EXPECT_TRUE(sawPause);
  EXPECT_EQ(converted, (std::vector<std::string>{"CONV\\C.LOG", "CONV\\B.LOG"}));
}

TEST_F(ConvWindow, ClosingWhilePausedCancelsAndTwoWindowsRunTheirOwnLists) {
  FormConv* first = nullptr;
  during = [&](ConvContext& context) {
    if (converted.size() != 1) return;
    Button(first, 0)->click();  // paused
    QTimer::singleShot(20, [&] { first->close(); });
    EXPECT_FALSE(ConvWait(context));
  };
  first = Open("CONV\\A.LOG");
  QPointer<FormConv> alive(first);
  ASSERT_TRUE(Until([&] { return alive.isNull(); }));
  // The callback refers to `first`, which is deleted by now.
  during = nullptr;
  FormConv* a = Open("CONV\\A.LOG");
  FormConv* b = Open("CONV\\B.LOG");
  ASSERT_TRUE(Until([&] { return Button(a, 0)->text() == "再変換" && Button(b, 0)->text() == "再変換"; }));
  // Sorting starts at index 1 to keep the entry of the cancelled first run in its place.
  std::sort(converted.begin() + 1, converted.end());  // the two windows start in either order
  EXPECT_EQ(converted, (std::vector<std::string>{"CONV\\A.LOG", "CONV\\A.LOG", "CONV\\B.LOG"}));
}

TEST_F(ConvWindow, EditOpensOnlyDataFilesOrAListsFolder) {
  using namespace std::string_literals;
  std::vector<QUrl> opened;
  BrowserOpener old = setBrowserOpener([&](const QUrl& u) {
    opened.push_back(u);
    return true;
  });
  // The script does exist, so the refusal below is due to the kind of file and not to a missing
  // one.
  writeFile(home() / "CONV" / "run.sh", "#!/bin/sh\n");
  FormConv* w = Open("CONV\0A.LOG\0B.LOG"s);
  ASSERT_TRUE(Until([&] { return Button(w, 0)->text() == "再変換"; }));
  auto* text1 = w->findChild<QLineEdit*>("Text1");
  {
    // Takes the message box that the refusal brings up; exactly one is expected, and nothing may
    // be opened.
    ScriptedMessages boxes;
    text1->setText("CONV\\run.sh");
    Button(w, 2)->click();
    EXPECT_EQ(boxes.shown.size(), 1u);
  }
  EXPECT_TRUE(opened.empty());
  text1->setText("CONV\\A.LOG");
  Button(w, 2)->click();
  text1->clear();  // the window's own list: its folder
  Button(w, 2)->click();
  // The replacement opener writes to the local `opened`, so the old one is put back before the
  // results are checked.
  setBrowserOpener(old);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_TRUE(opened[0].toLocalFile().endsWith("/CONV/A.LOG"));
  EXPECT_TRUE(opened[1].toLocalFile().endsWith("/CONV"));
}

}  // namespace
