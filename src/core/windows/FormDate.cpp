/*
 * Runs a small modal dialog around one shared date field and hands back the date with a flag. The
 * constructor lays out the field and buttons and fills in the starting date. Page keys step the
 * text in the box, while the stored date changes only when Take reads the box on acceptance.
 * DateDialog wraps the whole run for callers and copies both results out.
 */
#include "windows/FormDate.h"

#include "Seams.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace zano {

FormDate::FormDate(int date, QWidget* parent) : QDialog(parent), date_(date) {
  setWindowTitle(QStringLiteral("日付の設定"));

  Date = MakeDateField(this, QString(), false);
  auto* DateOK = new QPushButton(QStringLiteral("OK"), this);
  DateOK->setObjectName(QStringLiteral("DateOK"));
  DateOK->setDefault(true);
  auto* DateSP = new QPushButton(QStringLiteral("記憶(&A)"), this);
  DateSP->setObjectName(QStringLiteral("DateSP"));
  auto* DateNO = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  DateNO->setObjectName(QStringLiteral("DateNO"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(Date.text, 0, 0);
  // The weekday is written inside the brackets, as the frame's date bar shows it.
  grid->addWidget(Date.brackets, 0, 1, 1, 2, Qt::AlignCenter);
  grid->addWidget(Date.weekday, 0, 1, 1, 2, Qt::AlignCenter);
  grid->addWidget(Date.roll, 0, 3);
  grid->addWidget(DateOK, 1, 0);
  grid->addWidget(DateSP, 1, 1, 1, 2);
  grid->addWidget(DateNO, 1, 3);

  connect(DateOK, &QPushButton::clicked, this, [this] { Take(0); });
  connect(DateSP, &QPushButton::clicked, this, [this] { Take(1); });
  connect(DateNO, &QPushButton::clicked, this, &QDialog::reject);

  adjustSize();
  FormCenter(this);
  TextSetStr(Date.text, FormatLong("00000000", date_));
  Date.ShowWeekDay();
}

// Stores the typed number as it is, with no calendar check, so an empty box gives 0.
void FormDate::Take(int flag) {
  date_ = Date.Typed();
  flag_ = flag;
  accept();
}

// The page keys return without reaching QDialog, which handles the rest.
void FormDate::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown: Date.Step(false); return;
    case Qt::Key_PageUp: Date.Step(true); return;
    default: QDialog::keyPressEvent(event);  // Esc closes
  }
}

int DateDialog(int& date) {
  FormDate form(date);
  runDialog(form);
  // Copied back after a cancel too, which is harmless because date_ then still holds the value
  // passed in.
  date = form.DateDialogDate();
  return form.DateDialogFlag();
}

}  // namespace zano
