// The market-news list window on the news windows' shell (InfoWindowShell): its two
// lists, their reading, choice, keys and output; and the openers of both news windows.
#include "news/FormInfo.h"

#include "Cp932.h"
#include "Picture.h"
#include "Seams.h"
#include "news/InfoStore.h"
#include "program/InfoRead.h"
#include "program/Openers.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "screen/Messages.h"
#include "settings/ProcINIT.h"
#include "settings/ProcZANO.h"
#include "windows/FormFileDate.h"
#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace zano {

using namespace literals;

namespace {

// In pixels from the window's top. Layout takes 80 off the height in all, which leaves 46 below
// the lists for the lines and buttons there.
constexpr int kListTop = 34;
const char* const kFileKey = "Info.FileValue";

}  // namespace

// ---- Openers -----------------------------------------------------------------------------------

void InfoShow(int level, const std::string& codes, int date) {
  // A window never works above the rights of whoever is logged in.
  ShowNew([&] { return new FormInfo(std::min(level, Zano().RightsLevel), codes, date); });
}

// The same cap as in InfoShow, put on a copy because `args` is const: level 2 under rights of 1
// opens the window with level 1.
int InfoLineShow(const InfoLineArgs& args) {
  InfoLineArgs a = args;
  a.level = std::min(a.level, Zano().RightsLevel);
  ShowNew([&] { return new FormInfoLine(a); });
  return 0;
}

void InfoMenuList() { MenuListSet(5); }

// Has to run before anything opens the news windows through Openers().Comms, since it fills in
// those entries.
void InfoWindowsInstall() {
  InfoStoreInstall();
  CommsOpeners& comms = Openers().Comms;
  comms.InfoShow = [](int level, const std::string& codes, int date) { InfoShow(level, codes, date); };
  comms.InfoDatabaseClose = [] { InfoDatabaseClose(); };
}

// ---- The load ----------------------------------------------------------------------------------

FormInfo::FormInfo(int level, const std::string& codes, int date, QWidget* parent)
    : InfoWindowShell(parent, "FormInfo", "市況一覧", 5) {
  MakeHead();
  // The headlines' list opens the frame's menu; the chosen texts' list below does not.
  info1_ = MakeList("Info1", 10.5, true);
  info2_ = MakeList("Info2", 10.5, false);
  info2_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  info2_->hide();
  // In this mode a click switches one row on or off and leaves the other chosen rows alone.
  info1_->setSelectionMode(QAbstractItemView::MultiSelection);
  connect(info1_, &QListWidget::itemSelectionChanged, this, [this] {
    // Filling or clearing the list from code also changes the selection; without this test it
    // would overwrite the choice kept in list_.
    if (filling_) return;
    // Must come first: it brings list_.chosen up to date, which ShowChosen and WindowActivate go
    // by.
    Choose();
    ShowChosen();
    WindowActivate(this, false, list_.chosen > 0, false);
  });
  connect(info1_, &QListWidget::itemDoubleClicked, this, [this] { InfoKey(KeyCodes.CR, KeyShiftState()); });
  // Headlines are worked out only down to the last visible row, so scrolling has to ask for the
  // next ones.
  connect(info1_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Headlines(); });
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setTextVisible(false);
  progress_->hide();
  MakeCheckFile(kFileKey);
  EscButtons({"OK", "閉じる"}, 66, Qt::TabFocus);
  connect(buttons_[0], &QPushButton::clicked, this, [this] { OkClicked(); });
  connect(buttons_[1], &QPushButton::clicked, this, [this] { CloseClicked(); });

  // Comes before the lines below because they use the name and heading of list_. The articles
  // themselves are read later, by Read, when InfoGot finds toRead_ set.
  InfoListOpen(list_, level, codes, date);
  displayDate_ = date;
  output_ = PathExpand(date, TakeRead(3));
  stem_ = "Info" + codes;
  const std::string entry = "市況一覧("_sj + RightTrim(list_.name) + ") #Info " + codes;
  RecentAdd(entry);
  WindowAdd(entry, this);
  labelHead_->setText(Q(list_.heading));
  resize(TwipsToPixels(8400), TwipsToPixels(5250));
  OnActivation(this, [this] { Activated(); });
}

