#pragma once
// A local backend for the picks window tests: answers the picker request on
// 127.0.0.1 with a canned status and body, or holds every request unanswered.

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

#include <memory>
#include <vector>

namespace tovlin::test {

class PickerServer {
 public:
  PickerServer() {
    server_.route("/functions/v1/mac-notch", [this](const QHttpServerRequest& request, QHttpServerResponder&& r) {
      ++requests;
      lastQuery = request.query().toString();
      if (hold) {
        held_.push_back(std::make_unique<QHttpServerResponder>(std::move(r)));
        return;
      }
      r.write(body, "application/json", QHttpServerResponder::StatusCode(status));
    });
    port_ = server_.listen(QHostAddress::LocalHost, 0);
  }

  bool listening() const { return port_ != 0; }
  QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

  int status = 200;
  QByteArray body;
  bool hold = false;
  int requests = 0;
  QString lastQuery;

 private:
  QHttpServer server_;
  quint16 port_ = 0;
  std::vector<std::unique_ptr<QHttpServerResponder>> held_;
};

}  // namespace tovlin::test
