// The lock-screen updates pill: when it is offered, how each follow state
// looks in each mode, and what a press does to the shared files.

#include "widget/live_activity_pill.h"
#include "widget/shared_container.h"
#include "widget/widget_reload.h"

#include "card/card_context.h"
#include "design/contrast.h"
#include "design/cx_colors.h"
#include "design/design_colors.h"
#include "ui/fake_text_measurer.h"
#include "ui/host.h"
#include "ui/layout.h"
#include "ui/render.h"
#include "widget/shared_dir_fixture.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace tovlin;
using tovlin::test::SharedDirFixture;

namespace {

// The offer rows are judged against this fixed instant instead of the clock, so their start times
// keep the same distance from "now" on any day.
const QDateTime kNow(QDate(2026, 12, 18), QTime(12, 0), Qt::UTC);

// A match that starts two hours after kNow, with every field set that these tests rely on.
// offered() overwrites single fields of it, and the press test expects its IND and AUS codes in
// the queued toggle.
FenwaPropsBridge preGame() {
  FenwaPropsBridge p;
  p.fixtureId = 42;
  p.status = QStringLiteral("NS");
  p.localteamCode = QStringLiteral("IND");
  p.visitorteamCode = QStringLiteral("AUS");
  p.startingAtRaw = QStringLiteral("2026-12-18T14:00:00Z");
  return p;
}

// A null string stands for an absent value, so a data row can say QString() where the field should
// be unset. An empty but non-null string would stay a value.
std::optional<QString> opt(const QString& s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); }

// The default width of 300 is the number from which looks() works out the expected pill width.
ui::LayoutResult lay(const ui::View& v, qreal width = 300) {
  static ui::FakeTextMeasurer m;
  return ui::layout(v, QSizeF(width, 60), m);
}

}  // namespace

// Qt Test runs each private slot as a test, and runs offered() and looks() once per row of the
// _data slot with the matching name.
class TestLiveActivityPill : public QObject {
  Q_OBJECT

