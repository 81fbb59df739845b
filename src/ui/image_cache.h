#pragma once
// The process's image cache, keyed by URL. Loads http and https only (file:,
// data: and everything else is refused and stays failed), through Qt's disk
// cache, caps each image's size, decodes off the main thread and announces each
// arrival so hosts re-render. Use from the main thread.
//
// Memory is bounded by decoded bytes: the least recently used images go first
// (and load again from the disk cache when next drawn). An image is decoded at
// the size it is drawn (never larger than its source), and refused when its
// source is more than `kOversize` times that size on a side.

#include <QHash>
#include <QImage>
#include <QList>
#include <QSslCertificate>
#include <QObject>
#include <QString>
#include <QUrl>

#include <list>

class QNetworkAccessManager;

namespace tovlin::ui {

class ImageCache : public QObject {
  Q_OBJECT
 public:
  enum class State { Unknown, Loading, Loaded, Failed };
  // How much larger than drawn a source may be, per side, measured against at
  // least a 2× display so one image serves a panel moving between screens.
  static constexpr int kOversize = 6;

  static ImageCache& instance();

  State state(const QUrl& url) const;
  QImage image(const QUrl& url);  // null unless Loaded; counts as a use
  // Starts loading unless the URL is known at this size or larger. `drawn` is
  // the size in points it is drawn at and `scale` the display's pixels per
  // point; an empty size asks for the source's own size. Asked again larger,
  // a loaded image keeps showing while the larger one decodes. Refused schemes
  // fail at once.
  void request(const QUrl& url, QSizeF drawn = {}, qreal scale = 1);
  static bool isAllowed(const QUrl& url);

  void setMaxBytesPerImage(qint64 bytes) { maxBytes_ = bytes; }
  void setMaxPixelsPerImage(qint64 pixels) { maxPixels_ = pixels; }
  // The bound on decoded bytes of all images together.
  void setMaxDecodedBytes(qint64 bytes);
  qint64 decodedBytes() const { return decodedBytes_; }
  int size() const { return int(entries_.size()); }
  // Certificates trusted beside the system's for https images: the same extra
  // CA the backend client trusts (TOVLIN_CA_FILE).
  // Open connections, made under the previous trust, are dropped.
  void setExtraCaCertificates(QList<QSslCertificate> cas);
  // Moves the disk cache (tests point it at a temporary folder).
  void setDiskCacheDirectory(const QString& dir);
  // The process's network manager: other callers share it (one network thread),
  // and their requests opt out of its disk cache.
  QNetworkAccessManager& network() { return *net_; }
  // Forgets every entry (memory only).
  void clear();

 signals:
  void imageArrived(const QUrl& url);
  void imageFailed(const QUrl& url);

 private:
  ImageCache();
  struct Entry {
    QUrl url;
    State state = State::Unknown;
    QImage image;
    QSize target;          // device pixels to decode at; empty: the source's own size
    QSize limit;           // the largest source accepted; empty: only the pixel cap
    bool fetching = false;
    quint64 generation = 0;
  };
  using List = std::list<Entry>;
  void fetch(List::iterator it);
  void finish(const QUrl& url, quint64 generation, const QImage& img);
  void use(List::iterator it);
  void trim();

  List lru_;  // most recently used first
  QHash<QUrl, List::iterator> entries_;
  QNetworkAccessManager* net_ = nullptr;
  qint64 maxBytes_ = 8 * 1024 * 1024;
  qint64 maxPixels_ = 1024 * 1024;
  qint64 maxDecodedBytes_ = 16 * 1024 * 1024;
  qint64 decodedBytes_ = 0;
  quint64 generation_ = 0;
  QList<QSslCertificate> extraCas_;
};

}  // namespace tovlin::ui
