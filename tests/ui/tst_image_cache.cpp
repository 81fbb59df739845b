// The image cache against a local HTTP server: arrival, failures, refused
// schemes and the size limits, each shown through an AsyncImage's placeholder;
// decoding at the drawn size and the bound on decoded bytes.
#include "ui/image_cache.h"
#include "ui/ui.h"

#include <QBuffer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace tovlin::ui;

namespace {

// Encodes a solid green image in memory: the QBuffer writes straight into out, so out must outlive
// b. Solid colour keeps the file small whatever the side, which is why /big.png needs padding to
// become heavy.
QByteArray png(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(QColor(0, 200, 0));
  QByteArray out;
  QBuffer b(&out);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return out;
}

// Answers GET /logo.png, /big.png, /broken.png and /square/SIDE/NAME.png (a
// SIDE × SIDE image); everything else is 404.
class Server : public QTcpServer {
 public:
  // Goes up once per readyRead, so each small GET counts as one. Tests compare it before and after
  // a step to show that the step sent nothing.
  int requests = 0;
  Server() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      // One newConnection signal can stand for several waiting sockets, so the loop drains them
      // until nextPendingConnection returns null.
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray rq = s->readAll();
          ++requests;
          // "GET /logo.png HTTP/1.1" split at spaces has the path at index 1. value(1) gives an
          // empty array for a malformed line, which then falls through to 404.
          const QByteArray path = rq.split(' ').value(1);
          QByteArray body, status = "200 OK";
          // The order of bodies matters little, their nature does: /big.png is a valid PNG
          // followed by 300000 bytes of filler, so only its weight can make it fail, while
          // /broken.png is light but cannot be decoded.
          if (path == "/logo.png") body = png(8, 8);
          else if (path == "/big.png") body = png(400, 400) + QByteArray(300000, 'x');
          else if (path == "/broken.png") body = "not an image";
          else if (path.startsWith("/square/")) body = png(path.split('/').value(2).toInt(), path.split('/').value(2).toInt());
          else status = "404 Not Found";
          s->write("HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\nContent-Length: " +
                   QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          // Closes only after the queued bytes are written, so the body arrives whole before the
          // connection ends.
          s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
    // Port 0 lets the system pick a free one, so parallel runs do not collide; url() reads the
    // chosen port back through serverPort().
    listen(QHostAddress::LocalHost, 0);
  }
  QUrl url(const QString& path) const { return QUrl(QString("http://127.0.0.1:%1%2").arg(serverPort()).arg(path)); }
};

// The placeholder carries an id, so findId("placeholder") tells whether a layout shows the
// fallback or the image.
View crest(const QUrl& url, qreal side = 24) {
  return AsyncImage(url, Text("IND").id("placeholder")).frame(side, side);
}

// Sizes stay in points and only the environment carries the scale: a 24 point crest at scale 2
// covers 48 pixels.
LayoutResult layoutAt(const View& v, QSizeF size, qreal scale) {
  LayoutOptions o;
  o.environment = Environment().withDisplayScale(scale);
  return layout(v, size, o);
}

class TestImageCache : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    ImageCache::instance().setDiskCacheDirectory(dir_.path());
    QVERIFY(server_.isListening());
  }
  // Qt Test runs this before each test function and each data row. The cache is one shared
  // instance, so without the reset a limit lowered by one row, such as 100000 bytes per image,
  // would leak into the next.
  void init() {
    ImageCache::instance().clear();
    ImageCache::instance().setMaxBytesPerImage(8 * 1024 * 1024);
    ImageCache::instance().setMaxDecodedBytes(16 * 1024 * 1024);
  }

  void arrives();
  void keptLayoutsFollowArrivals();
  void failuresKeepThePlaceholder_data();
  void failuresKeepThePlaceholder();
  void refusedSchemes_data();
  void refusedSchemes();
  void decodesAtTheDrawnSize_data();
  void decodesAtTheDrawnSize();
  void boundedByDecodedBytes();

 private:
  QTemporaryDir dir_;
  Server server_;
};

}  // namespace

