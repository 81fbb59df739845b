#include "settings/settings_watch.h"

#include "settings/settings_store.h"

#include <QDir>
#include <QFileInfo>

namespace tovlin {

namespace {
// A save is a temporary file, a rename and a lock file: read once it settled.
constexpr int kSettleMs = 150;
}  // namespace

SettingsWatch::SettingsWatch(SettingsStore& store, QObject* parent) : QObject(parent), store_(store) {
  settle_.setSingleShot(true);
  settle_.setInterval(kSettleMs);
  connect(&settle_, &QTimer::timeout, this, [this] {
    rearm();
    if (store_.reload()) emit changed();
  });
  // An atomic save renames a new file over the watched one, which drops the
  // file's watch; the folder's watch sees it and the file is watched again.
  connect(&watcher_, &QFileSystemWatcher::fileChanged, &settle_, qOverload<>(&QTimer::start));
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
  QDir().mkpath(QFileInfo(store_.filePath()).absolutePath());
  rearm();
}

void SettingsWatch::rearm() {
  const QString dir = QFileInfo(store_.filePath()).absolutePath();
  if (!watcher_.directories().contains(dir)) watcher_.addPath(dir);
  if (QFileInfo::exists(store_.filePath()) && !watcher_.files().contains(store_.filePath())) {
    watcher_.addPath(store_.filePath());
  }
}

}  // namespace tovlin
