/*
 * Classifies each ball label into a strip item whose id is the loop index, so that repeated labels
 * still give distinct items.
 */
#include "scoreboard/ball_badge_strip_item.h"

#include "scoreboard/ball_classification.h"

namespace tovlin {

QList<BallBadgeStripItem> ballBadgeStripItems(const QList<QString>& labels) {
  QList<BallBadgeStripItem> items;
  items.reserve(labels.size());
  for (qsizetype i = 0; i < labels.size(); ++i) {
    auto [type, text] = ballTypeAndOverride(labels.at(i));
    items.append({int(i), type, std::move(text)});
  }
  return items;
}

}  // namespace tovlin
