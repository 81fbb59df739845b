#pragma once
// A team's logo above its display code.

#include "ui/view.h"

#include <QString>

#include <optional>

namespace tovlin {

struct LATeamLockUp {
  QString code;
  std::optional<QString> imagePath;

  // 32 in the compact form (LiveActivityCompactKey), else 44.
  static qreal logoSize(bool compact) { return compact ? 32 : 44; }
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

// A tinted circle with the code's first three characters.
ui::View laTeamMonogram(const QString& code);

}  // namespace tovlin
