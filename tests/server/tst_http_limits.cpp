// The transport against a raw loopback client: limits that hold before
// anything is buffered, connection framing, time-outs, the connection cap and
// running out of file descriptors.

#include "server/tovlin_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <memory>

using namespace tovlin::server;

namespace {

// A socket spoken to by hand, each wait bounded.
class Raw {
 public:
  // Blocks for up to five seconds, so a Raw can send as soon as it is built. A failed connect is
  // only remembered in connected_.
  explicit Raw(quint16 port) {
    socket_.connectToHost(QHostAddress::LocalHost, port);
    connected_ = socket_.waitForConnected(5000);
  }
  bool connected() const { return connected_; }
  void send(const QByteArray& bytes) {
    socket_.write(bytes);
    // write() only queues the bytes. The tests run no event loop while they talk to the server, so
    // this loop pushes them out, and it gives up when a wait fails, for instance because the
    // server has closed.
    while (socket_.bytesToWrite() > 0 && socket_.waitForBytesWritten(5000)) {
    }
  }
  // One reply: the head, then as many body bytes as its Content-Length says.
  QByteArray reply(int timeoutMs = 5000) {
    QElapsedTimer t;
    t.start();
    // The buffer is looked at before any waiting, so a reply that came in together with an earlier
    // one is returned at once.
    for (bool last = false; !last; last = !wait(t, timeoutMs)) {
      const qsizetype end = in_.indexOf("\r\n\r\n");
      if (end >= 0) {
        // Only the head is searched, so the same words in a body cannot match, and the leading
        // CRLF ties the match to the start of a header line.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\r\nContent-Length: (\\d+)"), QRegularExpression::CaseInsensitiveOption)
                .match(QString::fromLatin1(in_.left(end + 2)));
        // The length counts as zero without the header (a 304), for the interim 100, and after
        // expectHeadOnly(true), where Content-Length names a body that does not follow. Waiting
        // for one there would use up the whole time-out.
        const qsizetype length = m.hasMatch() && !in_.startsWith("HTTP/1.1 100") && !head_ ? m.captured(1).toLongLong() : 0;
        // With the blank line found at 100 and a Content-Length of 15, the reply is whole at 119
        // bytes: 100 + 4 + 15.
        if (in_.size() >= end + 4 + length) {
          const QByteArray out = in_.left(end + 4 + length);
          // What lies past this reply stays in in_ for the next call; pipelined replies depend on
          // it.
          in_.remove(0, out.size());
          return out;
        }
      }
    }
    // An empty result means time ran out or the peer closed before a whole reply came; the
    // startsWith checks then fail.
    return {};
  }
  // Set before reading the reply to a HEAD and cleared after it, since the reply itself does not
  // show which method was used.
  void expectHeadOnly(bool head) { head_ = head; }
  // True when the server closes within the time (whatever it sent first is kept).
  bool closedWithin(int timeoutMs) {
    QElapsedTimer t;
    t.start();
    // The socket's state moves on only while something waits on it, so wait() is called for that
    // as much as for the bytes.
    while (socket_.state() == QAbstractSocket::ConnectedState && wait(t, timeoutMs)) {
    }
    return socket_.state() != QAbstractSocket::ConnectedState;
  }
  // What has been read but not taken by reply(), such as an error the server sent unasked before
  // it closed.
  QByteArray pending() const { return in_; }

