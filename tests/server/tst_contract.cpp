// The server against the app's own client, records and rules: every success
// reply decodes, every status classifies as meant, every ball label is one
// the badge rules know.

#include "server/content_state.h"
#include "server/match_simulator.h"
#include "server/scenario_feed.h"
#include "server/tovlin_server.h"

#include "backend/games_reply.h"
#include "design/team_code.h"
#include "design/team_tables.h"
#include "backend/island_reply.h"
#include "backend/live_game.h"
#include "backend/live_scores.h"
#include "backend/picker_reply.h"
#include "match/fenwa_props_bridge.h"
#include "match/live_activity_match_state.h"
#include "match/status_rules.h"
#include "scoreboard/ball_classification.h"

#include <QCoroTask>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QtTest>

using namespace tovlin;
using namespace tovlin::server;

namespace {

// What each status the simulator writes is meant to mean.
LiveActivityMatchState intended(const QString& status, bool hasWinner) {
  using S = LiveActivityMatchState;
  if (status == QLatin1String("NS") || status == QLatin1String("Toss") || status == QLatin1String("Delayed")) return S::preGame;
  if (status == QLatin1String("Finished") || status == QLatin1String("Aban.") || status == QLatin1String("Int.")) return S::finished;
  // Without a winner this status falls through to the last return and counts as live.
  if (status == QLatin1String("2nd Innings") && hasWinner) return S::finished;
  // The anchors demand the whole status, and the day is one digit: "Stumps - Day 3" is a break,
  // while "Stumps - Day 10" would fall through to live.
  static const QRegularExpression breaks(QStringLiteral("^(Innings Break|Drinks|Lunch|Tea|Bad Light|Stumps - Day \\d)$"));
  if (breaks.match(status).hasMatch()) return S::inBreak;
  return S::live;  // innings in progress, a super over, a rain delay
}

// The keys of `written`, through nested objects and arrays, that `read` lacks.
QStringList unknownKeys(const QJsonValue& written, const QJsonValue& read, const QString& path = {}) {
  // Compares keys, not values. A missing key is reported once by its path, such as a.b[0].c, and
  // nothing below it is visited.
  QStringList out;
  if (written.isObject()) {
    const QJsonObject w = written.toObject(), r = read.toObject();
    for (auto it = w.constBegin(); it != w.constEnd(); ++it) {
      const QString at = path.isEmpty() ? it.key() : path + QLatin1Char('.') + it.key();
      if (!r.contains(it.key())) out << at;
      else out << unknownKeys(it.value(), r.value(it.key()), at);
    }
  } else if (written.isArray()) {
    // An index past the end of `read` gives an undefined value, which converts to an empty object,
    // so the keys of a surplus written object are all reported.
    const QJsonArray w = written.toArray(), r = read.toArray();
    for (qsizetype i = 0; i < w.size(); ++i) out << unknownKeys(w.at(i), r.at(i), path + QStringLiteral("[%1]").arg(i));
  }
  return out;
}

}  // namespace

// Runs a real server in this process and talks to it over HTTP through the app's client; the later
// slots drive a scenario or a simulator directly, without the network. now_ is the server's clock
// and moves only when a test moves it.
class TestContract : public QObject {
  Q_OBJECT

  qint64 now_ = 1'800'000'000'000;
  std::unique_ptr<TovlinServer> server_;
  QNetworkAccessManager network_;
  // Holds a pointer to network_, so it is declared after it and destroyed before it. It stays
  // empty until initTestCase knows the server's address.
  std::optional<LiveScores> client_;

 private slots:
  void initTestCase() {
    ServerOptions o;
    o.anonKey = "contract-key";
    o.simulator = SimulatorOptions{11, 60};
    // Reads now_ through this on each call, so a test moves the server's time by changing the
    // member. The server is itself a member, destroyed before now_ is gone.
    o.clock = [this] { return now_; };
    auto s = TovlinServer::start(o);
    QVERIFY2(s.ok(), qPrintable(s.ok() ? QString() : s.error().message));
    server_ = std::move(s).value();
    auto config = BackendConfig::make(server_->baseUrl().toString(), QStringLiteral("contract-key"));
    QVERIFY2(config.ok(), qPrintable(config.ok() ? QString() : config.error().message));
    client_.emplace(*config, &network_);
  }

