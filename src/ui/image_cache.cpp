#include "ui/image_cache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QStandardPaths>
#include <QtConcurrent>

namespace tovlin::ui {

namespace {
constexpr int kTransferTimeoutMs = 15000;
constexpr qint64 kDiskCacheBytes = 64 * 1024 * 1024;

QImage decode(const QByteArray& data, qint64 maxPixels) {
  QBuffer buf;
  buf.setData(data);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf);
  reader.setAllocationLimit(int(std::max<qint64>(1, maxPixels * 4 / (1024 * 1024))));
  const QSize s = reader.size();
  if (s.isValid() && qint64(s.width()) * s.height() > maxPixels) return {};
  QImage img = reader.read();
  if (img.isNull()) return img;
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
}  // namespace

ImageCache& ImageCache::instance() {
  static QPointer<ImageCache> cache;
  if (!cache) cache = new ImageCache();
  return *cache;
}

// A process-wide table: never deleted, so no network teardown runs while the application is going away.
ImageCache::ImageCache() : QObject(nullptr) {
  net_ = new QNetworkAccessManager(this);
  net_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
  net_->setTransferTimeout(kTransferTimeoutMs);
  QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (!dir.isEmpty()) setDiskCacheDirectory(dir + QStringLiteral("/images"));
}

void ImageCache::setDiskCacheDirectory(const QString& dir) {
  auto* disk = new QNetworkDiskCache(net_);
  disk->setCacheDirectory(dir);
  disk->setMaximumCacheSize(kDiskCacheBytes);
  net_->setCache(disk);  // takes ownership, drops the previous one
}

bool ImageCache::isAllowed(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString s = url.scheme().toLower();
  return s == QLatin1String("http") || s == QLatin1String("https");
}

ImageCache::State ImageCache::state(const QUrl& url) const {
  auto it = entries_.constFind(url);
  return it == entries_.constEnd() ? State::Unknown : it->state;
}

QImage ImageCache::image(const QUrl& url) const {
  auto it = entries_.constFind(url);
  return it == entries_.constEnd() || it->state != State::Loaded ? QImage() : it->image;
}

void ImageCache::clear() { entries_.clear(); }

void ImageCache::request(const QUrl& url) {
  if (entries_.contains(url)) return;
  if (!isAllowed(url)) {
    entries_.insert(url, {State::Failed, {}});
    QMetaObject::invokeMethod(this, [this, url] { emit imageFailed(url); }, Qt::QueuedConnection);
    return;
  }
  entries_.insert(url, {State::Loading, {}});
  QNetworkRequest rq(url);
  rq.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  QNetworkReply* reply = net_->get(rq);
  const qint64 limit = maxBytes_;
  auto tooBig = [reply, limit](qint64 n) {
    if (n > limit) reply->abort();
  };
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooBig] {
    tooBig(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
  });
  connect(reply, &QNetworkReply::downloadProgress, reply, [tooBig](qint64 received, qint64) { tooBig(received); });
  connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) return finish(url, {});
    const QByteArray data = reply->readAll();
    if (data.size() > maxBytes_) return finish(url, {});
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url] {
      watcher->deleteLater();
      finish(url, watcher->result());
    });
    const qint64 pixels = maxPixels_;
    watcher->setFuture(QtConcurrent::run([data, pixels] { return decode(data, pixels); }));
  });
}

void ImageCache::finish(const QUrl& url, const QImage& img) {
  auto it = entries_.find(url);
  if (it == entries_.end()) return;  // cleared meanwhile
  if (img.isNull()) {
    it->state = State::Failed;
    emit imageFailed(url);
    return;
  }
  it->state = State::Loaded;
  it->image = img;
  emit imageArrived(url);
}

}  // namespace tovlin::ui
