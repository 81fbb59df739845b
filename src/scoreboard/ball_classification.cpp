/*
 * Sorts a ball label into a badge type, plus the label itself as override where the type's default
 * text would lose detail.
 */
#include "scoreboard/ball_classification.h"

namespace tovlin {

BallTypeAndOverride ballTypeAndOverride(const QString& label) {
  using T = BallByBallValueType;
  // Relies on run0 to run6 being consecutive enumerators: "4" gives run0 + 4, which is run4.
  if (label.size() == 1 && label.at(0) >= QLatin1Char('0') && label.at(0) <= QLatin1Char('6'))
    return {T(int(T::run0) + (label.at(0).unicode() - u'0')), std::nullopt};
  if (label == u"W") return {T::wicket, std::nullopt};
  if (label.startsWith(u"W+")) return {T::wicket, label};
  // Wickets have already returned, so "W+1b" never gets here.
  const bool extra = label == u"Wd" || label.startsWith(u"Wd+") || label == u"Nb" || label.startsWith(u"Nb+") ||
                     label.endsWith(u"lb") || (label.endsWith(u"b") && !label.startsWith(u"Nb"));
  if (extra) return {T::extras, label};
  // Unknown labels (7, 10, "") keep their text on a dot-ball badge.
  return {T::run0, label};
}

}  // namespace tovlin
