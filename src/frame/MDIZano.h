#pragma once
#include <QMainWindow>

class QMdiArea;

namespace zano {

// The main frame: the window that holds every child window.
class MDIZano : public QMainWindow {
  Q_OBJECT
 public:
  explicit MDIZano(QWidget* parent = nullptr);
  QMdiArea* mdiArea() const { return mdi_; }

 private:
  QMdiArea* mdi_;
};

}  // namespace zano
