// Every window of scripts/screens.list, opened through its opener as the user opens it, in
// the frame at its first size, then maximised, then restored: after each the keys are in
// the window, with its main control, and the checks of WindowChecks() hold (every control
// in reach and apart, captions and the message line whole); then one key
// of its function line reaches it and Escape closes it. Again with every file read refused,
// for the windows that read files: what the opening tells comes first, and the keys are
// the window's after it. A new window joins the table.
//
// The crawler goes further: in each window of the table, every key of its function-key
// line in each key set and the list keys are pressed one after the other, the boxes a key
// shows answered with their default and again with Escape; after each key the keys and the
// checks of WindowChecks() are looked at again, and no line may still announce work that
// has ended. Then every control of the window a click reaches (its buttons, boxes and head
// panels, found among its children) and every one a key or a click shows (in a panel it
// opens) is clicked once, with the same checks after each, the keys and clicks that showed
// it pressed again where a step before closed it; a control shown once and not again is
// named with its reason. A click leaves the keys on the control clicked, or where the
// window puts them; a window a key or a click opens stands in front with the keys. A
// planted fault (the keys handed to the window's first button after every key and click)
// makes its steps fail; another (the keys handed to the frame) makes them fail in every
// window.
#include "FrameFixture.h"
#include "HttpTestServer.h"
#include "settings/Registry.h"
#include "EveryWindowCases.h"
#include "ChildFrame.h"
#include "Cp932.h"
#include "ReadFile.h"
#include "WindowReach.h"
#include "main/MDIZano.h"
#include "windows/ChildWindow.h"
#include "windows/ListWindowShell.h"
#include "redraw/GrphDraw.h"
#include "load/LoadView.h"
#include "screen/CellScreen.h"
#include "Panel3D.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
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
      {"controls apart", [](QWidget* form) { return ControlsCovering(form); }},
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

