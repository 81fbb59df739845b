// tovlin render VIEW --props FILE ... --out FILE.png: one view of one content
// state drawn offscreen, so a state can be seen without a running notch.

#include "tools/command.h"
#include "tools/read_file.h"
#include "tools/render_view_table.h"

#include "core/json.h"
#include "ui/layout.h"
#include "ui/render.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>

#include <cmath>

namespace tovlin::tools {

namespace {

// Shared by the usage error, the general help and the registration, so the three show the same
// text. It has to stay above the registration, because statics in one file are initialised in
// order of definition.
const QString kSynopsis = QStringLiteral(
    "render VIEW --props FILE [--scheme dark|light] [--scale N] [--width POINTS] [--hug] --out FILE.png");

// What parse fills in; the initial values are the defaults for options not given. Empty paths mark
// a missing required option, an unset width leaves the choice to the view, and extra is keyed by
// the option with its dashes ("--mode").
struct Options {
  QString view;
  QString propsPath;
  QString outPath;
  QString scheme = QStringLiteral("dark");
  qreal scale = 2;
  std::optional<qreal> width;
  bool hug = false;
  QHash<QString, QString> extra;
};

QString viewNames() {
  QStringList names;
  for (const RenderView& v : renderViews()) names << v.name;
  return names.join(QStringLiteral(", "));
}

std::optional<qreal> positiveNumber(const QString& text) {
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok || !std::isfinite(v) || v <= 0) return std::nullopt;
  return v;
}

// The view's spec of an option ("--mode=di|lock|widget" or "--games"), or none.
std::optional<QString> extraOption(const RenderView& view, const QString& name) {
  // The part before "=" is the whole spec when there is no "=", so "--games" matches itself and
  // "--mode=di|lock" matches "--mode".
  for (const QString& spec : view.extraOptions)
    if (spec.section(u'=', 0, 0) == name) return spec;
  return std::nullopt;
}

// Null when the value is allowed, else the message.
QString checkChoice(const QString& spec, const QString& value) {
  // A spec without "=" takes any text. With "--mode=di|lock" the value "lock" passes and "dock"
  // gives a message; the caller tests isNull, which the {} returned here satisfies.
  if (!spec.contains(u'=')) return {};
  const QStringList allowed = spec.section(u'=', 1).split(u'|');
  if (allowed.contains(value)) return {};
  return QStringLiteral("%1 is %2, not \"%3\"").arg(spec.section(u'=', 0, 0), allowed.join(u'|'), value);
}

// Null on success, else the message.
QString parse(const QStringList& args, Options& o, const RenderView*& view) {
  if (args.isEmpty()) return QStringLiteral("expected a VIEW (one of %1)").arg(viewNames());
  o.view = args.first();
  // The view is looked up before any option is read, because its extraOptions decide which further
  // options are known.
  view = findRenderView(o.view);
  if (!view) return QStringLiteral("unknown view \"%1\" (one of %2)").arg(o.view, viewNames());
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // The one option without a value, so it is handled before the check that a value follows.
    if (a == u"--hug") {
      o.hug = true;
      continue;
    }
    const bool common = a == u"--props" || a == u"--out" || a == u"--scheme" || a == u"--scale" || a == u"--width";
    const std::optional<QString> extra = common ? std::nullopt : extraOption(*view, a);
    if (!common && !extra) return QStringLiteral("unknown option \"%1\"").arg(a);
    if (i + 1 >= args.size()) return QStringLiteral("%1 needs a value").arg(a);
    // Whatever comes next is the value, even when it begins with dashes, and the index moves past
    // it. An option given twice keeps its last value.
    const QString value = args[++i];
    if (a == u"--props") {
      o.propsPath = value;
    } else if (a == u"--out") {
      o.outPath = value;
    } else if (a == u"--scheme") {
      if (value != u"dark" && value != u"light") return QStringLiteral("--scheme is dark or light, not \"%1\"").arg(value);
      o.scheme = value;
    } else if (a == u"--scale") {
      const auto v = positiveNumber(value);
      // The upper limit is inclusive: 8 passes, 8.5 and 0 do not.
      if (!v || *v > 8) return QStringLiteral("--scale is a number above 0 and at most 8, not \"%1\"").arg(value);
      o.scale = *v;
    } else if (a == u"--width") {
      const auto v = positiveNumber(value);
      if (!v || *v > 4000) return QStringLiteral("--width is a number of points above 0 and at most 4000, not \"%1\"").arg(value);
      o.width = *v;
    } else {
      // extra is set here: the five common names have their own branches, and an option that is
      // neither common nor extra has already returned.
      if (const QString problem = checkChoice(*extra, value); !problem.isNull()) return problem;
      o.extra.insert(a, value);
    }
  }
  // Checked after the loop so that the options may come in any order; an empty string counts as
  // not given.
  if (o.propsPath.isEmpty()) return QStringLiteral("--props FILE is required");
  if (o.outPath.isEmpty()) return QStringLiteral("--out FILE.png is required");
  return {};
}

