// The stand-in main frame of window tests.
#include "ChildFrame.h"

#include "windows/ChildWindow.h"
#include "windows/FormHelpers.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QThread>

namespace zano::test {

ChildFrame::ChildFrame(QSize area) : window_(std::make_unique<QMainWindow>()) {
  window_->setObjectName(QStringLiteral("MDIZano"));
  area_ = new QMdiArea(window_.get());
  area_->setObjectName(QStringLiteral("MdiArea"));
  ChildAreaSetUp(area_);
  window_->setCentralWidget(area_);
  window_->resize(area);
  window_->show();
  window_->activateWindow();
  QApplication::setActiveWindow(window_.get());
  SetMainFrame(window_.get());
  Frame().AddChild = [a = QPointer<QMdiArea>(area_)](QWidget* form) {
    if (a) AddChildWindow(a, form);
  };
  Settle();
}

ChildFrame::~ChildFrame() {
  // The children go first, each with its own unload, while the frame still stands.
  for (QMdiSubWindow* sub : area_->subWindowList()) {
    if (QWidget* form = sub->widget()) form->close();
    sub->close();
  }
  Settle();
  Frame().AddChild = nullptr;
  if (MainFrame() == window_.get()) SetMainFrame(nullptr);
  window_.reset();
  Settle();
}

QMdiSubWindow* ChildFrame::SubOf(const QWidget* form) {
  return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

QWidget* ChildFrame::ActiveForm() const {
  QMdiSubWindow* sub = area_->activeSubWindow();
  return sub ? sub->widget() : nullptr;
}

bool ChildFrame::RunUntil(const std::function<bool()>& done, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    if (done()) return true;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (i > 20) QThread::msleep(5);
  }
  return done();
}

void ChildFrame::Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace zano::test