// The answer of a box's default button, and the answer Escape gives it (its Cancel, else
// its No, else its one button).
int DefaultAnswer(const MessageRequest& r) {
  const int n = r.defaultButton;
  switch (r.buttons) {
    case MbOkCancel: return n == 2 ? AnsCancel : AnsOk;
    case MbYesNo: return n == 2 ? AnsNo : AnsYes;
    case MbYesNoCancel: return n == 2 ? AnsNo : n == 3 ? AnsCancel : AnsYes;
    case MbRetryCancel: return n == 2 ? AnsCancel : AnsRetry;
    case MbAbortRetryIgnore: return n == 2 ? AnsRetry : n == 3 ? AnsIgnore : AnsAbort;
    default: return AnsOk;
  }
}
int EscapeAnswer(const MessageRequest& r) {
  switch (r.buttons) {
    case MbOkCancel:
    case MbYesNoCancel:
    case MbRetryCancel: return AnsCancel;
    case MbYesNo: return AnsNo;
    case MbAbortRetryIgnore: return AnsAbort;
    default: return AnsOk;
  }
}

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
    // The shipped indicator lists, which the frame reads as it loads, and periods: the
    // chart's settings panel offers the indicators with their line boxes.
    for (const char* f : {"GRPH0000.DEF", "GRPH0004.DEF", "DAYS-000.DEF"})
      store->write(Env().DataDir + f, readFile(std::filesystem::path(ZANO_DATA_DIR) / "DATA" / f));
    previous = setMessageHandler([this](const MessageRequest& r) -> int {
      told.push_back(r.text.toStdString());
      // What is told while a window is made, before it stands in front, leaves the keys
      // elsewhere: where the keys are as the box comes up is noted.
      keysAtMessage.emplace_back(QApplication::focusWidget());
      // Escape asks to close and nothing more: where its question offers more (ending the
      // program, saving), the answer is no.
      if (closing && r.buttons == MbYesNoCancel) return AnsNo;
      if (answers == kAnswerDefault) return DefaultAnswer(r);
      if (answers == kAnswerEscape) return EscapeAnswer(r);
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

  bool OpenAndLook(const WindowCase& w, const std::function<void()>& look) {
    return zano::test::OpenAndLook(w, *frame->mdiArea(), look);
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
  // How the boxes a key shows are answered: OK; their default button; or Escape.
  enum Answers { kAnswerOk, kAnswerDefault, kAnswerEscape } answers = kAnswerOk;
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
      QPointer<QWidget> form;
      ASSERT_TRUE(OpenAndLook(w, [&] {
        // The opening is over, the reading it started too: what the user does next reads.
        if (refused) SetReadFault(previousFault);
        Examine(w, pass, form);
      }));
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


// ---- Every key of every window ------------------------------------------------------------

// The text of the window's message line as it stands; empty for a window without the line.
std::string MsgLineRow(QWidget* form) {
  if (auto* shell = dynamic_cast<ListWindowShell*>(form)) return shell->MsgLineCells().RowText(1);
  if (auto* view = dynamic_cast<LoadView*>(form))
    if (const CellScreen* line = view->MessageLine()) return line->RowText(1);
  return {};
}

// A key as the crawler presses it.
struct CrawlKey {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

Qt::Key FunctionKey(int n) { return static_cast<Qt::Key>(Qt::Key_F1 + n - 1); }

// The keys the window Parts give the windows beyond their function-key lines: the list
// keys, the moving keys and Enter, pressed in every window.
const std::vector<CrawlKey>& ListedKeys() {
  static const std::vector<CrawlKey> keys = {
      {",", Qt::Key_Comma},        {".", Qt::Key_Period},     {"*", Qt::Key_Asterisk}, {"+", Qt::Key_Plus},
      {"-", Qt::Key_Minus},        {"/", Qt::Key_Slash},      {"Home", Qt::Key_Home},  {"End", Qt::Key_End},
      {"PageUp", Qt::Key_PageUp},  {"PageDown", Qt::Key_PageDown}, {"Up", Qt::Key_Up}, {"Down", Qt::Key_Down},
      {"Left", Qt::Key_Left},      {"Right", Qt::Key_Right},  {"Enter", Qt::Key_Return}, {"Space", Qt::Key_Space},
      {"Shift+F9", Qt::Key_F9, Qt::ShiftModifier},
  };
  return keys;
}

// Keys of a window's function-key line the crawler leaves alone, each for its reason:
// (window, key set, key).
struct Unpressed {
  const char* window;
  int set;
  int key;
  const char* reason;
};
const std::vector<Unpressed>& UnpressedKeys() {
  static const std::vector<Unpressed> keys = {};
  return keys;
}

// Controls whose boxes the click crawl answers with Escape, not with their default, each for
// its reason: (window, control as Clickables() names it).
struct EscapedClick {
  const char* window;
  const char* control;
  const char* reason;
};
const std::vector<EscapedClick>& EscapedClicks() {
  static const std::vector<EscapedClick> clicks = {
      {"FormMenu", "Picture1/CommandEsc_1", "閉じる asks whether to end the program, and its default answer ends it"},
  };
  return clicks;
}
// Controls whose click hides them with the controls it hides, each with the way the user
// shows them again: (window, control as Clickables() names it, the way, done in the window).
struct ShownAgain {
  const char* window;
  const char* control;
  const char* how;
  std::function<void(QWidget* form)> undo;
};
const std::vector<ShownAgain>& ShownAgainWays() {
  static const std::vector<ShownAgain> ways = {
      {"FormGrph", "PictureMsg_0/CheckLine",
       "行を隠す hides the lines with the strip it stands on (and the signal panel), and the window keeps them "
       "hidden: the pointer at the chart's top edge shows the function-key line again, whose menu mark unticks it",
       [](QWidget* form) {
         QWidget* area = form->findChild<QWidget*>(QStringLiteral("Grph0"));
         if (!area) return;
         QTest::mouseMove(area, area->rect().center());
         QTest::mouseMove(area, QPoint(area->width() / 2, 4));
         ChildFrame::Settle();
         QWidget* line = form->findChild<QWidget*>(QStringLiteral("FunLine"));
         // The menu mark stands in the line's second and third columns.
         if (line && line->isVisible())
           QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(CellWidth * 3 / 2, line->height() / 2));
         ChildFrame::Settle();
       }},
  };
  return ways;
}

// Controls a key or a click once showed that the crawl cannot show again to click, each for
// its reason: (window, control as Clickables() names it).
struct Unclicked {
  const char* window;
  const char* control;
  const char* reason;
};
const std::vector<Unclicked>& UnclickedControls() {
#define ZANO_SIGN_PAGE "PictureSeek/SignView/qt_scrollarea_viewport/SignPage/"
  static const char* const kSignState =
      "the signal panel keeps its state in the window's settings: 'Signal' steps it open, large and closed, "
      "検索開始 turns it to its results and back; replayed in the window opened anew, the clicks before meet it "
      "in the state the last visit left, and do not show the control again";
  static const std::vector<Unclicked> controls = {
      {"FormGrph", ZANO_SIGN_PAGE "PictureEdit/CommandAdd", kSignState},
      {"FormGrph", ZANO_SIGN_PAGE "PictureSign/CheckAuto", kSignState},
      {"FormGrph", ZANO_SIGN_PAGE "PictureSign/CheckReve", kSignState},
      {"FormGrph", ZANO_SIGN_PAGE "PictureSign/CheckSign_0", kSignState},
      {"FormGrph", ZANO_SIGN_PAGE "PictureSign/CheckSign_1", kSignState},
      {"FormGrph", ZANO_SIGN_PAGE "PictureSign/CommandCalc", kSignState},
      {"FormGrph", ZANO_SIGN_PAGE "PictureSign/CommandPut", kSignState},
  };
#undef ZANO_SIGN_PAGE
  return controls;
}
bool Unclickable(const std::string& window, const std::string& control) {
  for (const Unclicked& u : UnclickedControls())
    if (window == u.window && control == u.control) return true;
  return false;
}

bool ClickEscaped(const std::string& window, const std::string& control) {
  for (const EscapedClick& e : EscapedClicks())
    if (window == e.window && control == e.control) return true;
  return false;
}

// What the crawler meets after a key and lets stand, each for its reason: (window, key or
// "" for every key, the start of the fault). Those marked "left:" are faults still open.
struct Excused {
  const char* window;
  const char* key;
  const char* fault;
  const char* reason;
};
const std::vector<Excused>& ExcusedFaults() {
  static const std::vector<Excused> excused = {
      {"FormMenu", "", "the keys are with ",
       "every control of the product menu hands its keys to the menu's routine first: the page list the keys come "
       "back to, once a window opened from the menu closes, takes the menu's keys"},
      {"FormGoodGrph", ".", "the keys are with FormGoodGrph,",
       "back from 建玉分析, the keys are on the window itself, whose key routine takes every key its grid takes"},
      {"FormSeekCorp", "Enter", "the keys are with sCODE,",
       "Enter with no stock found clears the code box and gives it the keys, for the code to be typed again"},
      {"FormSeekCorp", "CommandCode", "the keys are with sCODE,", "OK with no stock found does as Enter does"},
      {"FormMail", "Command1", "the keys are with Text1,",
       "送受信 gives the mail's text box the keys, where the user writes next"},
      {"FormMail", "CommandMail_0", "the keys are with Text1,",
       "新しいﾒｰﾙ gives the mail's text box the keys, for the new mail to be written"},
      {"FormGrphList", "HAND/PictureSeek/Command1", "the keys are with ComboCode,",
       "追加 gives the condition's item box the keys, for the next condition"},
      {"FormGrphList", "HAND/PictureSeek/Command4", "the keys are with ComboCode,",
       "修正 gives the condition's item box the keys, for the next condition"},
      {"FormGrphList", "HAND/PictureSeek/Command2", "the keys are with ComboCode,",
       "削除 gives the condition's item box the keys, for the next condition"},
      {"FormConv", "CommandFile", "the keys are with Text1,",
       "the file dialog, however it ends, gives the keys to the file box, where the chosen name goes"},
  };
  return excused;
}

bool IsExcused(const std::string& window, const std::string& key, const std::string& fault) {
  for (const Excused& e : ExcusedFaults())
    if (window == e.window && (!*e.key || key == e.key) && fault.rfind(e.fault, 0) == 0) return true;
  return false;
}

// The texts that announce work going on: on a line of a window whose work has ended they
// are no longer true.
const std::vector<std::string>& WorkTexts() {
  static const std::vector<std::string> texts = {
      "読み込んでいます"_sj, "読込中"_sj,         "検索中"_sj,         "接続中"_sj,
      "印刷しています"_sj,   "出力しています"_sj, "分析しています"_sj, "ダウンロード中"_sj,
  };
  return texts;
}

// The planted faults: after every key the keys go to the window's first button; or out of
// every window, to the frame's code box (a window whose buttons never take the keys fails
// with this one too).
bool plantedFocusFault = false;
bool plantedFrameFault = false;
bool Planted() { return plantedFocusFault || plantedFrameFault; }

void PlantFocusFault(QWidget* form) {
  for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->isEnabled() && b->focusPolicy() != Qt::NoFocus) {
      b->setFocus();
      return;
    }
}

// The frame's own code box, outside its child area.
QWidget* FrameCodeBox(MDIZano& frame) {
  for (QWidget* w : frame.findChildren<QWidget*>(QStringLiteral("TextCODE")))
    if (!frame.mdiArea()->isAncestorOf(w)) return w;
  return nullptr;
}

// The fault planted after a step, the window `form` the step was in.
void PlantFault(MDIZano& frame, QWidget* form) {
  if (plantedFocusFault) PlantFocusFault(form);
  if (plantedFrameFault)
    if (QWidget* box = FrameCodeBox(frame)) box->setFocus();
}

// A control to click and the way to it in the window as it opens: the keys pressed first
// (for a panel a key opens, the keys the crawl had pressed in the window when it showed,
// F10 first in the second set), then the controls clicked, one after the other, that
// showed it.
struct ClickWay {
  std::string id;  // as Clickables() names it
  std::vector<CrawlKey> keys;
  std::vector<std::string> clicks;
};

// What one crawl found: the steps (window, key) made, and the faults, one line each
// "window key: fault".
struct Crawl {
  int steps = 0;
  int excused = 0;  // faults met and let stand (ExcusedFaults)
  std::map<std::string, std::set<std::string>> stepsOf;  // window -> keys pressed, controls clicked
  int clicks = 0;                                        // of the steps, clicks
  std::vector<std::string> unreached;  // controls once shown that their way did not show again
  std::vector<std::string> faults;
};

// The controls of `form` a click reaches, shown and enabled: its buttons, check and option
// boxes, and the head panels that answer a click; each by its names from the window down
// ("PictureSeek/CommandSEEK"), a name met twice numbered.
std::map<std::string, QWidget*> Clickables(QWidget* form) {
  std::map<std::string, QWidget*> found;
  for (QWidget* c : form->findChildren<QWidget*>()) {
    const auto* head = qobject_cast<const Panel3D*>(c);
    if (!qobject_cast<QAbstractButton*>(c) && !(head && head->Click)) continue;
    if (!c->isVisible() || !c->isEnabled()) continue;
    std::string id;
    for (const QWidget* at = c; at && at != form; at = at->parentWidget()) {
      std::string name = at->objectName().toStdString();
      if (name.empty() && at == c) {
        const auto* button = qobject_cast<const QAbstractButton*>(c);
        name = std::string(c->metaObject()->className()) + (button ? " " + button->text().toStdString() : "");
      }
      if (!name.empty()) id = name + (id.empty() ? "" : "/" + id);
    }
    std::string unique = id;
    for (int n = 2; found.count(unique); ++n) unique = id + "#" + std::to_string(n);
    found.emplace(unique, c);
  }
  return found;
}

// Where the user clicks a control: on a box's caption, which is as wide as its text.
void ClickOn(QWidget* c) {
  const int x = qobject_cast<QAbstractButton*>(c) ? std::min(c->width(), c->sizeHint().width()) / 2 : c->width() / 2;
  QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(std::max(1, x), c->height() / 2));
}

class EveryKey : public EveryWindow {
 protected:
  void SetUp() override {
    EveryWindow::SetUp();
    // Gold names its options as its first option product: F2 of the sheets opens their board.
    {
      RecordFile master;
      ASSERT_TRUE(master.open(store->path(Env().MenuDir + "CODE0000.DEF"), RecordFile::Mode::ReadWrite, kCodeRecLen));
      std::string rec;
      ASSERT_EQ(master.read(kGold, rec), IoStatus::Ok);
      field::putText(rec, coderec::PutCall, coderec::PutCallLen, "OP11");
      ASSERT_EQ(master.write(kGold, rec), IoStatus::Ok);
    }
    // The downloads a key starts go to a server on the loopback that has nothing to give.
    for (const char* key : {"HttpHost", "HttpHost01", "HttpHost02", "HttpHost04", "HttpHost06", "HttpHost08",
                            "HttpHost08Csv", "HttpHostCorp", "HttpHostZano"}) {
      Reg().Key = key;
      Reg().RegSave(server.base());
    }
  }

  // The widgets `form` shows, before a key: what is shown after it and not before is
  // what the key opened.
  static std::set<const QWidget*> ShownIn(const QWidget* form) {
    std::set<const QWidget*> shown;
    for (const QWidget* w : form->findChildren<QWidget*>())
      if (w->isVisible()) shown.insert(w);
    return shown;
  }

  // What is wrong with the window after a key: the keys elsewhere than on its main control
  // or a control the key opened; a check of the table; a line that announces work that
  // has ended.
  std::vector<std::string> StepFaults(QWidget* form, const WindowCase& w, const std::set<const QWidget*>& opening,
                                      const std::set<const QWidget*>& before, bool arrow, const QWidget* took) {
    std::vector<std::string> faults;
    const QWidget* keys = QApplication::focusWidget();
    std::string keysFault = KeysFault(form, w.keys);
    // A click gives the control clicked the keys.
    if (keys && keys == took && keys->isVisible()) keysFault.clear();
    if (!keysFault.empty() && keys && (keys == form || form->isAncestorOf(keys)) && keys->isVisible()) {
      // On a control of what a key opened (a panel, a box), the keys are where they belong;
      // an arrow moves them from control to control as the user asks.
      if (arrow && keys->isEnabled() && keys->focusPolicy() != Qt::NoFocus) keysFault.clear();
      for (const QWidget* at = keys; at && at != form; at = at->parentWidget())
        if (!before.count(at) || !opening.count(at)) {
          keysFault.clear();
          break;
        }
    }
    if (!keysFault.empty()) faults.push_back(keysFault);
    // A panel or box a key opened stands over the window's own controls, as the system
    // places it; it may not cover a line, nor lie under one.
    const auto opened = [&](const QWidget* c) {
      for (const QWidget* at = c; at && at != form; at = at->parentWidget())
        if (!opening.count(at)) return true;
      return false;
    };
    const auto line = [](const QWidget* c) {
      return c->objectName() == QStringLiteral("MsgLine") || c->objectName() == QStringLiteral("FunLine");
    };
    // A box a step shows in place over a control of its panel (the settings panel's period
    // box over the line box whose period it edits) starts on that control.
    const auto inPlace = [&](const QWidget* a, const QWidget* b) {
      if (a->parentWidget() != b->parentWidget() || before.count(a) == before.count(b)) return false;
      const QWidget* shown = before.count(a) ? b : a;
      const QWidget* under = shown == a ? b : a;
      return under->geometry().contains(shown->geometry().topLeft());
    };
    const auto overPanel = [&](const QWidget* a, const QWidget* b) {
      return !line(a) && !line(b) && (opened(a) != opened(b) || inPlace(a, b));
    };
    for (const auto& [what, check] : WindowChecks()) {
      std::string fault = std::string(what) == "controls apart" ? ControlsCovering(form, overPanel) : check(form);
      // Grown past the frame's area (the sheets' and the chart's "*"), the window is reached
      // by the area's scroll bars.
      const QMdiSubWindow* sub = ChildFrame::SubOf(form);
      if (std::string(what) == "the window in the area" && sub && sub->mdiArea() &&
          (sub->mdiArea()->horizontalScrollBar()->isVisible() || sub->mdiArea()->verticalScrollBar()->isVisible()))
        fault.clear();
      if (!fault.empty()) faults.push_back(std::string(what) + ": " + fault);
    }
    if (std::string fault = HeadsOffTheirColumns(form); !fault.empty()) faults.push_back("heads: " + fault);
    if (!Working(form)) {
      const std::string lines[] = {MsgLineRow(form), FunLineTag(form)};
      for (const std::string& line : lines)
        for (const std::string& text : WorkTexts())
          if (line.find(text) != std::string::npos)
            faults.push_back("a line still says \"" + cp932ToQString(text).toStdString() + "\": \"" +
                             cp932ToQString(line).toStdString() + "\"");
    }
    return faults;
  }

  // The window's main control, which has the keys as the window opens (a grid of the
  // window's for "Grid1": the one that has them, else the first shown); null when hidden.
  static QWidget* MainControl(QWidget* form, const char* main) {
    if (!*main) return form;
    if (std::string(main) == "Grid1") {
      QWidget* keys = QApplication::focusWidget();
      const auto grid = [](const QWidget* g) {
        return g->objectName() == QStringLiteral("Grid1") || g->objectName().startsWith(QStringLiteral("Grid1_"));
      };
      if (keys && form->isAncestorOf(keys) && grid(keys)) return keys;
      for (QWidget* g : form->findChildren<QWidget*>())
        if (grid(g) && g->isVisible()) return g;
      return nullptr;
    }
    QWidget* c = form->findChild<QWidget*>(QString::fromUtf8(main));
    return c && c->isVisible() ? c : nullptr;
  }

  // Every key of every window of the table, each window opened the user's way at the
  // first size; `only` names the windows to crawl (all when empty).
  Crawl CrawlAll(const std::set<std::string>& only = {});
  // One key pressed in the window, its boxes answered as `mode` says, and what is wrong
  // after it added to the crawl's faults.
  void Step(Crawl& crawl, const WindowCase& w, QPointer<QWidget>& form, const std::set<const QWidget*>& opening,
            const std::string& step, const CrawlKey& key, Answers mode);
  // What a key opened in a window of its own (not among `before`) is closed as the user
  // closes it: Escape in it, else its close box.
  void CloseOpened(const std::set<QMdiSubWindow*>& before, const QWidget* form) {
    closing = true;
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList()) {
      if (before.count(sub) || (form && sub->isAncestorOf(form))) continue;
      QPointer<QMdiSubWindow> other(sub);
      QWidget* keys = QApplication::focusWidget();
      if (keys && other->isAncestorOf(keys)) {
        QTest::keyClick(keys, Qt::Key_Escape);
        ChildFrame::Settle();
      }
      if (other && other->isVisible()) other->close();
    }
    ChildFrame::Settle();
    closing = false;
  }
  // What is wrong with the windows a step opened (those not among `before`): the newest
  // of them is not the active one in front, or the keys are not in it. Empty when it
  // opened none, or the one it opened stands in front with its keys.
  std::string OpenedFault(const std::set<QMdiSubWindow*>& before) const {
    std::vector<QMdiSubWindow*> opened;
    for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList(QMdiArea::CreationOrder))
      if (!before.count(sub) && sub->isVisible()) opened.push_back(sub);
    if (opened.empty()) return {};
    const auto name = [](const QMdiSubWindow* sub) {
      return sub && sub->widget() ? sub->widget()->objectName().toStdString() : std::string("none");
    };
    const QMdiSubWindow* active = frame->mdiArea()->activeSubWindow();
    if (active != opened.back())
      return "the window it opened, " + name(opened.back()) + ", stands behind " + name(active);
    const QWidget* keys = QApplication::focusWidget();
    if (!keys || !active->isAncestorOf(keys))
      return "the window it opened, " + name(active) + ", has not the keys" +
             (keys ? " (" + keys->objectName().toStdString() + " has them)" : std::string());
    return {};
  }
  // The same for a press of any kind: `press` given the widget that has the keys; `name`
  // the key's or the control's, as the faults let stand name it; `took` a control that
  // may hold the keys after it (the one clicked: a click gives it the keys).
  void Press(Crawl& crawl, const WindowCase& w, QPointer<QWidget>& form, const std::set<const QWidget*>& opening,
             const std::string& step, const std::string& name, const std::function<void(QWidget* keys)>& press,
             bool arrow, QPointer<QWidget> took, Answers mode);
  // Every control of the window a click reaches (its buttons, check and option boxes, and
  // the head panels that answer a click), those of the panels the keys opened
  // (`shownByKeys`) and those of every panel a click opens, clicked once each in the window
  // opened the user's way; a window a click closed is opened again and the keys and
  // clicks on the way to the next control pressed again.
  void ClickAll(Crawl& crawl, const WindowCase& w, const std::vector<ClickWay>& shownByKeys,
                const std::function<bool(const std::function<void(QWidget*)>&)>& visit);

  // A modal dialog a key opens, answered as `answers` says: shown, its keys looked at,
  // then Enter (its default) or Escape pressed where its keys are; left open, it is
  // closed as Escape closes it.
  int AnswerDialog(QDialog& d) {
    d.show();
    ChildFrame::Settle();
    dialogsSeen.push_back(d.objectName().toStdString());
    const QWidget* keys = QApplication::focusWidget();
    if (!keys || (keys != &d && !d.isAncestorOf(keys)))
      dialogFaults.push_back("the keys are outside the dialog " + d.objectName().toStdString());
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at && d.isAncestorOf(at) ? at : &d, answers == kAnswerEscape ? Qt::Key_Escape : Qt::Key_Return);
    ChildFrame::Settle();
    if (d.isVisible()) d.reject();
    return d.result();
  }

  std::vector<std::string> dialogsSeen, dialogFaults;
  HttpTestServer server;
};

