/*
 * Hands back environments already derived, so cache keys built on their identity match again in
 * later layouts.
 */
#include "ui/layout_cache.h"

namespace tovlin::ui::detail {

Environment LayoutContext::derive(const Node* node, const std::function<Environment(const Environment&)>& f) {
  const EnvKey key{node, env.identity()};
  // A hit skips f, so its result must follow from node and env alone.
  if (const Environment* e = cache->envs.find(key, cache->generation)) return *e;
  return cache->envs.insert(key, f(env), node->shared_from_this(), env, cache->generation);
}

LayoutCacheData& threadLayoutCache() {
  thread_local LayoutCacheData* cache = new LayoutCacheData();  // never destroyed: used until thread exit
  return *cache;
}

}  // namespace tovlin::ui::detail
