// The product menu editor: its item and page shifts, and the save that moves master
// records, chart-settings rows and memos together, all or nothing.
#include "Cp932.h"
#include "NativePath.h"
#include "RecordDamage.h"
#include "RecordFile.h"
#include "Seams.h"
#include "StoreFixture.h"
#include "TestSupport.h"
#include "menu/FormMemo.h"
#include "SysFile.h"
#include "menu/ProcMEMO.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "startup/SaveLeftovers.h"
#include "text/SaveList.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace zano;
using namespace zano::test;
using namespace zano::literals;

namespace {

constexpr int kSlots = 400;
constexpr int kShortRows = 10;  // LINE-003.DBF stops after row 10
// 24 bytes of name: twelve double-byte characters.
const std::string kLongName = "東京ゴールドスポット百グ"_sj;

// Row s of a chart-settings file, recognisable by file and slot.
std::string Row(int file, int slot, int length) {
  std::string row(static_cast<std::size_t>(length), static_cast<char>('a' + file));
  const std::string tag = "F" + std::to_string(file) + "S" + std::to_string(slot) + "|";
  row.replace(0, tag.size(), tag);
  return row;
}

std::string FreshRow(int length) {
  std::string row(static_cast<std::size_t>(length), '\0');
  row[0] = static_cast<char>(129);
  return row;
}

struct MenuEditor : ::testing::Test {
  std::unique_ptr<StoreFixture> store;
  const std::string dir = "DATA\\";

  void SetUp() override {
    store = std::make_unique<StoreFixture>();
    ASSERT_TRUE(Reg().Open(store->root() / "settings.db"));
    Zano().RightsLevel = 1;
    Zano().LoginLevel = 1;
    // Page 0 full (slots 1 .. 20), one product on page 1 (slot 21), the rest empty.
    std::vector<CodeEntry> master;
    for (int s = 1; s <= 21; ++s) {
      char code[8];
      std::snprintf(code, sizeof code, "P%03d", s);
      master.push_back(CodeEntry::Product("1", code, "Item " + std::to_string(s)));
    }
    master[2].name = kLongName;
    store->writeMaster(master, kSlots);
    for (int f = 0; f < 4; ++f) {
      std::string main, aux;
      for (int s = 1; s <= kSlots; ++s) {
        if (f < 3 || s <= kShortRows) main += Row(f, s, kLineRecLen);
        aux += Row(f + 4, s, kLineAuxRecLen);
      }
      store->write(dir + "LINE-00" + std::to_string(f) + ".DBF", main);
      store->write(dir + "LINE000" + std::to_string(f) + ".DBF", aux);
    }
    store->write(dir + "MEMO0001.DEF", "金の覚え書き\r\n二行目\r\n"_sj);
    store->write(dir + "MEMO0003.DEF", "白金\r\n"_sj);
    std::string pages;
    for (int p = 0; p < 20; ++p) {
      std::string rec(22, ' ');
      const std::string name = p == 19 ? std::string() : "Page " + std::to_string(p + 1);
      rec.replace(0, name.size(), name);
      rec[20] = '\r';
      rec[21] = '\n';
      pages += rec;
    }
    store->write(dir + "MENU0000.DEF", pages);
    ASSERT_EQ(CodeTableLoad(false), kSlots);
    MenuSaved() = 0;
  }

  void TearDown() override {
    Reg().Close();
    store.reset();
  }

  // Every file of the menu folder with its bytes.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(store->path(dir)))
      out[e.path().filename().string()] = e.is_regular_file() ? readFile(e.path()) : "<folder>";
    return out;
  }
  std::string Master(int s) const { return store->read(dir + "CODE0000.DEF").substr((s - 1) * 128, 128); }
  std::string LineRow(const std::string& name, int s, int len) const {
    const std::string bytes = store->read(dir + name);
    return static_cast<std::size_t>(s * len) <= bytes.size() ? bytes.substr((s - 1) * len, len) : "<none>";
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(store->path(dir + name)); }