void TestImageCache::arrives() {
  const QUrl url = server_.url("/logo.png");
  // The spy has to exist before the layout that starts the request, or an early signal would be
  // missed.
  QSignalSpy arrived(&ImageCache::instance(), &ImageCache::imageArrived);
  auto r = layout(crest(url), {24, 24});
  QVERIFY(r.findId("placeholder"));
  QVERIFY(r.imageUrls.contains(url));
  QCOMPARE(ImageCache::instance().state(url), ImageCache::State::Loading);
  QVERIFY(arrived.wait(5000));
  QCOMPARE(arrived.first().first().toUrl(), url);
  r = layout(crest(url), {24, 24});
  QVERIFY(!r.findId("placeholder"));
  const LayoutNode* img = r.findKind(NodeKind::Image);
  QVERIFY(img);
  QCOMPARE(img->frame.size(), QSizeF(24, 24));  // resizable and fitted
  QCOMPARE(img->imageKey, ImageCache::instance().image(url).cacheKey());  // the decoded pixels
  QCOMPARE(ImageCache::instance().image(url).size(), QSize(8, 8));
  // Asked again, the cache answers without the network.
  const int before = server_.requests;
  layout(crest(url), {24, 24});
  QCOMPARE(server_.requests, before);
}

// Layouts of the same views keep their placements from one to the next; an
// image in them is still asked for by every layout, and its arrival shows.
void TestImageCache::keptLayoutsFollowArrivals() {
  const QUrl url = server_.url("/logo.png");
  const View v = VStack(4, HAlign::Center, {crest(url), Text("AUS")}).padding(2);
  LayoutCache cache;
  LayoutOptions o;
  o.cache = &cache;
  QSignalSpy arrived(&ImageCache::instance(), &ImageCache::imageArrived);
  // The server answers from this thread's event loop, which the test enters only at wait() below,
  // so both rounds see the image still loading. The second round may reuse placements from the
  // cache and must still report the url.
  for (int i = 0; i < 2; ++i) {
    const LayoutResult r = layout(v, {60, 60}, o);
    QVERIFY(r.findId("placeholder"));
    QVERIFY(r.imageUrls.contains(url));
  }
  QVERIFY(arrived.wait(5000));
  for (int i = 0; i < 2; ++i) {
    const LayoutResult r = layout(v, {60, 60}, o);
    QVERIFY(!r.findId("placeholder"));
    QVERIFY(r.findKind(NodeKind::Image));
    QVERIFY(r.imageUrls.contains(url));
  }
}

void TestImageCache::failuresKeepThePlaceholder_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<qint64>("limit");
  QTest::newRow("not found") << "/missing.png" << qint64(8 << 20);
  QTest::newRow("not an image") << "/broken.png" << qint64(8 << 20);
  // The filler alone is 300000 bytes, three times this limit, whereas the other two rows stay far
  // below theirs of 8 << 20 = 8388608 and fail for their own reasons.
  QTest::newRow("over the size limit") << "/big.png" << qint64(100000);
}

void TestImageCache::failuresKeepThePlaceholder() {
  QFETCH(QString, path);
  QFETCH(qint64, limit);
  ImageCache::instance().setMaxBytesPerImage(limit);
  const QUrl url = server_.url(path);
  QSignalSpy failed(&ImageCache::instance(), &ImageCache::imageFailed);
  QSignalSpy arrived(&ImageCache::instance(), &ImageCache::imageArrived);
  layout(crest(url), {24, 24});
  QVERIFY(failed.wait(5000));
  // Failure must be the only outcome: a broken or oversized body may not announce an arrival
  // first.
  QCOMPARE(arrived.count(), 0);
  QCOMPARE(ImageCache::instance().state(url), ImageCache::State::Failed);
  QVERIFY(layout(crest(url), {24, 24}).findId("placeholder"));
}

void TestImageCache::refusedSchemes_data() {
  QTest::addColumn<QUrl>("url");
  QTest::newRow("file") << QUrl("file:///etc/passwd");
  QTest::newRow("data") << QUrl("data:image/png;base64,iVBORw0KGgo=");
  QTest::newRow("ftp") << QUrl("ftp://127.0.0.1/logo.png");
  QTest::newRow("relative") << QUrl("logo.png");
  QTest::newRow("empty") << QUrl();
  QTest::newRow("no host") << QUrl("http:///logo.png");
}

void TestImageCache::refusedSchemes() {
  QFETCH(QUrl, url);
  QVERIFY(!ImageCache::isAllowed(url));
  const int before = server_.requests;
  auto r = layout(crest(url), {24, 24});
  QVERIFY(r.findId("placeholder"));
  // Asks directly as well as through the layout, so the refusal is shown to sit in the cache and
  // not just in the view. The state is Failed at once, with no waiting.
  ImageCache::instance().request(url);
  QCOMPARE(ImageCache::instance().state(url), ImageCache::State::Failed);
  QCoreApplication::processEvents();
  QCOMPARE(server_.requests, before);
  // QUrl lowers the scheme while parsing, so capitals do not get an https address refused.
  QVERIFY(ImageCache::isAllowed(QUrl("HTTPS://example.com/a.png")));
}

