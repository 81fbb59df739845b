#include "server/database_url.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace tovlin::server {

std::optional<DatabaseUrl> DatabaseUrl::parse(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  if (text.startsWith(QLatin1String("postgres://")) || text.startsWith(QLatin1String("postgresql://"))) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
    DatabaseUrl d;
    d.driver = QStringLiteral("QPSQL");
    d.host = url.host();
    d.port = url.port(5432);
    d.user = url.userName(QUrl::FullyDecoded);
    d.password = url.password(QUrl::FullyDecoded);
    d.databaseName = url.path(QUrl::FullyDecoded).mid(1);
    if (d.databaseName.isEmpty() || d.databaseName.contains(QLatin1Char('/'))) return std::nullopt;
    return d;
  }
  QString path = text;
  if (path.startsWith(QLatin1String("sqlite:"))) path = path.mid(7);
  if (path.isEmpty() || path.contains(QLatin1String("://"))) return std::nullopt;
  DatabaseUrl d;
  d.driver = QStringLiteral("QSQLITE");
  d.databaseName = path;
  return d;
}

DatabaseUrl DatabaseUrl::defaultSqlite() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  DatabaseUrl d;
  d.driver = QStringLiteral("QSQLITE");
  d.databaseName = QDir(base).filePath(QStringLiteral("tovlin-server/catalogue.sqlite"));
  return d;
}

DatabaseUrl DatabaseUrl::inMemory() {
  DatabaseUrl d;
  d.driver = QStringLiteral("QSQLITE");
  d.databaseName = QStringLiteral(":memory:");
  return d;
}

QString DatabaseUrl::redacted() const {
  if (driver == QLatin1String("QSQLITE")) return QStringLiteral("sqlite:") + databaseName;
  QString who = user.isEmpty() ? QString() : user + QLatin1Char('@');
  return QStringLiteral("postgres://%1%2:%3/%4").arg(who, host).arg(port).arg(databaseName);
}

}  // namespace tovlin::server
