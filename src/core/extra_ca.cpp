/*
 * Gives one request the default TLS configuration with extra CA certificates appended, leaving the
 * process-wide default untouched.
 */
#include "core/extra_ca.h"

#include <QSslConfiguration>

namespace tovlin {

void trustExtraCas(QNetworkRequest& request, const QList<QSslCertificate>& extra) {
  if (extra.isEmpty()) return;
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setCaCertificates(ssl.caCertificates() + extra);
  request.setSslConfiguration(ssl);
}

}  // namespace tovlin
