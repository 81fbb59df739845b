/*
 * Holds the state the notch panels draw, announces its changes, and saves the user's choices to
 * the settings store. Which game is shown is worked out from the list, the pin and the picks on
 * each call, so there is no cached answer to keep in step.
 */
#include "notch/notch_model.h"

#include "settings/setting_keys.h"

namespace tovlin {

NotchModel::NotchModel(SettingsStore& store, QObject* parent)
    : QObject(parent), store_(store), picks_(store, this) {
  // Fields are filled directly, with no signal or write back to the store.
  opensOnClick_ = store_.get(setting::opensOnClick);
  pinnedId_ = store_.get(setting::pinnedId);
}

// An unchanged value stays silent here, unlike in the setter. The pin isn't read again, so the one
// in memory stands.
void NotchModel::reloadStored() {
  const bool on = store_.get(setting::opensOnClick);
  if (on != opensOnClick_) {
    emit willChange();
    opensOnClick_ = on;
    emit opensOnClickChanged();
  }
  picks_.reload();
}

void NotchModel::setGames(QList<LiveGame> games) {
  emit willChange();
  games_ = std::move(games);
  emit gamesChanged();
}

void NotchModel::updateOpensAtLogin(bool on) {
  emit willChange();
  opensAtLogin_ = on;
  emit opensAtLoginChanged();
}

void NotchModel::setProps(std::optional<FenwaPropsBridge> props) {
  emit willChange();
  props_ = std::move(props);
  emit propsChanged();
}

void NotchModel::setIslandUnavailable(bool unavailable) {
  emit willChange();
  islandUnavailable_ = unavailable;
  emit islandUnavailableChanged();
}

void NotchModel::setHealth(ServiceHealth health) {
  if (health == health_) return;
  emit willChange();
  health_ = std::move(health);
  emit healthChanged();
}

void NotchModel::setMomentShowing(bool showing) {
  emit willChange();
  momentShowing_ = showing;
  emit momentShowingChanged();
}

void NotchModel::setOpensOnClick(bool on) {
  emit willChange();
  opensOnClick_ = on;
  // Saved before the signal, so a listener that reads the store finds the new value.
  store_.set(setting::opensOnClick, on);
  emit opensOnClickChanged();
}

void NotchModel::setPinnedId(std::optional<qint64> id) {
  emit willChange();
  pinnedId_ = id;
  store_.set(setting::pinnedId, id);
  emit pinnedIdChanged();
}

std::optional<LiveGame> NotchModel::shown() const {
  if (games_.isEmpty()) return std::nullopt;
  // A pin whose game isn't listed is passed over but kept, so it applies again if that game
  // returns. With games A, B (international) and C (picked) and no listed pin, C is shown and
  // `others` gives A, B.
  if (pinnedId_) {
    for (const LiveGame& g : games_) {
      if (g.id == *pinnedId_) return g;
    }
  }
  for (const LiveGame& g : games_) {
    if (picks_.isPicked(g)) return g;
  }
  for (const LiveGame& g : games_) {
    if (g.international) return g;
  }
  return games_.first();
}

QList<LiveGame> NotchModel::ordered() const {
  QList<LiveGame> picked, rest;
  for (const LiveGame& g : games_) (picks_.isPicked(g) ? picked : rest).append(g);
  return picked + rest;
}

QList<LiveGame> NotchModel::others() const {
  const std::optional<LiveGame> s = shown();
  QList<LiveGame> out = ordered();
  if (s) out.removeIf([&](const LiveGame& g) { return g.id == s->id; });
  return out;
}

}  // namespace tovlin
