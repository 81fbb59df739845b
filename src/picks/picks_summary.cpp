/*
 * Builds the footer line from two counts: 1 and 2 give "1 team · 2 leagues — their games show
 * first.", while 0 and 0 give a fixed text.
 */
#include "picks/picks_summary.h"

namespace tovlin {

QString picksSummary(qsizetype pickedTeams, qsizetype pickedLeagues) {
  if (pickedTeams == 0 && pickedLeagues == 0) {
    return QStringLiteral("No picks — the notch shows every live game in Discover's order.");
  }
  const auto plural = [](qsizetype n) { return n == 1 ? QString() : QStringLiteral("s"); };
  return QStringLiteral("%1 team%2 · %3 league%4 — their games show first.")
      .arg(pickedTeams)
      .arg(plural(pickedTeams))
      .arg(pickedLeagues)
      .arg(plural(pickedLeagues));
}

}  // namespace tovlin
