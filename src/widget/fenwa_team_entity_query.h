#pragma once
// Resolves, suggests and searches teams for the widget's team picker. Cached
// rows come from the shared teams cache; the rest from the backend's
// team-picker procedure, and what it returns is cached. Never fails: problems
// give a shorter list and a line in the shared debug log.

#include "widget/fenwa_team_entity.h"
#include "widget/widget_backend.h"

#include <QCoroTask>
#include <QList>

namespace tovlin {

class FenwaTeamEntityQuery {
 public:
  // Favourites beyond this many are ignored.
  static constexpr qsizetype kMaxFavourites = 500;

  // `teamImageHost`: scheme and host of the default suggestion's logo.
  FenwaTeamEntityQuery(WidgetBackend backend, QString teamImageHost);

  // Cached entities (and the −1 placeholder) in request order, then the
  // fetched ones in the backend's order; unknown ids are left out.
  QCoro::Task<QList<FenwaTeamEntity>> entitiesFor(QList<qint64> ids) const;
  // India first, then the signed-in user's favourite teams.
  QCoro::Task<QList<FenwaTeamEntity>> suggestedEntities() const;
  // The backend's matches for the trimmed text; blank text asks for its default list.
  QCoro::Task<QList<FenwaTeamEntity>> entitiesMatching(QString text) const;

  FenwaTeamEntity defaultSuggestion() const { return FenwaTeamEntity::defaultSuggestion(teamImageHost_); }

 private:
  WidgetBackend backend_;
  QString teamImageHost_;
};

// "[10, -1]", the form of the query's log lines.
QString idListText(const QList<qint64>& ids);

}  // namespace tovlin
