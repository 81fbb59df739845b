/*
 * Turns a match moment into a desktop notification on the session bus, with a crest when one can
 * be had in time. It sends at once if the crest is unusable, failed or already cached, and
 * otherwise waits for the cache's signals or a timer. Every path ends in one asynchronous bus
 * call, whose reply id is stored per match so that the next notification replaces it.
 */
#include "app/desktop_notifier.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QTimer>

#include "ui/image_cache.h"

namespace tovlin {

namespace {

// The image structure of the notification spec.
struct NotificationImage {
  int width = 0;
  int height = 0;
  int rowStride = 0;
  bool hasAlpha = true;
  int bitsPerSample = 8;
  int channels = 4;
  QByteArray data;
};

// The field order is the wire format, so it must stay the same as in the reading operator below;
// registering the type needs both.
QDBusArgument& operator<<(QDBusArgument& a, const NotificationImage& i) {
  a.beginStructure();
  a << i.width << i.height << i.rowStride << i.hasAlpha << i.bitsPerSample << i.channels << i.data;
  a.endStructure();
  return a;
}

const QDBusArgument& operator>>(const QDBusArgument& a, NotificationImage& i) {
  a.beginStructure();
  a >> i.width >> i.height >> i.rowStride >> i.hasAlpha >> i.bitsPerSample >> i.channels >> i.data;
  a.endStructure();
  return a;
}

// Crests are small; a notification never carries a big picture.
constexpr int kMaxImageSide = 128;

}  // namespace

}  // namespace tovlin

Q_DECLARE_METATYPE(tovlin::NotificationImage)

namespace tovlin {

DesktopNotifier::DesktopNotifier(LogLine log, QObject* parent) : QObject(parent), log_(std::move(log)) {
  // QtDBus can marshal a custom type held in a QVariant only once it is registered, so this has to
  // precede any send.
  qDBusRegisterMetaType<NotificationImage>();
}

QVariant DesktopNotifier::imageData(const QImage& image) {
  QImage img = image;
  if (img.width() > kMaxImageSide || img.height() > kMaxImageSide) {
    img = img.scaled(kMaxImageSide, kMaxImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // RGBA8888 has the same byte order on every platform and fits the struct's defaults: alpha, 8
  // bits, 4 channels. A 256x64 crest, scaled above to 128x32, gives a row stride of 512 and 16384
  // bytes.
  img = img.convertToFormat(QImage::Format_RGBA8888);
  NotificationImage n;
  n.width = img.width();
  n.height = img.height();
  n.rowStride = int(img.bytesPerLine());
  n.data = QByteArray(reinterpret_cast<const char*>(img.constBits()), qsizetype(img.sizeInBytes()));
  return QVariant::fromValue(n);
}

void DesktopNotifier::notify(qint64 matchId, const QString& title, const QString& detail, const QUrl& crestUrl) {
  ui::ImageCache& cache = ui::ImageCache::instance();
  if (crestUrl.isEmpty() || !ui::ImageCache::isAllowed(crestUrl) || cache.state(crestUrl) == ui::ImageCache::State::Failed) {
    send(matchId, title, detail, {});
    return;
  }
  if (cache.state(crestUrl) == ui::ImageCache::State::Loaded) {
    send(matchId, title, detail, cache.image(crestUrl));
    return;
  }
  // One send, whichever comes first: the crest, its failure or the deadline.
  auto* wait = new QObject(this);
  auto done = [this, wait, matchId, title, detail, crestUrl] {
    // deleteLater acts only back in the event loop, so this flag stops a second trigger arriving
    // before then. Deleting the wait object also drops both connections and the timer.
    if (wait->property("sent").toBool()) return;
    wait->setProperty("sent", true);
    wait->deleteLater();
    send(matchId, title, detail, ui::ImageCache::instance().image(crestUrl));
  };
  connect(&cache, &ui::ImageCache::imageArrived, wait, [done, crestUrl](const QUrl& u) {
    if (u == crestUrl) done();
  });
  connect(&cache, &ui::ImageCache::imageFailed, wait, [done, crestUrl](const QUrl& u) {
    if (u == crestUrl) done();
  });
  QTimer::singleShot(kCrestWaitMs, wait, done);
  // Requested after connecting, so a signal raised during the call is not missed.
  cache.request(crestUrl, QSizeF(64, 64), 2);
}

void DesktopNotifier::send(qint64 matchId, const QString& title, const QString& detail, const QImage& crest) {
  QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                  QStringLiteral("/org/freedesktop/Notifications"),
                                                  QStringLiteral("org.freedesktop.Notifications"),
                                                  QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("io.tovlin.TovlinNotch"));
  hints.insert(QStringLiteral("category"), QStringLiteral("x-tovlin.moment"));
  if (!crest.isNull()) hints.insert(QStringLiteral("image-data"), imageData(crest));
  // A match with no stored id passes 0, which asks for a new notification; -1 leaves the expiry to
  // the service.
  m << QStringLiteral("TovlinNotch") << ids_.value(matchId) << QStringLiteral("tovlin-notch") << title << detail
    << QStringList() << hints << qint32(-1);
  auto* watch = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(m, 5000), this);
  connect(watch, &QDBusPendingCallWatcher::finished, this, [this, watch, matchId] {
    watch->deleteLater();
    QDBusPendingReply<quint32> reply = *watch;
    if (reply.isError()) {
      // One line per run: a desktop without a notification service stays quiet after it.
      if (!failureLogged_ && log_) {
        log_(QStringLiteral("[tovlin-notch] notification not shown: ") + reply.error().message());
      }
      failureLogged_ = true;
      emit sent(matchId, 0);
      return;
    }
    // With 64 matches stored, a new one empties the whole table, and older matches then start new
    // notifications.
    if (ids_.size() >= kMaxMatches && !ids_.contains(matchId)) ids_.clear();
    ids_.insert(matchId, reply.value());
    emit sent(matchId, reply.value());
  });
}

}  // namespace tovlin
