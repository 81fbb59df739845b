// The picks window against a local backend: loading, the error text, toggles
// by mouse and keyboard, search, and the window's reuse rules.

#include "settings/settings_store.h"
#include "backend/live_scores.h"
#include "picks/pick_images.h"
#include "picks/pick_tree.h"
#include "picks/picks.h"
#include "picks/picks_view.h"
#include "picks/picks_window.h"
#include "picks/picker_server.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace tovlin;

namespace {

// Multi-line raw strings trip moc, so the reply is spelled out in pieces.
const QByteArray kPicker =
    "{"
    "  \"teams\": ["
    "    {\"id\": 1, \"name\": \"India\", \"code\": \"IND\", \"imageUrl\": \"https://img.test/ind.png\"},"
    "    {\"id\": 2, \"name\": \"England Women\", \"code\": \"ENG\", \"gender\": \"women\", \"imageUrl\": \"https://img.test/eng.png\"},"
    "    {\"id\": 3, \"name\": \"Otago\", \"gender\": \"Women\", \"imageUrl\": \"https://img.test/missing.png\"},"
    "    {\"id\": 4, \"name\": \"Réunion\"}"
    "  ],"
    "  \"sections\": ["
    "    {\"title\": \"Internationals\", \"leagues\": ["
    "      {\"id\": 10, \"label\": \"Test Championship\", \"logoUrl\": \"https://img.test/wtc.png\"},"
    "      {\"id\": 20, \"label\": \"World Cups\", \"children\": ["
    "        {\"id\": 21, \"label\": \"Asia Cup\"},"
    "        {\"id\": 22, \"label\": \"T20 World Cup\", \"children\": [{\"id\": 23, \"label\": \"Qualifier A\"}]}"
    "      ]}"
    "    ]},"
    "    {\"title\": \"Domestic\", \"leagues\": ["
    "      {\"id\": 40, \"label\": \"Tournaments\", \"children\": [{\"id\": 21, \"label\": \"Asia Cup\"}]},"
    "      {\"id\": 50, \"label\": \"IPL\"}"
    "    ]}"
    "  ]"
    "}";

// The exact wording shown when both counts are zero, spelled out here and not taken from the code
// under test.
const QString kNoPicks = QStringLiteral("No picks — the notch shows every live game in Discover's order.");

// Solid discs for "img.test" logos, except "missing", which never arrives.
class FakeImages : public PickImages {
 public:
  // A null image stands for a logo that is not there, which is the answer for other hosts and for
  // paths containing missing.
  QImage image(const QUrl& url) override {
    if (url.host() != u"img.test" || url.path().contains(u"missing")) return {};
    QImage img(44, 44, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before the disc is drawn.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The remainder keeps the hue within 0 to 359, and the same path gets the same colour
    // throughout a run.
    p.setBrush(QColor::fromHsv(int(qHash(url.path()) % 360), 160, 220));
    p.setPen(Qt::NoPen);
    p.drawEllipse(img.rect());
    return img;
  }
};

// "Section[Row Row* Group(Child Child)]": "*" marks a picked row.
QString listed(const PickTree& tree) {
  const QAbstractItemModel& m = tree.rows();
  // A lambda cannot refer to itself by an auto name, so std::function is what lets this one call
  // itself for the children.
  const std::function<QString(const QModelIndex&)> rows = [&](const QModelIndex& parent) {
    QStringList out;
    for (int r = 0; r < m.rowCount(parent); ++r) {
      const QModelIndex i = m.index(r, 0, parent);
      QString s = i.data().toString() + (i.data(PickListModel::PickedRole).toBool() ? QStringLiteral("*") : QString());
      if (m.rowCount(i) > 0) s += u'(' + rows(i) + u')';
      out << s;
    }
    return out.join(u' ');
  };
  QStringList sections;
  // Top-level model rows are the sections. The walk reads the model and not the view, so children
  // of a collapsed group are included.
  for (int s = 0; s < m.rowCount(); ++s) sections << m.index(s, 0).data().toString() + u'[' + rows(m.index(s, 0)) + u']';
  return sections.join(u' ');
}

// The section is part of the lookup because Asia Cup sits under both Internationals and Domestic.
// Rows are searched one level deep, each before its children, and the first match wins. Look the
// index up again after a toggle, as the list may have been rebuilt by then.
QModelIndex find(const PickTree& tree, const QString& section, const QString& title) {
  const QAbstractItemModel& m = tree.rows();
  for (int s = 0; s < m.rowCount(); ++s) {
    const QModelIndex sec = m.index(s, 0);
    if (sec.data().toString() != section) continue;
    for (int r = 0; r < m.rowCount(sec); ++r) {
      const QModelIndex row = m.index(r, 0, sec);
      if (row.data().toString() == title) return row;
      for (int c = 0; c < m.rowCount(row); ++c) {
        if (row.model()->index(c, 0, row).data().toString() == title) return m.index(c, 0, row);
      }
    }
  }
  return {};
}

void click(PickTree& tree, const QModelIndex& index) {
  // QVERIFY in a helper returns from the helper only. The test is marked as failed, but its next
  // statements still run.
  QVERIFY(index.isValid());
  // Scrolling comes first because visualRect is measured in the viewport and changes with the
  // scroll position.
  tree.scrollTo(index);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(index).center());
}

struct Rig {
  // Members are built in the order they are declared below: the store needs the folder, and picks
  // needs the store.
  explicit Rig(const QString& baseUrl) : store(dir.filePath("settings.json")), picks(store) {
    auto config = BackendConfig::make(baseUrl, QStringLiteral("test-key"));
    // A constructor cannot report a failed check to the test, so a bad configuration ends the
    // program with its message.
    if (!config) qFatal("%s", qPrintable(config.error().message));
    scores = std::make_unique<LiveScores>(*config, &network, std::chrono::milliseconds(5000));
    window = std::make_unique<PicksWindow>(picks, *scores, &images);
  }
  // Shows the window and waits for the catalogue (or its failure).
  bool showLoaded() {
    window->show();
    // The spy comes after show() because the view to watch exists only from then on, and reopening
    // makes a new one. The signal is not missed, since the reply arrives through the event loop
    // that wait() runs.
    QSignalSpy loaded(window->view(), &PicksView::loadFinished);
    return loaded.wait(5000);
  }
  PicksView& view() { return *window->view(); }
  // The child has to exist under exactly this object name and type, since the pointer is used
  // without a check.
  template <class W> W& child(const char* name) { return *view().findChild<W*>(QString::fromLatin1(name)); }

