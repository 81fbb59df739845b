#pragma once
// Whether the desktop is light or dark, and when that changes: the
// freedesktop appearance setting (Settings portal on the session bus) when a
// desktop offers it, else the lightness of the application palette.

#include "design/semantic_color.h"

#include <QObject>
#include <QDBusVariant>
#include <QVariant>

#include <optional>

namespace tovlin {

class DesktopColorScheme : public QObject {
  Q_OBJECT
 public:
  explicit DesktopColorScheme(QObject* parent = nullptr);

  ColorScheme scheme() const { return scheme_; }

  // The portal's "color-scheme" value: 1 prefers dark, 2 prefers light, 0 none.
  static std::optional<ColorScheme> fromPortalValue(const QVariant& value);

 signals:
  void changed(tovlin::ColorScheme scheme);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void portalSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

 private:
  void finish();
  void set(ColorScheme s);
  ColorScheme fromPalette() const;

  std::optional<ColorScheme> portal_;
  ColorScheme scheme_ = ColorScheme::dark;
};

}  // namespace tovlin
