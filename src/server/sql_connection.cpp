/*
 * Opens, reopens and closes Qt SQL connections that live in Qt's own registry; callers keep the
 * name, not a handle. Opening registers the connection, sets its options and then runs the session
 * settings. Reopening reuses that registration with its stored options and runs the settings
 * again. Failures come back as json::Error values carrying the driver's text.
 */
#include "server/sql_connection.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tovlin::server {

json::Error sqlError(const QString& what, const QSqlError& e) {
  return json::Error{QStringLiteral("%1: %2").arg(what, e.text().trimmed())};
}

namespace {

// The setting lasts as long as one server session, so it has to run after each successful open.
// Its result is ignored: a refusal does not fail the connection.
void sessionSettings(QSqlDatabase& db) {
  // "already exists, skipping" notices are expected on every start.
  if (db.driverName() == QLatin1String("QPSQL")) QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO WARNING"));
}

}  // namespace

json::Result<QString> openConnection(const DatabaseUrl& url, const QString& name, const QString& applicationName) {
  if (!QSqlDatabase::isDriverAvailable(url.driver))
    return json::Error{QStringLiteral("the Qt SQL driver %1 is not installed").arg(url.driver)};
  const bool postgres = url.driver == QLatin1String("QPSQL");
  json::Error failure;
  {
    // The handle lives only inside this block, so that no QSqlDatabase still refers to the name
    // when removeDatabase runs below.
    QSqlDatabase db = QSqlDatabase::addDatabase(url.driver, name);
    db.setDatabaseName(url.databaseName);
    if (!url.host.isEmpty()) db.setHostName(url.host);
    if (url.port > 0) db.setPort(url.port);
    if (!url.user.isEmpty()) db.setUserName(url.user);
    if (!url.password.isEmpty()) db.setPassword(url.password);
    if (postgres) {
      // Every wait on the server has a deadline: connecting, and a peer that
      // vanished without closing (keep-alives, unacknowledged data).
      QString options = QStringLiteral(
          "connect_timeout=5;keepalives_idle=10;keepalives_interval=3;keepalives_count=3;tcp_user_timeout=10000");
      // Semicolons separate the options, so a name is added only when it is 1 to 63 plain
      // characters; "a;b" is left out and the connection opens without it.
      static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,63}$"));
      if (plain.match(applicationName).hasMatch()) options += QStringLiteral(";application_name=") + applicationName;
      db.setConnectOptions(options);
    }
    if (db.open()) {
      sessionSettings(db);
      return name;
    }
    failure = sqlError(QStringLiteral("cannot open %1").arg(url.redacted()), db.lastError());
  }
  QSqlDatabase::removeDatabase(name);
  return failure;
}

json::Result<bool> reopenConnection(const QString& name) {
  // False asks for the handle without opening it, which leaves the close and open to the lines
  // below.
  QSqlDatabase db = QSqlDatabase::database(name, false);
  db.close();
  if (!db.open()) return sqlError(QStringLiteral("cannot reconnect"), db.lastError());
  sessionSettings(db);
  return true;
}

void closeConnection(const QString& name) {
  if (name.isEmpty()) return;
  {
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isValid()) db.close();
  }  // the last handle must be gone before the name is removed
  QSqlDatabase::removeDatabase(name);
}

}  // namespace tovlin::server
