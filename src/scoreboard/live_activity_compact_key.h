#pragma once
// Render the live-activity content in its compact (island) form.

namespace tovlin {

struct LiveActivityCompactKey {
  using Value = bool;
  static Value defaultValue() { return false; }
};

}  // namespace tovlin
