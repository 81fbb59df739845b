#pragma once
// Values that flow down the tree: colour scheme, display scale, text style and
// any typed key a view declares for itself:
//
//   struct HugContentKey { using Value = bool; static Value defaultValue() { return false; } };
//   view.environment<HugContentKey>(true);          // sets it for everything inside
//   env.get<HugContentKey>();                      // reads it (EnvironmentReader gives you env)
//
// An Environment is an immutable value; `with` returns a changed copy.

#include "ui/font.h"
#include "ui/paint.h"

#include <any>
#include <concepts>
#include <memory>
#include <vector>

namespace tovlin::ui {

enum class TextAlignment { Leading, Center, Trailing };
enum class TruncationMode { Head, Middle, Tail };

namespace detail {
template <class Key> inline const char keyTag = 0;
// Whether two stored values are equal; values without == never are.
template <class T> bool sameAny(const std::any& a, const std::any& b) {
  if constexpr (std::equality_comparable<T>) {
    const T* x = std::any_cast<T>(&a);
    const T* y = std::any_cast<T>(&b);
    return x && y && *x == *y;
  } else {
    return false;
  }
}
}  // namespace detail

class Environment {
 public:
  Environment();

  template <class Key> typename Key::Value get() const {
    if (const std::any* v = find(&detail::keyTag<Key>)) return std::any_cast<typename Key::Value>(*v);
    return Key::defaultValue();
  }
  template <class Key> Environment with(typename Key::Value v) const {
    return withAny(&detail::keyTag<Key>, std::any(std::move(v)), &detail::sameAny<typename Key::Value>);
  }
  template <class Key> bool has() const { return find(&detail::keyTag<Key>) != nullptr; }

  // Identity of the stored values; equal environments built separately may differ.
  const void* identity() const { return d_.get(); }
  // The same keys with equal values (what survives from one layout to the next).
  bool sameValues(const Environment& other) const;

  ColorScheme colorScheme() const;
  qreal displayScale() const;
  Environment withColorScheme(ColorScheme s) const;
  Environment withDisplayScale(qreal s) const;

 private:
  struct Entry {
    const void* key;
    std::any value;
    bool (*same)(const std::any&, const std::any&);
  };
  const std::any* find(const void* key) const;
  Environment withAny(const void* key, std::any v, bool (*same)(const std::any&, const std::any&)) const;
  std::shared_ptr<const std::vector<Entry>> d_;
};

// Built-in keys.
struct ColorSchemeKey { using Value = ColorScheme; static Value defaultValue() { return ColorScheme::Light; } };
// Pixels per point of the target; 1/displayScale is a hairline.
struct DisplayScaleKey { using Value = qreal; static Value defaultValue() { return 1.0; } };
struct FontKey { using Value = Font; static Value defaultValue() { return Font{}; } };
// Text, symbol and template-image colour; unset means black in light and white in dark.
struct ForegroundKey { using Value = Paint; static Value defaultValue() { return Paint(); } };
// 0 means no limit.
struct LineLimitKey { using Value = int; static Value defaultValue() { return 0; } };
struct MinimumScaleFactorKey { using Value = qreal; static Value defaultValue() { return 1.0; } };
struct AllowsTighteningKey { using Value = bool; static Value defaultValue() { return false; } };
struct MultilineTextAlignmentKey { using Value = TextAlignment; static Value defaultValue() { return TextAlignment::Leading; } };
struct TruncationModeKey { using Value = TruncationMode; static Value defaultValue() { return TruncationMode::Tail; } };

// The foreground colour in effect, resolved for the scheme.
Paint foreground(const Environment& env);

}  // namespace tovlin::ui
