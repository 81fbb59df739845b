#include "widget/widget_reload.h"

#include "core/ascii.h"

#include "widget/guarded_file.h"
#include "widget/shared_container.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileSystemWatcher>
#include <QTimer>

#include <atomic>
#include <unistd.h>

namespace tovlin {

namespace {

constexpr qint64 kStampMaxBytes = 256;

// The kind names a file: only plain names are accepted.
bool plainKind(const QString& kind) {
  const auto nameChar = [](QChar c) { return ascii::isLetterOrDigit(c) || c == u'.' || c == u'_' || c == u'-'; };
  return !kind.isEmpty() && kind.size() <= 100 && ascii::runEnd(kind, 0, nameChar) == kind.size() && kind != u"." &&
         kind != u"..";
}

std::optional<QString> reloadDir() {
  const auto root = widgetSharedDir();
  if (!root) return std::nullopt;
  return *root + QStringLiteral("/widget-reload");
}

QByteArray readStamp(const QString& path) {
  const widget::FileBytes f = widget::readWholeFile(path, kStampMaxBytes);
  return f.ok() ? f.bytes : QByteArray();
}

}  // namespace

bool reloadWidgetTimelines(const QString& kind) {
  const auto dir = reloadDir();
  if (!dir || !plainKind(kind)) return false;
  QDir().mkpath(*dir);
  static std::atomic<quint64> counter{0};
  // Unique per request, so two requests in the same millisecond still differ.
  const QByteArray stamp = QStringLiteral("%1 %2 %3\n")
                               .arg(widgetTimestamp(QDateTime::currentDateTimeUtc()))
                               .arg(::getpid())
                               .arg(QString::number(QDateTime::currentMSecsSinceEpoch()) + u'.' +
                                    QString::number(counter.fetch_add(1)))
                               .toUtf8();
  if (!widget::replaceFile(*dir + u'/' + kind, stamp, false)) {
    widgetDebugLog(QStringLiteral("cannot ask the ") + kind + QStringLiteral(" widgets to reload"));
    return false;
  }
  return true;
}

WidgetReloadWatcher::WidgetReloadWatcher(QString kind, QObject* parent) : QObject(parent), kind_(std::move(kind)) {
  const auto dir = reloadDir();
  if (!dir || !plainKind(kind_)) return;
  QDir().mkpath(*dir);
  stampPath_ = *dir + u'/' + kind_;
  lastStamp_ = readStamp(stampPath_);
  // The stamp is replaced by a rename, which a watch on the file itself would
  // lose; the folder's watch sees every replacement.
  watcher_ = new QFileSystemWatcher(QStringList{*dir}, this);
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &WidgetReloadWatcher::check);
  // A slow safety net for file systems that do not report changes.
  poll_ = new QTimer(this);
  poll_->setInterval(1000);
  connect(poll_, &QTimer::timeout, this, &WidgetReloadWatcher::check);
  poll_->start();
}

WidgetReloadWatcher::~WidgetReloadWatcher() = default;

void WidgetReloadWatcher::check() {
  const QByteArray stamp = readStamp(stampPath_);
  if (stamp.isEmpty() || stamp == lastStamp_) return;
  lastStamp_ = stamp;
  emit reloadRequested();
}

}  // namespace tovlin
