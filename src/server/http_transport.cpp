/*
 * Runs an HTTP server on a set of workers, each a thread with its own event loop and listening
 * socket. A worker accepts a socket, wraps it in a plain or TLS connection, and from then on
 * touches it only on that loop, so connection state needs no locks. A connection handles one
 * request at a time: read the header, read the body, call the handler, write the reply, then read
 * again or linger and close. A reply made on another thread comes back through Responder, which
 * posts it to the loop. Deadlines are plain fields that a periodic sweep compares with the clock.
 */
#include "server/http_transport.h"

#include <QUrl>
#include <QUrlQuery>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/parser.hpp>

#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <ctime>
#include <list>
#include <thread>
#include <vector>

namespace tovlin::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using SteadyClock = std::chrono::steady_clock;
using boost::system::error_code;

namespace {

constexpr qsizetype kLingerBytes = 1 << 20;  // read and dropped after a refusal, so the peer sees it
constexpr int kLingerMs = 2000;

// Counts the CPUs in the affinity mask, so a process pinned to 2 of 16 gets 2. The fallback may
// report 0 for unknown, hence the floor of 1.
int cpusAvailable() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Half the soft descriptor limit, clamped: 1024 gives 512, 65536 gives 32768 and so 10000.
int defaultMaxConnections() {
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return 10000;
  return int(std::clamp<rlim_t>(r.rlim_cur / 2, 16, 10000));
}

// Errors that say this system lacks resources, not that the peer failed. Worker::accept() backs
// off on these and retries at once on others.
bool outOfDescriptors(const error_code& ec) {
  return ec == asio::error::no_descriptors || ec == boost::system::errc::too_many_files_open_in_system ||
         ec == asio::error::no_buffer_space || ec == asio::error::no_memory;
}

// The longest value, the minimum of a 64-bit integer, takes 20 characters, so 24 are enough and
// the conversion cannot run out of room.
void appendNumber(std::string& s, long long n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  s.append(digits, end);
}

// Status line and headers, framing included, ending in the empty line.
void writeHead(std::string& h, const Reply& reply, bool keepAlive, bool http10, const std::string& dateLine) {
  h.clear();
  h.append("HTTP/1.1 ");
  appendNumber(h, reply.status);
  h.push_back(' ');
  const auto reason = http::obsolete_reason(http::status(reply.status));
  h.append(reason.data(), reason.size());
  h.append("\r\n");
  h.append(dateLine);
  if (!reply.contentType.isEmpty()) {
    h.append("Content-Type: ");
    h.append(reply.contentType.constData(), std::size_t(reply.contentType.size()));
    h.append("\r\n");
  }
  // A 204 or a 304 has no body, and no length that would claim one.
  if (reply.status != 204 && reply.status != 304) {
    // For a HEAD request this is still the full body's length: respond() drops the body only after
    // the head is written.
    h.append("Content-Length: ");
    appendNumber(h, reply.body.size());
    h.append("\r\n");
  }
  for (const auto& [name, value] : reply.headers) {
    h.append(name.constData(), std::size_t(name.size()));
    h.append(": ");
    h.append(value.constData(), std::size_t(value.size()));
    h.append("\r\n");
  }
  // HTTP/1.1 keeps the connection by default and needs a header only to close it; HTTP/1.0 closes
  // by default, so staying open must be said.
  if (!keepAlive) h.append("Connection: close\r\n");
  else if (http10) h.append("Connection: keep-alive\r\n");
  h.append("\r\n");
}

// The request as the routes see it; none when the target is not a path.
std::optional<Request> toRequest(const http::request<http::string_body>& m) {
  Request r;
  r.method = QByteArray(m.method_string().data(), qsizetype(m.method_string().size()));
  const beast::string_view target = m.target();
  QByteArray path, query;
  if (!target.empty() && target.front() == '/') {
    // "/a/b?x=1" splits into the path "/a/b" and the query "x=1".
    const std::size_t q = target.find('?');
    path = QByteArray(target.data(), qsizetype(q == beast::string_view::npos ? target.size() : q));
    if (q != beast::string_view::npos) query = QByteArray(target.data() + q + 1, qsizetype(target.size() - q - 1));
  } else {
    // The absolute form a proxy would send.
    const QUrl url = QUrl::fromEncoded(QByteArray(target.data(), qsizetype(target.size())), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) return std::nullopt;
    path = url.path(QUrl::FullyEncoded).toLatin1();
    query = url.query(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty()) path = "/";
  }
  // Cut before percent-decoding, so an encoded %23 stays in the path as a literal '#'.
  const int hash = path.indexOf('#');
  if (hash >= 0) path.truncate(hash);
  r.path = QString::fromUtf8(QByteArray::fromPercentEncoding(path));
  if (!query.isEmpty()) r.query.setQuery(QString::fromUtf8(query));
  r.headers.reserve(12);
  // Names and values are copied out, because readRequest() replaces the parser that owns them.
  // Repeated fields stay separate entries.
  for (const auto& f : m)
    r.headers.append(qMakePair(QByteArray(f.name_string().data(), qsizetype(f.name_string().size())),
                               QByteArray(f.value().data(), qsizetype(f.value().size()))));
  r.body = QByteArray(m.body().data(), qsizetype(m.body().size()));
  return r;
}

}  // namespace

