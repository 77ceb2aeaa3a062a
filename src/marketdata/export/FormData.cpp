/*
 * Builds the data export dialog, the year and month range rows it shows, and the progress window
 * that runs an export. FormData fills its controls from the registry, and its OK gathers them into
 * one DataRequest, turns back when no group is ticked, and hands the request to a FormDataLine.
 * That window starts its work from the event loop once it is shown, and closes itself when the
 * work returns. Cancelling only raises a flag that the work has to look at through Stopping(). The
 * name forms travel through the registry: FormDataFile stores them, and NameForms reads them back
 * for each request.
 */
#include "export/FormData.h"

#include "Cp932.h"
#include "Seams.h"
#include "screen/Messages.h"
#include "settings/ProcINIT.h"
#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"
#include "windows/ProcDIALOG.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace zano {

using namespace literals;

namespace {

// Presets only: the box that lists them is editable, so the form in use can be any text, and it is
// passed on as text rather than as an index.
const char* const kFileForms[] = {"日付.csv",           "ｺｰﾄﾞ.csv",          "ｺｰﾄﾞ-日付.csv",
                                  "ｺｰﾄﾞ-限月.csv",       "ｺｰﾄﾞ-限月-行使.csv", "ｺｰﾄﾞ(銘柄).csv",
                                  "ｺｰﾄﾞ(銘柄)-日付.csv", "ｺｰﾄﾞ(銘柄)-限月.csv", "ｺｰﾄﾞ(銘柄)-限月-行使.csv"};
const char* const kDateForms[] = {"yyyymmdd", "yyyy-mm-dd", "yymmdd", "yy-mm-dd", "yyyy年mm月dd日", "yy年mm月dd日"};
const char* const kTukiForms[] = {"yyyymm", "yyyy-mm", "yymm", "yy-mm", "yyyy年mm月限", "yy年mm月限"};
// Indexed by row number in FormData's constructor, so it needs at least kDataGroups entries, in
// row order.
const char* const kGroupNames[] = {"通産商品", "農水商品", "大蔵商品", "海外商品",
                                   "国内株式", "海外株式", "東京外為", "海外外為"};

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromUtf8(name));
  return b;
}

// The date and contract-month forms of file names: both stored, or both defaults.
void NameForms(std::string& date, std::string& tuki) {
  // The date form decides for both. When it is empty, a stored month form is not even looked at;
  // when it is present, the month form is taken as stored, even if that is empty.
  Registry& reg = Reg();
  date = reg.RegGet("DataDate");
  if (date.empty()) {
    date = "yyyymmdd";
    tuki = "yyyymm";
  } else {
    tuki = reg.RegGet("DataTuki");
  }
}

// Packs the date into one number: 5 March 2024 gives 2024 * 10000 + 3 * 100 + 5 = 20240305. Such
// numbers sort in date order, which lets the two ends of a period be ordered with min and max.
int DateOf(const QDateEdit* picker) {
  const QDate d = picker->date();
  return d.year() * 10000 + d.month() * 100 + d.day();
}

}  // namespace

// ---- The range boxes ------------------------------------------------------------------------------

