#pragma once
// What the closed notch's two wings and the expanded chooser read: sides,
// batting side, multi-day figure and the two presentation switches.

#include "match/fenwa_props_bridge.h"
#include "match/test_state.h"

#include <QString>

#include <optional>

namespace tovlin {

struct FenwaDIParts {
  QString leftCode;
  QString rightCode;
  std::optional<QString> leftScore;
  std::optional<QString> leftOvers;
  std::optional<QString> rightScore;
  std::optional<QString> rightOvers;
  std::optional<QString> leftImagePath;
  std::optional<QString> rightImagePath;
  QString battingCode;
  std::optional<QString> battingImagePath;
  std::optional<QString> activeScore;
  std::optional<QString> activeOvers;
  std::optional<TestStateWordNumber> testState;
  bool useTestCompact = false;
  bool useDataRich = false;

  explicit FenwaDIParts(const FenwaPropsBridge& p);
  bool operator==(const FenwaDIParts&) const = default;
  QJsonObject toJson() const;
};

}  // namespace tovlin
