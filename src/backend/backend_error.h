#pragma once
// The error value of a failed backend call.

#include <QByteArray>
#include <QMetaType>
#include <QString>

namespace tovlin {

struct BackendError {
  enum class Kind {
    Status,     // the HTTP exchange completed with an unusable status (or reply shape)
    Transport,  // no connection, time-out, TLS failure…: Qt's own message
    Decoding,   // the body was not the expected JSON: the message names the key or element
  };

  static constexpr const char* kDomain = "TovlinNotch";

  Kind kind = Kind::Status;
  QString domain;  // "TovlinNotch" for Status, "QtNetwork" for Transport, "JSON" for Decoding
  int code = 0;    // the HTTP status (0 when the reply was not HTTP); for Transport the QNetworkReply::NetworkError
  QString description;
  qsizetype bodyBytes = 0;  // for Status: the size of the body the description was read from

  const QString& localizedDescription() const { return description; }
  // The error as one log line: the status, then at most kLogBodyChars of the
  // body (or message) with control characters escaped, so a reply can neither
  // forge a line nor steer a terminal.
  QString logText() const;
  static constexpr qsizetype kLogBodyChars = 200;

  // Domain "TovlinNotch", code = HTTP status or 0, description = body as UTF-8 (empty if not valid UTF-8).
  static BackendError status(int httpStatus, const QByteArray& body);
  static BackendError transport(int networkError, const QString& message);
  static BackendError decoding(const QString& message);

  friend bool operator==(const BackendError&, const BackendError&) = default;
};

}  // namespace tovlin

Q_DECLARE_METATYPE(tovlin::BackendError)

namespace tovlin {

// `bytes` as text when it is valid UTF-8, otherwise empty.
QString utf8OrEmpty(const QByteArray& bytes);

}  // namespace tovlin
