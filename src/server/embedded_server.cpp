#include "server/embedded_server.h"

#include "server/anon_key.h"

namespace tovlin::server {

json::Result<std::unique_ptr<EmbeddedServer>> EmbeddedServer::start(EmbeddedOptions options) {
  ServerOptions o;
  o.address = QHostAddress::LocalHost;
  o.port = 0;
  o.anonKey = makeAnonKey();
  o.database = DatabaseUrl::inMemory();
  o.simulator = SimulatorOptions{options.seed, options.ballsPerMinute};
  o.log = std::move(options.log);
  o.update = std::move(options.update);
  o.http.threads = 1;  // one app's requests; the app's own threads come first
  auto s = TovlinServer::start(std::move(o));
  if (!s.ok()) return s.error();
  return std::unique_ptr<EmbeddedServer>(new EmbeddedServer(std::move(s).value()));
}

}  // namespace tovlin::server
