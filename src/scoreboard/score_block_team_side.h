#pragma once
// Which side of the centre a score block stands on; its content leans towards the centre.

#include "ui/geometry.h"

#include <QString>

#include <array>
#include <optional>

namespace tovlin {

enum class ScoreBlockTeamSide { left, right };

inline constexpr std::array<ScoreBlockTeamSide, 2> kAllScoreBlockTeamSides = {ScoreBlockTeamSide::left,
                                                                             ScoreBlockTeamSide::right};

QString rawValue(ScoreBlockTeamSide side);  // "Left", "Right"
std::optional<ScoreBlockTeamSide> scoreBlockTeamSide(const QString& raw);

// A left block hugs its trailing edge, a right block its leading edge.
constexpr ui::HAlign huggingEdge(ScoreBlockTeamSide side) {
  return side == ScoreBlockTeamSide::right ? ui::HAlign::Leading : ui::HAlign::Trailing;
}

}  // namespace tovlin