  // The order of these members matters for teardown as well: the window goes first, then the
  // scores, while the picks, network and images they were given are still there.
  QTemporaryDir dir;
  SettingsStore store;
  Picks picks;
  QNetworkAccessManager network;
  FakeImages images;
  std::unique_ptr<LiveScores> scores;
  std::unique_ptr<PicksWindow> window;
};

}  // namespace

class TestPicksWindow : public QObject {
  Q_OBJECT

  test::PickerServer server;

 private slots:
  // One server serves all the tests, so the reply and the request count are put back before each
  // of them.
  void init() {
    QVERIFY(server.listening());
    server.status = 200;
    server.body = kPicker;
    server.hold = false;
    server.requests = 0;
  }

  void windowRules() {
    Rig rig(server.baseUrl());
    // The dialog is created by the first show(), not by the constructor.
    QVERIFY(!rig.window->window());
    QVERIFY(rig.showLoaded());
    QDialog& w = *rig.window->window();
    QCOMPARE(w.windowTitle(), "Your teams & leagues");
    QCOMPARE(w.size(), QSize(420, 600));
    QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    // The range has to leave room on both sides of 420, so the opening width is only a starting
    // size and the user can resize the window.
    QVERIFY(w.minimumSize().width() < 420 && w.maximumSize().width() > 420);
    QCOMPARE(server.requests, 1);
    QCOMPARE(server.lastQuery, "part=picker");
    // Focus may settle only after the window system has activated the window, so this check
    // retries and does not look just once.
    QTRY_COMPARE(QApplication::focusWidget(), &rig.child<QLineEdit>("search"));
    QCOMPARE(rig.child<QLabel>("summary").text(), kNoPicks);
  }

