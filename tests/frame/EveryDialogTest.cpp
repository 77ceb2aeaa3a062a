// Every modal dialog of scripts/screens.list, opened as the program opens it (its menu item,
// its opener, or the key or button of the window it comes from) over a frame at its first
// size. While the dialog's own loop waits for the user: the keys are inside it, on its main
// control; every page of it holds every control in reach, apart and with its caption whole;
// then Escape, pressed where the keys are, closes it. Again with every file read refused, for
// the dialogs that read files: one that could read nothing says so and does not come up, or
// comes up as it does otherwise. A new dialog joins the table.
#include "FrameFixture.h"
#include "EveryWindowCases.h"
#include "ChildFrame.h"
#include "ReadFile.h"
#include "WindowReach.h"
#include "brokers/BrokerFiles.h"
#include "main/MDIZano.h"
#include "windows/FormFileDate.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

using namespace zano;
using namespace zano::test;

namespace {

struct DialogCase {
  const char* name;                  // its form name, as scripts/screens.list names it
  std::function<void(MDIZano&)> run;  // opens it the program's way; returns when it is closed
  const char* keys;                  // its main control, which holds the keys as it opens
  bool readsFiles = false;           // its opening reads files: again with every read refused
};

// The frame's menu item `name`, chosen as the user chooses it.
std::function<void(MDIZano&)> Menu(const char* name) {
  return [name](MDIZano& frame) {
    QAction* item = frame.Item(QString::fromLatin1(name));
    if (!item) item = frame.findChild<QAction*>(QString::fromLatin1(name));
    if (!item) {
      ADD_FAILURE() << "no menu item " << name;
      return;
    }
    item->trigger();
  };
}

// Steps of a row still to come before its dialog opens: the dialog waiting meanwhile is the
// one a step opens it from, not the row's.
int stepsAhead = 0;

// The button `button` of the dialog the first step runs, clicked once that dialog waits.
std::function<void(MDIZano&)> Within(std::function<void(MDIZano&)> first, const char* button) {
  return [first, button](MDIZano& frame) {
    bool clicked = false;
    ++stepsAhead;
    const auto arrived = [ahead = std::make_shared<bool>(true)] {
      if (*ahead) --stepsAhead;
      *ahead = false;
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* outer = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!outer || clicked) return;
      clicked = true;
      auto* b = outer->findChild<QAbstractButton*>(QString::fromLatin1(button));
      if (!b) {
        ADD_FAILURE() << "no button " << button << " in " << outer->objectName().toStdString();
        outer->reject();
        return;
      }
      // Clicked after this round, so the inner dialog's loop runs outside the poll.
      QTimer::singleShot(0, b, [b, outer, arrived] {
        arrived();
        b->click();
        QPointer<QDialog> still(outer);
        QTimer::singleShot(0, [still] {
          if (still) still->reject();
        });
      });
    });
    poll.start(20);
    first(frame);
    poll.stop();
    arrived();
  };
}

// A key pressed in the child window the opener shows, where the keys are.
std::function<void(MDIZano&)> KeyIn(std::function<void()> open, Qt::Key key) {
  return [open, key](MDIZano&) {
    open();
    ChildFrame::Settle();
    if (QWidget* keys = QApplication::focusWidget()) QTest::keyClick(keys, key);
  };
}

// The button `button` of the child window the opener shows, clicked as the user clicks it.
std::function<void(MDIZano&)> ClickIn(std::function<void()> open, const char* button) {
  return [open, button](MDIZano&) {
    open();
    ChildFrame::Settle();
    // The window that has the keys is the one just shown.
    QAbstractButton* b = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w && !b; w = w->parentWidget())
      b = w->findChild<QAbstractButton*>(QString::fromLatin1(button));
    if (!b || !b->isEnabled()) {
      ADD_FAILURE() << "no enabled button " << button << " where the keys are";
      return;
    }
    b->click();
  };
}

// The support mails of the Maildir kept in the tree, and the addresses a reply needs, as the
// mail settings dialog stores them.
void MailSettings() {
  const std::pair<const char*, std::string> keys[] = {
      {"MailFolder", std::string(ZANO_SOURCE_DIR) + "/tests/fixtures/maildir"},
      {"MailSupport", "support@zano.example"},
      {"MailFrom", "user@example.jp"},
      {"MailSmtp", "127.0.0.1:25"}};
  for (const auto& [key, value] : keys) {
    Reg().Key = key;
    Reg().RegSave(value);
  }
}

// Account 1 of the brokers' folder with a discount step and a product list of its own, as
// the broker's dialogs saved them, so that those dialogs have files to read as they open.
void BrokerLists(const std::string& folder) {
  // Stored as the dialogs store them, whatever reads the row refuses afterwards.
  const ReadFaultScope readable(nullptr);
  EXPECT_EQ(DiscWrite(folder, 1, {{20240101, 5.0f}}), BrokerStatus::Ok);
  EXPECT_EQ(CodeListWrite(folder, 1, {"PP11"}, false), BrokerStatus::Ok);
}

