#include "Cp932.h"
#include "MessageCompiler.h"
#include "TestSupport.h"
#include "RecordDamage.h"
#include "screen/Messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace fs = std::filesystem;
using namespace zano;
using namespace zano::literals;
using zano::test::ScriptedMessages;

namespace {

// One CHK.DEF record: button digit, flag digit, the CP932 text blank-padded, CR LF.
std::string chkRecord(char buttons, char flags, const std::string& text) {
  std::string r;
  r += buttons;
  r += flags;
  r += text;
  r.resize(kMessageRecordLength - 2, ' ');
  return r + "\r\n";
}

struct MessageFolder : ::testing::Test {
  zano::test::TempDir dir;
  zano::test::ScopedCurrentDir inDir{dir.path()};

  void writeChk(const std::vector<std::string>& records, const std::string& name = "CHK.DEF") {
    std::string bytes;
    for (const std::string& r : records) bytes += r;
    zano::test::writeFile(dir / name, bytes);
  }
};

const QString kTitle = QString::fromUtf8("ザノ");

}  // namespace

using ChkMsgBoxTest = MessageFolder;

TEST_F(ChkMsgBoxTest, ButtonSetsDefaultButtonsAndAnswers) {
  struct Case {
    char digit;
    int wanted;  // the caller's default
    int answer;  // what the person presses
    int buttons;
    int defaultButton;
    int result;
  };
  const Case cases[] = {
      {'7', 3, AnsCancel, MbYesNoCancel, 3, 3},
      {'7', 2, AnsNo, MbYesNoCancel, 2, 2},
      {'7', 1, AnsYes, MbYesNoCancel, 1, 1},
      {'7', 0, AnsYes, MbYesNoCancel, 1, 1},
      {'3', 2, AnsNo, MbYesNo, 2, 2},
      {'3', 3, AnsYes, MbYesNo, 1, 1},  // only 2 moves the focus to No
      {'5', 3, AnsNo, MbYesNo, 2, 2},
      {'5', 2, AnsNo, MbYesNo, 2, 2},
      {'5', 1, AnsYes, MbYesNo, 1, 1},
      {'C', 3, AnsOk, MbOkCancel, 1, 1},
      {'c', 2, AnsCancel, MbOkCancel, 1, 3},
      {'9', 3, AnsOk, MbOk, 1, 1},  // any other digit: OK alone
      {' ', 1, AnsOk, MbOk, 1, 1},
      {'2', 1, AnsRetry, MbOk, 1, 0},  // an answer that is none of the four
      {'7', 1, AnsNone, MbYesNoCancel, 1, 0},
  };
  std::vector<std::string> records;
  std::vector<int> answers;
  for (const Case& c : cases) {
    records.push_back(chkRecord(c.digit, '0', "確認"_sj));
    answers.push_back(c.answer);
  }
  writeChk(records);
  ScriptedMessages script(answers);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << "digit '" << c.digit << "' default " << c.wanted);
    EXPECT_EQ(ChkMsgBox(static_cast<int>(i) + 1, c.wanted), c.result);
    ASSERT_EQ(script.shown.size(), i + 1);
    const MessageRequest& r = script.shown.back();
    EXPECT_EQ(r.buttons, c.buttons);
    EXPECT_EQ(r.defaultButton, c.defaultButton);
    EXPECT_EQ(r.title, kTitle);
    EXPECT_EQ(r.text, QString::fromUtf8("確認"));
  }
}

