#include "app/notch_size.h"

#include "app/settings_store.h"

#include <QVariantMap>

#include <cmath>

namespace tovlin {

namespace {

std::optional<double> positiveNumber(const QVariant& v) {
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d) || d <= 0) return std::nullopt;
  return d;
}

bool isNumber(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::Float:
      return true;
    default:
      return false;
  }
}

}  // namespace

NotchPreferences NotchPreferences::load(const SettingsStore& store) {
  NotchPreferences p;
  const QVariant thickness = store.value("statusBarThickness");
  if (isNumber(thickness)) {
    if (auto d = positiveNumber(thickness)) p.statusBarThickness = *d;
  }
  const QVariantMap map = store.value("notchOverrides").toMap();
  for (auto it = map.cbegin(); it != map.cend(); ++it) {
    const QVariantMap entry = it.value().toMap();
    const QVariant w = entry.value("width");
    const QVariant h = entry.value("height");
    if (!isNumber(w) || !isNumber(h)) continue;
    const auto pw = positiveNumber(w);
    const auto ph = positiveNumber(h);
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
  s.height = bar > 0 ? bar : prefs.statusBarThickness;
  return s;
}

}  // namespace tovlin
