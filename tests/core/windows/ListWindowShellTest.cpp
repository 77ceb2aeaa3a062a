// The list window shell: the key routine, the function-key line under Shift, the clicks on
// the two lines and on the roll, and the widgets that hand their keys to the window.
#include "windows/ListWindowShell.h"

#include "Cp932.h"
#include "Grid.h"
#include "Picture.h"
#include "TestSupport.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/WindowList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace zano;
using namespace zano::literals;
using namespace zano::test;

namespace {

using Chars = ListWindowShell::Chars;

// A list window that records what the shell asks of it.
class Probe : public ListWindowShell {
 public:
  explicit Probe(Chars chars) : ListWindowShell(nullptr, "FormProbe", "試験", chars, true) {
    list = new QListWidget(this);
    OfferKeys(list);
    grid = new Grid(this);
    // The grid keeps Up for its cursor.
    TakeKeys(grid, [](const QKeyEvent&, int code) { return code == KeyCodes.Up; });
    MakeRoll();
    roll_->setGeometry(0, 20, 200, 100);
    WindowAdd("試験"_sj, this);
  }
  void DrawLines(int fun, int msg) {
    FunLineShow(fun, *funCells_);
    MsgLineShow(msg, *msgCells_);
  }
  bool Close() { return Unload({}, false); }

  std::vector<std::pair<int, int>> commands;  // code, shift
  std::vector<int> funs;
  std::vector<std::pair<int, int>> rolls;  // line, column
  int escapes = 0;
  QListWidget* list;
  Grid* grid;

 protected:
  void Command(int code, int shift) override { commands.emplace_back(code, shift); }
  void FunSet(int shift) override { funs.push_back(shift); }
  void Escape() override { ++escapes; }
  void RollClick(int line, int column) override { rolls.emplace_back(line, column); }
};

bool Press(QWidget* to, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(to, &press);
  return press.isAccepted();
}

void Click(QWidget* on, QPoint at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(at), on->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(on, &e);
  }
}

// ---- The key routine ----------------------------------------------------------------------------

struct KeyCase {
  const char* name;
  Chars chars;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* text;  // UTF-8
  int code;          // the command, 0 for none
  int shift;
  bool escape;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyRoutine : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyRoutine, GivesTheWindowItsCommand) {
  const KeyCase& c = GetParam();
  Probe form(c.chars);
  Press(&form, c.key, c.modifiers, QString::fromUtf8(c.text));
  // The function-key line follows the Shift and Ctrl state of every key first.
  ASSERT_EQ(form.funs.size(), 1u);
  EXPECT_EQ(form.funs[0], c.shift);
  EXPECT_EQ(form.escapes, c.escape ? 1 : 0);
  if (c.code == 0) {
    EXPECT_TRUE(form.commands.empty());
  } else {
    ASSERT_EQ(form.commands.size(), 1u);
    EXPECT_EQ(form.commands[0], std::make_pair(c.code, c.shift));
  }
  form.Close();
}

