#include "convert/FormConvDate.h"

#include "Cp932.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "text/ByteStrings.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"
#include "windows/ProcDIALOG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace zano {

using namespace literals;

namespace {

// The ＧＰＸ archives, one per year and first code digit, named yy(d000).GPK: those of the
// range's years that exist, the newest year first and within a year the digits from 9
// down, after the folder (without its closing "\") and NULs.
bool GpxFiles(int top, int end, std::string& files) {
  InitLinkRec rec;
  if (!InitLinkRead(1, rec) || !rec.item[0].on) return false;
  // The first item only switches the source on; the archives live in the Gk folder, or
  // the Go folder when no Gk folder is set, the same choice the stock readers make.
  std::string folder = rec.item[1].on ? rec.item[1].path : rec.item[2].on ? rec.item[2].path : std::string();
  folder = RightTrim(folder);
  if (folder.empty()) return false;
  if (EndsWithSeparator(folder, "\\")) folder.pop_back();

  files = folder;
  const int a = DateYear(top), b = DateYear(end);
  for (int year = std::max(a, b); year >= std::min(a, b); --year) {
    const std::string yy = FormatLong("00", ((year % 100) + 100) % 100);
    for (int d = 9; d >= 1; --d) {
      const std::string name = yy + "(" + std::to_string(d) + "000).GPK";
      if (FileExists(folder + "\\" + name)) {
        files += '\0';
        files += name;
      }
    }
  }
  return true;
}

// The chart program's daily files DD\<code>0, beside its program, highest code first,
// after the folder's "DD" and NULs. `unlisted` names the DD folder when it is there and
// could not be listed: its files are not taken for none.
bool NetDeFiles(std::string& files, std::string& unlisted) {
  unlisted.clear();
  InitLinkRec rec;
  if (!InitLinkRead(2, rec) || !rec.item[0].on) return false;
  const std::string folder = PathOnly(rec.item[0].path);
  std::vector<std::string> names;
  for (int d = 9; d >= 1; --d) {
    bool failed = false;
    for (const DirEntry& e : DirList(0, folder + "DD\\" + std::to_string(d) + "???0", failed)) names.push_back(e.name);
    if (failed && NameTaken(folder + "DD")) unlisted = folder + "DD";
  }
  if (!unlisted.empty()) return false;
  std::sort(names.begin(), names.end());
  files = folder + "DD";
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    files += '\0';
    files += *it;
  }
  return true;
}

}  // namespace

// ---- The shared part ---------------------------------------------------------------------------

