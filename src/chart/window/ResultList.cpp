// The result list of the chart's test panels.
#include "window/ResultList.h"

#include "screen/CellScreen.h"
#include "windows/FormHelpers.h"

#include <QListWidget>

namespace zano {

// Makes an empty result list owned by its parent, in which several rows can be selected; a context
// menu request on it calls the frame's MenuPop when that is set.
QListWidget* MakeResultList(QWidget* parent, const QString& name) {
  auto* list = new QListWidget(parent);
  list->setObjectName(name);
  list->setFont(ScreenFontAt(9));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QListWidget::customContextMenuRequested, list, [] {
    if (Frame().MenuPop) Frame().MenuPop();
  });
  return list;
}

}  // namespace zano
