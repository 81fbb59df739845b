#include "backend/backend_error.h"

#include <QStringDecoder>

namespace tovlin {

QString utf8OrEmpty(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(bytes);
  if (decoder.hasError()) return {};
  return text;
}

BackendError BackendError::status(int httpStatus, const QByteArray& body) {
  return {Kind::Status, QString::fromLatin1(kDomain), httpStatus, utf8OrEmpty(body)};
}

BackendError BackendError::transport(int networkError, const QString& message) {
  return {Kind::Transport, QStringLiteral("QtNetwork"), networkError, message};
}

BackendError BackendError::decoding(const QString& message) {
  return {Kind::Decoding, QStringLiteral("JSON"), 0, message};
}

}  // namespace tovlin