void TestImageCache::decodesAtTheDrawnSize_data() {
  QTest::addColumn<int>("source");
  QTest::addColumn<qreal>("side");  // drawn, in points
  QTest::addColumn<qreal>("scale");
  QTest::addColumn<QSize>("decoded");  // empty: refused
  // The expected side is the smaller of the source and side × scale: 128 against 24 × 2 = 48 gives
  // 48, and 16 against 48 stays 16.
  QTest::newRow("crest at 2x") << 128 << 24.0 << 2.0 << QSize(48, 48);
  QTest::newRow("crest at 1x") << 128 << 24.0 << 1.0 << QSize(24, 24);
  QTest::newRow("smaller than drawn stays") << 16 << 24.0 << 2.0 << QSize(16, 16);
  // The same 400 pixel source is refused for 48 drawn pixels, about 8.3 times as wide, but
  // accepted for 100, 4 times as wide. QSize(0, 0) is also the size of a null QImage, so one
  // comparison serves both outcomes.
  QTest::newRow("too large for a crest") << 400 << 24.0 << 2.0 << QSize(0, 0);
  QTest::newRow("the same drawn large") << 400 << 100.0 << 1.0 << QSize(100, 100);
}

void TestImageCache::decodesAtTheDrawnSize() {
  QFETCH(int, source);
  QFETCH(qreal, side);
  QFETCH(qreal, scale);
  QFETCH(QSize, decoded);
  const QUrl url = server_.url(QString("/square/%1/a.png").arg(source));
  QSignalSpy arrived(&ImageCache::instance(), &ImageCache::imageArrived);
  QSignalSpy failed(&ImageCache::instance(), &ImageCache::imageFailed);
  layoutAt(crest(url, side), {side, side}, scale);
  // Waits on the sum of both signals, so refused rows end as promptly as loaded ones instead of
  // running into the timeout.
  QTRY_COMPARE_WITH_TIMEOUT(arrived.count() + failed.count(), 1, 5000);
  QCOMPARE(ImageCache::instance().image(url).size(), decoded);
  const LayoutResult r = layoutAt(crest(url, side), {side, side}, scale);
  QCOMPARE(bool(r.findId("placeholder")), decoded.isEmpty());
  // The frame is in points and does not follow the decoded size: the 16 pixel source still fills
  // 24 × 24.
  if (!decoded.isEmpty()) QCOMPARE(r.findKind(NodeKind::Image)->frame.size(), QSizeF(side, side));
}

// Two new crests every refresh must not grow memory: the least recently drawn go.
void TestImageCache::boundedByDecodedBytes() {
  ImageCache& cache = ImageCache::instance();
  // A 128 pixel source drawn at 24 points and scale 2 decodes to 48 × 48 at 4 bytes a pixel, 9216
  // bytes; the bound of three is 27648.
  const qint64 one = 48 * 48 * 4;
  cache.setMaxDecodedBytes(3 * one);
  QSignalSpy arrived(&cache, &ImageCache::imageArrived);
  // Only the file name differs, which makes six separate cache entries of equal cost.
  auto url = [&](int i) { return server_.url(QString("/square/128/%1.png").arg(i)); };
  for (int i = 0; i < 6; ++i) {
    layoutAt(crest(url(i)), {24, 24}, 2);
    // Each crest must arrive before the next is asked for, otherwise the order of use, and with it
    // the order of eviction, would be left to chance.
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), i + 1, 5000);
    QVERIFY(cache.decodedBytes() <= 3 * one);
    // By now 0 is gone and 1, 2, 3 remain. Drawing 1 makes 2 the oldest, so 4 pushes out 2 and 5
    // pushes out 3, leaving 1, 4 and 5.
    if (i == 3) layoutAt(crest(url(1)), {24, 24}, 2);  // drawn again: the most recent
  }
  QCOMPARE(cache.state(url(5)), ImageCache::State::Loaded);
  QCOMPARE(cache.state(url(4)), ImageCache::State::Loaded);
  QCOMPARE(cache.state(url(1)), ImageCache::State::Loaded);
  // Evicted entries go back to Unknown, not Failed, which is what lets a later layout ask for them
  // again.
  for (int i : {0, 2, 3}) QCOMPARE(cache.state(url(i)), ImageCache::State::Unknown);
  // An evicted crest drawn again loads again and shows.
  layoutAt(crest(url(0)), {24, 24}, 2);
  QTRY_COMPARE_WITH_TIMEOUT(cache.state(url(0)), ImageCache::State::Loaded, 5000);
  QVERIFY(!layoutAt(crest(url(0)), {24, 24}, 2).findId("placeholder"));
}

// The test class is declared in this source file, so its moc output has to be included here, after
// the class, for the slots and signals to link.
QTEST_MAIN(TestImageCache)
#include "tst_image_cache.moc"
