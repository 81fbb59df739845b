#pragma once
// One entry of the opened notch's strip of other live games: both crests, the
// match-up with a red live dot, and the subtitle. Pressing it calls `onPress`.

#include "backend/live_game.h"
#include "ui/view.h"

#include <functional>
#include <optional>

namespace tovlin {

struct LiveGamePill {
  LiveGame game;
  std::function<void()> onPress;

  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value

  // One side's crest in a 24-point square: the image at `url` once loaded,
  // the first three characters of `code` until then and without a usable URL.
  static ui::View crest(const std::optional<QString>& url, const QString& code);
};

}  // namespace tovlin
