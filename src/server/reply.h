#pragma once
// One HTTP reply: status, content type, body and any extra headers.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

namespace tovlin::server {

struct Reply {
  int status = 200;
  QByteArray contentType = "application/json";
  QByteArray body;
  QList<QPair<QByteArray, QByteArray>> headers;
  QString note;  // for the request log only, never sent: why a reply failed

  static Reply json(QByteArray body, int status = 200) { return Reply{status, "application/json", std::move(body), {}, {}}; }
  static Reply json(const QJsonObject& o, int status = 200) {
    return json(QJsonDocument(o).toJson(QJsonDocument::Compact), status);
  }
  // A small error object: {"error": code, "message": text}.
  static Reply error(int status, const QString& code, const QString& message) {
    return json(QJsonObject{{QStringLiteral("error"), code}, {QStringLiteral("message"), message}}, status);
  }
};

}  // namespace tovlin::server
