// Every window of scripts/screens.list, opened through its opener as the user opens it, in
// the frame at its first size, then maximised, then restored: after each the keys are in
// the window, with its main control, and the checks of WindowChecks() hold (every control
// in reach and apart, captions and the message line whole); then one key
// of its function line reaches it and Escape closes it. Again with every file read refused,
// for the windows that read files: what the opening tells comes first, and the keys are
// the window's after it. A new window joins the table.
#include "FrameFixture.h"
#include "EveryWindowCases.h"
#include "ChildFrame.h"
#include "Cp932.h"
#include "ReadFile.h"
#include "WindowReach.h"
#include "main/MDIZano.h"
#include "windows/ChildWindow.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <map>
#include <set>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

// A check over a window as it stands: what is wrong with it, one line each; empty when
// nothing is. Checks of reach and of the message line join here.
using WindowCheck = std::function<std::string(QWidget* form)>;
const std::vector<std::pair<const char*, WindowCheck>>& WindowChecks() {
  static const std::vector<std::pair<const char*, WindowCheck>> checks = {
      // Restored, the window stands whole in the frame's child area.
      {"the window in the area",
       [](QWidget* form) -> std::string {
         const QMdiSubWindow* sub = ChildFrame::SubOf(form);
         if (!sub || sub->isMaximized() || !sub->mdiArea()) return {};
         const QRect area = sub->mdiArea()->viewport()->rect();
         if (area.contains(sub->geometry())) return {};
         return "the window " + std::to_string(sub->width()) + "x" + std::to_string(sub->height()) + " at " +
                std::to_string(sub->x()) + "," + std::to_string(sub->y()) + " past the area " +
                std::to_string(area.width()) + "x" + std::to_string(area.height());
       }},
      {"controls in reach", ControlsOutOfReach},
      {"controls apart", ControlsCovering},
      {"captions whole", CaptionsCut},
      {"the message line", MessageLineFaults},
  };
  return checks;
}

// The widget the key events of `key` are sent to while it is pressed, and whether the
// window took it (its receiver, or one of the receiver's parents, accepted it).
class KeyWatch : public QObject {
 public:
  explicit KeyWatch(int key) : key_(key) { qApp->installEventFilter(this); }
  ~KeyWatch() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == key_ && watched->isWidgetType())
      if (!first) first = static_cast<QWidget*>(watched);
    return false;
  }
  QWidget* first = nullptr;

 private:
  int key_;
};

class EveryWindow : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    AddOptionProduct();
    FirstSizeFrame(true);
    // The installed menu's page names and the brokers' initial product list, which the
    // menu and 相場速報 read as they open.
    store->write(Env().MenuDir + "MENU0000.DEF", "貴金属              \r\n"_sj);
    store->write(Env().DataDir + "$$13\\CODE0000.DEF", "PP11\r\n");
    previous = setMessageHandler([this](const MessageRequest& r) {
      told.push_back(r.text.toStdString());
      // What is told while a window is made, before it stands in front, leaves the keys
      // elsewhere: where the keys are as the box comes up is noted.
      keysAtMessage.emplace_back(QApplication::focusWidget());
      // Escape asks to close and nothing more: where its question offers more (ending the
      // program, saving), the answer is no.
      if (closing && r.buttons == MbYesNoCancel) return AnsNo;
      return AnsOk;
    });
    frame = std::make_unique<MDIZano>();
    frame->show();
    ChildFrame::Settle();
  }
  void TearDown() override {
    SetReadFault(previousFault);
    frame.reset();
    ChildFrame::Settle();
    setMessageHandler(previous);
    ResetForms();
    FrameFixture::TearDown();
  }

  QWidget* Active() const {
    QMdiSubWindow* sub = frame->mdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
  }

  enum Pass { kFirstSize, kRefused, kBesideMaximised };
  // Looks at the window the case opened, at each size, then presses its key and Escape;
  // `opened` the window, left null when none opened.
  void Examine(const WindowCase& w, Pass pass, QPointer<QWidget>& opened);

  std::unique_ptr<MDIZano> frame;
  // Where each window stands restored after it opened at its first size: restored after
  // it opened maximised, it stands there too (its opening placed it before it was maximised).
  std::map<std::string, QRect> restoredPlace;
  MessageHandler previous;
  ReadFaultHook previousFault;
  std::vector<std::string> told;
  std::vector<QPointer<QWidget>> keysAtMessage;
  bool closing = false;
  std::string unread;  // the files the opening could not read, with every read refused
};