Crawl EveryKey::CrawlAll(const std::set<std::string>& only) {
  Crawl crawl;
  const DialogHandler previousDialogs = setDialogHandler([this](QDialog& d) { return AnswerDialog(d); });
  const std::vector<WindowCase> table = EveryWindowCases(Env().DataDir + "$$13\\", store->root());
  static const char* const names[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
  for (const WindowCase& w : table) {
    if (!only.empty() && !only.count(w.name)) continue;
    SCOPED_TRACE(w.name);
    // Opens the window from the menu, in front of it, and runs `crawl` on it once the
    // opening is over (inside the work of a window whose work runs in its own call);
    // then Escape closes it, and the windows it opened go too. False when it did not open.
    const auto visit = [&](const std::function<void(QWidget* form)>& steps) {
      answers = kAnswerOk;
      closing = true;
      for (QMdiSubWindow* other : frame->mdiArea()->subWindowList())
        if (other->widget() != frame->ProductMenu()) other->close();
      ChildFrame::Settle();
      closing = false;
      if (!frame->ProductMenu()) frame->Item(QStringLiteral("MenuLineMenu_0"))->trigger();
      if (!frame->ProductMenu()) return false;
      BringForward(frame->ProductMenu());
      ChildFrame::Settle();
      bool opened = false;
      const bool looked = OpenAndLook(w, [&] {
        ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
        QPointer<QWidget> form = Active();
        if (!form || form->objectName().toStdString() != w.name) return;
        opened = true;
        steps(form);
        // Escape ends its work and closes it.
        closing = true;
        for (int press = 0; press < 3 && form && form->isVisible(); ++press) {
          QWidget* keys = QApplication::focusWidget();
          QTest::keyClick(keys && (keys == form || form->isAncestorOf(keys)) ? keys : form.data(), Qt::Key_Escape);
          ChildFrame::RunUntil([&] { return !form || !form->isVisible(); }, 20);
        }
        closing = false;
      });
      return looked && opened;
    };
    // The key sets: the line as the window opens, and after F10 when F10 is labelled; the
    // controls a click reaches as it opens.
    std::vector<std::set<int>> sets;
    std::set<std::string> clickable;
    if (!visit([&](QWidget* form) {
          for (const auto& [id, c] : Clickables(form)) clickable.insert(id);
          sets.push_back(LabelledKeys(FunLineTag(form)));
          if (!sets[0].count(10)) return;
          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form, Qt::Key_F10);
          ChildFrame::Settle();
          sets.push_back(LabelledKeys(FunLineTag(form)));
        })) {
      crawl.faults.push_back(std::string(w.name) + ": did not open");
      continue;
    }
    std::map<int, std::set<int>> pressed;  // key set -> function keys pressed in it
    std::vector<ClickWay> shownByKeys;     // the controls of the panels the keys opened
    for (std::size_t set = 0; set < sets.size(); ++set) {
      // Every function key, labelled or not, but those named; the list keys in the first
      // set; F10, which turns to the other set, last.
      std::vector<CrawlKey> keys;
      for (int k = 1; k <= 10; ++k) {
        bool named = false;
        for (const Unpressed& u : UnpressedKeys())
          named = named || (w.name == std::string(u.window) && u.set == static_cast<int>(set) + 1 && u.key == k);
        if (named) continue;
        if (k == 10 && set == 0) keys.insert(keys.end(), ListedKeys().begin(), ListedKeys().end());
        keys.push_back({names[k - 1], FunctionKey(k)});
        pressed[static_cast<int>(set)].insert(k);
      }
      // The keys one after the other in the window as the keys before left it; a window a
      // key closed is opened again (turned to the set) for the keys after it.
      std::size_t next = 0;
      while (next < keys.size()) {
        const std::size_t from = next;
        const bool opened = visit([&](QWidget* opened) {
          QPointer<QWidget> form = opened;
          // The keys pressed in the window as it opened, the way to what they show.
          std::vector<CrawlKey> pressedHere;
          if (set > 0) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : opened, Qt::Key_F10);
            ChildFrame::Settle();
            pressedHere.push_back({"F10", Qt::Key_F10});
          }
          const std::set<const QWidget*> opening = ShownIn(opened);
          while (next < keys.size() && form && form->isVisible()) {
            const CrawlKey& key = keys[next++];
            pressedHere.push_back(key);
            const std::string step = std::string(w.name) + (set > 0 ? " (set 2) " : " ") + key.name;
            for (const Answers mode : {kAnswerDefault, kAnswerEscape}) {
              if (!form || !form->isVisible()) break;
              Step(crawl, w, form, opening, step, key, mode);
              crawl.stepsOf[w.name].insert((set > 0 ? "2:" : "") + std::string(key.name));
              // The controls of a panel the key opened are clicked after the keys.
              if (mode == kAnswerDefault && form && form->isVisible())
                for (const auto& [id, c] : Clickables(form))
                  if (clickable.insert(id).second) shownByKeys.push_back({id, pressedHere, {}});
              // The boxes the key showed are answered once more, with Escape.
              if (told.empty() && dialogsSeen.empty()) break;
            }
          }
        });
        if (!opened || next == from) {
          crawl.faults.push_back(std::string(w.name) + ": did not open again for " + keys[next].name);
          break;
        }
      }
    }
    ClickAll(crawl, w, shownByKeys, visit);
    for (const Unclicked& u : UnclickedControls())
      if (w.name == std::string(u.window) && crawl.stepsOf[w.name].count("click:" + std::string(u.control)))
        crawl.faults.push_back(std::string(w.name) + " " + u.control + ": named as not clicked, and clicked");
    // A labelled key of the line is pressed or named with its reason.
    for (std::size_t set = 0; set < sets.size(); ++set)
      for (int k : sets[set])
        if (!pressed[static_cast<int>(set)].count(k)) {
          bool named = false;
          for (const Unpressed& u : UnpressedKeys())
            named = named || (w.name == std::string(u.window) && u.set == static_cast<int>(set) + 1 && u.key == k &&
                              *u.reason);
          if (!named)
            crawl.faults.push_back(std::string(w.name) + " F" + std::to_string(k) + ": neither pressed nor named");
        }
  }
  closing = true;
  for (QMdiSubWindow* other : frame->mdiArea()->subWindowList())
    if (other->widget() != frame->ProductMenu()) other->close();
  ChildFrame::Settle();
  closing = false;
  setDialogHandler(previousDialogs);
  return crawl;
}