  void loadingHeadersWhileNothingArrived() {
    server.hold = true;
    Rig rig(server.baseUrl());
    rig.picks.toggle(PickTeam{7, "Stored pick", {}, {}, {}});
    rig.window->show();
    // Waiting for the request runs the event loop, so the checks below see the view with its
    // request sent and still unanswered.
    QTRY_COMPARE(server.requests, 1);
    QCOMPARE(listed(rig.view().teamTree()), "Your teams[Stored pick*] Loading…[]");
    QCOMPARE(listed(rig.view().leagueTree()), "Loading…[]");
    QVERIFY(!rig.view().loadError());
  }

  void emptyReplyKeepsLoadingHeaders() {
    server.body = R"({"teams": [], "sections": []})";
    Rig rig(server.baseUrl());
    // A well-formed reply with empty lists counts as a finished load, yet the headers stay as they
    // were while waiting.
    QVERIFY(rig.showLoaded());
    QCOMPARE(listed(rig.view().teamTree()), "Loading…[]");
    QCOMPARE(listed(rig.view().leagueTree()), "Loading…[]");
  }

  void failedLoad_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The three rows fail at different stages: the status, a reply that lacks a required field,
    // and a body that cannot be parsed.
    QTest::newRow("server error") << 500 << QByteArray(R"({"error":"boom"})");
    QTest::newRow("team without a name") << 200 << QByteArray(R"({"teams":[{"id":1}],"sections":[]})");
    QTest::newRow("not JSON") << 200 << QByteArray("<html>");
  }
  void failedLoad() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    server.status = status;
    server.body = body;
    Rig rig(server.baseUrl());
    rig.picks.toggle(PickTeam{7, "Stored pick", {}, {}, {}});
    // loadFinished also follows a failed load, so true here means only that the load has ended.
    QVERIFY(rig.showLoaded());
    PicksView& view = rig.view();
    QCOMPARE(view.loadError().value_or(QString()), "Couldn't load teams and leagues — check your connection.");
    const auto& error = rig.child<QLabel>("loadError");
    QVERIFY(error.isVisible());
    // The wording was checked against a literal above; here the label has to show that same
    // constant.
    QCOMPARE(error.text(), PicksView::kLoadErrorText);
    // Not even the picks are listed; tabs, search and footer still work.
    QVERIFY(!view.teamTree().isVisible());
    // A real click on the second tab is used, so the tab bar itself is tested along with setTab.
    QTest::mouseClick(&rig.child<QTabBar>("tabs"), Qt::LeftButton, {},
                      rig.child<QTabBar>("tabs").tabRect(1).center());
    QCOMPARE(view.tab(), 1);
    QCOMPARE(rig.child<QLineEdit>("search").placeholderText(), "Search leagues");
    QVERIFY(error.isVisible());
    QVERIFY(!view.leagueTree().isVisible());
    QTest::keyClicks(&rig.child<QLineEdit>("search"), "ind");
    QCOMPARE(view.query(), "ind");
    // The stored team still counts although the tree that would list it is hidden.
    QCOMPARE(rig.child<QLabel>("summary").text(), "1 team · 0 leagues — their games show first.");
    QTest::mouseClick(&rig.child<QPushButton>("done"), Qt::LeftButton);
    QVERIFY(!rig.window->window()->isVisible());
  }

  void unreachableBackend() {
    // The address names port 1 and not the test server, so the load fails at the connection and no
    // HTTP status is involved.
    Rig rig(QStringLiteral("http://127.0.0.1:1"));
    QVERIFY(rig.showLoaded());
    QCOMPARE(rig.view().loadError().value_or(QString()), PicksView::kLoadErrorText);
  }

  void togglesMoveTeamsBetweenSections() {
    Rig rig(server.baseUrl());
    QVERIFY(rig.showLoaded());
    PickTree& teams = rig.view().teamTree();
    QCOMPARE(listed(teams), "All teams[India England Women Otago Réunion]");
    // Otago is clicked before India, the reverse of catalogue order, to show that the top section
    // follows the order of picking.
    click(teams, find(teams, "All teams", "Otago"));
    click(teams, find(teams, "All teams", "India"));
    QCOMPARE(listed(teams), "Your teams[Otago* India*] All teams[England Women Réunion]");
    QCOMPARE(rig.child<QLabel>("summary").text(), "2 teams · 0 leagues — their games show first.");
    QCOMPARE(rig.picks.teams().size(), 2);
    // The store is updated by the click itself; the window is still open at this point.
    QVERIFY(rig.store.value("picks.v2").toByteArray().contains("Otago"));
    // The other tab redraws too: the summary counts a league picked there.
    click(rig.view().leagueTree(), find(rig.view().leagueTree(), "Domestic", "IPL"));
    QCOMPARE(rig.child<QLabel>("summary").text(), "2 teams · 1 league — their games show first.");
    // The first 19 characters are exactly the picked section and the space after it, so the rest
    // of the list is not compared here.
    QCOMPARE(listed(rig.view().leagueTree()).left(19), "Your leagues[IPL*] ");
    click(teams, find(teams, "Your teams", "Otago"));
    // A team that is no longer picked returns to its catalogue place between England Women and
    // Réunion, not to the end.
    QCOMPARE(listed(teams), "Your teams[India*] All teams[England Women Otago Réunion]");
    click(teams, find(teams, "Your teams", "India"));
    QCOMPARE(listed(teams), "All teams[India England Women Otago Réunion]");
  }

  void searchBothTabs() {
    Rig rig(server.baseUrl());
    QVERIFY(rig.showLoaded());
    PicksView& view = rig.view();
    auto& search = rig.child<QLineEdit>("search");
    QCOMPARE(search.placeholderText(), "Search teams");
    QTest::keyClicks(&search, "zzz");
    QCOMPARE(listed(view.teamTree()), "All teams[]");
    search.clear();
    QTest::keyClicks(&search, "\teng ");
    QCOMPARE(listed(view.teamTree()), "All teams[England Women]");
    // The same search field serves both tabs, so the text typed for teams is cleared before the
    // league search.
    view.setTab(1);
    QCOMPARE(search.placeholderText(), "Search leagues");
    search.clear();
    QTest::keyClicks(&search, "ASIA");
    QCOMPARE(listed(view.leagueTree()), "Results[Asia Cup]");
    search.clear();
    // An empty field brings back the grouped sections in place of the flat results.
    QCOMPARE(listed(view.leagueTree()),
             "Internationals[Test Championship World Cups(Asia Cup T20 World Cup)] "
             "Domestic[Tournaments(Asia Cup) IPL]");
  }

  void groupsStartCollapsedAndStayOpen() {
    Rig rig(server.baseUrl());
    QVERIFY(rig.showLoaded());
    PicksView& view = rig.view();
    // The leagues tab has to be showing, because the click positions below are taken from the
    // laid-out tree.
    view.setTab(1);
    PickTree& leagues = view.leagueTree();
    const QModelIndex group = find(leagues, "Internationals", "World Cups");
    QCOMPARE(group.data(PickListModel::SubtitleRole).toString(), "2 competitions");
    QCOMPARE(find(leagues, "Domestic", "Tournaments").data(PickListModel::SubtitleRole).toString(), "1 competition");
    QVERIFY(!leagues.isExpanded(group));
    // The disclosure arrow opens the group without picking it.
    const QRect groupRect = leagues.visualRect(group);
    // A row's rectangle starts to the right of its branch area, so half an indentation to the left
    // of it hits the arrow and not the row.
    QTest::mouseClick(leagues.viewport(), Qt::LeftButton, {},
                      QPoint(groupRect.left() - leagues.indentation() / 2, groupRect.center().y()));
    QVERIFY(leagues.isExpanded(group));
    QVERIFY(rig.picks.leagues().isEmpty());
    // Picking a child adds a section at the top of the list. The group has to stay open through
    // that change, and it is looked up again because the old index may no longer fit.
    click(leagues, find(leagues, "Internationals", "Asia Cup"));
    QVERIFY(leagues.isExpanded(find(leagues, "Internationals", "World Cups")));
    // The other group also holds the picked Asia Cup, but a pick does not open a group by itself.
    QVERIFY(!leagues.isExpanded(find(leagues, "Domestic", "Tournaments")));
    QCOMPARE(rig.picks.leagues().size(), 1);
    QVERIFY(!rig.picks.leagues()[0].children);
    // Picking the group's own row stores the parent without its children.
    click(leagues, find(leagues, "Internationals", "World Cups"));
    QCOMPARE(rig.picks.leagues().size(), 2);
    // Picks are appended, so the parent comes second, after Asia Cup.
    QCOMPARE(rig.picks.leagues()[1].id, 20);
    QVERIFY(!rig.picks.leagues()[1].children);
  }

  void keyboard() {
    Rig rig(server.baseUrl());
    QVERIFY(rig.showLoaded());
    PicksView& view = rig.view();
    auto& search = rig.child<QLineEdit>("search");
    QTRY_COMPARE(QApplication::focusWidget(), &search);
    // Down in the search field moves the focus into the list and makes the first team current,
    // passing over the section header.
    QTest::keyClick(&search, Qt::Key_Down);
    PickTree& teams = view.teamTree();
    QCOMPARE(QApplication::focusWidget(), &teams);
    QCOMPARE(teams.currentIndex().data().toString(), "India");
    QTest::keyClick(&teams, Qt::Key_Down);
    QCOMPARE(teams.currentIndex().data().toString(), "England Women");
    QTest::keyClick(&teams, Qt::Key_Space);
    // The picked row leaves All teams for a new section above, so the positions of the rows below
    // shift as well.
    QCOMPARE(listed(teams), "Your teams[England Women*] All teams[India Otago Réunion]");
    // The row that took its place is current, so Space picks the next one.
    QCOMPARE(teams.currentIndex().data().toString(), "Otago");
    QTest::keyClick(&teams, Qt::Key_Space);
    QCOMPARE(listed(teams), "Your teams[England Women* Otago*] All teams[India Réunion]");
    QVERIFY(rig.window->window()->isVisible());
    // Up from the top row never lands on a section header.
    QTest::keyClick(&teams, Qt::Key_Home);
    QTest::keyClick(&teams, Qt::Key_Up);
    QCOMPARE(teams.currentIndex().data().toString(), "England Women");
    // Escape closes the dialog from inside the list as well, where the tree is the first to
    // receive the key.
    QTest::keyClick(&teams, Qt::Key_Escape);
    QVERIFY(!rig.window->window()->isVisible());
  }

  void returnInSearchCloses() {
    Rig rig(server.baseUrl());
    QVERIFY(rig.showLoaded());
    QTest::keyClicks(&rig.child<QLineEdit>("search"), "ind");
    QTest::keyClick(&rig.child<QLineEdit>("search"), Qt::Key_Return);
    QVERIFY(!rig.window->window()->isVisible());
  }

  // Return presses "Done" wherever the focus is, a list row included.
  void returnInTheListCloses_data() {
    QTest::addColumn<int>("key");
    // Return is the main key and Enter the one on the keypad; Qt gives them separate codes, so
    // each has its own row.
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
  }
  void returnInTheListCloses() {
    QFETCH(int, key);
    Rig rig(server.baseUrl());
    QVERIFY(rig.showLoaded());
    auto& search = rig.child<QLineEdit>("search");
    QTRY_COMPARE(QApplication::focusWidget(), &search);
    QTest::keyClick(&search, Qt::Key_Down);
    PickTree& teams = rig.view().teamTree();
    QCOMPARE(QApplication::focusWidget(), &teams);
    QTest::keyClick(&teams, Qt::Key(key));
    QVERIFY(!rig.window->window()->isVisible());
    // India was current when the key was pressed, and it must not have been picked on the way out.
    QVERIFY(rig.picks.teams().isEmpty());
  }

  void reopenKeepsVisibleStateAndRefreshesClosed() {
    Rig rig(server.baseUrl());
    QVERIFY(rig.showLoaded());
    // QPointer turns null once the view is destroyed, which lets the check further down see that
    // the old view is gone without touching it.
    QPointer<PicksView> first = rig.window->view();
    first->setTab(1);
    QTest::keyClicks(&rig.child<QLineEdit>("search"), "cup");
    // While the window is open, show() has to keep the view with its tab and query and must not
    // send a second request.
    rig.window->show();
    QCOMPARE(rig.window->view(), first);
    QCOMPARE(first->tab(), 1);
    QCOMPARE(first->query(), "cup");
    QCOMPARE(server.requests, 1);

    rig.window->window()->close();
    // Reopening after a close builds a new view with the first tab, an empty query and a request
    // of its own, which brings the count to 2.
    QVERIFY(rig.showLoaded());
    PicksView& fresh = rig.view();
    QVERIFY(!first);  // the closed window's view is gone
    QCOMPARE(fresh.tab(), 0);
    QCOMPARE(fresh.query(), "");
    QCOMPARE(rig.child<QLineEdit>("search").text(), "");
    QCOMPARE(server.requests, 2);
    QCOMPARE(listed(fresh.teamTree()), "All teams[India England Women Otago Réunion]");
    QTRY_COMPARE(QApplication::focusWidget(), &rig.child<QLineEdit>("search"));
  }

  void accessibleNames() {
    Rig rig(server.baseUrl());
    rig.picks.toggle(PickTeam{2, "England Women", "ENG", "women", {}});
    QVERIFY(rig.showLoaded());
    const auto name = [](QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); };
    QCOMPARE(name(&rig.child<QLineEdit>("search")), "Search teams");
    QCOMPARE(name(&rig.child<QPushButton>("done")), "Done");
    QCOMPARE(name(&rig.view().teamTree()), "Teams");
    // Only the presence of a name is checked for the tab bar, as its wording is not fixed here.
    QVERIFY(!name(&rig.child<QTabBar>("tabs")).isEmpty());
    QCOMPARE(name(&rig.child<QLabel>("summary")), "1 team · 0 leagues — their games show first.");
    PickTree& teams = rig.view().teamTree();
    // A screen reader gets the title, the subtitle and the picked state in one text, so the mark
    // is not conveyed by looks alone.
    QCOMPARE(find(teams, "Your teams", "England Women").data(Qt::AccessibleTextRole).toString(),
             "England Women, ENG · Women, picked");
    QCOMPARE(find(teams, "All teams", "India").data(Qt::AccessibleTextRole).toString(), "India, IND, not picked");
    rig.view().setTab(1);
    QCOMPARE(name(&rig.child<QLineEdit>("search")), "Search leagues");
  }

  // A view closed before its catalogue arrives must not be touched by the reply.
  void closedWhileLoading() {
    server.hold = true;
    Rig rig(server.baseUrl());
    rig.window->show();
    // The close must come after the request has reached the server, or there would be no load in
    // progress to interrupt.
    QTRY_COMPARE(server.requests, 1);
    rig.window->window()->close();
    server.hold = false;
    // The first request stays unanswered on the server. The new view sends its own and has to
    // finish without it, hence two requests.
    QVERIFY(rig.showLoaded());
    QCOMPARE(server.requests, 2);
  }

  // Set TOVLIN_SCREENSHOTS to a folder to get pictures of the window.
  void screenshot() {
    const QString dir = qEnvironmentVariable("TOVLIN_SCREENSHOTS");
    if (dir.isEmpty()) QSKIP("TOVLIN_SCREENSHOTS not set");
    Rig rig(server.baseUrl());
    // The league is picked before the window opens and a team is clicked afterwards, so both
    // pictures show a filled top section.
    rig.picks.toggle(PickLeague{50, "IPL", {}, {}});
    QVERIFY(rig.showLoaded());
    click(rig.view().teamTree(), find(rig.view().teamTree(), "All teams", "England Women"));
    // Saving does not create folders, so the one named in the variable has to exist already.
    QVERIFY(rig.window->window()->grab().save(dir + "/picks-teams.png"));
    rig.view().setTab(1);
    // Groups start collapsed, so this one is opened for the picture to show its children.
    rig.view().leagueTree().expand(find(rig.view().leagueTree(), "Internationals", "World Cups"));
    QVERIFY(rig.window->window()->grab().save(dir + "/picks-leagues.png"));
  }
};

// Widgets, focus and mouse events need a full QApplication, which this main creates.
QTEST_MAIN(TestPicksWindow)
#include "tst_picks_window.moc"