// What is wrong with where the keys are: outside `form`, or not on its main control.
std::string KeysFault(const QWidget* form, const char* main) {
  const QWidget* keys = QApplication::focusWidget();
  if (!keys) return "no widget has the keys";
  if (keys != form && !form->isAncestorOf(keys))
    return "the keys are outside the window, with " + keys->objectName().toStdString() + " (" +
           keys->metaObject()->className() + ")";
  const QString want = *main ? QString::fromUtf8(main) : form->objectName();
  const QString name = keys->objectName();
  if (name != want && !(want == QStringLiteral("Grid1") && name.startsWith(QStringLiteral("Grid1_"))))
    return "the keys are with " + keys->objectName().toStdString() + ", not " + want.toStdString();
  return {};
}

void EveryWindow::Examine(const WindowCase& w, Pass pass, QPointer<QWidget>& opened) {
  const bool refused = pass == kRefused;
  ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
  ChildFrame::Settle();
  QPointer<QWidget> form = Active();
  ASSERT_TRUE(form);
  if (refused && form->objectName().toStdString() != w.name) {
    // A window that could read nothing of what it shows says so and does not open.
    EXPECT_FALSE(told.empty());
    return;
  }
  ASSERT_EQ(form->objectName().toStdString(), w.name);
  // Come up though it could not read a file, it says so: in a box, or on its message line.
  if (refused && !unread.empty()) EXPECT_TRUE(!told.empty() || MessageLineSaysUnread(form)) << "read nothing of " << unread;
  QMdiSubWindow* sub = ChildFrame::SubOf(form);
  ASSERT_NE(sub, nullptr);
  if (pass == kBesideMaximised) {
    // It opens maximised in front of the menu, as the menu stood.
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(frame->mdiArea()->subWindowList(QMdiArea::StackingOrder).back(), sub);
  }
  const std::vector<const char*> states = pass == kBesideMaximised
                                              ? std::vector<const char*>{"maximised", "restored"}
                                              : std::vector<const char*>{"at its first size", "maximised", "restored"};
  for (const char* state : states) {
    SCOPED_TRACE(state);
    const std::string now = state;
    if (now == "maximised") sub->showMaximized();
    if (now == "restored") sub->showNormal();
    ChildFrame::Settle();
    EXPECT_EQ(KeysFault(form, w.keys), "");
    for (const auto& [what, check] : WindowChecks()) EXPECT_EQ(check(form), "") << what;
    if (now == "restored" && pass == kFirstSize) restoredPlace[w.name] = sub->geometry();
    if (now == "restored" && pass == kBesideMaximised && restoredPlace.count(w.name))
      EXPECT_EQ(sub->geometry(), restoredPlace[w.name]);
  }
  // What the opening told was told with the window in front, its keys its own. A window
  // opened from another (the chart's value list) may hear first what that one told,
  // with the keys on that one.
  const auto speaker = [&](const QWidget* keys) {
    if (!keys) return false;
    if (keys == form || form->isAncestorOf(keys)) return true;
    for (QMdiSubWindow* other : frame->mdiArea()->subWindowList())
      if (other != sub && other->widget() != frame->ProductMenu() && other->isAncestorOf(keys)) return true;
    return false;
  };
  for (std::size_t i = 0; i < told.size(); ++i) EXPECT_TRUE(speaker(keysAtMessage[i])) << told[i];
  {
    KeyWatch watch(w.fkey);
    QTest::keyClick(QApplication::focusWidget(), w.fkey);
    ChildFrame::Settle();
    EXPECT_TRUE(watch.first && (watch.first == form || form->isAncestorOf(watch.first)));
  }
  ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
  if (!form) return;
  opened = form;
  // Escape takes back what the key opened (a panel), and then the window.
  const auto gone = [&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return form.isNull() || !form->isVisible();
  };
  closing = true;
  for (int press = 0; press < 3 && !gone(); ++press) {
    QWidget* keys = QApplication::focusWidget();
    ASSERT_TRUE(keys && (keys == form || form->isAncestorOf(keys)));
    QTest::keyClick(keys, Qt::Key_Escape);
    ChildFrame::RunUntil(gone, 20);
  }
  closing = false;
}

