/*
 * Caches the feed's reply bytes under one mutex: each lookup first compares revisions, drops
 * everything if the feed has moved on, and builds only what is absent.
 */
#include "server/live_replies.h"

#include <QHashFunctions>

namespace tovlin::server {

QByteArray LiveReplies::etagOf(const QByteArray& body) {
  // Seed 0: the same bytes give the same tag in every process of this build.
  const size_t h = qHashBits(body.constData(), size_t(body.size()), 0);
  // The quotes belong to the tag. A hash of 0xab becomes "00000000000000ab".
  return '"' + QByteArray::number(quint64(h), 16).rightJustified(16, '0') + '"';
}

bool LiveReplies::matches(QByteArrayView ifNoneMatch, QByteArrayView etag) {
  for (QByteArrayView tag : QByteArray(ifNoneMatch.toByteArray()).split(',')) {
    tag = tag.trimmed();
    if (tag == "*") return true;
    // Weak comparison ignores the prefix, so W/"x" matches "x".
    if (tag.startsWith("W/")) tag = tag.sliced(2);
    if (tag == etag) return true;
  }
  return false;
}

void LiveReplies::catchUp() {
  const quint64 now = feed_.revision();
  // Before the first call revision_ is empty and equals no number, so it is set from here on and
  // callers may dereference it.
  if (revision_ == now) return;
  revision_ = now;
  games_.reset();
  islands_.clear();
}

quint64 LiveReplies::revision() {
  const std::lock_guard lock(mutex_);
  catchUp();
  return *revision_;
}

LiveReplies::Games LiveReplies::games() {
  const std::lock_guard lock(mutex_);
  catchUp();
  if (!games_) {
    // Built with the lock held, so simultaneous callers wait and share one result.
    QByteArray body = feed_.gamesReply();
    QByteArray etag = etagOf(body);
    games_ = Games{std::move(body), std::move(etag), *revision_};
  }
  return *games_;
}

std::optional<QByteArray> LiveReplies::island(qint64 fixtureId, quint64* revision) {
  const std::lock_guard lock(mutex_);
  catchUp();
  if (revision) *revision = *revision_;
  if (const auto it = islands_.constFind(fixtureId); it != islands_.constEnd()) return *it;
  std::optional<QByteArray> body = feed_.islandReply(fixtureId);
  // Only fixtures that exist are kept, so made-up ids cannot fill the table.
  if (body && islands_.size() < kMaxIslands) islands_.insert(fixtureId, *body);
  return body;
}

}  // namespace tovlin::server
