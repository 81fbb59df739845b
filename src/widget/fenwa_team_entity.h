#pragma once
// The team record the widget's team picker offers, identified by `id`.

#include "widget/widget_records.h"

#include <QString>

#include <optional>

namespace tovlin {

struct FenwaTeamEntity {
  static constexpr qint64 kPlaceholderId = -1;

  qint64 id = 0;
  QString name;
  QString code;                    // empty when unknown
  std::optional<QString> logoURL = std::nullopt;
  QString gender = QStringLiteral("men");  // "men" or "women"

  // Missing code reads "", missing gender "men"; the logo stays absent.
  static FenwaTeamEntity fromRow(const TeamRowDTO& row);
  // All five keys present, except an absent logo.
  TeamRowDTO toRow() const;

  // The placeholder for id −1: no name, code or logo.
  static FenwaTeamEntity placeholder();
  // India (10), its logo under `teamImageHost` (scheme and host, no trailing slash).
  static FenwaTeamEntity defaultSuggestion(const QString& teamImageHost);

  // How the team picker shows the entity.
  QString title() const { return name; }
  QString subtitle() const;

  friend bool operator==(const FenwaTeamEntity&, const FenwaTeamEntity&) = default;
};

// The reply of the team-picker procedure; empty unless it is an array of team rows.
QList<FenwaTeamEntity> decodeTeamRows(const QByteArray& data);

}  // namespace tovlin
