#include "screen/Messages.h"

#include "Cp932.h"
#include "NativePath.h"
#include "RecordFile.h"
#include "Seams.h"
#include "text/FileUtils.h"

#include <QCoreApplication>
#include <QThread>

#include <climits>
#include <filesystem>
#include <map>
#include <mutex>
#include <utility>

namespace zano {
namespace {

constexpr const char* kChkFile = "CHK.DEF";

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// The text field of a record without the blanks that pad it.
std::string textOf(const std::string& record) {
  std::string text = record.substr(kMessageTextOffset, kMessageTextLength);
  const std::size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

struct BoxShape {
  int buttons;
  int defaultButton;  // 1-based position among the buttons
};

BoxShape shapeOf(int buttonDigit, int wanted) {
  switch (buttonDigit) {
    case 3: return {MbYesNo, wanted == 2 ? 2 : 1};
    case 5: return {MbYesNo, wanted == 2 || wanted == 3 ? 2 : 1};
    case 7: return {MbYesNoCancel, wanted == 2 ? 2 : wanted == 3 ? 3 : 1};
    case 12: return {MbOkCancel, 1};
    default: return {MbOk, 1};
  }
}

int iconOf(int flags) {
  switch (flags & 12) {
    case 4: return MbQuestion;
    case 8: return MbExclamation;
    default: return MbNoIcon;
  }
}

}  // namespace

namespace {

const RecordKind kMessageRec{
    .name = "message",
    .length = kMessageRecordLength,
    .fields = {{.name = "Buttons", .offset = 0, .width = 1, .type = FieldType::Chars, .allowed = " 0123456789ABCDEFabcdef"},
               {.name = "Flags", .offset = 1, .width = 1, .type = FieldType::Chars, .allowed = " 0123456789ABCDEFabcdef"},
               {.name = "Text", .offset = kMessageTextOffset, .width = kMessageTextLength, .type = FieldType::Text},
               {.name = "LineEnd", .offset = kMessageRecordLength - 2, .width = 2, .type = FieldType::Literal,
                .allowed = "\r\n"}},
    .freeRecord = {},
    .rule = {},
    .files = {"MSG.DEF", "FUN.DEF", "CHK.DEF"},
};
const RecordKindRegistrar kMessageRecRegistered(kMessageRec);

QString UnreadText(const char* file) {
  return QString::fromUtf8("%1 を読めませんでした。画面の案内の一部を表示できません。").arg(QString::fromLatin1(file));
}

}  // namespace

const RecordKind& MessageRecKind() { return kMessageRec; }

std::string MessageRecord(const char* file, int n, bool* unread) {
  if (file == nullptr || n < 1) return {};
  // The texts do not change while the program runs: a record once read stands in for
  // one a failing disk hides later, so a window's key line is not blanked by a fault.
  static std::mutex lock;
  static std::map<std::pair<std::string, int>, std::string> read;
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(nativePath(file), ec);
  const auto key = std::make_pair(path.string(), n);
  static bool told = false;
  const auto kept = [&]() -> std::string {
    std::string record;
    bool tell = false;
    {
      const std::lock_guard<std::mutex> hold(lock);
      const auto it = read.find(key);
      if (it != read.end()) record = it->second;
      // A text never read cannot stand in: the window would miss a line without a word.
      // Told once until a read succeeds again, and only where a box can be shown.
      if (record.empty() && unread) *unread = true;
      tell = record.empty() && !unread && !told && QCoreApplication::instance() &&
             QThread::currentThread() == QCoreApplication::instance()->thread();
      if (tell) told = true;
    }
    if (tell)
      tellUser(QString::fromUtf8("ザノ"), UnreadText(file), MbExclamation);
    return record;
  };
  RecordFile f;
  if (!f.open(nativePath(file), RecordFile::Mode::Read, kMessageRecordLength))
    return NameTaken(file) ? kept() : std::string();
  // The program only reads its message files: the whole records of one cut short or added
  // to are still its messages, but the user hears once that the file is damaged, since
  // what it lost is shown as no message.
  if (!f.whole()) ReportDamagedFile(file);
  std::string record;
  const IoStatus status = f.read(n, record);
  if (status == IoStatus::Failed) return kept();
  if (status != IoStatus::Ok) return {};
  // A record the message compiler never writes is not read: its button digit could turn
  // a question into a box with OK alone, whose answer would be taken as yes.
  if (!RecordParses(kMessageRec, record)) return kept();
  const std::lock_guard<std::mutex> hold(lock);
  read[key] = record;
  told = false;
  return record;
}

int ChkMsgBox(int n, int defaultButton) {
  int buttonDigit = 0;
  int flags = 0;
  std::string text;
  bool unread = false;
  const std::string record = MessageRecord(kChkFile, n, &unread);
  std::string next;
  if (!unread && !record.empty() && (hexValue(record[1]) & 1) && n < INT_MAX)
    next = MessageRecord(kChkFile, n + 1, &unread);
  if (unread) {
    // A question nobody can read is never answered yes: the box says why instead, and the
    // asker takes it as cancelled.
    tellUser(QString::fromUtf8("ザノ"), UnreadText(kChkFile), MbExclamation);
    return 3;
  }
  if (!record.empty()) {
    buttonDigit = hexValue(record[0]);
    flags = hexValue(record[1]);
    text = textOf(record);
    // A message whose second line is missing from the file shows its first line alone.
    if (!next.empty()) text += "\r\n" + textOf(next);
  }

  const BoxShape shape = shapeOf(buttonDigit, defaultButton);
  MessageRequest request;
  request.title = QString::fromUtf8("ザノ");
  // Qt breaks lines at a bare line feed; a carriage return would show as a stray mark.
  request.text = cp932ToQString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
  request.buttons = shape.buttons;
  request.icon = iconOf(flags);
  request.defaultButton = shape.defaultButton;

  switch (showMessage(request)) {
    case AnsOk:
    case AnsYes: return 1;
    case AnsNo: return 2;
    case AnsCancel: return 3;
    default: return 0;
  }
}

}  // namespace zano