RangeBox::RangeBox(QWidget* parent, const QString& boxName, const QString& rollName, int min, int max)
    : QObject(parent) {
  box_ = new QLineEdit(parent);
  box_->setObjectName(boxName);
  box_->setMaxLength(4);
  box_->setFixedWidth(box_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
  roll_ = new QScrollBar(Qt::Vertical, parent);
  roll_->setObjectName(rollName);
  roll_->setRange(min, max);
  // The up arrow increases the value.
  roll_->setInvertedAppearance(true);
  roll_->setInvertedControls(true);
  roll_->setFixedHeight(box_->sizeHint().height());
  // Runs when the user rolls the value. setValue() and Leave() block this signal, because here the
  // box also takes the focus and has its text selected, which must not happen when the value is
  // set from code.
  connect(roll_, &QScrollBar::valueChanged, this, [this](int v) {
    box_->setText(QString::number(v));
    box_->selectAll();
    if (box_->isEnabled()) box_->setFocus();
  });
  connect(box_, &QLineEdit::editingFinished, this, [this] { Leave(); });
}

// The scroll bar holds the value and the box only shows it, so typed text counts once Leave() has
// accepted it.
int RangeBox::value() const { return roll_->value(); }

// The scroll bar clamps to its range, and the box is filled from the clamped result so that both
// agree: 2060 in a year box of 1951 to 2050 is kept and shown as 2050.
void RangeBox::setValue(int value) {
  const QSignalBlocker quiet(roll_);
  roll_->setValue(value);
  box_->setText(QString::number(roll_->value()));
}

void RangeBox::setEnabled(bool enabled) {
  box_->setEnabled(enabled);
  roll_->setEnabled(enabled);
}

// Takes over typed text when editing ends, by Return or by loss of focus. Text that is blank, not
// a number or out of range is replaced by the last accepted value: 13 in a month box that held 7
// puts 7 back. Blank text is tested separately from the conversion status. Unlike setValue(),
// nothing is clamped here.
void RangeBox::Leave() {
  int status = 0;
  const int v = ValLong(qStringToCp932(box_->text()), &status);
  const bool number = !box_->text().trimmed().isEmpty() && status == 0;
  if (number && v >= roll_->minimum() && v <= roll_->maximum()) {
    // Without the block, the change would run the valueChanged handler, which pulls the focus back
    // into the box the user is just leaving.
    const QSignalBlocker quiet(roll_);
    roll_->setValue(v);
  } else {
    box_->setText(QString::number(roll_->value()));
  }
  box_->selectAll();
}

// Makes one row of the range table: tick box, four range boxes, layout label and detail button.
// `row` is the place in the grid, while `k` goes into the object names. The row starts unticked
// with its boxes disabled, and the tick box switches them from then on. The widgets belong to
// `parent`; the returned RangeRow only points to them.
RangeRow RangeRowMake(QWidget* parent, QGridLayout* grid, int row, int k, const QString& caption,
                      const QString& layout) {
  RangeRow r;
  const QString n = QStringLiteral("_") + QString::number(k);
  r.check = new QCheckBox(caption, parent);
  r.check->setObjectName(QStringLiteral("Check1") + n);
  grid->addWidget(r.check, row, 0);
  static const char* const kBoxes[] = {"TextY1", "TextM1", "TextY2", "TextM2"};
  static const char* const kRolls[] = {"RollY1", "RollM1", "RollY2", "RollM2"};
  auto* cells = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    const bool year = i % 2 == 0;
    // Even positions are years and odd ones months: i = 2 makes TextY2 with 1951 to 2050, and i =
    // 3 makes TextM2 with 1 to 12. The order first year, first month, last year, last month is the
    // one RangeRowSet and RangeRowValues rely on.
    r.boxes[static_cast<std::size_t>(i)] = new RangeBox(parent, QString::fromUtf8(kBoxes[i]) + n,
                                                        QString::fromUtf8(kRolls[i]) + n, year ? 1951 : 1, year ? 2050 : 12);
    cells->addWidget(r.boxes[static_cast<std::size_t>(i)]->box());
    cells->addWidget(r.boxes[static_cast<std::size_t>(i)]->roll());
  }
  grid->addLayout(cells, row, 1);
  auto* label = new QLabel(layout, parent);
  label->setObjectName(QStringLiteral("LabelRange") + n);
  grid->addWidget(label, row, 2);
  r.detail = new QPushButton(QStringLiteral("詳細"), parent);
  r.detail->setObjectName(QStringLiteral("Command4") + n);
  grid->addWidget(r.detail, row, 3);

  // Captures a copy of the row's pointers, since the local `r` is gone when the tick box is
  // toggled. It therefore has to be created after the boxes and the detail button are in place.
  auto enable = [r](bool on) {
    for (RangeBox* b : r.boxes) b->setEnabled(on);
    r.detail->setEnabled(on);
  };
  enable(false);
  QObject::connect(r.check, &QCheckBox::toggled, parent, enable);
  QCheckBox* check = r.check;
  QObject::connect(r.detail, &QPushButton::clicked, parent, [check] { check->setFocus(); });
  return r;
}

// Each value passes through the clamping of its box, so what RangeRowValues returns can differ
// from what was set: {2024, 0, 2025, 12} reads back as {2024, 1, 2025, 12}.
void RangeRowSet(RangeRow& row, const std::array<int, 4>& values) {
  for (std::size_t i = 0; i < 4; ++i) row.boxes[i]->setValue(values[i]);
}