  // Every chart-settings row of slot `to` now holds what row `from` held before.
  void ExpectRowsMoved(int from, int to) const {
    for (int f = 0; f < 4; ++f) {
      const std::string main = "LINE-00" + std::to_string(f) + ".DBF";
      const std::string before = f < 3 || from <= kShortRows ? Row(f, from, kLineRecLen) : FreshRow(kLineRecLen);
      EXPECT_EQ(LineRow(main, to, kLineRecLen), before) << main << " row " << to;
      EXPECT_EQ(LineRow("LINE000" + std::to_string(f) + ".DBF", to, kLineAuxRecLen), Row(f + 4, from, kLineAuxRecLen))
          << "LINE000" << f << " row " << to;
    }
  }

  static void Cursor(ProcMEMO& m, int slot) {
    m.SelectPage((slot - 1) / 20);
    m.SelectItem((slot - 1) % 20);
    ASSERT_EQ(m.CursorSlot(), slot);
  }
};

// The editor's load with a read fault at each file operation in turn: it reads the whole
// menu, pages, master and memos, or it names a file it could not read and the editor does
// not come up; never a menu with a file read as empty, which a save would write away.
TEST_F(MenuEditor, ALoadThatCannotReadAFileNamesIt) {
  ProcMEMO clean;
  ArmFileFault(store->root(), LONG_MAX, FileFault::Eio);
  ASSERT_TRUE(clean.Load());
  const long seen = DisarmFileFault().seen;
  ASSERT_GE(seen, 6);  // pages, master and two memos, opened and read
  std::string memos;
  for (int s : {1, 3}) memos += clean.items[static_cast<std::size_t>(s)].memo;
  for (long n = 1; n <= seen; ++n) {
    SCOPED_TRACE(n);
    ProcMEMO m;
    ArmFileFault(store->root(), n, FileFault::Eio);
    const bool whole = m.Load();
    const FileFaultReport report = DisarmFileFault();
    if (!whole) {
      EXPECT_FALSE(m.unread.empty());
      continue;
    }
    EXPECT_EQ(m.unread, "");
    EXPECT_EQ(m.pages, clean.pages) << report.path;
    EXPECT_EQ(m.items[1].memo + m.items[3].memo, memos) << report.path;
  }
}

// A menu file found damaged (cut short, added to, a page record that is no line): the
// editor's load names it, so the editor does not come up; a menu loaded before the damage
// is not saved, and every file keeps every byte.
TEST_F(MenuEditor, DamagedFilesAreNamedAndNeverSavedOver) {
  struct Kind {
    const char* file;
    int length;
    bool parses;
    bool loadNames;  // the load reads it (the chart settings only move on a save)
  };
  for (const Kind& kind : {Kind{"MENU0000.DEF", 22, true, true}, Kind{"CODE0000.DEF", 128, false, true},
                           Kind{"LINE-000.DBF", kLineRecLen, false, false}}) {
    const std::string whole = store->read(dir + kind.file);
    for (const RecordDamage& damage : RecordDamages(whole, kind.length, kind.parses)) {
      SCOPED_TRACE(std::string(kind.file) + ": " + damage.name);
      store->write(dir + kind.file, whole);
      ProcMEMO m;
      ASSERT_TRUE(m.Load());
      m.ItemDelete();
      store->write(dir + kind.file, damage.bytes);
      const auto before = Files();
      ProcMEMO fresh;
      EXPECT_EQ(fresh.Load(), !kind.loadNames);
      if (kind.loadNames) EXPECT_EQ(fresh.unread, dir + kind.file);
      ScriptedMessages messages;
      EXPECT_FALSE(m.MemoWrite());
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_TRUE(messages.shown[0].text.contains(QString::fromLatin1(kind.file)));
      EXPECT_EQ(Files(), before);
    }
    store->write(dir + kind.file, whole);
  }
}

