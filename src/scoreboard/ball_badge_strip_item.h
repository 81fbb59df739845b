#pragma once

#include "scoreboard/ball_by_ball_value_type.h"

#include <QList>
#include <QString>

#include <optional>

namespace tovlin {

// One ball of a badge strip; `id` is its 0-based place in the over.
struct BallBadgeStripItem {
  int id = 0;
  BallByBallValueType type = BallByBallValueType::run0;
  std::optional<QString> displayTextOverride;
  bool operator==(const BallBadgeStripItem&) const = default;
};

// One item per label, classified by ballTypeAndOverride, ids in label order.
QList<BallBadgeStripItem> ballBadgeStripItems(const QList<QString>& labels);

}  // namespace tovlin
