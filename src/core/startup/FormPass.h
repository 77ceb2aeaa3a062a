#pragma once
// The password dialog: enter a password to work at another rights level (mode 0), or
// give the current level a new password (mode 1). It centres itself on the main frame,
// which stays disabled while it is open.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zano {

class FormPass : public QDialog {
  Q_OBJECT
 public:
  explicit FormPass(int mode, QWidget* parent = nullptr);
  int PassMode() const { return mode_; }
  // The level the dialog ended with: the entered password's level after OK in mode 0,
  // else the level it was opened at.
  int Level() const { return level_; }

 private:
  void PassOKClick();

  QLabel* LabelPASS;
  QLabel* LabelEXIT;
  QLineEdit* sPASS;
  QLineEdit* sEXIT;
  QPushButton* PassOK;
  QPushButton* PassNO;
  int mode_;
  int level_;
};

// Shows the password dialog modally (mode 0 enter, 1 change; `first` has no effect)
// and returns the rights level: the entered password's level after an OK in mode 0,
// else the program's RightsLevel. It never stores into RightsLevel itself: the caller
// decides whose level the result becomes (the frame's, or a window's own copy) and
// sets the frame's menus by it.
int PassDialog(int first, int mode);

}  // namespace zano
