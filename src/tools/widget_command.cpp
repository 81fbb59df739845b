// tovlin widget …: the team widget's queries and intents for scripts and
// tests (one JSON line per entity or change), and the desktop team widget.

#include "tools/command.h"

#include "app/builtin_backend.h"
#include "widget/fenwa_team_entity_query.h"
#include "widget/ordered_json.h"
#include "widget/shared_container.h"
#include "widget/widget_configuration.h"
#include "widget/widget_intents.h"
#include "widget/widget_reload.h"
#include "widget/team_widget_model.h"
#include "widget/team_widget_view.h"
#include "widget/team_widget_window.h"

#include <QApplication>

#include <QCoroTask>
#include <QNetworkAccessManager>

namespace tovlin::tools {

namespace {

const QString kUsage = QStringLiteral(
    "widget teams --ids ID,ID,… | --search TEXT | --suggested\n"
    "       widget select ID\n"
    "       widget refresh\n"
    "       widget follow FIXTURE [--unfollow] [--local CODE] [--visitor CODE] [--starting-at RAW]\n"
    "       widget show [--team ID] [--rendering full|accented|vibrant] [--scheme light|dark]");

// One output line for a team, shared by teams and select so that scripts can parse both alike.
// OrderedObject is used where a QJsonObject would sort the keys by name; logoURL is the one key
// added conditionally.
QByteArray entityLine(const FenwaTeamEntity& e) {
  return widget::OrderedObject()
      .add(QStringLiteral("id"), e.id)
      .add(QStringLiteral("name"), e.name)
      .add(QStringLiteral("code"), e.code)
      .addIfPresent(QStringLiteral("logoURL"), e.logoURL)
      .add(QStringLiteral("gender"), e.gender)
      .add(QStringLiteral("title"), e.title())
      .add(QStringLiteral("subtitle"), e.subtitle())
      .compact();
}

// Returns 2 so that callers can return the call itself. The sub-commands keep 1 for a well-formed
// call that fails later, for want of a backend, a team or a shared directory.
int usageError(CommandIo& io, const QString& message) {
  io.err << "tovlin widget: " << message << " (see tovlin widget --help)\n";
  return 2;
}

// " 42 " gives 42; empty text, "4x" and numbers beyond 64 bits give none. Negative numbers pass,
// so a caller with a narrower range checks it itself.
std::optional<qint64> parseId(const QString& text) {
  bool ok = false;
  const qint64 id = text.trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The app's backend: the configured one, else the built-in simulated one,
// which lives as long as the returned choice.
std::optional<BackendChoice> backend(CommandIo& io) {
  // The callback can run after this function has returned, when the built-in backend stops, so it
  // captures io by reference and io must outlive the returned choice. It tells its two cases apart
  // by the message text: changing that phrase where it is produced would send the raw line to the
  // user instead.
  auto choice = chooseBackend([&](const QString& line) {
    if (line.contains(QLatin1String("no backend configured")))
      io.err << "tovlin widget: no backend configured (TOVLIN_BACKEND_URL): using the built-in simulated one\n";
    else
      io.err << line << '\n';  // the built-in backend stopped
  });
  if (!choice) {
    io.err << "tovlin widget: " << choice.error().message << '\n';
    return std::nullopt;
  }
  // Moved out to the caller, who has to keep it in a local for as long as requests are made.
  return std::move(choice).value();
}

// All arguments are checked before a backend is chosen, so a mistyped call starts nothing. No
// match is not an error: it prints no lines and returns 0.
int runTeams(const QStringList& args, CommandIo& io) {
  if (args.size() < 1) return usageError(io, QStringLiteral("teams needs --ids, --search or --suggested"));
  const QString mode = args[0];
  // --ids and --search need exactly one value after them and --suggested none. So `teams --ids`
  // (one argument) and `teams --suggested x` (two) are both refused, as is any other first word.
  if ((mode == u"--ids" || mode == u"--search") ? args.size() != 2 : (mode != u"--suggested" || args.size() != 1))
    return usageError(io, QStringLiteral("teams needs exactly one of --ids ID,…, --search TEXT or --suggested"));
  QList<qint64> ids;
  if (mode == u"--ids") {
    // Empty parts are skipped, so "1,,2," asks for 1 and 2. One part that is not a number refuses
    // the whole list rather than dropping that id.
    for (const QString& part : args[1].split(u',', Qt::SkipEmptyParts)) {
      const auto id = parseId(part);
      if (!id) return usageError(io, QStringLiteral("\"%1\" is not a team id").arg(part));
      ids.append(*id);
    }
  }
  auto choice = backend(io);
  if (!choice) return 1;
  // The query's backend gets this object's address, so it is declared first and is destroyed after
  // the query.
  QNetworkAccessManager network;
  const FenwaTeamEntityQuery query(WidgetBackend(choice->config, &network), widgetTeamImageHost(choice->config));
  QList<FenwaTeamEntity> found;
  // waitFor runs an event loop until the coroutine finishes, which lets the network replies arrive
  // while this function stays blocked.
  if (mode == u"--ids") found = QCoro::waitFor(query.entitiesFor(ids));
  else if (mode == u"--search") found = QCoro::waitFor(query.entitiesMatching(args[1]));
  else found = QCoro::waitFor(query.suggestedEntities());
  for (const FenwaTeamEntity& e : found) io.out << entityLine(e) << '\n';
  return 0;
}

// The team is looked up before anything is stored, so an id that finds no team leaves the
// configuration as it was and returns 1.
int runSelect(const QStringList& args, CommandIo& io) {
  if (args.size() != 1) return usageError(io, QStringLiteral("select needs one team id"));
  const auto id = parseId(args[0]);
  // The placeholder id is a valid number, so parseId lets it through and it has to be refused
  // here.
  if (!id || *id == FenwaTeamEntity::kPlaceholderId) return usageError(io, QStringLiteral("\"%1\" is not a team id").arg(args[0]));
  auto choice = backend(io);
  if (!choice) return 1;
  QNetworkAccessManager network;
  const FenwaTeamEntityQuery query(WidgetBackend(choice->config, &network), widgetTeamImageHost(choice->config));
  const QList<FenwaTeamEntity> found = QCoro::waitFor(query.entitiesFor({*id}));
  // An unknown id and a backend that did not answer both come back as an empty list, so the
  // message has to name both possibilities.
  if (found.isEmpty()) {
    io.err << "tovlin widget: no team with id " << *id << " (or the backend did not answer; see "
           << widgetIdentityDir().value_or(QStringLiteral("the shared directory")) << "/debug-log.txt)\n";
    return 1;
  }
  WidgetConfiguration configuration;
  // The intent gets the entity the query returned, not just the typed id, and the same entity is
  // then printed.
  SelectTeamIntent{found.first()}.perform(configuration);
  io.out << entityLine(found.first()) << '\n';
  return 0;
}

int runRefresh(const QStringList& args, CommandIo& io) {
  if (!args.isEmpty()) return usageError(io, QStringLiteral("refresh takes no arguments"));
  // Tested first because nothing perform() might report is looked at; otherwise the line below
  // would announce a reload even with no directory to hold the request.
  if (!widgetSharedDir()) {
    io.err << "tovlin widget: no shared directory (set TOVLIN_SHARED_DIR to an absolute path, or HOME)\n";
    return 1;
  }
  RefreshFavouriteTeamWidgetIntent{}.perform();
  io.out << widget::OrderedObject().add(QStringLiteral("reload"), QLatin1String(kFenwaTeamWidgetKind)).compact() << '\n';
  return 0;
}

// Works through the shared directory alone and chooses no backend. The printed line joins what was
// asked for ("follow") with what is stored afterwards ("kind").
int runFollow(const QStringList& args, CommandIo& io) {
  if (args.isEmpty()) return usageError(io, QStringLiteral("follow needs a fixture id"));
  const auto fixture = parseId(args[0]);
  if (!fixture) return usageError(io, QStringLiteral("\"%1\" is not a fixture id").arg(args[0]));
  // Follows unless --unfollow comes later in the arguments.
  ToggleWidgetFollowIntent intent{*fixture, true};
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // An option at the very end has no value, so its branch is passed over and it is reported as
    // unexpected: `follow 7 --local` complains about "--local".
    const bool hasValue = i + 1 < args.size();
    if (a == u"--unfollow") intent.shouldFollow = false;
    else if (a == u"--local" && hasValue) intent.localCode = args[++i];
    else if (a == u"--visitor" && hasValue) intent.visitorCode = args[++i];
    else if (a == u"--starting-at" && hasValue) intent.startingAtRaw = args[++i];
    else return usageError(io, QStringLiteral("unexpected argument \"%1\"").arg(a));
  }
  if (!widgetSharedDir()) {
    io.err << "tovlin widget: no shared directory (set TOVLIN_SHARED_DIR to an absolute path, or HOME)\n";
    return 1;
  }
  intent.perform();
  // Read back after perform(), so the line shows the stored result. A fixture without an entry
  // prints a null kind, so the key is present either way.
  const QMap<qint64, QString> kinds = readWidgetFollowedFixtureKinds();
  widget::OrderedObject line;
  line.add(QStringLiteral("fixtureId"), intent.fixtureId).add(QStringLiteral("follow"), intent.shouldFollow);
  line.add(QStringLiteral("kind"), kinds.contains(intent.fixtureId) ? QJsonValue(kinds.value(intent.fixtureId)) : QJsonValue());
  io.out << line.compact() << '\n';
  return 0;
}

// Blocks until the event loop ends, then returns 0. Without --team the model is given no team id,
// and without --rendering or --scheme the window keeps its own defaults.
int runShow(const QStringList& args, CommandIo& io) {
  std::optional<qint64> team;
  TeamWidgetWindow::Options options;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == u"--team" && hasValue) {
      team = parseId(args[++i]);
      // The index has already moved on to the value, so args[i] in the message quotes the value
      // and not "--team".
      if (!team || *team == FenwaTeamEntity::kPlaceholderId) return usageError(io, QStringLiteral("\"%1\" is not a team id").arg(args[i]));
    } else if (a == u"--rendering" && hasValue) {
      const QString v = args[++i];
      if (v == u"full") options.rendering = WidgetRenderingMode::fullColor;
      else if (v == u"accented") options.rendering = WidgetRenderingMode::accented;
      else if (v == u"vibrant") options.rendering = WidgetRenderingMode::vibrant;
      else return usageError(io, QStringLiteral("--rendering is full, accented or vibrant"));
    } else if (a == u"--scheme" && hasValue) {
      const QString v = args[++i];
      if (v == u"light") options.scheme = ui::ColorScheme::Light;
      else if (v == u"dark") options.scheme = ui::ColorScheme::Dark;
      else return usageError(io, QStringLiteral("--scheme is light or dark"));
    } else {
      return usageError(io, QStringLiteral("unexpected argument \"%1\"").arg(a));
    }
  }
  // Widgets need a full QApplication; a QGuiApplication or QCoreApplication fails this cast. The
  // last field of the registration below asks for the right kind when the sub-command is show.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    io.err << "tovlin widget: a window needs a QApplication, and this tool was started without one\n";
    return 2;
  }
  auto choice = backend(io);
  if (!choice) return 1;
  QNetworkAccessManager network;
  const FenwaTeamEntityQuery query(WidgetBackend(choice->config, &network), widgetTeamImageHost(choice->config));
  // The locals stand in order of dependence and are destroyed in reverse: the window before the
  // model it shows, and the network manager before the choice that keeps a built-in backend alive.
  TeamWidgetModel model(LiveScores(choice->config, &network), query, WidgetConfiguration(), team);
  TeamWidgetWindow window(model, options);
  // The window is the context object, so the connection ends with it, before the model and the
  // other captured locals go.
  QObject::connect(&model, &TeamWidgetModel::refreshed, &window, [&] {
    const TeamWidgetState& s = model.state();
    // One line per refresh. fixtureId is null when the state has no game, and "shown" is "card" in
    // the ready phase, else the placeholder text of the phase.
    widget::OrderedObject line;
    line.add(QStringLiteral("refresh"), model.refreshCount())
        .add(QStringLiteral("team"), s.team.id)
        .add(QStringLiteral("fixtureId"), s.game ? QJsonValue(s.game->id) : QJsonValue())
        .add(QStringLiteral("shown"), s.phase == TeamWidgetState::Phase::ready ? QStringLiteral("card")
                                                                              : teamWidgetPlaceholderText(s.phase));
    io.out << line.compact() << '\n';
    // The process stays in its event loop, so without a flush a script reading the output could
    // wait for a line still in the buffer.
    io.out.flush();
  });
  window.show();
  // Comes after connect, so that the first refresh is printed too.
  model.refresh();
  QApplication::exec();
  return 0;
}

