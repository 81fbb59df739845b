#pragma once
// tovlin-server processes a test starts and stops itself, and one HTTP
// exchange with them; each waits on a condition with a deadline.

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrl>

#include <memory>

namespace tovlin::server::test {

inline const QByteArray kProcessKey = "scale-out-test-key";

struct Answer {
  int status = 0;  // 0: no HTTP answer
  quint64 tick = 0;
  QByteArray body;
  QByteArray upstream;  // which replica answered, when a balancer says
};

inline Answer fetch(QNetworkAccessManager& nam, const QUrl& url, const QByteArray& method = "GET", const QByteArray& body = {},
                    std::optional<quint64> seen = {}) {
  QNetworkRequest r(url);
  r.setRawHeader("apikey", kProcessKey);
  r.setRawHeader("Authorization", "Bearer " + kProcessKey);
  if (seen) r.setRawHeader("X-Tovlin-Seen-Tick", QByteArray::number(*seen));
  if (!body.isEmpty()) r.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
  r.setTransferTimeout(10000);
  QNetworkReply* reply = nam.sendCustomRequest(r, method, body);
  QSignalSpy done(reply, &QNetworkReply::finished);
  if (!reply->isFinished()) done.wait(12000);
  Answer a{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("X-Tovlin-Tick").toULongLong(),
           reply->readAll(), reply->rawHeader("X-Tovlin-Upstream")};
  reply->deleteLater();
  return a;
}

// A tovlin-server process; for an api one, the address it listens on.
struct ServerProcess {
  std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
  QUrl base;
  QByteArray output;  // what it printed, as far as read

  ~ServerProcess() {
    if (process->state() != QProcess::NotRunning) {
      process->terminate();
      if (!process->waitForFinished(5000)) process->kill();
      process->waitForFinished(2000);
    }
  }
  QByteArray readOutput() {
    output += process->readAll();
    return output;
  }
  // Waits for `text` among what it prints.
  bool waitFor(const QByteArray& text, int ms) {
    QElapsedTimer t;
    t.start();
    while (!readOutput().contains(text)) {
      if (process->state() == QProcess::NotRunning || t.elapsed() > ms) return false;
      process->waitForReadyRead(100);
    }
    return true;
  }
  void kill() {
    process->kill();
    process->waitForFinished(5000);
  }
};

// `db` is a postgres:// URL; `role` feed or api (api ones say where they listen).
inline std::unique_ptr<ServerProcess> startServer(const QString& db, const QString& role, const QStringList& extra = {}) {
  auto s = std::make_unique<ServerProcess>();
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("TOVLIN_SERVER_ANON_KEY"), QString::fromLatin1(kProcessKey));
  s->process->setProcessEnvironment(env);
  s->process->setProcessChannelMode(QProcess::MergedChannels);
  QStringList args{QStringLiteral("--role"), role, QStringLiteral("--db"), db};
  args << extra;
  s->process->start(QStringLiteral(TOVLIN_SERVER_EXE), args);
  if (!s->process->waitForStarted(5000)) return nullptr;
  const QByteArray wanted = role == QLatin1String("api") ? "listening on " : "feed writing to";
  if (!s->waitFor(wanted, 10000)) {
    qWarning("%s", s->output.constData());
    return nullptr;
  }
  static const QRegularExpression url(QStringLiteral("listening on (http://[0-9.]+:[0-9]+)"));
  if (const auto m = url.match(QString::fromUtf8(s->output)); m.hasMatch()) s->base = QUrl(m.captured(1));
  return s;
}

}  // namespace tovlin::server::test
