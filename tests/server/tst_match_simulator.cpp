// The simulator, driven by a fake clock slot by slot: the same seed gives the
// same matches, and over a long run every status, label, format and moment a
// feed has shows up in well-formed replies.

#include "server/match_simulator.h"

#include "core/json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using namespace tovlin::server;

namespace {

constexpr double kSpeed = 60;  // one slot a second
// A fixed time in milliseconds since 1970, in January 2027, so no result depends on the day the
// tests run.
constexpr qint64 kStart = 1'800'000'000'000;

struct Sample {
  QJsonObject state;
  std::optional<QString> momentAt;
};

// Everything seen in a long run.
struct Sweep {
  QSet<QString> statuses;
  QSet<QString> finishedWithWinnerStatuses;  // status texts seen together with a winner
  QSet<QString> labels;
  QSet<QString> matchTypes;
  QSet<QString> codes;
  QSet<QString> variants;
  QSet<QString> situations;
  QList<QJsonObject> states;  // a thinned selection, for shape checks
  int superOverStates = 0;
  int momentErrors = 0;
  // What run() found wrong, in words. QVERIFY returns without a value and cannot be used in a
  // function that returns a Sweep, so momentAtChangesOncePerMoment judges the list later.
  QStringList momentProblems;
  // How often a fixture came to show a moment_at other than its last one.
  int moments = 0;
};

QJsonObject parse(const QByteArray& b) { return *tovlin::json::parseObject(b); }

// Plays a match schedule for count slots and reads it as a client would: the list, then the state
// of each listed fixture. It gathers what it sees and leaves the judging to the tests.
Sweep run(quint64 seed, int count) {
  Sweep s;
  qint64 now = kStart;
  // The clock reads now by reference, so adding to now is all it takes to move the simulator on.
  MatchSimulator sim(SimulatorOptions{seed, kSpeed}, [&now] { return now; }, QStringLiteral("http://h:1"));
  QHash<qint64, QString> lastMoment;       // fixture -> moment_at on show
  QHash<qint64, QString> lastMomentTitle;  // fixture -> title + subtitle of that moment
  QSet<QString> retired;                   // moment_at values that have ended
  for (int i = 0; i < count; ++i) {
    now += 1000;
    const QJsonArray games = parse(sim.gamesReply()).value(QStringLiteral("games")).toArray();
    for (const QJsonValue& g : games) {
      const qint64 id = g[QStringLiteral("id")].toInteger();
      // Asked at the same instant as the list, so a listed fixture without a state is a
      // contradiction and not a matter of timing.
      const auto reply = sim.islandReply(id);
      if (!reply) {
        s.momentProblems << QStringLiteral("listed fixture %1 has no state").arg(id);
        continue;
      }
      const QJsonObject envelope = parse(*reply);
      const QJsonObject st = envelope.value(QStringLiteral("content_state")).toObject();
      const QString status = st.value(QStringLiteral("status")).toString();
      s.statuses.insert(status);
      if (!st.value(QStringLiteral("winnerTeamCode")).toString().isEmpty()) s.finishedWithWinnerStatuses.insert(status);
      for (const QJsonValue& l : st.value(QStringLiteral("currentOverBallLabels")).toArray()) s.labels.insert(l.toString());
      s.matchTypes.insert(st.value(QStringLiteral("matchType")).toString());
      s.codes.insert(st.value(QStringLiteral("localteamCode")).toString());
      s.variants.insert(st.value(QStringLiteral("variant")).toString());
      if (st.contains(QStringLiteral("matchSituation"))) s.situations.insert(st.value(QStringLiteral("matchSituation")).toString());
      if (st.value(QStringLiteral("isSuperOverInProgress")).toBool()) ++s.superOverStates;
      // Every 97th slot is kept, 165 of 16,000. States with super-over lines are kept as well,
      // because they are rare and superOversAfterATie needs them.
      if (i % 97 == 0 || st.contains(QStringLiteral("localteamSuperOverLines"))) s.states.append(st);

      const QJsonValue at = envelope.value(QStringLiteral("moment_at"));
      // Title and subtitle are joined so that a change in either counts as a change of the moment.
      const QString title = st.value(QStringLiteral("activeMomentTitle")).toString() + QLatin1Char('|') +
                            st.value(QStringLiteral("activeMomentSubtitle")).toString();
      if (at.isString()) {
        const QString a = at.toString();
        if (!st.contains(QStringLiteral("activeMomentTitle"))) s.momentProblems << QStringLiteral("moment_at without a title");
        // A new value starts a new moment and retires the old one. If a fixture shows A, then B,
        // then A again, the second A is reported as come back. The retired values of all fixtures
        // lie in one set, so one fixture may not take up a value that another has ended.
        if (lastMoment.value(id) != a) {
          if (retired.contains(a)) s.momentProblems << QStringLiteral("moment_at %1 came back").arg(a);
          if (lastMoment.contains(id)) retired.insert(lastMoment.value(id));
          ++s.moments;
          lastMoment.insert(id, a);
          lastMomentTitle.insert(id, title);
        } else if (lastMomentTitle.value(id) != title) {
          s.momentProblems << QStringLiteral("moment changed under the same moment_at %1").arg(a);
        }
      } else {
        if (st.contains(QStringLiteral("activeMomentTitle"))) s.momentProblems << QStringLiteral("a title without moment_at");
        // take() also forgets the value, so a moment that vanishes and returns with the same
        // moment_at is caught above.
        if (lastMoment.contains(id)) retired.insert(lastMoment.take(id));
      }
    }
  }
  return s;
}

// sweep_ is filled once and then only read. The tests that need to steer the clock build
// simulators of their own.
class TestMatchSimulator : public QObject {
  Q_OBJECT

