/*
 * Fills in the playing numbers for a format and writes ball counts as overs by integer division.
 */
#include "server/match_format.h"

namespace tovlin::server {

MatchFormat MatchFormat::of(FormatKind kind, const QString& matchType) {
  MatchFormat f;
  f.kind = kind;
  f.matchType = matchType;
  switch (kind) {
    // In the limited formats a bowler's quota is a fifth of the innings, here 24 of 120.
    case FormatKind::T20: f.ballsPerOver = 6; f.inningsBalls = 120; f.inningsPerSide = 1; f.bowlerQuotaBalls = 24; break;
    case FormatKind::ODI: f.ballsPerOver = 6; f.inningsBalls = 300; f.inningsPerSide = 1; f.bowlerQuotaBalls = 60; break;
    // Zero innings balls makes limitedOvers() false, which selects the engine's multi-day paths.
    case FormatKind::Test: f.ballsPerOver = 6; f.inningsBalls = 0; f.inningsPerSide = 2; f.bowlerQuotaBalls = 0; break;
    case FormatKind::Hundred: f.ballsPerOver = 5; f.inningsBalls = 100; f.inningsPerSide = 1; f.bowlerQuotaBalls = 20; break;
  }
  return f;
}

QString MatchFormat::oversText(int legalBalls) const {
  if (kind == FormatKind::Hundred) return QString::number(legalBalls);
  // The part after the point counts balls: 98 gives 16 and 2, "16.2".
  return QStringLiteral("%1.%2").arg(legalBalls / ballsPerOver).arg(legalBalls % ballsPerOver);
}

QString MatchFormat::bowlerOversText(int balls) const {
  // Overs here even in the hundred-ball format, where 20 balls read "4.0".
  return QStringLiteral("%1.%2").arg(balls / ballsPerOver).arg(balls % ballsPerOver);
}

}  // namespace tovlin::server