void EveryKey::ClickAll(Crawl& crawl, const WindowCase& w, const std::vector<ClickWay>& shownByKeys,
                        const std::function<bool(const std::function<void(QWidget*)>&)>& visit) {
  std::vector<ClickWay> controls;
  std::set<std::string> known;
  const auto learn = [&](QWidget* form, const ClickWay& way) {
    for (const auto& [id, c] : Clickables(form))
      if (known.insert(id).second) controls.push_back({id, way.keys, way.clicks});
  };
  const auto find = [](QWidget* form, const std::string& id) -> QWidget* {
    const auto shown = Clickables(form);
    const auto at = shown.find(id);
    return at == shown.end() ? nullptr : at->second;
  };
  // A control hidden by a click whose effect the window keeps (a box that hides a row, a
  // panel's size) is shown again by clicking that control once more: the way to it, with
  // it last.
  std::map<std::string, ClickWay> hiddenBy;
  // Walks `way` in the window until `id` shows: its keys, each where the window keeps the
  // keys, the boxes they show answered with their default as the crawl answered them first
  // and the windows they open closed, then its clicks. The control, or null when it did
  // not show.
  const auto walk = [&](QPointer<QWidget>& form, const ClickWay& way, const std::string& id) -> QWidget* {
    QWidget* c = find(form, id);
    for (std::size_t i = 0; !c && i < way.keys.size() && form; ++i) {
      std::set<QMdiSubWindow*> before;
      for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList()) before.insert(sub);
      if (QWidget* main = MainControl(form, w.keys)) main->setFocus();
      ChildFrame::Settle();
      QWidget* keys = QApplication::focusWidget();
      answers = kAnswerDefault;
      QTest::keyClick(keys && (keys == form || form->isAncestorOf(keys)) ? keys : form.data(), way.keys[i].key,
                      way.keys[i].modifiers);
      ChildFrame::Settle();
      ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
      answers = kAnswerOk;
      while (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
      CloseOpened(before, form);
      if (form) c = find(form, id);
    }
    // A panel on the way that stands open already (the window keeps it so) is not clicked
    // again, which would close it: the way goes on from the last control of it shown.
    std::size_t start = 0;
    for (std::size_t i = way.clicks.size(); !c && form && i-- > 0;)
      if (find(form, way.clicks[i])) {
        start = i;
        break;
      }
    for (std::size_t i = start; !c && i < way.clicks.size() && form; ++i) {
      if (QWidget* on = find(form, way.clicks[i])) {
        ClickOn(on);
        ChildFrame::Settle();
      }
      if (form) c = find(form, id);
    }
    return form ? c : nullptr;
  };
  bool first = true;
  std::size_t next = 0;
  while (first || next < controls.size()) {
    const std::size_t from = next;
    const bool opened = visit([&](QWidget* opened) {
      QPointer<QWidget> form = opened;
      if (first) {
        learn(form, {});
        for (const ClickWay& way : shownByKeys)
          if (known.insert(way.id).second) controls.push_back(way);
      }
      first = false;
      const std::set<const QWidget*> opening = ShownIn(form);
      bool fresh = true;  // no control clicked yet in the window as it opened
      while (next < controls.size() && form && form->isVisible()) {
        const ClickWay control = controls[next++];
        // The panels on its way are opened again, by their keys and clicks, where a key or
        // a click before closed them: from the window as it opens, as the way was found
        // (a key of the second set, a box ticked, would otherwise turn back).
        QPointer<QWidget> c = find(form, control.id);
        if (!c && !fresh) {
          --next;
          break;
        }
        fresh = false;
        c = walk(form, control, control.id);
        if (!c && form && hiddenBy.count(control.id)) {
          const ClickWay& hider = hiddenBy.at(control.id);
          if (QWidget* again = walk(form, hider, hider.clicks.back())) {
            ClickOn(again);
            ChildFrame::Settle();
          } else {
            for (const ShownAgain& u : ShownAgainWays())
              if (form && w.name == std::string(u.window) && hider.clicks.back() == u.control) u.undo(form);
          }
          if (form) c = walk(form, control, control.id);
        }
        if (!form) break;
        if (!c) {
          // Shown once, a control is clicked or named with the reason it cannot be.
          if (Unclickable(w.name, control.id)) crawl.unreached.push_back(std::string(w.name) + " " + control.id);
          else crawl.faults.push_back(std::string(w.name) + " " + control.id + ": shown once, neither clicked nor named");
          continue;
        }
        std::set<std::string> waiting;  // the controls shown that are still to be clicked
        for (std::size_t i = next; i < controls.size(); ++i)
          if (find(form, controls[i].id)) waiting.insert(controls[i].id);
        Press(
            crawl, w, form, opening, std::string(w.name) + " click " + control.id, control.id,
            [c](QWidget*) {
              if (c) ClickOn(c);
            },
            false, c, ClickEscaped(w.name, control.id) ? kAnswerEscape : kAnswerDefault);
        ++crawl.clicks;
        crawl.stepsOf[w.name].insert("click:" + control.id);
        ClickWay way = control;
        way.clicks.push_back(control.id);
        if (!form || !form->isVisible()) continue;
        learn(form, way);
        for (const std::string& id : waiting)
          if (!find(form, id)) hiddenBy.emplace(id, way);
      }
    });
    if (!opened || next == from) {
      crawl.faults.push_back(std::string(w.name) + ": did not open again for its clicks");
      return;
    }
  }
}

