#pragma once
// The date field the date dialogs share (FormDate, FormFileDate and the conversion's
// range dialogs): the date typed as eight digits, its weekday written inside brackets
// beside it, and an up-down bar resting at 1 that steps the date a trading day. Each
// dialog lays the field out in its own way.
#include <QString>

class QLabel;
class QLineEdit;
class QScrollBar;
class QWidget;

namespace zano {

struct DateField {
  QLineEdit* text = nullptr;     // "DateText"
  QLabel* brackets = nullptr;    // "Picture1": "(　)", under the weekday
  QLabel* weekday = nullptr;     // "LabelDate"
  QScrollBar* roll = nullptr;    // "DateRoll"
  // A step gives the box the focus: the range dialogs, whose two boxes the steps move
  // between. The one-date dialog leaves the focus where it was.
  bool focusOnStep = false;

  // The date as typed (0 for anything that is not a number).
  int Typed() const;
  void ShowWeekDay() const;
  // A trading day forward (`next`) or back from the date typed; the bar rests at 1 again.
  void Step(bool next) const;
};

// Makes the field's widgets in `parent`, their names ending in `suffix` ("" or "_0",
// "_1"). The weekday follows the box, leaving the box selects all of it, and the bar's
// lower arrow steps back in time, its upper one forward.
DateField MakeDateField(QWidget* parent, const QString& suffix, bool focusOnStep);

}  // namespace zano
