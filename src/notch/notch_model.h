#pragma once
// The single observable state behind every notch panel. Each assignment to a
// published field emits `willChange` first, then the field's own signal (also
// when the value did not change), after the new value is in place.

#include "backend/live_game.h"
#include "match/fenwa_props_bridge.h"
#include "notch/service_health.h"
#include "picks/picks.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace tovlin {

class SettingsStore;

class NotchModel : public QObject {
  Q_OBJECT

 public:
  // Loads "opensOnClick" and "pinnedId" from `store`, and the picks through a new `Picks`.
  explicit NotchModel(SettingsStore& store, QObject* parent = nullptr);

  // Published fields, in declaration order.
  const QList<LiveGame>& games() const { return games_; }
  void setGames(QList<LiveGame> games);

  Picks& picks() { return picks_; }
  const Picks& picks() const { return picks_; }

  // Action slots, filled by the application controller; they start as no-ops.
  std::function<void()> openPicks = [] {};
  std::function<void()> checkForUpdates = [] {};

  // Written by the controller with the login item's status.
  bool opensAtLogin() const { return opensAtLogin_; }
  void updateOpensAtLogin(bool on);

  // Action slot: asks the controller to change the login item.
  std::function<void(bool)> setOpensAtLogin = [](bool) {};

  // Live match state of the shown game: none until the first load, after a
  // failed load and when the shown game changes.
  const std::optional<FenwaPropsBridge>& props() const { return props_; }
  void setProps(std::optional<FenwaPropsBridge> props);

  // The shown game's match state failed to load; cleared by the next success or a new pin.
  bool islandUnavailable() const { return islandUnavailable_; }
  void setIslandUnavailable(bool unavailable);

  // A moment is forcing every notch open.
  bool momentShowing() const { return momentShowing_; }
  void setMomentShowing(bool showing);

  // Persisted as "opensOnClick" on every assignment.
  bool opensOnClick() const { return opensOnClick_; }
  void setOpensOnClick(bool on);

  // Persisted as "pinnedId" on every assignment; none removes the key.
  std::optional<qint64> pinnedId() const { return pinnedId_; }
  void setPinnedId(std::optional<qint64> id);

  // Derived on every access.
  // The pinned game if listed, else the first picked, else the first international, else the first.
  std::optional<LiveGame> shown() const;
  // Picked games first, each group in list order.
  QList<LiveGame> ordered() const;
  // `ordered` without the shown game.
  QList<LiveGame> others() const;

  // Reads "opensOnClick" and the picks again after another process saved them.
  void reloadStored();

  // Lets owners announce a change that is not a field assignment (e.g. picks changed).
  void sendWillChange() { emit willChange(); }

  // How the scores service has been answering (set by the controller after every reply).
  const ServiceHealth& health() const { return health_; }
  // Unlike the other fields, an unchanged value emits nothing: it is set after every reply.
  void setHealth(ServiceHealth health);

 signals:
  void willChange();
  void gamesChanged();
  void opensAtLoginChanged();
  void propsChanged();
  void islandUnavailableChanged();
  void momentShowingChanged();
  void opensOnClickChanged();
  void pinnedIdChanged();
  void healthChanged();

 private:
  SettingsStore& store_;
  QList<LiveGame> games_;
  Picks picks_;
  bool opensAtLogin_ = false;
  std::optional<FenwaPropsBridge> props_;
  bool islandUnavailable_ = false;
  bool momentShowing_ = false;
  bool opensOnClick_ = false;
  std::optional<qint64> pinnedId_;
  ServiceHealth health_;
};

}  // namespace tovlin
