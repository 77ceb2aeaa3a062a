#pragma once
// The version window of the help menu.
#include <QDialog>

namespace zano {

class VInfo : public QDialog {
  Q_OBJECT
 public:
  explicit VInfo(QWidget* parent = nullptr);
};

// Shows the version window modally, centred on the main frame, which stays disabled
// while it is open.
void VInfoShow();

}  // namespace zano
