#pragma once
// Follows a settings file that other processes write (the picks command, a
// second store): each change on disk is read into the store, and `changed`
// fires when a value differs from what the store held.

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

namespace tovlin {

class SettingsStore;

class SettingsWatch : public QObject {
  Q_OBJECT

 public:
  explicit SettingsWatch(SettingsStore& store, QObject* parent = nullptr);

 signals:
  void changed();

 private:
  void rearm();

  SettingsStore& store_;
  QFileSystemWatcher watcher_;
  QTimer settle_;
};

}  // namespace tovlin
