#pragma once
// The host selection dialog "ホストの切替": lists the environments of the frame's host
// table whose files the program folder holds and returns the file name the user chose,
// for the frame's host switch. The dialog itself switches nothing.
//
// An entry is the environment's file name, a blank and its title (line 1 of the file);
// a file whose line 1 is a host line, "HOST32:" followed by a file name, a blank and a
// description, lists as that line's rest. Only the table's files are looked at, so the
// message files and INFO-WIN.DEF never list; an empty file lists neither.
#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QListWidget;

namespace zano {

// The entries (CP932), in the order of the host table.
std::vector<std::string> HostEntries();
// The name an entry stands for: its text before the first blank, trailing blanks cut.
std::string HostEntryName(const std::string& entry);

class FormHost : public QDialog {
 public:
  explicit FormHost(QWidget* parent = nullptr);

  // The name chosen (CP932): `sHOST` as the user left it on OK, empty when cancelled.
  const std::string& HostChoice() const { return choice_; }

 protected:
  void done(int result) override;

 private:
  void Choose(int row);

  QListWidget* List1 = nullptr;
  QLineEdit* sHOST = nullptr;
  std::string choice_;
  std::vector<std::string> entries_;
};

// Shows the dialog modally: the chosen file name, empty when cancelled.
std::string HostShow();
// Puts the dialog into the opener table.
void HostInstall();

}  // namespace zano
