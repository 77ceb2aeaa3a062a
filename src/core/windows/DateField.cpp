// The date field of the date dialogs.
#include "windows/DateField.h"

#include "Cp932.h"
#include "calendar/Calendar.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>

namespace zano {

DateField MakeDateField(QWidget* parent, const QString& suffix, bool focusOnStep) {
  DateField f;
  f.focusOnStep = focusOnStep;
  f.text = new QLineEdit(parent);
  f.text->setObjectName(QStringLiteral("DateText") + suffix);
  f.text->setMaxLength(8);
  f.brackets = new QLabel(QStringLiteral("(　)"), parent);
  f.brackets->setObjectName(QStringLiteral("Picture1") + suffix);
  // Created after the brackets in the same parent, so it is drawn over them when a layout puts
  // both in one cell.
  f.weekday = new QLabel(parent);
  f.weekday->setObjectName(QStringLiteral("LabelDate") + suffix);
  f.roll = new QScrollBar(Qt::Vertical, parent);
  f.roll->setObjectName(QStringLiteral("DateRoll") + suffix);
  f.roll->setRange(0, 2);
  f.roll->setValue(1);
  f.roll->setFixedHeight(f.text->sizeHint().height());

  // Both handlers hold a copy of the struct, so its pointers and focusOnStep must be set before
  // this point.
  QObject::connect(f.text, &QLineEdit::textChanged, f.text, [f] { f.ShowWeekDay(); });
  SelectAllOnLeave(f.text);
  QObject::connect(f.roll, &QScrollBar::valueChanged, f.roll, [f](int value) {
    if (value == 1) return;
    f.Step(value == 0);
  });
  return f;
}

int DateField::Typed() const { return ValLong(qStringToCp932(text->text())); }

void DateField::ShowWeekDay() const {
  const int d = Typed();
  weekday->setText(cp932ToQString(WeekDayChar(WeekDay(DateYear(d), DateMonth(d), DateDay(d)))));
}

void DateField::Step(bool next) const {
  // The remainder drops the century before the trading-day search: 20070301 is passed on as 70301.
  const int d = Typed() % 1000000;
  TextSetStr(text, FormatLong("00000000", next ? TradeDayNext(false, d) : TradeDayPrev(false, d)));
  {
    // The bar must return to 1, or a second click the same way would find it at its end and emit
    // nothing. Blocking its signals for this scope keeps the return from running the valueChanged
    // handler.
    const QSignalBlocker rest(roll);
    roll->setValue(1);
  }
  if (focusOnStep) text->setFocus();
}

}  // namespace zano
