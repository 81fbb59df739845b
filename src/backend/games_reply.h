#pragma once
// The "live" reply: {"games": [LiveGame…]}.

#include "core/json.h"
#include "backend/live_game.h"

namespace tovlin {

// The games in the backend's order; one bad element fails the whole reply.
json::Result<QList<LiveGame>> decodeGamesReply(const QByteArray& body);

}  // namespace tovlin