// A question whose record holds what the message compiler never writes (NULs or a letter
// where its button digit stands, NULs in its text, its line end lost) would be shown with OK
// alone, and OK taken as yes. It is not shown: the file is told unread and the asker takes
// the question as cancelled.
TEST_F(ChkMsgBoxTest, AQuestionWhoseRecordNoWriterMakesIsNeverAnsweredYes) {
  const std::string good = chkRecord('3', '4', "削除しますか？"_sj);
  ASSERT_TRUE(RecordParses(MessageRecKind(), good));
  std::vector<std::pair<std::string, std::string>> cases = {
      {"a button digit of NUL", std::string(1, '\0') + good.substr(1)},
      {"a button digit that is a letter", "X" + good.substr(1)},
      {"a flag digit of NUL", good.substr(0, 1) + std::string(1, '\0') + good.substr(2)},
      {"a flag digit that is a letter", good.substr(0, 1) + "Z" + good.substr(2)},
      {"a record of NULs", std::string(kMessageRecordLength, '\0')},
  };
  for (const RecordField& field : MessageRecKind().fields)
    for (const zano::test::RecordDamage& damage : zano::test::FieldDamages(field))
      cases.emplace_back(std::string(field.name) + " " + damage.name, zano::test::WithField(good, field, damage.bytes));
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    writeChk({bytes});
    ScriptedMessages script({AnsOk});
    EXPECT_EQ(ChkMsgBox(1, 1), 3);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_TRUE(script.shown[0].text.contains(QString::fromUtf8("CHK.DEF を読めませんでした"))) << script.shown[0].text.toStdString();
  }
}

TEST_F(ChkMsgBoxTest, FlagsChooseTheIconAndASecondLine) {
  struct Case {
    char flags;
    int icon;
    const char* text;  // UTF-8, as the box shows it
  };
  // Record i + 1 is case i; each is followed by a record "続き" so that an odd flag has a
  // second line to take.
  const Case cases[] = {
      {'5', MbQuestion, "一行目\n続き"},  // the edge case of a question with two lines
      {'4', MbQuestion, "一行目"},
      {'7', MbQuestion, "一行目\n続き"},
      {'8', MbExclamation, "一行目"},
      {'B', MbExclamation, "一行目\n続き"},
      {'9', MbExclamation, "一行目\n続き"},
      {'C', MbNoIcon, "一行目"},  // both bits set: neither icon
      {'f', MbNoIcon, "一行目\n続き"},
      {'0', MbNoIcon, "一行目"},
  };
  std::vector<std::string> records;
  for (const Case& c : cases) {
    records.push_back(chkRecord('0', c.flags, "一行目"_sj));
    records.push_back(chkRecord('0', 'D', "続き"_sj));  // its own odd flag is not followed
  }
  writeChk(records);
  ScriptedMessages script;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(testing::Message() << "flags '" << cases[i].flags << "'");
    EXPECT_EQ(ChkMsgBox(static_cast<int>(2 * i) + 1, 1), 1);
    EXPECT_EQ(script.shown.back().icon, cases[i].icon);
    EXPECT_EQ(script.shown.back().text, QString::fromUtf8(cases[i].text));
  }
  // Only one record follows: the continuation's own flag D is not obeyed.
  ChkMsgBox(2, 1);
  EXPECT_EQ(script.shown.back().text, QString::fromUtf8("続き\n一行目"));
}

TEST_F(ChkMsgBoxTest, TrailingBlanksGoLeadingBlanksStay) {
  writeChk({chkRecord('0', '1', "  前に空白  "_sj), chkRecord('0', '0', "　全角の空白は残る　  "_sj)});
  ScriptedMessages script;
  ChkMsgBox(1, 1);
  EXPECT_EQ(script.shown.back().text, QString::fromUtf8("  前に空白\n　全角の空白は残る　"));
}

TEST_F(ChkMsgBoxTest, MessagesNotInTheFileShowAnEmptyOkBox) {
  // Two whole records and half of a third, written under another letter case.
  writeChk({chkRecord('7', '4', "ある"_sj), chkRecord('0', '1', "続きがない"_sj),
            chkRecord('7', '4', "半分"_sj).substr(0, 40)},
           "chk.def");
  ScriptedMessages script;
  ChkMsgBox(1, 3);
  EXPECT_EQ(script.shown.back().buttons, MbYesNoCancel);  // the file is found in any case
  for (int n : {3, 4, 1000, 0, -1}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ChkMsgBox(n, 3), 1);
    const MessageRequest& r = script.shown.back();
    EXPECT_EQ(r.text, QString());
    EXPECT_EQ(r.buttons, MbOk);
    EXPECT_EQ(r.icon, MbNoIcon);
    EXPECT_EQ(r.title, kTitle);
  }
  // A second line beyond the end of the file leaves the first line alone.
  ChkMsgBox(2, 1);
  EXPECT_EQ(script.shown.back().text, QString::fromUtf8("続きがない"));

  fs::remove(dir / "chk.def");
  EXPECT_EQ(ChkMsgBox(1, 3), 1);
  EXPECT_EQ(script.shown.back().buttons, MbOk);
  EXPECT_EQ(MessageRecord("CHK.DEF", 1), "");
}

