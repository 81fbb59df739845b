#pragma once
// One HTTP request as the routes see it, independent of the HTTP library.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace tovlin::server {

struct Request {
  QByteArray method;  // "GET", "POST", …
  QString path;       // decoded, without the query
  QUrlQuery query;
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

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