// What all workers of one transport share. start() fills in everything but the count before a
// thread runs, and it is only read after that, so it needs no lock. The handlers are called from
// several threads at once and must allow for it.
struct Shared {
  HttpLimits limits;
  HttpHandlers handlers;
  std::optional<asio::ssl::context> tls;
  // Relaxed order is enough: no other data is published through this count.
  std::atomic<int> connections{0};
};

class Worker;

namespace detail {

// The worker's view of a connection, the same for TCP and TLS. Shared pointers held by pending
// handlers own it; the worker's list holds only raw pointers, which the constructor adds and the
// destructor removes.
class ConnectionBase : public std::enable_shared_from_this<ConnectionBase> {
 public:
  // Handshake is for TLS only. The usual round is Idle, Reading, Handling, Writing and back to
  // Idle, or straight to Reading when the next request is already buffered. Lingering follows the
  // last reply, and Closed is final.
  enum class State { Handshake, Idle, Reading, Handling, Writing, Lingering, Closed };

  ConnectionBase(Worker& worker, Shared& shared);
  virtual ~ConnectionBase();

  virtual void start() = 0;
  // Called by the worker's sweep: the deadline has passed.
  virtual void expire() = 0;
  virtual void close() = 0;
  // From any thread: `keep` is moved into the handler, so the connection is
  // only ever destroyed on its own thread.
  virtual void post(std::shared_ptr<ConnectionBase> keep, Reply reply) = 0;
  // No byte of a request has come in: the connection may go without loss.
  virtual bool evictable() const = 0;
  // The sweep sees the first bytes of a request: its own deadline starts.
  virtual void noticeProgress(SteadyClock::time_point now) = 0;

  State state = State::Handshake;
  // There is no timer per connection: the sweep compares this with the clock, so it takes effect
  // up to one sweep interval late.
  SteadyClock::time_point deadline;
  SteadyClock::time_point idleSince;
  // Its own place in the worker's list. List iterators survive other insertions and removals, so
  // unlisting needs no search.
  std::list<ConnectionBase*>::iterator entry;

 protected:
  // Holds a weak reference, so an outstanding reply does not keep a closed connection alive.
  Responder responder() { return Responder(weak_from_this()); }
  Worker& worker_;
  Shared& shared_;
};

}  // namespace detail

using detail::ConnectionBase;

// One thread, one event loop, one listener. After run(), its members belong to the loop's thread;
// other threads get in only by posting to the loop.
class Worker {
 public:
  explicit Worker(Shared& shared) : shared_(shared), acceptor_(io_), sweepTimer_(io_), backoffTimer_(io_) {}

