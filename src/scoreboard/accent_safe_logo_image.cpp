/*
 * Makes a logo resizable, then fits it into a square frame; the QImage form wraps and forwards.
 */
#include "scoreboard/accent_safe_logo_image.h"

namespace tovlin {

ui::View accentSafeLogoImage(const ui::Image& image, qreal size) {
  return image.resizable().scaledToFit().frame(size, size);
}

ui::View accentSafeLogoImage(const QImage& image, qreal size) { return accentSafeLogoImage(ui::Image(image), size); }

}  // namespace tovlin
