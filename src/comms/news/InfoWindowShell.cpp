// The market-news windows' shell: their heading, list boxes, function line, output and
// shared layout.
#include "news/InfoWindowShell.h"

#include "Cp932.h"
#include "Picture.h"
#include "screen/CellScreen.h"
#include "screen/KeyCodes.h"
#include "settings/ProcINIT.h"
#include "windows/FormHelpers.h"
#include "windows/FormInit.h"
#include "windows/ListWidgets.h"
#include "windows/ListWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace zano {

// Gives the market-news windows their common parts: heading, coloured lists, function line, output
// and layout. A derived constructor makes the heading, lists, file check box and buttons and sets
// stem_; this must be done before PlaceShared, FirstShown or closeEvent run, since they use these
// without a check. The display date and output name are kept here, so one output starts from what
// the last one left.
InfoWindowShell::InfoWindowShell(QWidget* parent, const char* name, const char* caption, int funMessage)
    : ListWindowShell(parent, name, caption, Chars::Any, false), funMessage_(funMessage) {}

bool InfoWindowShell::ScrollKey(int code) {
  const KeyCodeRec& k = KeyCodes;
  return code == k.Up || code == k.Down || code == k.PageDown || code == k.PageUp;
}

QString InfoWindowShell::Q(const std::string& cp932) { return cp932ToQString(cp932); }

std::string InfoWindowShell::RightTrim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

void InfoWindowShell::MakeHead() {
  labelHead_ = new QLabel(this);
  labelHead_->setObjectName(QStringLiteral("LabelHead"));
  labelHead_->setFont(ScreenFontAt(10.5));
}

QListWidget* InfoWindowShell::MakeList(const char* name, double points, bool menu) {
  auto* list = new QListWidget(this);
  list->setObjectName(QString::fromLatin1(name));
  list->setFont(ScreenFontAt(points));
  QPalette p = list->palette();
  p.setColor(QPalette::Text, Colors().ListForeColor);
  p.setColor(QPalette::Base, Colors().ListBackColor);
  list->setPalette(p);
  TakeKeys(list, [](const QKeyEvent&, int code) { return ScrollKey(code); });
  // Mouse events of a Qt item view arrive at its viewport, not at the list itself, so the filter
  // sits there and eventFilter compares with the viewport.
  list->viewport()->installEventFilter(this);
  lists_.push_back({list, menu});
  return list;
}

bool InfoWindowShell::eventFilter(QObject* watched, QEvent* event) {
  for (const NewsList& l : lists_) {
    if (watched != l.list->viewport()) continue;
    // The lists handle their own clicks; only the menu's right click is taken from them.
    if (!l.menu || event->type() != QEvent::MouseButtonPress ||
        static_cast<QMouseEvent*>(event)->button() != Qt::RightButton)
      return false;
    if (Frame().MenuPop) Frame().MenuPop();
    return true;
  }
  return ListWindowShell::eventFilter(watched, event);
}

void InfoWindowShell::FunSet(int shift) {
  // Only bit 1 of the shift state picks the line, so 16 counts as 0 and 17 as 1; an unchanged
  // state costs no redraw.
  if ((shift & 1) == funShift_) return;
  FunLineShow(funMessage_, *funCells_);
  funShift_ = shift & 1;
  funLine_->update();
}

void InfoWindowShell::OutputLines(bool toFile, int shift, int base, const std::vector<std::string>& lines) {
  ListOutput out;
  out.printer = !toFile;
  // Bit 16 of the shift state reverses the check box for this one output: checked without it or
  // unchecked with it asks, the other two cases do not.
  out.ask = checkFile_->isChecked() != ((shift & 16) != 0);
  out.kind = 3;
  out.base = base;
  out.date = displayDate_;
  out.name = output_;
  ListOutputRun(out, [&](std::FILE* file) {
    for (const std::string& l : lines) PrintLine(file, l, 1);
  });
  displayDate_ = out.date;
  // The run may change date and name in out. The date is kept after either kind, the name only
  // after a file, so printing leaves the file name alone.
  if (toFile) output_ = out.name;
}

void InfoWindowShell::FirstShown() { PlaceOrCentre(Outer(), stem_, false); }

void InfoWindowShell::closeEvent(QCloseEvent* event) {
  Unload(stem_, false);
  QWidget::closeEvent(event);
}

// On false the children have not been moved, and the caller must leave its own list alone too.
bool InfoWindowShell::PlaceShared() {
  const int w = width(), h = height();
  LinesAt(0, h - 16);
  if (FormTooSmall(this)) return false;
  CommandEscPlace(this, false);
  // The check box takes its height from the first button, so the buttons must be placed before it.
  CheckFilePlace(checkFile_, buttons_[0]->y());
  labelHead_->setGeometry(8, 16, std::max(0, w - 12 - 5), 16);
  return true;
}

}  // namespace zano
