#pragma once
// Which team the live-activity score row draws on each side: the side that
// batted first goes left when it is known.

#include "match/fenwa_live_activity_attributes.h"

#include <QList>
#include <QString>

#include <optional>

namespace tovlin {

struct ScoreRowSide {
  QString code;
  std::optional<QString> imagePath;
  std::optional<QString> score;
  std::optional<QString> overs;
  std::optional<QList<FenwaLiveActivityAttributes::SuperOverScoreLine>> lines;

  bool hasLines() const { return lines && !lines->isEmpty(); }
  bool operator==(const ScoreRowSide&) const = default;
};

struct ScoreRowSides {
  ScoreRowSide left;
  ScoreRowSide right;
  bool visitorOnLeft = false;
  // A super over is on, or either side has super-over lines.
  bool showsSuperOverLayout = false;

  ScoreRowSides(const FenwaLiveActivityAttributes& a, const FenwaLiveActivityAttributes::ContentState& s);
};

}  // namespace tovlin
