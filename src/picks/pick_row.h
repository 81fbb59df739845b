#pragma once
// One row of the picks window's lists, and a titled section of rows. Built by
// the rules in pick_lists.h, shown by PickListModel.

#include "backend/pick_league.h"
#include "backend/pick_team.h"

#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace tovlin {

struct PickRow {
  QString title;
  QString subtitle;  // empty: none
  std::optional<QString> imageUrl;
  bool picked = false;
  // What toggling the row hands to Picks.
  std::variant<PickTeam, PickLeague> pick;
  // Not empty: the row heads a collapsible group of these.
  QList<PickRow> children;

  bool isTeam() const { return pick.index() == 0; }
  qint64 id() const { return isTeam() ? std::get<PickTeam>(pick).id : std::get<PickLeague>(pick).id; }
};

struct PickRowSection {
  QString title;
  QList<PickRow> rows;
};

}  // namespace tovlin
