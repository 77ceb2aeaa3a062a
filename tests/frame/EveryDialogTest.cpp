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
#include "NativePath.h"
#include "ReadFile.h"
#include "WindowReach.h"
#include "brokers/BrokerFiles.h"
#include "main/MDIZano.h"
#include "menu/FormMenu.h"
#include "windows/FormDate.h"
#include "windows/FormFileDate.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <iostream>
#include <functional>
#include <memory>
#include <map>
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

// Keys pressed one after the other where the keys are (in the product menu as the frame
// comes up); a key that opens a dialog returns once the dialog is closed.
std::function<void(MDIZano&)> Keys(std::vector<Qt::Key> keys) {
  return [keys](MDIZano& frame) {
    for (Qt::Key key : keys) {
      ChildFrame::Settle();
      QWidget* at = QApplication::focusWidget();
      QTest::keyClick(at ? at : static_cast<QWidget*>(frame.ProductMenu()), key);
    }
  };
}

// A dialog the first step runs, answered as the user answers it: each named button of it
// clicked in turn (a check box ticks). The dialog is shown and answered in place, so the
// table meets only the dialog of its row.
std::function<void(MDIZano&)> Answered(std::function<void(MDIZano&)> first, std::vector<const char*> buttons) {
  return [first, buttons](MDIZano& frame) {
    DialogHandler previous = setDialogHandler([&buttons](QDialog& d) {
      d.show();
      ChildFrame::Settle();
      for (const char* name : buttons) {
        auto* b = d.findChild<QAbstractButton*>(QString::fromLatin1(name));
        if (!b) {
          ADD_FAILURE() << "no button " << name << " in " << d.windowTitle().toStdString();
          d.reject();
          break;
        }
        b->click();
        ChildFrame::Settle();
      }
      if (d.isVisible()) d.reject();
      return d.result();
    });
    first(frame);
    setDialogHandler(previous);
  };
}

// What the user set up before (with every file readable), then the opening.
std::function<void(MDIZano&)> Prepared(std::function<void(MDIZano&)> setup, std::function<void(MDIZano&)> open) {
  return [setup, open](MDIZano& frame) {
    {
      ReadFaultScope readable(nullptr);
      setup(frame);
      ChildFrame::Settle();
    }
    open(frame);
  };
}

// The date dialog as the program opens it: the fixture records that opener instead.
std::function<void(MDIZano&)> WithTheDateDialog(std::function<void(MDIZano&)> open) {
  return [open](MDIZano& frame) {
    auto& slot = Openers().Core.DateDialog;
    const auto recorded = slot;
    slot = [](int& date) { return DateDialog(date); };
    open(frame);
    slot = recorded;
  };
}

// The menu as installed: its pages, with the host switch (code "$$20") the fifth item of
// the left column of 機能, its eighth page. The product menu, closed and opened again
// through 表示 → 標準メニュー, reads them (with every file readable); the fixture's files
// are back afterwards.
std::function<void(MDIZano&)> OnTheInstalledMenu(std::function<void(MDIZano&)> open) {
  return [open](MDIZano& frame) {
    const std::filesystem::path pages = nativePath(Env().MenuDir + "MENU0000.DEF");
    const std::filesystem::path master = nativePath(Env().MenuDir + "CODE0000.DEF");
    const auto read = [](const std::filesystem::path& path) {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto write = [](const std::filesystem::path& path, const std::string& bytes) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    };
    const std::string oldPages = read(pages), oldMaster = read(master);
    const auto install = [&](MDIZano&) {
      write(pages, read(std::filesystem::path(ZANO_DATA_DIR) / "DATA" / "MENU0000.DEF"));
      // One whole block of 400 records, as the installed master has.
      std::string records = oldMaster;
      records.resize(records.size() / kCodeRecLen * kCodeRecLen);
      while (records.size() < 400u * kCodeRecLen) records += CodeRecord(CodeEntry{});
      records.resize(400u * kCodeRecLen);
      records.replace(148u * kCodeRecLen, kCodeRecLen, CodeRecord(CodeEntry::Product("0", "$$20", "接続先の切替"_sj)));
      write(master, records);
      CodeTableLoad(false);
      for (int twice = 0; twice < 2; ++twice) {
        frame.Item(QStringLiteral("MenuLineMenu_0"))->trigger();
        ChildFrame::Settle();
      }
    };
    Prepared(install, open)(frame);
    ReadFaultScope readable(nullptr);
    write(pages, oldPages);
    write(master, oldMaster);
    CodeTableLoad(false);
  };
}

// The product menu turned to page `page` by a click on its name in the page list.
std::function<void(MDIZano&)> Page(int page) {
  return [page](MDIZano& frame) {
    ChildFrame::Settle();
    FormMenu* menu = frame.ProductMenu();
    auto* list = menu ? menu->findChild<QListWidget*>(QStringLiteral("Menu1")) : nullptr;
    if (!list || page >= list->count()) {
      ADD_FAILURE() << "the product menu has no page " << page + 1;
      return;
    }
    const QRect at = list->visualItemRect(list->item(page));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
  };
}

