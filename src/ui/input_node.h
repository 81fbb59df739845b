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
  // Actions are closures; a content shape and a hit-testing switch are values.
  bool internable() const override { return type == Type::ContentShape || type == Type::HitTesting; }
  bool sameParams(const Node& o) const override {
    const auto& n = static_cast<const InputNode&>(o);
    return internable() && type == n.type && shape == n.shape && hitTesting == n.hitTesting;
  }
  size_t paramsHash() const override { return qHashMulti(0, int(type), hitTesting, hashOf(shape)); }
  bool paintsLike(const Node&) const override { return true; }  // draws nothing of its own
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
