/*
 * Defines the two score block sizes, a list for iterating over them, and their text form, where
 * whatever is not large reads "Default".
 */
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace tovlin {

enum class ScoreBlockSize { defaultSize, large };  // "default" is a keyword

inline constexpr std::array<ScoreBlockSize, 2> kAllScoreBlockSizes = {ScoreBlockSize::defaultSize,
                                                                      ScoreBlockSize::large};

inline QString rawValue(ScoreBlockSize s) {
  return s == ScoreBlockSize::large ? QStringLiteral("Large") : QStringLiteral("Default");
}

}  // namespace tovlin