void EveryKey::Step(Crawl& crawl, const WindowCase& w, QPointer<QWidget>& form,
                    const std::set<const QWidget*>& opening, const std::string& step, const CrawlKey& key,
                    Answers mode) {
  const bool arrow =
      key.key == Qt::Key_Up || key.key == Qt::Key_Down || key.key == Qt::Key_Left || key.key == Qt::Key_Right;
  Press(
      crawl, w, form, opening, step, key.name,
      [&](QWidget* keys) {
        QTest::keyClick(keys && (keys == form || form->isAncestorOf(keys)) ? keys : form.data(), key.key, key.modifiers);
      },
      arrow, nullptr, mode);
}

void EveryKey::Press(Crawl& crawl, const WindowCase& w, QPointer<QWidget>& form,
                     const std::set<const QWidget*>& opening, const std::string& step, const std::string& name,
                     const std::function<void(QWidget* keys)>& press, bool arrow, QPointer<QWidget> took, Answers mode) {
  BringForward(form);
  ChildFrame::Settle();
  if (!form) return;
  // Each key comes with the keys where the window keeps them, on its main control.
  if (QWidget* main = MainControl(form, w.keys)) main->setFocus();
  ChildFrame::Settle();
  if (std::getenv("ZANO_CRAWL_TRACE")) std::cerr << step << std::endl;
  const std::set<const QWidget*> before = ShownIn(form);
  std::set<QMdiSubWindow*> windowsBefore;
  for (QMdiSubWindow* sub : frame->mdiArea()->subWindowList()) windowsBefore.insert(sub);
  told.clear();
  dialogsSeen.clear();
  dialogFaults.clear();
  answers = mode;
  // A key whose work has not ended after a minute is stopped as the user stops it.
  bool held = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&held] {
    held = true;
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    else if (QWidget* keys = QApplication::focusWidget()) QTest::keyClick(keys, Qt::Key_Escape);
  });
  watchdog.start(60000);
  press(QApplication::focusWidget());
  ChildFrame::Settle();
  ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
  watchdog.stop();
  // A list the key dropped down (a combo box's) is a box it showed: Escape closes it.
  for (int popups = 0; popups < 3 && QApplication::activePopupWidget(); ++popups) {
    dialogsSeen.push_back("popup");
    QApplication::activePopupWidget()->close();
    ChildFrame::Settle();
  }
  answers = kAnswerOk;
  ++crawl.steps;
  std::vector<std::string> faults = dialogFaults;
  if (held) faults.push_back("the key's work did not end within a minute");
  if (form && form->isVisible() && Planted()) {
    PlantFault(*frame, form);
    ChildFrame::Settle();
  }
  if (std::string fault = OpenedFault(windowsBefore); !fault.empty()) faults.push_back(fault);
  CloseOpened(windowsBefore, form);
  if (form && form->isVisible()) {
    if (Planted()) PlantFault(*frame, form);
    ChildFrame::Settle();
    for (std::string& f : StepFaults(form, w, opening, before, arrow, took)) faults.push_back(std::move(f));
  }
  for (const std::string& f : faults) {
    if (!Planted() && IsExcused(w.name, name, f)) {
      ++crawl.excused;
      continue;
    }
    crawl.faults.push_back(step + (mode == kAnswerEscape ? " (boxes escaped)" : "") + ": " + f);
  }
}