TEST_F(MenuEditor, CutAndPasteMovesRecordRowsAndMemo) {
  const std::string gold = Master(1);
  ProcMEMO m;
  m.Load();
  Cursor(m, 1);
  m.ItemDelete();
  Cursor(m, 30);  // behind the end of the short LINE-003.DBF
  m.ItemPaste();
  ASSERT_TRUE(m.MemoWrite());

  EXPECT_EQ(Master(30), gold);
  ExpectRowsMoved(1, 30);
  // The short file grew with fresh rows up to the moved one.
  EXPECT_EQ(LineRow("LINE-003.DBF", 11, kLineRecLen), FreshRow(kLineRecLen));
  EXPECT_EQ(LineRow("LINE-003.DBF", 29, kLineRecLen), FreshRow(kLineRecLen));
  EXPECT_EQ(store->read(dir + "MEMO0030.DEF"), "金の覚え書き\r\n二行目\r\n"_sj);
  EXPECT_FALSE(Exists("MEMO0001.DEF"));
  EXPECT_EQ(store->read(dir + "MEMO0003.DEF"), "白金\r\n"_sj);

  // The old slot: an empty item, class and trade "0", its other fields as they were.
  std::string empty = gold;
  empty[0] = '0';
  empty[1] = '0';
  empty.replace(2, 8, 8, ' ');
  empty.replace(10, 24, 24, ' ');
  EXPECT_EQ(Master(1), empty);
  EXPECT_EQ(Codes().CodeKeys[30], "P001P001");
  EXPECT_EQ(Codes().CodeKeys[1], "        ");
  EXPECT_EQ(MenuSaved(), 1);
  for (const auto& [name, bytes] : Files()) EXPECT_EQ(name.find(".~zano"), std::string::npos) << name;
}

// A master-editor save or a chart setting that a fault left unfinished, under either list:
// the menu editor's save finishes it before it moves the records, so the next start never
// writes the old record back over the slot it left.
TEST_F(MenuEditor, SaveFinishesAListLeftNamingTheMasterFirst) {
  for (const std::string& list : {ProgramSaveList(), MenuSaveList()}) {
    SCOPED_TRACE(list + " left");
    TearDown();
    SetUp();
    std::string renamed = Master(1);
    renamed.replace(10, 6, "Rename");
    SaveList left(nativePath(list));
    left.patch(store->path(dir + "CODE0000.DEF"), 0, renamed);
    ASSERT_EQ(left.commit([](const std::filesystem::path&, std::int64_t, const std::string&) -> std::optional<bool> {
      return false;
    }),
              SaveListStatus::Incomplete);
    ProcMEMO m;
    m.Load();
    Cursor(m, 1);
    m.ItemDelete();
    Cursor(m, 30);
    m.ItemPaste();
    ASSERT_TRUE(m.MemoWrite());
    EXPECT_FALSE(std::filesystem::exists(nativePath(ProgramSaveList())));
    EXPECT_FALSE(std::filesystem::exists(nativePath(MenuSaveList())));
    const std::string written = store->read(dir + "CODE0000.DEF");
    SaveLeftoversRemove();  // what the next start does first
    EXPECT_TRUE(store->read(dir + "CODE0000.DEF") == written) << "an old save came back";
    EXPECT_EQ(Master(30), renamed);  // the old save, finished before the move
    EXPECT_NE(Master(1), renamed);
  }
}

TEST_F(MenuEditor, KeptItemPastedTwiceSharesItsRecord) {
  const std::string silver = Master(2);
  ProcMEMO m;
  m.Load();
  Cursor(m, 2);
  m.ItemKeep();
  Cursor(m, 25);
  m.ItemPaste();
  Cursor(m, 26);
  m.ItemPaste();
  m.ItemChange("Silver copy");
  ASSERT_TRUE(m.MemoWrite());
  EXPECT_EQ(Master(2), silver);
  EXPECT_EQ(Master(25), silver);
  std::string renamed = silver;
  renamed.replace(10, 24, "Silver copy             ");
  EXPECT_EQ(Master(26), renamed);
  ExpectRowsMoved(2, 25);
  ExpectRowsMoved(2, 26);
}