  void clientDecodesEveryEdgeFunctionReply() {
    for (int round = 0; round < 5; ++round) {
      now_ += 37'000;
      // waitFor runs a local event loop until the task finishes, so network events are still
      // handled while the slot waits.
      auto games = QCoro::waitFor(client_->fetchLiveGames());
      QVERIFY2(games.ok(), qPrintable(games.ok() ? QString() : games.error().description));
      QVERIFY(!games->isEmpty());
      // The clock stands still within a round, so the status in the games list and the one in the
      // island reply belong to the same time and can be compared below.
      for (const LiveGame& g : *games) {
        auto island = QCoro::waitFor(client_->fetchIslandProps(g.id));
        QVERIFY2(island.ok(), qPrintable(island.ok() ? QString() : island.error().description));
        const auto record = FenwaPropsBridge::fromJson(island->contentState);
        QVERIFY2(record.ok(), qPrintable(record.ok() ? QString() : record.error().message));
        // Compared as optionals, so a record without a fixture id fails instead of passing for
        // some default number. The next check asks the same of decode(), the reader that hands
        // back a record directly.
        QCOMPARE(record->fixtureId, std::optional<qint64>(g.id));
        QCOMPARE(FenwaPropsBridge::decode(island->contentState).fixtureId, std::optional<qint64>(g.id));
        QCOMPARE(record->status.value_or(QString()), g.status);
      }
    }
    auto picker = QCoro::waitFor(client_->fetchPicker());
    QVERIFY2(picker.ok(), qPrintable(picker.ok() ? QString() : picker.error().description));
    QCOMPARE(picker->sections.size(), 2);
    QCOMPARE(picker->teams.size(), CatalogueSeed::builtIn().teams.size());
  }

  // Codes shared by several teams: the catalogue's own team carries the id
  // the app's built-in colour belongs to, and every side has a built-in colour.
  void teamsMatchTheAppsTeamTables() {
    for (const SeedTeam& t : CatalogueSeed::builtIn().teams) {
      const QString code = t.code.toUpper();
      // Checked on the full code, whereas the colour lookup below uses the code after laStripW.
      // Codes that are not shared have no canonical id to compare.
      if (kLACollidingCodes().contains(code)) QCOMPARE(t.id, kLACanonicalIdForCode().value(code));
      const QString key = laStripW(t.code).toUpper();
      // Sides of the Hundred are looked up in a colour table of their own, the others through
      // laBuiltInTeamColor.
      const bool hundred = t.kind == TeamKind::Hundred || t.kind == TeamKind::HundredWomen;
      QVERIFY2(hundred ? kHundredColorByCode().contains(key) : laBuiltInTeamColor(key).has_value(), qPrintable(t.code));
    }
  }

  void clientSeesRefusalsAsStatusErrors() {
    auto config = BackendConfig::make(server_->baseUrl().toString(), QStringLiteral("wrong-key"));
    QVERIFY(config.ok());
    LiveScores wrong(*config, &network_);
    auto games = QCoro::waitFor(wrong.fetchLiveGames());
    QVERIFY(!games.ok());
    QCOMPARE(games.error().code, 401);
    // The client hands the body of the refusal on as the description, and it must be a JSON
    // object. Text that does not parse gives a null document, for which isObject() is false.
    QVERIFY(QJsonDocument::fromJson(games.error().description.toUtf8()).isObject());
    // The accepted key is used here, so the refusal is about the id: no match has id 1.
    auto island = QCoro::waitFor(client_->fetchIslandProps(1));
    QVERIFY(!island.ok());
    QCOMPARE(island.error().code, 404);
  }

