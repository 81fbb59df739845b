// The game pill of the opened notch's strip.

#include "notch/live_game_pill.h"
#include "ui/fake_text_measurer.h"
#include "ui/host.h"
#include "ui/layout.h"

#include <QApplication>
#include <QTest>

using namespace tovlin;

namespace {

// The codes are fixed so that tests can look for "IND v AUS"; an empty subtitle gives the one-line
// form.
LiveGame game(const QString& subtitle = "3rd T20I") {
  LiveGame g;
  g.id = 9;
  g.localCode = "IND";
  g.visitorCode = "AUS";
  g.subtitle = subtitle;
  g.status = "1st Innings";
  return g;
}

// The options hold just a pointer to the measurer, so it is static to outlive them. Image loading
// is off, which keeps the tests off the network, yet the requested URLs are still listed in the
// result.
ui::LayoutResult lay(const ui::View& v) {
  static ui::FakeTextMeasurer measurer;
  ui::LayoutOptions o;
  o.measurer = &measurer;
  o.loadImages = false;
  return ui::layout(v, QSizeF(400, 100), o);
}

}  // namespace

class TestLiveGamePill : public QObject {
  Q_OBJECT

 private slots:
  void lines() {
    // fixedSize() makes the pill take its own height instead of the 100 points offered, so the two
    // heights can be compared.
    const ui::LayoutResult two = lay(LiveGamePill{game(), {}}.body().fixedSize());
    const ui::LayoutResult one = lay(LiveGamePill{game(""), {}}.body().fixedSize());
    QVERIFY(two.findText("IND v AUS"));
    QVERIFY(two.findText("3rd T20I"));
    QVERIFY(one.findText("IND v AUS"));
    QVERIFY(!one.findText(""));
    const qreal h2 = two.findKind(ui::NodeKind::Background)->frame.height();
    const qreal h1 = one.findKind(ui::NodeKind::Background)->frame.height();
    QVERIFY2(h1 < h2, qPrintable(QString("%1 vs %2").arg(h1).arg(h2)));
    // One line is lower than the 24-point crests: insets of 8 around the crests.
    QCOMPARE(h1, 8 + 24 + 8.0);
  }

  // The placeholder is the code cut to three letters, so "NEPAL" shows "NEP". A URL that is
  // malformed or relative is treated like a missing one.
  void crest_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("url");  // "-": none
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<bool>("loads");
    QTest::newRow("no URL") << "IND" << "-" << "IND" << false;
    QTest::newRow("five-letter code") << "NEPAL" << "-" << "NEP" << false;
    QTest::newRow("short code") << "SA" << "-" << "SA" << false;
    QTest::newRow("malformed URL") << "IND" << "ht tp://bad url" << "IND" << false;
    QTest::newRow("relative URL") << "IND" << "crests/ind.png" << "IND" << false;
    QTest::newRow("web URL") << "IND" << "https://img.example/ind.png" << "IND" << true;
  }
  void crest() {
    QFETCH(QString, code);
    QFETCH(QString, url);
    QFETCH(QString, placeholder);
    QFETCH(bool, loads);
    const std::optional<QString> u = url == "-" ? std::nullopt : std::optional<QString>(url);
    const ui::LayoutResult r = lay(LiveGamePill::crest(u, code));
    QCOMPARE(QSizeF(r.frame.size()), QSizeF(24, 24));
    QVERIFY(r.findText(placeholder));  // shown while loading too
    QCOMPARE(r.imageUrls.contains(QUrl(url)), loads);
    if (!loads) QVERIFY(r.imageUrls.isEmpty());
  }

  void pressCallsOnce() {
    int presses = 0;
    ui::Host host;
    host.resize(300, 60);
    // The view is built by a callback that captures presses by reference; presses is declared
    // before the host and so outlives it.
    host.setView([&] { return LiveGamePill{game(), [&] { ++presses; }}.body(); });
    host.show();
    // The pill's position is read from the last layout, so a layout has to be forced first.
    host.layoutNow();
    const QPoint centre = host.lastLayout().findKind(ui::NodeKind::Background)->frame.center().toPoint();
    QTest::mouseClick(&host, Qt::LeftButton, {}, centre);
    QCOMPARE(presses, 1);
    // Released outside the pill: no press.
    QTest::mousePress(&host, Qt::LeftButton, {}, centre);
    // (299, 59) is the last pixel of the 300 by 60 host, outside the pill, so the count stays at
    // 1.
    QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(299, 59));
    QCOMPARE(presses, 1);
  }
};

QTEST_MAIN(TestLiveGamePill)
#include "tst_live_game_pill.moc"
