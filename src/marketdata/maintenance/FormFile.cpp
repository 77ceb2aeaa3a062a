/*
 * Lets the user pick a maintenance operation, a second folder and the groups with their ranges,
 * then runs the copying or deleting behind a progress window. Request gathers the form's state; Ok
 * puts it through the checks and the question, then hands it to FormFileLine, whose Work calls
 * FileRun with itself as the view. The folder field serves both the CD path and the backup folder,
 * so backup_ keeps the latter apart from what the field shows, and done stores it when the form
 * closes.
 */
#include "maintenance/FormFile.h"

#include "Cp932.h"
#include "Seams.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "settings/Registry.h"
#include "screen/Messages.h"
#include "windows/FormHelpers.h"
#include "windows/ProcDIALOG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace zano {

namespace {

// The position in this list is the operation number: Request sends the combo's index as it is, so
// the order here must match the operation values and the table in FileQuestion.
const char* const kModes[] = {"データＣＤからデータフォルダへコピーする。", "データフォルダからバックアップフォルダへコピーする。",
                              "データフォルダから削除する。", "バックアップフォルダからデータフォルダへコピーする。",
                              "バックアップフォルダから削除する。"};
const char* const kGroupNames[] = {"通産商品", "農水商品", "大蔵商品", "海外商品", "国内株式",
                                   "海外株式", "東京外為", "海外外為", "商品市況"};

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromUtf8(name));
  return b;
}

// For these operations the folder field can be edited and its text is the backup folder. For the
// others the field is disabled and shows the CD folder, which must not get into backup_.
bool UsesBackup(int operation) {
  return operation == FileBackup || operation == FileRestore || operation == FileDeleteBackup;
}

}  // namespace

// ---- FormFile -------------------------------------------------------------------------------------

FormFile::FormFile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormFile"));
  setWindowTitle(QStringLiteral("データの保守"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  ComboMode = new QComboBox(this);
  ComboMode->setObjectName(QStringLiteral("ComboMode"));
  auto* folder = new QHBoxLayout;
  Text3 = new QLineEdit(this);
  Text3->setObjectName(QStringLiteral("Text3"));
  Text3->setMinimumWidth(360);
  CommandFile = Button(this, "CommandFile", "..");
  folder->addWidget(Text3);
  folder->addWidget(CommandFile);

  auto* groups = new QGroupBox(this);
  auto* grid = new QGridLayout(groups);
  // Groups 0 to 2 and 8 get month fields because FileRun walks them month by month. The others are
  // walked by whole years, so a month would have no effect there.
  for (int k = 0; k < kFileGroups; ++k) {
    const QString layout = k <= 2   ? QStringLiteral("####   年 ##   月限 ～ ####   年 ##   月限")
                           : k == 8 ? QStringLiteral("####   年 ##   月 ～ ####   年 ##   月")
                                    : QStringLiteral("####   年 ～ ####   年");
    rows_[static_cast<std::size_t>(k)] = RangeRowMake(groups, grid, k, k, QString::fromUtf8(kGroupNames[k]), layout);
  }
  static const char* const kOthers[] = {"商品取引（商品先物取引の建玉・落玉・帳簿ファイル）",
                                        "通信ログ（データ更新・ＢＢＳアクセス作業ファイル）"};
  for (int k = 9; k <= 10; ++k) {
    auto* check = new QCheckBox(QString::fromUtf8(kOthers[k - 9]), groups);
    check->setObjectName(QStringLiteral("Check1_") + QString::number(k));
    check->setEnabled(false);
    grid->addWidget(check, k, 0, 1, 4);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(ComboMode);
  layout->addLayout(folder);
  layout->addWidget(groups);
  layout->addLayout(RangeButtons(this, [this] { Ok(); }));

  FolderButton(CommandFile, Text3);
  connect(CommandFile, &QPushButton::clicked, this, [this] { Text3->setFocus(); });
  connect(Text3, &QLineEdit::textChanged, this, [this] { TextChanged(); });

  // Load.
  FormCenter(this);
  // Has to be read before the first ModeChanged, which takes the field's text from it.
  backup_ = Reg().RegGet("FileName");
  std::array<FileRange, kFileGroups> ranges;
  FileRangesFill(ranges, Zano().TradeDate);
  RangeRowsSet(rows_, ranges);
  for (const char* m : kModes) ComboMode->addItem(QString::fromUtf8(m));
  // Adding the first entry to an empty combo already selects index 0, and that happens before this
  // connection. Setting index 0 again then emits no signal, so ModeChanged is called directly to
  // fill the field and the title.
  connect(ComboMode, &QComboBox::currentIndexChanged, this, [this] { ModeChanged(); });
  ComboMode->setCurrentIndex(0);
  ModeChanged();
}

void FormFile::ModeChanged() {
  const int op = ComboMode->currentIndex();
  const bool backup = UsesBackup(op);
  // The text's change handler takes the text as the backup folder; the folder must not
  // change by the switch itself.
  const std::string kept = backup_;
  Text3->setText(cp932ToQString(backup ? kept : Env().CdRoot + "ZANO\\"));
  backup_ = kept;
  Text3->setEnabled(backup);
  CommandFile->setEnabled(backup);
  // Needed although setText can fire the same handler: between two backup operations the text
  // stays the same and no signal comes, yet the title depends on the operation too.
  TextChanged();
}

void FormFile::TextChanged() {
  const int op = ComboMode->currentIndex();
  const std::string text = qStringToCp932(Text3->text());
  setWindowTitle(cp932ToQString(FileCaption(op, text)));
  if (UsesBackup(op)) backup_ = text;
}

FileRequest FormFile::Request() const {
  FileRequest r;
  // The index is -1 when nothing is selected; that is taken as operation 0.
  r.operation = std::max(0, ComboMode->currentIndex());
  r.other = qStringToCp932(Text3->text());
  RangeRowsRead(rows_, r.groups, r.ranges);
  return r;
}

void FormFile::Ok() {
  const FileRequest r = Request();
  // The order matters: groups first, then the folder checks, then the question, so the user is
  // asked to confirm only a request that can run. The form stays open after the work, ready for
  // another operation.
  if (!RangeGroupsChosen(r.groups)) return;
  if (const int refusal = FileCheck(r); refusal != FileNoRefusal) {
    ChkMsgBox(refusal, 3);
    return;
  }
  if (ChkMsgBox(FileQuestion(r.operation), 1) != 1) return;
  FormFileLine line(r, this);
  runDialog(line);
}

void FormFile::done(int result) {
  // Accepting, cancelling and the title bar's close button all come through done, so an edited
  // backup folder is remembered even when no work was run.
  KeyStore("FileName", backup_);
  QDialog::done(result);
}

// ---- FormFileLine ---------------------------------------------------------------------------------

FormFileLine::FormFileLine(const FileRequest& request, QWidget* parent)
    : RangeRunWindow(parent, "FormFileLine", "データの保守中", 480,
                     QStringLiteral("処理できなかったファイルが %1 件あります。")),
      request_(request) {}

RangeRunDialog::Troubles FormFileLine::Work() {
  // The outcome stays in the member for Outcome(); the base window gets just the count and the
  // first names.
  outcome_ = FileRun(request_, *this);
  return {outcome_.troubles, outcome_.troubled};
}

void FormFileLine::SetLabel(int index, const std::string& text) {
  (index == 3 ? Label3 : Label2)->setText(cp932ToQString(text));
}

void FileShow() {
  FormFile form;
  runDialog(form);
}

}  // namespace zano