  void shippedScenarioDecodes() {
    qint64 now = 0;
    // The feed reads `now` by reference; the variable is declared first so that it outlives the
    // feed.
    auto feed = ScenarioFeed::load(QStringLiteral(TOVLIN_SCENARIO_DIR "/t20-final-over.json"), [&now] { return now; });
    QVERIFY2(feed.ok(), qPrintable(feed.ok() ? QString() : feed.error().message));
    QStringList seen;
    std::optional<QString> lastMoment;
    int moments = 0;
    // Seven samples, at clock values 0, 10'000 and so on up to 60'000, one for each entry of the
    // expected list below.
    for (int step = 0; step <= 6; ++step, now += 10'000) {
      const auto games = decodeGamesReply((*feed)->gamesReply());
      QVERIFY2(games.ok(), qPrintable(games.ok() ? QString() : games.error().message));
      const auto reply = decodeIslandReply(*(*feed)->islandReply(games->first().id));
      QVERIFY(reply.ok());
      const auto p = FenwaPropsBridge::fromJson(reply->contentState);
      QVERIFY2(p.ok(), qPrintable(p.ok() ? QString() : p.error().message));
      seen << matchStateName(matchStateFor(p->status.value_or(QString()), p->winnerTeamCode));
      // Counts changes to a new moment, not samples that have one: none, A, A, B gives 2. A sample
      // without a moment resets lastMoment, so A seen again after a gap would count again.
      if (reply->momentAt && reply->momentAt != lastMoment) ++moments;
      lastMoment = reply->momentAt;
    }
    // By clock value: preGame at 0 and 10'000, live at 20'000 and 30'000, a break at 40'000, live
    // again at 50'000 and finished at 60'000.
    QCOMPARE(seen, (QStringList{matchStateName(LiveActivityMatchState::preGame), matchStateName(LiveActivityMatchState::preGame),
                                matchStateName(LiveActivityMatchState::live), matchStateName(LiveActivityMatchState::live),
                                matchStateName(LiveActivityMatchState::inBreak), matchStateName(LiveActivityMatchState::live),
                                matchStateName(LiveActivityMatchState::finished)}));
    QCOMPARE(moments, 2);
  }

  // A long run through the simulator, every reply read with the app's decoders.
  void everyStateDecodesAndClassifies() {
    // A copy, so the 9'000'000 added over the loop does not move the clock of the running server.
    qint64 now = now_;
    MatchSimulator sim(SimulatorOptions{4, 60}, [&now] { return now; }, QStringLiteral("http://127.0.0.1:1"));
    QSet<QString> statuses, labels;
    int states = 0;
    for (int i = 0; i < 9000; ++i) {
      now += 1000;
      const auto games = decodeGamesReply(sim.gamesReply());
      QVERIFY2(games.ok(), qPrintable(games.ok() ? QString() : games.error().message));
      for (const LiveGame& g : *games) {
        // A games entry is classified without a winner here, so just finished against not finished
        // is compared; "2nd Innings" counts as unfinished on both sides. The full comparison
        // follows on the content state, which can name the winner.
        QCOMPARE(matchStateFor(g.status, std::nullopt) == LiveActivityMatchState::finished,
                 intended(g.status, false) == LiveActivityMatchState::finished);
        const auto reply = decodeIslandReply(*sim.islandReply(g.id));
        QVERIFY2(reply.ok(), qPrintable(reply.ok() ? QString() : reply.error().description));
        const auto p = FenwaPropsBridge::fromJson(reply->contentState);
        QVERIFY2(p.ok(), qPrintable(p.ok() ? QString() : p.error().message));
        ++states;
        // A record without a status is treated as not started, which both classifiers must then
        // call preGame.
        const QString status = p->status.value_or(QStringLiteral("NS"));
        // An absent code and an empty one both mean that there is no winner yet.
        const bool winner = !p->winnerTeamCode.value_or(QString()).isEmpty();
        statuses.insert(status);
        QVERIFY2(matchStateFor(status, p->winnerTeamCode) == intended(status, winner), qPrintable(status));
        // The winner is left out because it cannot matter: it changes the meaning of "2nd Innings"
        // alone, which is not a break either way.
        QCOMPARE(cxIsBreakStatus(status), intended(status, false) == LiveActivityMatchState::inBreak);
        for (const QString& label : p->currentOverBallLabels.value_or(QList<QString>{})) {
          labels.insert(label);
          const BallTypeAndOverride b = ballTypeAndOverride(label);
          // The catch-all of the rules: a dot-ball badge showing unknown text.
          QVERIFY2(!(b.type == BallByBallValueType::run0 && b.displayTextOverride), qPrintable(label));
        }
        if (reply->momentAt) QVERIFY(!p->activeMomentTitle.value_or(QString()).isEmpty());
      }
    }
    // These floors keep the run from passing on too little: 9000 steps must yield over 40'000
    // states, so more than four matches a step on average, with enough different statuses and
    // labels among them.
    QVERIFY(states > 40000);
    QVERIFY(statuses.size() >= 12);
    QVERIFY(labels.size() >= 15);
  }