std::array<int, 4> RangeRowValues(const RangeRow& row) {
  return {row.boxes[0]->value(), row.boxes[1]->value(), row.boxes[2]->value(), row.boxes[3]->value()};
}

bool RangeRowTicked(const RangeRow& row) { return row.check->isChecked(); }

// Tells the user itself when nothing is ticked, so a caller only has to stop on false. An empty
// span counts as nothing ticked.
bool RangeGroupsChosen(std::span<const bool> groups) {
  if (std::any_of(groups.begin(), groups.end(), [](bool b) { return b; })) return true;
  ChkMsgBox(120, 3);
  return false;
}

// The box is the connection's context object, so the handler goes away with it. A text of nothing
// but spaces is passed to the folder choice as empty, and the box is changed only when that choice
// returns 1.
void FolderButton(QPushButton* button, QLineEdit* box) {
  QObject::connect(button, &QPushButton::clicked, box, [box] {
    std::string text = qStringToCp932(box->text());
    if (text.find_first_not_of(' ') == std::string::npos) text.clear();
    if (FolderBrowse(text, box->window()) == 1) TextSetStr(box, text);
  });
}

// Makes the bottom line of a range dialog. OK runs `ok` and does not close the dialog by itself,
// while the cancel button rejects it. The caller must add the returned layout to the dialog's own.
QHBoxLayout* RangeButtons(QDialog* dialog, std::function<void()> ok) {
  auto* buttons = new QHBoxLayout;
  auto* ComboMenu = new QComboBox(dialog);
  ComboMenu->setObjectName(QStringLiteral("ComboMenu"));
  ComboMenu->setEnabled(false);
  buttons->addWidget(ComboMenu);
  for (const auto& [name, caption] : {std::pair{"Command3", "保存"}, std::pair{"Command5", "削除"}}) {
    QPushButton* b = Button(dialog, name, caption);
    b->setEnabled(false);
    buttons->addWidget(b);
  }
  buttons->addStretch();
  QPushButton* Command1 = Button(dialog, "Command1", "OK");
  Command1->setDefault(true);
  QPushButton* Command2 = Button(dialog, "Command2", "ｷｬﾝｾﾙ");
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  QObject::connect(Command1, &QPushButton::clicked, dialog, std::move(ok));
  QObject::connect(Command2, &QPushButton::clicked, dialog, &QDialog::reject);
  return buttons;
}

// ---- The progress window of a run ----------------------------------------------------------------

RangeRunDialog::RangeRunDialog(QWidget* parent, const char* name, const char* title, int barWidth,
                               const QString& failed, std::array<const char*, 2> labels)
    : QDialog(parent), failed_(failed) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(QString::fromUtf8(title));
  // No close button is asked for in the title bar; a run is stopped with the cancel button or Esc.
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setMinimumWidth(barWidth);
  // Stays hidden until the work reports its first figures through Progress().
  ProgressBar1->hide();
  Label2 = new QLabel(QString::fromUtf8(labels[0]), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3 = new QLabel(QString::fromUtf8(labels[1]), this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Command1 = Button(this, "Command1", "ｷｬﾝｾﾙ");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ProgressBar1);
  layout->addWidget(Label2);
  layout->addWidget(Label3);
  layout->addWidget(Command1, 0, Qt::AlignRight);
  // The disabled button is itself the stop flag that Stopping() reads, so nothing else may disable
  // it during a run.
  connect(Command1, &QPushButton::clicked, this, [this] { Command1->setEnabled(false); });
  FormCenter(this);
}

// The zero timer lets the show event finish and control return to the event loop first. Work
// called directly from here would hold up the window's own appearance.
void RangeRunDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!ran_) QTimer::singleShot(0, this, [this] { Run(); });
}

