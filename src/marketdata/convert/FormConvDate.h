#pragma once
// The two small dialogs in front of a conversion run: what to convert and over which
// dates.
//
//   FormConvDate "変換ファイルと範囲指定": one or more files chosen in the open-file
//     dialog, starting from ConvDir or a folder of PATH0000.DEF.
//   FormConvCorp "株式データの変換": the stock-data files of one of the two outside
//     chart programs, found in the folders INIT0001.DEF records.
//
// Both take a date range (yyyymmdd, stepped by trading days with the spin arrows) and
// whether the run ends at the first row beyond it. That choice is kept in the settings
// store for the next time. The date fields are the ones the date dialogs share
// (DateField.h).
#include "windows/DateField.h"

#include <QDialog>
#include <array>
#include <string>

class QCheckBox;
class QComboBox;

namespace zano {

// What goes into a dialog and what it gives back to its opener.
struct ConvDateArgs {
  int index = 0;   // FormConvDate: folder entry; FormConvCorp: 1 ＧＰＸ, 2 ＮｅｔＤｅ
  int date = 0;    // base date: the open-file dialog's folder templates are expanded for it
  int top = 0;     // range start (the newer date)
  int end = 0;     // range end (the older date); 0 asks for no range
  std::string files;  // CP932: one full name, or a folder followed by NUL and each name
  int exitFlag = 0;   // 1: the run ends at the first row beyond the range
  int result = 0;     // 1 when the user accepted with something to convert
};

// The part both dialogs share: the combo box, the range and its weekdays, the exit
// choice and the buttons. The window name decides the settings key of the exit choice.
class ConvRangeForm : public QDialog {
 public:
  ~ConvRangeForm() override;

 protected:
  ConvRangeForm(ConvDateArgs& args, const char* title, const char* exitKey);
  // Called by the subclass once its combo box is filled: the range and the exit choice.
  void Load();
  // The dates as typed (0 for anything that is not a number).
  int RangeDate(int i) const;
  // Takes the range and the exit choice into the opener's variables, with `files` and
  // `result`, and closes.
  void Take(std::string files, int result);
  virtual void Ok() = 0;

  ConvDateArgs& args_;
  QComboBox* ComboFile;

 private:
  const char* exitKey_;
  QWidget* DateHand;
  std::array<DateField, 2> Dates;
  QCheckBox* CheckExit;
};

class FormConvDate : public ConvRangeForm {
 public:
  explicit FormConvDate(ConvDateArgs& args);

 private:
  void Ok() override;
};

class FormConvCorp : public ConvRangeForm {
 public:
  explicit FormConvCorp(ConvDateArgs& args);

 private:
  void Ok() override;
};

// The openers. `top`, `end`, `files` and `exitFlag` come back as the dialog left them
// (unchanged when cancelled); the result is 1 when the user accepted (the stock dialog:
// and its source is switched on), else 0.
// ConvDateDialog: `folder` 0 starts in ConvDir, n >= 1 in the folder of PATH0000.DEF
// record n. ConvCorpDialog: `kind` 1 ＧＰＸ, 2 ＮｅｔＤｅ.
int ConvDateDialog(int folder, int date, int& top, int& end, std::string& files, int& exitFlag);
int ConvCorpDialog(int kind, int date, int& top, int& end, std::string& files, int& exitFlag);

}  // namespace zano
