#include "TextStyle.h"

#include "Cp932.h"
#include "Picture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QWidget>

namespace zano {

QString FigureAsDrawn(const QString& text) {
  if (!FigureFaultPlanted()) return text;
  return cp932ToQString(FigureAsDrawn(qStringToCp932(text)));
}

namespace {

WidgetTextHook widgetTextHook;

// The platform's own style, its item texts drawn as the figure fault in force draws them
// and reported where they stand.
class TextStyle : public QProxyStyle {
 public:
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& pal, bool enabled,
                    const QString& text, QPalette::ColorRole textRole) const override {
    const QString shown = FigureAsDrawn(text);
    QProxyStyle::drawItemText(painter, rect, flags, pal, enabled, shown, textRole);
    if (!widgetTextHook) return;
    // A mnemonic's marker is not drawn ("&&" draws one "&").
    QString drawn = shown;
    if (flags & (Qt::TextShowMnemonic | Qt::TextHideMnemonic)) {
      drawn.clear();
      for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == u'&' && i + 1 < shown.size()) ++i;
        drawn += shown[i];
      }
    }
    const auto* widget = dynamic_cast<const QWidget*>(painter->device());
    if (!widget) return;
    // The glyphs' box in the painter's font, placed as the alignment places the text; a
    // text of several lines is reported line by line, each where it stands.
    const QFontMetrics fm(painter->font());
    const QRect block = itemTextRect(fm, rect, flags, enabled, shown);
    const QStringList lines = drawn.split(u'\n');
    const int across = static_cast<int>(flags & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString& text = lines[i];
      const QString body = text.trimmed();
      if (body.isEmpty()) continue;
      const QRect band(rect.left(), block.top() + static_cast<int>(i) * fm.lineSpacing(), rect.width(), fm.height());
      const QRect line = lines.size() == 1 ? block : itemTextRect(fm, band, across, enabled, text);
      qsizetype lead = 0;
      while (lead < text.size() && text[lead].isSpace()) ++lead;
      // A text set to wrap at its room's width stands as the block its lines fill.
      const bool wrapped = (flags & Qt::TextWordWrap) && lines.size() == 1 && fm.horizontalAdvance(body) > rect.width();
      const QRect box = wrapped ? block
                                : QRect(line.left() + fm.horizontalAdvance(text.left(lead)), line.top(),
                                        fm.horizontalAdvance(body), line.height());
      widgetTextHook(*widget, painter->transform().mapRect(box), body);
    }
  }
};

}  // namespace

void SetWidgetTextHook(WidgetTextHook hook) { widgetTextHook = std::move(hook); }

void InstallTextStyle() { QApplication::setStyle(new TextStyle); }

}  // namespace zano