// Every key of the function-key line of every window in each key set, and the keys their
// Parts list, pressed in the window opened the user's way at the first size; the boxes a
// key shows answered with their default, and again with Escape. After each the keys are
// on the window's main control (or in what the key opened), every control in reach and
// apart, the captions and the message line whole, and no line announces work that has
// ended.
TEST_F(EveryKey, EveryKeyOfEveryWindowLeavesTheKeysControlsAndLinesRight) {
  const auto start = std::chrono::steady_clock::now();
  const Crawl crawl = CrawlAll();
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::string faults;
  for (const std::string& f : crawl.faults) faults += f + "\n";
  EXPECT_EQ(faults, "");
  std::cout << "[ crawl    ] " << crawl.steps << " (window, key or click) steps over " << crawl.stepsOf.size()
            << " windows in " << seconds << " s, " << crawl.clicks << " of them clicks; " << crawl.excused
            << " faults let stand\n";
  for (const std::string& c : crawl.unreached) std::cout << "[ crawl    ] named, not clicked: " << c << "\n";
  RecordProperty("steps", crawl.steps);
  // Every window of the table was crawled, and the controls named for their boxes were clicked.
  for (const WindowCase& w : EveryWindowCases({}, {})) EXPECT_TRUE(crawl.stepsOf.count(w.name)) << w.name;
  for (const EscapedClick& e : EscapedClicks())
    EXPECT_TRUE(crawl.stepsOf.count(e.window) && crawl.stepsOf.at(e.window).count("click:" + std::string(e.control)))
        << e.window << " " << e.control;
}

