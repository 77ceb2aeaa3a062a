#pragma once
// The position a window keeps in the settings when it keeps no window state (the download,
// progress and conversion windows): under `stem` + ".Top", ".Left" and, with `size`,
// ".Height" and ".Width", in twips. The windows that keep their state as well use
// PlaceStore and PlaceRestore (FormHelpers.h), which read the twips as a whole number.
#include <QSize>

#include <string>

class QWidget;

namespace zano {

// The position (with `size` the size as well) of `outer`, the window as the frame holds it,
// when it is in its normal state; nothing of a minimised or maximised window.
void PositionStore(const QWidget* outer, const std::string& stem, bool size);

// The window at the stored position, the twips read as a Single and each rounded to the
// nearest pixel, and with `size` at the stored size, at least `minimum`; without a stored
// ".Top", centred in its parent's area.
void PositionOrCentre(QWidget* outer, const std::string& stem, bool size, QSize minimum = {300, 150});

}  // namespace zano
