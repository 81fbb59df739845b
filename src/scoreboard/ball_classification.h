#pragma once
// The backend's per-ball labels as badge types. Case-sensitive on purpose:
// here leg-byes and byes are "lb" and "b"; the square markers (ball_fill.h)
// use "LB" and "B".

#include "scoreboard/ball_by_ball_value_type.h"

#include <QString>

#include <optional>

namespace tovlin {

struct BallTypeAndOverride {
  BallByBallValueType type;
  std::optional<QString> displayTextOverride;
  bool operator==(const BallTypeAndOverride&) const = default;
};

BallTypeAndOverride ballTypeAndOverride(const QString& label);

}  // namespace tovlin
