#pragma once
// The fonts embedded in the binary and how a Font maps onto them:
// default design Inter, rounded Nunito (Comfortaa when the build lacks it),
// condensed and compressed widths Roboto Condensed, monospaced DejaVu Sans
// Mono, serif DejaVu Serif; symbols Material Icons. A weight maps to the nearest face the family has.

#include "ui/font.h"

#include <QFont>
#include <QPaintDevice>

namespace tovlin::ui {

// Registers the embedded fonts once per process (needs a QGuiApplication).
// False when some font could not be loaded.
bool ensureFontsLoaded();

// Counts the times Qt's font database changed (a face registered): each change
// empties Qt's font cache, so fonts held to keep their engines loaded before it
// keep nothing and must be held again.
int fontDatabaseGeneration();

QString familyFor(const Font& f);
// The face weight used for `f` in its family.
FontWeight faceWeightFor(const Font& f);
// A QFont for `f` at `scale` (sizes are in points on a 72-dpi device, so one point
// is one layout unit), tightened letters when asked.
QFont toQFont(const Font& f, qreal scale = 1, bool tightened = false);
QFont symbolQFont(qreal size);

// The 72-dpi device text is measured against.
QPaintDevice* measureDevice();

}  // namespace tovlin::ui
