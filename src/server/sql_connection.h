#pragma once
// Named Qt SQL connections to the catalogue or the live tables: opened with
// the same settings everywhere, closed the one safe way.

#include "core/json.h"
#include "server/database_url.h"

#include <QString>

class QSqlError;

namespace tovlin::server {

// "what: the driver's text".
json::Error sqlError(const QString& what, const QSqlError& e);

// Opens `url` under the connection name `name`; on failure nothing is left
// registered under it. A PostgreSQL session names itself `applicationName`
// (what pg_stat_activity shows an operator) when one is given.
json::Result<QString> openConnection(const DatabaseUrl& url, const QString& name, const QString& applicationName = {});

// Closes a connection openConnection made and opens it again with the same
// settings: a session the server dropped is not reopened by the driver.
json::Result<bool> reopenConnection(const QString& name);

// Closes and forgets a connection openConnection made; an empty name is none.
void closeConnection(const QString& name);

}  // namespace tovlin::server
