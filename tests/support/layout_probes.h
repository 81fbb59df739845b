#pragma once
// Reading a laid-out view in tests: layout with fixed glyph metrics (a
// character is half its font size wide), then texts, frames and colours by id.

#include "ui/ui.h"

#include <QColor>
#include <QRectF>
#include <QStringList>

namespace tovlin::test {

inline const ui::Environment kDark = ui::Environment().withColorScheme(ui::ColorScheme::Dark);

inline ui::LayoutResult fakeLayout(const ui::View& v, QSizeF canvas, const ui::Environment& env = kDark) {
  static ui::FakeTextMeasurer m;
  return ui::layout(v, canvas, m, env);
}

// Every text in the tree, in order.
inline QStringList texts(const ui::LayoutNode& n) {
  QStringList out;
  if (n.kind == ui::NodeKind::Text) out << n.text;
  for (const auto& c : n.children) out << texts(c);
  return out;
}

// Frame of the node with this id, relative to the canvas; empty when there is none.
inline QRectF frameOf(const ui::LayoutResult& r, const QString& id) {
  const ui::LayoutNode* n = r.findId(id);
  return n ? n->frame : QRectF();
}

// The foreground colour at a node, in the scheme it is drawn in.
inline QColor textColor(const ui::LayoutNode* n) { return ui::foreground(n->env).color(n->env.colorScheme()); }

}  // namespace tovlin::test
