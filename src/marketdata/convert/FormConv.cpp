// The conversion window.
#include "convert/FormConv.h"

#include "Cp932.h"
#include "MessageHold.h"
#include "NativePath.h"
#include "Seams.h"
#include "convert/ProcCONV.h"
#include "text/FileUtils.h"
#include "text/NumberFormat.h"
#include "screen/CellScreen.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/WindowPosition.h"
#include "windows/ProcDIALOG.h"
#include "windows/Outside.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zano {

using namespace literals;

namespace {

// Twips in one pixel at 96 dpi. The window size below is given in twips and divided by this.
constexpr int kTwips = 15;
const char* const kTitle = "データ変換 #Conv 0";

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

std::string RightTrim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The kinds of file the edit button opens: data the conversion reads, never a program,
// a script or anything else the desktop would run.
bool DataFile(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t cut = path.find_last_of('\\');
  // A dot before the last backslash belongs to a folder name. In "C:\a.b\X" the dot is at 4 and
  // the last backslash at 6, so X counts as having no extension and passes only if ConvKindOf sees
  // a stock file.
  if (dot == std::string::npos || (cut != std::string::npos && dot < cut)) return ConvKindOf(path) == ConvKind::Stock;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return ext == "CSV" || ext == "HTM" || ext == "HTML" || ext == "TXT" || ext == "DAT" || ext == "LOG" ||
         ext == "LZH" || ext == "GPK";
}

// A file list as the file box shows it.
std::string Shown(std::string files) {
  // StopClicked and EditFile compare the text field with this form of chosen_ to tell whether the
  // user has left the chosen list unedited.
  std::replace(files.begin(), files.end(), '\0', ' ');
  return files;
}

}  // namespace

// Returns once the window is opened; the conversion starts later from the window's timer, so the 0
// says nothing about its outcome.
int ConvShow(const std::string& files, int date, int top, int end, int exitFlag) {
  ShowNew([&] { return new FormConv(files, date, top, end, exitFlag); });
  return 0;
}

FormConv::FormConv(const std::string& files, int date, int top, int end, int exitFlag, QWidget* parent)
    : QWidget(parent), files_(files), date_(date), top_(top), end_(end), exitFlag_(exitFlag) {
  setObjectName(QStringLiteral("FormConv"));
  setWindowTitle(QStringLiteral("データ変換"));
  // An accepted close also deletes the window, which is why Run guards itself after CONV returns.
  setAttribute(Qt::WA_DeleteOnClose);
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label1_%1").arg(i));
    label->setFont(ScreenFontAt(9));
    // Six lines of 16 pixels from y = 4 end at y = 100; the list below starts at 104.
    label->setGeometry(8, 4 + i * 16, 540, 16);
    labels_[static_cast<std::size_t>(i)] = label;
  }
  list1_ = new QListWidget(this);
  list1_->setObjectName(QStringLiteral("List1"));
  list1_->setFont(ScreenFontAt(9));
  list1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list1_->move(7, 4 + 6 * 16 + 4);
  text1_ = new QLineEdit(this);
  text1_->setObjectName(QStringLiteral("Text1"));
  commandFile_ = new QPushButton(QStringLiteral(".."), this);
  commandFile_->setObjectName(QStringLiteral("CommandFile"));
  commandFile_->resize(24, 24);
  const char* captions[] = {"停止", "ｷｬﾝｾﾙ", "編集"};
  for (int i = 0; i < 3; ++i) {
    stop_[static_cast<std::size_t>(i)] = new QPushButton(QString::fromUtf8(captions[i]), this);
    stop_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("ConvStop_%1").arg(i));
    stop_[static_cast<std::size_t>(i)]->resize(66, 26);
    connect(stop_[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { StopClicked(i); });
  }
  stop_[0]->setDefault(true);
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  // One shot per run. The run starts from the event loop, after the constructor has finished, and
  // an active timer counts as a run about to begin in StopClicked and closeEvent.
  timer1_->setSingleShot(true);
  timer1_->setInterval(1);
  connect(timer1_, &QTimer::timeout, this, [this] { Run(); });
  connect(commandFile_, &QPushButton::clicked, this, [this] { ChooseFile(); });
  // A clicked log line goes into the text field, where the edit and rerun buttons take it as a
  // file name.
  connect(list1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    text1_->setText(item->text());
    text1_->selectAll();
  });

  // The load.
  RecentAdd(utf8ToCp932(kTitle));
  WindowAdd(utf8ToCp932(kTitle), this);
  // 8400 / 15 = 560 by 3510 / 15 = 234 pixels.
  resize(static_cast<int>(std::lround(8400.0 / kTwips)), static_cast<int>(std::lround(3510.0 / kTwips)));
  stop_[1]->setEnabled(true);
  timer1_->start();
  MarkWorking(this, true);
  OnActivation(this, [this] { WindowActivate(this, false, true, false); });
}