  error_code listen(const tcp::endpoint& endpoint) {
    error_code ec;
    acceptor_.open(endpoint.protocol(), ec);
    if (ec) return ec;
    acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    const int one = 1;
    // Must come before bind, and on every worker's socket, the first included: the kernel lets
    // sockets share a port only if all of them asked to.
    if (::setsockopt(acceptor_.native_handle(), SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) != 0)
      return error_code(errno, boost::system::system_category());
    // Lets a listener on "::" take IPv4 clients too. This also has to be set before bind.
    if (endpoint.address().is_v6() && endpoint.address().is_unspecified()) acceptor_.set_option(asio::ip::v6_only(false), ec);
    acceptor_.bind(endpoint, ec);
    if (ec) return ec;
    acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    return ec;
  }
  // Reads the port back from the socket, which is how a requested port 0 becomes the real number.
  quint16 port() const {
    error_code ec;
    return acceptor_.local_endpoint(ec).port();
  }

  // accept() and sweep() come before the loop runs because they give it its first work; with none,
  // it would return at once.
  void run() {
    thread_ = std::thread([this] {
      accept();
      sweep();
      io_.run();
    });
  }
  // Posts the shutdown, since the state belongs to the loop's thread, then waits for the loop to
  // run dry. A second call, as from the destructor, finds no thread to join and does nothing more.
  void stop() {
    asio::post(io_, [this] {
      // A sweep already due runs after this and must not arm itself again, or
      // the loop never runs out of work and the join below never returns.
      stopping_ = true;
      error_code ec;
      acceptor_.close(ec);
      sweepTimer_.cancel();
      backoffTimer_.cancel();
      // Closing cancels every operation; each connection goes with its last handler.
      for (ConnectionBase* c : std::vector<ConnectionBase*>(live_.begin(), live_.end())) c->close();
    });
    if (thread_.joinable()) thread_.join();
  }
  ~Worker() { stop(); }

  asio::io_context& io() { return io_; }

  std::list<ConnectionBase*>::iterator enlist(ConnectionBase* c) { return live_.insert(live_.end(), c); }
  void unlist(std::list<ConnectionBase*>::iterator it) { live_.erase(it); }

  // "Date: …\r\n", formatted once a second.
  const std::string& dateLine() {
    const std::time_t now = std::time(nullptr);
    if (now != dateSecond_) {
      dateSecond_ = now;
      std::tm tm{};
      gmtime_r(&now, &tm);
      char text[64];
      const std::size_t n = std::strftime(text, sizeof text, "Date: %a, %d %b %Y %H:%M:%S GMT\r\n", &tm);
      dateLine_.assign(text, n);
    }
    return dateLine_;
  }

 private:
  void accept();
  void accepted(tcp::socket socket);
  // Closes the connection idle the longest; false when none may go.
  bool evictIdle() {
    ConnectionBase* oldest = nullptr;
    for (ConnectionBase* c : live_)
      if (c->evictable() && (!oldest || c->idleSince < oldest->idleSince)) oldest = c;
    if (!oldest) return false;
    oldest->close();
    return true;
  }
  void sweep() {
    const auto now = SteadyClock::now();
    // Iterates over a copy, because expire() can destroy the connection and so erase it from the
    // list. Nothing may touch `c` after that call.
    for (ConnectionBase* c : std::vector<ConnectionBase*>(live_.begin(), live_.end())) {
      c->noticeProgress(now);
      if (c->state != ConnectionBase::State::Closed && now >= c->deadline) c->expire();
    }
    const HttpLimits& l = shared_.limits;
    // A quarter of the shortest timeout, kept between 20 and 1000 ms. With the default limits,
    // 10000 / 4 = 2500 becomes 1000, so a deadline is noticed about a second late at worst.
    const int shortest = std::min({l.idleTimeoutMs, l.requestTimeoutMs, l.replyTimeoutMs});
    sweepTimer_.expires_after(std::chrono::milliseconds(std::clamp(shortest / 4, 20, 1000)));
    sweepTimer_.async_wait([this](const error_code& ec) {
      if (!ec && !stopping_) sweep();
    });
  }