// Each failure prints one reason and returns 2. The output file is opened only in the last step,
// so a bad argument, bad input or an empty scene leaves an existing picture as it was.
int runRender(const QStringList& args, CommandIo& io) {
  Options o;
  const RenderView* view = nullptr;
  if (const QString problem = parse(args, o, view); !problem.isNull()) {
    io.err << "tovlin render: " << problem << "\nUsage: tovlin " << kSynopsis << '\n';
    return 2;
  }
  // The cast gives null both when there is no application and when it is a plain QCoreApplication.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    io.err << "tovlin render: drawing text needs a QGuiApplication, and this tool was started without one\n";
    return 2;
  }

  QString problem;
  const auto content = readWholeFile(o.propsPath, problem);
  if (!content) {
    io.err << "tovlin render: " << problem << '\n';
    return 2;
  }
  const QByteArray& text = *content;
  // The app would quietly show an empty record; here the person wants to know why.
  const auto parsed = json::parse(text);
  if (!parsed) {
    io.err << "tovlin render: " << o.propsPath << " is not JSON: " << parsed.error().message << '\n';
    return 2;
  }
  // Only the verdict of the strict reader is used; the props that get drawn come from decode
  // below, as in the app.
  if (const auto strict = FenwaPropsBridge::fromJson(*parsed); !strict) {
    io.err << "tovlin render: " << o.propsPath << " is not a content state: " << strict.error().message << '\n';
    return 2;
  }

  RenderRequest request;
  request.props = FenwaPropsBridge::decode(text);  // also sets this match's team tables
  request.scheme = o.scheme == u"light" ? ui::ColorScheme::Light : ui::ColorScheme::Dark;
  request.width = o.width;
  request.hug = o.hug;
  request.extra = o.extra;
  const RenderScene scene = view->build(request);

  // The scheme goes to the view through the request and to measuring and painting through this
  // environment; both must carry the same one for the picture to be consistent.
  const ui::Environment env = ui::Environment().withColorScheme(request.scheme);
  const QSizeF ideal = ui::sizeThatFits(scene.view, ui::Proposal(scene.width, scene.height),
                                        ui::defaultTextMeasurer(), env);
  // A size fixed by the scene wins over the measured one. Rounding up to whole points keeps the
  // last fraction from being cut off: 338 by 57.2 becomes 338 by 58.
  const QSizeF size(std::ceil(scene.width.value_or(ideal.width())), std::ceil(scene.height.value_or(ideal.height())));
  // True as soon as either side is zero, so a view with a fixed width but no height ends here.
  if (size.isEmpty()) {
    io.err << "tovlin render: " << o.view << " has nothing to draw for this state\n";
    return 2;
  }
  const QImage image = ui::renderToImage(scene.view, size, o.scale, env);

  // The format is named outright, so the file holds a PNG whatever its extension.
  QImageWriter writer(o.outPath, "png");
  if (!writer.write(image)) {
    io.err << "tovlin render: cannot write " << o.outPath << ": " << writer.errorString() << '\n';
    return 2;
  }
  io.out << o.outPath << ": " << o.view << ", " << size.width() << " x " << size.height() << " points at scale "
         << o.scale << '\n';
  return 0;
}

// With a topic, the help of that one view, or a null string when no such view exists; without one,
// the general help with the list of views.
QString renderHelp(const QStringList& topic) {
  QString text;
  QTextStream out(&text);
  if (!topic.isEmpty()) {
    const RenderView* view = findRenderView(topic.first());
    if (!view) return {};
    out << "Usage: tovlin render " << view->name << " --props FILE [options] --out FILE.png\n"
        << "Draws " << view->summary << ".\n";
    if (!view->help.isEmpty()) out << "\nOptions:\n" << view->help;
    out << "\nCommon options: --scheme dark|light (dark), --scale N (2), --width POINTS, --hug\n";
    return text;
  }
  out << "Usage: tovlin " << kSynopsis << "\nDraw one view of one content-state JSON offscreen into a PNG.\n\nViews:\n";
  // The first pass finds the longest name and the second pads to it plus two, so the summaries
  // line up: with "widget-pill" (11) as the longest, each name takes 13 columns.
  qsizetype width = 0;
  for (const RenderView& v : renderViews()) width = std::max(width, v.name.size());
  for (const RenderView& v : renderViews()) out << "  " << v.name.leftJustified(width + 2) << v.summary << '\n';
  out << "\nRun `tovlin render VIEW --help` for a view's own options.\n";
  return text;
}

// AppKind::gui belongs with the QGuiApplication check in runRender; the two have to agree.
const CommandRegistration registration{{
    QStringLiteral("render"),
    kSynopsis,
    QStringLiteral("Draw one view of one content-state JSON offscreen into a PNG"),
    runRender,
    AppKind::gui,
}};

const CommandHelpRegistration help{{QStringLiteral("render"), renderHelp}};

}  // namespace

}  // namespace tovlin::tools