// The crawler can fail: with the keys handed to the window's first button after every key
// and every click, the windows that have a button fail their steps.
TEST_F(EveryKey, TheCrawlFailsWithTheKeysHandedToTheFirstButton) {
  plantedFocusFault = true;
  const Crawl crawl = CrawlAll();
  plantedFocusFault = false;
  std::set<std::string> failed, steps;
  for (const std::string& f : crawl.faults) {
    failed.insert(f.substr(0, f.find(' ')));
    steps.insert(f.substr(0, f.find(": ")));
  }
  const auto clicks = std::count_if(steps.begin(), steps.end(), [](const std::string& s) {
    return s.find(" click ") != std::string::npos;
  });
  std::cout << "[ crawl    ] planted: " << steps.size() << " of " << crawl.steps
            << " (window, key or click) steps failed, " << clicks << " of the " << crawl.clicks << " clicks, in "
            << failed.size() << " windows\n";
  // The clicks fail with it too.
  EXPECT_GT(clicks, 0);
  // Every window with a button that takes the keys fails.
  for (const WindowCase& w : EveryWindowCases({}, {})) {
    if (failed.count(w.name)) continue;
    std::cout << "[ crawl    ] planted fault not seen in " << w.name << " (no button of it takes the keys)\n";
  }
  EXPECT_GE(failed.size(), 20u);
}