void RangeRunDialog::Run() {
  if (ran_) return;
  // Set before Work(), which may let events through: a second timer shot arriving then finds ran_
  // set and returns, and reject() sees running_ and asks for a stop instead of closing.
  ran_ = running_ = true;
  const Troubles troubles = Work();
  running_ = false;
  Command1->setEnabled(true);
  if (troubles.count > 0) {
    // The `failed_` text must hold %1, which takes the number of troubles; the names follow, one
    // to a line.
    QString text = failed_.arg(troubles.count);
    for (const std::string& name : troubles.names) text += QStringLiteral("\n") + cp932ToQString(name);
    tellUser(QStringLiteral("ザノ"), text, MbExclamation);
  }
  // Also reached after a stop, so the dialog's result does not tell a finished run from a
  // cancelled one.
  accept();
}

bool RangeRunDialog::Stopping() const { return !Command1->isEnabled(); }

// The maximum has to go first, because QProgressBar ignores a value outside its range: with the
// default maximum of 100, a value of 150 out of 200 would be dropped.
void RangeRunDialog::Progress(int value, int maximum) {
  ProgressBar1->setMaximum(maximum);
  ProgressBar1->setValue(value);
  ProgressBar1->show();
}

// The work runs on the thread of the window, so unless it lets events through, a press of the
// cancel button waits until the work is over.
void RangeRunDialog::YieldEvents() { yieldToEvents(); }

void RangeRunDialog::FrameTimers(bool paused) {
  if (Frame().PauseTimers) Frame().PauseTimers(paused);
}

// During a run, closing is left to the accept() at the end of Run(), because Work() is still
// executing inside this window.
void RangeRunDialog::reject() {
  // Esc is the cancel button: the run stops at its next look, then the window closes.
  if (running_) Command1->setEnabled(false);
  else QDialog::reject();
}

// ---- FormData --------------------------------------------------------------------------------------

