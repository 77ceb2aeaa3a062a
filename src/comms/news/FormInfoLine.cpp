// The market-news item window.
#include "Cp932.h"
#include "Picture.h"
#include "news/FormInfo.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "settings/CodeTable.h"
#include "settings/ProcINIT.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QTimer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

QString Q(const std::string& cp932) { return cp932ToQString(cp932); }

std::string RightTrim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

const char* const kFileKey = "InfoLine.FileValue";

}  // namespace

FormInfoLine::FormInfoLine(const InfoLineArgs& args, QWidget* parent)
    : ListWindowShell(parent, "FormInfoLine", "市況内容", Chars::Any, false), args_(args) {
  labelHead_ = new QLabel(this);
  labelHead_->setObjectName(QStringLiteral("LabelHead"));
  labelHead_->setFont(ScreenFontAt(10.5));
  info2_ = new QListWidget(this);
  info2_->setObjectName(QStringLiteral("Info2"));
  info2_->setFont(ScreenFontAt(10));
  info2_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QPalette p = info2_->palette();
  p.setColor(QPalette::Text, Colors().ListForeColor);
  p.setColor(QPalette::Base, Colors().ListBackColor);
  info2_->setPalette(p);
  // The list keeps its own scrolling keys.
  TakeKeys(info2_, [](const QKeyEvent&, int code) {
    const KeyCodeRec& k = KeyCodes;
    return code == k.Up || code == k.Down || code == k.PageDown || code == k.PageUp;
  });
  info2_->viewport()->installEventFilter(this);
  connect(info2_, &QListWidget::itemDoubleClicked, this, [this] { InfoLineKey(KeyCodes.CR, KeyShiftState()); });
  connect(info2_, &QListWidget::itemSelectionChanged, this,
          [this] { WindowActivate(this, false, !info2_->selectedItems().isEmpty(), false); });
  MakeCheckFile(kFileKey);
  EscButtons({"OK", "閉じる"}, 66, Qt::TabFocus);
  connect(buttons_[1], &QPushButton::clicked, this, [this] { Outer()->close(); });

  args_.keys.resize(kInfoLineItems + 1);
  args_.marks.resize(kInfoLineItems + 1, 0);
  displayDate_ = args_.date;
  output_ = PathExpand(args_.date, TakeRead(3));
  label_ = InfoLabelOf(args_.record);
  code_ = InfoCodeOf(args_.record);
  const std::string heading = RightTrim(CodeName(code_));
  labelHead_->setText(Q(heading));
  const std::string entry = "市況内容("_sj + heading + ") #InfoLine " + label_;
  RecentAdd(entry);
  WindowAdd(entry, this);
  resize(TwipsToPixels(8400), TwipsToPixels(5250));
  InfoLineGot();
  OnActivation(this, [this] { Activated(); });
}

std::vector<std::string> FormInfoLine::Lines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < info2_->count(); ++i) lines.push_back(qStringToCp932(info2_->item(i)->text()));
  return lines;
}

void FormInfoLine::InfoLineGot() {
  // The texts are read at the load already: the window shows them before its first
  // activation.
  if (toDraw_) {
    toDraw_ = false;
    MsgLineShow(19, *msgCells_);
    if (displayDate_ > 0) DateDraw(1, msgLine_->width() / CellWidth - 10, 4, displayDate_, 0, *msgCells_);
    msgLine_->update();
  }
  if (toRead_) {
    toRead_ = false;
    info2_->hide();
    info2_->clear();
    for (const std::string& l : InfoLineTexts(code_, args_.keys, args_.marks)) info2_->addItem(Q(l));
    if (info2_->count() > 0) info2_->setCurrentRow(0);
    info2_->show();
  }
  FunSet(KeyShiftState());
}

void FormInfoLine::FunSet(int shift) {
  if ((shift & 1) == funShift_) return;
  FunLineShow(161, *funCells_);
  funShift_ = shift & 1;
  funLine_->update();
}

void FormInfoLine::InfoLineKey(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  if ((code == k.F6 || code == k.F7) && args_.level >= 1) Output(code == k.F7, shift);
  InfoLineGot();
}

void FormInfoLine::Output(bool toFile, int shift) {
  ListOutput out;
  out.printer = !toFile;
  out.ask = checkFile_->isChecked() != ((shift & 16) != 0);
  out.kind = 3;
  out.base = args_.date;
  out.date = displayDate_;
  out.name = output_;
  const std::vector<std::string> lines = Lines();
  ListOutputRun(out, [&](std::FILE* file) {
    for (const std::string& l : lines) PrintLine(file, l, 1);
  });
  displayDate_ = out.date;
  if (toFile) output_ = out.name;
  toDraw_ = true;
}

EditTarget::Copied FormInfoLine::EditCopy() { return {ListCopy(*info2_, false), {}, false}; }

ListWindowShell::KeyTake FormInfoLine::KeyFirst(QKeyEvent&, int code, int) {
  // The list keeps its own scrolling keys.
  const KeyCodeRec& k = KeyCodes;
  return code == k.Up || code == k.Down || code == k.PageDown || code == k.PageUp ? KeyTake::Pass : KeyTake::Go;
}

bool FormInfoLine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == info2_->viewport()) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      if (Frame().MenuPop) Frame().MenuPop();
      return true;
    }
    return false;
  }
  return ListWindowShell::eventFilter(watched, event);
}

void FormInfoLine::FirstShown() {
  PlaceOrCentre(Outer(), "InfoLine" + label_, false);
}

void FormInfoLine::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int w = width(), h = height();
  LinesAt(0, h - 16);
  if (FormTooSmall(this)) return;
  CommandEscPlace(this, false);
  CheckFilePlace(checkFile_, buttons_[0]->y());
  info2_->setGeometry(6, 34, w - 12, h - 80);
  labelHead_->setGeometry(8, 16, std::max(0, w - 12 - 5), 16);
  toDraw_ = true;
  funShift_ = -1;
  InfoLineGot();
}

void FormInfoLine::Activated() {
  if (Unloaded()) return;
  WindowActivate(this, false, !info2_->selectedItems().isEmpty(), false);
  InfoLineGot();
  if (!info2_->isHidden()) info2_->setFocus();
}

void FormInfoLine::closeEvent(QCloseEvent* event) {
  Unload("InfoLine" + label_, false);
  QWidget::closeEvent(event);
}

}  // namespace zano
