// ザノの終了 while a window is at work, in the real frame: a download from ﾌｧｲﾙ → データ取得
// → INTERNET → 前日分から against a loopback server whose archive never finishes. The exit stops the
// download, whose question (message 116) is answered; then the program ends with either
// answer, after the conversion the answer asked for, and nothing more goes to the server.
#include "FrameFixture.h"
#include "ChildFrame.h"
#include "HttpTestServer.h"
#include "main/MDIZano.h"
#include "windows/ChildWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

using namespace zano;
using namespace zano::test;

namespace {

using Answer = HttpTestServer::Answer;

// A window at work whose close is its stop request, as the download windows' is.
class BusyWindow : public QWidget {
 public:
  bool stopAsked = false;

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (Working(this)) {
      stopAsked = true;
      e->ignore();
    }
  }
};

class ExitDuringWork : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    Zano().InstanceKey = "CTRL0003.$$$";
    Keep("CTRL0003.$$$", "1");
    Keep("Hand.WindowState", "0");
    ASSERT_TRUE(server.listening());
    Keep("HttpHostZano", server.base());
    server.serve("/~zano/path", server.base() + "area/\r\n");
    // Every archive from the working day before on starts and then hangs.
    for (const char* day : {"240607", "240608", "240610"})
      for (const char* kind : {"d", "o", "r", "n", "h", "b"}) {
        std::string letter = kind;
        letter[0] = static_cast<char>(letter[0] - 'a' + 'A');
        server.answer("/area/data/" + std::string(kind) + "/" + letter + day + ".LZH",
                      Answer{200, std::string(4096, 'x'), "", HttpTestServer::Body::Stalled});
      }
    previous = setMessageHandler([this](const MessageRequest& r) {
      shown.push_back(r.text);
      return answer;
    });
  }
  void TearDown() override {
    frame.reset();
    ChildFrame::Settle();
    setMessageHandler(previous);
    FrameFixture::TearDown();
  }
  static void Keep(const std::string& key, const std::string& value) {
    Reg().Key = key;
    Reg().RegSave(value);
  }
  int Archives() const {
    int n = 0;
    for (const std::string& t : server.targets())
      if (t.starts_with("/area/data/")) ++n;
    return n;
  }
  bool Has(const char* name) const {
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList())
      if (sub->widget() && sub->widget()->objectName() == QLatin1String(name)) return true;
    return false;
  }

  HttpTestServer server;
  std::unique_ptr<MDIZano> frame;
  MessageHandler previous;
  std::vector<QString> shown;
  int answer = AnsCancel;
};

}  // namespace

// With either answer to message 116 the one exit ends the program: with キャンセル at once,
// with OK once the conversion it asked for has run. The frame closes nothing before the
// answer, and after the stop no request goes out.
TEST_F(ExitDuringWork, TheExitDuringADownloadEndsTheProgramAfterItsQuestion) {
  const QString stopped = MessageText(116);
  ASSERT_FALSE(stopped.isEmpty());
  for (const int a : {AnsCancel, AnsOk}) {
    SCOPED_TRACE(a == AnsOk ? "OK" : "キャンセル");
    answer = a;
    shown.clear();
    Keep("CTRL0003.$$$", "1");
    Keep("Conv.Top", "");
    frame = std::make_unique<MDIZano>();
    frame->show();
    ChildFrame::Settle();
    QPointer<QWidget> menu = frame->ProductMenu();
    ASSERT_TRUE(menu);

    // The download runs inside its window's call; the exit comes from the menu while an
    // archive is on its way, as the user's click comes, and finds the frame whole.
    const int before = Archives();
    int atExit = -1;
    bool menuAtExit = false;
    QTimer exit;
    exit.setInterval(5);
    QObject::connect(&exit, &QTimer::timeout, [&] {
      if (Archives() == before) return;
      exit.stop();
      atExit = Archives();
      frame->Item("MenuFileExit")->trigger();
      menuAtExit = menu && menu->isVisible() && Has("FormTermHttp");
    });
    exit.start();
    frame->Item("MenuFileTermIntGet_2")->trigger();  // 前日分から
    ASSERT_TRUE(ChildFrame::RunUntil([&] { return !frame->isVisible(); }, 2000));
    EXPECT_GT(atExit, before);
    EXPECT_TRUE(menuAtExit) << "the exit closed windows before the download's question";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].startsWith(stopped)) << shown[0].toStdString();
    // The frame went the whole way: the instance is gone.
    EXPECT_EQ(Reg().RegGet("CTRL0003.$$$"), "");
    EXPECT_EQ(MainFrame(), nullptr);
    // The conversion ran and closed (it keeps its placement as it goes) only when asked for.
    EXPECT_EQ(!Reg().RegGet("Conv.Top").empty(), a == AnsOk);
    ChildFrame::Settle();
    EXPECT_EQ(Archives(), atExit) << "a request went out after the stop";
    frame.reset();
    ChildFrame::Settle();
  }
}

// A window at work holds the exit with everything else open until its work ends, and the
// exit then goes on by itself; one that is gone before its work ends (deleted from
// outside) lets the exit go on too.
TEST_F(ExitDuringWork, AWorkingWindowHoldsTheExitUntilItsWorkEnds) {
  frame = std::make_unique<MDIZano>();
  frame->show();
  ChildFrame::Settle();
  auto* busy = new BusyWindow;
  busy->setAttribute(Qt::WA_DeleteOnClose);
  frame->mdiArea()->addSubWindow(busy)->show();
  MarkWorking(busy, true);
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(busy->stopAsked);
  // Nothing else closed: the product menu waits with the frame.
  ASSERT_NE(frame->ProductMenu(), nullptr);
  EXPECT_TRUE(frame->ProductMenu()->isVisible());
  EXPECT_EQ(Reg().RegGet("CTRL0003.$$$"), "1");
  // The work ends: the exit goes on by itself and closes the window with the rest.
  ChildFrame::Settle();
  EXPECT_TRUE(frame->isVisible());
  MarkWorking(busy, false);
  ASSERT_TRUE(ChildFrame::RunUntil([&] { return !frame->isVisible(); }));
  EXPECT_EQ(Reg().RegGet("CTRL0003.$$$"), "");

  // Deleted while at work.
  Keep("CTRL0003.$$$", "1");
  frame = std::make_unique<MDIZano>();
  frame->show();
  ChildFrame::Settle();
  auto* gone = new BusyWindow;
  frame->mdiArea()->addSubWindow(gone)->show();
  MarkWorking(gone, true);
  EXPECT_FALSE(frame->close());
  delete ChildFrame::SubOf(gone);
  ASSERT_TRUE(ChildFrame::RunUntil([&] { return !frame->isVisible(); }));
  EXPECT_EQ(Reg().RegGet("CTRL0003.$$$"), "");
}
