#pragma once
// The output date-range dialog: before a list window writes its days to a file or prints
// them, the user chooses the range of dates and (for a file) its name, preset from the
// window kind's template of TAKE0000.DEF. Its two date fields are the ones the date
// dialogs share (DateField.h).
#include "windows/DateField.h"

#include <QDialog>
#include <array>
#include <string>

class QComboBox;

namespace zano {

// "出力ファイルと範囲指定". The results are read back from the form after it closes.
class FormFileDate : public QDialog {
 public:
  // The arguments of FileDateDialog; an end date of 0 hides the range.
  FormFileDate(int kind, int base, int from, int to, const std::string& name, QWidget* parent = nullptr);

  int FileDateFrom() const { return from_; }
  int FileDateTo() const { return to_; }
  const std::string& FileDateName() const { return name_; }
  // 1 when the user took the output with OK, else 0.
  int FileDateResult() const { return result_; }

 private:
  // The dates typed, when both are real dates; otherwise the user is told which box is
  // wrong, and that box gets the focus.
  bool DatesTyped(int& from, int& to);
  void Take();

  int kind_;
  int base_;
  int from_;
  int to_;
  std::string name_;
  int result_ = 0;
  bool ranged_;

  QComboBox* ComboFile;
  QWidget* DateHand;
  std::array<DateField, 2> Dates;
};

// Shows the dialog modally for window kind `kind` (-1: printing, no file name) on the
// base date `base` (yyyymmdd). `from`, `to` and `name` (CP932, a system name) go in as
// presets and come back as chosen. 1 when the user accepted, 0 otherwise; callers go on
// with the output only on 1.
int FileDateDialog(int kind, int base, int& from, int& to, std::string& name);

}  // namespace zano
