#include "MDIZano.h"

#include <QMdiArea>

namespace zano {

MDIZano::MDIZano(QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
  setObjectName("MDIZano");
  setWindowTitle(QStringLiteral("ザノ"));
  mdi_->setObjectName("MDIArea");
  setCentralWidget(mdi_);
  resize(1024, 720);
}

}  // namespace zano
