#pragma once
// One wing of the closed notch: a team's score over its overs, with the
// team's logo on the outer side.

#include "ui/view.h"

#include <QString>

#include <optional>

namespace tovlin {

struct DICompactPill {
  QString code;
  std::optional<QString> imagePath;
  std::optional<QString> score;
  std::optional<QString> overs;  // may come wrapped in parentheses
  bool leading = true;           // the left wing: logo on the left

  // "-" for a missing or empty score.
  QString scoreText() const;
  // Overs without parentheses; empty when absent.
  QString oversText() const;
  // Ids inside: "logo", "score", "overs".
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value
};

inline constexpr qreal kCompactLogoSize = 22;

// A circle in the team's dark primary colour with the code's first character.
ui::View compactMonogram(const QString& code);

}  // namespace tovlin
