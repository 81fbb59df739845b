/*
 * Keeps springs, transitions and remembered numbers alive between frames, each under a string key
 * and read against one time per frame. beginFrame clears the touched marks, the calls during
 * layout set them again, and endFrame forgets or fades out what was not asked for. A view that
 * leaves is drawn from its last remembered node until its fade ends. parents_ lists the transition
 * keys by parent path and has to change together with transitions_.
 */
#include "ui/animation_store.h"

#include <limits>

namespace tovlin::ui {

void AnimationStore::beginFrame(qreal nowSeconds) {
  now_ = nowSeconds;
  animating_ = false;
  for (auto& e : springs_) e.touched = false;
  for (auto& e : transitions_) e.touched = false;
  for (auto& e : numbers_) e.touched = false;
  heldUnder_.clear();
}

void AnimationStore::endFrame(bool refreshed) {
  // A refresh need not ask for every key, so a missing touched mark proves nothing here and only
  // fades that have run out are erased.
  if (refreshed) {
    // Leaving views' fades end as in any frame; the rest stays.
    for (auto it = transitions_.begin(); it != transitions_.end();)
      it = it->appearing || transitionProgress(it.value(), now_) > 0.001 ? std::next(it) : eraseTransition(it);
    firstFrame_ = false;
    return;
  }
  // A spring nobody asked for loses its position and speed; if its key returns later, it starts at
  // rest on its target.
  for (auto it = springs_.begin(); it != springs_.end();) it = it->touched ? std::next(it) : springs_.erase(it);
  for (auto it = numbers_.begin(); it != numbers_.end();) it = it->touched ? std::next(it) : numbers_.erase(it);
  for (auto it = transitions_.begin(); it != transitions_.end();) {
    TransitionEntry& e = it.value();
    if (e.touched) { ++it; continue; }
    // A ghost drawn this frame asked for the next one (ghostsUnder); one whose
    // enclosing view went with it (the closing notch's hidden card) is drawn
    // nowhere, and its fade asks for no frames.
    if (e.appearing && !e.transition.isIdentity() && !firstFrame_) {
      // Just left the tree: start fading out from where it was.
      e.progressAtStart = transitionProgress(e, now_);
      // Changed only after the progress was read, since transitionProgress takes its direction
      // from appearing and its elapsed time from start.
      e.appearing = false;
      e.start = now_;
      ++it;
      continue;
    }
    if (!e.appearing && transitionProgress(e, now_) > 0.001) {
      ++it;
      continue;
    }
    // Finished fades end here, and so do identity transitions and views that leave during the
    // first frame, which go without fading.
    it = eraseTransition(it);
  }
  firstFrame_ = false;
}

// A spring heading for a bound stops the moment it reaches it, with no swing beyond and back: with
// target and lo both 0, a computed -0.02 returns 0 and puts the spring to rest. On the way there
// the value is not clamped, and animating_ is set to ask for more frames.
qreal AnimationStore::springValue(SpringEntry& e, const Spring& s, qreal lo, qreal hi) {
  const Spring::State st = s.at(e.from, e.to, e.v0, now_ - e.start);
  if (s.settled(st, e.to)) return e.to;
  if ((e.to <= lo && st.value <= lo) || (e.to >= hi && st.value >= hi)) {  // at rest past its bound
    rest(e);
    return e.to;
  }
  animating_ = true;
  return st.value;
}

qreal AnimationStore::animatedValue(const QString& key, qreal target, const Spring& spring) {
  constexpr qreal kNone = std::numeric_limits<qreal>::infinity();
  return animatedValue(key, target, spring, -kNone, kNone);
}

qreal AnimationStore::animatedValue(const QString& key, qreal target, const Spring& spring, qreal lo, qreal hi) {
  auto it = springs_.find(key);
  // A key seen for the first time starts on its target, so nothing moves until the target changes.
  if (it == springs_.end()) {
    SpringEntry e;
    e.from = e.to = target;
    e.start = now_;
    e.touched = true;
    springs_.insert(key, e);
    return target;
  }
  SpringEntry& e = it.value();
  e.touched = true;
  // A new target takes over the current position and speed, so the motion bends without a jump: a
  // spring at 0.6 on its way to 1 that is sent back to 0 starts from 0.6, still moving upwards.
  // The state has to be computed before from, v0 and start are overwritten.
  if (e.to != target) {
    const Spring::State st = spring.at(e.from, e.to, e.v0, now_ - e.start);
    e.from = st.value;
    e.v0 = st.velocity;
    e.to = target;
    e.start = now_;
  }
  return springValue(e, spring, lo, hi);
}

// Ends a motion at its target at once; an unknown key is ignored.
void AnimationStore::settle(const QString& key) {
  auto it = springs_.find(key);
  if (it != springs_.end()) rest(*it);
}

void AnimationStore::rest(SpringEntry& e) const {
  e.from = e.to;
  e.v0 = 0;
  e.start = now_;
}

// Plays a short motion to 1 each time the token changes. The first call returns 1 without moving;
// when the token then goes from "1" to "2" with from 0.6, the value jumps to 0.6 and springs back.
// Calls with the same token just continue.
qreal AnimationStore::pop(const QString& key, const QString& token, qreal from, const Spring& spring) {
  auto it = springs_.find(key);
  if (it == springs_.end()) {
    SpringEntry e;
    e.from = e.to = 1;
    e.token = token;
    e.start = now_;
    e.touched = true;
    springs_.insert(key, e);
    return 1;
  }
  SpringEntry& e = it.value();
  e.touched = true;
  if (e.token != token) {
    e.token = token;
    e.from = from;
    e.to = 1;
    e.v0 = 0;
    e.start = now_;
  }
  return springValue(e, spring);
}

QHash<QString, AnimationStore::TransitionEntry>::iterator AnimationStore::eraseTransition(
    QHash<QString, TransitionEntry>::iterator it) {
  // Taken out of the index first, because the iterator's parentPath and key are gone after the
  // erase.
  leaveParent(it->parentPath, it.key());
  return transitions_.erase(it);
}

void AnimationStore::leaveParent(const QString& parentPath, const QString& key) {
  auto p = parents_.find(parentPath);
  if (p == parents_.end()) return;
  p->removeOne(key);
  if (p->isEmpty()) parents_.erase(p);
}

// Runs from 0 (gone) to 1 (fully shown). The starting speed is 0, so a fade that is turned round
// keeps its position but not its speed.
qreal AnimationStore::transitionProgress(const TransitionEntry& e, qreal now) {
  const qreal target = e.appearing ? 1 : 0;
  const Spring::State st = e.transition.spring.at(e.progressAtStart, target, 0, now - e.start);
  if (e.transition.spring.settled(st, target)) return target;
  return st.value;
}

qreal AnimationStore::appearProgress(const QString& key, const Transition& t, bool withParent) {
  auto it = transitions_.find(key);
  if (it == transitions_.end()) {
    TransitionEntry e;
    e.transition = t;
    e.start = now_;
    e.progressAtStart = firstFrame_ || withParent ? 1 : 0;  // the first frame appears without animating
    e.touched = true;
    it = transitions_.insert(key, e);
    // parentPath is still empty, so the key is filed under "" until rememberTransitionNode moves
    // it to its real parent.
    parents_[e.parentPath].append(key);
  } else {
    TransitionEntry& e = it.value();
    if (!e.appearing) {  // came back while leaving; inside a view entering now, as part of its picture
      e.progressAtStart = withParent ? 1 : transitionProgress(e, now_);
      e.appearing = true;
      e.start = now_;
    }
    e.transition = t;
    e.touched = true;
  }
  const qreal p = transitionProgress(it.value(), now_);
  if (p < 0.999) animating_ = true;
  return p;
}

// Marks an entry as still present without reading its progress. One that is already leaving is not
// brought back; appearProgress does that.
void AnimationStore::hold(const QString& key) {
  auto it = transitions_.find(key);
  if (it != transitions_.end() && it->appearing) it->touched = true;
}

void AnimationStore::holdUnder(const QString& idPath) { heldUnder_.append(idPath); }

// The slash test keeps siblings apart: a held "a/b" covers "a/b" and "a/b/c" but not "a/bc".
bool AnimationStore::present(const QString& key, const TransitionEntry& e) const {
  if (e.touched) return true;
  for (const QString& p : heldUnder_)
    if (key.startsWith(p) && (key.size() == p.size() || key[p.size()] == QLatin1Char('/'))) return true;
  return false;
}

void AnimationStore::rememberTransitionNode(const QString& key, const QString& parentPath, QPointF parentOrigin,
                                            const LayoutNode& node) {
  auto it = transitions_.find(key);
  // The entry comes from appearProgress, so that has to be called first; without it the node is
  // not kept and could not be drawn while leaving.
  if (it == transitions_.end()) return;
  if (it->parentPath != parentPath) {
    leaveParent(it->parentPath, key);
    parents_[parentPath].append(key);
    it->parentPath = parentPath;
  }
  it->parentOrigin = parentOrigin;
  it->last = node;
}

std::vector<LayoutNode> AnimationStore::ghostsUnder(const QString& parentPath, QPointF parentOrigin) {
  std::vector<LayoutNode> out;
  // Asked at every id a layout or a refresh passes: only the entries under it
  // are looked at (walking the whole table costs its every bucket).
  const auto under = parents_.constFind(parentPath);
  if (under == parents_.constEnd()) return out;
  // Entries may change in this loop but none is erased, since that would alter the list being
  // walked.
  for (const QString& key : *under) {
    const auto t = transitions_.find(key);
    if (t == transitions_.end()) continue;
    TransitionEntry& e = t.value();
    if (e.touched || e.transition.isIdentity()) continue;
    if (e.appearing) {
      if (present(key, e)) continue;
      // Its parent has been laid out without it: it is leaving from now on.
      if (firstFrame_) continue;
      e.progressAtStart = transitionProgress(e, now_);
      e.appearing = false;
      e.start = now_;
    }
    const qreal progress = transitionProgress(e, now_);
    if (progress <= 0.001) continue;  // gone; endFrame forgets it
    // A copy of the last layout, whose value now carries the fade's progress.
    LayoutNode g = e.last;
    g.value = progress;
    g.ghost = true;
    g.restless = true;
    animating_ = true;
    out.push_back(std::move(g));
  }
  return out;
}

// Tells whether a shown view under one of these paths was neither touched nor held this frame,
// without starting its fade. Entries already leaving do not count, and an empty path matches every
// key.
bool AnimationStore::hasLeavers(const QStringList& under) const {
  if (firstFrame_) return false;
  for (auto it = transitions_.begin(); it != transitions_.end(); ++it) {
    const TransitionEntry& e = it.value();
    if (!e.appearing || e.transition.isIdentity() || present(it.key(), e)) continue;
    for (const QString& p : under)
      if (p.isEmpty() || it.key() == p || it.key().startsWith(p + QLatin1Char('/'))) return true;
  }
  return false;
}

std::optional<qreal> AnimationStore::number(const QString& key) {
  auto it = numbers_.find(key);
  if (it == numbers_.end()) return std::nullopt;
  // Reading counts as use, so the number survives the end of the frame.
  it->touched = true;
  return it->value;
}

void AnimationStore::setNumber(const QString& key, qreal v) {
  auto it = numbers_.find(key);
  // Counts new keys and changed values only; storing the same value again leaves the counter
  // alone.
  if (it == numbers_.end() || it->value != v) ++numberChanges_;
  numbers_[key] = {v, true};
}

}  // namespace tovlin::ui
