/*
 * Converts team records between their row form and the entity, and decodes a whole array of them.
 * A missing code becomes an empty string and a missing gender "men", so toRow() writes those
 * defaults back rather than absent values.
 */
#include "widget/fenwa_team_entity.h"

namespace tovlin {

FenwaTeamEntity FenwaTeamEntity::fromRow(const TeamRowDTO& row) {
  return FenwaTeamEntity{row.id, row.name, row.code.value_or(QString()), row.logoUrl,
                         row.gender.value_or(QStringLiteral("men"))};
}

TeamRowDTO FenwaTeamEntity::toRow() const { return TeamRowDTO{id, name, code, logoURL, gender}; }

FenwaTeamEntity FenwaTeamEntity::placeholder() { return FenwaTeamEntity{kPlaceholderId, {}, {}, std::nullopt}; }

FenwaTeamEntity FenwaTeamEntity::defaultSuggestion(const QString& teamImageHost) {
  return FenwaTeamEntity{10, QStringLiteral("India"), QStringLiteral("IND"),
                         teamImageHost + QStringLiteral("/images/cricket/teams/10/10.png")};
}

QString FenwaTeamEntity::subtitle() const {
  // Code "IND" with gender "women" gives "IND · Women's"; other genders show the bare code.
  return gender == u"women" ? code + QStringLiteral(" · Women's") : code;
}

QList<FenwaTeamEntity> decodeTeamRows(const QByteArray& data) {
  const auto rows = decodeRecordArray<TeamRowDTO>(data);
  // A failed decode gives the same empty list as an array without rows.
  if (!rows) return {};
  QList<FenwaTeamEntity> out;
  out.reserve(rows->size());
  for (const TeamRowDTO& row : *rows) out.append(FenwaTeamEntity::fromRow(row));
  return out;
}

}  // namespace tovlin
