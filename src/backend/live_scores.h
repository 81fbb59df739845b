#pragma once
// The client of the backend's edge functions. Stateless apart from its
// configuration, the newest live tick it has seen, which copies share and
// every live call sends, so no replica answers an older state than one already
// shown, and the last games list with its ETag, which the list call sends back
// so an unchanged list comes as a 304 and is not read again; several calls may
// be in flight at once. Never logs.

#include "backend/backend_config.h"
#include "backend/backend_result.h"
#include "backend/island_reply.h"
#include "backend/live_game.h"
#include "backend/live_tick.h"
#include "backend/picker_reply.h"

#include <QCoroTask>
#include <QMutex>
#include <QNetworkRequest>

#include <chrono>
#include <memory>
#include <optional>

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

  // The last list decoded and the tag it came with, shared by copies.
  class ListMemo {
   public:
    QByteArray etag() const;
    // The list kept for `etag`, if that is the tag kept.
    std::optional<QList<LiveGame>> games(const QByteArray& etag) const;
    // A list without a tag is not kept.
    void keep(const QByteArray& etag, const QList<LiveGame>& games);

   private:
    mutable QMutex mutex_;
    QByteArray etag_;
    QList<LiveGame> games_;
  };

 private:
  BackendConfig config_;
  std::shared_ptr<SeenTick> seen_ = std::make_shared<SeenTick>();
  std::shared_ptr<ListMemo> listMemo_ = std::make_shared<ListMemo>();
  QNetworkAccessManager* network_;
  std::chrono::milliseconds deadline_;
  // Sent on every island poll: its address and headers are made once, each call sends a copy.
  QNetworkRequest islandRequest_;
};

}  // namespace tovlin
