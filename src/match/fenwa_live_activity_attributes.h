/*
 * Splits a match into facts fixed for the life of the activity and a state that is replaced as
 * play goes on. Both convert to and from JSON and compare by value, and the nested state can be
 * hashed too, which is the shape the ActivityAttributes concept asks for. Phase and badge text are
 * computed from the state on demand.
 */
#pragma once
// The two records the live-activity layout draws from: the constant
// attributes of a match and its changing content state.

#include "core/json.h"
#include "match/live_activity_match_state.h"
#include "match/reference_instant.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tovlin {

struct FenwaLiveActivityAttributes {
  struct SuperOverScoreLine {
    QString score;
    QString overs;
    bool operator==(const SuperOverScoreLine&) const = default;
    // The defaulted path keeps the one-argument call valid, the form the JsonRecord concept
    // checks.
    static json::Result<SuperOverScoreLine> fromJson(const QJsonValue& v, const QString& path = {});
    QJsonObject toJson() const;
  };

  struct ContentState {
    QString status;
    // Absent and empty mean different things in the optional texts: several fallbacks, such as
    // those in FenwaOverBlock, move on only when a value is absent.
    std::optional<QString> localteamScore;
    std::optional<QString> localteamOvers;
    std::optional<QString> visitorteamScore;
    std::optional<QString> visitorteamOvers;
    std::optional<QString> matchSituation;
    std::optional<QString> overLeftText;
    std::optional<QString> preGameCenterText;
    std::optional<QString> preGameFooterText;
    std::optional<QString> battingTeamCode;
    std::optional<QString> battingFirstTeamCode;
    std::optional<QList<SuperOverScoreLine>> localteamSuperOverLines;
    std::optional<QList<SuperOverScoreLine>> visitorteamSuperOverLines;
    // Readers treat absent as false.
    std::optional<bool> isSuperOverInProgress;
    std::optional<QString> resultNote;
    std::optional<QString> manOfMatchName;
    std::optional<QString> manOfMatchImagePath;
    std::optional<QString> winnerTeamCode;
    ReferenceInstant lastUpdated;
    QList<QString> currentOverBallLabels;
    qint64 currentOverRuns = 0;
    qint64 currentOverWickets = 0;
    std::optional<QString> activeMomentKind;
    std::optional<QString> activeMomentTitle;
    std::optional<QString> activeMomentSubtitle;
    std::optional<QString> activeMomentWinnerTeamCode;
    std::optional<QString> activeMomentAvatarURL;
    std::optional<QString> activeMomentScoreDetail;
    std::optional<QString> matchType;
    std::optional<QString> testDaySession;
    std::optional<QString> testTargetLabel;

    // Both are derived on each call from status and winnerTeamCode, so there is no cached value to
    // refresh when either field changes.
    LiveActivityMatchState matchState() const { return matchStateFor(status, winnerTeamCode); }
    QString statusBadgeText() const { return statusBadgeTextFor(status, winnerTeamCode); }

    // Compares lastUpdated as well, so a refresh with the same score but a new time is a different
    // state.
    bool operator==(const ContentState&) const = default;
    static json::Result<ContentState> fromJson(const QJsonValue& v, const QString& path = {});
    QJsonObject toJson() const;
  };

  // Zero is also what fenwaAttributes sets when no id was sent.
  qint64 fixtureId = 0;
  QString localteamCode;
  QString visitorteamCode;
  QString localteamName;
  QString visitorteamName;
  QString matchLabel;
  std::optional<QString> venueCity;
  std::optional<QString> seriesName;
  std::optional<QString> localteamImagePath;
  std::optional<QString> visitorteamImagePath;
  std::optional<QString> scheduledStartAt;

  bool operator==(const FenwaLiveActivityAttributes&) const = default;
  static json::Result<FenwaLiveActivityAttributes> fromJson(const QJsonValue& v, const QString& path = {});
  QJsonObject toJson() const;
};

// Hash over the serialised form, so every field counts.
size_t qHash(const FenwaLiveActivityAttributes::SuperOverScoreLine& l, size_t seed = 0);
// Has to stay in this namespace to be found by argument-dependent lookup; the seed's default
// allows the plain qHash(s) call.
size_t qHash(const FenwaLiveActivityAttributes::ContentState& s, size_t seed = 0);

}  // namespace tovlin
