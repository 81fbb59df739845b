#pragma once
// Which team a two-sided view draws on the left: the side that batted first
// when it is known, else the home side.

#include <QString>

#include <optional>

namespace tovlin {

// Exact, case-sensitive match of the codes; an empty code is unknown.
bool visitorOnLeft(const std::optional<QString>& battingFirstTeamCode, const QString& visitorCode);

}  // namespace tovlin
