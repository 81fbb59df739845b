#pragma once
// Every setting the programs keep, one typed key each: its name in the store and
// the value it reads as when absent or stored with another type. Code reads and
// writes settings only through these keys (`SettingsStore::get` / `set`); a new
// setting is one line here.

#include "settings/settings_store.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace tovlin::setting {

// The notch: whether a click opens it, and the game pinned to it.
inline const SettingKey<bool> opensOnClick{"opensOnClick", false};
inline const SettingKey<std::optional<qint64>> pinnedId{"pinnedId", std::nullopt};

// The picks: the stored lists (compact JSON bytes) and the former format, read once.
inline const SettingKey<std::optional<QByteArray>> picks{"picks.v2", std::nullopt};
inline const SettingKey<QVariant> formerPicks{"picks.v1", QVariant()};

// The desktop: login item set up once, notch sizes the user measured, where
// updates and the companion app's store page are.
inline const SettingKey<bool> loginItemConfigured{"loginItemConfigured", false};
inline const SettingKey<std::optional<double>> statusBarThickness{"statusBarThickness", std::nullopt};
inline const SettingKey<QVariantMap> notchOverrides{"notchOverrides", QVariantMap()};
inline const SettingKey<QString> updateFeedUrl{"updateFeedURL", QString()};
inline const SettingKey<QString> storePageUrl{"storePageURL", QString()};

// The app as a desktop citizen (the settings window writes them): its tray
// icon, hiding in full screen, notifications ("off", "whenHidden" or
// "always") and the names of the screens that get no notch.
inline const SettingKey<bool> showTrayIcon{"showTrayIcon", true};
inline const SettingKey<bool> hideInFullScreen{"hideInFullScreen", true};
inline const SettingKey<QString> notifications{"notifications", QStringLiteral("whenHidden")};
inline const SettingKey<QVariantList> disabledScreens{"disabledScreens", QVariantList()};

// Set once the former settings domain was copied (its presence counts, not its value).
inline const SettingKey<bool> migratedFromNotchId{"migratedFromNotchId", false};

// The widget's own store: the chosen team and where its window was.
inline const SettingKey<QVariantMap> widgetTeam{"team", QVariantMap()};
inline const SettingKey<QVariantList> widgetPosition{"windowPosition", QVariantList()};

}  // namespace tovlin::setting
