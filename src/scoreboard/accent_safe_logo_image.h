#pragma once
// The standard way to draw a team logo: fitted into a square, centred, in full
// colour (nothing here tints content, so no exemption is needed).

#include "ui/image.h"

namespace tovlin {

ui::View accentSafeLogoImage(const ui::Image& image, qreal size);
ui::View accentSafeLogoImage(const QImage& image, qreal size);

}  // namespace tovlin