TEST_F(EveryWindow, OpensWithTheKeysOnItsMainControlAtEverySize) {
  const std::vector<WindowCase> table = EveryWindowCases(Env().DataDir + "$$13\\", store->root());
  for (const Pass pass : {kFirstSize, kRefused, kBesideMaximised}) {
    const bool refused = pass == kRefused;
    for (const WindowCase& w : table) {
      if (refused && !w.readsFiles) continue;
      SCOPED_TRACE(std::string(w.name) + (refused                      ? ", every read refused"
                                          : pass == kBesideMaximised ? ", beside the maximised menu"
                                                                     : ""));
      told.clear();
      keysAtMessage.clear();
      closing = false;
      unread.clear();
      // The menu, where the user opens the windows from, has the keys first: a case that
      // closed it leaves it to be opened again from 表示 → 標準メニュー.
      if (!frame->ProductMenu()) frame->Item(QStringLiteral("MenuLineMenu_0"))->trigger();
      ASSERT_TRUE(frame->ProductMenu());
      BringForward(frame->ProductMenu());
      if (pass == kBesideMaximised) ChildFrame::SubOf(frame->ProductMenu())->showMaximized();
      ChildFrame::Settle();
      if (refused)
        previousFault = SetReadFault([this](const std::filesystem::path& p) {
          // A file that is not there is no read refused: the window shows it as missing.
          if (std::filesystem::exists(p)) unread += p.filename().string() + " ";
          return ReadFault::Error;
        });
      w.open();
      // The window is looked at and closed from the events, as the user's keys come: a
      // window whose work runs inside its own call (a download, a call) stands while it
      // runs, and its work ends once the Escape that stops it has been handled. The look
      // comes behind what the opening queued (the activation, the reading it starts),
      // after 50 rounds of the events; a window still at work after 200 waits on the
      // world outside (a server), and is looked at as it works.
      QPointer<QWidget> form;
      bool examined = false;
      int rounds = 0;
      std::function<void()> look = [&] {
        const QWidget* active = Active();
        if (++rounds < 50 || (active && Working(active) && rounds < 200)) {
          QTimer::singleShot(0, frame.get(), look);
          return;
        }
        // The opening is over, the reading it started too: what the user does next reads.
        if (refused) SetReadFault(previousFault);
        Examine(w, pass, form);
        examined = true;
      };
      QTimer::singleShot(0, frame.get(), look);
      ASSERT_TRUE(ChildFrame::RunUntil([&] { return examined; }, 2000));
      if (HasFatalFailure()) return;
      if (!form) continue;
      const auto gone = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull() || !form->isVisible();
      };
      EXPECT_TRUE(ChildFrame::RunUntil(gone));
      // The window it was opened from goes too: the next opens from the menu.
      for (QMdiSubWindow* other : frame->mdiArea()->subWindowList())
        if (other->widget() != frame->ProductMenu()) other->close();
      ChildFrame::Settle();
    }
  }
}

// Every window scripts/screens.list names is in the table (or is no child of the frame).
TEST_F(EveryWindow, TheTableHoldsEveryWindowOfTheScreensList) {
  std::set<std::string> inTable;
  for (const WindowCase& w : EveryWindowCases({}, {})) inTable.insert(w.name);
  inTable.merge(EveryDialogName());
  std::ifstream list(std::filesystem::path(ZANO_SOURCE_DIR) / "scripts/screens.list");
  ASSERT_TRUE(list);
  std::string line;
  std::set<std::string> missing;
  while (std::getline(list, line)) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string name = line.substr(first, line.find_first_of(" .|\t", first) - first);
    if (!inTable.count(name) && !WindowsOutsideTheCases().count(name)) missing.insert(name);
  }
  std::string names;
  for (const std::string& n : missing) names += n + " ";
  EXPECT_EQ(names, "");
}

}  // namespace