FormData::FormData(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormData"));
  setWindowTitle(QStringLiteral("データの出力"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("出力ﾌｫﾙﾀﾞ"), this), 0, 0);
  TextName = new QLineEdit(this);
  TextName->setObjectName(QStringLiteral("TextName"));
  TextName->setMinimumWidth(320);
  top->addWidget(TextName, 0, 1);
  QPushButton* CommandName = Button(this, "CommandName", "..");
  top->addWidget(CommandName, 0, 2);

  top->addWidget(new QLabel(QStringLiteral("出力ﾌｧｲﾙ"), this), 1, 0);
  ComboFile = new QComboBox(this);
  ComboFile->setObjectName(QStringLiteral("ComboFile"));
  ComboFile->setEditable(true);
  top->addWidget(ComboFile, 1, 1);
  QPushButton* CommandFile = Button(this, "CommandFile", "詳細");
  top->addWidget(CommandFile, 1, 2);

  top->addWidget(new QLabel(QStringLiteral("出力期間"), this), 2, 0);
  auto* period = new QHBoxLayout;
  static const char* const kOptions[] = {"昇順で全て", "降順で全て", "指定"};
  for (int i = 0; i < 3; ++i) {
    OptionDate[static_cast<std::size_t>(i)] = new QRadioButton(QString::fromUtf8(kOptions[i]), this);
    OptionDate[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("OptionDate_") + QString::number(i));
    period->addWidget(OptionDate[static_cast<std::size_t>(i)]);
  }
  for (int i = 0; i < 2; ++i) {
    QDateEdit*& p = DTPicker[static_cast<std::size_t>(i)];
    p = new QDateEdit(this);
    p->setObjectName(QStringLiteral("DTPicker1_") + QString::number(i));
    p->setDisplayFormat(QStringLiteral("yyyyMMdd"));
    if (i == 1) period->addWidget(new QLabel(QStringLiteral("～"), this));
    period->addWidget(p);
  }
  QPushButton* CommandDate = Button(this, "CommandDate", "詳細");
  CommandDate->setEnabled(false);
  period->addWidget(CommandDate);
  top->addLayout(period, 2, 1, 1, 2);

  top->addWidget(new QLabel(QStringLiteral("出力形式"), this), 3, 0);
  ComboForm = new QComboBox(this);
  ComboForm->setObjectName(QStringLiteral("ComboForm"));
  top->addWidget(ComboForm, 3, 1);

  auto* groups = new QGroupBox(this);
  auto* grid = new QGridLayout(groups);
  for (int k = 0; k < kDataGroups; ++k) {
    // The first three groups are labelled by year and contract month, the others by year alone.
    const QString layout = k <= 2 ? QStringLiteral("####   年 ##   月限 ～ ####   年 ##   月限")
                                  : QStringLiteral("####   年 ～ ####   年");
    rows_[static_cast<std::size_t>(k)] = RangeRowMake(groups, grid, k, k, QString::fromUtf8(kGroupNames[k]), layout);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(top);
  layout->addWidget(groups);
  layout->addLayout(RangeButtons(this, [this] { Ok(); }));

  FolderButton(CommandName, TextName);
  // The result is not needed: on OK the form stores its texts in the registry, and the next
  // Request() picks them up from there.
  connect(CommandFile, &QPushButton::clicked, this, [this] {
    FormDataFile form(this);
    runDialog(form);
  });
  for (int i = 0; i < 3; ++i)
    connect(OptionDate[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this](bool on) {
      // A change of option toggles two buttons, one off and one on; acting on the one that goes on
      // handles the change once.
      if (on) PeriodChosen();
    });
  for (int i = 0; i < 2; ++i)
    connect(DTPicker[static_cast<std::size_t>(i)], &QDateEdit::dateChanged, this, [this, i] {
      (i == 0 ? start_ : end_) = DateOf(DTPicker[static_cast<std::size_t>(i)]);
      // The user may pick the ends in either order. A start of 20240310 with an end of 20240301
      // fills the ranges from 20240301 to 20240310, while start_ and end_ keep what each picker
      // shows.
      FillRanges(std::min(start_, end_), std::max(start_, end_));
    });
  // Load.
  FormCenter(this);
  for (const char* f : kFileForms) ComboFile->addItem(QString::fromUtf8(f));
  ComboForm->addItem(QStringLiteral("csv(ｶﾝﾏ区切り)"));
  ComboForm->addItem(QStringLiteral("gpx(ﾃｷｽﾄ形式)"));
  Registry& reg = Reg();
  // A stored folder is the sign that earlier settings exist. Without one, the stored file form is
  // not read and the file box stays on its first preset.
  const std::string folder = reg.RegGet("DataName");
  if (!folder.empty()) {
    TextSetStr(TextName, folder);
    ComboSetText(ComboFile, reg.RegGet("DataFile"));
  } else {
    TextSetStr(TextName, Env().ConvDir);
  }
  const std::string format = reg.RegGet("DataForm");
  ComboSetText(ComboForm, format);
  // A stored format that leaves the box without a current entry falls back to the first one, csv.
  if (ComboForm->currentIndex() < 0) ComboForm->setCurrentIndex(0);
  const int today = todayYmd();
  for (QDateEdit* p : DTPicker) {
    // Blocked so that setting today's date does not run the dateChanged handler, which would fill
    // the ranges while start_ and end_ are not both set. The date is unpacked by division:
    // 20240305 gives 2024, then 202403 % 100 = 3, then 5.
    const QSignalBlocker quiet(p);
    p->setDate(QDate(today / 10000, today / 100 % 100, today % 100));
  }
  // Must come before the option is ticked, because ticking it runs PeriodChosen(), which fills the
  // range boxes from these two.
  start_ = end_ = today;
  OptionDate[0]->setChecked(true);
  PeriodChosen();
}

// The pickers are open only for the third option. Choosing it leaves the range boxes as they are;
// choosing either of the others fills them again from the last dates held, over anything typed
// there.
void FormData::PeriodChosen() {
  const bool chosen = OptionDate[2]->isChecked();
  for (QDateEdit* p : DTPicker) p->setEnabled(chosen);
  if (!chosen) FillRanges(start_, end_);
}

void FormData::FillRanges(int from, int to) {
  std::array<DataRange, kDataGroups> ranges;
  DataRangesFill(ranges, from, to);
  RangeRowsSet(rows_, ranges);
}

// Takes a snapshot of the controls, so the run does not depend on later changes to them. The two
// dates are filled in even when `period` is false.
DataRequest FormData::Request() const {
  DataRequest r;
  r.folder = qStringToCp932(TextName->text());
  r.fileForm = ComboText(ComboFile);
  // The format goes by position, 0 for csv and 1 for gpx, so the order in which the constructor
  // adds the entries matters. No current entry, index -1, counts as csv.
  r.format = std::max(0, ComboForm->currentIndex());
  r.period = OptionDate[2]->isChecked();
  r.top = DateOf(DTPicker[0]);
  r.end = DateOf(DTPicker[1]);
  NameForms(r.dateForm, r.monthForm);
  RangeRowsRead(rows_, r.groups, r.ranges);
  return r;
}

// The dialog stays open after the run, so another export can be started with changed settings.
void FormData::Ok() {
  const DataRequest r = Request();
  if (!RangeGroupsChosen(r.groups)) return;
  FormDataLine line(r, this);
  runDialog(line);
}

// Both accept and reject end in done(), so the folder, file form and format are remembered even
// when the dialog is cancelled. The name forms are not among them; FormDataFile stores those on
// its own OK.
void FormData::done(int result) {
  KeyStore("DataName", qStringToCp932(TextName->text()));
  KeyStore("DataFile", ComboText(ComboFile));
  KeyStore("DataForm", ComboText(ComboForm));
  QDialog::done(result);
}

// ---- FormDataFile ------------------------------------------------------------------------------------

FormDataFile::FormDataFile(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormDataFile"));
  setWindowTitle(QStringLiteral("データの出力ファイル"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("日付ﾌｫｰﾑ"), this), 0, 0);
  ComboDate = new QComboBox(this);
  ComboDate->setObjectName(QStringLiteral("ComboDate"));
  ComboDate->setEditable(true);
  grid->addWidget(ComboDate, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("※yyyy：西暦４桁／yy：西暦２桁／mm：月／dd：日"), this), 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("限月ﾌｫｰﾑ"), this), 2, 0);
  ComboTuki = new QComboBox(this);
  ComboTuki->setObjectName(QStringLiteral("ComboTuki"));
  ComboTuki->setEditable(true);
  grid->addWidget(ComboTuki, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("※yyyy：西暦４桁／yy：西暦２桁／mm：月"), this), 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("※出力ファイルに￥がある場合はフォルダが作成されます。"), this), 4, 0, 1, 2);
  grid->addWidget(
      new QLabel(QStringLiteral("　その他の文字は、そのまま表示されます。お好みのフォームで出力してください。"), this), 5,
      0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  QPushButton* Command1 = Button(this, "Command1", "OK");
  Command1->setDefault(true);
  QPushButton* Command2 = Button(this, "Command2", "ｷｬﾝｾﾙ");
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addLayout(grid);
  layout->addLayout(buttons);

  // Both forms are stored together, since NameForms reads the month form only beside a date form.
  // An empty date form brings back both defaults at the next read. Cancel stores nothing.
  connect(Command1, &QPushButton::clicked, this, [this] {
    KeyStore("DataDate", ComboText(ComboDate));
    KeyStore("DataTuki", ComboText(ComboTuki));
    accept();
  });
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

  FormCenter(this);
  for (const char* f : kDateForms) ComboDate->addItem(QString::fromUtf8(f));
  for (const char* f : kTukiForms) ComboTuki->addItem(QString::fromUtf8(f));
  std::string date, tuki;
  NameForms(date, tuki);
  ComboSetText(ComboDate, date);
  ComboSetText(ComboTuki, tuki);
}

// ---- FormDataLine ------------------------------------------------------------------------------------

FormDataLine::FormDataLine(const DataRequest& request, QWidget* parent)
    : RangeRunWindow(parent, "FormDataLine", "データの出力中", 420,
                     QStringLiteral("出力できなかったファイルが %1 件あります。"),
                     {"出力元:", "出力先:"}),
      request_(request) {
  // Reads the forms into the window's own copy of the request, replacing whatever the caller put
  // there.
  NameForms(request_.dateForm, request_.monthForm);
}

// Passes this window to the export as the receiver of its reports. The outcome is kept in the
// object, and its trouble count and names go back to Run() for the closing message.
RangeRunDialog::Troubles FormDataLine::Work() {
  outcome_ = DataExport(request_, *this);
  return {outcome_.troubles, outcome_.troubled};
}

void FormDataLine::SetSource(const std::string& text) { Label2->setText(cp932ToQString(text)); }
void FormDataLine::SetTarget(const std::string& text) { Label3->setText(cp932ToQString(text)); }

void DataShow() {
  FormData form;
  runDialog(form);
}

}  // namespace zano
