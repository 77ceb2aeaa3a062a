#pragma once
// The application's style: the platform's own, through which the labels and buttons of
// every window draw their texts, so that what they show can be read back as drawn and a
// planted figure fault (Picture.h) reaches them as it reaches the pictures.
#include <QRect>
#include <QString>
#include <functional>

class QWidget;

namespace zano {

// The text as the figure fault in force draws it (Picture.h).
QString FigureAsDrawn(const QString& text);

// Reports every text a widget draws through the application's style (a label's text, a
// button's caption) as it is drawn: the widget, the box of its glyphs in the widget's
// coordinates, measured in the font drawn, and the text. Empty in the program.
using WidgetTextHook = std::function<void(const QWidget&, const QRect&, const QString&)>;
void SetWidgetTextHook(WidgetTextHook hook);

// Makes the application's style one whose item texts pass the figure fault and the hook;
// it draws as the platform's own style otherwise.
void InstallTextStyle();

}  // namespace zano
