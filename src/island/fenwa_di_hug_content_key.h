#pragma once
// Let the expanded content take its natural height instead of a fixed card height.

namespace tovlin {

struct FenwaDIHugContentKey {
  using Value = bool;
  static Value defaultValue() { return false; }
};

}  // namespace tovlin