TEST_F(MenuEditor, SavingWithoutChangesWritesNothingAndLaterSavesMoveOnlyWhatChanged) {
  const auto before = Files();
  ProcMEMO m;
  m.Load();
  ASSERT_TRUE(m.MemoWrite());
  ASSERT_TRUE(m.MemoWrite());
  EXPECT_EQ(Files(), before);

  const std::string gold = Master(1), silver = Master(2);
  Cursor(m, 1);
  m.ItemDelete();
  Cursor(m, 30);
  m.ItemPaste();
  ASSERT_TRUE(m.MemoWrite());
  Cursor(m, 2);
  m.ItemDelete();
  Cursor(m, 1);
  m.ItemPaste();
  ASSERT_TRUE(m.MemoWrite());
  EXPECT_EQ(Master(30), gold);
  EXPECT_EQ(Master(1), silver);
  ExpectRowsMoved(1, 30);
  ExpectRowsMoved(2, 1);
  EXPECT_EQ(store->read(dir + "MEMO0030.DEF"), "金の覚え書き\r\n二行目\r\n"_sj);
  EXPECT_FALSE(Exists("MEMO0001.DEF"));

  // The clipboard still holds silver, whose record now stands at slot 1.
  Cursor(m, 31);
  m.ItemPaste();
  ASSERT_TRUE(m.MemoWrite());
  EXPECT_EQ(Master(31), silver);
  ExpectRowsMoved(2, 31);

  // A cut item whose record the save emptied leaves nothing to paste.
  Cursor(m, 4);
  m.ItemDelete();
  ASSERT_TRUE(m.MemoWrite());
  EXPECT_EQ(m.items[0].origin, 0);
  EXPECT_TRUE(m.items[0].blank());
}

TEST_F(MenuEditor, CutPageMovesWithItsName) {
  std::vector<std::string> records;
  for (int s = 1; s <= 20; ++s) records.push_back(Master(s));
  ProcMEMO m;
  m.Load();
  m.SelectPage(0);
  m.PageDelete();
  EXPECT_EQ(m.PageText(0), "");
  m.SelectPage(5);
  m.PagePaste();
  ASSERT_TRUE(m.MemoWrite());
  for (int s = 1; s <= 20; ++s) {
    EXPECT_EQ(Master(100 + s), records[static_cast<std::size_t>(s - 1)]) << s;
    EXPECT_EQ(Master(s).substr(0, 34), "00" + std::string(32, ' ')) << s;
  }
  ExpectRowsMoved(3, 103);
  EXPECT_EQ(store->read(dir + "MEMO0101.DEF"), "金の覚え書き\r\n二行目\r\n"_sj);
  const std::string pages = store->read(dir + "MENU0000.DEF");
  EXPECT_EQ(pages.substr(0, 22), std::string(20, ' ') + "\r\n");
  EXPECT_EQ(pages.substr(5 * 22, 22), "Page 1              \r\n");
}

