/*
 * Stores the environment as a shared, immutable list of entries searched linearly by key address.
 * Copies share one list, and a change builds a new one, so environments already handed out keep
 * their values.
 */
#include "ui/environment.h"

namespace tovlin::ui {

Environment::Environment() {
  // One list for every empty environment: each node made is not an allocation.
  // Never destroyed: environments held at exit outlive statics.
  static const auto& none = *new std::shared_ptr<const std::vector<Entry>>(std::make_shared<const std::vector<Entry>>());
  d_ = none;
}

const std::any* Environment::find(const void* key) const {
  for (const Entry& e : *d_)
    if (e.key == key) return &e.value;
  return nullptr;
}

// Replaces the entry in place or appends one, so a key occurs at most once; sameValues relies on
// that.
Environment Environment::withAny(const void* key, std::any v, bool (*same)(const std::any&, const std::any&)) const {
  auto copy = std::make_shared<std::vector<Entry>>(*d_);
  bool replaced = false;
  for (Entry& e : *copy)
    if (e.key == key) { e.value = std::move(v); replaced = true; break; }
  if (!replaced) copy->push_back({key, std::move(v), same});
  Environment out;
  out.d_ = std::move(copy);
  return out;
}

// With equal sizes and unique keys, looking up one side's keys in the other is enough, and entry
// order does not matter. A value type without == makes the result false unless both share one
// list.
bool Environment::sameValues(const Environment& other) const {
  if (d_ == other.d_) return true;
  if (d_->size() != other.d_->size()) return false;
  for (const Entry& e : *d_) {
    const std::any* v = other.find(e.key);
    if (!v || !e.same || !e.same(e.value, *v)) return false;
  }
  return true;
}

ColorScheme Environment::colorScheme() const { return get<ColorSchemeKey>(); }
qreal Environment::displayScale() const { return get<DisplayScaleKey>(); }
Environment Environment::withColorScheme(ColorScheme s) const { return with<ColorSchemeKey>(s); }
Environment Environment::withDisplayScale(qreal s) const { return with<DisplayScaleKey>(s); }

Paint foreground(const Environment& env) {
  Paint p = env.get<ForegroundKey>();
  if (p.isNone()) return Paint(env.colorScheme() == ColorScheme::Dark ? QColor(Qt::white) : QColor(Qt::black));
  return p.resolved(env.colorScheme());
}

}  // namespace tovlin::ui
