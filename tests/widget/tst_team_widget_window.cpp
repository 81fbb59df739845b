// The desktop team widget on a real X display: it maps without taking the
// focus, keeps below and out of the taskbar, draws the team's card, hears a
// refresh asked by another process, and its pill flips the follow state.

#include "widget/team_widget_model.h"
#include "widget/team_widget_view.h"
#include "widget/team_picker_dialog.h"
#include "widget/team_widget_window.h"
#include "widget/shared_container.h"

#include "server/tovlin_server.h"
#include "ui/host.h"
#include "widget/shared_dir_fixture.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryFile>
#include <QtTest>

#include <xcb/xcb.h>

using namespace tovlin;
using tovlin::test::SharedDirFixture;

namespace {

// nativeInterface() returns null on any other platform plugin, which is why initTestCase checks
// for xcb before anything calls this.
xcb_connection_t* xcb() { return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }

// Reads the property from the X server itself, so the tests see what was really set on the window
// and not Qt's own record of its flags. A window without the property gives an empty list.
QStringList atomProperty(WId w, const char* name) {
  xcb_connection_t* c = xcb();
  auto* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
  auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, xcb_window_t(w), a->atom, XCB_ATOM_ATOM, 0, 64), nullptr);
  free(a);
  QStringList out;
  if (r) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    // The length is in bytes and an atom takes four: three states give 12 bytes and three rounds.
    for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) {
      auto* n = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
      // The name is not null-terminated, so its length has to be passed along.
      out << QString::fromLatin1(xcb_get_atom_name_name(n), xcb_get_atom_name_name_length(n));
      free(n);
    }
    free(r);
  }
  return out;
}

// WM_HINTS input flag: false when the window asks never to get the keyboard.
bool acceptsInput(WId w) {
  xcb_connection_t* c = xcb();
  auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, xcb_window_t(w), XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
  bool input = true;
  if (r && xcb_get_property_value_length(r) >= 8) {
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r));
    // Bit 0 of the flags says whether the input field counts at all. Flags 1 with input 0 gives
    // false; flags 2 with input 0 leaves the answer true.
    if (v[0] & 1) input = v[1] != 0;
  }
  free(r);
  return input;
}

// One entry of the games list. The team ids land in teamPickIds, so a widget for team 10 has game
// 7001 to find while team 41 has none.
QJsonObject game(qint64 id, const QString& local, const QString& visitor, qint64 localId, qint64 visitorId, const QString& status) {
  return QJsonObject{{"id", id}, {"localCode", local}, {"visitorCode", visitor}, {"subtitle", "1st T20I"}, {"status", status},
                     {"international", true}, {"teamPickIds", QJsonArray{localId, visitorId}}, {"leaguePickIds", QJsonArray{}}};
}

// The card data of one fixture; initTestCase files it under the fixture id as a string and gives
// it the same id and status as the matching game() entry.
QJsonObject state(qint64 id, const QString& local, const QString& visitor, const QString& status, const QDateTime& start) {
  return QJsonObject{{"fixtureId", id},          {"matchLabel", "1st T20I"},  {"localteamCode", local},
                     {"visitorteamCode", visitor}, {"localteamName", local},   {"visitorteamName", visitor},
                     {"variant", "rich"},           {"matchType", "T20I"},      {"status", status},
                     {"startingAtRaw", start.toString(Qt::ISODate)}, {"preGameCenterText", "14:00"},
                     {"preGameFooterText", "Harbour Oval"}};
}

}  // namespace

// The server and dir_ are shared by all tests, so settings written by one test are still on disk
// for the next; each test names its team when it makes a model.
class TestTeamWidgetWindow : public QObject {
  Q_OBJECT

  SharedDirFixture dir_;
  // A member because the file is deleted with the object, and the server is given only its name.
  // Declared before server_, it also outlives it.
  QTemporaryFile scenario_;
  std::unique_ptr<server::TovlinServer> server_;
  QNetworkAccessManager network_;

  BackendConfig config() const { return *BackendConfig::make(server_->baseUrl().toString(), QString::fromLatin1(server_->anonKey())); }
  // Both clients use the one network_, and the models made here all use the same widget.json under
  // dir_. The window is built on a reference to the model, so tests create the model first and
  // thereby destroy it last.
  std::unique_ptr<TeamWidgetModel> model(qint64 team) {
    return std::make_unique<TeamWidgetModel>(LiveScores(config(), &network_),
                                             FenwaTeamEntityQuery(WidgetBackend(config(), &network_), server_->baseUrl().toString()),
                                             WidgetConfiguration(dir_.root() + QStringLiteral("/config/widget.json")), team);
  }