TEST_F(ChkMsgBoxTest, RealBoxStartsOnCancelAndEscapeAnswersThree) {
  writeChk({chkRecord('7', '4', "保存しますか？"_sj)});
  bool sawCancelAsDefault = false;
  int polls = 0;
  QObject guard;  // takes any timer still pending with it when the test ends
  std::function<void()> poll = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      if (++polls < 500) QTimer::singleShot(10, &guard, poll);
      return;
    }
    sawCancelAsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &esc);
  };
  QTimer::singleShot(0, &guard, poll);
  const MessageHandler scripted = setMessageHandler(nullptr);  // the real box
  EXPECT_EQ(ChkMsgBox(1, 3), 3);
  setMessageHandler(scripted);
  EXPECT_TRUE(sawCancelAsDefault);
}

// ---- The shipped files ----------------------------------------------------------------------

namespace {

struct Table {
  const char* stem;
  msgc::TableKind kind;
};
constexpr Table kTables[] = {
    {"CHK", msgc::TableKind::Chk}, {"MSG", msgc::TableKind::Msg}, {"FUN", msgc::TableKind::Fun}};

std::string shipped(const char* stem) {
  return zano::test::readFile(fs::path(ZANO_DATA_DIR) / (std::string(stem) + ".DEF"));
}

}  // namespace

TEST(ShippedMessages, FilesAreTheCompiledTables) {
  for (const Table& t : kTables) {
    SCOPED_TRACE(t.stem);
    const fs::path table = fs::path(ZANO_MESSAGE_TABLES) / (std::string(t.stem) + ".txt");
    const msgc::CompileResult result =
        msgc::compileTable(t.kind, zano::test::readFile(table), table.filename().string());
    ASSERT_TRUE(result.ok) << result.error;
    const std::string data = shipped(t.stem);
    ASSERT_EQ(data.size(), result.bytes.size()) << "rebuild the files with the target `messages`";
    for (std::size_t r = 0; r < data.size(); r += kMessageRecordLength)
      ASSERT_EQ(data.substr(r, kMessageRecordLength), result.bytes.substr(r, kMessageRecordLength))
          << "record " << r / kMessageRecordLength + 1 << "; rebuild with the target `messages`";
  }
}

TEST_F(ChkMsgBoxTest, ShippedMessagesMatchTheirCallers) {
  fs::copy_file(fs::path(ZANO_DATA_DIR) / "CHK.DEF", dir / "CHK.DEF");
  struct Case {
    int n;
    int wanted;  // the default the calling window passes
    int buttons;
    int defaultButton;
    int icon;
    int lines;
  };
  const Case cases[] = {
      {2, 1, MbYesNoCancel, 1, MbQuestion, 1},   // unsaved day: save, discard, stay
      {14, 3, MbOk, 1, MbExclamation, 1},        // rights refusal
      {15, 1, MbYesNo, 1, MbQuestion, 1},        // lock, Yes first
      {17, 3, MbYesNo, 2, MbQuestion, 1},        // set the computer's clock, No first
      {41, 3, MbYesNo, 2, MbExclamation, 1},     // delete a product, No first
      {51, 3, MbYesNo, 2, MbQuestion, 1},
      {110, 2, MbYesNo, 2, MbQuestion, 1},       // No as default
      {112, 2, MbYesNo, 2, MbQuestion, 1},
      {120, 3, MbOk, 1, MbExclamation, 1},
      {123, 1, MbYesNo, 1, MbExclamation, 2},    // maintenance questions have two lines
      {129, 1, MbYesNo, 1, MbQuestion, 2},
      {203, 1, MbYesNoCancel, 1, MbQuestion, 2}, // end, close the menu, or stay
  };
  ScriptedMessages script;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    ChkMsgBox(c.n, c.wanted);
    const MessageRequest& r = script.shown.back();
    EXPECT_EQ(r.buttons, c.buttons);
    EXPECT_EQ(r.defaultButton, c.defaultButton);
    EXPECT_EQ(r.icon, c.icon);
    EXPECT_FALSE(r.text.isEmpty());
    EXPECT_EQ(r.text.count('\n') + 1, c.lines);
  }
  ChkMsgBox(14, 3);
  EXPECT_EQ(script.shown.back().text, QString::fromUtf8("この機能を使う権限がありません。"));
}

