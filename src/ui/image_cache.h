#pragma once
// The process's image cache, keyed by URL. Loads http and https only (file:,
// data: and everything else is refused and stays failed), through Qt's disk
// cache, caps each image's size, decodes off the main thread and announces each
// arrival so hosts re-render. Use from the main thread.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace tovlin::ui {

class ImageCache : public QObject {
  Q_OBJECT
 public:
  enum class State { Unknown, Loading, Loaded, Failed };

  static ImageCache& instance();

  State state(const QUrl& url) const;
  QImage image(const QUrl& url) const;  // null unless Loaded
  // Starts loading unless the URL is already known. Refused schemes fail at once.
  void request(const QUrl& url);
  static bool isAllowed(const QUrl& url);

  void setMaxBytesPerImage(qint64 bytes) { maxBytes_ = bytes; }
  void setMaxPixelsPerImage(qint64 pixels) { maxPixels_ = pixels; }
  // Moves the disk cache (tests point it at a temporary folder).
  void setDiskCacheDirectory(const QString& dir);
  // Forgets every entry (memory only).
  void clear();

 signals:
  void imageArrived(const QUrl& url);
  void imageFailed(const QUrl& url);

 private:
  ImageCache();
  void finish(const QUrl& url, const QImage& img);
  struct Entry { State state = State::Unknown; QImage image; };
  QHash<QUrl, Entry> entries_;
  QNetworkAccessManager* net_ = nullptr;
  qint64 maxBytes_ = 8 * 1024 * 1024;
  qint64 maxPixels_ = 4096 * 4096;
};

}  // namespace tovlin::ui
