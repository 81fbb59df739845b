#pragma once
// Internal: the node behind taps, hover areas, content shapes and hit-testing
// switches. The host walks the laid-out tree for these.

#include "ui/node.h"

namespace tovlin::ui::detail {

class InputNode final : public ModifierNode {
 public:
  enum class Type { Tap, SecondaryTap, Hover, ContentShape, HitTesting };
  InputNode(NodePtr content, Type t) : ModifierNode(std::move(content)), type(t) {}
  NodeKind kind() const override { return NodeKind::Input; }
  std::optional<QPainterPath> outline(const LayoutNode& n) const override {
    if (type != Type::ContentShape) return std::nullopt;
    return shape.path(n.frame);
  }

  Type type;
  std::function<void()> tap;
  std::function<void(QPointF)> secondaryTap;
  std::function<void(bool)> hover;
  Shape shape;
  bool hitTesting = true;
};

}  // namespace tovlin::ui::detail