// The crawler fails in every window: with the keys handed out of the window, to the frame's
// code box, after every key and every click, every window of the table fails its steps,
// those whose buttons never take the keys (建玉一覧, 落玉一覧, 帳簿) too, and so do the
// windows the keys and clicks open, which no longer hold the keys in front.
TEST_F(EveryKey, TheCrawlFailsInEveryWindowWithTheKeysHandedToTheFrame) {
  ASSERT_NE(FrameCodeBox(*frame), nullptr);
  plantedFrameFault = true;
  const Crawl crawl = CrawlAll();
  plantedFrameFault = false;
  std::set<std::string> failed;
  int opened = 0;
  for (const std::string& f : crawl.faults) {
    failed.insert(f.substr(0, f.find(' ')));
    opened += f.find("the window it opened") != std::string::npos ? 1 : 0;
  }
  std::cout << "[ crawl    ] planted (keys to the frame): " << crawl.faults.size() << " faults over " << crawl.steps
            << " steps in " << failed.size() << " windows, " << opened << " of them of a window a step opened\n";
  for (const WindowCase& w : EveryWindowCases({}, {})) EXPECT_TRUE(failed.count(w.name)) << w.name;
  EXPECT_GT(opened, 0);
}

// Every key of the windows' function-key lines is pressed, or named with the reason it is not.
TEST_F(EveryKey, EveryUnpressedKeyAndFaultLetStandIsNamedWithItsReason) {
  for (const Unpressed& u : UnpressedKeys()) EXPECT_NE(std::string(u.reason), "") << u.window << " F" << u.key;
  for (const Excused& e : ExcusedFaults()) EXPECT_NE(std::string(e.reason), "") << e.window << " " << e.key;
  for (const EscapedClick& e : EscapedClicks()) EXPECT_NE(std::string(e.reason), "") << e.window << " " << e.control;
  for (const Unclicked& u : UnclickedControls()) EXPECT_NE(std::string(u.reason), "") << u.window << " " << u.control;
  for (const ShownAgain& u : ShownAgainWays()) EXPECT_NE(std::string(u.how), "") << u.window << " " << u.control;
}

}  // namespace
