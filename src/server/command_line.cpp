#include "server/command_line.h"

#include <QCommandLineParser>
#include <QFile>

namespace tovlin::server {

namespace {

json::Result<std::pair<QHostAddress, quint16>> parseListen(const QString& text) {
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  if (colon <= 0) return json::Error{QStringLiteral("--listen wants HOST:PORT, got \"%1\"").arg(text)};
  QString host = text.left(colon);
  if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
  bool ok = false;
  const uint port = text.mid(colon + 1).toUInt(&ok);
  if (!ok || port > 65535) return json::Error{QStringLiteral("--listen: \"%1\" is not a port").arg(text.mid(colon + 1))};
  QHostAddress address;
  if (host == QLatin1String("localhost")) address = QHostAddress::LocalHost;
  else if (!address.setAddress(host)) return json::Error{QStringLiteral("--listen: \"%1\" is not an IP address").arg(host)};
  return std::make_pair(address, quint16(port));
}

}  // namespace

json::Result<CommandLine> parseCommandLine(const QStringList& arguments, const QString& version) {
  QCommandLineParser p;
  p.setApplicationDescription(QStringLiteral(
      "The TovlinNotch backend: simulated live cricket, the picker catalogue and user profiles over HTTP(S)/JSON."));
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
  const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Show the version and stop."));
  const QCommandLineOption listen(QStringLiteral("listen"), QStringLiteral("Address and port (default 127.0.0.1:8787)."),
                                  QStringLiteral("HOST:PORT"), QStringLiteral("127.0.0.1:8787"));
  const QCommandLineOption key(QStringLiteral("anon-key"),
                               QStringLiteral("The anonymous API key clients must send. Prefer --anon-key-file or "
                                              "TOVLIN_SERVER_ANON_KEY: arguments are visible to other users."),
                               QStringLiteral("KEY"));
  const QCommandLineOption keyFile(QStringLiteral("anon-key-file"), QStringLiteral("Read the anonymous key from FILE."),
                                   QStringLiteral("FILE"));
  const QCommandLineOption db(QStringLiteral("db"),
                              QStringLiteral("Catalogue database: postgres://user:password@host:port/name, "
                                             "sqlite:PATH or :memory: (default: $XDG_DATA_HOME/tovlin-server/catalogue.sqlite)."),
                              QStringLiteral("URL"));
  const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Simulator seed (default 1)."), QStringLiteral("N"),
                                QStringLiteral("1"));
  const QCommandLineOption speed(QStringLiteral("speed"), QStringLiteral("Balls per minute (default 30)."),
                                 QStringLiteral("BALLS_PER_MINUTE"), QStringLiteral("30"));
  const QCommandLineOption scenario(QStringLiteral("scenario"),
                                    QStringLiteral("Replay a scripted timeline (JSON) instead of simulating."),
                                    QStringLiteral("FILE"));
  const QCommandLineOption cert(QStringLiteral("tls-cert"), QStringLiteral("PEM certificate chain: serve HTTPS."),
                                QStringLiteral("FILE"));
  const QCommandLineOption tlsKey(QStringLiteral("tls-key"), QStringLiteral("PEM private key for --tls-cert."),
                                  QStringLiteral("FILE"));
  const QCommandLineOption publicUrl(QStringLiteral("public-url"),
                                     QStringLiteral("Base URL clients reach this server at (for image URLs)."),
                                     QStringLiteral("URL"));
  const QCommandLineOption updateUrl(QStringLiteral("update-url"),
                                     QStringLiteral("Download address announced by /updates/latest.json."),
                                     QStringLiteral("URL"));
  const QCommandLineOption updateVersion(QStringLiteral("update-version"),
                                         QStringLiteral("Version announced by /updates/latest.json (default: this server's)."),
                                         QStringLiteral("VERSION"));
  const QCommandLineOption updateNotes(QStringLiteral("update-notes"),
                                       QStringLiteral("Release notes announced by /updates/latest.json."),
                                       QStringLiteral("TEXT"));
  const QCommandLineOption quiet(QStringLiteral("quiet"), QStringLiteral("Print no line per request."));
  const QCommandLineOption threads(QStringLiteral("threads"),
                                   QStringLiteral("Worker threads (default: one per CPU this process may use, at most 8)."),
                                   QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption maxConnections(QStringLiteral("max-connections"),
                                          QStringLiteral("Open connections at most (default: half the open-file limit)."),
                                          QStringLiteral("N"), QStringLiteral("0"));
  const QCommandLineOption role(QStringLiteral("role"),
                                QStringLiteral("all (default: simulate and serve in one process), feed (simulate and write "
                                               "each tick to the PostgreSQL --db) or api (serve what the feed wrote)."),
                                QStringLiteral("ROLE"), QStringLiteral("all"));
  p.addOptions({role, help, versionOption, listen, key, keyFile, db, seed, speed, scenario, cert, tlsKey, publicUrl, updateUrl, updateVersion,
                updateNotes, quiet, threads, maxConnections});

  CommandLine out;
  if (!p.parse(arguments)) return json::Error{p.errorText()};
  if (!p.positionalArguments().isEmpty())
    return json::Error{QStringLiteral("unexpected argument \"%1\"").arg(p.positionalArguments().first())};
  if (p.isSet(help)) {
    out.help = true;
    out.helpText = p.helpText();
    return out;
  }
  if (p.isSet(versionOption)) {
    out.version = true;
    return out;
  }
  ServerOptions& o = out.options;

  const auto address = parseListen(p.value(listen));
  if (!address.ok()) return address.error();
  o.address = address->first;
  o.port = address->second;

  if (p.isSet(key)) {
    o.anonKey = p.value(key).toUtf8();
  } else if (p.isSet(keyFile)) {
    QFile f(p.value(keyFile));
    if (!f.open(QIODevice::ReadOnly)) return json::Error{QStringLiteral("cannot read %1").arg(p.value(keyFile))};
    o.anonKey = f.readAll().trimmed();
  } else {
    o.anonKey = qgetenv("TOVLIN_SERVER_ANON_KEY").trimmed();
  }
  if (o.anonKey.isEmpty())
    return json::Error{QStringLiteral("no anonymous key: give --anon-key, --anon-key-file or TOVLIN_SERVER_ANON_KEY")};

  if (p.isSet(db)) {
    const auto url = DatabaseUrl::parse(p.value(db));
    if (!url) return json::Error{QStringLiteral("--db: cannot use \"%1\"").arg(p.value(db))};
    o.database = *url;
  } else {
    o.database = DatabaseUrl::defaultSqlite();
  }

  const QString roleName = p.value(role);
  if (roleName == QLatin1String("all")) o.role = Role::All;
  else if (roleName == QLatin1String("feed")) o.role = Role::Feed;
  else if (roleName == QLatin1String("api")) o.role = Role::Api;
  else return json::Error{QStringLiteral("--role wants all, feed or api, got \"%1\"").arg(roleName)};
  if (o.role != Role::All && o.database.driver != QLatin1String("QPSQL"))
    return json::Error{QStringLiteral("--role %1 shares the live state through PostgreSQL: give --db postgres://user@host:port/name")
                           .arg(roleName)};
  if (o.role == Role::Api && p.isSet(scenario))
    return json::Error{QStringLiteral("--scenario belongs to the feed: an api replica serves what the feed wrote")};

  bool ok = false;
  o.simulator.seed = p.value(seed).toULongLong(&ok);
  if (!ok) return json::Error{QStringLiteral("--seed wants a whole number")};
  o.simulator.ballsPerMinute = p.value(speed).toDouble(&ok);
  if (!ok || o.simulator.ballsPerMinute <= 0 || o.simulator.ballsPerMinute > 60000)
    return json::Error{QStringLiteral("--speed wants a number of balls per minute between 0 and 60000")};
  o.http.threads = p.value(threads).toInt(&ok);
  if (!ok || o.http.threads < 0 || o.http.threads > 256) return json::Error{QStringLiteral("--threads wants a number from 1 to 256")};
  o.http.maxConnections = p.value(maxConnections).toInt(&ok);
  if (!ok || o.http.maxConnections < 0 || o.http.maxConnections > 1'000'000)
    return json::Error{QStringLiteral("--max-connections wants a number from 1 to 1000000")};
  o.scenarioFile = p.value(scenario);
  o.tlsCertFile = p.value(cert);
  o.tlsKeyFile = p.value(tlsKey);
  o.publicUrl = p.value(publicUrl);
  while (o.publicUrl.endsWith(QLatin1Char('/'))) o.publicUrl.chop(1);
  out.quiet = p.isSet(quiet);
  o.update.version = p.isSet(updateVersion) ? p.value(updateVersion) : version;
  o.update.url = p.value(updateUrl);
  o.update.notes = p.isSet(updateNotes) ? p.value(updateNotes) : QStringLiteral("TovlinNotch %1").arg(o.update.version);
  return out;
}

}  // namespace tovlin::server