FormConv::~FormConv() {
  // closeEvent has already taken the window off the list if it was closed normally; this covers
  // destruction without an accepted close.
  if (!unloaded_) WindowRemove(this);
}

QWidget* FormConv::Outer() const { return OuterWindow(this); }

void FormConv::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Placement as stored, else centred on the frame's area.
  if (property("placed").toBool()) return;
  // Set once, so that showing the window again leaves it where the user has moved it.
  setProperty("placed", true);
  PositionOrCentre(Outer(), "Conv", true);
}

void FormConv::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  // At such widths the controls keep their last layout.
  if (w <= 255) return;
  const int top = list1_->y();
  // The list needs at least 14 pixels of height, otherwise it is hidden. At the initial height of
  // 234 it gets 234 - 36 - 104 = 94.
  if ((h - 36 - top) / 14 > 0) {
    list1_->setGeometry(list1_->x(), top, w - 14, h - 36 - top);
    list1_->show();
  } else {
    list1_->hide();
  }
  stop_[0]->move(w - 140, h - 32);
  stop_[1]->move(w - 70, h - 32);
  stop_[2]->move(w - 218, h - 32);
  text1_->setGeometry(7, h - 33, std::max(40, w - 218 - 30 - 7), 24);
  commandFile_->move(text1_->geometry().right() + 2, text1_->y() + 1);
}

