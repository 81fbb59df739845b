/*
 * Walks a finished layout to find nodes by index, id, text or kind. Results point into the tree
 * itself, so they last only as long as the child lists holding them. A search without a match
 * gives null or an empty list.
 */
#include "ui/layout_node.h"

#include <functional>

namespace tovlin::ui {

const LayoutNode& LayoutNode::child(int i) const {
  static const LayoutNode none;
  // Out-of-range indices give one shared blank node, so chained child calls need no checks.
  if (i < 0 || i >= int(children.size())) return none;
  return children[size_t(i)];
}

const LayoutNode* LayoutNode::findId(const QString& wanted) const {
  if (id == wanted) return this;
  for (const LayoutNode& c : children)
    if (const LayoutNode* f = c.findId(wanted)) return f;
  return nullptr;
}

const LayoutNode* LayoutNode::findText(const QString& wanted) const {
  if (kind == NodeKind::Text && text == wanted) return this;
  for (const LayoutNode& c : children)
    if (const LayoutNode* f = c.findText(wanted)) return f;
  return nullptr;
}

const LayoutNode* LayoutNode::findKind(NodeKind k) const {
  if (kind == k) return this;
  for (const LayoutNode& c : children)
    if (const LayoutNode* f = c.findKind(k)) return f;
  return nullptr;
}

std::vector<const LayoutNode*> LayoutNode::findAllKind(NodeKind k) const {
  std::vector<const LayoutNode*> out;
  std::function<void(const LayoutNode&)> walk = [&](const LayoutNode& n) {
    if (n.kind == k) out.push_back(&n);
    for (const LayoutNode& c : n.children) walk(c);
  };
  walk(*this);
  return out;
}

const LayoutNode& LayoutNode::leaf() const {
  const LayoutNode* n = this;
  // Containers stop the descent even with one child: a Stack holding one Text returns the Stack.
  while (n->children.size() == 1 && n->kind != NodeKind::Stack && n->kind != NodeKind::ZStack &&
         n->kind != NodeKind::CustomLayout)
    n = &n->children.front();
  return *n;
}

}  // namespace tovlin::ui
