#pragma once
// The date dialog "日付の設定": a date typed as eight digits, stepped by trading days with
// the spin arrows or Page Up / Page Down, and taken with OK or with "記憶(&A)", which also
// asks the caller to remember it. Its field is the one the date dialogs share (DateField.h).
#include "windows/DateField.h"

#include <QDialog>

class QPushButton;

namespace zano {

class FormDate : public QDialog {
 public:
  // `date` is shown (yyyymmdd) and is what the dialog gives back unless changed.
  explicit FormDate(int date, QWidget* parent = nullptr);

  int DateDialogDate() const { return date_; }
  // 1 when the date was taken with "記憶(&A)", else 0.
  int DateDialogFlag() const { return flag_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Take(int flag);

  int date_;
  int flag_ = 0;
  DateField Date;
};

// Shows FormDate modally for `date` (in/out) and returns its flag: 1 when the user chose
// "記憶(&A)", 0 for OK or cancel. `date` is changed by OK and "記憶(&A)" only.
int DateDialog(int& date);

}  // namespace zano