void FormConv::keyPressEvent(QKeyEvent* event) {
  // ｷｬﾝｾﾙ is the window's cancel button: Esc presses it (a disabled one, a cancel under
  // way, takes no second press).
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    stop_[1]->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

// The first button's caption is the run state: 停止 running, 再開 paused, 再変換 finished. Paused and
// StopClicked compare the same strings, so a caption must be changed in all of these places
// together. The constructor already sets 停止, so a new window counts as running before its timer
// fires.
bool FormConv::Running() const {
  const QString c = stop_[0]->text();
  return c == QStringLiteral("停止") || c == QStringLiteral("再開");
}

void FormConv::Run() {
  // CONV handles events through Yield, so the window may be destroyed before it returns; no member
  // may be touched then.
  QPointer<FormConv> self(this);
  stop_[0]->setText(QStringLiteral("停止"));
  CONV(*this, files_, date_, top_, end_, exitFlag_);
  if (!self) return;
  MarkWorking(this, false);
  // Shows texts set after the last yield, which would otherwise stay pending.
  ShowLabels();
  if (stop_[1]->isEnabled()) {
    stop_[0]->setText(QStringLiteral("再変換"));
  } else {
    // The caption must change before the close: while Running() is true, closeEvent refuses it.
    stop_[0]->setText(QStringLiteral("再変換"));
    Outer()->close();
  }
}

void FormConv::StopClicked(int index) {
  if (index == 0) {
    const QString c = stop_[0]->text();
    if (c == QStringLiteral("再変換")) {
      stop_[0]->setText(QStringLiteral("停止"));
      // An empty field leaves files_ as it was, so the same files are converted again.
      const std::string text = RightTrim(qStringToCp932(text1_->text()));
      // A list chosen in the file dialog is shown with blanks between its names.
      if (!text.empty()) files_ = text == Shown(chosen_) ? chosen_ : text;
      timer1_->start();
      MarkWorking(this, true);
    } else if (c == QStringLiteral("停止")) {
      // Pausing is just this caption; the run learns of it through Paused().
      stop_[0]->setText(QStringLiteral("再開"));
    } else {
      stop_[0]->setText(QStringLiteral("停止"));
    }
  } else if (index == 1) {
    // Disabling this button is the cancel request that Cancelled() reports. A run under way or
    // about to start ends by itself and Run then closes the window; with none, it closes here.
    DisableKeepingKeys(stop_[1], this);
    if (!Running() && !timer1_->isActive()) Outer()->close();
  } else {
    EditFile();
  }
}

void FormConv::EditFile() {
  std::string text = RightTrim(qStringToCp932(text1_->text()));
  // An empty field stands for the files of the current run, and an unedited chosen list for its
  // form with NULs.
  if (text.empty() || text == Shown(chosen_)) text = text.empty() ? files_ : chosen_;
  const std::size_t nul = text.find('\0');
  std::filesystem::path target;
  if (nul != std::string::npos) {
    // A list: its folder.
    target = nativePath(text.substr(0, nul));
  } else {
    if (!FileExists(text) || !DataFile(text)) {
      tellUser(QStringLiteral("データ変換"), QStringLiteral("変換するデータのファイルだけを開けます。"), MbExclamation);
      return;
    }
    target = nativePath(text);
  }
  // The error code form reports a failure without throwing.
  std::error_code ec;
  BrowseOrSay(QUrl::fromLocalFile(QString::fromStdString(std::filesystem::absolute(target, ec).string())),
              nul != std::string::npos ? QStringLiteral("フォルダー") : QStringLiteral("ファイル"));
}

void FormConv::ChooseFile() {
  std::string text;
  if (FileOpenDialog(FileModeConv, 0, 0, text) == 1) {
    // Kept for the next rerun or edit; files_ does not change until 再変換 is pressed.
    chosen_ = text;
    text1_->setText(Q(Shown(text)));
    text1_->selectAll();
  }
  text1_->setFocus();
}

void FormConv::closeEvent(QCloseEvent* event) {
  if (Running() && stop_[1]->isEnabled()) {
    // The run stops at its next check; the window closes when it has.
    DisableKeepingKeys(stop_[1], this);
    event->ignore();
    return;
  }
  // A cancel is already under way, so the close waits for Run to repeat it.
  if (Running() || timer1_->isActive()) {
    event->ignore();
    return;
  }
  // Position and list entry are handled once, even if a second close event arrives.
  if (!unloaded_) {
    unloaded_ = true;
    PositionStore(Outer(), "Conv", true);
    WindowRemove(this);
  }
  QWidget::closeEvent(event);
}

// ---- The run's context -------------------------------------------------------------------------

void FormConv::SetLabel(int index, const std::string& text) {
  // Importers set a line for every row; the labels show the latest text at each yield, so
  // a fast run does not spend its time repainting lines nobody can read.
  if (index < 0 || index >= 6) return;
  pending_[static_cast<std::size_t>(index)] = text;
  dirty_ = true;
}

void FormConv::ShowLabels() {
  if (!dirty_) return;
  // Cleared first; a yield with no new text then costs nothing.
  dirty_ = false;
  for (std::size_t i = 0; i < 6; ++i) {
    const QString text = Q(pending_[i]);
    // Labels whose text is unchanged are not repainted.
    if (labels_[i]->text() != text) labels_[i]->setText(text);
  }
}

void FormConv::Log(const std::string& line) {
  if (tellsDropped()) return;
  list1_->addItem(Q(line));
  list1_->scrollToBottom();
}

bool FormConv::Paused() const { return stop_[0]->text() == QStringLiteral("再開"); }

// Stays true once set, since nothing in this class enables the button again after the constructor;
// a cancelled window ends by closing.
bool FormConv::Cancelled() const { return !stop_[1]->isEnabled(); }

void FormConv::Yield() {
  // Labels are updated before events are handled, so the repaint shows the latest texts. Clicks on
  // pause and cancel also arrive during this call.
  ShowLabels();
  yieldToEvents();
}

void FormConv::Beep() { QApplication::beep(); }

EditTarget::Copied FormConv::EditCopy() { return {ListCopy(*list1_, false), {}, false}; }

}  // namespace zano
