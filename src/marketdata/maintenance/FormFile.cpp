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

  auto* buttons = new QHBoxLayout;
  auto* ComboMenu = new QComboBox(this);
  ComboMenu->setObjectName(QStringLiteral("ComboMenu"));
  ComboMenu->setEnabled(false);
  QPushButton* Command3 = Button(this, "Command3", "保存");
  Command3->setEnabled(false);
  QPushButton* Command5 = Button(this, "Command5", "削除");
  Command5->setEnabled(false);
  buttons->addWidget(ComboMenu);
  buttons->addWidget(Command3);
  buttons->addWidget(Command5);
  buttons->addStretch();
  QPushButton* Command1 = Button(this, "Command1", "OK");
  Command1->setDefault(true);
  QPushButton* Command2 = Button(this, "Command2", "ｷｬﾝｾﾙ");
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(ComboMode);
  layout->addLayout(folder);
  layout->addWidget(groups);
  layout->addLayout(buttons);

  connect(CommandFile, &QPushButton::clicked, this, [this] {
    std::string text = qStringToCp932(Text3->text());
    if (text.find_first_not_of(' ') == std::string::npos) text.clear();
    if (FolderBrowse(text, this) == 1) TextSetStr(Text3, text);
    Text3->setFocus();
  });
  connect(Text3, &QLineEdit::textChanged, this, [this] { TextChanged(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Ok(); });
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

  // Load.
  FormCenter(this);
  backup_ = Reg().RegGet("FileName");
  std::array<FileRange, kFileGroups> ranges;
  FileRangesFill(ranges, Zano().TradeDate);
  for (int k = 0; k < kFileGroups; ++k) {
    const FileRange& r = ranges[static_cast<std::size_t>(k)];
    RangeRow& row = rows_[static_cast<std::size_t>(k)];
    row.boxes[0]->setValue(r.fromYear);
    row.boxes[1]->setValue(r.fromMonth);
    row.boxes[2]->setValue(r.toYear);
    row.boxes[3]->setValue(r.toMonth);
  }
  for (const char* m : kModes) ComboMode->addItem(QString::fromUtf8(m));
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
  r.operation = std::max(0, ComboMode->currentIndex());
  r.other = qStringToCp932(Text3->text());
  for (int k = 0; k < kFileGroups; ++k) {
    const RangeRow& row = rows_[static_cast<std::size_t>(k)];
    r.groups[static_cast<std::size_t>(k)] = row.check->isChecked();
    r.ranges[static_cast<std::size_t>(k)] = {row.boxes[0]->value(), row.boxes[1]->value(), row.boxes[2]->value(),
                                             row.boxes[3]->value()};
  }
  return r;
}

void FormFile::Ok() {
  const FileRequest r = Request();
  if (std::none_of(r.groups.begin(), r.groups.end(), [](bool b) { return b; })) {
    ChkMsgBox(120, 3);
    return;
  }
  if (const int refusal = FileCheck(r); refusal != FileNoRefusal) {
    ChkMsgBox(refusal, 3);
    return;
  }
  if (ChkMsgBox(FileQuestion(r.operation), 1) != 1) return;
  FormFileLine line(r, this);
  runDialog(line);
}

void FormFile::done(int result) {
  KeyStore("FileName", backup_);
  QDialog::done(result);
}

// ---- FormFileLine ---------------------------------------------------------------------------------

FormFileLine::FormFileLine(const FileRequest& request, QWidget* parent) : QDialog(parent), request_(request) {
  setObjectName(QStringLiteral("FormFileLine"));
  setWindowTitle(QStringLiteral("データの保守中"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setMinimumWidth(480);
  ProgressBar1->hide();
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Command1 = Button(this, "Command1", "ｷｬﾝｾﾙ");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ProgressBar1);
  layout->addWidget(Label2);
  layout->addWidget(Label3);
  layout->addWidget(Command1, 0, Qt::AlignRight);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1->setEnabled(false); });
  FormCenter(this);
}

void FormFileLine::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!ran_) QTimer::singleShot(0, this, [this] { Run(); });
}

void FormFileLine::Run() {
  if (ran_) return;
  ran_ = running_ = true;
  outcome_ = FileRun(request_, *this);
  running_ = false;
  Command1->setEnabled(true);
  if (outcome_.troubles > 0) {
    QString text = QStringLiteral("処理できなかったファイルが %1 件あります。").arg(outcome_.troubles);
    for (const std::string& name : outcome_.troubled) text += QStringLiteral("\n") + cp932ToQString(name);
    tellUser(QStringLiteral("ザノ"), text, MbExclamation);
  }
  accept();
}

bool FormFileLine::Cancelled() const { return !Command1->isEnabled(); }

void FormFileLine::SetLabel(int index, const std::string& text) {
  (index == 3 ? Label3 : Label2)->setText(cp932ToQString(text));
}

void FormFileLine::SetProgress(int value, int maximum) {
  ProgressBar1->setMaximum(maximum);
  ProgressBar1->setValue(value);
  ProgressBar1->show();
}

void FormFileLine::Yield() { yieldToEvents(); }

void FormFileLine::PauseTimers(bool paused) {
  if (Frame().PauseTimers) Frame().PauseTimers(paused);
}

void FormFileLine::reject() {
  if (running_) Command1->setEnabled(false);
  else QDialog::reject();
}

void FileShow() {
  FormFile form;
  runDialog(form);
}

}  // namespace zano