 private slots:
  void initTestCase() {
    QVERIFY(QGuiApplication::platformName() == u"xcb");
    // Game 7001 starts two hours from now and is followed as scheduled; 7002 gets this time minus
    // four hours, so it began two hours ago.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(2 * 3600);
    const QJsonArray steps{QJsonObject{
        {"at", 0},
        {"games", QJsonArray{game(7001, "IND", "AUS", 10, 36, "NS"), game(7002, "ENG", "SA", 38, 40, "1st Innings")}},
        {"states", QJsonObject{{"7001", state(7001, "IND", "AUS", "NS", start)},
                               {"7002", state(7002, "ENG", "SA", "1st Innings", start.addSecs(-4 * 3600))}}}}};
    QVERIFY(scenario_.open());
    scenario_.write(QJsonDocument(steps).toJson());
    // Without the flush the server, which opens the file by name, could read it empty or cut
    // short.
    scenario_.flush();
    server::ServerOptions o;
    o.anonKey = "window-key";
    o.scenarioFile = scenario_.fileName();
    auto s = server::TovlinServer::start(o);
    QVERIFY2(s.ok(), qPrintable(s.ok() ? QString() : s.error().message));
    server_ = std::move(s).value();
  }

  // Nothing in flight when a test's window and model go.
  void cleanup() { QTest::qWait(50); }
  void cleanupTestCase() {
    QTest::qWait(200);
    server_.reset();
  }