  Shared& shared_;
  // Before the loop: connections still queued in it unlist themselves as it goes.
  std::list<ConnectionBase*> live_;
  // The 1 is a hint that a single thread runs this loop; posting from other threads is still
  // allowed.
  asio::io_context io_{1};
  tcp::acceptor acceptor_;
  asio::steady_timer sweepTimer_;
  asio::steady_timer backoffTimer_;
  // The wait after the last failed accept, or 0 once an accept has succeeded.
  int backoffMs_ = 0;
  bool stopping_ = false;  // only touched on the loop's own thread
  SteadyClock::time_point lastNotice_;  // one line a minute at most
  std::thread thread_;
  std::time_t dateSecond_ = 0;
  std::string dateLine_;
};

namespace detail {

ConnectionBase::ConnectionBase(Worker& worker, Shared& shared) : worker_(worker), shared_(shared) {
  entry = worker_.enlist(this);
  shared_.connections.fetch_add(1, std::memory_order_relaxed);
}

// The derived part, socket included, is already destroyed here, so the count falls only after the
// descriptor is free.
ConnectionBase::~ConnectionBase() {
  worker_.unlist(entry);
  shared_.connections.fetch_sub(1, std::memory_order_relaxed);
}

}  // namespace detail

// The raw pointer is taken first because `c` is moved away in the same call. A reply is not tied
// to a particular request, so a handler must send at most one per request, and none if it returned
// a reply directly.
void Responder::send(Reply reply) const {
  if (std::shared_ptr<ConnectionBase> c = connection_.lock()) {
    ConnectionBase* connection = c.get();
    connection->post(std::move(c), std::move(reply));
  }
}

namespace {

using Parser = http::request_parser<http::string_body>;

// One connection over a TCP socket or a TLS stream. Each asynchronous operation captures self(),
// which keeps the object alive until its handler has run; while a reply is being made elsewhere,
// waiting_ does that instead.
template <class Stream>
class Connection final : public ConnectionBase {
 public:
  static constexpr bool kTls = !std::is_same_v<Stream, tcp::socket>;

  // The buffer is capped at both limits plus 8192 bytes: 16384 + 65536 + 8192 = 90112 with the
  // defaults.
  template <class... Args>
  Connection(Worker& worker, Shared& shared, Args&&... args)
      : ConnectionBase(worker, shared),
        stream_(std::forward<Args>(args)...),
        buffer_(std::size_t(shared.limits.maxHeader + shared.limits.maxBody + 8192)) {}

  // Separate from the constructor because self() works only once a shared pointer owns the object.
  void start() override {
    error_code ec;
    lowest().set_option(tcp::no_delay(true), ec);
    idleSince = SteadyClock::now();
    if constexpr (kTls) {
      state = State::Handshake;
      deadline = SteadyClock::now() + std::chrono::milliseconds(shared_.limits.requestTimeoutMs);
      stream_.async_handshake(asio::ssl::stream_base::server, [self = self()](const error_code& e) {
        if (e) return self->close();
        self->readRequest();
      });
    } else {
      readRequest();
    }
  }

  void close() override {
    std::shared_ptr<ConnectionBase> last = std::move(waiting_);  // may be the last owner: nothing after it
    if (state == State::Closed) return;
    // Set before the socket closes, so the handlers of cancelled operations find Closed and stop.
    state = State::Closed;
    error_code ec;
    lowest().close(ec);
  }

  bool evictable() const override { return state == State::Idle && !begun(); }

  // The header read completes only when the whole header is in, so a half-sent one would go on
  // counting as idle. Polling the buffer and parser here moves it to the request's deadline.
  void noticeProgress(SteadyClock::time_point now) override {
    if (state == State::Idle && begun()) {
      state = State::Reading;
      deadline = now + std::chrono::milliseconds(shared_.limits.requestTimeoutMs);
    }
  }

