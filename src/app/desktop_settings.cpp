#include "app/desktop_settings.h"

#include "settings/settings_store.h"

namespace tovlin {

namespace {

bool boolOr(const SettingsStore& store, const char* key, bool fallback) {
  const QVariant v = store.value(QString::fromLatin1(key));
  return v.typeId() == QMetaType::Bool ? v.toBool() : fallback;
}

}  // namespace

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
  s.showTrayIcon = boolOr(store, kShowTrayIconKey, s.showTrayIcon);
  s.hideInFullScreen = boolOr(store, kHideInFullScreenKey, s.hideInFullScreen);
  const QVariant n = store.value(QString::fromLatin1(kNotificationsKey));
  if (n.typeId() == QMetaType::QString) {
    for (Notifications c : {Notifications::off, Notifications::whenHidden, Notifications::always}) {
      if (n.toString() == notificationsName(c)) s.notifications = c;
    }
  }
  const QVariant screens = store.value(QString::fromLatin1(kDisabledScreensKey));
  if (screens.typeId() == QMetaType::QVariantList) {
    for (const QVariant& v : screens.toList()) {
      if (v.typeId() == QMetaType::QString && !v.toString().isEmpty()) s.disabledScreens << v.toString();
    }
  }
  return s;
}

}  // namespace tovlin
