#pragma once
// The second door to the menu: a tray icon (StatusNotifierItem where the
// desktop has a watcher, the XEmbed tray elsewhere) whose menu is the notch's
// menu under one status line. Without any tray host the app runs on and says
// so once.

#include "notch/notch_menu.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace tovlin {

class NotchModel;

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  using LogLine = std::function<void(const QString&)>;

  TrayIcon(NotchModel& model, NotchMenuActions actions, LogLine log, QObject* parent = nullptr);
  ~TrayIcon() override;

  QString statusLine() const;
  QMenu* menu() const { return menu_.get(); }
  QSystemTrayIcon* icon() const { return icon_.get(); }

  // The app's own icon (the installed one's twin, built in).
  static QIcon appIcon();

 private:
  void rebuild();
  void updateStatus();

  NotchModel& model_;
  NotchMenuActions actions_;
  std::unique_ptr<QMenu> menu_;
  QPointer<QMenu> items_;  // the notch menu whose actions menu_ shows
  QAction* status_ = nullptr;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace tovlin
