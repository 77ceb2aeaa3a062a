// The settings' position of a window that keeps no state.
#include "windows/WindowPosition.h"

#include "settings/Registry.h"
#include "text/NumberFormat.h"
#include "windows/FormHelpers.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace zano {

namespace {

// Twips in a pixel: 1440 to the inch at 96 pixels to the inch.
constexpr int kTwips = 15;

}  // namespace

void PositionStore(const QWidget* outer, const std::string& stem, bool size) {
  // Returning before the first KeyStore leaves the values of the last normal state in the
  // settings.
  if (outer->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) return;
  KeyStore(stem + ".Top", std::to_string(outer->y() * kTwips));
  KeyStore(stem + ".Left", std::to_string(outer->x() * kTwips));
  if (!size) return;
  KeyStore(stem + ".Height", std::to_string(outer->height() * kTwips));
  KeyStore(stem + ".Width", std::to_string(outer->width() * kTwips));
}

void PositionOrCentre(QWidget* outer, const std::string& stem, bool size, QSize minimum) {
  const auto pixels = [&stem](const char* tail) {
    // Rounds instead of cutting: a stored 1510 is 100.67 pixels and becomes 101.
    return static_cast<int>(std::lround(ValSingle(Reg().RegGet(stem + tail)) / kTwips));
  };
  // The presence of ".Top" alone decides whether the stored place is used.
  if (!Reg().RegGet(stem + ".Top").empty()) {
    outer->move(pixels(".Left"), pixels(".Top"));
    if (size) outer->resize(std::max(minimum.width(), pixels(".Width")), std::max(minimum.height(), pixels(".Height")));
  } else if (QWidget* area = outer->parentWidget()) {
    // A window larger than the area would get a negative offset (400 - 600 gives -100), so it
    // starts at 0 instead. Without a parent it is not moved.
    outer->move(std::max(0, (area->width() - outer->width()) / 2), std::max(0, (area->height() - outer->height()) / 2));
  }
}

}  // namespace zano
