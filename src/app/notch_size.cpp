/*
 * Turns stored settings into preferences and picks a notch size from them: a per-screen override
 * first, then the gap above the work area, then the configured bar thickness.
 */
#include "app/notch_size.h"

#include "settings/setting_keys.h"

#include <QVariantMap>

#include <cmath>

namespace tovlin {

namespace {

std::optional<double> positive(std::optional<double> d) {
  if (!d || !std::isfinite(*d) || *d <= 0) return std::nullopt;
  return d;
}

}  // namespace

NotchPreferences NotchPreferences::load(const SettingsStore& store) {
  NotchPreferences p;
  if (auto d = positive(store.get(setting::statusBarThickness))) p.statusBarThickness = *d;
  const QVariantMap map = store.get(setting::notchOverrides);
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    const QVariantMap entry = it.value().toMap();
    const auto pw = positive(storedAs<double>(entry.value("width")));
    const auto ph = positive(storedAs<double>(entry.value("height")));
    // Both sides must be finite and above zero, so an entry with only a width is dropped whole and
    // that screen is measured instead.
    if (pw && ph) p.overrides.insert(it.key(), NotchSize{*pw, *ph});
  }
  return p;
}

NotchSize measureNotch(const QString& screenName, const QRect& geometry, const QRect& available,
                       const NotchPreferences& prefs) {
  if (auto it = prefs.overrides.constFind(screenName); it != prefs.overrides.cend()) return *it;
  NotchSize s;
  s.width = 8;
  const double bar = double(available.top()) - double(geometry.top());
  // A screen top of 0 and a work area top of 32 give 32; equal tops give 0, so the thickness is
  // used.
  s.height = bar > 0 ? bar : prefs.statusBarThickness;
  return s;
}

}  // namespace tovlin