  Sweep sweep_;

 private slots:
  // Qt Test runs this before the other tests. The coverage checks rest on this seed and length:
  // with other values a rare status or label may simply not turn up.
  void initTestCase() {
    // Long enough for the multi-day match to pass days and the other lanes
    // to go through many fixtures.
    sweep_ = run(3, 16000);
  }

  void sameSeedSameMatches() {
    qint64 now = kStart;
    Clock clock = [&now] { return now; };
    MatchSimulator a(SimulatorOptions{5, kSpeed}, clock, QStringLiteral("http://h"));
    MatchSimulator b(SimulatorOptions{5, kSpeed}, clock, QStringLiteral("http://h"));
    MatchSimulator c(SimulatorOptions{6, kSpeed}, clock, QStringLiteral("http://h"));
    // A single differing list in the 400 steps is enough to show that the seed matters.
    bool differs = false;
    for (int i = 0; i < 400; ++i) {
      // Steps of 1000, 1700 and 2400 ms in turn, so reads also fall between slots and some steps
      // pass more than one.
      now += 1000 + (i % 3) * 700;
      const QByteArray ga = a.gamesReply();
      // Compared byte for byte, so the order of keys and games counts too.
      QCOMPARE(ga, b.gamesReply());
      differs = differs || ga != c.gamesReply();
      for (const QJsonValue& g : parse(ga).value(QStringLiteral("games")).toArray()) {
        const qint64 id = g[QStringLiteral("id")].toInteger();
        QCOMPARE(a.islandReply(id), b.islandReply(id));
      }
    }
    QVERIFY(differs);
  }

  void readingDoesNotMoveTheMatch() {
    qint64 now = kStart;
    MatchSimulator sim(SimulatorOptions{2, kSpeed}, [&now] { return now; }, QStringLiteral("http://h"));
    const QByteArray first = sim.gamesReply();
    now += 999;  // less than a slot
    QCOMPARE(sim.gamesReply(), first);
    now += 1;
    // The new slot may leave the list as it was, so the slot number is accepted as proof that time
    // went on.
    QVERIFY(sim.gamesReply() != first || sim.currentSlot() == 1);
  }

