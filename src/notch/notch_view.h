#pragma once
// The content of one screen's notch panel: a black shape hanging from the top
// edge around the camera notch. Closed, its two wings show the shown game's
// compact score; opened (hover, click or a moment) it grows into a 400-point
// card with the match area and the strip of the other live games.

#include "backend/live_game.h"
#include "match/fenwa_props_bridge.h"
#include "notch/notch_metrics.h"
#include "ui/spring.h"
#include "ui/view.h"

#include <QDateTime>
#include <QList>
#include <QPointF>

#include <functional>
#include <optional>

namespace tovlin {

class NotchModel;

// What every notch draws from the shared model.
struct NotchViewState {
  std::optional<FenwaPropsBridge> props;
  bool islandUnavailable = false;
  bool momentShowing = false;
  bool opensOnClick = false;
  std::optional<LiveGame> shown;
  QList<LiveGame> others;
  // "Updated 2 min ago" once the shown game's refreshes have failed for a
  // while (the wings dim, the card says it); empty while the data is fresh.
  QString staleNote{};

  bool operator==(const NotchViewState&) const = default;

  // `now` decides staleness; the current time unless a test gives one.
  static NotchViewState of(const NotchModel& model, const QDateTime& now = QDateTime::currentDateTimeUtc());
};

struct NotchView {
  NotchViewState state;
  // This screen's notch and whether the user opened it.
  double notchWidth = 8;
  double notchHeight = 24;
  bool open = false;

  // The panel carries these out; the view only asks.
  std::function<void(bool open)> setOpen;
  std::function<void(qint64 fixtureId)> pin;
  std::function<void(QPointF globalPos)> showMenu;

  // How much the wings dim while the shown game's data is stale.
  static constexpr qreal kStaleOpacity = 0.45;
  static constexpr ui::Spring kSpring{0.42, 0.82};
  // The id of the notch shape in the laid-out tree: the panel's input region.
  static const QString kShapeId;

  bool expanded() const { return open || state.momentShowing; }

  // Closed, its ideal height is the closed shape's: the layout measures the
  // wings' fonts with its own measurer.
  ui::View body() const;
  operator ui::View() const { return body(); }  // NOLINT: a view value

  // The pieces: the wings in the closed shape's size, and the opened card.
  ui::View compactRow(QSizeF closed) const;
  ui::View expandedCard() const;
};

}  // namespace tovlin