  // A plain connection caught reading a request is cancelled and may still be answered. In the
  // other states, and with TLS, it is closed without a reply.
  void expire() override {
    if (state == State::Reading && !kTls) {
      // Cancelling the read lets its handler answer 408.
      timedOut_ = true;
      error_code ec;
      lowest().cancel(ec);
      return;
    }
    close();
  }

  void post(std::shared_ptr<ConnectionBase> keep, Reply reply) override {
    // Posting never runs the handler inline, so even a reply sent before handle() returns is
    // processed after dispatch() has set waiting_.
    asio::post(stream_.get_executor(), [keep = std::move(keep), reply = std::move(reply)]() mutable {
      auto* self = static_cast<Connection*>(keep.get());
      // Ends the connection's ownership of itself; `keep` still holds it until this handler
      // returns.
      self->waiting_.reset();
      // If the reply deadline passed meanwhile, the state is Closed and the late reply is dropped.
      if (self->state == State::Handling) self->respond(std::move(reply));
    });
  }

 private:
  std::shared_ptr<Connection> self() { return std::static_pointer_cast<Connection>(shared_from_this()); }
  // The TCP socket under the stream, where options, cancel, shutdown and close apply with or
  // without TLS.
  tcp::socket& lowest() {
    if constexpr (kTls) return stream_.next_layer();
    else return stream_;
  }

  // Bytes of the next request have come: held unparsed, or parsed already.
  bool begun() const { return buffer_.size() > 0 || (parser_ && parser_->got_some()); }

  void readRequest() {
    const auto now = SteadyClock::now();
    // A parser takes one message only, so each request gets a new one. The buffer is kept, as it
    // may already hold bytes of the next request.
    parser_.emplace();
    parser_->header_limit(std::uint32_t(shared_.limits.maxHeader));
    parser_->body_limit(std::uint64_t(shared_.limits.maxBody));
    if (buffer_.size() == 0) {
      state = State::Idle;
      idleSince = now;
      deadline = now + std::chrono::milliseconds(shared_.limits.idleTimeoutMs);
    } else {  // the next request is already here
      state = State::Reading;
      deadline = now + std::chrono::milliseconds(shared_.limits.requestTimeoutMs);
    }
    http::async_read_header(stream_, buffer_, *parser_, [self = self()](const error_code& ec, std::size_t) {
      self->headerRead(ec);
    });
  }

  void headerRead(const error_code& ec) {
    if (state == State::Closed) return;
    if (ec) return readFailed(ec);
    const auto& m = parser_->get();
    if (m.version() != 10 && m.version() != 11) return refuse(505, QStringLiteral("HTTP/1.1 and HTTP/1.0 only"));
    state = State::Reading;
    // With no body to come, any Expect header is ignored and the request is handled at once.
    if (parser_->is_done()) return dispatch();
    // Such a client holds its body back until it sees the interim reply, so the body is read only
    // after that has been written.
    const auto expect = m[http::field::expect];
    if (!expect.empty()) {
      if (!beast::iequals(expect, "100-continue")) return refuse(417, QStringLiteral("only 100-continue is understood"));
      // Static because the bytes must outlive the asynchronous write.
      static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(stream_, asio::buffer(kContinue), [self = self()](const error_code& e, std::size_t) {
        if (e) return self->close();
        self->readBody();
      });
      return;
    }
    readBody();
  }

  void readBody() {
    http::async_read(stream_, buffer_, *parser_, [self = self()](const error_code& ec, std::size_t) {
      if (self->state == State::Closed) return;
      if (ec) return self->readFailed(ec);
      self->dispatch();
    });
  }

