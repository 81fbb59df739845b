#pragma once
// Which backend the notch talks to: the configured one, or, when no backend
// URL is configured at all, the simulated backend started inside this process
// on 127.0.0.1 with a free port and a fresh random key.

#include "app/login_item.h"
#include "backend/backend_config.h"
#include "server/embedded_server.h"

#include <memory>

namespace tovlin {

struct BackendChoice {
  BackendConfig config;
  // Set when the built-in backend serves this process; it lives as long as this.
  std::unique_ptr<server::EmbeddedServer> builtIn;
};

// Whether TOVLIN_BACKEND_URL is set, in the environment or at build time.
bool backendUrlConfigured();

// The configured backend, or the built-in one (logged in one line, without the key).
// The built-in backend's update feed names `update` (the running build, so a
// check says it is up to date).
json::Result<BackendChoice> chooseBackend(const LogLine& log, server::UpdateInfo update = {});

}  // namespace tovlin
