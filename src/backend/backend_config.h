#pragma once
// Where the backend lives and the anonymous key it expects. The key is never
// printed: `describe()` and the QDebug form mask it.

#include "core/json.h"

#include <QDebug>
#include <QList>
#include <QSslCertificate>
#include <QString>

namespace tovlin {

class BackendConfig {
 public:
  // Checks the values. The URL must be https, except for a loopback host
  // (127.0.0.0/8, ::1, localhost), which may use http. `caFile`, when given,
  // names PEM certificates trusted in addition to the system's.
  static json::Result<BackendConfig> make(const QString& baseUrl, const QString& anonKey, const QString& caFile = {});

  // Build-time defaults (CMake TOVLIN_BACKEND_URL, TOVLIN_ANON_KEY), each
  // overridden by the environment variable of the same name when set and not
  // empty; TOVLIN_CA_FILE from the environment.
  static json::Result<BackendConfig> fromEnvironment();

  // Scheme and host (and port), no trailing slash.
  const QString& baseUrl() const { return baseUrl_; }
  const QString& anonKey() const { return anonKey_; }
  const QString& caFile() const { return caFile_; }
  const QList<QSslCertificate>& extraCaCertificates() const { return extraCa_; }

  // A printable form with the key masked.
  QString describe() const;

 private:
  QString baseUrl_;
  QString anonKey_;
  QString caFile_;
  QList<QSslCertificate> extraCa_;
};

QDebug operator<<(QDebug d, const BackendConfig& c);

}  // namespace tovlin
