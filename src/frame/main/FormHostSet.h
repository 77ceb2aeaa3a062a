#pragma once
// The dialog "接続先の設定": the outside places the program reaches, one row per setting
// (its caption, its settings key and its value): the web sites, the modem's serial ports
// and the mail peer. The rows come from one table, so a function that needs an address
// adds its row there. A value is checked for its row's kind when the user presses OK; an
// empty box removes the setting.
#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QLabel;

namespace zano {

struct HostSetRow {
  enum Kind {
    Web,      // an absolute http or https address
    Device,   // the absolute path of a serial device
    Folder,   // the absolute path of a folder
    Server,   // host:port
    Address,  // a mail address, local@domain
  };
  const char* caption;  // UTF-8
  const char* key;      // the settings key
  Kind kind = Web;
};
// True when the settings store can keep `value` (UTF-8) as it is: CP932 spells every character.
bool HostSetStorable(const std::string& value);
// True when `value` (UTF-8, not empty) is a value of that kind that the store can keep.
bool HostSetValid(HostSetRow::Kind kind, const std::string& value);
// The rows, in the order the dialog shows them; the first is the maker's web root.
const std::vector<HostSetRow>& HostSetRows();

// Saves the values (UTF-8), one per row of HostSetRows. Nothing is saved unless every
// non-empty value is valid for its row; the first bad row's index is returned then, else -1.
int HostSetSave(const std::vector<std::string>& addresses);

class FormHostSet : public QDialog {
 public:
  explicit FormHostSet(QWidget* parent = nullptr);

 private:
  void Ok();

  std::vector<QLineEdit*> Text1;
  QLabel* LabelMsg = nullptr;
};

}  // namespace zano