// Price entry (入力) with the box that asks for the range and the file ticked.
void EntryAsking(MDIZano&) {
  QWidget* entry = Openers().MarketData.RegsShow(1, "", kGold, kTradeDate, 3);
  ChildFrame::Settle();
  auto* ask = entry ? entry->findChild<QCheckBox*>(QStringLiteral("CheckFile")) : nullptr;
  if (!ask) {
    ADD_FAILURE() << "price entry has no box for the range";
    return;
  }
  QTest::mouseClick(ask, Qt::LeftButton, {}, QPoint(8, ask->height() / 2));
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
  // The same for an account with no discount steps yet.
  const auto newAccount = [&t, folder] {
    std::filesystem::remove(nativePath(folder + "DISC0001.DAT"));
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
      {"FormMemo", OnTheInstalledMenu(Keys({Qt::Key_F10, Qt::Key_F7})), "Menu1", true},
      {"FormSeek", Keys({Qt::Key_End}), "List1"},
      {"FormHost",
       OnTheInstalledMenu(Prepared(Page(7), Keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}))),
       "sHOST"},
      {"FormDate", WithTheDateDialog(Menu("MenuFileTermIntGet_4")), "DateText"},
      {"FormConvCorp", Prepared(Answered(Menu("MenuOptionCorp"), {"Check4_0", "Command1"}), Menu("MenuFileConvGpx")),
       "ComboFile"},
      // The second key page's F5 writes the day out.
      {"FormFileDate", Prepared(EntryAsking, Keys({Qt::Key_F10, Qt::Key_F5})), "ComboFile"},
      // Its keys on the date of the first step, then on the list of the steps.
      {"FormDisc", KeyIn(newAccount, Qt::Key_F5), "Text1"},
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
  int dialogSteps = 0;  // the Tab presses of the crawl over the dialogs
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

// What `dialog` shows: the texts of its boxes, labels and buttons and the rows of its lists,
// one control a line.
std::string Shown(const QDialog* dialog) {
  std::string shown;
  for (const QWidget* w : dialog->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(dialog)) continue;
    QString text;
    if (const auto* list = qobject_cast<const QAbstractItemView*>(w)) {
      for (int row = 0; list->model() && row < list->model()->rowCount(); ++row)
        text += list->model()->index(row, 0).data().toString() + QLatin1Char('|');
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
      text = QString::number(combo->count()) + QLatin1Char(' ') + combo->currentText();
    } else if (const auto* box = qobject_cast<const QLineEdit*>(w)) {
      text = box->text();
    } else if (const auto* label = qobject_cast<const QLabel*>(w)) {
      text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      text = button->text() + (button->isChecked() ? QStringLiteral(" x") : QString());
    } else {
      continue;
    }
    shown += w->objectName().toStdString() + ": " + text.toStdString() + "\n";
  }
  return shown;
}

TEST_F(EveryDialog, OpensWithItsFirstInputInReachAndClosesWithEscape) {
  const std::string folder = Env().DataDir + "$$13\\";
  std::map<std::string, std::string> readable;  // what each dialog shows with its files read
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
      // Come up with every read refused, it shows what it shows otherwise.
      if (!refused) readable[c.name] = Shown(dialog);
      else EXPECT_EQ(Shown(dialog), readable[c.name]) << "with its files unread";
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
      // Tab, as often as the dialog has controls that take the keys: each takes them in
      // turn, shown, enabled and in reach, and the captions stay whole.
      int stops = 0;
      for (const QWidget* w : dialog->findChildren<QWidget*>())
        stops += w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) ? 1 : 0;
      for (int tab = 0; tab < stops; ++tab) {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at && dialog->isAncestorOf(at) ? at : dialog, Qt::Key_Tab);
        ChildFrame::Settle();
        ++dialogSteps;
        const QWidget* keys = QApplication::focusWidget();
        SCOPED_TRACE("Tab " + std::to_string(tab + 1) + " to " + (keys ? keys->objectName().toStdString() : "none"));
        ASSERT_TRUE(keys && dialog->isAncestorOf(keys) && keys->isVisible() && keys->isEnabled());
        EXPECT_EQ(ControlsOutOfReach(dialog), "");
        EXPECT_EQ(CaptionsCut(dialog), "");
      }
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
  std::cout << "[ crawl    ] " << dialogSteps << " (dialog, Tab) steps\n";
}

}  // namespace

std::set<std::string> zano::test::EveryDialogName() {
  std::set<std::string> names;
  for (const DialogCase& c : EveryDialogCase({})) names.insert(c.name);
  return names;
}
