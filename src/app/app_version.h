#pragma once
// The version of this build, compared with the update feed.

namespace tovlin {

inline constexpr char kAppVersion[] = TOVLIN_APP_VERSION;

}  // namespace tovlin
