#pragma once
// The picker catalogue, the team rows of the team-picker procedure and the
// user profiles, kept in SQL. Every query binds its values; no outside text
// is ever pasted into SQL.

#include "core/json.h"
#include "server/database_url.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>

namespace tovlin::server {

struct TeamRow {
  qint64 id = 0;
  QString name;
  QString code;    // empty when unknown
  QString gender;  // empty when unknown
  QString logoPath;
};

struct LeagueRow {
  qint64 id = 0;
  qint64 parentId = 0;
  QString section;
  QString label;
  QString logoPath;
};

struct SectionRow {
  QString title;
  QList<LeagueRow> leagues;  // top level, in order
};

class CatalogueStore {
 public:
  static constexpr int kSearchLimit = 50;
  static constexpr int kMaxIds = 1000;

  // Opens the database, creates the schema and seeds an empty catalogue.
  static json::Result<std::unique_ptr<CatalogueStore>> open(const DatabaseUrl& url);
  ~CatalogueStore();
  CatalogueStore(const CatalogueStore&) = delete;
  CatalogueStore& operator=(const CatalogueStore&) = delete;

  json::Result<QList<SectionRow>> sections() const;
  json::Result<QList<LeagueRow>> childrenOf(qint64 leagueId) const;
  json::Result<QList<LeagueRow>> allLeagues() const;  // every league, position order
  json::Result<QList<TeamRow>> allTeams() const;      // by name

  json::Result<QList<TeamRow>> teamsWithIds(const QList<qint64>& ids) const;  // id order
  json::Result<QList<TeamRow>> teamsMatching(const QString& text) const;      // by name, at most 50
  json::Result<QList<TeamRow>> firstTeams() const;                            // first 50 by name

  // The stored favourites object of one user; none when there is no such user.
  json::Result<std::optional<QJsonObject>> favouritesOf(const QString& userId) const;

  // Adds or replaces a team row.
  json::Result<bool> putTeam(const TeamRow& team);
  // Adds or replaces a user profile.
  json::Result<bool> putProfile(const QString& userId, const QJsonObject& favourites);

  const DatabaseUrl& url() const { return url_; }

 private:
  CatalogueStore(QString connection, DatabaseUrl url);
  json::Result<bool> createSchema();
  json::Result<bool> seedIfEmpty();
  // Deletes the row with the first value as its id and inserts the values.
  // `table` and `columns` are this class's own constants, never outside text.
  json::Result<bool> replaceRow(const QString& table, const QString& columns, const QVariantList& values);

  QString connection_;
  DatabaseUrl url_;
};

// LIKE pattern for a literal substring: the wildcards and the escape
// character in `text` match only themselves.
QString likeSubstringPattern(const QString& text);

}  // namespace tovlin::server
