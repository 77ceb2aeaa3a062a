// The market-news item window on the news windows' shell (InfoWindowShell): its list of
// the chosen items' texts, its keys and output.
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

// Shows the texts of the chosen news items in one list and lets them be copied, printed or written
// to a file. The constructor builds the widgets, derives heading and names from the record and
// then calls InfoLineGot, which also refreshes the window after keys, resizes and activations. The
// flags toDraw_ and toRead_ tell InfoLineGot what is stale, so a handler sets a flag and calls it.
const char* const kFileKey = "InfoLine.FileValue";

}  // namespace

FormInfoLine::FormInfoLine(const InfoLineArgs& args, QWidget* parent)
    : InfoWindowShell(parent, "FormInfoLine", "市況内容", 161), args_(args) {
  MakeHead();
  // The item texts stand a size smaller than the list window's headlines, as they always did.
  info2_ = MakeList("Info2", 10, true);
  info2_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  connect(info2_, &QListWidget::itemDoubleClicked, this, [this] { InfoLineKey(KeyCodes.CR, KeyShiftState()); });
  connect(info2_, &QListWidget::itemSelectionChanged, this,
          [this] { WindowActivate(this, false, !info2_->selectedItems().isEmpty(), false); });
  MakeCheckFile(kFileKey);
  EscButtons({"OK", "閉じる"}, 66, Qt::TabFocus);
  connect(buttons_[1], &QPushButton::clicked, this, [this] { Outer()->close(); });

  // Both vectors are brought to kInfoLineItems + 1 entries, padded with default keys and zero
  // marks or cut, so that InfoLineTexts gets them at one length whatever the caller passed.
  args_.keys.resize(kInfoLineItems + 1);
  args_.marks.resize(kInfoLineItems + 1, 0);
  // Must be set before InfoLineGot runs below, as must code_: the one is drawn there, the other
  // picks the texts.
  displayDate_ = args_.date;
  output_ = PathExpand(args_.date, TakeRead(3));
  label_ = InfoLabelOf(args_.record);
  code_ = InfoCodeOf(args_.record);
  stem_ = "InfoLine" + label_;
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

void FormInfoLine::InfoLineKey(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  if ((code == k.F6 || code == k.F7) && args_.level >= 1) Output(code == k.F7, shift);
  InfoLineGot();
}

void FormInfoLine::Output(bool toFile, int shift) {
  OutputLines(toFile, shift, args_.date, Lines());
  // OutputLines can change displayDate_, so the message line is stale now; the InfoLineGot that
  // ends InfoLineKey redraws it.
  toDraw_ = true;
}

EditTarget::Copied FormInfoLine::EditCopy() { return {ListCopy(*info2_, false), {}, false}; }

ListWindowShell::KeyTake FormInfoLine::KeyFirst(QKeyEvent&, int code, int) {
  // The list keeps its own scrolling keys.
  return ScrollKey(code) ? KeyTake::Pass : KeyTake::Go;
}

void FormInfoLine::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!PlaceShared()) return;
  // The list starts at 34 and is 80 shorter than the window, which leaves 46 pixels under it: at a
  // height of 350 it ends at 304.
  info2_->setGeometry(6, 34, width() - 12, height() - 80);
  toDraw_ = true;
  FunRedraw();
  InfoLineGot();
}

void FormInfoLine::Activated() {
  if (Unloaded()) return;
  WindowActivate(this, false, !info2_->selectedItems().isEmpty(), false);
  InfoLineGot();
  if (!info2_->isHidden()) info2_->setFocus();
}

}  // namespace zano