TEST(ShippedMessages, LinesLeaveRoomForWhatTheWindowsDrawOverThem) {
  struct Case {
    const char* stem;
    int n;
    std::size_t freeFrom;  // text bytes from here on stay blank
  };
  const Case cases[] = {
      {"MSG", 50, 60},  // product menu: typed code, bar period and date from column 62
      {"MSG", 6, 66},   // price entry: the date from column 70
      {"MSG", 8, 60},   // master editor: 開始日 and its date 16 columns from the right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stem << " " << c.n);
    const std::string data = shipped(c.stem);
    ASSERT_GE(data.size(), static_cast<std::size_t>(c.n) * kMessageRecordLength);
    const std::string text =
        data.substr((c.n - 1) * kMessageRecordLength + kMessageTextOffset, kMessageTextLength);
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(text.find_first_not_of(' ', c.freeFrom), std::string::npos);
  }
  // The product menu writes its mode name into bytes 5-8: the label of the F1 key there.
  const std::string menu = shipped("MSG").substr(49 * kMessageRecordLength + kMessageTextOffset, 9);
  EXPECT_EQ(menu, std::string(" <\xEB\xB3") + "ﾁｬｰﾄ"_sj + ">");
}

// ---- The compiler ---------------------------------------------------------------------------

TEST(MessageCompiler, StoresRecordsWithShiftedCaps) {
  const msgc::CompileResult chk =
      msgc::compileTable(msgc::TableKind::Chk, "# head\n\n3 7 5 \"はい\"  # two lines\n4 c 0 \"x\"\n", "CHK.txt");
  ASSERT_TRUE(chk.ok) << chk.error;
  ASSERT_EQ(chk.bytes.size(), 4u * kMessageRecordLength);
  EXPECT_EQ(chk.bytes.substr(0, kMessageRecordLength), std::string(78, ' ') + "\r\n");
  EXPECT_EQ(chk.bytes.substr(2 * kMessageRecordLength, kMessageRecordLength), chkRecord('7', '5', "はい"_sj));
  EXPECT_EQ(chk.bytes.substr(3 * kMessageRecordLength, 2), "C0");

  const msgc::CompileResult msg = msgc::compileTable(
      msgc::TableKind::Msg, "1 \" <{F1}a> \\\"{ESC}{MENU}{GF0FB}{{\\\\\"\r\n", "MSG.txt");
  ASSERT_TRUE(msg.ok) << msg.error;
  std::string expected = "   <\xEB\xB3" "a> \"\xEB\xD5\xEB\x9F\xEC\x5A{\\";
  expected.resize(78, ' ');
  EXPECT_EQ(msg.bytes, expected + "\r\n");

  std::string funLine = "1 \"";
  for (int k = 1; k <= 10; ++k) funLine += "{F" + std::to_string(k) + "}ｱ ";
  const msgc::CompileResult fun = msgc::compileTable(msgc::TableKind::Fun, funLine + "\"", "FUN.txt");
  ASSERT_TRUE(fun.ok) << fun.error;
  EXPECT_EQ(fun.bytes.substr(2, 4), "\xEB\xB3\xB1 ");                // F1 cap 0xF054 stored as 0xEBB3
  EXPECT_EQ(fun.bytes.substr(2 + 9 * 4, 4), "\xEB\xBC\xB1 ");        // F10 cap 0xF05D as 0xEBBC
}