// Passes on the arguments without the sub-command's name, so each handler counts from its own
// first one: `widget select 42` calls runSelect with just "42".
int runWidget(const QStringList& args, CommandIo& io) {
  if (args.isEmpty()) return usageError(io, QStringLiteral("which one: teams, select, refresh or follow"));
  const QString sub = args[0];
  const QStringList rest = args.mid(1);
  if (sub == u"teams") return runTeams(rest, io);
  if (sub == u"select") return runSelect(rest, io);
  if (sub == u"refresh") return runRefresh(rest, io);
  if (sub == u"follow") return runFollow(rest, io);
  if (sub == u"show") return runShow(rest, io);
  return usageError(io, QStringLiteral("unknown sub-command \"%1\"").arg(sub));
}

// The application kind depends on the arguments: `widget show` asks for AppKind::widgets, and each
// other call, even one with no arguments, stays with AppKind::core.
const CommandRegistration registration{{
    QStringLiteral("widget"),
    kUsage,
    QStringLiteral("The team widget: look teams up (one JSON line each), choose the widget's team, ask running widgets "
                   "to reload, follow or unfollow a fixture for lock-screen updates, or show the desktop team widget "
                   "(a frameless window below the others; right-click it for its menu). Files live in TOVLIN_SHARED_DIR, "
                   "by default $XDG_DATA_HOME/tovlin/group.mobrel.tovlin; the backend is the app's (built in when none "
                   "is configured)"),
    runWidget,
    AppKind::core,
    [](const QStringList& args) { return !args.isEmpty() && args.first() == u"show" ? AppKind::widgets : AppKind::core; },
}};

}  // namespace

}  // namespace tovlin::tools
