// `tovlin render card` end to end: every card fixture in every mode becomes a
// PNG of the mode's size, the help lists the options, and bad values exit 2.
// With TOVLIN_RENDER_SHOTS set to a folder, the PNGs are kept there to look at.

#include "support/render_shots.h"
#include "support/run_tovlin.h"

#include <QImage>
#include <QtTest>

using namespace tovlin::test;

namespace {

QString fixture(const QString& name) { return QStringLiteral(TOVLIN_CARD_FIXTURES "/") + name + ".json"; }

}  // namespace

class TestCardRender : public QObject {
  Q_OBJECT

 private:
  RenderShots shots_;

 private slots:
  void rendersEveryMode_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("points");  // height 0: the card's natural height
    const QStringList states{"rich_t20_chase",   "rich_first_innings", "rich_test_later_innings", "rich_super_over",
                             "finished_motm",    "finished_no_winner", "rich_wicket_moment",      "rich_wicket_dropped",
                             "rich_milestone",   "pre_game"};
    for (const QString& s : states) {
      // 160 points and the same 16 above for the rising status row, whatever the record.
      QTest::addRow("di %s", qPrintable(s)) << s << QStringList{} << QSize(360, 176);
      QTest::addRow("di hug %s", qPrintable(s)) << s << QStringList{"--hug"} << QSize(360, 0);
      QTest::addRow("lock %s", qPrintable(s)) << s << QStringList{"--mode", "lock"} << QSize(360, 0);
      QTest::addRow("widget %s", qPrintable(s)) << s << QStringList{"--mode", "widget"} << QSize(338, 158);
    }
    QTest::addRow("widget light") << "pre_game" << QStringList{"--mode", "widget", "--scheme", "light"} << QSize(338, 158);
    QTest::addRow("widget accented") << "rich_t20_chase" << QStringList{"--mode", "widget", "--rendering", "accented"}
                                     << QSize(338, 158);
    QTest::addRow("widget vibrant") << "finished_motm" << QStringList{"--mode", "widget", "--rendering", "vibrant"}
                                    << QSize(338, 158);
    QTest::addRow("lock with a moment") << "rich_milestone" << QStringList{"--mode", "lock"} << QSize(360, 0);
    QTest::addRow("lock without") << "rich_t20_chase" << QStringList{"--mode", "lock"} << QSize(360, 174);
    QTest::addRow("narrow") << "rich_t20_chase" << QStringList{"--width", "300"} << QSize(300, 176);
  }
  void rendersEveryMode() {
    QFETCH(QString, state);
    QFETCH(QStringList, options);
    QFETCH(QSize, points);
    for (const int scale : {1, 2}) {
      const QString out = QStringLiteral("%1/card-%2%3-%4x.png")
                              .arg(shots_.dir(), state, options.isEmpty() ? QString() : "-" + options.join(""))
                              .arg(scale);
      const Run r = runTovlin(QStringList{"render", "card", "--props", fixture(state), "--scale", QString::number(scale),
                                          "--out", out} +
                              options);
      QVERIFY2(r.status == 0, qPrintable(r.err));
      const QImage png(out);
      QCOMPARE(png.width(), points.width() * scale);
      if (points.height() > 0) QCOMPARE(png.height(), points.height() * scale);
      QVERIFY(png.height() > 40 * scale);
    }
  }

  void notchOpenDrawsTheCard() {
    const QString out = shots_.scratch() + "/open.png";
    const Run r = runTovlin({"render", "notch-open", "--props", fixture("rich_t20_chase"), "--out", out});
    QVERIFY2(r.status == 0, qPrintable(r.err));
    // The card is taller than the live-activity layout's rows for the same record.
    QVERIFY(QImage(out).height() > 2 * 150);
  }

  void helpListsTheCard() {
    Run r = runTovlin({"render", "--help"});
    QCOMPARE(r.status, 0);
    for (const char* v : {"card", "live-activity", "notch-open"}) QVERIFY2(r.out.contains(v), qPrintable(r.out));
    r = runTovlin({"render", "card", "--help"});
    QCOMPARE(r.status, 0);
    for (const char* o : {"--mode di|lock|widget", "--rendering", "338 x 158", "160"})
      QVERIFY2(r.out.contains(o), qPrintable(r.out));
  }

  void badValuesExit2_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::addRow("mode") << QStringList{"--mode", "watch"} << "--mode is di|lock|widget, not \"watch\"";
    QTest::addRow("rendering") << QStringList{"--rendering", "sepia"} << "--rendering is full|accented|vibrant";
  }
  void badValuesExit2() {
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const Run r = runTovlin(QStringList{"render", "card", "--props", fixture("pre_game"), "--out", shots_.scratch() + "/x.png"} +
                            options);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
  }
};

QTEST_MAIN(TestCardRender)
#include "tst_card_render.moc"
