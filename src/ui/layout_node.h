#pragma once
// The result of layout: one rectangle per node of the view tree (modifiers
// included), in the coordinates of the laid-out canvas, plus what painting
// needs. Tests find nodes by id or text and assert their frames.

#include "ui/environment.h"
#include "ui/text_measurer.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace tovlin::ui {

namespace detail { class Node; }

enum class NodeKind {
  Empty, Text, Shape, Image, Symbol, Spacer, Stack, ZStack, CustomLayout, Reader, Scroll,
  Indicator, Padding, Frame, FixedSize, Priority, Background, Overlay, Clip, Mask, Opacity,
  Scale, Offset, Hidden, Id, Transition, Pop, Environment, Input,
};

struct LayoutNode {
  QRectF frame;
  // The frame and everything its subtree draws (effects applied), for culling.
  QRectF bounds;
  NodeKind kind = NodeKind::Empty;
  std::vector<LayoutNode> children;
  QString id;                               // this node's own id, if it has one
  QString idPath;                           // ids from the root down to here, joined by '/'
  QString text;                             // a text node's string as given
  std::shared_ptr<const TextFit> textFit;   // a text node's fitted lines
  QImage image;                             // an image node's pixels
  qreal value = 1;                          // pop scale, transition progress, scroll offset, spinner phase
  bool ghost = false;                       // a disappearing view still fading out
  bool live = false;                        // it or a node inside took a value from the animation store
  std::shared_ptr<const detail::Node> node;
  Environment env;

  const LayoutNode& child(int i) const;
  int childCount() const { return int(children.size()); }
  // Depth first, this node included.
  const LayoutNode* findId(const QString& id) const;
  const LayoutNode* findText(const QString& text) const;
  const LayoutNode* findKind(NodeKind kind) const;
  std::vector<const LayoutNode*> findAllKind(NodeKind kind) const;
  // The innermost content of a modifier chain (the node itself for leaves).
  const LayoutNode& leaf() const;
};

}  // namespace tovlin::ui
