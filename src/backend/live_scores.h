#pragma once
// The client of the backend's edge functions. Stateless apart from its
// configuration; several calls may be in flight at once. Never logs.

#include "backend/backend_config.h"
#include "backend/backend_result.h"
#include "backend/island_reply.h"
#include "backend/live_game.h"
#include "backend/picker_reply.h"

#include <QCoroTask>

#include <chrono>

class QNetworkAccessManager;

namespace tovlin {

class LiveScores {
 public:
  static constexpr std::chrono::milliseconds kDefaultTransferTimeout{20000};

  // `network` is shared by the process and must outlive every call in flight.
  // `transferTimeout`: a call fails when no data moves for this long.
  LiveScores(BackendConfig config, QNetworkAccessManager* network,
             std::chrono::milliseconds transferTimeout = kDefaultTransferTimeout);

  // GET /functions/v1/mac-notch?part=live
  QCoro::Task<BackendResult<QList<LiveGame>>> fetchLiveGames() const;
  // GET /functions/v1/mac-notch?part=picker
  QCoro::Task<BackendResult<PickerReply>> fetchPicker() const;
  // POST /functions/v1/la-island-state with {"fixture_id": fixtureId}
  QCoro::Task<BackendResult<IslandProps>> fetchIslandProps(qint64 fixtureId) const;

  const BackendConfig& config() const { return config_; }

 private:
  BackendConfig config_;
  QNetworkAccessManager* network_;
  std::chrono::milliseconds transferTimeout_;
};

}  // namespace tovlin
