#pragma once
// The settings of the app as a desktop citizen: its tray icon, full-screen
// hiding, notifications and which screens get a notch.

#include <QString>
#include <QStringList>

namespace tovlin {

class SettingsStore;

struct DesktopSettings {
  enum class Notifications { off, whenHidden, always };

  bool showTrayIcon = true;
  bool hideInFullScreen = true;
  Notifications notifications = Notifications::whenHidden;
  QStringList disabledScreens;

  // Missing or malformed values keep their defaults.
  static DesktopSettings load(const SettingsStore& store);
  static QString notificationsName(Notifications n);

  friend bool operator==(const DesktopSettings&, const DesktopSettings&) = default;
};

}  // namespace tovlin