// ---- Reading and layout ------------------------------------------------------------------------

void FormInfo::InfoGot() {
  if (Loading()) return;
  // Read lets events run, and those can lead back here; reading_ keeps a second reading from
  // starting inside the first.
  if (toRead_ && !reading_) {
    // Cleared before the call, so a request made while the reading runs is not lost.
    toRead_ = false;
    Read();
    // The close was put off while Read was running; now that it has returned, the window can go.
    if (closing_) {
      Outer()->close();
      return;
    }
  }
  if (toLayout_) {
    toLayout_ = false;
    Layout();
  }
  Headlines();
  FunSet(KeyShiftState());
}

// Runs to its end within one call but lets events through between months. A stop from OK or Enter
// still shows what was read so far; a close skips the rest and leaves the closing to InfoGot.
void FormInfo::Read() {
  reading_ = true;
  MarkWorking(this, true);
  setCursor(Qt::WaitCursor);
  MsgLineShow(55, *msgCells_);
  msgLine_->update();
  // At least 1, because Qt shows a range of 0 to 0 as a busy bar without any progress.
  progress_->setRange(0, std::max(1, Env().MaxInfo));
  progress_->setValue(0);
  progress_->show();
  const std::string name = RightTrim(list_.name);
  setWindowTitle(name.empty() ? QStringLiteral("市況一覧") : Q(name));
  // While the list is hidden, resizeEvent skips Layout, which would replace the reading message
  // with the guide line, and Activated does not give the list the focus.
  info1_->hide();
  filling_ = true;
  info1_->clear();
  info2_->clear();
  filling_ = false;
  InfoReadHooks hooks;
  // Events run only between months; hiding the bar (a stop or a close) ends the reading.
  hooks.Stopped = [this] {
    yieldToEvents();
    return progress_->isHidden();
  };
  hooks.Progress = [this](int n) { progress_->setValue(n); };
  InfoListRead(list_, Env().MaxInfo, hooks);
  reading_ = false;
  MarkWorking(this, false);
  // The window is about to close, so the list is neither filled nor shown.
  if (closing_) return;
  // The list is read: the line says what the keys do again, not that it is reading.
  GuideLine();
  Fill();
  progress_->hide();
  info1_->show();
  info1_->setFocus();
  unsetCursor();
  ShowChosen();
  // The reading gave a list, but part of the source could not be read; the user is told so as not
  // to take the list for complete.
  if (!list_.unlisted.empty())
    tellUser(QStringLiteral("市況"),
             Q(list_.unlisted) + QStringLiteral(" を読めません。一覧にない記事があるかもしれません。"), MbExclamation);
}

// Row i of the box is element i of list_.lines, which the other methods rely on. Rows with a mark
// above 0 are selected again, with filling_ set so that this does not count as the user's choice.
void FormInfo::Fill() {
  filling_ = true;
  info1_->clear();
  for (std::size_t i = 0; i < list_.lines.size(); ++i) {
    info1_->addItem(Q(list_.lines[i]));
    if (list_.marks[i] > 0) info1_->item(static_cast<int>(i))->setSelected(true);
  }
  // Makes the first row current for the keyboard without selecting it.
  if (info1_->count() > 0) info1_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
  filling_ = false;
}

void FormInfo::Headlines() {
  if (reading_ || info1_->count() == 0) return;
  // Without a row at that point the index is -1, which is raised to 0.
  const int top = std::max(0, info1_->indexAt(QPoint(1, 1)).row());
  // Kept at 1 or more, as it is the divisor in the next line.
  const int rowHeight = std::max(1, info1_->sizeHintForRow(0));
  // With row 5 on top, a view of 200 pixels and rows of 20, this is row 15, so a row cut off at
  // the lower edge is included.
  const int last = top + info1_->viewport()->height() / rowHeight;
  const int from = list_.processed;
  InfoHeadlines(list_, last);
  // InfoHeadlines moves list_.processed forward, so just the rows added since `from` get a new
  // text.
  for (int i = from; i < list_.processed && i < info1_->count(); ++i)
    info1_->item(i)->setText(Q(list_.lines[static_cast<std::size_t>(i)]));
}

