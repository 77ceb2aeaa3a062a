#pragma once
// The dialog "接続先の設定": the outside addresses the program opens, one row per address
// (its caption, its settings key and an http or https address). The rows come from one
// table, so a function that needs an address adds its row there. An address is checked
// when the user presses OK; an empty box removes the setting.
#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QLabel;

namespace zano {

struct HostSetRow {
  const char* caption;  // UTF-8
  const char* key;      // the settings key
};
// The rows, in the order the dialog shows them; the first is the maker's web root.
const std::vector<HostSetRow>& HostSetRows();

// Saves the addresses (UTF-8), one per row of HostSetRows. Nothing is saved unless every
// non-empty address is an absolute http or https address; the first bad row's index is
// returned then, else -1.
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