ConvRangeForm::ConvRangeForm(ConvDateArgs& args, const char* title, const char* exitKey)
    : args_(args), exitKey_(exitKey) {
  setWindowTitle(QString::fromUtf8(title));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  ComboFile = new QComboBox(this);
  ComboFile->setObjectName(QStringLiteral("ComboFile"));
  ComboFile->setMinimumContentsLength(40);

  DateHand = new QWidget(this);
  DateHand->setObjectName(QStringLiteral("DateHand"));
  auto* LabelFore = new QLabel(QStringLiteral("開始日                 ～終了日"), DateHand);
  LabelFore->setObjectName(QStringLiteral("LabelFore"));
  auto* dates = new QHBoxLayout;
  for (int i = 0; i < 2; ++i) {
    Dates[i] = MakeDateField(DateHand, QStringLiteral("_") + QString::number(i), true);

    auto* cell = new QGridLayout;
    cell->addWidget(Dates[i].text, 0, 0);
    // The weekday is written inside the brackets.
    cell->addWidget(Dates[i].brackets, 0, 1, Qt::AlignCenter);
    cell->addWidget(Dates[i].weekday, 0, 1, Qt::AlignCenter);
    cell->addWidget(Dates[i].roll, 0, 2);
    dates->addLayout(cell);
  }
  auto* hand = new QVBoxLayout(DateHand);
  hand->setContentsMargins(0, 0, 0, 0);
  hand->addWidget(LabelFore);
  hand->addLayout(dates);

  CheckExit = new QCheckBox(QStringLiteral("範囲を超えるデータを検出したら変換作業を終了する"), this);
  CheckExit->setObjectName(QStringLiteral("CheckExit"));

  auto* DateOK = new QPushButton(QStringLiteral("OK"), this);
  DateOK->setObjectName(QStringLiteral("DateOK"));
  DateOK->setDefault(true);
  auto* DateNO = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  DateNO->setObjectName(QStringLiteral("DateNO"));
  auto* Command1 = new QPushButton(QStringLiteral("記憶(&A)"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(DateOK);
  buttons->addWidget(DateNO);
  buttons->addWidget(Command1);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(ComboFile);
  layout->addWidget(DateHand);
  layout->addWidget(CheckExit);
  layout->addLayout(buttons);

  connect(DateOK, &QPushButton::clicked, this, [this] { Ok(); });
  connect(DateNO, &QPushButton::clicked, this, &QDialog::reject);
}

void ConvRangeForm::Load() {
  FormCenter(this);
  Registry& reg = Reg();
  const std::string kept = reg.RegGet(exitKey_);
  if (!kept.empty()) CheckExit->setChecked(ValLong(kept) != 0);
  // The dates go into the fields even when the range is hidden, so that an OK gives the
  // caller's dates back rather than two empty fields' zeros.
  for (int i = 0; i < 2; ++i) {
    TextSetStr(Dates[i].text, FormatLong("00000000", i == 0 ? args_.top : args_.end));
    Dates[i].ShowWeekDay();
  }
  if (args_.end == 0) DateHand->hide();
  args_.result = 0;
}

ConvRangeForm::~ConvRangeForm() {
  Registry& reg = Reg();
  reg.Key = exitKey_;
  reg.RegSave(CheckExit->isChecked() ? "1" : "0");
}

int ConvRangeForm::RangeDate(int i) const { return Dates[i].Typed(); }

void ConvRangeForm::Take(std::string files, int result) {
  args_.exitFlag = CheckExit->isChecked() ? 1 : 0;
  args_.top = RangeDate(0);
  args_.end = RangeDate(1);
  args_.files = std::move(files);
  args_.result = result;
  accept();
}

// ---- The file dialog ---------------------------------------------------------------------------

FormConvDate::FormConvDate(ConvDateArgs& args) : ConvRangeForm(args, "変換ファイルと範囲指定", "ConvDate.Exit") {
  ComboFile->addItem(cp932ToQString(Env().ConvDir));
  for (const std::string& folder : PathConvAll()) ComboFile->addItem(cp932ToQString(folder));
  ComboFile->setCurrentIndex(args.index >= 0 && args.index < ComboFile->count() ? args.index : -1);
  Load();
}

void FormConvDate::Ok() {
  // Entry 0 is ConvDir and entry n the folder of record n, which is how the shared
  // open-file dialog numbers its start folders.
  std::string chosen;
  if (FileOpenDialog(FileModeConv, std::max(0, ComboFile->currentIndex()), args_.date, chosen) != 1)
    return;  // cancelled: the user may choose again or cancel here
  Take(std::move(chosen), 1);
}

// ---- The stock-data dialog ---------------------------------------------------------------------

FormConvCorp::FormConvCorp(ConvDateArgs& args) : ConvRangeForm(args, "株式データの変換", "ConvCorp.Exit") {
  ComboFile->addItem(QStringLiteral("ＧＰＸのデータ変換"));
  ComboFile->addItem(QStringLiteral("ＮｅｔＤｅチャートのデータ変換"));
  ComboFile->setCurrentIndex(args.index >= 1 && args.index <= 2 ? args.index - 1 : -1);
  Load();
}

void FormConvCorp::Ok() {
  std::string files, unlisted;
  bool on = false;
  switch (ComboFile->currentIndex()) {
    case 0: on = GpxFiles(RangeDate(0), RangeDate(1), files); break;
    case 1: on = NetDeFiles(files, unlisted); break;
    default: break;
  }
  // The dialog stays, as it was before 実行.
  if (!unlisted.empty()) {
    tellUser(QStringLiteral("株式データの変換"), cp932ToQString(unlisted) + QStringLiteral(" を読めません。"), MbExclamation);
    return;
  }
  if (!on) files.clear();
  Take(std::move(files), on ? 1 : 0);
}

// ---- The openers -------------------------------------------------------------------------------

namespace {

template <class Form>
int ConvDialog(int index, int date, int& top, int& end, std::string& files, int& exitFlag) {
  ConvDateArgs args{index, date, top, end, RightTrim(files), exitFlag, 0};
  {
    Form form(args);
    runDialog(form);
  }
  top = args.top;
  end = args.end;
  files = RightTrim(args.files);
  exitFlag = args.exitFlag;
  return args.result;
}

}  // namespace

int ConvDateDialog(int folder, int date, int& top, int& end, std::string& files, int& exitFlag) {
  return ConvDialog<FormConvDate>(folder, date, top, end, files, exitFlag);
}

int ConvCorpDialog(int kind, int date, int& top, int& end, std::string& files, int& exitFlag) {
  return ConvDialog<FormConvCorp>(kind, date, top, end, files, exitFlag);
}

}  // namespace zano