 private:
  // Reads what comes within the time; false once the time is up or the peer has closed.
  bool wait(const QElapsedTimer& t, int timeoutMs) {
    // The timer belongs to the caller and runs on over many reads, so the time-out bounds them
    // together and not one by one.
    const qint64 left = timeoutMs - t.elapsed();
    // bytesAvailable() comes first because waitForReadyRead() waits for new data and would sit out
    // the time with bytes already at hand.
    const bool more = left > 0 && (socket_.bytesAvailable() > 0 || socket_.waitForReadyRead(int(left)));
    // Reads even when the answer will be false, so that bytes which came just before a close still
    // reach pending().
    in_ += socket_.readAll();
    return more;
  }
  QTcpSocket socket_;
  QByteArray in_;
  bool connected_ = false;
  bool head_ = false;
};

// Gives the caller a running server of its own. A failed start ends the whole test program, since
// nothing here can be tested without one.
std::unique_ptr<TovlinServer> serverWith(HttpLimits limits) {
  ServerOptions o;
  o.anonKey = "limits-key";
  limits.threads = 1;  // the cap and the eviction are each thread's own
  o.http = limits;
  auto s = TovlinServer::start(o);
  if (!s.ok()) qFatal("%s", qPrintable(s.error().message));
  return std::move(s).value();
}

// A complete request that needs no key. Its 200 serves in many tests as proof that a connection,
// or the server, still works.
const QByteArray kHealth = "GET /health HTTP/1.1\r\nHost: t\r\n\r\n";

// CPU time used so far by a process, in clock ticks, the unit that sysconf(_SC_CLK_TCK) counts per
// second.
qint64 cpuTicksOf(qint64 pid) {
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray stat = f.readAll();
  // The command name stands in parentheses and may itself hold spaces or a ')', so the split
  // starts after the last one. The list then begins at field 3 of the line, which puts fields 14
  // and 15 at indexes 11 and 12.
  const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
  return fields.value(11).toLongLong() + fields.value(12).toLongLong();  // utime + stime
}

}  // namespace

class TestHttpLimits : public QObject {
  Q_OBJECT

