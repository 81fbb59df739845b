#include "ui/image_cache.h"

#include "core/extra_ca.h"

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

#include <cmath>

namespace tovlin::ui {

namespace {
quint64 shownChanges = 0;  // the GUI thread's: layouts and the cache run there
}  // namespace

namespace detail {
quint64 imageCacheChanges() { return shownChanges; }
}  // namespace detail

namespace {
constexpr int kTransferTimeoutMs = 15000;
constexpr qint64 kDiskCacheBytes = 64 * 1024 * 1024;
// Failed and loading entries hold no pixels; they are bounded by number.
constexpr int kMaxEntries = 1024;

// The format named by the first bytes. A reader told the format goes to its
// handler; one left to guess loads every image plugin to ask each in turn.
QByteArray sniffedFormat(const QByteArray& data) {
  if (data.startsWith("\x89PNG\r\n\x1a\n")) return "png";
  if (data.startsWith("\xff\xd8\xff")) return "jpeg";
  if (data.startsWith("GIF87a") || data.startsWith("GIF89a")) return "gif";
  if (data.startsWith("RIFF") && data.mid(8, 4) == "WEBP") return "webp";
  return {};
}

// Decodes at `target` (fitted, never enlarged); refuses a source over `limit` or the pixel cap.
QImage decode(const QByteArray& data, qint64 maxPixels, QSize target, QSize limit) {
  QBuffer buf;
  buf.setData(data);
  buf.open(QIODevice::ReadOnly);
  const QByteArray format = sniffedFormat(data);
  QImageReader reader(&buf, format);
  if (!format.isEmpty()) reader.setAutoDetectImageFormat(false);
  reader.setAllocationLimit(int(std::max<qint64>(1, maxPixels * 4 / (1024 * 1024))));
  const QSize s = reader.size();
  if (!s.isValid()) return {};
  if (qint64(s.width()) * s.height() > maxPixels) return {};
  if (!limit.isEmpty() && (s.width() > limit.width() || s.height() > limit.height())) return {};
  if (!target.isEmpty() && (s.width() > target.width() || s.height() > target.height()))
    reader.setScaledSize(s.scaled(target, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  QImage img = reader.read();
  if (img.isNull()) return img;
  return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether `a` asks for more pixels than `b` (an empty size is the source's own, the most).
bool larger(QSize a, QSize b) {
  if (b.isEmpty()) return false;
  if (a.isEmpty()) return true;
  return a.width() > b.width() || a.height() > b.height();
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
  QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (!dir.isEmpty()) setDiskCacheDirectory(dir + QStringLiteral("/images"));
}

void ImageCache::setExtraCaCertificates(QList<QSslCertificate> cas) {
  extraCas_ = std::move(cas);
  net_->clearConnectionCache();
}

void ImageCache::setDiskCacheDirectory(const QString& dir) {
  auto* disk = new QNetworkDiskCache(net_);
  disk->setCacheDirectory(dir);
  disk->setMaximumCacheSize(kDiskCacheBytes);
  net_->setCache(disk);  // takes ownership, drops the previous one
}

void ImageCache::setMaxDecodedBytes(qint64 bytes) {
  maxDecodedBytes_ = std::max<qint64>(0, bytes);
  trim();
}

bool ImageCache::isAllowed(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString s = url.scheme().toLower();
  return s == QLatin1String("http") || s == QLatin1String("https");
}

ImageCache::State ImageCache::state(const QUrl& url) const {
  auto it = entries_.constFind(url);
  return it == entries_.constEnd() ? State::Unknown : (*it)->state;
}

QImage ImageCache::image(const QUrl& url) {
  auto it = entries_.constFind(url);
  if (it == entries_.constEnd() || (*it)->state != State::Loaded) return {};
  use(*it);
  return (*it)->image;
}

void ImageCache::clear() {
  ++shownChanges;
  entries_.clear();
  lru_.clear();
  decodedBytes_ = 0;
}

void ImageCache::use(List::iterator it) {
  if (it != lru_.begin()) lru_.splice(lru_.begin(), lru_, it);
}

// The most recent entry stays, even alone over the bound: evicting what was just
// asked for would only load it again.
void ImageCache::trim() {
  while (lru_.size() > 1 && (decodedBytes_ > maxDecodedBytes_ || int(lru_.size()) > kMaxEntries)) {
    Entry& last = lru_.back();
    if (last.state == State::Loaded) ++shownChanges;
    decodedBytes_ -= last.image.sizeInBytes();
    entries_.remove(last.url);
    lru_.pop_back();
  }
}

void ImageCache::request(const QUrl& url, QSizeF drawn, qreal scale) {
  if (!std::isfinite(scale) || scale <= 0) scale = 1;
  QSize target, limit;
  if (drawn.isValid() && !drawn.isEmpty() && std::isfinite(drawn.width()) && std::isfinite(drawn.height())) {
    auto px = [](qreal v) { return int(std::clamp<qreal>(std::ceil(v), 1, 1 << 14)); };
    target = QSize(px(drawn.width() * scale), px(drawn.height() * scale));
    const qreal s = std::max<qreal>(scale, 2) * kOversize;
    limit = QSize(px(drawn.width() * s), px(drawn.height() * s));
  }
  auto found = entries_.find(url);
  if (found != entries_.end()) {
    List::iterator it = *found;
    use(it);
    // Drawn larger than decoded: decode again (from the disk cache) at the new size.
    if (it->state == State::Loaded && !it->fetching && larger(target, it->target)) {
      it->target = target;
      it->limit = limit;
      fetch(it);
    }
    return;
  }
  lru_.push_front(Entry{url, State::Loading, {}, target, limit});
  entries_.insert(url, lru_.begin());
  if (!isAllowed(url)) {
    lru_.front().state = State::Failed;
    QMetaObject::invokeMethod(this, [this, url] { emit imageFailed(url); }, Qt::QueuedConnection);
  } else {
    fetch(lru_.begin());
  }
  trim();
}

void ImageCache::fetch(List::iterator it) {
  it->fetching = true;
  it->generation = ++generation_;
  const QUrl url = it->url;
  const quint64 generation = it->generation;
  QNetworkRequest rq(url);
  rq.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
  // On the request, not the manager: the manager's would time out the backend's calls too.
  rq.setTransferTimeout(kTransferTimeoutMs);
  trustExtraCas(rq, extraCas_);
  QNetworkReply* reply = net_->get(rq);
  const qint64 limit = maxBytes_;
  auto tooBig = [reply, limit](qint64 n) {
    if (n > limit) reply->abort();
  };
  connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooBig] {
    tooBig(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
  });
  connect(reply, &QNetworkReply::downloadProgress, reply, [tooBig](qint64 received, qint64) { tooBig(received); });
  const QSize target = it->target, sourceLimit = it->limit;
  connect(reply, &QNetworkReply::finished, this, [this, reply, url, generation, target, sourceLimit] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) return finish(url, generation, {});
    const QByteArray data = reply->readAll();
    if (data.size() > maxBytes_) return finish(url, generation, {});
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, url, generation] {
      watcher->deleteLater();
      finish(url, generation, watcher->result());
    });
    const qint64 pixels = maxPixels_;
    watcher->setFuture(QtConcurrent::run([data, pixels, target, sourceLimit] { return decode(data, pixels, target, sourceLimit); }));
  });
}

void ImageCache::finish(const QUrl& url, quint64 generation, const QImage& img) {
  auto found = entries_.find(url);
  if (found == entries_.end() || (*found)->generation != generation) return;  // evicted or cleared meanwhile
  Entry& e = **found;
  e.fetching = false;
  if (img.isNull()) {
    if (e.state == State::Loaded) return;  // the smaller one keeps showing
    e.state = State::Failed;
    emit imageFailed(url);
    return;
  }
  decodedBytes_ += img.sizeInBytes() - e.image.sizeInBytes();
  e.state = State::Loaded;
  e.image = img;
  ++shownChanges;
  use(*found);
  trim();
  emit imageArrived(url);
}

}  // namespace tovlin::ui
