#pragma once
// A minimal HTTP/1.1 server on 127.0.0.1 for client tests: records each
// request as received and answers with a canned response (or never answers).

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>
#include <optional>

namespace tovlin::test {

struct RecordedRequest {
  QByteArray method;
  QByteArray target;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

  // All values of a header, by case-insensitive name.
  QList<QByteArray> values(const QByteArray& name) const {
    QList<QByteArray> out;
    for (const auto& [k, v] : headers) {
      if (k.compare(name, Qt::CaseInsensitive) == 0) out << v;
    }
    return out;
  }
};

struct CannedResponse {
  int status = 200;
  QByteArray body;
  bool answer = true;
  QList<QPair<QByteArray, QByteArray>> headers{};  // extra response headers
};

class HttpTestServer {
 public:
  // With `tls`, the server speaks HTTPS.
  explicit HttpTestServer(std::optional<QSslConfiguration> tls = std::nullopt) : tls_(tls.has_value()) {
    if (tls) {
      auto ssl = std::make_unique<QSslServer>();
      ssl->setSslConfiguration(*tls);
      server_ = std::move(ssl);
    } else {
      server_ = std::make_unique<QTcpServer>();
    }
    server_->listen(QHostAddress::LocalHost, 0);
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, [this] {
      while (QTcpSocket* s = server_->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
          *buffer += s->readAll();
          handle(s, *buffer);
        });
      }
    });
  }

  bool listening() const { return server_->isListening(); }
  QString baseUrl() const {
    return QStringLiteral("%1://127.0.0.1:%2").arg(tls_ ? QStringLiteral("https") : QStringLiteral("http")).arg(server_->serverPort());
  }

  CannedResponse response;
  QHash<QByteArray, CannedResponse> responseByTarget;  // wins over `response`
  QList<RecordedRequest> requests;

 private:
  void handle(QTcpSocket* s, QByteArray& buffer) {
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return;
    RecordedRequest r;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    r.method = start.value(0);
    r.target = start.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const qsizetype colon = line.indexOf(':');
      if (colon <= 0) continue;
      const QByteArray name = line.left(colon).trimmed();
      const QByteArray value = line.mid(colon + 1).trimmed();
      r.headers.append({name, value});
      if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) length = value.toLongLong();
    }
    if (buffer.size() < end + 4 + length) return;
    r.body = buffer.mid(end + 4, length);
    buffer.clear();
    requests.append(r);
    const CannedResponse response = responseByTarget.value(r.target, this->response);
    if (!response.answer) return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
    out += "Content-Type: application/json\r\n";
    for (const auto& [k, v] : response.headers) out += k + ": " + v + "\r\n";
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += response.body;
    s->write(out);
    s->disconnectFromHost();
  }

  std::unique_ptr<QTcpServer> server_;
  bool tls_;
};

}  // namespace tovlin::test
