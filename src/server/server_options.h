#pragma once
// Everything a server is started with.

#include "server/clock.h"
#include "server/database_url.h"
#include "server/http_transport.h"
#include "server/match_simulator.h"
#include "server/request_log.h"
#include "server/routes.h"
#include "server/shared_feed.h"

#include <QHostAddress>
#include <QString>

namespace tovlin::server {

struct ServerOptions {
  Role role = Role::All;  // feed and api share the live state through a PostgreSQL `database`
  QHostAddress address = QHostAddress::LocalHost;
  quint16 port = 0;  // 0 picks a free port
  QByteArray anonKey;
  DatabaseUrl database = DatabaseUrl::inMemory();
  SimulatorOptions simulator;
  QString scenarioFile;  // replaces the simulator when set
  QString tlsCertFile;
  QString tlsKeyFile;
  QString publicUrl;     // base of the image URLs in replies; the listening address when empty
  UpdateInfo update;
  HttpLimits http;       // threads, connection cap and time-outs; the body limit is the routes' own
  LogSink log;           // one line per request; none to stay quiet
  Clock clock;           // the system clock when empty
};

}  // namespace tovlin::server