  void statusesAreTheFeedVocabulary() {
    // Two checks work together: the pattern rejects a status the feed does not have, and the list
    // below demands those that must turn up. "Bad Light" and "4th Innings" are allowed but not
    // demanded.
    static const QRegularExpression known(QStringLiteral(
        "^(NS|Toss|Delayed|[1-4](st|nd|rd|th) Innings|Super Over|Rain Delay|Innings Break|Drinks|Lunch|Tea|Bad Light|"
        "Stumps - Day [1-5]|Finished|Aban\\.|Int\\.)$"));
    for (const QString& s : sweep_.statuses) QVERIFY2(known.match(s).hasMatch(), qPrintable(s));
    for (const char* s : {"NS", "Toss", "Delayed", "1st Innings", "2nd Innings", "3rd Innings", "Innings Break", "Drinks",
                          "Lunch", "Tea", "Rain Delay", "Finished", "Aban.", "Int.", "Super Over"})
      QVERIFY2(sweep_.statuses.contains(QString::fromLatin1(s)), s);
    QVERIFY(std::any_of(sweep_.statuses.begin(), sweep_.statuses.end(),
                        [](const QString& s) { return s.startsWith(QLatin1String("Stumps - Day ")); }));
    // A limited-overs win first shows with the innings status still standing.
    QVERIFY(sweep_.finishedWithWinnerStatuses.contains(QStringLiteral("2nd Innings")));
    // No other status may stand beside a winner; "3rd Innings" or "Super Over" with one would
    // fail.
    for (const QString& s : sweep_.finishedWithWinnerStatuses)
      QVERIFY2(s == QLatin1String("2nd Innings") || s == QLatin1String("Finished"), qPrintable(s));
  }

  void labelsAreTheFeedVocabulary() {
    const QSet<QString> vocabulary = {"0",  "1",   "2",    "3",    "4",  "5",    "6",    "W",   "W+1",
                                      "Wd", "Wd+2", "Wd+4", "Nb",  "Nb+1", "Nb+4", "1lb", "lb", "2lb",
                                      "1b", "b",    "4b"};
    for (const QString& l : sweep_.labels) QVERIFY2(vocabulary.contains(l), qPrintable(l));
    // Equality of the sets also demands that each label was seen. The loop before it is there to
    // name a stray one in the failure message.
    QCOMPARE(sweep_.labels, vocabulary);
  }

  void formatsSidesAndVariants() {
    for (const char* t : {"Test", "ODI", "T20I", "T20", "The Hundred", "Women's ODI", "Women's T20I", "Youth ODI"})
      QVERIFY2(sweep_.matchTypes.contains(QString::fromLatin1(t)), t);
    // The codes come from the local side alone. A "-W" ending marks a women's side, and "U19" may
    // stand anywhere in the code.
    QVERIFY(std::any_of(sweep_.codes.begin(), sweep_.codes.end(), [](const QString& c) { return c.endsWith(QLatin1String("-W")); }));
    QVERIFY(std::any_of(sweep_.codes.begin(), sweep_.codes.end(), [](const QString& c) { return c.contains(QLatin1String("U19")); }));
    QCOMPARE(sweep_.variants, (QSet<QString>{QStringLiteral("rich"), QStringLiteral("minimal")}));
  }

  void situations() {
    // True when at least one situation seen in the sweep matches the pattern.
    auto any = [this](const char* pattern) {
      const QRegularExpression re(QString::fromLatin1(pattern));
      return std::any_of(sweep_.situations.begin(), sweep_.situations.end(), [&](const QString& s) { return re.match(s).hasMatch(); });
    };
    // Matches for example "AUS-W need 24 off 18 balls"; digits, spaces and hyphens are allowed
    // because team codes have them.
    QVERIFY(any("^[A-Z][A-Z0-9 -]* need \\d+ off \\d+ balls$"));
    QVERIFY(any("^[A-Z][A-Z0-9 -]* need \\d+ runs? to win$"));
    // Open at the end, unlike its neighbours, so more text may follow the runs.
    QVERIFY(any("^[A-Z][A-Z0-9 -]* lead by \\d+ runs?"));
    QVERIFY(any("^[A-Z][A-Z0-9 -]* trail by \\d+ runs?"));
    QVERIFY(any("won the toss and chose to (bat|field)$"));
    QVERIFY(any(" won by \\d+ wickets?$"));
    QVERIFY(any(" won by \\d+ runs?$"));
    QVERIFY(any("\\(following on\\)$"));
  }