  void readFailed(const error_code& ec) {
    // Checked first: a timed-out read ends as operation_aborted, which the next test would close
    // without the 408.
    if (timedOut_) return refuse(408, QStringLiteral("the request took too long to arrive"));
    // The peer has gone or the read was cancelled, so there is nobody to answer.
    if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::operation_aborted ||
        ec == asio::error::connection_reset || ec == asio::error::broken_pipe)
      return close();
    if (ec == http::error::body_limit)
      return refuse(413, QStringLiteral("request bodies are limited to %1 bytes").arg(shared_.limits.maxBody));
    if (ec == http::error::header_limit || ec == http::error::buffer_overflow)
      return refuse(431, QStringLiteral("request headers are limited to %1 bytes").arg(shared_.limits.maxHeader));
    if (ec == http::error::bad_version) return refuse(505, QStringLiteral("HTTP/1.1 and HTTP/1.0 only"));
    // Any other error in the HTTP category comes from parsing and earns a 400; socket and TLS
    // errors fall through to a plain close.
    if (ec.category() == http::make_error_code(http::error::body_limit).category())
      return refuse(400, QStringLiteral("malformed request"));
    close();
  }

  // Answers and closes: after a refusal the rest of the request cannot be told from a next one.
  void refuse(int status, const QString& message) {
    // Makes respond() announce the close and then linger.
    keepAlive_ = false;
    head_ = false;
    if (parser_ && !parser_->get().method_string().empty()) {  // the request line was read
      const auto& m = parser_->get();
      method_ = QByteArray(m.method_string().data(), qsizetype(m.method_string().size()));
      const auto t = m.target();
      // Without a '?' the search returns the largest size value, so the minimum picks the whole
      // target. "/a?x=1" yields 2 and so "/a".
      path_ = QString::fromUtf8(QByteArray::fromPercentEncoding(
          QByteArray(t.data(), qsizetype(std::min(t.find('?'), t.size())))));
    } else {
      method_ = "-";
      path_.clear();
    }
    // The logged time therefore covers making the refusal, not the wait for the request.
    started_ = SteadyClock::now();
    state = State::Handling;
    respond(shared_.handlers.refusal(status, message));
  }

  void dispatch() {
    http::request<http::string_body>& m = parser_->get();
    keepAlive_ = m.keep_alive();
    http10_ = m.version() == 10;
    head_ = m.method() == http::verb::head;
    std::optional<Request> request = toRequest(m);
    if (!request) return refuse(400, QStringLiteral("the request target is not a path"));
    // Kept as members for the log line, since the reply may come long after this function returns.
    method_ = request->method;
    path_ = request->path;
    started_ = SteadyClock::now();
    state = State::Handling;
    // Covers a reply made on another thread. If it passes, expire() closes the connection.
    deadline = started_ + std::chrono::milliseconds(shared_.limits.replyTimeoutMs);
    // Runs on the loop's thread, so a handler that blocks holds up every connection of this
    // worker. The request is a local: one that answers later must copy or move out what it needs.
    std::optional<Reply> reply = shared_.handlers.handle(*request, responder());
    if (reply) respond(std::move(*reply));
    else waiting_ = shared_from_this();  // no operation holds it while another thread makes the reply
  }

  void respond(Reply reply) {
    const auto now = SteadyClock::now();
    // The log handler may be left empty, unlike handle and refusal, which are called unchecked. It
    // runs before the write and before the body is moved, so it sees the full reply and a time
    // without the sending.
    if (shared_.handlers.log)
      shared_.handlers.log(method_, path_, reply, std::chrono::duration<double, std::milli>(now - started_).count());
    writeHead(headBytes_, reply, keepAlive_, http10_, worker_.dateLine());
    body_ = head_ || reply.status == 204 || reply.status == 304 ? QByteArray() : std::move(reply.body);
    state = State::Writing;
    deadline = now + std::chrono::milliseconds(shared_.limits.replyTimeoutMs);
    // These point into headBytes_ and body_, which must not change until the write handler runs.
    const std::array<asio::const_buffer, 2> buffers{asio::buffer(headBytes_),
                                                    asio::buffer(body_.constData(), std::size_t(body_.size()))};
    asio::async_write(stream_, buffers, [self = self()](const error_code& ec, std::size_t) {
      if (self->state == State::Closed) return;
      if (ec) return self->close();
      self->body_.clear();
      // The next request is read only after this reply is out, so pipelined requests are answered
      // in order.
      if (self->keepAlive_) self->readRequest();
      else self->linger();
    });
  }

