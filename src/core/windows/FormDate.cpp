#include "windows/FormDate.h"

#include "Cp932.h"
#include "Seams.h"
#include "calendar/Calendar.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace zano {

FormDate::FormDate(int date, QWidget* parent) : QDialog(parent), date_(date) {
  setWindowTitle(QStringLiteral("日付の設定"));

  DateText = new QLineEdit(this);
  DateText->setObjectName(QStringLiteral("DateText"));
  DateText->setMaxLength(8);
  auto* Picture1 = new QLabel(QStringLiteral("(　)"), this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  LabelDate = new QLabel(this);
  LabelDate->setObjectName(QStringLiteral("LabelDate"));
  DateRoll = new QScrollBar(Qt::Vertical, this);
  DateRoll->setObjectName(QStringLiteral("DateRoll"));
  DateRoll->setRange(0, 2);
  DateRoll->setValue(1);
  DateRoll->setFixedHeight(DateText->sizeHint().height());
  auto* DateOK = new QPushButton(QStringLiteral("OK"), this);
  DateOK->setObjectName(QStringLiteral("DateOK"));
  DateOK->setDefault(true);
  auto* DateSP = new QPushButton(QStringLiteral("記憶(&A)"), this);
  DateSP->setObjectName(QStringLiteral("DateSP"));
  auto* DateNO = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  DateNO->setObjectName(QStringLiteral("DateNO"));

  auto* grid = new QGridLayout(this);
  grid->addWidget(DateText, 0, 0);
  // The weekday is written inside the brackets, as the frame's date bar shows it.
  grid->addWidget(Picture1, 0, 1, 1, 2, Qt::AlignCenter);
  grid->addWidget(LabelDate, 0, 1, 1, 2, Qt::AlignCenter);
  grid->addWidget(DateRoll, 0, 3);
  grid->addWidget(DateOK, 1, 0);
  grid->addWidget(DateSP, 1, 1, 1, 2);
  grid->addWidget(DateNO, 1, 3);

  connect(DateText, &QLineEdit::textChanged, this, [this] { ShowWeekDay(); });
  SelectAllOnLeave(DateText);
  connect(DateRoll, &QScrollBar::valueChanged, this, [this](int value) {
    if (value == 1) return;
    // The lower arrow goes back in time, the upper one forward.
    Step(value == 0);
  });
  connect(DateOK, &QPushButton::clicked, this, [this] { Take(0); });
  connect(DateSP, &QPushButton::clicked, this, [this] { Take(1); });
  connect(DateNO, &QPushButton::clicked, this, &QDialog::reject);

  adjustSize();
  FormCenter(this);
  TextSetStr(DateText, FormatLong("00000000", date_));
  ShowWeekDay();
}

void FormDate::ShowWeekDay() {
  const int d = ValLong(qStringToCp932(DateText->text()));
  LabelDate->setText(cp932ToQString(WeekDayChar(WeekDay(DateYear(d), DateMonth(d), DateDay(d)))));
}

void FormDate::Step(bool next) {
  const int d = ValLong(qStringToCp932(DateText->text())) % 1000000;
  const int stepped = next ? TradeDayNext(false, d) : TradeDayPrev(false, d);
  TextSetStr(DateText, FormatLong("00000000", stepped));
  const QSignalBlocker rest(DateRoll);
  DateRoll->setValue(1);
}

void FormDate::Take(int flag) {
  date_ = ValLong(qStringToCp932(DateText->text()));
  flag_ = flag;
  accept();
}

void FormDate::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageDown: Step(false); return;
    case Qt::Key_PageUp: Step(true); return;
    default: QDialog::keyPressEvent(event);  // Esc closes
  }
}

int DateDialog(int& date) {
  FormDate form(date);
  runDialog(form);
  date = form.DateDialogDate();
  return form.DateDialogFlag();
}

}  // namespace zano
