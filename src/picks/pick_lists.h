#pragma once
// What the two tabs of the picks window list: the user's picks on top, then
// the catalogue from the picker reply, filtered by the search.

#include "picks/pick_row.h"
#include "picks/pick_search.h"
#include "backend/pick_section.h"

namespace tovlin {

// "Your teams" (when any, never filtered), then "All teams" — or "Loading…"
// while the catalogue is empty — without the picked ones.
QList<PickRowSection> teamList(const QList<PickTeam>& picked, const QList<PickTeam>& catalogue,
                               const PickSearch& search);

// "Your leagues" (when any), then "Loading…" while there are no sections,
// "Results" while searching, else one section per picker section with leagues
// that have children as collapsed groups.
QList<PickRowSection> leagueList(const QList<PickLeague>& picked, const QList<PickSection>& sections,
                                 const PickSearch& search);

// The code and "Women" (gender exactly "women"), joined by " · ".
QString teamSubtitle(const PickTeam& team);
// "1 competition", "3 competitions".
QString competitionsSubtitle(qsizetype count);

}  // namespace tovlin
