#pragma once
// How big the notch of one screen is. No Linux interface reports a camera
// housing, so every screen gets the placeholder rule unless the user gave the
// real size of a notched panel in the settings.

#include <QMap>
#include <QRect>
#include <QString>

#include <optional>

namespace tovlin {

class SettingsStore;

struct NotchSize {
  double width = 8;
  double height = 24;
  friend bool operator==(const NotchSize&, const NotchSize&) = default;
};

// What the user can set about notches, read once from the settings.
struct NotchPreferences {
  // Height used when the work area leaves no top bar to measure.
  double statusBarThickness = 24;
  // Real notch sizes by screen name (QScreen::name()).
  QMap<QString, NotchSize> overrides;

  // Keys: "statusBarThickness" (number) and "notchOverrides", a map from screen
  // name to {"width": number, "height": number}. Malformed entries are ignored.
  static NotchPreferences load(const SettingsStore& store);
};

// The notch of a screen with logical `geometry` and `available` geometry
// (top-left origin): width 8, height = the strip above the work area, or the
// status bar thickness when there is none. An override for `screenName` wins.
NotchSize measureNotch(const QString& screenName, const QRect& geometry, const QRect& available,
                       const NotchPreferences& prefs);

}  // namespace tovlin
