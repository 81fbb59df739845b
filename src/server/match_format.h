#pragma once
// The playing rules of one match format.

#include <QString>

namespace tovlin::server {

enum class FormatKind { T20, ODI, Test, Hundred };

struct MatchFormat {
  FormatKind kind = FormatKind::T20;
  QString matchType;         // as the feed names it
  int ballsPerOver = 6;      // five-ball sets in the hundred-ball format
  int inningsBalls = 120;    // legal balls per innings; 0 for no limit
  int inningsPerSide = 1;
  int bowlerQuotaBalls = 24; // 0 for no limit

  static MatchFormat of(FormatKind kind, const QString& matchType);
  bool limitedOvers() const { return inningsBalls > 0; }
  // The overs text a feed writes: "16.2", or a ball count in the hundred-ball format.
  QString oversText(int legalBalls) const;
  // A bowler's overs as figures write them.
  QString bowlerOversText(int balls) const;
};

}  // namespace tovlin::server
