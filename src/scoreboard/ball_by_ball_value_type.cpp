/*
 * Holds the raw name and default text of each badge type in one switch. rawValue and
 * defaultDisplayText each read one column of it, and ballByBallValueType searches the same rows
 * backwards, so both directions agree on the spelling.
 */
#include "scoreboard/ball_by_ball_value_type.h"

namespace tovlin {

namespace {

struct Row {
  const char* raw;
  const char* text;  // nullptr: shown as an icon
};

constexpr Row rowOf(BallByBallValueType t) {
  switch (t) {
    case BallByBallValueType::run0: return {"0", "0"};
    case BallByBallValueType::run1: return {"1", "1"};
    case BallByBallValueType::run2: return {"2", "2"};
    case BallByBallValueType::run3: return {"3", "3"};
    case BallByBallValueType::run4: return {"4", "4"};
    case BallByBallValueType::run5: return {"5", "5"};
    case BallByBallValueType::run6: return {"6", "6"};
    case BallByBallValueType::wicket: return {"Wicket", "W"};
    case BallByBallValueType::extras: return {"Extras", "Wd"};
    case BallByBallValueType::milestone: return {"Milestone", "100"};
    case BallByBallValueType::injury: return {"Injury", nullptr};
    case BallByBallValueType::drs: return {"DRS", nullptr};
  }
  // Reached only by a value outside the enumerators, which then reads as run0.
  return {"0", "0"};
}

}  // namespace

QString rawValue(BallByBallValueType t) { return QString::fromLatin1(rowOf(t).raw); }

std::optional<BallByBallValueType> ballByBallValueType(const QString& raw) {
  // Only types listed in kAllBallByBallValueTypes can be found; a type with a row but no entry
  // there would convert to text and never back.
  for (const BallByBallValueType t : kAllBallByBallValueTypes)
    if (raw == QLatin1StringView(rowOf(t).raw)) return t;
  return std::nullopt;
}

std::optional<QString> defaultDisplayText(BallByBallValueType t) {
  const char* text = rowOf(t).text;
  if (!text) return std::nullopt;
  return QString::fromLatin1(text);
}

std::optional<QString> resolvedDisplayText(BallByBallValueType t, const std::optional<QString>& displayTextOverride) {
  // Only presence counts: an override holding an empty string still wins over the default.
  return displayTextOverride ? displayTextOverride : defaultDisplayText(t);
}

}  // namespace tovlin
