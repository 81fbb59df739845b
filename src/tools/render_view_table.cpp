#include "tools/render_view_table.h"

#include "design/cx_colors.h"

#include <QMap>

namespace tovlin::tools {

namespace {

QMap<QString, RenderView>& table() {
  static QMap<QString, RenderView> views;
  return views;
}

}  // namespace

RenderViewRegistration::RenderViewRegistration(RenderView view) {
  const QString name = view.name;
  table().insert(name, std::move(view));
}

QList<RenderView> renderViews() { return table().values(); }

const RenderView* findRenderView(const QString& name) {
  const auto it = table().constFind(name);
  return it == table().constEnd() ? nullptr : &*it;
}

QColor renderSurface(ui::ColorScheme scheme) {
  return scheme == ui::ColorScheme::Dark ? CXColors::cardBG : CXColorsLight::cardBG;
}

}  // namespace tovlin::tools
