#pragma once
// The result of layout: one rectangle per node of the view tree (modifiers
// included), in the coordinates of the laid-out canvas, plus what painting
// needs. Tests find nodes by id or text and assert their frames.

#include "ui/environment.h"
#include "ui/geometry.h"
#include "ui/text_measurer.h"

#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tovlin::ui {

namespace detail { class Node; }

enum class NodeKind {
  Empty, Text, Shape, Image, Symbol, Spacer, Stack, ZStack, CustomLayout, Reader, Scroll,
  Indicator, Padding, Frame, FixedSize, Priority, Background, Overlay, Clip, Mask, Opacity,
  Scale, Offset, Hidden, Id, Transition, Pop, Environment, Input,
};

struct LayoutNode;

// A node's children, shared by copies of the node until one of them is changed:
// a kept placement, or a subtree a transition or a layer remembers, is copied in
// constant time. Reading never copies; any non-const access to a shared list
// copies that one level first.
class LayoutChildren {
 public:
  using value_type = LayoutNode;
  using iterator = LayoutNode*;
  using const_iterator = const LayoutNode*;

  size_t size() const;
  bool empty() const { return size() == 0; }
  const_iterator begin() const;
  const_iterator end() const;
  iterator begin();
  iterator end();
  const LayoutNode& operator[](size_t i) const;
  LayoutNode& operator[](size_t i);
  const LayoutNode& front() const;
  LayoutNode& front();
  const LayoutNode& back() const;
  LayoutNode& back();
  void push_back(LayoutNode n);
  void clear() { d_.reset(); }
  // The list itself. While it is held the list never changes (a change copies
  // it first), so the same list is the same subtree.
  std::shared_ptr<const void> share() const { return d_; }
  // Held by more than one node: a placement kept from an earlier layout.
  bool isShared() const { return d_.use_count() > 1; }

 private:
  // A single child sits in the list's own allocation: most nodes are
  // modifiers, and a list placed or copied then costs one allocation, not two.
  struct List;
  List& own();
  std::shared_ptr<List> d_;
};

struct LayoutNode {
  QRectF frame;
  // The frame and everything its subtree draws (effects applied), for culling.
  QRectF bounds;
  NodeKind kind = NodeKind::Empty;
  LayoutChildren children;
  QString id;                               // this node's own id, if it has one
  QString idPath;                           // ids from the root down to here, joined by '/'
  QString text;                             // a text node's string as given
  std::shared_ptr<const TextFit> textFit;   // a text node's fitted lines
  qint64 imageKey = 0;                      // an image node's pixels (QImage::cacheKey; the node holds them)
  qreal value = 1;                          // pop scale, transition progress, scroll offset, spinner phase
  bool ghost = false;                       // a disappearing view still fading out
  bool live = false;                        // it or a node inside took a value from the animation store
  bool restless = false;                    // it or a node inside shows a value still moving (Node::restless)
  bool readsBackdrop = false;               // it or a node inside paints from what lies under it
  std::shared_ptr<const detail::Node> node;
  Environment env;
  // What it was placed with besides its frame, so a live node can place its
  // content again where it is (an animated reader whose value moved).
  Proposal proposal;
  std::optional<Axis> stackAxis;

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

struct LayoutChildren::List {
  std::optional<LayoutNode> one;  // the only child, while there is one
  std::vector<LayoutNode> many;   // the children, when there are more
  size_t size() const { return one ? 1 : many.size(); }
  LayoutNode* data() { return one ? &*one : many.data(); }
  const LayoutNode* data() const { return one ? &*one : many.data(); }
  void push_back(LayoutNode n) {
    if (many.empty() && !one) {
      one.emplace(std::move(n));
      return;
    }
    if (one) {
      many.reserve(2);
      many.push_back(std::move(*one));
      one.reset();
    }
    many.push_back(std::move(n));
  }
};

inline size_t LayoutChildren::size() const { return d_ ? d_->size() : 0; }
inline LayoutChildren::const_iterator LayoutChildren::begin() const { return d_ ? d_->data() : nullptr; }
inline LayoutChildren::iterator LayoutChildren::begin() { return d_ ? own().data() : nullptr; }
inline LayoutChildren::List& LayoutChildren::own() {
  if (!d_) d_ = std::make_shared<List>();
  else if (d_.use_count() > 1) d_ = std::make_shared<List>(*d_);
  return *d_;
}
inline void LayoutChildren::push_back(LayoutNode n) { own().push_back(std::move(n)); }
inline LayoutChildren::const_iterator LayoutChildren::end() const { return begin() + size(); }
inline LayoutChildren::iterator LayoutChildren::end() { return begin() + size(); }
inline const LayoutNode& LayoutChildren::operator[](size_t i) const { return begin()[i]; }
inline LayoutNode& LayoutChildren::operator[](size_t i) { return begin()[i]; }
inline const LayoutNode& LayoutChildren::front() const { return *begin(); }
inline LayoutNode& LayoutChildren::front() { return *begin(); }
inline const LayoutNode& LayoutChildren::back() const { return end()[-1]; }
inline LayoutNode& LayoutChildren::back() { return end()[-1]; }

}  // namespace tovlin::ui
