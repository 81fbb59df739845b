#pragma once
// ui::View: an immutable description of a piece of interface. Copying is cheap
// (a shared pointer); every modifier returns a new view wrapping this one, so
// modifiers apply inside out, as they read: `.padding(8).background(...)` puts
// the background behind the padded content.

#include "ui/environment.h"
#include "ui/geometry.h"
#include "ui/paint.h"
#include "ui/shape.h"
#include "ui/spring.h"
#include "ui/transition.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tovlin::ui {

namespace detail { class Node; }

// Frame limits per axis; unset limits do not constrain. Use with designated
// initialisers: `.frame({.maxWidth = ui::Infinity, .alignment = ui::TopLeading})`.
struct FlexFrame {
  std::optional<qreal> minWidth = std::nullopt;
  std::optional<qreal> idealWidth = std::nullopt;
  std::optional<qreal> maxWidth = std::nullopt;
  std::optional<qreal> minHeight = std::nullopt;
  std::optional<qreal> idealHeight = std::nullopt;
  std::optional<qreal> maxHeight = std::nullopt;
  Alignment alignment = Center;
};

inline constexpr std::nullopt_t Auto = std::nullopt;

class View {
 public:
  View();  // the empty view: no size, skipped by stacks, draws nothing
  explicit View(std::shared_ptr<const detail::Node> node) : node_(std::move(node)) {}
  View(const Shape& s);  // NOLINT: a bare shape is filled with the foreground colour

  bool isEmpty() const;

  // Layout.
  View padding(qreal all = 16) const;
  View padding(Edges e) const;
  View padding(Edge set, qreal v) const;
  // A fixed size on the given axes; the other axis is left to the content.
  View frame(std::optional<qreal> width, std::optional<qreal> height, Alignment a = Center) const;
  View frame(const FlexFrame& f) const;
  // Proposes nothing (the ideal size) on the chosen axes.
  View fixedSize(bool horizontal = true, bool vertical = true) const;
  View layoutPriority(double p) const;

  // Decoration. Background and overlay are proposed the content's size.
  View background(const View& v, Alignment a = Center) const;
  View background(const Paint& p) const;  // fills the content's rectangle
  View overlay(const View& v, Alignment a = Center) const;
  View clipShape(const Shape& s) const;
  View clipped() const;  // clips to the frame's rectangle
  // Multiplies the content's alpha by the paint's alpha (a gradient fades it out).
  View mask(const Paint& p) const;
  // The same within the top `band` points of the frame only; below, the content stays whole.
  View mask(const Paint& p, qreal band) const;
  View opacity(qreal a) const;
  View scaleEffect(qreal s, UnitPoint anchor = UnitPoint::center()) const;
  View scaleEffect(qreal sx, qreal sy, UnitPoint anchor) const;
  View offset(qreal x, qreal y) const;
  View hidden(bool h = true) const;

  // Identity: the key of state kept outside the tree (animations, scroll offsets,
  // measured widths) and of appear/disappear transitions. Nested ids form a path.
  View id(const QString& id) const;
  View transition(const Transition& t) const;
  // When `value` differs from the value seen at this place last frame, the view is
  // scaled to `from` at once and springs back to 1 (about its centre).
  View popOnChange(const QString& value, qreal from = 1.14, Spring spring = {0.28, 0.65}) const;

  // Environment.
  template <class Key> View environment(typename Key::Value v) const {
    return environmentSetting(&detail::keyTag<Key>, std::any(v), &detail::sameAny<typename Key::Value>,
                              [v](const Environment& e) { return e.template with<Key>(v); });
  }
  View environmentWith(std::function<Environment(const Environment&)> f) const;
  View colorScheme(ColorScheme s) const;
  // Text style for every text inside.
  View font(const Font& f) const;
  View foregroundColor(const Paint& p) const;
  View lineLimit(int lines) const;  // 0 = no limit
  View minimumScaleFactor(qreal f) const;
  View allowsTightening(bool on = true) const;
  View multilineTextAlignment(TextAlignment a) const;
  View truncationMode(TruncationMode m) const;

  // Input. Areas are the frame's rectangle unless a content shape is given.
  View onTap(std::function<void()> action) const;
  View onSecondaryTap(std::function<void(QPointF globalPos)> action) const;
  View onHover(std::function<void(bool inside)> action) const;
  View contentShape(const Shape& s) const;
  View allowsHitTesting(bool on) const;

  const std::shared_ptr<const detail::Node>& node() const { return node_; }

 protected:
  std::shared_ptr<const detail::Node> node_;

 private:
  // `f` sets `key` to `value`: two such views of the same content with equal
  // values are one (interning, node.h).
  View environmentSetting(const void* key, std::any value, bool (*same)(const std::any&, const std::any&),
                          std::function<Environment(const Environment&)> f) const;
};

using Views = std::vector<View>;

inline View Empty() { return View(); }
// A rectangle filled with a paint, taking all the space offered.
View Color(const Paint& p);
// A plain button: the label, pressable anywhere in its frame.
View Button(const View& label, std::function<void()> action);

namespace detail {
inline View makeView(std::shared_ptr<const Node> n) { return View(std::move(n)); }
std::shared_ptr<const Node> intern(std::shared_ptr<const Node> n);
// The nodes of the views that take part in layout: an empty view takes no
// place and, in a stack, no spacing.
inline std::vector<std::shared_ptr<const Node>> nodesOf(const Views& views) {
  std::vector<std::shared_ptr<const Node>> nodes;
  nodes.reserve(views.size());
  for (const View& v : views)
    if (!v.isEmpty()) nodes.push_back(intern(v.node()));
  return nodes;
}
}  // namespace detail

}  // namespace tovlin::ui
