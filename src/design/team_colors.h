#pragma once
// A team's primary colour: backend colour first, then the hundred-ball table,
// then the built-in table, with a guard against codes two teams share.

#include "design/color.h"

#include <QString>

#include <optional>

namespace tovlin {

// "#RRGGBB" or "RRGGBB" (trimmed) as an opaque colour; none for anything else.
std::optional<QColor> laColorFromHex(const std::optional<QString>& hex);

// Whether the built-in colour of a colliding code belongs to another team.
bool laIsWrongTeamForCode(const QString& code, std::optional<qint64> id);

// Clear when unknown.
ui::DynamicColor liveActivityTeamPrimary(const QString& code);

}  // namespace tovlin
