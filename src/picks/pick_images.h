#pragma once
// Where the picks window's rows get their 22 × 22 images. A row draws nothing
// in the image's place until the image has arrived.

#include <QImage>
#include <QObject>
#include <QUrl>

#include <memory>

namespace tovlin {

class PickImages : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The image for `url` once it has arrived; null while it loads, after a
  // failure, and for a URL that cannot be loaded. Asking starts the load.
  virtual QImage image(const QUrl& url) = 0;

 signals:
  // Some image arrived: rows showing it should redraw.
  void arrived();
};

// The process's image loader for the picks window.
std::unique_ptr<PickImages> makePickImages();

}  // namespace tovlin