 private slots:
  // The rows hold the offer to a window around kNow: a start two hours ahead is offered, while one
  // 48 hours ahead or two hours past is not.
  void offered_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("withFixture");
    QTest::addColumn<bool>("offered");
    QTest::newRow("coming match") << "NS" << "2026-12-18T14:00:00Z" << true << true;
    QTest::newRow("no fixture id") << "NS" << "2026-12-18T14:00:00Z" << false << false;
    // An absent start time doesn't withdraw the offer by itself; the status can be enough.
    QTest::newRow("toss, start unknown") << "Toss" << QString() << true << true;
    QTest::newRow("live") << "1st Innings" << "2026-12-18T11:00:00Z" << true << false;
    QTest::newRow("finished") << "Finished" << "2026-12-18T11:50:00Z" << true << false;
    QTest::newRow("postponed, start past window") << "Postp." << "2026-12-18T10:00:00Z" << true << false;
    QTest::newRow("two days away") << "NS" << "2026-12-20T12:00:00Z" << true << false;
  }
  void offered() {
    QFETCH(QString, status);
    QFETCH(QString, start);
    QFETCH(bool, withFixture);
    QFETCH(bool, offered);
    FenwaPropsBridge p = preGame();
    p.status = status;
    p.startingAtRaw = opt(start);
    // The id is the only thing that differs from the "coming match" row, so a refusal here can
    // come from nothing else.
    if (!withFixture) p.fixtureId.reset();
    QCOMPARE(offersLiveActivityPill(p, FenwaCardFacts(p), kNow), offered);
  }

  void looks_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<bool>("fullColor");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("capsule");
    QTest::addColumn<qreal>("sidePadding");
    // Mode and scheme travel through the table as ints and are cast back in looks(), so the enums
    // need no metatype of their own.
    const int widget = int(CardMode::widget), di = int(CardMode::di), lock = int(CardMode::lock);
    const int light = int(ui::ColorScheme::Light), dark = int(ui::ColorScheme::Dark);
    QTest::newRow("unfollowed, light widget") << QString() << widget << light << true << "Lock Screen Updates"
                                              << CXColorsLight::primary << true << 0.0;
    QTest::newRow("unfollowed, dark widget") << QString() << widget << dark << true << "Lock Screen Updates" << CXColors::white
                                             << true << 0.0;
    QTest::newRow("scheduled, light widget") << "scheduled" << widget << light << true << "Scheduled for Lock Screen"
                                             << CXColorsLight::label2 << true << 0.0;
    QTest::newRow("active, dark widget") << "active" << widget << dark << true << "Following on Lock Screen"
                                         << DesignColors::Accent::green.dark << true << 0.0;
    QTest::newRow("accented widget: one tint, no capsule") << "active" << widget << light << false << "Following on Lock Screen"
                                                           << widgetAccentTint(WidgetRenderingMode::accented) << false << 0.0;
    QTest::newRow("DI mode") << QString() << di << dark << true << "Lock Screen Updates" << CXColors::white << true << 12.0;
    // "other" is a kind with no look of its own and falls back to the unfollowed title. The row
    // also asks for a light scheme and accented rendering, and expects neither to change the
    // result.
    QTest::newRow("lock-screen mode: dark palette, capsule kept") << "other" << lock << light << false << "Lock Screen Updates"
                                                                  << CXColors::white << true << 20.0;
  }
  void looks() {
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(int, scheme);
    QFETCH(bool, fullColor);
    QFETCH(QString, title);
    QFETCH(QColor, colour);
    QFETCH(bool, capsule);
    QFETCH(qreal, sidePadding);
    // opt() turns the null kind of the unfollowed rows into nullopt. Scheme and rendering mode are
    // set from outside the pill, through the environment, as a surrounding widget would do.
    const ui::View view = startLiveActivityPill(preGame(), opt(kind), CardMode(mode))
                              .colorScheme(ui::ColorScheme(scheme) == ui::ColorScheme::Light ? ui::ColorScheme::Light : ui::ColorScheme::Dark)
                              .environment<WidgetRenderingModeKey>(fullColor ? WidgetRenderingMode::fullColor
                                                                             : WidgetRenderingMode::accented);
    const ui::LayoutResult r = lay(view);
    const ui::LayoutNode* text = r.findText(title);
    QVERIFY(text);
    QCOMPARE(ui::foreground(text->env).color(), colour);
    // The accented row expects no background node anywhere in the tree, so a background added for
    // another purpose would fail it.
    QCOMPARE(bool(r.findKind(ui::NodeKind::Background)), capsule);
    const ui::LayoutNode* pill = r.findId(QStringLiteral("liveActivityPill"));
    QVERIFY(pill);
    // The padding counts on both sides: 12 leaves 300 - 24 = 276, and 20 leaves 260.
    QCOMPARE(pill->frame.width(), 300 - 2 * sidePadding);  // full width, less the mode's padding
    const ui::LayoutNode* symbol = r.findKind(ui::NodeKind::Symbol);
    // The symbol has to be the taller of the two, because the next check takes its height as the
    // height of the row.
    QVERIFY(symbol && symbol->frame.height() > text->frame.height());
    QCOMPARE(pill->frame.height(), symbol->frame.height() + 24);  // the row's tallest and 12 above and below
    // The middle of the view is 150. The symbol pushes the label to the right, which is why the
    // range reaches 20 to that side and only 10 to the left.
    QVERIFY(text->frame.center().x() > 140 && text->frame.center().x() < 170);  // content centred (symbol on its left)
  }

  // On a white desktop the light capsule must still show its outline.
  void lightCapsuleShowsOnWhite() {
    // A thin outline can fall on different pixels at each density, so both are rendered.
    for (const qreal scale : {1.0, 2.0}) {
      const ui::View view = startLiveActivityPill(preGame(), std::nullopt, CardMode::widget).colorScheme(ui::ColorScheme::Light);
      const QImage pill = ui::renderToImage(view, {300, 60}, scale);
      // This format has no alpha, so translucent parts of the pill are blended with white before
      // the contrast is measured.
      QImage onWhite(pill.size(), QImage::Format_RGB32);
      // With unequal ratios drawImage would resize the pill, and the columns sampled below would
      // no longer match its own pixels.
      onWhite.setDevicePixelRatio(pill.devicePixelRatio());
      onWhite.fill(Qt::white);
      QPainter(&onWhite).drawImage(0, 0, pill);
      // The middle row from the left edge into the capsule, short of the label.
      double edge = 1;
      // The loop covers the same 40 units at each density: 40 pixels at scale 1 and 80 at scale 2.
      // White against white has a contrast of 1, so edge starts there and keeps the strongest
      // value found.
      for (int x = 0; x < int(40 * scale); ++x)
        edge = std::max(edge, contrastRatio(onWhite.pixelColor(x, onWhite.height() / 2), Qt::white));
      QVERIFY2(edge >= 1.5, qPrintable(QStringLiteral("edge contrast %1 at scale %2").arg(edge).arg(scale)));
    }
  }

  // A press with the intent's own perform: queued, shown at once, widgets told.
  void pressFollowsThenUnfollows() {
    SharedDirFixture dir;
    // The watcher and its spy exist before the press, so the reload it triggers can't be missed.
    WidgetReloadWatcher watcher{QLatin1String(kFenwaTeamWidgetKind)};
    QSignalSpy reloads(&watcher, &WidgetReloadWatcher::reloadRequested);
    const FenwaPropsBridge p = preGame();
    ui::Host host;
    host.resize(300, 60);
    // The closure reads the followed file whenever the view is built, so the pill shows what the
    // last press stored. A fixture missing from the file gives an empty kind, which becomes
    // nullopt.
    host.setView([&] { return startLiveActivityPill(p, readWidgetFollowedFixtureKinds().value(42, QString()).isEmpty()
                                                           ? std::nullopt
                                                           : opt(readWidgetFollowedFixtureKinds().value(42)),
                                                    CardMode::widget); });
    host.show();
    host.layoutNow();
    // The point is kept for the second press too; the pill fills the width in this mode, so its
    // centre stays on it when the title changes.
    const QPoint centre = host.lastLayout().findId(QStringLiteral("liveActivityPill"))->frame.center().toPoint();
    QTest::mouseClick(&host, Qt::LeftButton, {}, centre);
    QCOMPARE(readWidgetFollowedFixtureKinds().value(42), QStringLiteral("scheduled"));
    QVERIFY(dir.read(QStringLiteral("pending-follow-toggles.json")).contains("\"localCode\":\"IND\",\"visitorCode\":\"AUS\""));
    // The reload notice may arrive only once the event loop runs, so the test waits up to a second
    // for it instead of checking at once.
    QTRY_COMPARE_WITH_TIMEOUT(reloads.size(), 1, 1000);
    // Forces the closure to run again, so that the new title comes from the file the press has
    // written.
    host.invalidate();
    host.layoutNow();
    QVERIFY(host.lastLayout().findText(QStringLiteral("Scheduled for Lock Screen")));
    QTest::mouseClick(&host, Qt::LeftButton, {}, centre);
    // Unfollowing removes the record altogether; it isn't kept under another kind.
    QVERIFY(!readWidgetFollowedFixtureKinds().contains(42));
  }
};

// The tests show a widget, send it mouse clicks and paint images, so they need the full
// application object.
QTEST_MAIN(TestLiveActivityPill)
#include "tst_live_activity_pill.moc"
