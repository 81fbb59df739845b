#pragma once
// One HTTP request as the routes see it, independent of the HTTP library.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <chrono>

namespace tovlin::server {

struct Request {
  QByteArray method;  // "GET", "POST", …
  QString path;       // decoded, without the query
  QUrlQuery query;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  // When the server took it in; unset, the moment it is read.
  std::chrono::steady_clock::time_point received{};

  // The first header of that name, compared without letter case; empty when absent.
  QByteArray header(QByteArrayView name) const {
    for (const auto& h : headers)
      if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
    return {};
  }
  bool hasHeader(QByteArrayView name) const {
    for (const auto& h : headers)
      if (h.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
  }
};

}  // namespace tovlin::server
