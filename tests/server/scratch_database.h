#pragma once
// A PostgreSQL database of one test's own on the server TOVLIN_TEST_PG_URL
// names, dropped when the test ends: the suite's tests run at once, and the
// live tables, the writer lock and the notifications are per database.

#include "server/database_url.h"
#include "server/shared_feed.h"
#include "server/sql_connection.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>

#include <optional>

namespace tovlin::server::test {

class ScratchDatabase {
 public:
  // None without a server; `tag` goes into the name.
  static std::optional<ScratchDatabase> create(const QString& tag) {
    const QString text = qEnvironmentVariable("TOVLIN_TEST_PG_URL");
    if (text.isEmpty()) return std::nullopt;
    const auto admin = DatabaseUrl::parse(text);
    if (!admin) return std::nullopt;
    ScratchDatabase s;
    s.adminUrl_ = *admin;
    s.name_ = QStringLiteral("tovlin_%1_%2").arg(tag).arg(QCoreApplication::applicationPid());
    auto c = openShared(*admin, QStringLiteral("scratch"));
    if (!c.ok()) return std::nullopt;
    {
      QSqlQuery q(QSqlDatabase::database(*c));
      q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(s.name_));
      if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(s.name_))) return std::nullopt;
    }
    closeConnection(*c);
    QUrl url(text);
    url.setPath(QLatin1Char('/') + s.name_);
    s.text_ = url.toString();
    s.url_ = *DatabaseUrl::parse(s.text_);
    s.live_ = true;
    return s;
  }

  ScratchDatabase(ScratchDatabase&& o) noexcept { *this = std::move(o); }
  ScratchDatabase& operator=(ScratchDatabase&& o) noexcept {
    adminUrl_ = o.adminUrl_, url_ = o.url_, text_ = o.text_, name_ = o.name_, live_ = o.live_;
    o.live_ = false;
    return *this;
  }
  ~ScratchDatabase() {
    if (!live_) return;
    auto c = openShared(adminUrl_, QStringLiteral("scratch"));
    if (!c.ok()) return;
    QSqlQuery(QSqlDatabase::database(*c)).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    closeConnection(*c);
  }

  const DatabaseUrl& url() const { return url_; }
  QString text() const { return text_; }  // for --db; holds the password
  // Ends the sessions of this database whose application name is
  // tovlin-`purpose`, at most `most` of them (0: all); how many went.
  int terminate(const QString& purpose, int most = 0) const {
    auto c = openShared(adminUrl_, QStringLiteral("scratch"));
    if (!c.ok()) return -1;
    int n = 0;
    {
      QSqlQuery q(QSqlDatabase::database(*c));
      q.prepare(QStringLiteral("SELECT pg_terminate_backend(pid) FROM (SELECT pid FROM pg_stat_activity "
                               "WHERE datname = ? AND application_name = ? ORDER BY pid LIMIT ?) AS chosen"));
      q.addBindValue(name_);
      q.addBindValue(QStringLiteral("tovlin-") + purpose);
      q.addBindValue(most > 0 ? most : 1'000'000);
      if (q.exec())
        while (q.next()) n += q.value(0).toBool();
    }
    closeConnection(*c);
    return n;
  }

 private:
  ScratchDatabase() = default;
  DatabaseUrl adminUrl_;
  DatabaseUrl url_;
  QString text_;
  QString name_;
  bool live_ = false;
};

}  // namespace tovlin::server::test
