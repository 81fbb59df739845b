#pragma once
// The desktop team widget's own configuration: the chosen team and where its
// window sits. Several processes use it (the CLI's `widget select`, the
// widget window), so every read is fresh and every change re-reads and
// merges the file under its lock.

#include "widget/fenwa_team_entity.h"

#include <QPoint>
#include <QString>

#include <optional>

namespace tovlin {

class WidgetConfiguration {
 public:
  // `$XDG_CONFIG_HOME/tovlin/TovlinNotch.widget.json`.
  static QString defaultPath();

  explicit WidgetConfiguration(QString path = defaultPath());

  std::optional<FenwaTeamEntity> team() const;
  void setTeam(const FenwaTeamEntity& team);

  std::optional<QPoint> position() const;
  void setPosition(QPoint topLeft);

  const QString& path() const { return path_; }

 private:
  QString path_;
};

}  // namespace tovlin