  // One wire schema: every key the simulator writes, in every format and
  // moment, is one the app's records read (a renamed key would otherwise be
  // dropped by the strict reader without a sound), and the games entry is
  // the app's own record.
  void everyKeyTheServerWritesIsOneTheAppReads() {
    qint64 now = now_;
    const QString base = QStringLiteral("http://127.0.0.1:1");
    MatchSimulator sim(SimulatorOptions{4, 60}, [&now] { return now; }, base);
    QSet<int> formats;
    QSet<QString> moments;
    int states = 0;
    // 900 rounds of 10'000 cover the same clock span as the 9000 steps of
    // everyStateDecodesAndClassifies, with fewer states to compare.
    for (int i = 0; i < 9000; i += 10) {
      now += 10000;
      // The matches are read straight from the simulator here, not through a reply, so it is told
      // to catch up with the clock first.
      sim.advance();
      for (const SimMatch& m : sim.matches()) {
        const QJsonObject fields = contentStateFields(m, sim.times(), base);
        const auto record = FenwaPropsBridge::fromJson(fields);
        QVERIFY2(record.ok(), qPrintable(record.ok() ? QString() : record.error().message));
        // The record writes back just what it read, so a key the server writes and the app ignores
        // is missing from toJson() and its path turns up here.
        const QStringList unknown = unknownKeys(fields, record->toJson());
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("keys the app does not read: ") + unknown.join(", ")));
        // The content state as served must equal the record's own writing, values included, which
        // unknownKeys does not compare.
        QCOMPARE(contentStateOf(m, sim.times(), base), record->toJson());
        const LiveGame game = liveGameOf(m, sim.times(), base);
        const auto back = LiveGame::fromJson(game.toJson());
        QVERIFY(back.ok());
        QCOMPARE(*back, game);
        formats.insert(int(m.format.kind));
        if (m.moment) moments.insert(m.moment->kind);
        ++states;
      }
    }
    QVERIFY(states > 3000);
    QCOMPARE(formats.size(), 4);
    // The set must match exactly: a kind that never occurred in the run fails, and so does a new
    // kind the list does not name.
    QCOMPARE(moments, (QSet<QString>{QStringLiteral("wicket"), QStringLiteral("milestone"), QStringLiteral("postGame")}));
    // The check itself: a key the record does not know is found.
    QJsonObject renamed{{QStringLiteral("fixtureId"), 1}, {QStringLiteral("localTeamCode"), QStringLiteral("IND")}};
    // fixtureId survives the round trip and is not reported, so the one path left is the renamed
    // key.
    QCOMPARE(unknownKeys(renamed, FenwaPropsBridge::fromJson(renamed)->toJson()), QStringList{QStringLiteral("localTeamCode")});
  }
};

// The macro creates the application object before the test object, whose QNetworkAccessManager
// member relies on it.
QTEST_MAIN(TestContract)
#include "tst_contract.moc"