 private slots:
  void oversizedBodiesAreRefusedBeforeTheyArrive_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    // 200 MiB are announced and not one byte of them is sent, so a 413 can come from the head
    // alone.
    QTest::newRow("Content-Length, no key") << QByteArray("POST /health HTTP/1.1\r\nHost: t\r\nContent-Length: 209715200\r\n\r\n")
                                            << QByteArray();
    // One byte more than 64 KiB, and no key is sent either: the size has to be refused ahead of
    // the missing key.
    QTest::newRow("Content-Length, keyed route")
        << QByteArray("POST /functions/v1/la-island-state HTTP/1.1\r\nHost: t\r\nContent-Length: 65537\r\n\r\n") << QByteArray();
    // 80 KiB in chunks, and no last chunk: the server must answer before the end.
    QByteArray chunks;
    // Chunk sizes are written in hexadecimal: "4000" announces the 16,384 bytes that follow it,
    // and five of them make 81,920.
    for (int i = 0; i < 5; ++i) chunks += "4000\r\n" + QByteArray(0x4000, 'x') + "\r\n";
    QTest::newRow("chunked") << QByteArray("POST /rest/v1/rpc/list_teams_for_widget_picker HTTP/1.1\r\nHost: t\r\n"
                                           "Transfer-Encoding: chunked\r\n\r\n")
                             << chunks;
  }

  void oversizedBodiesAreRefusedBeforeTheyArrive() {
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    auto s = serverWith({});
    Raw c(s->port());
    QVERIFY(c.connected());
    c.send(head + body);
    const QByteArray reply = c.reply();
    QVERIFY2(reply.startsWith("HTTP/1.1 413 "), reply.constData());
    // The rest of the body is still owed on this connection, and anything read after the reply
    // could be body bytes taken for a new request. So the reply must announce the close, and the
    // close must follow.
    QVERIFY(reply.contains("\r\nConnection: close\r\n"));
    QVERIFY(reply.contains("\r\nCache-Control: no-store\r\n"));
    QVERIFY(reply.contains("payload_too_large"));
    QVERIFY(c.closedWithin(5000));
  }

  void continueIsSentForABodyWithinTheLimit() {
    auto s = serverWith({});
    Raw c(s->port());
    c.send("POST /functions/v1/la-island-state HTTP/1.1\r\nHost: t\r\nContent-Length: 2\r\nExpect: 100-continue\r\n\r\n");
    // The body is held back until the interim reply is here, as a client that sends Expect does.
    // reply() hands out the 100 by itself, and the final status comes with the next call.
    QVERIFY(c.reply().startsWith("HTTP/1.1 100 Continue\r\n"));
    c.send("{}");
    QVERIFY(c.reply().startsWith("HTTP/1.1 401 "));  // no key, but the body was heard out
  }

  void framing_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<bool>("staysOpen");
    QTest::newRow("1.1 keeps alive") << kHealth << QByteArray("200") << true;
    QTest::newRow("1.1 Connection: close") << QByteArray("GET /health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n")
                                           << QByteArray("200") << false;
    QTest::newRow("1.0 closes") << QByteArray("GET /health HTTP/1.0\r\n\r\n") << QByteArray("200") << false;
    QTest::newRow("1.0 keep-alive") << QByteArray("GET /health HTTP/1.0\r\nConnection: keep-alive\r\n\r\n")
                                    << QByteArray("200") << true;
    // A version the server does not speak gets 505 and a close, while a line that is no request at
    // all gets 400.
    QTest::newRow("HTTP/9.9") << QByteArray("GET /health HTTP/9.9\r\nHost: t\r\n\r\n") << QByteArray("505") << false;
    QTest::newRow("HTTP/2.0") << QByteArray("GET /health HTTP/2.0\r\nHost: t\r\n\r\n") << QByteArray("505") << false;
    QTest::newRow("garbage") << QByteArray("HELLO\r\n\r\n") << QByteArray("400") << false;
    QTest::newRow("not a path") << QByteArray("GET health HTTP/1.1\r\nHost: t\r\n\r\n") << QByteArray("400") << false;
    QTest::newRow("huge header") << QByteArray("GET /health HTTP/1.1\r\nX: " + QByteArray(20000, 'a') + "\r\n\r\n")
                                 << QByteArray("431") << false;
    // An unknown path is still a well-formed request, so unlike the 400, 431 and 505 rows it
    // leaves the connection open.
    QTest::newRow("404 over the wire") << QByteArray("GET /nowhere HTTP/1.1\r\nHost: t\r\n\r\n") << QByteArray("404") << true;
  }

  void framing() {
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, status);
    QFETCH(bool, staysOpen);
    auto s = serverWith({});
    Raw c(s->port());
    c.send(request);
    const QByteArray reply = c.reply();
    // The status line says HTTP/1.1 for the 1.0 requests as well.
    QVERIFY2(reply.startsWith("HTTP/1.1 " + status + " "), reply.constData());
    QVERIFY(reply.contains("\r\nCache-Control: no-store\r\n"));
    QVERIFY(reply.contains("\r\nDate: "));
    // Compared both ways: the header has to be there when the connection will close and absent
    // when it stays open.
    QCOMPARE(reply.contains("\r\nConnection: close\r\n"), !staysOpen);
    // The header alone proves little, so a second request has to be answered on the same socket,
    // or the close has to be seen.
    if (staysOpen) {
      c.send(request);
      QVERIFY(c.reply().startsWith("HTTP/1.1 " + status + " "));
    } else {
      QVERIFY(c.closedWithin(5000));
    }
  }

  void notModifiedHasNoBodyAndKeepsTheConnection() {
    auto s = serverWith({});
    Raw c(s->port());
    // The blank line that ends the head is left off, so each send can add headers of its own
    // before it.
    const QByteArray get = "GET /functions/v1/mac-notch?part=live HTTP/1.1\r\nHost: t\r\nAuthorization: Bearer limits-key\r\n";
    c.send(get + "\r\n");
    const QByteArray full = c.reply();
    QVERIFY(full.startsWith("HTTP/1.1 200 "));
    // The tag is captured with its quotes, because If-None-Match has to carry them too.
    const QByteArray etag = QRegularExpression(QStringLiteral("\r\nETag: (\"[^\"]+\")\r\n"))
                                .match(QString::fromLatin1(full))
                                .captured(1)
                                .toLatin1();
    QVERIFY(!etag.isEmpty());
    c.send(get + "If-None-Match: " + etag + "\r\n\r\n");
    const QByteArray same = c.reply();
    QVERIFY2(same.startsWith("HTTP/1.1 304 "), same.constData());
    QVERIFY(!same.contains("Content-Length"));
    QVERIFY(same.endsWith("\r\n\r\n"));
    // Stray body bytes after the 304 would stand in front of this reply and spoil its status line.
    c.send(kHealth);
    QVERIFY(c.reply().startsWith("HTTP/1.1 200 "));
  }

  void pipelinedRequestsAnswerInOrder() {
    auto s = serverWith({});
    Raw c(s->port());
    // All three requests go out in one write. The odd one in the middle gives the order away: a
    // swapped reply would put the 404 in another place.
    c.send(kHealth + "GET /nowhere HTTP/1.1\r\nHost: t\r\n\r\n" + kHealth);
    QVERIFY(c.reply().startsWith("HTTP/1.1 200 "));
    QVERIFY(c.reply().startsWith("HTTP/1.1 404 "));
    QVERIFY(c.reply().startsWith("HTTP/1.1 200 "));
  }

  void headSendsTheLengthOfGet() {
    auto s = serverWith({});
    Raw c(s->port());
    c.send(kHealth);
    const QByteArray get = c.reply();
    // The four bytes taken off are the blank line between head and body.
    const qsizetype bodyLength = get.size() - get.indexOf("\r\n\r\n") - 4;
    QVERIFY(bodyLength > 0);
    c.expectHeadOnly(true);
    c.send("HEAD /health HTTP/1.1\r\nHost: t\r\n\r\n");
    const QByteArray head = c.reply();
    QVERIFY2(head.contains("\r\nContent-Length: " + QByteArray::number(bodyLength) + "\r\n"), head.constData());
    QVERIFY(head.endsWith("\r\n\r\n"));
    c.expectHeadOnly(false);
    c.send(kHealth);  // nothing of a body came after the head
    QVERIFY(c.reply().startsWith("HTTP/1.1 200 "));
  }

  void idleAndHalfSentRequestsTimeOut() {
    HttpLimits l;
    l.idleTimeoutMs = 300;
    l.requestTimeoutMs = 300;
    auto s = serverWith(l);
    // Three connections in three states: one that sends nothing, one that stops before the blank
    // line, and one that is between requests.
    Raw idle(s->port());
    Raw half(s->port());
    Raw used(s->port());
    half.send("GET /health HTTP/1.1\r\nHost: t\r\n");
    used.send(kHealth);
    QVERIFY(used.reply().startsWith("HTTP/1.1 200 "));
    QVERIFY(idle.closedWithin(3000));
    QVERIFY(used.closedWithin(3000));
    QVERIFY(half.closedWithin(3000));
    // The half-sent request is told why it ends.
    QVERIFY2(half.pending().startsWith("HTTP/1.1 408 "), half.pending().constData());
  }

  void theConnectionCapClosesIdleOnesFirst() {
    HttpLimits l;
    l.maxConnections = 4;
    auto s = serverWith(l);
    std::vector<std::unique_ptr<Raw>> idle;
    for (int i = 0; i < 4; ++i) {
      idle.push_back(std::make_unique<Raw>(s->port()));
      QTest::qWait(20);  // in order of age
    }
    // Gives the server time to accept all four, so that the fifth meets a full house.
    QTest::qWait(100);
    Raw fifth(s->port());
    fifth.send(kHealth);
    QVERIFY(fifth.reply().startsWith("HTTP/1.1 200 "));
    QVERIFY(idle.front()->closedWithin(3000));  // the oldest made room
    // Closes the connections left over from the first half and gives the server time to notice, so
    // the second half starts with free places.
    idle.clear();
    QTest::qWait(200);

    // Requests under way are not given up for a newcomer: it hears "busy".
    std::vector<std::unique_ptr<Raw>> busy;
    for (int i = 0; i < 4; ++i) {
      busy.push_back(std::make_unique<Raw>(s->port()));
      // A request line with no end to the head is enough to count as under way.
      busy.back()->send("GET /health HTTP/1.1\r\n");
    }
    QTest::qWait(200);
    // This one sends nothing, and is still told 503 before the close.
    Raw late(s->port());
    QVERIFY(late.closedWithin(3000));
    QVERIFY2(late.pending().startsWith("HTTP/1.1 503 "), late.pending().constData());
    // The oldest of the busy connections can finish its request, so it was not given up for the
    // newcomer.
    busy.front()->send("Host: t\r\n\r\n");
    QVERIFY(busy.front()->reply().startsWith("HTTP/1.1 200 "));
  }

  // With the open-file limit reached the listener stays readable; the server
  // must neither spin nor stop serving.
  void outOfFileDescriptorsNeitherSpinsNorStops() {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOVLIN_SERVER_ANON_KEY"), QStringLiteral("k"));
    p.setProcessEnvironment(env);
    // Runs in the child between fork and exec, so the low limit holds for the server alone; the
    // test itself opens more than 100 sockets.
    p.setChildProcessModifier([] {
      const rlimit r{64, 64};
      ::setrlimit(RLIMIT_NOFILE, &r);
    });
    // The cap of 1000 lies far above the 64 descriptors, so these run out first. Port 0 lets the
    // system choose, and the port is read from the output.
    p.start(QStringLiteral(TOVLIN_SERVER_EXE),
            {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--db"), QStringLiteral(":memory:"),
             QStringLiteral("--threads"), QStringLiteral("1"), QStringLiteral("--max-connections"), QStringLiteral("1000")});
    QVERIFY(p.waitForStarted());
    QByteArray out;
    // The line may arrive in pieces, so each try adds to what is already there. The same buffer is
    // searched again at the end.
    QTRY_VERIFY_WITH_TIMEOUT((out += p.readAllStandardOutput()).contains("listening on http://127.0.0.1:"), 10000);
    const quint16 port =
        QRegularExpression(QStringLiteral("127\\.0\\.0\\.1:(\\d+)")).match(QString::fromLatin1(out)).captured(1).toUShort();

    // One whole request first: the sanitizers' type check opens a pipe the
    // first time it meets a class, and with no descriptor left that fails as
    // a false "invalid vptr" report.
    {
      Raw first(port);
      first.send(kHealth);
      QVERIFY(first.reply(10000).startsWith("HTTP/1.1 200 "));
    }
    // Accepted before the flood, so it holds its descriptor, and its unfinished request must
    // survive what follows.
    Raw underWay(port);
    underWay.send("GET /health HTTP/1.1\r\n");
    QTest::qWait(100);
    std::vector<std::unique_ptr<Raw>> flood;
    for (int i = 0; i < 100; ++i) flood.push_back(std::make_unique<Raw>(port));  // the backlog takes what is not accepted
    QTest::qWait(200);
    const qint64 before = cpuTicksOf(p.processId());
    QTest::qWait(1000);
    const qint64 ticks = cpuTicksOf(p.processId()) - before;
    // With 100 ticks to the second, 32 still pass. A loop that kept failing to accept would use
    // close to all 100.
    QVERIFY2(ticks < sysconf(_SC_CLK_TCK) / 3, qPrintable(QStringLiteral("%1 ticks of CPU in a second").arg(ticks)));

    underWay.send("Host: t\r\n\r\n");
    QVERIFY(underWay.reply().startsWith("HTTP/1.1 200 "));
    // Closing the flood frees descriptors, and the server must then accept again without a
    // restart.
    flood.clear();
    Raw newcomer(port);
    newcomer.send(kHealth);
    QVERIFY(newcomer.reply(10000).startsWith("HTTP/1.1 200 "));
    p.terminate();
    QVERIFY(p.waitForFinished(10000));
    // Read after the exit, so the count below covers the whole run.
    out += p.readAllStandardOutput();
    QVERIFY2(out.contains("cannot accept: "), out.constData());
    QCOMPARE(out.count("cannot accept: "), 1);  // one line, not one per attempt
  }
};

QTEST_MAIN(TestHttpLimits)
#include "tst_http_limits.moc"
