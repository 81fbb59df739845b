/*
 * Reads the desktop settings from the store, matching the stored notification mode against the
 * names notificationsName gives.
 */
#include "app/desktop_settings.h"

#include "settings/setting_keys.h"

namespace tovlin {

QString DesktopSettings::notificationsName(Notifications n) {
  switch (n) {
    case Notifications::off: return QStringLiteral("off");
    case Notifications::always: return QStringLiteral("always");
    case Notifications::whenHidden: break;
  }
  return QStringLiteral("whenHidden");
}

DesktopSettings DesktopSettings::load(const SettingsStore& store) {
  DesktopSettings s;
  s.showTrayIcon = store.get(setting::showTrayIcon);
  s.hideInFullScreen = store.get(setting::hideInFullScreen);
  const QString n = store.get(setting::notifications);
  for (Notifications c : {Notifications::off, Notifications::whenHidden, Notifications::always}) {
    // The match is exact, so "Always" or an unknown text leaves whenHidden in place.
    if (n == notificationsName(c)) s.notifications = c;
  }
  for (const QVariant& v : store.get(setting::disabledScreens)) {
    // An entry that is empty or not a string is skipped without losing the others.
    if (const auto name = storedAs<QString>(v); name && !name->isEmpty()) s.disabledScreens << *name;
  }
  return s;
}

}  // namespace tovlin
