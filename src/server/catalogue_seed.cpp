/*
 * Builds the catalogue once, on the first builtIn call, and hands out that one object by
 * reference. makeSeed fills the lists through lambdas that derive a team's gender from its kind
 * and its colour from code and kind. The free functions work out player names, player ids and
 * image paths by arithmetic on ids, so equal input gives equal results in every run.
 */
#include "server/catalogue_seed.h"

#include "design/team_code.h"
#include "design/team_tables.h"

#include <iterator>

namespace tovlin::server {

namespace {

// A team's colour is the one the app draws it in without help.
QString colourOf(const QString& code, TeamKind kind) {
  const QString key = laStripW(code).toUpper();
  std::optional<ui::DynamicColor> colour;
  // Codes clash between kinds: SL is both Sri Lanka and Southern Lions. laBuiltInTeamColor
  // receives no kind, so the Hundred table has to be asked first.
  if (kind == TeamKind::Hundred || kind == TeamKind::HundredWomen) {
    const auto it = kHundredColorByCode().constFind(key);
    if (it != kHundredColorByCode().constEnd()) colour = *it;
  }
  if (!colour) colour = laBuiltInTeamColor(key);
  // Takes the light variant without alpha; a code with no known colour becomes #555555.
  return colour ? colour->light.name(QColor::HexRgb).toUpper() : QStringLiteral("#555555");
}

CatalogueSeed makeSeed() {
  CatalogueSeed s;
  // Gender follows from kind, so Under19 and Franchise sides are stored as men. Ids must be
  // unique: teams.id is a primary key, and a duplicate makes the whole seeding roll back.
  auto add = [&s](qint64 id, const char* name, const char* code, TeamKind kind) {
    const bool women = kind == TeamKind::Women || kind == TeamKind::HundredWomen;
    s.teams.append(SeedTeam{id, QString::fromUtf8(name), QString::fromLatin1(code),
                            women ? QStringLiteral("women") : QStringLiteral("men"),
                            colourOf(QString::fromLatin1(code), kind), kind});
  };
  using K = TeamKind;
  // Ids of the codes several teams share are the ids their built-in colours belong to.
  add(10, "India", "IND", K::National);
  add(36, "Australia", "AUS", K::National);
  add(40, "South Africa", "SA", K::National);
  add(37, "New Zealand", "NZ", K::National);
  add(38, "England", "ENG", K::National);
  add(39, "Pakistan", "PAK", K::National);
  add(41, "West Indies", "WI", K::National);
  add(42, "Sri Lanka", "SL", K::National);
  add(43, "Afghanistan", "AFG", K::National);
  add(44, "Bangladesh", "BAN", K::National);
  add(45, "Ireland", "IRE", K::National);
  add(46, "Netherlands", "NED", K::National);
  add(47, "Zimbabwe", "ZIM", K::National);
  add(48, "Namibia", "NAM", K::National);
  add(49, "United States", "USA", K::National);
  add(50, "United Arab Emirates", "UAE", K::National);
  add(51, "Oman", "OMA", K::National);
  add(52, "Nepal", "NEP", K::National);
  add(53, "Papua New Guinea", "PNG", K::National);
  add(54, "Canada", "CAN", K::National);
  add(143, "Kenya", "KEN", K::National);

  // Women's ids are the national id plus 200, for example Australia 36 and 236.
  add(210, "India Women", "IND-W", K::Women);
  add(236, "Australia Women", "AUS-W", K::Women);
  add(237, "New Zealand Women", "NZ-W", K::Women);
  add(238, "England Women", "ENG-W", K::Women);
  add(239, "Pakistan Women", "PAK-W", K::Women);
  add(240, "South Africa Women", "SA-W", K::Women);
  add(241, "West Indies Women", "WI-W", K::Women);
  add(242, "Sri Lanka Women", "SL-W", K::Women);

  // Under-19 ids add 300 to the national id. Their codes have three spellings (INDU19, ENG-U19,
  // BAN U19) and are kept as written.
  add(310, "India Under-19s", "INDU19", K::Under19);
  add(336, "Australia Under-19s", "AUSU19", K::Under19);
  add(338, "England Under-19s", "ENG-U19", K::Under19);
  add(339, "Pakistan Under-19s", "PAKU19", K::Under19);
  add(340, "South Africa Under-19s", "SAU19", K::Under19);
  add(344, "Bangladesh Under-19s", "BAN U19", K::Under19);

  add(2, "Bengaluru Royal Chargers", "RCB", K::Franchise);
  add(3, "Delhi Comets", "DC", K::Franchise);
  add(4, "Chennai Star Kings", "CSK", K::Franchise);
  add(5, "Mumbai Indigo", "MI", K::Franchise);
  add(6, "Kolkata Kite Riders", "KKR", K::Franchise);
  add(7, "Rajasthan Rangers", "RR", K::Franchise);
  add(8, "Punjab Bold Kings", "PBKS", K::Franchise);
  add(9, "Hyderabad Sunrays", "SRH", K::Franchise);
  add(11, "Gujarat Thunder", "GT", K::Franchise);
  add(12, "Lucknow Star Giants", "LSG", K::Franchise);

  add(21, "Birmingham Pioneers", "BP", K::Hundred);
  add(22, "London Sparks", "LS", K::Hundred);
  add(23, "Manchester Star Guards", "MSG", K::Hundred);
  add(24, "Southern Lions", "SL", K::Hundred);
  add(25, "Midland Lightning", "MIL", K::Hundred);
  add(26, "Southern Blaze", "SB", K::Hundred);
  add(27, "Trent Rovers", "TR", K::Hundred);
  add(28, "Welsh Flyers", "WF", K::Hundred);
  // These ids add 100 to the men's id: 21 becomes 121.
  add(121, "Birmingham Pioneers Women", "BP-W", K::HundredWomen);
  add(122, "London Sparks Women", "LS-W", K::HundredWomen);
  add(123, "Manchester Star Guards Women", "MSG-W", K::HundredWomen);
  add(124, "Southern Lions Women", "SL-W", K::HundredWomen);

  // A parent of 0 marks a top-level league, and those alone carry a section title. position starts
  // again at 1 in each section and under each parent.
  auto league = [&s](qint64 id, qint64 parent, const char* section, const char* label, int position) {
    s.leagues.append(SeedLeague{id, parent, QString::fromUtf8(section), QString::fromUtf8(label), position});
  };
  // Sections are numbered by first appearance when stored, so International gets position 1. A
  // league id may equal a team id, as 121 does, because they go into separate tables.
  league(101, 0, "International", "Men's Internationals", 1);
  league(111, 101, "", "Test Championship", 1);
  league(112, 101, "", "One-Day Internationals", 2);
  league(113, 101, "", "T20 Internationals", 3);
  league(102, 0, "International", "Women's Internationals", 2);
  league(121, 102, "", "Women's ODIs", 1);
  league(122, 102, "", "Women's T20Is", 2);
  league(103, 0, "International", "Under-19", 3);
  league(131, 103, "", "Youth ODIs", 1);
  league(201, 0, "Franchise leagues", "Premier T20 League", 1);
  league(202, 0, "Franchise leagues", "The Hundred", 2);
  league(221, 202, "", "The Hundred (Men)", 1);
  league(222, 202, "", "The Hundred (Women)", 2);

  s.profiles.append(SeedProfile{QStringLiteral("00000000-0000-4000-8000-000000000001"),
                                QStringLiteral(R"({"international":[10,36],"franchise":[3,7]})")});
  // Id 11 occurs in both arrays, so readers of favourites must expect duplicates across keys.
  s.profiles.append(SeedProfile{QStringLiteral("00000000-0000-4000-8000-000000000002"),
                                QStringLiteral(R"({"a":[10,11],"b":[11]})")});
  s.profiles.append(SeedProfile{QStringLiteral("00000000-0000-4000-8000-000000000003"), QStringLiteral("{}")});
  return s;
}

}  // namespace

const CatalogueSeed& CatalogueSeed::builtIn() {
  // A function-local static is initialised once, even when threads race to it.
  static const CatalogueSeed seed = makeSeed();
  return seed;
}

// The pointer refers into teams and holds until that list changes; an unknown id gives nullptr.
const SeedTeam* CatalogueSeed::team(qint64 id) const {
  for (const SeedTeam& t : teams)
    if (t.id == id) return &t;
  return nullptr;
}

QList<SeedTeam> CatalogueSeed::teamsOfKind(TeamKind kind) const {
  QList<SeedTeam> out;
  for (const SeedTeam& t : teams)
    if (t.kind == kind) out.append(t);
  return out;
}

QString playerName(const SeedTeam& team, int index) {
  static const char* const men[] = {"Aarav", "Ben", "Callum", "Dev", "Ethan", "Farhan", "Gus", "Hamza", "Ishaan",
                                    "Jack", "Kabir", "Liam", "Milo", "Nikhil", "Oscar", "Priyank", "Quinn", "Rohan",
                                    "Sami", "Tariq", "Umar", "Vikram", "Wes", "Yash"};
  static const char* const women[] = {"Asha", "Bella", "Chloe", "Diya", "Esme", "Freya", "Gita", "Hana", "Isla",
                                      "Jaya", "Kiri", "Lena", "Maya", "Nora", "Orla", "Priya", "Ruby", "Tara"};
  static const char* const surnames[] = {"Ashdown", "Bhatt", "Carver", "Dutta", "Ellery", "Fenwick", "Garside", "Harlow",
                                         "Inglis", "Joshi", "Kells", "Lomax", "Menon", "Norcross", "Orrin", "Pryce",
                                         "Quill", "Rasool", "Sethi", "Thorne", "Upton", "Varma", "Whitlock", "Yardley",
                                         "Bakshi", "Coyle", "Draycott", "Embury", "Frith", "Goswami", "Halden", "Keane"};
  const bool female = team.gender == QLatin1String("women");
  const int nFirst = female ? int(std::size(women)) : int(std::size(men));
  // The step 5 shares no factor with 24 or 18 names, so no first name repeats among eleven
  // players. Team 10, index 0: 70 % 24 = 22, Wes; index 1: 75 % 24 = 3, Dev.
  const char* first = female ? women[(team.id * 7 + index * 5) % nFirst] : men[(team.id * 7 + index * 5) % nFirst];
  // Surnames step by 3 through 32 entries: team 10, index 0 gives 110 % 32 = 14, Orrin. A negative
  // index could give a negative remainder.
  const char* last = surnames[(team.id * 11 + index * 3) % int(std::size(surnames))];
  return QStringLiteral("%1 %2").arg(QLatin1String(first), QLatin1String(last));
}

// index counts from 0, so team 10 has players 1001 to 1011. The ids of two teams stay apart while
// index is below 100.
qint64 playerId(qint64 teamId, int index) { return teamId * 100 + index + 1; }

QString teamCrestPath(qint64 teamId) {
  // One arg call fills both %1 marks: team 10 gives /images/cricket/teams/10/10.png.
  return QStringLiteral("/images/cricket/teams/%1/%1.png").arg(teamId);
}

QString playerAvatarPath(qint64 playerId) {
  return QStringLiteral("/images/cricket/players/%1/%1.png").arg(playerId);
}

}  // namespace tovlin::server
