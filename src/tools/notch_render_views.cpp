// The closed and the opened notch for `tovlin render`, with the strip of other
// games from a games file (--games FILE, the "live" reply's JSON) and a notch
// of a given width (--notch-width POINTS).

#include "tools/read_file.h"
#include "tools/render_view_table.h"

#include "settings/settings_store.h"
#include "backend/games_reply.h"
#include "notch/notch_model.h"
#include "notch/notch_view.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace tovlin::tools {

namespace {

const QString kGames = QStringLiteral("--games");
const QString kNotchWidth = QStringLiteral("--notch-width");

void warn(const QString& line) {
  const QByteArray text = ("tovlin render: " + line + '\n').toUtf8();
  std::fputs(text.constData(), stderr);
}

QList<LiveGame> readGames(const RenderRequest& r) {
  const QString path = r.extra.value(kGames);
  if (path.isEmpty()) return {};
  QString problem;
  const auto text = readWholeFile(path, problem);
  if (!text) {
    warn(problem + QStringLiteral("; drawing no games"));
    return {};
  }
  auto games = decodeGamesReply(*text);
  if (!games) {
    warn(QStringLiteral("%1 is not a games list: %2; drawing no games").arg(path, games.error().message));
    return {};
  }
  return *games;
}

double notchWidth(const RenderRequest& r) {
  bool ok = false;
  const double w = r.extra.value(kNotchWidth).toDouble(&ok);
  if (r.extra.contains(kNotchWidth) && (!ok || w < 0 || w > 1000)) {
    warn(QStringLiteral("--notch-width is a number of points from 0 to 1000; using 8"));
    return 8;
  }
  return ok ? w : 8;
}

// The notch as the app shows it: the model decides the shown game and the strip.
RenderScene notch(const RenderRequest& r, bool open) {
  QTemporaryDir dir;
  SettingsStore settings(dir.filePath(QStringLiteral("settings.json")));
  NotchModel model(settings);
  model.setGames(readGames(r));
  model.setProps(r.props);

  NotchView view;
  view.state = NotchViewState::of(model);
  view.notchWidth = notchWidth(r);
  view.open = open;
  const qreal width = notch_metrics::frameWidth(view.notchWidth);
  // Closed, the view's ideal height is the closed shape's; opened, the card's.
  return RenderScene{view.body(), r.width.value_or(width), std::nullopt};
}

const RenderViewRegistration closed{{
    QStringLiteral("notch-closed"),
    QStringLiteral("the closed notch with its wings (--games FILE, --notch-width POINTS)"),
    [](const RenderRequest& r) { return notch(r, false); },
    {kGames, kNotchWidth},
    QStringLiteral("  --games FILE          the \"live\" reply's JSON: the shown game and the strip of other games\n"
                   "  --notch-width POINTS  the camera notch's width, 0 to 1000 (8, the placeholder notch)\n"),
}};

const RenderViewRegistration opened{{
    QStringLiteral("notch-open"),
    QStringLiteral("the opened notch with the strip of other games (--games FILE, --notch-width POINTS)"),
    [](const RenderRequest& r) { return notch(r, true); },
    {kGames, kNotchWidth},
    QStringLiteral("  --games FILE          the \"live\" reply's JSON: the shown game and the strip of other games\n"
                   "  --notch-width POINTS  the camera notch's width, 0 to 1000 (8, the placeholder notch)\n"),
}};

}  // namespace

}  // namespace tovlin::tools
