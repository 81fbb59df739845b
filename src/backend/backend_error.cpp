/*
 * Builds the error values of failed backend calls and renders them as log text. Each factory fixes
 * the kind and the domain, and status() also tries the reply body as UTF-8 for the description.
 * logText() later picks its wording from kind, code and bodyBytes, and escapes the description it
 * prints.
 */
#include "backend/backend_error.h"

#include <QStringDecoder>

#include <algorithm>

namespace tovlin {

QString utf8OrEmpty(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder(bytes);
  // The conversion runs on the assignment above, so the error flag means nothing before it. As the
  // decoder is stateless, a sequence cut off at the end counts as an error too.
  if (decoder.hasError()) return {};
  return text;
}

namespace {

// Control characters, and the separators a terminal or log reader may break a
// line at, are written as escapes, so a body cannot forge a line or steer a terminal.
QString escapedForLog(const QString& text, qsizetype maxChars) {
  QString out;
  const qsizetype shown = std::min(text.size(), maxChars);
  out.reserve(shown + 16);
  for (qsizetype i = 0; i < shown; ++i) {
    const QChar c = text.at(i);
    const char16_t u = c.unicode();
    if (u == '\n') out += QStringLiteral("\\n");
    else if (u == '\r') out += QStringLiteral("\\r");
    else if (u == '\t') out += QStringLiteral("\\t");
    else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f) || u == 0x2028 || u == 0x2029)
      out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
    else out += c;
  }
  if (text.size() > shown) out += QStringLiteral("… (%1 characters in all)").arg(text.size());
  return out;
}

}  // namespace

QString BackendError::logText() const {
  if (kind != Kind::Status) return escapedForLog(description, kLogBodyChars);
  const QString status = code == 0 ? QStringLiteral("not an HTTP reply") : QStringLiteral("HTTP %1").arg(code);
  // An empty body and one that is not UTF-8 both leave the description empty; bodyBytes tells them
  // apart, so it is tested first.
  if (bodyBytes == 0) return status + QStringLiteral(", empty body");
  if (description.isEmpty()) return status + QStringLiteral(", body not UTF-8 (%1 bytes)").arg(bodyBytes);
  return status + QStringLiteral(": ") + escapedForLog(description, kLogBodyChars);
}

BackendError BackendError::status(int httpStatus, const QByteArray& body) {
  return {Kind::Status, QString::fromLatin1(kDomain), httpStatus, utf8OrEmpty(body), body.size()};
}

BackendError BackendError::transport(int networkError, const QString& message) {
  return {Kind::Transport, QStringLiteral("QtNetwork"), networkError, message};
}

BackendError BackendError::decoding(const QString& message) {
  return {Kind::Decoding, QStringLiteral("JSON"), 0, message};
}

}  // namespace tovlin
