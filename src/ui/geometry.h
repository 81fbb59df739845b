#pragma once
// Points, proposals, insets and alignments shared by every part of the view layer.

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cmath>
#include <limits>
#include <optional>

namespace tovlin::ui {

inline constexpr qreal Infinity = std::numeric_limits<qreal>::infinity();

enum class Axis { Horizontal, Vertical };

// What a parent offers a child on each axis: a number (0 asks for the minimum,
// Infinity for the maximum) or nothing, which asks for the child's ideal size.
struct Proposal {
  std::optional<qreal> width;
  std::optional<qreal> height;

  Proposal() = default;
  Proposal(std::optional<qreal> w, std::optional<qreal> h) : width(w), height(h) {}
  Proposal(QSizeF s) : width(s.width()), height(s.height()) {}  // NOLINT: a size is an exact proposal

  static Proposal unspecified() { return {}; }
  static Proposal zero() { return {0.0, 0.0}; }
  static Proposal infinity() { return {Infinity, Infinity}; }

  std::optional<qreal> along(Axis a) const { return a == Axis::Horizontal ? width : height; }
  std::optional<qreal> across(Axis a) const { return a == Axis::Horizontal ? height : width; }
  // The proposal with nothing replaced by the given size.
  QSizeF orSize(QSizeF fallback) const {
    return {width.value_or(fallback.width()), height.value_or(fallback.height())};
  }
  bool operator==(const Proposal&) const = default;
};

// Insets in the order top, leading, bottom, trailing. Negative values are allowed.
struct Edges {
  qreal top = 0;
  qreal leading = 0;
  qreal bottom = 0;
  qreal trailing = 0;

  static Edges all(qreal v) { return {v, v, v, v}; }
  static Edges horizontal(qreal v) { return {0, v, 0, v}; }
  static Edges vertical(qreal v) { return {v, 0, v, 0}; }
  static Edges symmetric(qreal h, qreal v) { return {v, h, v, h}; }
  qreal width() const { return leading + trailing; }
  qreal height() const { return top + bottom; }
  bool operator==(const Edges&) const = default;
};

// A set of edges, for `padding(Edge::Horizontal, 20)`.
enum class Edge : unsigned {
  Top = 1, Leading = 2, Bottom = 4, Trailing = 8,
  Horizontal = 2 | 8, Vertical = 1 | 4, All = 15,
};
inline Edge operator|(Edge a, Edge b) { return Edge(unsigned(a) | unsigned(b)); }
inline bool has(Edge set, Edge e) { return (unsigned(set) & unsigned(e)) == unsigned(e); }
inline Edges edges(Edge set, qreal v) {
  return {has(set, Edge::Top) ? v : 0, has(set, Edge::Leading) ? v : 0,
          has(set, Edge::Bottom) ? v : 0, has(set, Edge::Trailing) ? v : 0};
}

enum class HAlign { Leading, Center, Trailing };
enum class VAlign { Top, Center, Bottom, FirstTextBaseline, LastTextBaseline };

struct Alignment {
  HAlign horizontal = HAlign::Center;
  VAlign vertical = VAlign::Center;
  bool operator==(const Alignment&) const = default;
};

inline constexpr Alignment TopLeading{HAlign::Leading, VAlign::Top};
inline constexpr Alignment Top{HAlign::Center, VAlign::Top};
inline constexpr Alignment TopTrailing{HAlign::Trailing, VAlign::Top};
inline constexpr Alignment Leading{HAlign::Leading, VAlign::Center};
inline constexpr Alignment Center{HAlign::Center, VAlign::Center};
inline constexpr Alignment Trailing{HAlign::Trailing, VAlign::Center};
inline constexpr Alignment BottomLeading{HAlign::Leading, VAlign::Bottom};
inline constexpr Alignment Bottom{HAlign::Center, VAlign::Bottom};
inline constexpr Alignment BottomTrailing{HAlign::Trailing, VAlign::Bottom};

// A point in a rectangle's unit square: (0,0) top-leading, (1,1) bottom-trailing.
struct UnitPoint {
  qreal x = 0.5;
  qreal y = 0.5;
  QPointF in(const QRectF& r) const { return {r.left() + x * r.width(), r.top() + y * r.height()}; }
  bool operator==(const UnitPoint&) const = default;

  static UnitPoint topLeading() { return {0, 0}; }
  static UnitPoint top() { return {0.5, 0}; }
  static UnitPoint topTrailing() { return {1, 0}; }
  static UnitPoint leading() { return {0, 0.5}; }
  static UnitPoint center() { return {0.5, 0.5}; }
  static UnitPoint trailing() { return {1, 0.5}; }
  static UnitPoint bottomLeading() { return {0, 1}; }
  static UnitPoint bottom() { return {0.5, 1}; }
  static UnitPoint bottomTrailing() { return {1, 1}; }
};

// Offset of a box of size `inner` aligned inside a box of size `outer`.
inline QPointF alignedOffset(QSizeF outer, QSizeF inner, Alignment a) {
  qreal x = 0, y = 0;
  switch (a.horizontal) {
    case HAlign::Leading: break;
    case HAlign::Center: x = (outer.width() - inner.width()) / 2; break;
    case HAlign::Trailing: x = outer.width() - inner.width(); break;
  }
  switch (a.vertical) {
    case VAlign::Top: case VAlign::FirstTextBaseline: break;
    case VAlign::Center: y = (outer.height() - inner.height()) / 2; break;
    case VAlign::Bottom: case VAlign::LastTextBaseline: y = outer.height() - inner.height(); break;
  }
  return {x, y};
}

// Degenerate numbers from outside (NaN, negatives) become something layout can use.
inline qreal sane(qreal v, qreal fallback = 0) {
  if (std::isnan(v)) return fallback;
  return v < 0 ? 0 : v;
}
inline std::optional<qreal> sane(std::optional<qreal> v) {
  if (!v || std::isnan(*v)) return std::nullopt;
  return *v < 0 ? 0 : *v;
}

}  // namespace tovlin::ui
