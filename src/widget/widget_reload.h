#pragma once
// Asking running widgets to redraw. A widget process may run beside the one
// that asks (the CLI, another widget), so the request is a stamp file per
// widget kind in the shared directory's "widget-reload" folder: writing it
// is the request, and every watcher of that kind sees the change at once.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class QFileSystemWatcher;
class QTimer;

namespace tovlin {

inline constexpr char kFenwaTeamWidgetKind[] = "FenwaTeamWidgetConfigurable";

// Asks every running widget of `kind` to reload; false when the shared
// directory is unavailable or the stamp cannot be written (logged).
bool reloadWidgetTimelines(const QString& kind);

// Emits `reloadRequested` for each reload of its kind asked after it started.
class WidgetReloadWatcher : public QObject {
  Q_OBJECT
 public:
  explicit WidgetReloadWatcher(QString kind, QObject* parent = nullptr);
  ~WidgetReloadWatcher() override;

  // The stamp file this watcher follows; empty without a shared directory.
  QString stampPath() const { return stampPath_; }

 signals:
  void reloadRequested();

 private:
  void check();

  QString kind_;
  QString stampPath_;
  QByteArray lastStamp_;
  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* poll_ = nullptr;
};

}  // namespace tovlin