void FormInfo::GuideLine() {
  MsgLineShow(54, *msgCells_);
  if (displayDate_ > 0) DateDraw(1, msgLine_->width() / CellWidth - 10, 4, displayDate_, 0, *msgCells_);
  msgLine_->update();
}

void FormInfo::Layout() {
  GuideLine();
  const int scaleHeight = height(), scaleWidth = width();
  // Half of the room, rounded up: a height of 480 gives (480 - 80 + 1) / 2 = 200, so the upper
  // list covers 34 to 234 and the lower one 234 to 434. If the halves are too low, the single list
  // below is used.
  int h = (scaleHeight - 80 + 1) / 2;
  if (split_ && h > 9) {
    info1_->setGeometry(6, kListTop, scaleWidth - 12, h);
    info2_->setGeometry(6, kListTop + h, scaleWidth - 12, h);
    info2_->show();
    return;
  }
  h = scaleHeight - 80;
  // In a window too low for even one list the old placing stays, which avoids a zero or negative
  // height.
  if (h > 8) {
    info1_->setGeometry(6, kListTop, scaleWidth - 12, h);
    info2_->hide();
  }
}

// ---- Choice ------------------------------------------------------------------------------------

void FormInfo::Choose() {
  std::vector<int> rows;
  for (int i = 0; i < info1_->count(); ++i)
    if (info1_->item(i)->isSelected()) rows.push_back(i);
  InfoChoose(list_, rows);
}

void FormInfo::ShowChosen() {
  // With nothing chosen the texts shown last stay in the lower list.
  if (list_.chosen == 0) return;
  info2_->clear();
  std::vector<std::string> lines;
  for (int i : InfoChosen(list_, -1)) InfoRead(list_.shownCode, list_.keys[static_cast<std::size_t>(i)], lines);
  for (const std::string& l : lines) info2_->addItem(Q(l));
}

EditTarget::Copied FormInfo::EditCopy() {
  if (info2_->hasFocus()) return {ListCopy(*info2_, false), {}, false};
  // Collected before the choice is cleared, since InfoChosen reads it from list_.
  std::string text;
  for (int i : InfoChosen(list_, -1)) text += InfoCopyText(list_.shownCode, list_.keys[static_cast<std::size_t>(i)]);
  filling_ = true;
  info1_->clearSelection();
  filling_ = false;
  // Done by hand because filling_ kept the selection handler from passing the cleared choice on to
  // list_.
  InfoChoose(list_, {});
  return {text, {}, false};
}

// ---- Keys --------------------------------------------------------------------------------------

