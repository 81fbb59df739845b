#pragma once
// A scripted stand-in for the backend's two edge functions on 127.0.0.1: the
// games list and the island state answer from queues the test fills, and an
// island request can be held back and answered later (to make replies arrive
// out of order).

#include <QByteArray>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace tovlin::test {

struct ScriptedReply {
  int status = 200;
  QByteArray body;
  bool hold = false;  // keep the request open until answerHeld()
};

inline ScriptedReply gamesReply(const QJsonArray& games) {
  return {200, QJsonDocument(QJsonObject{{"games", games}}).toJson(QJsonDocument::Compact)};
}

inline ScriptedReply islandReply(const QJsonObject& contentState, const QJsonValue& momentAt = QJsonValue::Undefined) {
  QJsonObject o{{"content_state", contentState}};
  if (!momentAt.isUndefined()) o.insert("moment_at", momentAt);
  return {200, QJsonDocument(o).toJson(QJsonDocument::Compact)};
}

inline QJsonObject game(qint64 id, const QString& local, const QString& visitor, bool international = false,
                        QList<qint64> teamPickIds = {}) {
  QJsonArray teams;
  for (qint64 t : teamPickIds) teams.append(t);
  return {{"id", id},           {"localCode", local},          {"visitorCode", visitor},
          {"subtitle", "T20"},  {"status", "1st Innings"},     {"international", international},
          {"teamPickIds", teams}, {"leaguePickIds", QJsonArray()}};
}

class ScriptedBackend {
 public:
  ScriptedBackend() {
    server_.listen(QHostAddress::LocalHost, 0);
    port_ = server_.serverPort();
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
          *buffer += s->readAll();
          handle(s, *buffer);
        });
      }
    });
  }

  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

  // Stops listening (connections are refused) and listens again on the same port.
  void goDown() { server_.close(); }
  bool comeBack() { return server_.listen(QHostAddress::LocalHost, port_); }

  // Answers in order; the last one repeats once the queue is down to it.
  QList<ScriptedReply> listReplies{gamesReply({})};
  QList<ScriptedReply> islandReplies{islandReply({})};

  int listRequests = 0;
  QList<qint64> islandRequests;  // fixture ids, in arrival order

  int heldCount() const { return int(held_.size()); }
  // Answers the `index`th held request (in arrival order) with `reply`.
  void answerHeld(int index, const ScriptedReply& reply) {
    if (QTcpSocket* s = held_.value(index)) send(s, reply);
  }

 private:
  static ScriptedReply next(QList<ScriptedReply>& queue) {
    return queue.size() > 1 ? queue.takeFirst() : queue.value(0);
  }

  void handle(QTcpSocket* s, QByteArray& buffer) {
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QByteArray head = buffer.left(end);
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
      const qsizetype colon = line.indexOf(':');
      if (colon > 0 && line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0) {
        length = line.mid(colon + 1).trimmed().toLongLong();
      }
    }
    if (buffer.size() < end + 4 + length) return;
    const QByteArray target = head.split('\n').value(0).split(' ').value(1);
    const QByteArray body = buffer.mid(end + 4, length);
    buffer.clear();

    if (target.startsWith("/functions/v1/mac-notch?part=live")) {
      ++listRequests;
      send(s, next(listReplies));
    } else if (target == "/functions/v1/la-island-state") {
      islandRequests << QJsonDocument::fromJson(body).object().value("fixture_id").toInteger();
      const ScriptedReply r = next(islandReplies);
      if (r.hold) held_ << s;
      else send(s, r);
    } else {
      send(s, {404, "no such route"});
    }
  }

  static void send(QTcpSocket* s, const ScriptedReply& r) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) + " Status\r\n";
    out += "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n" + r.body;
    s->write(out);
    s->disconnectFromHost();
  }

  QTcpServer server_;
  quint16 port_ = 0;
  QList<QPointer<QTcpSocket>> held_;
};

}  // namespace tovlin::test
