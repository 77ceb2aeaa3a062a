#pragma once
// The result list the chart's test panels show (the signal panel's trades, the threshold
// test's listing): rows in the small screen font, several chosen at once, and a right
// click that brings the frame's pop-up menu, whose edit commands copy the rows chosen.
#include <QString>

class QListWidget;
class QWidget;

namespace zano {

QListWidget* MakeResultList(QWidget* parent, const QString& name);

}  // namespace zano
