#pragma once
// The badge vocabulary of one ball.

#include <QString>

#include <array>
#include <optional>

namespace tovlin {

enum class BallByBallValueType { run0, run1, run2, run3, run4, run5, run6, wicket, extras, milestone, injury, drs };

inline constexpr std::array<BallByBallValueType, 12> kAllBallByBallValueTypes = {
    BallByBallValueType::run0,   BallByBallValueType::run1,   BallByBallValueType::run2,      BallByBallValueType::run3,
    BallByBallValueType::run4,   BallByBallValueType::run5,   BallByBallValueType::run6,      BallByBallValueType::wicket,
    BallByBallValueType::extras, BallByBallValueType::milestone, BallByBallValueType::injury, BallByBallValueType::drs};

// "0".."6", "Wicket", "Extras", "Milestone", "Injury", "DRS"; also the identity.
QString rawValue(BallByBallValueType t);
// Exact match of a raw value; none for anything else.
std::optional<BallByBallValueType> ballByBallValueType(const QString& raw);
// "0".."6", "W", "Wd", "100"; none for injury and drs, which show an icon.
std::optional<QString> defaultDisplayText(BallByBallValueType t);

// The override when present, else the default text.
std::optional<QString> resolvedDisplayText(BallByBallValueType t, const std::optional<QString>& displayTextOverride);

}  // namespace tovlin