  // Says it is done, then reads what the peer still sends for a moment, so
  // a reply sent before its request was whole is not lost to a reset.
  void linger() {
    // The sweep ends this state at its deadline; drain() ends it sooner at the peer's end of
    // stream, an error or too many bytes.
    state = State::Lingering;
    deadline = SteadyClock::now() + std::chrono::milliseconds(kLingerMs);
    error_code ec;
    lowest().shutdown(tcp::socket::shutdown_send, ec);
    if (ec) return close();
    drain();
  }
  void drain() {
    // Reads the bare socket even under TLS, since the bytes are thrown away undecoded.
    lowest().async_read_some(asio::buffer(drainBuffer_), [self = self()](const error_code& ec, std::size_t n) {
      self->drained_ += qsizetype(n);
      if (ec || self->drained_ > kLingerBytes) return self->close();
      self->drain();
    });
  }

  Stream stream_;
  // Set to the connection itself while a reply is awaited. This cycle is deliberate, and post() or
  // close() must break it or the object would never be freed.
  std::shared_ptr<ConnectionBase> waiting_;
  beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  bool keepAlive_ = true;
  bool http10_ = false;
  bool head_ = false;
  bool timedOut_ = false;
  QByteArray method_;
  QString path_;
  SteadyClock::time_point started_;
  std::string headBytes_;
  QByteArray body_;  // held until written
  std::array<char, 4096> drainBuffer_{};
  qsizetype drained_ = 0;
};

}  // namespace

// Keeps one accept pending and renews it after each outcome. Shutdown is the exception: not
// renewing it lets the loop run out of work.
void Worker::accept() {
  acceptor_.async_accept([this](const error_code& ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
    if (ec) {
      if (outOfDescriptors(ec)) {
        // The listener stays readable: accepting again at once would spin.
        // Free what may go and wait, serving the open connections meanwhile.
        evictIdle();
        const auto now = SteadyClock::now();
        if (shared_.handlers.notice && (lastNotice_ == SteadyClock::time_point() || now - lastNotice_ > std::chrono::minutes(1))) {
          lastNotice_ = now;
          shared_.handlers.notice(QStringLiteral("[tovlin-server] cannot accept: %1; waiting for connections to close")
                                      .arg(QString::fromStdString(ec.message())));
        }
        // Successive failures wait 50, 100, 200, 400, 800 and then 1000 ms.
        backoffMs_ = backoffMs_ == 0 ? 50 : std::min(backoffMs_ * 2, 1000);
        backoffTimer_.expires_after(std::chrono::milliseconds(backoffMs_));
        backoffTimer_.async_wait([this](const error_code& e) {
          if (!e && !stopping_) accept();
        });
        return;
      }
      return accept();  // the peer gave up before it was accepted
    }
    backoffMs_ = 0;
    accepted(std::move(socket));
    accept();
  });
}

void Worker::accepted(tcp::socket socket) {
  if (shared_.connections.load(std::memory_order_relaxed) >= shared_.limits.maxConnections && !evictIdle()) {
    // Every connection is busy: say so rather than leave the caller waiting.
    Reply busy = shared_.handlers.refusal(503, QStringLiteral("too many connections, try again"));
    busy.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray("1")));
    std::string bytes;
    writeHead(bytes, busy, false, false, dateLine());
    bytes.append(busy.body.constData(), std::size_t(busy.body.size()));
    error_code ec;
    // One non-blocking write: what the send buffer cannot take is lost, because waiting would
    // stall this worker's other connections.
    socket.non_blocking(true, ec);
    socket.write_some(asio::buffer(bytes), ec);
    socket.shutdown(tcp::socket::shutdown_send, ec);
    socket.close(ec);
    return;
  }
  std::shared_ptr<ConnectionBase> c;
  if (shared_.tls)
    c = std::make_shared<Connection<asio::ssl::stream<tcp::socket>>>(*this, shared_, std::move(socket), *shared_.tls);
  else
    c = std::make_shared<Connection<tcp::socket>>(*this, shared_, std::move(socket));
  // The operation begun here takes its own reference, so the connection outlives the local
  // pointer.
  c->start();
}

