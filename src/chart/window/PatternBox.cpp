// The pattern list's 保存 and 削除.
#include "window/PatternBox.h"

#include "Cp932.h"
#include "Seams.h"
#include "settings/ChartSettings.h"
#include "settings/PatternFiles.h"
#include "text/ByteStrings.h"
#include "windows/FormHelpers.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSignalBlocker>

namespace zano {

namespace {

std::string BoxName(const QComboBox* box) { return RightTrim(qStringToCp932(box->currentText())); }

}  // namespace

bool PatternBoxFill(QComboBox* box, bool tell) {
  const QSignalBlocker block(box);
  box->clear();
  std::vector<std::string> names;
  const bool whole = PatternNamesRead(names);
  for (const std::string& name : names) box->addItem(cp932ToQString(name));
  // A list cut short would look like the user's whole list.
  if (!whole && tell)
    tellUser(QStringLiteral("エラー"), QStringLiteral("パターンの一覧を読めませんでした。読めたパターンだけを表示しています。"),
             MbExclamation);
  return whole;
}

int PatternBoxWidth(const QComboBox* box) {
  const QLineEdit* edit = box->lineEdit();
  const QFontMetrics fm(edit ? edit->font() : box->font());
  int widest = 0;
  for (int i = 0; i < box->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(box->itemText(i)));
  // The box less its text room: its frame, its arrow and the line's margins.
  const int rest = edit ? box->width() - LineEditTextRoom(edit).width() : box->width() - box->sizeHint().width() / 2;
  return widest + rest + 1;
}

int PatternBoxSave(QComboBox* box, const std::array<std::int32_t, 36>& words,
                   const std::array<std::int32_t, 36>& words2, const std::vector<std::string>* conditions) {
  const std::string name = BoxName(box);
  if (name.empty()) {
    tellUser(QStringLiteral("エラー"), QStringLiteral("保存するファイル名を入力または選択してください。"), MbNoIcon);
    return 0;
  }
  int number = 0;
  const PatternStatus st = PatternSave(name, words, words2, conditions, number);
  if (st == PatternStatus::Full)
    tellUser(QStringLiteral("エラー"), QStringLiteral("パターンはこれ以上保存できません。"), MbExclamation);
  else if (st == PatternStatus::Failed)
    tellUser(QStringLiteral("エラー"), QStringLiteral("パターンを保存できませんでした。"), MbExclamation);
  // The list as the files now stand (a refusal has told the user already).
  PatternBoxFill(box, st == PatternStatus::Ok);
  if (st != PatternStatus::Ok) return 0;
  const QSignalBlocker block(box);
  if (number >= 1 && number <= box->count()) box->setCurrentIndex(number - 1);
  return number;
}

bool PatternBoxDelete(QComboBox* box) {
  const std::string name = BoxName(box);
  if (name.empty()) {
    tellUser(QStringLiteral("エラー"), QStringLiteral("削除するパターン名を入力または選択してください。"), MbNoIcon);
    return false;
  }
  const int number = PatternNumber(name);
  if (number < 0) {
    tellUser(QStringLiteral("エラー"), QStringLiteral("パターンの一覧を読めませんでした。パターンは削除していません。"),
             MbExclamation);
    return false;
  }
  if (number < 2) return false;
  MessageRequest ask;
  ask.title = QStringLiteral("確認");
  ask.text = QStringLiteral("指定のパターン名を削除します。");
  ask.buttons = MbOkCancel;
  ask.icon = MbCritical;
  if (showMessage(ask) != AnsOk) return false;
  const bool stopped = PatternDelete(number) == PatternStatus::Failed;
  // The list as the files now stand, so no pattern hides behind a gap. Its read closes the
  // gaps a delete stopped after the pattern's file went left open: what is told follows
  // the list as it then stands.
  const bool whole = PatternBoxFill(box, !stopped);
  if (stopped && (!whole || box->findText(cp932ToQString(name), Qt::MatchExactly) >= 0))
    tellUser(QStringLiteral("エラー"), QStringLiteral("パターンの削除を途中で中止しました。"), MbExclamation);
  const QSignalBlocker block(box);
  box->setCurrentIndex(0);
  return true;
}

}  // namespace zano