  void mapsQuietlyAndDrawsTheCard() {
    QLineEdit other;
    other.setWindowTitle(QStringLiteral("the window being typed into"));
    other.show();
    other.activateWindow();
    // The later focus checks mean nothing unless this window really holds the focus first.
    QVERIFY(QTest::qWaitForWindowActive(&other));

    auto m = model(10);
    TeamWidgetWindow window(*m, TeamWidgetWindow::Options{WidgetRenderingMode::fullColor, ui::ColorScheme::Dark});
    window.show();
    m->refresh();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(m->refreshCount() >= 1, 10000);

    // The keyboard stays where it was.
    QTest::qWait(200);
    QCOMPARE(QGuiApplication::focusWindow(), other.windowHandle());
    QVERIFY(!acceptsInput(window.winId()));
    const QStringList states = atomProperty(window.winId(), "_NET_WM_STATE");
    QVERIFY2(states.contains(QStringLiteral("_NET_WM_STATE_BELOW")), qPrintable(states.join(u' ')));
    QVERIFY(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")));
    QVERIFY(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")));
    QCOMPARE(window.size(), TeamWidgetWindow::kSize);

    ui::Host& host = window.host();
    // Lays the view out now instead of waiting for a repaint, so lastLayout() reflects the current
    // state.
    host.layoutNow();
    QCOMPARE(m->state().phase, TeamWidgetState::Phase::ready);
    QVERIFY(host.lastLayout().findId(QStringLiteral("matchCard")));
    QVERIFY(host.lastLayout().findId(QStringLiteral("refreshButton")));
    QVERIFY(host.lastLayout().findText(QStringLiteral("Lock Screen Updates")));
    if (const QString shots = qEnvironmentVariable("TOVLIN_WIDGET_SCREENSHOTS"); !shots.isEmpty())
      window.grab().save(shots + QStringLiteral("/widget-dark.png"));

    // Another process asks for a reload: it arrives within a second (plus the refresh itself).
    const int before = m->refreshCount();
    QProcess cli;
    cli.start(QStringLiteral(TOVLIN_EXE), {QStringLiteral("widget"), QStringLiteral("refresh")});
    // This wait blocks without running the main event loop, so the reload can only be noticed in
    // the polling below; the three seconds there start once the command has ended.
    QVERIFY(cli.waitForFinished(30000));
    QCOMPARE(cli.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m->refreshCount() > before, 3000);

    // The pill flips the follow state at once, and back.
    const QPoint pill = host.lastLayout().findId(QStringLiteral("liveActivityPill"))->frame.center().toPoint();
    QTest::mouseClick(&host, Qt::LeftButton, {}, pill);
    // No waiting here: the click itself must write the follow entry.
    QCOMPARE(readWidgetFollowedFixtureKinds().value(7001), QStringLiteral("scheduled"));
    host.layoutNow();
    QVERIFY(host.lastLayout().findText(QStringLiteral("Scheduled for Lock Screen")));
    // The same point is used again, so the pill must still cover it after its text has changed.
    QTest::mouseClick(&host, Qt::LeftButton, {}, pill);
    QVERIFY(!readWidgetFollowedFixtureKinds().contains(7001));
    host.layoutNow();
    QVERIFY(host.lastLayout().findText(QStringLiteral("Lock Screen Updates")));
    QCOMPARE(QGuiApplication::focusWindow(), other.windowHandle());  // pressing did not take the focus either
    // m is destroyed at the end of the function, so no refresh may be running by then.
    QTRY_VERIFY_WITH_TIMEOUT(!m->refreshing(), 5000);
  }

  void refreshButtonAndMenu() {
    auto m = model(10);
    TeamWidgetWindow window(*m, TeamWidgetWindow::Options{WidgetRenderingMode::fullColor, ui::ColorScheme::Light});
    window.show();
    m->refresh();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(m->refreshCount() >= 1, 10000);
    ui::Host& host = window.host();
    host.layoutNow();
    if (const QString shots = qEnvironmentVariable("TOVLIN_WIDGET_SCREENSHOTS"); !shots.isEmpty())
      window.grab().save(shots + QStringLiteral("/widget-light.png"));
    const int before = m->refreshCount();
    QTest::mouseClick(&host, Qt::LeftButton, {}, host.lastLayout().findId(QStringLiteral("refreshButton"))->frame.center().toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(m->refreshCount() > before, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!m->refreshing(), 5000);

    QMenu* menu = window.buildMenu();
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    // The empty text is the separator above Close.
    QCOMPARE(texts, (QStringList{QStringLiteral("Choose team…"), QStringLiteral("Refresh"), QString(), QStringLiteral("Close")}));
    delete menu;
  }

  void teamWithoutAGame() {
    auto m = model(41);  // West Indies: not in the list
    TeamWidgetWindow window(*m, TeamWidgetWindow::Options{WidgetRenderingMode::fullColor, ui::ColorScheme::Dark});
    window.show();
    m->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(m->refreshCount() >= 1, 10000);
    window.host().layoutNow();
    QCOMPARE(m->state().phase, TeamWidgetState::Phase::noMatch);
    QVERIFY(window.host().lastLayout().findText(QStringLiteral("No live match")));
    QVERIFY(window.host().lastLayout().findText(QStringLiteral("West Indies")));
  }

  void remembersWhereItWasPut() {
    auto m = model(10);
    {
      // A block of its own, so that the first window is gone before the second asks for the saved
      // position.
      TeamWidgetWindow window(*m, TeamWidgetWindow::Options{});
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      window.move(150, 130);
      // Polled because a move under X11 is asynchronous.
      QTRY_COMPARE_WITH_TIMEOUT(m->configuration().position(), std::optional<QPoint>(QPoint(150, 130)), 3000);
    }
    TeamWidgetWindow again(*m, TeamWidgetWindow::Options{});
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.pos(), QPoint(150, 130));
  }

  void choosingATeamSwitchesTheWidget() {
    // Starts with a team that has no game, so reaching ready at the end proves that the new team
    // was loaded.
    auto m = model(41);
    TeamWidgetWindow window(*m, TeamWidgetWindow::Options{});
    window.show();
    m->refresh();
    QTRY_VERIFY_WITH_TIMEOUT(m->refreshCount() >= 1, 10000);
    window.chooseTeam();
    TeamPickerDialog* picker = window.picker();
    QVERIFY(picker);
    // The first answer belongs to the empty search. Waiting for it keeps it from being mistaken
    // below for the answer to "england".
    QTRY_VERIFY_WITH_TIMEOUT(picker->answers() >= 1, 10000);
    picker->searchField()->setText(QStringLiteral("england"));
    QTRY_VERIFY_WITH_TIMEOUT(picker->answers() >= 2, 10000);
    QVERIFY(picker->list()->count() >= 1);
    QVERIFY(picker->list()->item(0)->text().startsWith(QStringLiteral("England")));
    // No row is clicked, so accepting has to settle on a row by itself; the id check below tells
    // England from other teams whose name begins the same way.
    picker->accept();
    QTRY_COMPARE_WITH_TIMEOUT(m->state().team.id, 38, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m->state().phase, TeamWidgetState::Phase::ready, 5000);
    QCOMPARE(m->configuration().team()->name, QStringLiteral("England"));
    QTRY_VERIFY_WITH_TIMEOUT(!m->refreshing(), 5000);
  }
};

QTEST_MAIN(TestTeamWidgetWindow)
#include "tst_team_widget_window.moc"