void FormInfo::InfoKey(int code, int shift) {
  const KeyCodeRec& k = KeyCodes;
  if (code == k.F1 || code == k.CR) {
    // Takes the selection from the box once more, so that list_.chosen matches what the user sees.
    Choose();
    if (list_.chosen > 0) InfoLineShow(InfoLineArgsOf(list_, output_));
  } else if (code == k.F3 || code == 'D' || code == 'd') {
    if (list_.level < 1) {
      ChkMsgBox(14, 3);
    } else if (ChkMsgBox(13, 3) == 1) {
      int kept = 0;
      InfoDelete(list_, &kept);
      if (kept > 0)
        tellUser(QStringLiteral("市況"), QStringLiteral("記事のファイルを削除できなかったため、一覧に残しています。"),
                 MbExclamation);
      if (!list_.keys.empty()) {
        // Rebuilt even when some files were kept, so that the box matches list_ again; the old
        // texts below are cleared with it.
        Fill();
        info2_->clear();
      } else {
        filling_ = true;
        info1_->clear();
        filling_ = false;
      }
    }
  } else if (code == k.F5) {
    if (list_.level < 1) {
      ChkMsgBox(14, 3);
    } else {
      const int result = InfoSwap(list_);
      if (result == 49 || result == 50) ChkMsgBox(result, 3);
      // The texts stay where they were; the user must not take them for exchanged.
      if (result == 52)
        tellUser(QStringLiteral("市況"), QStringLiteral("記事のファイルを書き換えられないため、入れ替えられませんでした。"),
                 MbExclamation);
      // Rows are rewritten in place rather than through Fill, which keeps the scroll position and
      // the selection.
      for (int i = 0; i < info1_->count(); ++i) info1_->item(i)->setText(Q(list_.lines[static_cast<std::size_t>(i)]));
    }
  } else if (code == k.F6 || code == k.F7) {
    if (list_.level >= 1) Output(code == k.F7, shift);
  } else if (code == k.F9) {
    split_ = !split_;
    toLayout_ = true;
  } else if (code == k.Left || code == k.Right) {
    // The lowest bit of `shift` turns the direction around: 1 steps back, 0 forward.
    const int step = (shift & 1) ? -1 : 1;
    if (code == k.Left ? InfoOpenerStep(list_, step) : InfoRelatedStep(list_, step)) {
      // Just noted here; InfoGot reads the new list. When the step finds nothing, the list on
      // screen stays.
      toRead_ = true;
      labelHead_->setText(Q(list_.heading));
    }
  }
  InfoGot();
}

void FormInfo::Output(bool toFile, int shift) {
  OutputLines(toFile, shift, list_.listDate, InfoOutputLines(list_, info1_->currentRow()));
  // Makes the InfoGot that ends InfoKey run Layout, which puts the guide line back after the
  // output.
  toLayout_ = true;
}

void FormInfo::OkClicked() {
  // During a reading OK means stop: hiding the bar is the sign that the Stopped hook looks for.
  if (reading_) {
    progress_->hide();
    return;
  }
  InfoKey(KeyCodes.CR, KeyShiftState());
}

void FormInfo::CloseClicked() {
  if (reading_) {
    // Set before the reading ends, so that Read skips the filling and InfoGot closes the window.
    closing_ = true;
    progress_->hide();
    return;
  }
  Outer()->close();
}

ListWindowShell::KeyTake FormInfo::KeyFirst(QKeyEvent& event, int code, int) {
  // The list box keeps its own scrolling keys.
  const KeyCodeRec& k = KeyCodes;
  if (ScrollKey(code)) return KeyTake::Pass;
  // While the list is read only Esc closes and Enter stops the reading.
  if (!reading_ || event.key() == Qt::Key_Escape) return KeyTake::Go;
  // Function keys are swallowed while reading, as they would act on a list that is still being
  // built.
  if (code != 0) return KeyTake::Used;
  if (KeyChar(event) == k.CR) {
    progress_->hide();
    return KeyTake::Used;
  }
  return KeyTake::Pass;
}

void FormInfo::LineCommand(int code, const QMouseEvent&) {
  // A click on the function line counts as its key, so it is ignored during a reading as the keys
  // are.
  if (!reading_) InfoKey(code, KeyShiftState());
}

// ---- Lifecycle ---------------------------------------------------------------------------------

void FormInfo::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!PlaceShared()) return;
  const int w = width(), h = height();
  progress_->setGeometry(std::max(0, w - 8 - 160), h - 16, 160, CellHeight);
  if (!info1_->isHidden()) Layout();
  FunRedraw();
  FunSet(KeyShiftState());
}

void FormInfo::Activated() {
  // An activation can still arrive while the window is being taken down; nothing may be read or
  // shown then.
  if (Unloaded()) return;
  WindowActivate(this, false, list_.chosen > 0, false);
  InfoGot();
  if (!closing_ && !info1_->isHidden()) info1_->setFocus();
}

void FormInfo::closeEvent(QCloseEvent* event) {
  if (reading_) {
    // The reading stops when the next month is due; the window closes then.
    closing_ = true;
    progress_->hide();
    // Read is still running further up the call stack and uses the members after its events, so
    // the window must not go yet.
    event->ignore();
    return;
  }
  InfoWindowShell::closeEvent(event);
}

}  // namespace zano
