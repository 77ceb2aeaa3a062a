// The chart windows' settings-panel shell: its frame, button row and keys.
#include "window/SettingsPanel.h"

#include "window/IndicatorPage.h"

#include <QKeyEvent>
#include <QPushButton>

namespace zano {

// Gives a derived settings panel its frame, button row and key handling. The derived class makes
// its buttons with RowButton or MenuButtons and ends with Finish, which records the two buttons
// that keyPressEvent and GiveWay use. Until Finish runs, both are null.
SettingsPanel::SettingsPanel(QWidget* parent, const char* name, int buttonStep, int buttonWidth)
    : AreaPanel(parent), buttonStep_(buttonStep), buttonWidth_(buttonWidth) {
  setObjectName(QString::fromLatin1(name));
}

QPushButton* SettingsPanel::RowButton(const char* caption, const char* name, int at, int top) {
  auto* b = new QPushButton(QString::fromUtf8(caption), this);
  b->setObjectName(QString::fromLatin1(name));
  // With a step of 80, button 2 stands at 8 + 80 * 2 = 168.
  b->setGeometry(8 + buttonStep_ * at, top, buttonWidth_, 26);
  return b;
}

SettingsPanel::MenuRow SettingsPanel::MenuButtons(int top) {
  MenuRow row;
  row.write = RowButton("記憶(&0)", "CommandMenuWrite", 0, top);
  row.esc = RowButton("ｷｬﾝｾﾙ", "CommandMenuEsc", 1, top);
  row.fun = RowButton("変更(&1)", "CommandMenuFun_1", 2, top);
  row.draw = RowButton("OK", "CommandMenuDraw", 3, top);
  row.fun->setEnabled(false);
  return row;
}

void SettingsPanel::Finish(int width, int top, QPushButton* ok, QPushButton* esc) {
  enter_ = ok;
  escape_ = esc;
  ok->setDefault(true);
  // 34 is the button's 26 pixels and a margin of 8 below it.
  resize(width, top + 34);
  hide();
}

void SettingsPanel::Open() { OpenAt(QRect(QPoint(0, 0), size())); }

void SettingsPanel::GiveWay() {
  if (escape_) escape_->click();
  else hide();
}

void SettingsPanel::keyPressEvent(QKeyEvent* event) {
  // A key not taken here goes on to AreaPanel.
  if (PanelEnterEscape(this, event, enter_, escape_)) return;
  AreaPanel::keyPressEvent(event);
}

}  // namespace zano
