#pragma once
// Who may call what: the edge functions want "Authorization: Bearer <key>",
// the REST routes want that and "apikey: <key>" as well.

#include "server/request.h"

#include <QByteArray>

namespace tovlin::server {

class AccessCheck {
 public:
  explicit AccessCheck(QByteArray anonKey) : key_(std::move(anonKey)) {}

  bool edgeFunction(const Request& r) const;
  bool rest(const Request& r) const;

  // Compares in time that does not depend on where the texts differ.
  static bool sameSecret(QByteArrayView given, QByteArrayView expected);

 private:
  bool bearerMatches(const Request& r) const;

  QByteArray key_;
};

}  // namespace tovlin::server
