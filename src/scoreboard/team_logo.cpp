/*
 * Picks a logo view by early return, so imagePath is sanitized only when the cache has no entry
 * for the code.
 */
#include "scoreboard/team_logo.h"

#include "design/logo_url.h"
#include "design/team_code.h"
#include "design/team_tables.h"
#include "scoreboard/accent_safe_logo_image.h"

namespace tovlin {

ui::View teamLogo(const QString& code, const std::optional<QString>& imagePath, qreal size,
                  const ui::View& placeholder) {
  const auto cached = gLALogoImageCache.constFind(laStripW(code).toUpper());
  if (cached != gLALogoImageCache.constEnd()) return accentSafeLogoImage(*cached, size);
  const std::optional<QUrl> url = sanitizedLogoURL(imagePath);
  if (!url) return placeholder.frame(size, size);
  // size is captured by value because the load can finish after teamLogo has returned.
  return ui::AsyncImage(
             *url, [size](const ui::Image& image) { return accentSafeLogoImage(image, size); },
             placeholder.frame(size, size))
      .frame(size, size);
}

}  // namespace tovlin
