#pragma once
// HTTP/1.1 (and 1.0) over TCP or TLS on worker threads, each with its own
// event loop and its own listening socket on the shared port, so the kernel
// spreads the connections over the threads. Every limit is checked before
// anything is buffered: request size by Content-Length and by chunk, header
// size, connection count, time to send a request, time idle, time to read a
// reply. Replies leave in one gathered write with Nagle off.

#include "core/json.h"
#include "server/reply.h"
#include "server/request.h"

#include <QHostAddress>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tovlin::server {

struct HttpLimits {
  int threads = 0;                // 0: one per CPU this process may run on, at most 8
  int maxConnections = 0;         // 0: half the open-file limit, between 16 and 10 000
  int idleTimeoutMs = 30'000;     // a connection with no request begun
  int requestTimeoutMs = 10'000;  // a request's first byte to its last; a TLS handshake
  int replyTimeoutMs = 30'000;    // a reply being made, then being read by the peer
  qsizetype maxBody = 64 * 1024;
  qsizetype maxHeader = 16 * 1024;
};

namespace detail {
class ConnectionBase;
}

// Hands a reply made on another thread back to the connection that asked.
// Safe from any thread; a connection that has gone meanwhile drops it.
class Responder {
 public:
  void send(Reply reply) const;

 private:
  friend class detail::ConnectionBase;
  explicit Responder(std::weak_ptr<detail::ConnectionBase> c) : connection_(std::move(c)) {}
  std::weak_ptr<detail::ConnectionBase> connection_;
};

struct HttpHandlers {
  // On a worker thread: the reply now, or none when `later` will get it.
  std::function<std::optional<Reply>(Request& request, const Responder& later)> handle;
  // The reply to a request the transport refuses itself (400, 408, 413, 417,
  // 431, 503, 505), with the headers every reply carries.
  std::function<Reply(int status, const QString& message)> refusal;
  // Once per answered request, on a worker thread.
  std::function<void(const QByteArray& method, const QString& path, const Reply& reply, double milliseconds)> log;
  // The transport's own events (out of file descriptors, …): one line each.
  std::function<void(const QString& line)> notice;
};

struct TlsFiles {
  QString certificateChain;  // PEM
  QString privateKey;        // PEM, RSA or EC
};

class HttpTransport {
 public:
  static json::Result<std::unique_ptr<HttpTransport>> start(const QHostAddress& address, quint16 port, HttpLimits limits,
                                                            HttpHandlers handlers, std::optional<TlsFiles> tls);
  // Closes the listeners and every connection, and joins the threads.
  ~HttpTransport();

  quint16 port() const;
  int threads() const;
  int maxConnections() const;

 private:
  struct Impl;
  explicit HttpTransport(std::unique_ptr<Impl> d);
  std::unique_ptr<Impl> d_;
};

}  // namespace tovlin::server