// `shared` is declared before the workers, so it is destroyed after them; they and their
// connections refer to it to the end.
struct HttpTransport::Impl {
  Shared shared;
  std::vector<std::unique_ptr<Worker>> workers;
  quint16 port = 0;
};

HttpTransport::HttpTransport(std::unique_ptr<Impl> d) : d_(std::move(d)) {}

// Joins every thread before destroying any worker.
HttpTransport::~HttpTransport() {
  for (auto& w : d_->workers) w->stop();
  d_->workers.clear();
}

quint16 HttpTransport::port() const { return d_->port; }
int HttpTransport::threads() const { return int(d_->workers.size()); }
int HttpTransport::maxConnections() const { return d_->shared.limits.maxConnections; }

// Binds all listeners before starting any thread, so a failure on the way returns an error with no
// thread to stop.
json::Result<std::unique_ptr<HttpTransport>> HttpTransport::start(const QHostAddress& address, quint16 port,
                                                                  HttpLimits limits, HttpHandlers handlers,
                                                                  std::optional<TlsFiles> tls) {
  // On the heap, so the workers' references to `shared` stay valid when ownership moves into the
  // transport.
  auto d = std::make_unique<Impl>();
  if (limits.threads <= 0) limits.threads = std::min(cpusAvailable(), 8);
  if (limits.maxConnections <= 0) limits.maxConnections = defaultMaxConnections();
  d->shared.limits = limits;
  d->shared.handlers = std::move(handlers);

  if (tls) {
    asio::ssl::context c(asio::ssl::context::tls_server);
    error_code ec;
    c.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                      asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                      asio::ssl::context::single_dh_use,
                  ec);
    c.use_certificate_chain_file(tls->certificateChain.toStdString(), ec);
    if (ec) return json::Error{QStringLiteral("%1 holds no PEM certificate chain").arg(tls->certificateChain)};
    c.use_private_key_file(tls->privateKey.toStdString(), asio::ssl::context::pem, ec);
    if (ec) return json::Error{QStringLiteral("%1 holds no PEM private key for the certificate").arg(tls->privateKey)};
    d->shared.tls.emplace(std::move(c));
  }

  QString host = address.toString();
  // Qt's dual-stack Any becomes "::", which listen() opens to IPv4 as well.
  if (address == QHostAddress::Any || address == QHostAddress::AnyIPv6) host = QStringLiteral("::");
  else if (address == QHostAddress::AnyIPv4) host = QStringLiteral("0.0.0.0");
  error_code ec;
  const asio::ip::address ip = asio::ip::make_address(host.toStdString(), ec);
  if (ec) return json::Error{QStringLiteral("cannot listen on %1: not an IP address").arg(host)};

  // For port 0, the first worker might get 40001, and the remaining ones then bind 40001
  // explicitly.
  quint16 bound = port;
  for (int i = 0; i < limits.threads; ++i) {
    auto w = std::make_unique<Worker>(d->shared);
    // The first takes the port (a free one for 0); the others share it.
    if (const error_code e = w->listen(tcp::endpoint(ip, bound)))
      return json::Error{QStringLiteral("cannot listen on %1:%2: %3").arg(host).arg(bound).arg(QString::fromStdString(e.message()))};
    bound = w->port();
    d->workers.push_back(std::move(w));
  }
  d->port = bound;
  for (auto& w : d->workers) w->run();
  return std::unique_ptr<HttpTransport>(new HttpTransport(std::move(d)));
}

}  // namespace tovlin::server
