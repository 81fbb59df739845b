#pragma once
// Transient state kept outside the view tree, keyed by id path: springing
// numbers, score pops, appear/disappear transitions, scroll offsets. One store
// per host. Each frame: beginFrame(now), layout with the store, endFrame().
// Entries not touched during a frame are dropped at its end (their views left
// the tree), except disappearing views that are still fading out.

#include "ui/layout_node.h"
#include "ui/spring.h"
#include "ui/transition.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <limits>
#include <optional>

namespace tovlin::ui {

class AnimationStore {
 public:
  void beginFrame(qreal nowSeconds);
  // `refreshed`: the frame brought the last layout up to date in place
  // (ui::refresh), leaving the views at rest as they were: what it did not
  // touch is still there.
  void endFrame(bool refreshed = false);
  qreal now() const { return now_; }
  // True when a value is still moving: the host should render another frame.
  bool isAnimating() const { return animating_; }
  int entryCount() const { return int(springs_.size() + transitions_.size() + numbers_.size()); }

  // A number springing towards `target`; restarts from where it is when the target moves.
  qreal animatedValue(const QString& key, qreal target, const Spring& spring);
  // The same, for a value shown clamped to [lo, hi]: once it has swung past the
  // bound it heads for it is at rest there, and this frame asks for no next one.
  qreal animatedValue(const QString& key, qreal target, const Spring& spring, qreal lo, qreal hi);
  // Puts the number at rest at its target now (its motion past there shows nothing).
  void settle(const QString& key);
  // Jumps to `from` when `token` differs from last frame's token, then springs to 1.
  qreal pop(const QString& key, const QString& token, qreal from, const Spring& spring);
  // 0…1 for a view with a transition that is present this frame. A view that
  // enters with its parent (`withParent`: an enclosing transition's view enters
  // this frame) is there at once: only the outermost entering view transitions.
  qreal appearProgress(const QString& key, const Transition& t, bool withParent = false);
  // True when the view with this key has no transition entry yet: it enters now.
  bool isEntering(const QString& key) const { return !firstFrame_ && !transitions_.contains(key); }
  // A refresh left these views as they were: the view with this key, or
  // every view under this id path, is still there this frame.
  void hold(const QString& key);
  void holdUnder(const QString& idPath);
  // Records the laid-out view so it can fade out if it disappears.
  void rememberTransitionNode(const QString& key, const QString& parentPath, QPointF parentOrigin,
                              const LayoutNode& node);
  // True when a view with a transition under one of these id paths ("" for
  // all) was laid out last frame and not this one (before endFrame): it starts
  // leaving, and only a layout places its fade.
  bool hasLeavers(const QStringList& under) const;
  // Views that disappeared under `parentPath` and are still leaving, moved with the parent.
  std::vector<LayoutNode> ghostsUnder(const QString& parentPath, QPointF parentOrigin);

  // Plain numbers (scroll offsets, measured widths); kept while their view is laid out.
  std::optional<qreal> number(const QString& key);
  void setNumber(const QString& key, qreal v);
  // Counts the numbers set to a new value: a layout of the same tree reads them.
  quint64 numberChanges() const { return numberChanges_; }

 private:
  struct SpringEntry {
    qreal from = 0, to = 0, v0 = 0, start = 0;
    QString token;
    bool touched = false;
  };
  struct TransitionEntry {
    Transition transition;
    qreal start = 0;
    bool appearing = true;     // false: leaving
    bool touched = false;
    qreal progressAtStart = 0;
    QString parentPath;
    QPointF parentOrigin;
    LayoutNode last;
  };
  struct NumberEntry { qreal value = 0; bool touched = false; };
  void rest(SpringEntry& e) const;
  // Settled, or past `lo` / `hi` heading for it, the spring is at rest and asks for no frame.
  qreal springValue(SpringEntry& e, const Spring& s, qreal lo = -std::numeric_limits<qreal>::infinity(),
                    qreal hi = std::numeric_limits<qreal>::infinity());
  static qreal transitionProgress(const TransitionEntry& e, qreal now);
  // Touched this frame, or under a path held.
  bool present(const QString& key, const TransitionEntry& e) const;
  QHash<QString, TransitionEntry>::iterator eraseTransition(QHash<QString, TransitionEntry>::iterator it);
  void leaveParent(const QString& parentPath, const QString& key);

  qreal now_ = 0;
  bool animating_ = false;
  bool firstFrame_ = true;
  QHash<QString, SpringEntry> springs_;
  QHash<QString, TransitionEntry> transitions_;
  QHash<QString, QStringList> parents_;  // the keys of transitions_ under each parent path
  QHash<QString, NumberEntry> numbers_;
  quint64 numberChanges_ = 0;
  QStringList heldUnder_;  // this frame's
};

}  // namespace tovlin::ui
