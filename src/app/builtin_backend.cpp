#include "app/builtin_backend.h"

namespace tovlin {

bool backendUrlConfigured() {
  return !qEnvironmentVariable("TOVLIN_BACKEND_URL").trimmed().isEmpty() ||
         !QString::fromUtf8(TOVLIN_BUILD_BACKEND_URL).trimmed().isEmpty();
}

json::Result<BackendChoice> chooseBackend(const LogLine& log, server::UpdateInfo update) {
  if (backendUrlConfigured()) {
    json::Result<BackendConfig> config = BackendConfig::fromEnvironment();
    if (!config) return config.error();
    return BackendChoice{std::move(config).value(), nullptr};
  }
  server::EmbeddedOptions options;
  options.update = std::move(update);
  auto started = server::EmbeddedServer::start(std::move(options));
  if (!started) return json::Error{QStringLiteral("the built-in backend did not start: ") + started.error().message};
  std::unique_ptr<server::EmbeddedServer> builtIn = std::move(started).value();
  const QString url = builtIn->baseUrl().toString();
  json::Result<BackendConfig> config = BackendConfig::make(url, QString::fromLatin1(builtIn->anonKey()));
  if (!config) return config.error();
  if (log) {
    log(QStringLiteral("[tovlin-notch] no backend configured (TOVLIN_BACKEND_URL): using the built-in simulated "
                       "backend at ") +
        url);
  }
  return BackendChoice{std::move(config).value(), std::move(builtIn)};
}

}  // namespace tovlin
