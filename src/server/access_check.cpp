/*
 * Compares request headers with the stored key; both routes share one bearer check and one
 * comparison, whose loop runs the expected length.
 */
#include "server/access_check.h"

namespace tovlin::server {

bool AccessCheck::sameSecret(QByteArrayView given, QByteArrayView expected) {
  if (expected.isEmpty()) return false;
  // A length mismatch must set diff, since the loop alone would accept "abcd" for "abc".
  unsigned char diff = given.size() == expected.size() ? 0 : 1;
  for (qsizetype i = 0; i < expected.size(); ++i) {
    const unsigned char g = i < given.size() ? static_cast<unsigned char>(given[i]) : 0;
    diff |= g ^ static_cast<unsigned char>(expected[i]);
  }
  return diff == 0;
}

bool AccessCheck::bearerMatches(const Request& r) const {
  // The scheme name is case-insensitive; the token is not.
  const QByteArray value = r.header("authorization");
  if (value.size() < 7 || value.left(7).compare("Bearer ", Qt::CaseInsensitive) != 0) return false;
  return sameSecret(QByteArrayView(value).sliced(7), key_);
}

bool AccessCheck::edgeFunction(const Request& r) const { return bearerMatches(r); }

bool AccessCheck::rest(const Request& r) const {
  // Both checks run before the &&, so a wrong apikey does not skip the second.
  const bool apikey = sameSecret(r.header("apikey"), key_);
  const bool bearer = bearerMatches(r);
  return apikey && bearer;
}

}  // namespace tovlin::server
