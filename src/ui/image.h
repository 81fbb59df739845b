#pragma once
// Images: an in-memory image, or one loaded from an http(s) URL through the
// process's image cache with a placeholder while it loads and when it fails.

#include "ui/view.h"

#include <QImage>
#include <QUrl>

namespace tovlin::ui {

enum class ContentMode { Fit, Fill };

class Image : public View {
 public:
  // `scale` is pixels per point of the image (2 for a @2x asset).
  explicit Image(const QImage& image, qreal scale = 1);

  // Without resizable() an image has its own size; with it, it takes the size
  // offered (keeping its aspect ratio when scaledToFit/scaledToFill).
  Image resizable() const;
  Image aspectRatio(ContentMode mode) const;
  Image scaledToFit() const { return aspectRatio(ContentMode::Fit); }
  Image scaledToFill() const { return aspectRatio(ContentMode::Fill); }
  // Draws only the image's alpha, in the foreground colour.
  Image renderingTemplate(bool on = true) const;

  const QImage& image() const;
};

// Shows `content(image)` once the URL's image has arrived, `placeholder` until
// then and on failure. Only http and https are loaded; anything else stays on
// the placeholder.
View AsyncImage(const QUrl& url, std::function<View(const Image&)> content, const View& placeholder,
                qreal scale = 1);
// The loaded image resizable and fitted.
View AsyncImage(const QUrl& url, const View& placeholder, qreal scale = 1);

}  // namespace tovlin::ui