const KeyCase kKeyCases[] = {
    {"F1", Chars::Printable, Qt::Key_F1, Qt::NoModifier, "", KeyCodes.F1, 0, false},
    {"ShiftF2", Chars::Printable, Qt::Key_F2, Qt::ShiftModifier, "", KeyCodes.F2, 1, false},
    {"CtrlPageDown", Chars::Printable, Qt::Key_PageDown, Qt::ControlModifier, "", KeyCodes.PageDown, 16, false},
    {"KeypadHome", Chars::Printable, Qt::Key_Home, Qt::KeypadModifier, "", KeyCodes.Home, 0, false},
    {"Letter", Chars::Printable, Qt::Key_A, Qt::NoModifier, "a", 'a', 0, false},
    {"Blank", Chars::Printable, Qt::Key_Space, Qt::NoModifier, " ", ' ', 0, false},
    {"EnterNotTaken", Chars::Printable, Qt::Key_Return, Qt::NoModifier, "\r", 0, 0, false},
    {"Enter", Chars::EnterAndPrintable, Qt::Key_Return, Qt::NoModifier, "\r", KeyCodes.CR, 0, false},
    {"KeypadEnter", Chars::EnterAndPrintable, Qt::Key_Enter, Qt::KeypadModifier, "\r", KeyCodes.CR, 0, false},
    {"EnterWithoutText", Chars::Any, Qt::Key_Return, Qt::NoModifier, "", KeyCodes.CR, 0, false},
    {"EnterFromBlankOn", Chars::FromBlank, Qt::Key_Return, Qt::NoModifier, "\r", 0, 0, false},
    {"BackspaceNotTaken", Chars::Printable, Qt::Key_Backspace, Qt::NoModifier, "\b", 0, 0, false},
    {"BackspaceAny", Chars::Any, Qt::Key_Backspace, Qt::NoModifier, "\b", KeyCodes.BS, 0, false},
    {"KatakanaNotPrintable", Chars::Printable, Qt::Key_unknown, Qt::NoModifier, "ｱ", 0, 0, false},
    {"KatakanaFromBlank", Chars::FromBlank, Qt::Key_unknown, Qt::NoModifier, "ｱ", 0xB1, 0, false},
    // A character CP932 has no code for is no key: not its "?" stand-in.
    {"NoCp932", Chars::Any, Qt::Key_unknown, Qt::NoModifier, "é", 0, 0, false},
    {"Kanji", Chars::Any, Qt::Key_unknown, Qt::NoModifier, "表", 0, 0, false},
    {"ShiftAlone", Chars::Any, Qt::Key_Shift, Qt::NoModifier, "", 0, 1, false},
    {"Escape", Chars::Any, Qt::Key_Escape, Qt::NoModifier, "\x1b", 0, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyRoutine, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

// The release of Shift itself draws the first set again, though the event still reports
// Shift held.
TEST(ListWindowShell, ReleasingShiftDrawsTheFirstSetAgain) {
  Probe form(Chars::Printable);
  Press(&form, Qt::Key_Shift, Qt::NoModifier, {});
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
  QApplication::sendEvent(&form, &release);
  EXPECT_EQ(form.funs, (std::vector<int>{1, 0}));
  form.Close();
}

// ---- Widgets that hand their keys over ---------------------------------------------------------------

TEST(ListWindowShell, AnOfferedWidgetGetsWhatTheWindowDoesNotUse) {
  Probe form(Chars::Printable);
  // A command key and a character are the window's; the list never sees them.
  EXPECT_TRUE(Press(form.list, Qt::Key_F3, Qt::NoModifier, {}));
  EXPECT_TRUE(Press(form.list, Qt::Key_X, Qt::NoModifier, QStringLiteral("x")));
  EXPECT_EQ(form.commands, (std::vector<std::pair<int, int>>{{KeyCodes.F3, 0}, {'x', 0}}));
  // Tab is no command: the list has it.
  Press(form.list, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
  EXPECT_EQ(form.commands.size(), 2u);
  // Its key releases draw the function-key line.
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
  QApplication::sendEvent(form.list, &release);
  EXPECT_EQ(form.funs.back(), 0);
  form.Close();
}

TEST(ListWindowShell, ATakenWidgetKeepsOnlyItsOwnKeys) {
  Probe form(Chars::Printable);
  Press(form.grid, Qt::Key_Up, Qt::NoModifier, {});  // the grid's cursor key
  EXPECT_TRUE(form.commands.empty());
  EXPECT_TRUE(form.funs.empty());
  Press(form.grid, Qt::Key_Down, Qt::NoModifier, {});
  Press(form.grid, Qt::Key_B, Qt::ShiftModifier, QStringLiteral("B"));
  EXPECT_EQ(form.commands, (std::vector<std::pair<int, int>>{{KeyCodes.Down, 0}, {'B', 1}}));
  form.Close();
}

// ---- The lines and the roll ------------------------------------------------------------------------

class ShellClicks : public testing::Test {
 protected:
  void SetUp() override {
    ResetScreen();
    Palette32Build();
    // F1 "AB" on the function-key line; "<A追加>" on the message line.
    std::string fun = "\xEB\xB3" "AB";
    fun.resize(76, ' ');
    std::string msg = "<A" + "追加"_sj + ">";
    msg.resize(76, ' ');
    writeFile(dir.path() / "FUN.DEF", "01" + fun + "\r\n");
    writeFile(dir.path() / "MSG.DEF", "01" + msg + "\r\n");
  }
  void TearDown() override { ResetScreen(); }
  // The middle of cell column c.
  static QPoint Cell(int c) { return {(c - 1) * CellWidth + 3, 6}; }

  TempDir dir;
  ScopedCurrentDir cwd{dir.path()};
};

TEST_F(ShellClicks, AKeyCapClickedOnALineIsTheWindowsCommand) {
  Probe form(Chars::Printable);
  form.DrawLines(1, 1);
  auto* fun = form.findChild<PictureWidget*>(QStringLiteral("FunLine"));
  auto* msg = form.findChild<PictureWidget*>(QStringLiteral("MsgLine"));
  ASSERT_NE(fun, nullptr);
  ASSERT_NE(msg, nullptr);
  // The command keys' codes are negative, the letters' positive: both run.
  Click(fun, Cell(6));   // F1's label
  Click(msg, Cell(3));   // "A" of <A追加>
  Click(fun, Cell(2));   // the menu mark
  Click(fun, Cell(40));  // no cap
  ASSERT_EQ(form.commands.size(), 3u);
  EXPECT_EQ(form.commands[0].first, KeyCodes.F1);
  EXPECT_EQ(form.commands[1].first, 'A');
  EXPECT_EQ(form.commands[2].first, KeyCodes.Menu);
  form.Close();
}

TEST_F(ShellClicks, ARollPressGivesItsLineAndColumn) {
  Probe form(Chars::Printable);
  auto* roll = form.findChild<PictureWidget*>(QStringLiteral("ROLL"));
  ASSERT_NE(roll, nullptr);
  Click(roll, {0, 0});
  Click(roll, {3 * CellWidth + 1, 2 * CellHeight + 1});
  EXPECT_EQ(form.rolls, (std::vector<std::pair<int, int>>{{1, 1}, {3, 4}}));
  form.Close();
}

// Without a window's own Esc, Esc and the ESC cap are its 閉じる: the second bottom button.
class Closer : public ListWindowShell {
 public:
  Closer() : ListWindowShell(nullptr, "FormCloser", "試験", Chars::Printable, true) {
    EscButtons({"OK", "閉じる"}, 66, Qt::TabFocus);
    QObject::connect(buttons_[1], &QPushButton::clicked, [this] { ++closes; });
  }
  int closes = 0;

 protected:
  void Command(int, int) override {}
  void FunSet(int) override {}
};

TEST(ListWindowShell, EscIsTheCloseButton) {
  Closer form;
  Press(&form, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
  EXPECT_EQ(form.closes, 1);
  auto* close = form.findChild<QPushButton*>(QStringLiteral("CommandEsc_1"));
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), QStringLiteral("閉じる"));
}

// ---- The unload --------------------------------------------------------------------------------------

TEST(ListWindowShell, TheWindowLeavesTheWindowListOnceClosedOrDestroyed) {
  const int before = WinList().WindowCount();
  {
    Probe form(Chars::Printable);
    ASSERT_EQ(WinList().WindowCount(), before + 1);
    EXPECT_TRUE(form.Close());
    EXPECT_FALSE(form.Close());
    EXPECT_EQ(WinList().WindowCount(), before);
  }
  {
    Probe form(Chars::Printable);
    ASSERT_EQ(WinList().WindowCount(), before + 1);
  }
  // A window destroyed without its close leaves no entry pointing at it.
  EXPECT_EQ(WinList().WindowCount(), before);
}

}  // namespace
