#pragma once
// Trusting a CA the system store lacks (TOVLIN_CA_FILE): the one place the
// backend client and the image loader set up TLS for it.

#include <QList>
#include <QNetworkRequest>
#include <QSslCertificate>

namespace tovlin {

// The system's CAs plus `extra` for `request`; no change when `extra` is empty,
// so the request keeps Qt's default configuration.
void trustExtraCas(QNetworkRequest& request, const QList<QSslCertificate>& extra);

}  // namespace tovlin
