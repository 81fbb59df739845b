#pragma once
// The data-rich match card, drawn in three modes from one record: in the
// opened notch (DI), as the phone's lock-screen card, and as a home-screen
// widget. Sections live in card_sections.h; this is the frame that picks
// them per layout (A-E), the background and glows, the clip and the DI frame.

#include "card/card_environment.h"
#include "match/fenwa_props_bridge.h"
#include "ui/view.h"

#include <QImage>

#include <optional>

namespace tovlin {

struct FenwaExpoLockScreen {
  FenwaPropsBridge p;
  bool isDI = true;
  bool forHomeWidget = false;
  // Home widget: logos fetched before rendering, used before any download.
  std::optional<QImage> homeWidgetLocalLogo;
  std::optional<QImage> homeWidgetVisitorLogo;
  // Home widget seams the widget support fills; empty: nothing is drawn there.
  // The refresh button ends the status row. The lock-screen updates pill is
  // layout D's bottom element before the start; pass it only when the pill is
  // offered (the fixture has an id and can be scheduled).
  ui::View refreshButton;
  ui::View updatesPill;

  // DI mode without home-widget inputs: the card the opened notch shows.
  static FenwaExpoLockScreen forNotch(const FenwaPropsBridge& p);

  // Reads the colour scheme, the three card values, `fenwaDIHugContent`, the
  // widget rendering mode and the local time context from the environment.
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value

  // Two soft team-coloured glows at the left and right edges; the opened notch's background.
  ui::View sideGlows() const;
};

}  // namespace tovlin
