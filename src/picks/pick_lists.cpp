/*
 * Builds the sections shown on the two tabs from the picks, the catalogue and the search. Each
 * list opens with the picks, which the search does not filter, and goes on with the catalogue.
 * Picked teams are left out of the catalogue part, while picked leagues stay in it and carry their
 * mark. The functions keep no state, so each change calls for a fresh list.
 */
#include "picks/pick_lists.h"

#include <QSet>

namespace tovlin {

namespace {

const QString kLoading = QStringLiteral("Loading…");

PickRow teamRow(const PickTeam& team, bool picked) {
  return PickRow{team.name, teamSubtitle(team), team.imageUrl, picked, team, {}};
}

PickRow leagueRow(const PickLeague& league, bool picked) {
  return PickRow{league.label, {}, league.logoUrl, picked, league, {}};
}

template <class T>
QSet<qint64> idsOf(const QList<T>& items) {
  QSet<qint64> ids;
  for (const T& item : items) ids.insert(item.id);
  return ids;
}

}  // namespace

// Code "ABC" with gender "women" gives "ABC · Women"; with neither part the result is empty, which
// a row treats as no subtitle.
QString teamSubtitle(const PickTeam& team) {
  QStringList parts;
  // An empty code would leave a dangling separator in front of "Women".
  if (team.code && !team.code->isEmpty()) parts << *team.code;
  if (team.gender == QStringLiteral("women")) parts << QStringLiteral("Women");
  return parts.join(QStringLiteral(" · "));
}

QString competitionsSubtitle(qsizetype count) {
  return QStringLiteral("%1 competition%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QList<PickRowSection> teamList(const QList<PickTeam>& picked, const QList<PickTeam>& catalogue,
                               const PickSearch& search) {
  QList<PickRowSection> out;
  if (!picked.isEmpty()) {
    PickRowSection mine{QStringLiteral("Your teams"), {}};
    for (const PickTeam& t : picked) mine.rows << teamRow(t, true);
    out << mine;
  }
  const QSet<qint64> pickedIds = idsOf(picked);
  // The title depends on the unfiltered catalogue, so a search without hits shows an empty "All
  // teams" and not "Loading…".
  PickRowSection all{catalogue.isEmpty() ? kLoading : QStringLiteral("All teams"), {}};
  for (const PickTeam& t : catalogue) {
    if (pickedIds.contains(t.id)) continue;
    // Name or code may match. A missing code counts as empty text, which cannot contain a query.
    if (search.searching() && !search.matches(t.name) && !search.matches(t.code.value_or(QString()))) continue;
    all.rows << teamRow(t, false);
  }
  out << all;
  return out;
}

QList<PickRowSection> leagueList(const QList<PickLeague>& picked, const QList<PickSection>& sections,
                                 const PickSearch& search) {
  QList<PickRowSection> out;
  if (!picked.isEmpty()) {
    PickRowSection mine{QStringLiteral("Your leagues"), {}};
    for (const PickLeague& l : picked) mine.rows << leagueRow(l, true);
    out << mine;
  }
  const QSet<qint64> pickedIds = idsOf(picked);
  if (sections.isEmpty()) {
    out << PickRowSection{kLoading, {}};
    return out;
  }
  if (search.searching()) {
    PickRowSection results{QStringLiteral("Results"), {}};
    // A league can turn up in several sections or again as a child; by id, only its first match is
    // listed.
    QSet<qint64> kept;
    const auto consider = [&](const PickLeague& l) {
      if (kept.contains(l.id) || !search.matches(l.label)) return;
      kept.insert(l.id);
      results.rows << leagueRow(l, pickedIds.contains(l.id));
    };
    // Groups are flattened here: a child is considered even when its parent's label does not
    // match, so it can be found without opening anything.
    for (const PickSection& s : sections) {
      for (const PickLeague& l : s.leagues) {
        consider(l);
        for (const PickLeague& child : l.children.value_or(QList<PickLeague>{})) consider(child);
      }
    }
    out << results;
    return out;
  }
  for (const PickSection& s : sections) {
    PickRowSection section{s.title, {}};
    for (const PickLeague& l : s.leagues) {
      PickRow row = leagueRow(l, pickedIds.contains(l.id));
      // An empty child list makes a plain row, the same as a missing one. Only one level of
      // children is taken over, which is as deep as the model's ids reach.
      if (l.children && !l.children->isEmpty()) {
        row.subtitle = competitionsSubtitle(l.children->size());
        for (const PickLeague& child : *l.children) row.children << leagueRow(child, pickedIds.contains(child.id));
      }
      section.rows << row;
    }
    out << section;
  }
  return out;
}

}  // namespace tovlin