std::vector<DialogCase> EveryDialogCase(const std::string& folder) {
  OpenerTable& t = Openers();
  // 取引先設定 of account 1, where F5 and F6 open the broker's dialogs.
  const auto brokers = [&t, folder] {
    BrokerLists(folder);
    t.Trading.CalcModeShow(folder, 1, 1, kTradeDate);
  };
  return {
      {"FormPass", Menu("MenuOptionPass"), "sPASS"},
      {"FormInit", Menu("MenuOptionInit"), "i2ANS_6"},
      {"FormInitCorp", Menu("MenuOptionCorp"), "Check4_0"},
      {"FormHostSet", Menu("MenuOptionHost"), "Text1_0"},
      {"VInfo", Menu("MenuHelpAbout"), "Command1"},
      {"FormConvDate", Menu("MenuFileConvFile"), "ComboFile"},
      {"FormData", Menu("MenuFileData"), "TextName"},
      {"FormFile", Menu("MenuFileFile"), "ComboMode"},
      {"FormDisc", KeyIn(brokers, Qt::Key_F5), "List1", true},
      {"FormCodeInit", KeyIn(brokers, Qt::Key_F6), "List1", true},
      {"FormInitGrph", Within(Menu("MenuOptionInit"), "CommandSEEK"), "Command1"},
      {"FormDataFile", Within(Menu("MenuFileData"), "CommandFile"), "ComboDate"},
      {"FormMailSend",
       ClickIn(
           [&t] {
             MailSettings();
             t.Comms.MailShow();
           },
           "CommandMail_1"),
       "TextBody"},
  };
}

class EveryDialog : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    AddOptionProduct();
    Forms().FormAddWidth = 8 * 15;
    Forms().FormAddHeight = 28 * 15;
    Reg().Key = "Hand.WindowState";
    Reg().RegSave("0");
    previous = setMessageHandler([this](const MessageRequest& r) {
      told.push_back(r.text.toStdString());
      return AnsOk;
    });
  }
  void TearDown() override {
    ChildFrame::Settle();
    setMessageHandler(previous);
    ResetForms();
    FrameFixture::TearDown();
  }
  MessageHandler previous;
  std::vector<std::string> told;
};

// What is wrong with where the keys are as `dialog` waits: outside it, or not on `main`.
std::string DialogKeysFault(const QDialog* dialog, const char* main) {
  const QWidget* keys = QApplication::focusWidget();
  if (!keys) return "no widget has the keys";
  if (keys != dialog && !dialog->isAncestorOf(keys))
    return "the keys are outside the dialog, with " + keys->objectName().toStdString() + " (" +
           keys->metaObject()->className() + ")";
  // A combo box's or spin box's own text box is that control's part.
  const QWidget* control = keys;
  while (control && control != dialog && control->objectName().isEmpty()) control = control->parentWidget();
  const QString name = control ? control->objectName() : QString();
  if (name != QString::fromUtf8(main))
    return "the keys are with " + name.toStdString() + " (" + keys->metaObject()->className() + "), not " + main;
  return {};
}

TEST_F(EveryDialog, OpensWithItsFirstInputInReachAndClosesWithEscape) {
  const std::string folder = Env().DataDir + "$$13\\";
  for (const bool refused : {false, true})
  for (const DialogCase& c : EveryDialogCase(folder)) {
    if (refused && !c.readsFiles) continue;
    SCOPED_TRACE(std::string(c.name) + (refused ? ", every read refused" : ""));
    told.clear();
    MDIZano frame;
    frame.show();
    ChildFrame::Settle();
    bool read = false, escaped = false;
    std::optional<ReadFaultScope> refusal;
    QPointer<QDialog> seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || read || stepsAhead > 0) return;
      read = true;
      seen = dialog;
      // The opening is over: what the user does next reads again.
      refusal.reset();
      ChildFrame::Settle();
      EXPECT_EQ(DialogKeysFault(dialog, c.keys), "");
      // Each page of a tabbed dialog in turn, as the user turns to it.
      const QList<QTabWidget*> tabs = dialog->findChildren<QTabWidget*>();
      const int pages = tabs.isEmpty() ? 1 : tabs.front()->count();
      for (int page = 0; page < pages; ++page) {
        if (!tabs.isEmpty()) tabs.front()->setCurrentIndex(page);
        ChildFrame::Settle();
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(ControlsOutOfReach(dialog), "");
        EXPECT_EQ(ControlsCovering(dialog), "");
        EXPECT_EQ(CaptionsCut(dialog), "");
      }
      if (!tabs.isEmpty()) tabs.front()->setCurrentIndex(0);
      ChildFrame::Settle();
      QWidget* keys = QApplication::focusWidget();
      QTest::keyClick(keys ? keys : dialog, Qt::Key_Escape);
      ChildFrame::Settle();
      escaped = !seen || !seen->isVisible();
      // Left open, the test closes it so the table goes on.
      if (seen && seen->isVisible()) seen->reject();
    });
    poll.start(20);
    if (refused) refusal.emplace([](const std::filesystem::path&) { return ReadFault::Error; });
    c.run(frame);
    poll.stop();
    refusal.reset();
    if (refused && !read) {
      // A dialog that could read nothing of what it shows says so and does not come up.
      EXPECT_FALSE(told.empty()) << c.name << " neither came up nor told why";
      continue;
    }
    EXPECT_TRUE(read) << c.name << " did not open";
    EXPECT_TRUE(escaped) << "Escape left " << c.name << " open";
    ChildFrame::Settle();
  }
}

}  // namespace

std::set<std::string> zano::test::EveryDialogName() {
  std::set<std::string> names;
  for (const DialogCase& c : EveryDialogCase({})) names.insert(c.name);
  return names;
}
