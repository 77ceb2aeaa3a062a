// Every window of scripts/screens.list, opened through its opener as the user opens it, in
// the frame at its first size, then maximised, then restored: after each the keys are in
// the window, with its main control, and the checks of WindowChecks() hold; then one key
// of its function line reaches it and Escape closes it. Again with every file read refused,
// for the windows that read files: what the opening tells comes first, and the keys are
// the window's after it. A new window joins the table.
#include "FrameFixture.h"
#include "ChildFrame.h"
#include "ReadFile.h"
#include "main/MDIZano.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <fstream>
#include <functional>
#include <set>

using namespace zano;
using namespace zano::test;

namespace {

// A check over a window as it stands: what is wrong with it, one line each; empty when
// nothing is. Checks of reach and of the message line join here.
using WindowCheck = std::function<std::string(const QWidget* form)>;
const std::vector<std::pair<const char*, WindowCheck>>& WindowChecks() {
  static const std::vector<std::pair<const char*, WindowCheck>> checks = {};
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
    Zano().InstanceKey = "CTRL0003.$$$";
    Reg().Key = "CTRL0003.$$$";
    Reg().RegSave("1");
    Forms().FormAddWidth = 8 * 15;
    Forms().FormAddHeight = 28 * 15;
    Reg().Key = "Hand.WindowState";
    Reg().RegSave("0");
    previous = setMessageHandler([this](const MessageRequest& r) {
      told.push_back(r.text.toStdString());
      // What is told while a window is made, before it stands in front, leaves the keys
      // elsewhere: where the keys are as the box comes up is noted.
      keysAtMessage.emplace_back(QApplication::focusWidget());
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

  std::unique_ptr<MDIZano> frame;
  MessageHandler previous;
  ReadFaultHook previousFault;
  std::vector<std::string> told;
  std::vector<QPointer<QWidget>> keysAtMessage;
};

// One window of the table.
struct Window {
  const char* name;                    // its form name, as scripts/screens.list names it
  std::function<void()> open;          // as the user opens it
  const char* keys;                    // the main control holding the keys, "" the window itself;
                                       // "Grid1" any of its grids Grid1_0, Grid1_1 ...
  Qt::Key fkey;                        // a key of its function line
  bool readsFiles;                     // its opening reads files: again with every read refused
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

const std::set<std::string> kNoChild = {
    // The start's window and the frame itself, which the frame's tests meet elsewhere.
    "FormOpen", "MDIZano",
    // Not in the table yet: each joins it with its opener, its main control and a key.
    "FormCall", "FormCodeInit", "FormConvCorp", "FormConvDate", "FormData", "FormDataFile", "FormDate",
    "FormDisc", "FormFile", "FormFileDate", "FormGoodGrph", "FormGoodList", "FormGrphList", "FormHost",
    "FormHostSet", "FormHttpReal", "FormInfoLine", "FormInit", "FormInitCorp", "FormInitGrph", "FormMailSend",
    "FormMemo", "FormMenu", "FormPass", "FormSeek", "FormTermHttp", "VInfo",
};

std::vector<Window> Table(const std::string& folder, const std::filesystem::path& root) {
  const int d = kTradeDate;
  const std::vector<std::string> strikes{"    1200"};
  OpenerTable& t = Openers();
  return {
      {"FormList", [&t, d] { t.Sheets.ListShow(1, "", kGold, d, 3); }, "Grid1", Qt::Key_F2, true},
      {"FormListLine", [&t, d] { t.Sheets.ListLineShow(1, "", kGold, d, 3, 1, 0); }, "Grid1", Qt::Key_F2, true},
      {"FormCont", [&t, d] { t.Sheets.ContShow(1, 0, 0, kOption, d, 3, -1); }, "Grid1", Qt::Key_F2, true},
      {"FormContLine", [&t, d, strikes] { t.Sheets.ContLineShow(1, kOption, d, 3, 1, 2, strikes, 1); }, "Grid1",
       Qt::Key_F2, true},
      {"FormRegs", [&t, d] { t.MarketData.RegsShow(1, "", kGold, d, 3); }, "Grid1", Qt::Key_F2, true},
      {"FormSort", [&t, d] { t.ChartData.SortShow(1, 0, "", kGold, d, 3, -1, PositionNone); }, "Grid1", Qt::Key_F2,
       true},
      {"FormCalc", [&t, d] { t.Trading.CalcShow(0, 1, d); }, "Calc1", Qt::Key_F2, true},
      {"FormGood", [&t, d, folder] { t.Trading.GoodShow(folder, 1, {1, 1}, 2, d); }, "ROLL", Qt::Key_F2, true},
      {"FormHist", [&t, d, folder] { t.Trading.HistShow(folder, 1, {1, 1}, 2, 0, d); }, "ROLL", Qt::Key_F2, true},
      {"FormBook", [&t, d, folder] { t.Trading.BookShow(folder, 1, {1, 1}, 2, d); }, "ROLL", Qt::Key_F2, true},
      {"FormMail", [&t] { t.Comms.MailShow(); }, "ListView1", Qt::Key_F2, false},
      {"FormRate", [&t, d] { t.MarketData.RateShow("", kGold, d); }, "ComboKind", Qt::Key_F2, true},
      {"FormGrph", [&t, d] { t.ChartData.GrphShow(1, 0, "", 0, kGold, d, 3, -1, PositionNone); }, "Grph0",
       Qt::Key_F2, true},
      {"FormCalcMode", [&t, d, folder] { t.Trading.CalcModeShow(folder, 1, 1, d); }, "s2ANS_1", Qt::Key_F2, true},
      {"FormInfo", [&t, d] { t.Comms.InfoShow(1, "CN07", d); }, "Info1", Qt::Key_F2, true},
      {"FormConv", [&t, d, root] { t.MarketData.ConvShow((root / "NONE.CSV").string(), d, d, 19700101, 0); }, "",
       Qt::Key_F2, true},
      {"FormSeekCorp", [&t] { t.Core.FormSeekCorp(""); }, "List1", Qt::Key_F2, true},
      {"FormHttpTest", [&t] { t.Comms.HttpTestShow(); }, "Command1", Qt::Key_F2, true},
      {"FormHttpData", [&t] { t.Comms.HttpDataShow(); }, "Check4_0", Qt::Key_F2, true},
      {"FormHttpPage", [&t] { t.Comms.HttpPageShow(); }, "Check4_0", Qt::Key_F2, true},
      {"FormHttpCorp", [&t] { t.Comms.HttpCorpShow(); }, "Check4_0", Qt::Key_F2, true},
      {"FormHttpGrph", [&t] { t.Comms.HttpGrphShow(); }, "Check4_0", Qt::Key_F2, true},
  };
}

TEST_F(EveryWindow, OpensWithTheKeysOnItsMainControlAtEverySize) {
  const std::vector<Window> table = Table(Env().DataDir + "$$13\\", store->root());
  for (bool refused : {false, true}) {
    for (const Window& w : table) {
      if (refused && !w.readsFiles) continue;
      SCOPED_TRACE(std::string(w.name) + (refused ? ", every read refused" : ""));
      told.clear();
      keysAtMessage.clear();
      // The menu, where the user opens the windows from, has the keys first.
      BringForward(frame->ProductMenu());
      ChildFrame::Settle();
      if (refused)
        previousFault = SetReadFault([](const std::filesystem::path&) { return ReadFault::Error; });
      w.open();
      if (refused) SetReadFault(previousFault);
      ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
      ChildFrame::Settle();
      QPointer<QWidget> form = Active();
      ASSERT_TRUE(form);
      if (refused && form->objectName().toStdString() != w.name) {
        // A window that could read nothing of what it shows says so and does not open.
        EXPECT_FALSE(told.empty());
        continue;
      }
      ASSERT_EQ(form->objectName().toStdString(), w.name);
      QMdiSubWindow* sub = ChildFrame::SubOf(form);
      ASSERT_NE(sub, nullptr);
      for (const char* state : {"at its first size", "maximised", "restored"}) {
        SCOPED_TRACE(state);
        if (std::string(state) == "maximised") sub->showMaximized();
        if (std::string(state) == "restored") sub->showNormal();
        ChildFrame::Settle();
        EXPECT_EQ(KeysFault(form, w.keys), "");
        for (const auto& [what, check] : WindowChecks()) EXPECT_EQ(check(form), "") << what;
      }
      // What the opening told was told with the window in front, its keys its own.
      for (std::size_t i = 0; i < told.size(); ++i) {
        const QWidget* keys = keysAtMessage[i];
        EXPECT_TRUE(keys && (keys == form || form->isAncestorOf(keys))) << told[i];
      }
      {
        KeyWatch watch(w.fkey);
        QTest::keyClick(QApplication::focusWidget(), w.fkey);
        ChildFrame::Settle();
        EXPECT_TRUE(watch.first && (watch.first == form || form->isAncestorOf(watch.first)));
      }
      ChildFrame::RunUntil([] { return !QApplication::activeModalWidget(); });
      if (!form) continue;
      // Escape takes back what the key opened (a panel), and then the window.
      const auto gone = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return form.isNull() || !form->isVisible();
      };
      for (int press = 0; press < 3 && !gone(); ++press) {
        QWidget* keys = QApplication::focusWidget();
        ASSERT_TRUE(keys && (keys == form || form->isAncestorOf(keys)));
        QTest::keyClick(keys, Qt::Key_Escape);
        ChildFrame::RunUntil(gone, 20);
      }
      EXPECT_TRUE(gone());
      if (form) ChildFrame::SubOf(form)->close();
      ChildFrame::Settle();
    }
  }
}

// Every window scripts/screens.list names is in the table (or is no child of the frame).
TEST_F(EveryWindow, TheTableHoldsEveryWindowOfTheScreensList) {
  std::set<std::string> inTable;
  for (const Window& w : Table({}, {})) inTable.insert(w.name);
  std::ifstream list(std::filesystem::path(ZANO_SOURCE_DIR) / "scripts/screens.list");
  ASSERT_TRUE(list);
  std::string line;
  std::set<std::string> missing;
  while (std::getline(list, line)) {
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::string name = line.substr(first, line.find_first_of(" .|\t", first) - first);
    if (!inTable.count(name) && !kNoChild.count(name)) missing.insert(name);
  }
  std::string names;
  for (const std::string& n : missing) names += n + " ";
  EXPECT_EQ(names, "");
}

}  // namespace
