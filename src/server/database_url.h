#pragma once
// Where the catalogue lives: an SQLite file (or ":memory:") by default, a
// PostgreSQL database for a postgres:// URL.

#include <QString>

#include <optional>

namespace tovlin::server {

struct DatabaseUrl {
  QString driver;  // "QSQLITE" or "QPSQL"
  QString databaseName;  // SQLite: file path or ":memory:"; PostgreSQL: database name
  QString host;
  int port = -1;
  QString user;
  QString password;

  // "postgres://user:pass@host:port/db" or "postgresql://…", "sqlite:PATH",
  // ":memory:" or a plain file path. None for anything else.
  static std::optional<DatabaseUrl> parse(const QString& text);
  // The default SQLite file under the user's data directory.
  static DatabaseUrl defaultSqlite();
  static DatabaseUrl inMemory();

  // For log lines: the URL without its password.
  QString redacted() const;
};

}  // namespace tovlin::server
