/*
 * Validates the backend settings and builds a BackendConfig only when every check passes,
 * otherwise returning an error that names the problem. fromEnvironment() picks each value and
 * leaves the checking to make(). The checks run in order, URL first, then key, then certificate
 * file, so only the first problem is reported.
 */
#include "backend/backend_config.h"

#include "core/loopback_host.h"

#include <QHostAddress>
#include <QUrl>

namespace tovlin {

namespace {

// A header value must not be able to smuggle in a second header line.
bool isPlainToken(const QString& s) {
  // Accepts 0x21 to 0x7e only, so line breaks, blanks and non-ASCII characters are refused. An
  // empty string passes, which is why make() tests for that separately.
  for (QChar c : s) {
    if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) return false;
  }
  return true;
}

}  // namespace

json::Result<BackendConfig> BackendConfig::make(const QString& baseUrl, const QString& anonKey, const QString& caFile) {
  QString text = baseUrl.trimmed();
  while (text.endsWith(QLatin1Char('/'))) text.chop(1);
  if (text.isEmpty()) return json::Error{QStringLiteral("backend URL is not configured (set TOVLIN_BACKEND_URL)")};
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) {
    return json::Error{QStringLiteral("backend URL \"%1\" is not a valid absolute URL").arg(text)};
  }
  // The message is built with the user info removed, so a password in the URL is not echoed.
  if (!url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
    return json::Error{QStringLiteral("backend URL \"%1\" must be a scheme and host only, without user, query or fragment")
                           .arg(url.toDisplayString(QUrl::RemoveUserInfo))};
  }
  const QString scheme = url.scheme().toLower();
  // Plain http passes only when isLoopbackHost() accepts the host; any other scheme is refused
  // even there.
  if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopbackHost(url.host()))) {
    return json::Error{QStringLiteral("backend URL \"%1\" refused: the key must not cross a network in clear, "
                                      "so only https is allowed (http only for a loopback host)")
                           .arg(text)};
  }
  if (anonKey.isEmpty()) return json::Error{QStringLiteral("backend anonymous key is not configured (set TOVLIN_ANON_KEY)")};
  if (!isPlainToken(anonKey)) {
    return json::Error{QStringLiteral("backend anonymous key contains spaces or control characters")};
  }

  BackendConfig c;
  c.baseUrl_ = text;
  c.anonKey_ = anonKey;
  c.caFile_ = caFile;
  if (!caFile.isEmpty()) {
    // FixedString takes the path literally, so characters such as * or [ are not treated as a
    // pattern.
    c.extraCa_ = QSslCertificate::fromPath(caFile, QSsl::Pem, QSslCertificate::PatternSyntax::FixedString);
    // A file that was named but yields no certificate is an error here, rather than a TLS failure
    // later on.
    if (c.extraCa_.isEmpty()) {
      return json::Error{QStringLiteral("no PEM certificate could be read from TOVLIN_CA_FILE \"%1\"").arg(caFile)};
    }
  }
  return c;
}

json::Result<BackendConfig> BackendConfig::fromEnvironment() {
  // A variable set to an empty string counts as unset, so it cannot blank out a built-in value.
  auto pick = [](const char* name, const char* builtIn) {
    const QString env = qEnvironmentVariable(name);
    return env.isEmpty() ? QString::fromUtf8(builtIn) : env;
  };
  return make(pick("TOVLIN_BACKEND_URL", TOVLIN_DEFAULT_BACKEND_URL), pick("TOVLIN_ANON_KEY", TOVLIN_DEFAULT_ANON_KEY),
              qEnvironmentVariable("TOVLIN_CA_FILE"));
}

QString BackendConfig::describe() const {
  // Shows only the key's length, enough to tell whether one is set.
  QString s = QStringLiteral("BackendConfig(baseUrl=%1, anonKey=<%2 characters, hidden>")
                  .arg(baseUrl_)
                  .arg(anonKey_.size());
  if (!caFile_.isEmpty()) s += QStringLiteral(", caFile=%1").arg(caFile_);
  return s + QLatin1Char(')');
}

QDebug operator<<(QDebug d, const BackendConfig& c) {
  // Restores the caller's quoting and spacing after noquote().
  QDebugStateSaver saver(d);
  d.noquote() << c.describe();
  return d;
}

}  // namespace tovlin
