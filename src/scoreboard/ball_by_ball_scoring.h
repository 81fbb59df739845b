#pragma once
// One ball of the current over as a small rounded badge.

#include "scoreboard/ball_by_ball_scoring_size.h"
#include "scoreboard/ball_by_ball_value_type.h"
#include "ui/view.h"

#include <QString>

#include <optional>

namespace tovlin {

struct BallByBallScoring {
  BallByBallValueType type = BallByBallValueType::run0;
  BallByBallScoringSize size = BallByBallScoringSize::s;
  // Replaces the default text; also gives the injury and review badges a text instead of their icon.
  std::optional<QString> displayTextOverride;

  std::optional<QString> resolvedDisplayText() const;
  // At least a square of the badge height; grows sideways with the text and never compresses.
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

}  // namespace tovlin
