#pragma once
// The views `tovlin render` can draw. Each <name>_render_views.cpp in this
// folder adds its views with a static RenderViewRegistration.

#include "match/fenwa_props_bridge.h"
#include "ui/paint.h"
#include "ui/view.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tovlin::tools {

struct RenderRequest {
  FenwaPropsBridge props;
  ui::ColorScheme scheme = ui::ColorScheme::Dark;
  std::optional<qreal> width;  // --width
  bool hug = false;            // --hug
  // Options a view takes beyond the common ones (name → value), for later views.
  QHash<QString, QString> extra;
};

// What to draw and on how big a canvas; an axis left open takes the view's ideal size.
struct RenderScene {
  ui::View view;
  std::optional<qreal> width;
  std::optional<qreal> height;
};

struct RenderView {
  QString name;
  QString summary;
  std::function<RenderScene(const RenderRequest&)> build;
  // Options with a value that this view accepts besides the common ones
  // ("--games"); "--mode=di|lock|widget" also lists the only values allowed.
  QStringList extraOptions{};
  // `tovlin render VIEW --help`: the view's own options and defaults, one per line.
  QString help{};
};

struct RenderViewRegistration {
  explicit RenderViewRegistration(RenderView view);
};

// Sorted by name.
QList<RenderView> renderViews();
const RenderView* findRenderView(const QString& name);

// The surface the notch draws on for a scheme.
QColor renderSurface(ui::ColorScheme scheme);

}  // namespace tovlin::tools
