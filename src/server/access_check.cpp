#include "server/access_check.h"

namespace tovlin::server {

bool AccessCheck::sameSecret(QByteArrayView given, QByteArrayView expected) {
  if (expected.isEmpty()) return false;
  unsigned char diff = given.size() == expected.size() ? 0 : 1;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    diff |= g ^ static_cast<unsigned char>(expected[i]);
  }
  return diff == 0;
}

bool AccessCheck::edgeFunction(const Request& r) const { return sameSecret(r.header("authorization"), bearer_); }

bool AccessCheck::rest(const Request& r) const {
  const bool apikey = sameSecret(r.header("apikey"), key_);
  const bool bearer = sameSecret(r.header("authorization"), bearer_);
  return apikey && bearer;
}

}  // namespace tovlin::server
