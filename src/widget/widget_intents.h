#pragma once
// The widget's three actions. Each `perform` always succeeds: file problems
// are logged, never reported.

#include "widget/fenwa_team_entity.h"

#include <QString>

#include <optional>

namespace tovlin {

class WidgetConfiguration;

// "Team": stores the chosen team as the widget's configuration and asks the
// widgets to reload so a running one switches at once.
struct SelectTeamIntent {
  static constexpr char kTitle[] = "Team";
  FenwaTeamEntity team;
  void perform(WidgetConfiguration& configuration) const;
};

// "Refresh": asks every widget of kind "FenwaTeamWidgetConfigurable" to reload.
struct RefreshFavouriteTeamWidgetIntent {
  static constexpr char kTitle[] = "Refresh";
  void perform() const;
};

// "Toggle Lock Screen Updates": queue the toggle for the phone app, show the
// new state in the followed file at once, then ask the widgets to reload.
struct ToggleWidgetFollowIntent {
  static constexpr char kTitle[] = "Toggle Lock Screen Updates";
  qint64 fixtureId = 0;
  bool shouldFollow = false;
  std::optional<QString> localCode = std::nullopt;
  std::optional<QString> visitorCode = std::nullopt;
  std::optional<QString> startingAtRaw = std::nullopt;
  void perform() const;
};

}  // namespace tovlin
