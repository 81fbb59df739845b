// `tovlin render` end to end: every fixture of every island view becomes a PNG
// of a sensible size, and the failures a person can make exit 2 with a message.
// With TOVLIN_RENDER_SHOTS set to a folder, the PNGs are kept there to look at.

#include "support/render_shots.h"
#include "support/run_tovlin.h"

#include <QGuiApplication>
#include <QImage>
#include <QtTest>

using namespace tovlin::test;

namespace {

// The macro must expand to a string literal, as it is glued to the slash at compile time. The name
// comes without its extension: "t20_chase" gives t20_chase.json in the fixtures folder.
QString fixture(const QString& name) { return QStringLiteral(TOVLIN_ISLAND_FIXTURES "/") + name + ".json"; }

}  // namespace

class TestRenderCommand : public QObject {
  Q_OBJECT

 private:
  // One object serves all the slots: dir() takes the images of successful renders, scratch() the
  // paths used by the failing commands.
  RenderShots shots_;

 private slots:
  // Qt Test runs this slot first and then calls rendersFixtures once per row: four rows for each
  // of the ten states, plus two with special options.
  void rendersFixtures_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QSize>("pixels");  // width 0: only checked to be positive
    const QStringList states{"t20_chase", "test_stumps", "super_over", "wicket_moment",
                             "milestone_moment", "finished", "pre_game", "test_lead_compact", "long_over", "post_game_moment"};
    for (const QString& s : states) {
      QTest::addRow("live-activity %s", qPrintable(s)) << "live-activity" << s << QStringList{} << QSize(720, 352);
      // The height of 0 switches off the exact check, so with --hug only the width of 720 is
      // pinned.
      QTest::addRow("live-activity hug %s", qPrintable(s)) << "live-activity" << s << QStringList{"--hug"} << QSize(720, 0);
      QTest::addRow("compact-leading %s", qPrintable(s)) << "compact-leading" << s << QStringList{} << QSize(0, 0);
      QTest::addRow("compact-trailing %s", qPrintable(s)) << "compact-trailing" << s << QStringList{} << QSize(0, 0);
    }
    QTest::addRow("light t20_chase") << "live-activity" << "t20_chase" << QStringList{"--scheme", "light"} << QSize(720, 352);
    // At scale 1 the image must be exactly as wide as asked, and 176 high, half the 352 expected
    // with the default options.
    QTest::addRow("narrow t20_chase") << "live-activity" << "t20_chase" << QStringList{"--width", "250", "--scale", "1"}
                                      << QSize(250, 176);
  }
  void rendersFixtures() {
    QFETCH(QString, view);
    QFETCH(QString, state);
    QFETCH(QStringList, options);
    QFETCH(QSize, pixels);
    // The options are part of the file name so that rows with the same view and state don't
    // overwrite each other: the light row ends in "t20_chase---schemelight.png".
    const QString out = shots_.dir() + "/" + view + "-" + state + (options.isEmpty() ? QString() : "-" + options.join("")) + ".png";
    const Run r = runTovlin(QStringList{"render", view, "--props", fixture(state), "--out", out} + options);
    // The status is checked before the image, so a failed render reports the command's own error
    // text.
    QVERIFY2(r.status == 0, qPrintable(r.err));
    const QImage png(out);
    // QImage is null when the file is missing or can't be decoded, so this also proves that the
    // file was written.
    QVERIFY(!png.isNull());
    if (pixels.width() > 0) QCOMPARE(png.width(), pixels.width());
    if (pixels.height() > 0) QCOMPARE(png.height(), pixels.height());
    QVERIFY(png.width() > 0 && png.height() > 0);
  }

  void failsClearly_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // A valid fixture and a writable path keep each row to one mistake, so the message can be tied
    // to it.
    const QString ok = fixture("t20_chase");
    const QString out = shots_.scratch() + "/x.png";
    QTest::addRow("unknown view") << QStringList{"render", "notch-sideways", "--props", ok, "--out", out} << "unknown view";
    QTest::addRow("no view") << QStringList{"render"} << "expected a VIEW";
    QTest::addRow("missing file") << QStringList{"render", "live-activity", "--props", shots_.scratch() + "/none.json", "--out", out}
                                  << "cannot read";
    QTest::addRow("not a content state")
        << QStringList{"render", "live-activity", "--props", QStringLiteral(TOVLIN_ISLAND_FIXTURES "/../bad_type.json"), "--out", out}
        << "not a content state";
    // The parent folders don't exist, and the command must fail rather than create them.
    QTest::addRow("unwritable output")
        << QStringList{"render", "live-activity", "--props", ok, "--out", shots_.scratch() + "/no/such/dir/x.png"}
        << "cannot write";
    QTest::addRow("no out") << QStringList{"render", "live-activity", "--props", ok} << "--out FILE.png is required";
    QTest::addRow("bad scheme") << QStringList{"render", "live-activity", "--props", ok, "--scheme", "sepia", "--out", out}
                                << "--scheme";
    QTest::addRow("bad scale") << QStringList{"render", "live-activity", "--props", ok, "--scale", "0", "--out", out}
                               << "--scale";
    QTest::addRow("nan width") << QStringList{"render", "live-activity", "--props", ok, "--width", "nan", "--out", out}
                               << "--width";
    QTest::addRow("option of a later view") << QStringList{"render", "live-activity", "--props", ok, "--games", ok, "--out", out}
                                            << "unknown option";
  }
  void failsClearly() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run r = runTovlin(args);
    QCOMPARE(r.status, 2);
    // Only a part of the message has to match, and the full error text is printed when it doesn't.
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
  }

  void listsItsViewsInTheMessage() {
    // An unknown view must be answered with the names that would have worked.
    const Run r = runTovlin({"render", "nope", "--props", fixture("t20_chase"), "--out", shots_.scratch() + "/n.png"});
    for (const char* v : {"compact-leading", "compact-trailing", "live-activity"}) QVERIFY(r.err.contains(v));
  }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestRenderCommand)
#include "tst_render_command.moc"
