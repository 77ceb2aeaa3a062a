// The loader's read panel of the chart and scan windows.
#include "window/ReadPanel.h"

#include "Cp932.h"
#include "load/GrphRead.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace zano {

using namespace literals;

// Builds a raised frame with a fixed message and one button, hidden until SetShown shows it. The
// button's caption is the only record of the speed here: SetSpeedCaption writes it, SpeedCaption
// reads it back and LoadSpeed steps it by comparing texts.
ReadPanel::ReadPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("PictureRead"));
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  resize(260, 64);
  auto* label = new QLabel(QStringLiteral("価格データを読み込んでいます"), this);
  label->setGeometry(10, 6, 240, 20);
  command1_ = new QPushButton(this);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setGeometry(80, 30, 100, 26);
  connect(command1_, &QPushButton::clicked, this, [this] { LoadSpeed(); });
  hide();
}

void ReadPanel::SetSpeedCaption(const std::string& caption) { command1_->setText(cp932ToQString(caption)); }
std::string ReadPanel::SpeedCaption() const { return qStringToCp932(command1_->text()); }

void ReadPanel::SetShown(bool visible) {
  setVisible(visible);
  if (visible) raise();
}

// A caption that matches none of the compared ones is left alone, and the panel stays as it is.
void ReadPanel::LoadSpeed() {
  const std::string c = SpeedCaption();
  if (c == zano::SpeedCaption(kSpeedNormal)) {
    SetSpeedCaption(zano::SpeedCaption(kSpeedFast));
  } else if (c == zano::SpeedCaption(kSpeedFast) || c == zano::SpeedCaption(kSpeedFastest)) {
    SetSpeedCaption("強制表示"_sj);
    SetShown(false);
  }
}

void ReadPanel::Centre() {
  // The limit at 0 keeps the top left corner visible in a small parent: at width 200 the 260-pixel
  // panel would otherwise start at -30.
  if (QWidget* p = parentWidget()) move(std::max(0, (p->width() - width()) / 2), std::max(0, (p->height() - height()) / 2));
}

}  // namespace zano
