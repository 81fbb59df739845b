#pragma once
// Whether the desktop is light or dark, and when that changes: the
// freedesktop appearance setting (Settings portal on the session bus) when a
// desktop offers it, else the lightness of the application palette.

#include "design/color.h"

#include <QObject>
#include <QDBusVariant>
#include <QVariant>

#include <optional>

namespace tovlin {

class DesktopColorScheme : public QObject {
  Q_OBJECT
 public:
  explicit DesktopColorScheme(QObject* parent = nullptr);

  ui::ColorScheme scheme() const { return scheme_; }

  // The portal's "color-scheme" value: 1 prefers dark, 2 prefers light, 0 none.
  static std::optional<ui::ColorScheme> fromPortalValue(const QVariant& value);

 signals:
  void changed(tovlin::ui::ColorScheme scheme);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void portalSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

 private:
  void finish();
  void set(ui::ColorScheme s);
  ui::ColorScheme fromPalette() const;

  std::optional<ui::ColorScheme> portal_;
  ui::ColorScheme scheme_ = ui::ColorScheme::Dark;
};

}  // namespace tovlin
