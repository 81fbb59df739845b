/*
 * Plays a scripted list of steps against a clock. parse turns the JSON text into steps ordered by
 * their time in seconds after the start, or fails as a whole at the first bad one; load does the
 * same from a file. Each reply first calls catchUp, which applies the steps now due to the shared
 * game list, states and moments. Steps build on one another, so what a step leaves out keeps its
 * earlier value.
 */
#include "server/scenario_feed.h"

#include <QFile>
#include <QJsonDocument>

#include <algorithm>

namespace tovlin::server {

namespace {

std::optional<qint64> fixtureKey(const QString& key) {
  bool ok = false;
  const qint64 id = key.toLongLong(&ok);
  return ok ? std::optional<qint64>(id) : std::nullopt;
}

}  // namespace

ScenarioFeed::ScenarioFeed(QList<Step> steps, Clock clock, std::optional<qint64> startMs)
    : steps_(std::move(steps)), clock_(std::move(clock)) {
  // Reads the member, as the parameter has been moved from by now.
  startMs_ = startMs ? *startMs : clock_();
}

json::Result<std::unique_ptr<ScenarioFeed>> ScenarioFeed::parse(const QByteArray& text, Clock clock,
                                                                std::optional<qint64> startMs) {
  json::Result<QJsonValue> doc = json::parse(text);
  if (!doc.ok()) return doc.error();
  if (!doc->isArray()) return json::Error{QStringLiteral("a scenario is a JSON list of steps")};
  QList<Step> steps;
  const QJsonArray list = doc->toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString where = QStringLiteral("step %1").arg(i);
    json::Result<QJsonObject> o = json::asObject(list.at(i), where);
    if (!o.ok()) return o.error();
    json::ObjectReader r(*o, where);
    Step s;
    s.at = r.requiredDouble(QStringLiteral("at"));
    s.games = r.optionalArray(QStringLiteral("games"));
    const std::optional<QJsonObject> states = r.optionalObject(QStringLiteral("states"));
    if (r.failed()) return r.error();
    if (s.at < 0) return json::Error{where + QStringLiteral(".at: must not be negative")};
    if (states) {
      for (auto it = states->begin(); it != states->end(); ++it) {
        // The one key here that is not a fixture id; it is read below.
        if (it.key() == QLatin1String("moment_at")) continue;
        const auto id = fixtureKey(it.key());
        if (!id || !it.value().isObject())
          return json::Error{where + QStringLiteral(".states: keys are fixture ids, values objects")};
        s.states.insert(*id, it.value().toObject());
      }
    }
    // "moment_at" may stand beside the steps' keys or among the states.
    QJsonValue moment = o->value(QStringLiteral("moment_at"));
    // The step's own value wins when both places have one.
    if (moment.isUndefined() && states) moment = states->value(QStringLiteral("moment_at"));
    // A text or null speaks for every fixture known at that step, an object for the fixtures it
    // names, and an absent value changes nothing.
    if (moment.isString() || moment.isNull()) {
      s.momentForAll = true;
      s.momentAll = moment;
    } else if (moment.isObject()) {
      const QJsonObject m = moment.toObject();
      for (auto it = m.begin(); it != m.end(); ++it) {
        const auto id = fixtureKey(it.key());
        if (!id || !(it.value().isString() || it.value().isNull()))
          return json::Error{where + QStringLiteral(".moment_at: keys are fixture ids, values texts or null")};
        s.moments.insert(*id, it.value());
      }
    } else if (!moment.isUndefined()) {
      return json::Error{where + QStringLiteral(".moment_at: expected a text, null or an object")};
    }
    steps.append(std::move(s));
  }
  // Stable, so steps with the same time keep their order in the file and the later one overwrites
  // the earlier.
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.at < b.at; });
  return std::unique_ptr<ScenarioFeed>(new ScenarioFeed(std::move(steps), std::move(clock), startMs));
}

json::Result<std::unique_ptr<ScenarioFeed>> ScenarioFeed::load(const QString& path, Clock clock,
                                                               std::optional<qint64> startMs) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return json::Error{QStringLiteral("cannot read %1: %2").arg(path, f.errorString())};
  json::Result<std::unique_ptr<ScenarioFeed>> r = parse(f.readAll(), std::move(clock), startMs);
  if (!r.ok()) return json::Error{path + QStringLiteral(": ") + r.error().message};
  return r;
}

void ScenarioFeed::catchUp() {
  const double elapsed = double(clock_() - startMs_) / 1000.0;
  // applied_ is the index of the last step applied. A long gap between calls is made up in one go:
  // with steps at 0, 5 and 9 seconds and 6.2 seconds elapsed, the loop stops before the third.
  while (applied_ + 1 < steps_.size() && steps_[applied_ + 1].at <= elapsed) {
    const Step& s = steps_[++applied_];
    if (s.games) games_ = *s.games;
    for (auto it = s.states.begin(); it != s.states.end(); ++it) states_.insert(it.key(), it.value());
    // Comes after the states are merged, so fixtures first named in this step get the moment too;
    // those added by later steps do not. Null clears the moments and sets none.
    if (s.momentForAll) {
      const QList<qint64> ids = states_.keys();
      moments_.clear();
      if (s.momentAll.isString())
        for (qint64 id : ids) moments_.insert(id, s.momentAll.toString());
    }
    for (auto it = s.moments.begin(); it != s.moments.end(); ++it) {
      if (it.value().isString()) moments_.insert(it.key(), it.value().toString());
      else moments_.remove(it.key());
    }
  }
}

quint64 ScenarioFeed::revision() {
  catchUp();
  // One past the last applied index, so it grows by one per step, even when several steps land in
  // one call.
  return quint64(applied_ + 1);
}

QByteArray ScenarioFeed::gamesReply() {
  catchUp();
  return QJsonDocument(QJsonObject{{QStringLiteral("games"), games_}}).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> ScenarioFeed::islandReply(qint64 fixtureId) {
  catchUp();
  const auto state = states_.constFind(fixtureId);
  if (state == states_.constEnd()) return std::nullopt;
  QJsonObject envelope{{QStringLiteral("content_state"), *state}};
  // Without a moment the key is left out, not sent as null.
  if (const auto m = moments_.constFind(fixtureId); m != moments_.constEnd()) envelope.insert(QStringLiteral("moment_at"), *m);
  return QJsonDocument(envelope).toJson(QJsonDocument::Compact);
}

}  // namespace tovlin::server