TEST(MessageCompiler, RefusesFaultyLinesNamingThem) {
  std::string longText;
  for (int i = 0; i < 38; ++i) longText += "あ";
  struct Case {
    msgc::TableKind kind;
    std::string source;
    std::string where;
    std::string what;
  };
  using K = msgc::TableKind;
  const Case cases[] = {
      {K::Chk, "1 0 0 \"ok\"\n2 0 0 \"" + longText + "x\"\n", "T.txt:2:", "77 bytes in CP932; a record holds 76"},
      {K::Msg, "\n\n7 \"" + longText + "{F1}\"\n", "T.txt:3:", "78 bytes"},
      {K::Chk, "5 0 0 \"{F1}\"", "T.txt:1:", "no place"},
      {K::Msg, "5 \"<{F21}a>\"", "T.txt:1:", "unknown key cap {F21}"},
      {K::Msg, "5 \"<{GF0A0}a>\"", "T.txt:1:", "unknown key cap {GF0A0}"},
      {K::Fun, "5 \"{BS}\"", "T.txt:1:", "cannot be stored in FUN.DEF"},
      {K::Fun, "5 \"{F2}a {F1}b\"", "T.txt:1:", "function-key line"},
      {K::Fun, "5 \"{F1}a {F2}b\"", "T.txt:1:", "function-key line"},  // F3 to F10 missing
      {K::Msg, "5 \"<{F1}close\"", "T.txt:1:", "no closing >"},
      {K::Msg, "5 \"a {b\"", "T.txt:1:", "no closing }"},
      {K::Chk, "1 0 0 \"a\"\n1 0 0 \"b\"", "T.txt:2:", "already on line 1"},
      {K::Chk, "1 0 5 \"a\"", "T.txt:1:", "which the table lacks"},
      {K::Chk, "1 \"a\"", "T.txt:1:", "button digit"},
      {K::Chk, "1 G 0 \"a\"", "T.txt:1:", "button digit"},
      {K::Msg, "1 a", "T.txt:1:", "double quotes"},
      {K::Msg, "1 \"a", "T.txt:1:", "no closing quote"},
      {K::Msg, "1 \"a\" b", "T.txt:1:", "comment"},
      {K::Msg, "1 \"a\\n\"", "T.txt:1:", "backslash"},
      {K::Msg, "0 \"a\"", "T.txt:1:", "outside 1 .. 9999"},
      {K::Msg, "10000 \"a\"", "T.txt:1:", "outside 1 .. 9999"},
      {K::Msg, "x1 \"a\"", "T.txt:1:", "message number"},
      {K::Msg, "1 \"\xF0\x9F\x98\x80\"", "T.txt:1:", "CP932 does not have"},
      {K::Msg, "1 \"\xEE\x80\x80\"", "T.txt:1:", "user-defined character"},  // U+E000, the first glyph slot
      {K::Msg, "1 \"a\tb\"", "T.txt:1:", "control character"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const msgc::CompileResult r = msgc::compileTable(c.kind, c.source, "T.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.bytes.empty());
    EXPECT_NE(r.error.find(c.where + " "), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.what), std::string::npos) << r.error;
  }
  // 38 full-width characters fill a record exactly.
  const msgc::CompileResult fits = msgc::compileTable(K::Chk, "1 0 0 \"" + longText + "\"", "T.txt");
  EXPECT_TRUE(fits.ok) << fits.error;
}

TEST(MessageCompiler, KnowsItsTablesByName) {
  msgc::TableKind kind{};
  EXPECT_TRUE(msgc::tableKindOf("tools/messages/FUN.txt", kind));
  EXPECT_EQ(kind, msgc::TableKind::Fun);
  EXPECT_TRUE(msgc::tableKindOf("chk.tab", kind));
  EXPECT_EQ(kind, msgc::TableKind::Chk);
  EXPECT_FALSE(msgc::tableKindOf("MSGS.txt", kind));
}