  void superOversAfterATie() {
    QVERIFY(sweep_.superOverStates > 0);
    // A state without the key gives an empty array and passes the inner loop untested, so this
    // flag makes sure that real lines were looked at.
    bool lines = false;
    for (const QJsonObject& st : sweep_.states) {
      const QJsonArray l = st.value(QStringLiteral("localteamSuperOverLines")).toArray();
      for (const QJsonValue& line : l) {
        QVERIFY(line[QStringLiteral("score")].isString());
        QVERIFY(line[QStringLiteral("overs")].isString());
        lines = true;
      }
    }
    QVERIFY(lines);
  }

  void momentAtChangesOncePerMoment() {
    // The first five problems are enough for a message; one fault can repeat over thousands of
    // slots.
    QVERIFY2(sweep_.momentProblems.isEmpty(), qPrintable(sweep_.momentProblems.mid(0, 5).join(QLatin1String("; "))));
    // Without moments the check above would pass with nothing tested.
    QVERIFY(sweep_.moments > 50);
  }

  void aReplacedMatchStillAnswers() {
    // A client keeps asking for the game it shows until its next list refresh.
    qint64 now = kStart;
    MatchSimulator sim(SimulatorOptions{3, kSpeed}, [&now] { return now; }, QStringLiteral("http://h:1"));
    // Every id listed so far, not just those of the last slot.
    QSet<qint64> listed;
    for (const SimMatch& m : sim.matches()) listed.insert(m.id);
    std::optional<qint64> gone;
    for (int i = 0; i < 20000 && !gone; ++i) {
      now += 1000;
      sim.advance();
      QSet<qint64> current;
      for (const SimMatch& m : sim.matches()) current.insert(m.id);
      // Compared before the new ids are added: an id that was listed once and is missing now has
      // been replaced.
      for (qint64 id : listed)
        if (!current.contains(id)) gone = id;
      listed.unite(current);
    }
    QVERIFY(gone);
    // Asked in the very slot the match left the list.
    const auto reply = sim.islandReply(*gone);
    QVERIFY(reply);
    const QJsonObject st = parse(*reply).value(QStringLiteral("content_state")).toObject();
    QCOMPARE(st.value(QStringLiteral("fixtureId")).toInteger(), *gone);
  }

  void statesAreWellFormed() {
    QVERIFY(sweep_.states.size() > 100);
    for (const QJsonObject& st : sweep_.states) {
      QVERIFY(st.value(QStringLiteral("dataFetchedAt")).isDouble());
      const double fetched = st.value(QStringLiteral("dataFetchedAt")).toDouble();
      // kStart is 1,800,000,000 s since 1970, or 821,692,800 s since 2001. The range takes the
      // second and rejects the first.
      QVERIFY(fetched > 700'000'000 && fetched < 1'000'000'000);  // seconds since 2001, not since 1970
      const QString start = st.value(QStringLiteral("startingAtRaw")).toString();
      QVERIFY2(QDateTime::fromString(start, Qt::ISODateWithMs).isValid(), qPrintable(start));
      QVERIFY(st.value(QStringLiteral("fixtureId")).isDouble());
      const QJsonObject players = st.value(QStringLiteral("activePlayers")).toObject();
      // Not every state has a bowler, so the figures are checked where there is one.
      if (players.contains(QStringLiteral("bowler"))) {
        // Matches for example "3.2-0-24-1 (7.2)", with exactly one digit after each point.
        static const QRegularExpression figures(QStringLiteral("^\\d+\\.\\d-\\d+-\\d+-\\d+ \\(\\d+\\.\\d\\)$"));
        const QString f = players[QStringLiteral("bowler")][QStringLiteral("figures")].toString();
        QVERIFY2(figures.match(f).hasMatch(), qPrintable(f));
      }
    }
  }
};

}  // namespace

// Nothing here draws, so a core application will do and no display is needed.
QTEST_GUILESS_MAIN(TestMatchSimulator)
#include "tst_match_simulator.moc"
