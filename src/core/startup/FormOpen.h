#pragma once
// The start-up window: a borderless splash that shows the start-up's progress, then
// asks for the user-rights password. Closing it after a successful login opens the
// main frame; after an accepted update it starts the updater; otherwise the program
// simply ends.
#include <QWidget>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zano {

class FormOpen : public QWidget {
  Q_OBJECT
 public:
  explicit FormOpen(QWidget* parent = nullptr);

  // The load (command line, environment, instance number). 0, or 1 when no instance
  // number is free and the program must end at once.
  int Load(const std::string& commandLine);
  // The first activation's steps, then the password stage. Showing the window runs
  // them once by itself; calling it again does nothing.
  void Activate();

  // The key staged updates must be signed with; empty for the program's own.
  std::string updateKey;

  int StartState() const { return startState_; }
  bool LoggedIn() const { return loggedIn_; }
  bool PasswordStage() const { return passwordStage_; }

 signals:
  // The window has closed: the start-up ended with this StartStateValue (after a
  // successful login the main frame has been opened).
  void finished(int startState);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Command1Click();
  void Check1Click();
  void EnterPasswordStage();

  QLabel* Label1;
  QLabel* Label3;
  QLabel* Label4;
  QFrame* Picture1;
  QLabel* Label6;
  QLineEdit* Text1;
  QCheckBox* Check2;
  QPushButton* Command1;
  QCheckBox* Check1;
  QFrame* Picture2;
  QCheckBox* Check3[4];

  int startState_ = 0;
  bool activated_ = false;
  bool passwordStage_ = false;
  bool loggedIn_ = false;
  bool closed_ = false;
  bool busy_ = false;
  bool closePending_ = false;  // asked to close while the login ran
  // The box shows the remembered login (never the password) until the user types.
  bool remembered_ = false;
  std::string token_;
};

}  // namespace zano