TEST_F(MenuEditor, InsertThatWouldLoseAnItemIsRefused) {
  struct Case {
    bool blankStop, pageStop;
    int slot;
    bool done;
  } cases[] = {
      {false, true, 1, false},   // a full page: its last item would go
      {true, true, 5, false},    // no blank item before the page's end
      {true, false, 5, true},    // stops at the blank slot 22
      {false, false, 1, true},   // shifts to slot 400, which is empty
      {true, true, 21, true},    // slot 22 is blank
  };
  for (const Case& c : cases) {
    ScriptedMessages messages;
    ProcMEMO m;
    m.Load(c.blankStop, c.pageStop);
    Cursor(m, c.slot);
    m.ItemKeep();
    const auto items = m.items;
    EXPECT_EQ(m.ItemInsert(), c.done) << c.blankStop << c.pageStop << " at " << c.slot;
    EXPECT_EQ(messages.shown.size(), c.done ? 0u : 1u);
    if (c.done) {
      EXPECT_EQ(m.items[static_cast<std::size_t>(c.slot) + 1], items[static_cast<std::size_t>(c.slot)]);
    } else {
      EXPECT_EQ(m.items, items);
    }
  }

  // Pages: with only 頁内で終了する the shift ends at the block's last page.
  ScriptedMessages messages;
  ProcMEMO m;
  m.Load(false, true);
  m.SelectPage(0);
  m.PageKeep();
  EXPECT_TRUE(m.PageInsert());  // page 20 is blank and empty
  m.SelectPage(0);
  const auto items = m.items;
  const auto pages = m.pages;
  EXPECT_FALSE(m.PageInsert());  // now page 20 holds page 19's name
  EXPECT_EQ(m.items, items);
  EXPECT_EQ(m.pages, pages);
  EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(MenuEditor, FailedSaveChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(MenuEditor&, ProcMEMO&)> spoil;
  } cases[] = {
      {"write fails", [](MenuEditor&, ProcMEMO& m) {
         m.failWrite = [](const std::string& f) { return f.find("MEMO0030") != std::string::npos; };
       }},
      {"read-only chart file", [](MenuEditor& t, ProcMEMO&) {
         std::filesystem::permissions(t.store->path(t.dir + "LINE-002.DBF"), std::filesystem::perms::owner_read |
                                                                                  std::filesystem::perms::group_read);
       }},
      {"folder in a memo's place", [](MenuEditor& t, ProcMEMO&) {
         std::filesystem::create_directory(t.store->path(t.dir + "MEMO0030.DEF"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ProcMEMO m;
    m.Load();
    c.spoil(*this, m);
    const auto before = Files();
    ScriptedMessages messages;
    Cursor(m, 1);
    m.ItemDelete();
    Cursor(m, 30);
    m.ItemPaste();
    m.SelectPage(0);
    m.PageChange("Renamed");
    EXPECT_FALSE(m.MemoWrite());
    EXPECT_EQ(Files(), before);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("メニューを保存できませんでした。")));
    EXPECT_EQ(MenuSaved(), 0);
    EXPECT_EQ(Codes().CodeKeys[1], "P001P001");
  }
}

// ---- The window --------------------------------------------------------------------------

void Click(QWidget& form, const char* name) {
  auto* b = form.findChild<QPushButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  b->click();
}

void ClickItem(QWidget& form, int i) {
  auto* l = form.findChild<QLabel*>(QStringLiteral("Label1_%1").arg(i));
  ASSERT_NE(l, nullptr);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), l->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(l, &press);
}

struct Script {
  explicit Script(std::function<void(QDialog&)> steps)
      : previous(setDialogHandler([steps](QDialog& d) {
          steps(d);
          return d.result();
        })) {}
  ~Script() { setDialogHandler(previous); }
  DialogHandler previous;
};

TEST_F(MenuEditor, CancelAfterEditsKeepsEverything) {
  const auto before = Files();
  Zano().RightsLevel = 0;  // locked without a password: stays locked
  Script script([](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("メニュー編集"));
    ClickItem(d, 0);
    Click(d, "CommandMenu2_1");  // 削除
    ClickItem(d, 9);
    Click(d, "CommandMenu2_4");  // 貼付
    EXPECT_TRUE(d.findChild<QPushButton*>("CommandEsc_2")->isEnabled());
    Click(d, "CommandEsc_1");
  });
  EXPECT_EQ(MemoDialog(3, 5, 7), 0);
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Zano().RightsLevel, 0);
}

TEST_F(MenuEditor, WindowEditsAndSaves) {
  const std::string gold = Master(1);
  Script script([](QDialog& d) {
    // 変更 without retyping keeps a name of the full 24 bytes.
    ClickItem(d, 2);
    EXPECT_EQ(d.findChild<QLineEdit*>("Text2")->text(), cp932ToQString(kLongName));
    Click(d, "CommandMenu2_0");
    ClickItem(d, 4);
    d.findChild<QPlainTextEdit*>("Menu3")->setPlainText(QStringLiteral("新しいメモ\n二行"));
    ClickItem(d, 0);
    Click(d, "CommandMenu2_2");  // 記憶
    ClickItem(d, 1);
    Click(d, "CommandMenu2_4");  // 貼付
    Click(d, "CommandEsc_2");    // 保存(&A)
    EXPECT_FALSE(d.findChild<QPushButton*>("CommandEsc_2")->isEnabled());
    ClickItem(d, 1);
    Click(d, "CommandMenu2_1");  // 削除: the copy of gold goes again
    Click(d, "CommandEsc_0");    // OK
  });
  EXPECT_EQ(MemoDialog(1, 0, 1), 1);
  EXPECT_EQ(Master(1), gold);
  EXPECT_EQ(Master(2).substr(0, 10), "00        ");
  EXPECT_EQ(Master(3).substr(10, 24), kLongName);
  EXPECT_EQ(LineRow("LINE-000.DBF", 2, kLineRecLen), Row(0, 1, kLineRecLen));
  EXPECT_EQ(store->read(dir + "MEMO0001.DEF"), "金の覚え書き\r\n二行目\r\n"_sj);
  EXPECT_FALSE(Exists("MEMO0002.DEF"));
  EXPECT_EQ(store->read(dir + "MEMO0005.DEF"), "新しいメモ\r\n二行\r\n"_sj);
}

}  // namespace
