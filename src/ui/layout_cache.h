#pragma once
// Internal: what layout keeps from one layout to the next. A frame that only
// moves time lays out the same nodes again; the environments they derive, the
// texts they fit and the content pure readers build stay the same objects, so
// nothing is measured twice and painting recognises an unchanged subtree (the
// layers it keeps are found by the identity of these objects).
//
// Keys are addresses; every entry holds the node and the environment its key
// names, so no address is reused while its entry lives. Entries a layout did not
// use go once they outnumber the used ones.

#include "ui/environment.h"
#include "ui/layout_node.h"
#include "ui/text_measurer.h"

#include <QHash>
#include <QList>
#include <QUrl>

#include <memory>

namespace tovlin::ui::detail {

class Node;
using NodePtr = std::shared_ptr<const Node>;

struct SizeKey {
  const Node* node;
  const void* env;
  quint64 w;
  quint64 h;
  int axis;
  bool operator==(const SizeKey&) const = default;
};
inline size_t qHash(const SizeKey& k, size_t seed = 0) {
  return qHashMulti(seed, quintptr(k.node), quintptr(k.env), k.w, k.h, k.axis);
}


template <class V>
struct Retained {
  V value;
  NodePtr node;     // keeps the key's node address taken
  Environment env;  // keeps the key's environment address taken
  quint64 used = 0;
};

template <class K, class V>
class RetainedMap {
 public:
  // The value for `key` when an earlier layout left it.
  const V* find(const K& key, quint64 generation) {
    auto it = map_.find(key);
    if (it == map_.end()) return nullptr;
    if (it->used != generation) { it->used = generation; ++live_; }
    return &it->value;
  }
  const V& insert(const K& key, V value, NodePtr node, Environment env, quint64 generation) {
    ++live_;
    return map_.insert(key, Retained<V>{std::move(value), std::move(node), std::move(env), generation})->value;
  }
  // After a layout: drops what it did not use, once that is the larger part
  // (or always, with `all`).
  void sweep(quint64 generation, bool all = false) {
    if (all || map_.size() > 2 * live_ + 64)
      for (auto it = map_.begin(); it != map_.end();) it = it->used == generation ? std::next(it) : map_.erase(it);
    live_ = 0;
  }
  qsizetype size() const { return map_.size(); }
  void clear() { map_.clear(); live_ = 0; }

 private:
  QHash<K, Retained<V>> map_;
  qsizetype live_ = 0;
};

struct EnvKey {
  const Node* node;
  const void* parent;
  bool operator==(const EnvKey&) const = default;
};
inline size_t qHash(const EnvKey& k, size_t seed = 0) { return qHashMulti(seed, quintptr(k.node), quintptr(k.parent)); }

// A placement is kept by node, environment, frame size, proposal, stack axis, id
// path and whether a store is there; its frames are those of its last origin.
struct PlaceKey {
  const Node* node;
  const void* env;
  quint64 w, h, pw, ph;
  int axis;
  bool store;
  QString idPath;
  bool operator==(const PlaceKey&) const = default;
};
inline size_t qHash(const PlaceKey& k, size_t seed = 0) {
  return qHashMulti(seed, quintptr(k.node), quintptr(k.env), k.w, k.h, k.pw, k.ph, k.axis, k.store, k.idPath);
}

// Counts the image cache's changes of what it shows (an image arriving,
// replaced or dropped): what layouts keep was worked out with the images of one count.
quint64 imageCacheChanges();

// A kept placement, with the images its subtree shows (they stay wanted).
struct KeptPlacement {
  LayoutNode node;
  QList<QUrl> images;
};

struct LayoutCacheData {
  quint64 generation = 0;
  TextMeasurer* measurer = nullptr;  // the texts were fitted by this one
  RetainedMap<EnvKey, Environment> envs;
  RetainedMap<SizeKey, std::shared_ptr<const TextFit>> texts;
  RetainedMap<SizeKey, NodePtr> builds;
  RetainedMap<SizeKey, QSizeF> sizes;
  RetainedMap<PlaceKey, KeptPlacement> placements;
  quint64 images = 0;  // imageCacheChanges() when the sizes and placements were worked out

  // Texts are kept across layouts only for the process's measurer: others
  // (tests' fixed metrics) may change between layouts at the same address.
  void begin(TextMeasurer* m) {
    ++generation;
    if (m != measurer || m != &defaultTextMeasurer()) {
      texts.clear();
      sizes.clear();
      placements.clear();
    }
    measurer = m;
    if (images != imageCacheChanges()) {
      images = imageCacheChanges();
      sizes.clear();
      placements.clear();
    }
  }
  void end(bool all = false) {
    envs.sweep(generation, all);
    texts.sweep(generation, all);
    builds.sweep(generation, all);
    sizes.sweep(generation, all);
    placements.sweep(generation, all);
  }
};

// The cache a layout without one of its own uses: one per thread.
LayoutCacheData& threadLayoutCache();

}  // namespace tovlin::ui::detail
