/*
 * Holds the storage of the current-match tables and builds the constant ones. The current-match
 * tables start empty and the hundred flag false, so until they are filled a colour lookup ends at
 * the built-in table. The constant tables are function-local statics: each is built on its first
 * call, which avoids any dependence on start-up order, and the returned references stay valid
 * until the program exits. Keys are upper case and matched exactly, so callers must upper-case a
 * code first.
 */
#include "design/team_tables.h"

#include "design/design_colors.h"

#include <QStringList>

#include <utility>

namespace tovlin {

QHash<QString, qint64> gLATeamIdByCode;
QHash<QString, QString> gLATeamColorHexByCode;
bool gLARenderHundred = false;
QHash<QString, QImage> gLALogoImageCache;

// Keep in step with kLACanonicalIdForCode: a code listed here but missing there counts as the
// wrong team for every id, which clears its built-in colour.
const QSet<QString>& kLACollidingCodes() {
  static const QSet<QString> codes{QStringLiteral("AUS"), QStringLiteral("DC"), QStringLiteral("IND"),
                                   QStringLiteral("KEN"), QStringLiteral("RR"), QStringLiteral("SA")};
  return codes;
}

const QHash<QString, qint64>& kLACanonicalIdForCode() {
  static const QHash<QString, qint64> ids{{QStringLiteral("AUS"), 36}, {QStringLiteral("DC"), 3},
                                          {QStringLiteral("IND"), 10}, {QStringLiteral("KEN"), 143},
                                          {QStringLiteral("RR"), 7},   {QStringLiteral("SA"), 40}};
  return ids;
}

// "SL" is also a built-in code with another colour; this table is consulted first while the flag
// is set, so its row wins then.
const QHash<QString, ui::DynamicColor>& kHundredColorByCode() {
  static const QHash<QString, ui::DynamicColor> colors{
      {QStringLiteral("BP"), fixedColor(rgbF(1, 0.275, 0))},
      {QStringLiteral("LS"), fixedColor(rgbF(0, 0, 0.435))},
      {QStringLiteral("MSG"), fixedColor(rgbF(0.902, 0.094, 0.216))},
      {QStringLiteral("SL"), fixedColor(rgbF(0.957, 0.353, 0.031))},
      {QStringLiteral("MIL"), fixedColor(rgbF(0, 0.255, 0.529))},
      {QStringLiteral("SB"), fixedColor(rgbF(0.102, 0.141, 0.365))},
      {QStringLiteral("TR"), fixedColor(rgbF(1, 0.247, 0))},
      {QStringLiteral("WF"), fixedColor(rgbF(1, 0, 0.075))},
  };
  return colors;
}

namespace {

QHash<QString, ui::DynamicColor> builtInTeamColors() {
  namespace T = DesignColors::Team;
  // Several codes may select one row: NED, NET and NLD all give T::nld. The code must be repeated
  // for each spelling, since the lookup knows no aliases.
  const std::pair<const char*, ui::DynamicColor> rows[] = {
      {"RCB", T::rcb}, {"CSK", T::csk}, {"MI", T::mi},   {"KKR", T::kkr}, {"DC", T::dc},   {"RR", T::rr},
      {"PBKS", T::pbks}, {"SRH", T::srh}, {"GT", T::gt}, {"LSG", T::lsg}, {"NZ", T::nzl},  {"SA", T::zaf},
      {"ZAF", T::zaf}, {"IND", T::ind}, {"AUS", T::aus}, {"ENG", T::gbr}, {"GBR", T::gbr}, {"PAK", T::pak},
      {"WI", T::win},  {"WIN", T::win}, {"SL", T::lka},  {"LKA", T::lka}, {"AFG", T::afg}, {"BAN", T::bgd},
      {"BGD", T::bgd}, {"IRE", T::irl}, {"IRL", T::irl}, {"NED", T::nld}, {"NET", T::nld}, {"NLD", T::nld},
      {"NAM", T::nam}, {"USA", T::usa}, {"UAE", T::are}, {"ARE", T::are}, {"OMA", T::omn}, {"OMN", T::omn},
      {"PNG", T::png}, {"ZIM", T::zwe}, {"ZWE", T::zwe}, {"KEN", T::ken}, {"UGA", T::uga}, {"CAN", T::can},
      {"NEP", T::npl}, {"NPL", T::npl}, {"BMU", T::bmu}, {"ITA", T::ita}, {"JPN", T::jpn}, {"JEY", T::jey},
      {"MAS", T::mys}, {"MYS", T::mys}, {"QAT", T::qat}, {"THA", T::tha},
  };
  QHash<QString, ui::DynamicColor> table;
  // insert replaces an existing key, so a code listed twice would silently take its later row.
  for (const auto& [code, color] : rows) table.insert(QString::fromLatin1(code), color);
  return table;
}

}  // namespace

// Looks at the code alone, so for colliding codes the caller must ask laIsWrongTeamForCode first,
// as liveActivityTeamPrimary does.
std::optional<ui::DynamicColor> laBuiltInTeamColor(const QString& key) {
  static const QHash<QString, ui::DynamicColor> table = builtInTeamColors();
  const auto it = table.constFind(key);
  if (it == table.constEnd()) return std::nullopt;
  return *it;
}

}  // namespace tovlin
