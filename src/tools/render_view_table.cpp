/*
 * Keeps the views that `tovlin render` can draw in NameTable<RenderView>, which static
 * registrations fill and the lookups read, and picks the surface colour for a scheme.
 */
#include "tools/render_view_table.h"

#include "design/cx_colors.h"
#include "tools/name_table.h"

namespace tovlin::tools {

RenderViewRegistration::RenderViewRegistration(RenderView view) { NameTable<RenderView>::add(std::move(view)); }

QList<RenderView> renderViews() { return NameTable<RenderView>::all(); }

// Null for an unknown name, which both the argument parser and the help test for.
const RenderView* findRenderView(const QString& name) { return NameTable<RenderView>::find(name); }

QColor renderSurface(ui::ColorScheme scheme) {
  return scheme == ui::ColorScheme::Dark ? CXColors::cardBG : CXColorsLight::cardBG;
}

}  // namespace tovlin::tools
