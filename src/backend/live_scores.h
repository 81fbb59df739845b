#pragma once
// The client of the backend's edge functions. Stateless apart from its
// configuration and the newest live tick it has seen, which copies share and
// every live call sends, so no replica answers an older state than one already
// shown; several calls may be in flight at once. Never logs.

#include "backend/backend_config.h"
#include "backend/backend_result.h"
#include "backend/island_reply.h"
#include "backend/live_game.h"
#include "backend/live_tick.h"
#include "backend/picker_reply.h"

#include <QCoroTask>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace tovlin {

class LiveScores {
 public:
  // A whole call, from sending to the last byte; past it the call fails "timed out".
  static constexpr std::chrono::milliseconds kDefaultDeadline{20000};
  // Replies larger than these fail the call; what they are past the cap is never read.
  static constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;
  static constexpr qint64 kMaxPickerBytes = 8 * 1024 * 1024;
  static constexpr qint64 kMaxIslandBytes = 1024 * 1024;
  // Bodies from this size on are decoded on a worker thread.
  static constexpr qint64 kDecodeInlineBytes = 64 * 1024;

  // `network` is shared by the process and must outlive every call in flight.
  LiveScores(BackendConfig config, QNetworkAccessManager* network,
             std::chrono::milliseconds deadline = kDefaultDeadline);

  // GET /functions/v1/mac-notch?part=live
  QCoro::Task<BackendResult<QList<LiveGame>>> fetchLiveGames() const;
  // GET /functions/v1/mac-notch?part=picker
  QCoro::Task<BackendResult<PickerReply>> fetchPicker() const;
  // POST /functions/v1/la-island-state with {"fixture_id": fixtureId}
  QCoro::Task<BackendResult<IslandProps>> fetchIslandProps(qint64 fixtureId) const;

  const BackendConfig& config() const { return config_; }
  quint64 seenTick() const { return seen_->value(); }

 private:
  BackendConfig config_;
  std::shared_ptr<SeenTick> seen_ = std::make_shared<SeenTick>();
  QNetworkAccessManager* network_;
  std::chrono::milliseconds deadline_;
};

}  // namespace tovlin
