/*
 * Joins a fixed header, a padded payload and a random third segment, all encoded without trailing
 * equals signs.
 */
#include "server/anon_key.h"

#include <QRandomGenerator>

namespace tovlin::server {

namespace {

QByteArray randomBytes(int n) {
  QByteArray out(n, Qt::Uninitialized);
  QRandomGenerator* g = QRandomGenerator::system();
  for (int i = 0; i < n; ++i) out[i] = char(g->bounded(256));
  return out;
}

QByteArray b64url(const QByteArray& bytes) {
  return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

}  // namespace

QByteArray makeAnonKey() {
  const QByteArray header = b64url(R"({"alg":"HS256","typ":"JWT"})");
  const QByteArray signature = b64url(randomBytes(32));  // 43 characters
  // The header takes 36 characters and the signature 43, so 208 - 36 - 43 - 2 dots leaves 127.
  const int payloadChars = 208 - int(header.size()) - int(signature.size()) - 2;
  // Pad the reference so the payload encodes to exactly the length left.
  QByteArray payload;
  // The JSON is 46 + ref bytes, so ref 49 gives 95 bytes, which encode to 127 characters and end
  // the loop.
  for (int ref = 1; ref < 200; ++ref) {
    const QByteArray json = R"({"iss":"tovlin-server","role":"anon","ref":")" +
                            b64url(randomBytes(96)).left(ref) + R"("})";
    payload = b64url(json);
    if (payload.size() >= payloadChars) break;
  }
  return header + '.' + payload.left(payloadChars) + '.' + signature;
}

}  // namespace tovlin::server
