// The output date-range dialog "出力ファイルと範囲指定".
#include "windows/FormFileDate.h"

#include "Cp932.h"
#include "NativePath.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "settings/ProcINIT.h"
#include "text/ByteStrings.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"
#include "windows/ProcDIALOG.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <filesystem>

namespace zano {

namespace {

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A box holds a date the output can start or end on: eight digits of a real calendar
// day. Anything else would be read as some other number (letters as 0) and silently
// change the range.
bool RealDate(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() != 8) return false;
  for (QChar c : t)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  const int d = t.toInt();
  const int y = DateYear(d), m = DateMonth(d), day = DateDay(d);
  return y >= 1 && m >= 1 && m <= 12 && day >= 1 && day <= MonthDays(y, m);
}

}  // namespace

FormFileDate::FormFileDate(int kind, int base, int from, int to, const std::string& name, QWidget* parent)
    : QDialog(parent), kind_(kind), base_(base), from_(from), to_(to), name_(TrimRight(name)), ranged_(to != 0) {
  setWindowTitle(QStringLiteral("出力ファイルと範囲指定"));

  ComboFile = new QComboBox(this);
  ComboFile->setObjectName(QStringLiteral("ComboFile"));
  ComboFile->setEditable(true);
  // An edited template is used as typed, never added to the list.
  ComboFile->setInsertPolicy(QComboBox::NoInsert);
  ComboFile->setMinimumContentsLength(40);
  auto* Command1 = new QPushButton(QStringLiteral("記憶(&A)"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setEnabled(false);

  DateHand = new QWidget(this);
  DateHand->setObjectName(QStringLiteral("DateHand"));
  auto* LabelFore = new QLabel(QStringLiteral("開始日                 ～終了日"), DateHand);
  LabelFore->setObjectName(QStringLiteral("LabelFore"));
  auto* dates = new QGridLayout(DateHand);
  dates->setContentsMargins(0, 0, 0, 0);
  dates->addWidget(LabelFore, 0, 0, 1, 8);
  for (int i = 0; i < 2; ++i) {
    Dates[i] = MakeDateField(DateHand, QStringLiteral("_%1").arg(i), true);
    dates->addWidget(Dates[i].text, 1, 4 * i);
    // The weekday is written inside the brackets, as the frame's date bar shows it.
    dates->addWidget(Dates[i].brackets, 1, 4 * i + 1, Qt::AlignCenter);
    dates->addWidget(Dates[i].weekday, 1, 4 * i + 1, Qt::AlignCenter);
    dates->addWidget(Dates[i].roll, 1, 4 * i + 2);
  }

  auto* DateOK = new QPushButton(QStringLiteral("OK"), this);
  DateOK->setObjectName(QStringLiteral("DateOK"));
  DateOK->setDefault(true);
  auto* DateNO = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  DateNO->setObjectName(QStringLiteral("DateNO"));
  connect(DateOK, &QPushButton::clicked, this, [this] { Take(); });
  connect(DateNO, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout(this);
  grid->addWidget(ComboFile, 0, 0, 1, 2);
  grid->addWidget(Command1, 0, 2);
  grid->addWidget(DateHand, 1, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(DateOK);
  buttons->addWidget(DateNO);
  grid->addLayout(buttons, 2, 0, 1, 3);

  if (kind_ == -1) {
    ComboFile->addItem(QStringLiteral("印刷"));
    ComboFile->setCurrentIndex(0);
    ComboFile->setEnabled(false);
  } else {
    ComboFile->addItem(cp932ToQString(Env().ConvDir));
    for (const std::string& t : TakeAll()) ComboFile->addItem(cp932ToQString(t));
    // Kind n is record n of the templates; a kind without a record leaves the box empty.
    ComboFile->setCurrentIndex(kind_ >= 0 && kind_ < ComboFile->count() ? kind_ : -1);
  }

  if (!ranged_) {
    DateHand->hide();
  } else {
    TextSetStr(Dates[0].text, FormatLong("00000000", from_));
    TextSetStr(Dates[1].text, FormatLong("00000000", to_));
    Dates[0].ShowWeekDay();
    Dates[1].ShowWeekDay();
  }

  adjustSize();
  FormCenter(this);
}

bool FormFileDate::DatesTyped(int& from, int& to) {
  static const char* const which[2] = {"開始日", "終了日"};
  for (int i = 0; i < 2; ++i) {
    QLineEdit* box = Dates[i].text;
    if (RealDate(box->text())) continue;
    tellUser(windowTitle(),
             QStringLiteral("%1「%2」は日付ではありません。\n年月日を8桁（例 20070301）で入力してください。")
                 .arg(QString::fromUtf8(which[i]), box->text()),
             MbExclamation);
    box->setFocus();
    box->selectAll();
    return false;
  }
  from = Dates[0].Typed();
  to = Dates[1].Typed();
  return true;
}

void FormFileDate::Take() {
  int from = from_, to = to_;
  if (ranged_ && !DatesTyped(from, to)) return;

  if (kind_ != -1) {
    const std::string name = PathExpand(base_, TrimRight(ComboText(ComboFile)));
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("CMDialog1"));
    dialog.setWindowTitle(QStringLiteral("名前を付けて保存"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // An existing file is appended to, not replaced, so there is nothing to confirm.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters{QStringLiteral("すべてのﾌｧｲﾙ (*.*)"), QStringLiteral("ﾃｷｽﾄ ﾌｧｲﾙ (*.txt *.dat *.log)"),
                              QStringLiteral("書庫 ﾌｧｲﾙ (*.lzh)")};
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    JapaneseFileList(dialog);

    // The template's folder is where the dialog starts (the program folder when it does
    // not exist yet); its file part stands in the name box.
    const std::string folder = PathOnly(name);
    const std::string file = name.substr(folder.size());
    std::error_code ec;
    const std::filesystem::path start = nativePath(folder.empty() ? std::string(".") : folder);
    dialog.setDirectory(std::filesystem::is_directory(start, ec)
                            ? QString::fromStdString(std::filesystem::absolute(start, ec).string())
                            : QDir::currentPath());
    if (!file.empty()) dialog.selectFile(cp932ToQString(file));

    if (runDialog(dialog) != QDialog::Accepted) return;  // the output dialog stays open
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty()) return;
    std::string picked;
    if (!reachableName(std::filesystem::path(chosen.front().toStdString()), picked)) {
      tellUser(windowTitle(),
               QStringLiteral("「%1」の名前には使えない文字が含まれています。\n別の場所を選んでください。")
                   .arg(chosen.front()),
               MbExclamation);
      return;
    }
    name_ = std::move(picked);
  }

  result_ = 1;
  if (ranged_) {
    from_ = from;
    to_ = to;
  }
  accept();
}

int FileDateDialog(int kind, int base, int& from, int& to, std::string& name) {
  FormFileDate form(kind, base, from, to, name);
  runDialog(form);
  from = form.FileDateFrom();
  to = form.FileDateTo();
  name = TrimRight(form.FileDateName());
  return form.FileDateResult();
}

}  // namespace zano
