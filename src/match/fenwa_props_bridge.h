/*
 * Holds one match state as a plain value: a flat record whose nested records each declare their
 * own JSON reader, JSON writer and member-wise equality. The strict readers return either a value
 * or an error, while the decode overloads always hand back a record. Text input passes through the
 * byte-array overload, so a QString and its UTF-8 bytes take the same path. Absence is part of the
 * value, so a missing field is distinct from an empty string, a zero or an empty list.
 */
#pragma once
// The live state of the match shown in the notch, as the backend's
// content_state describes it. Every field is optional.

#include "core/json.h"
#include "match/reference_instant.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tovlin {

// Both texts are plain strings, so this type has no way to say that one of them is missing; an
// empty string is the nearest it can hold.
struct FigureDTO {
  QString main;
  QString secondary;
  bool operator==(const FigureDTO&) const = default;
  static json::Result<FigureDTO> fromJson(const QJsonValue& v, const QString& path = {});
  QJsonObject toJson() const;
};

struct FenwaPropsBridge {
  struct SuperOverLine {
    QString score;
    QString overs;
    bool operator==(const SuperOverLine&) const = default;
    static json::Result<SuperOverLine> fromJson(const QJsonValue& v, const QString& path = {});
    QJsonObject toJson() const;
  };

  // Each field is optional on its own, so a score of 0 from 0 balls holds two zeros and differs
  // from a player whose score and balls are unknown.
  struct ActivePlayerDTO {
    std::optional<QString> name;
    std::optional<qint64> score;
    std::optional<qint64> balls;
    std::optional<QString> figures;
    std::optional<QString> avatarURL;
    bool operator==(const ActivePlayerDTO&) const = default;
    static json::Result<ActivePlayerDTO> fromJson(const QJsonValue& v, const QString& path = {});
    QJsonObject toJson() const;
  };

  // An object with all three players absent is still a value: as an optional, it does not equal
  // one that holds nothing.
  struct ActivePlayersDTO {
    std::optional<ActivePlayerDTO> onStrike;
    std::optional<ActivePlayerDTO> nonStriker;
    std::optional<ActivePlayerDTO> bowler;
    bool operator==(const ActivePlayersDTO&) const = default;
    static json::Result<ActivePlayersDTO> fromJson(const QJsonValue& v, const QString& path = {});
    QJsonObject toJson() const;
  };

  std::optional<qint64> fixtureId;
  std::optional<QString> matchLabel;
  std::optional<QString> localteamCode;
  std::optional<QString> visitorteamCode;
  std::optional<qint64> localteamId;
  std::optional<qint64> visitorteamId;
  std::optional<QString> localteamColorHex;
  std::optional<QString> visitorteamColorHex;
  std::optional<QString> localteamName;
  std::optional<QString> visitorteamName;
  std::optional<QString> localteamImagePath;
  std::optional<QString> visitorteamImagePath;
  std::optional<QString> preGameCenterText;
  std::optional<QString> preGameFooterText;
  std::optional<QString> variant;
  std::optional<QString> matchType;
  std::optional<QString> testDaySession;
  std::optional<QString> testTargetLabel;
  std::optional<QString> status;
  std::optional<QString> localteamScore;
  std::optional<QString> localteamOvers;
  std::optional<QString> visitorteamScore;
  std::optional<QString> visitorteamOvers;
  std::optional<QString> matchSituation;
  std::optional<QString> overLeftText;
  std::optional<QString> battingTeamCode;
  std::optional<QString> battingFirstTeamCode;
  std::optional<QString> resultNote;
  std::optional<QString> winnerTeamCode;
  // None and an empty list compare unequal, so code that treats both as "no balls" has to test for
  // both.
  std::optional<QList<QString>> currentOverBallLabels;
  std::optional<qint64> currentOverRuns;
  std::optional<qint64> currentOverWickets;
  std::optional<QList<SuperOverLine>> localteamSuperOverLines;
  std::optional<QList<SuperOverLine>> visitorteamSuperOverLines;
  std::optional<bool> isSuperOverInProgress;
  std::optional<QString> manOfMatchName;
  std::optional<QString> manOfMatchImagePath;
  std::optional<QList<FigureDTO>> manOfMatchBattingFigures;
  std::optional<QList<FigureDTO>> manOfMatchBowlingFigures;
  std::optional<QString> activeMomentKind;
  std::optional<QString> activeMomentTitle;
  std::optional<QString> activeMomentSubtitle;
  std::optional<QString> activeMomentWinnerTeamCode;
  std::optional<QString> activeMomentAvatarURL;
  std::optional<QString> activeMomentScoreDetail;
  std::optional<ActivePlayersDTO> activePlayers;
  // Takes part in equality as an exact double. Two records that agree in everything else but carry
  // different instants are unequal, so == does not answer whether the displayed content is the
  // same.
  std::optional<ReferenceInstant> dataFetchedAt;
  std::optional<QString> finishedDateText;
  // Held as text, so having a value here does not mean that it parses as a date-time.
  std::optional<QString> startingAtRaw;

  // Compares member by member, so a newly added field counts without further work, provided its
  // type has an == of its own; without one this operator would be deleted.
  bool operator==(const FenwaPropsBridge&) const = default;

  // Every field none.
  static const FenwaPropsBridge& empty();

  // Strict: a wrong type anywhere fails the whole record.
  static json::Result<FenwaPropsBridge> fromJson(const QJsonValue& v, const QString& path = {});

  // Never fails: bad input gives empty(). Rebuilds the current-match team
  // tables (design/team_tables.h) from the result.
  static FenwaPropsBridge decode(const QJsonValue& state);
  static FenwaPropsBridge decode(const QByteArray& jsonText);
  // A QString argument matches this overload exactly; without it, the string could convert to a
  // QJsonValue that merely holds text instead of being parsed as JSON.
  static FenwaPropsBridge decode(const QString& jsonText) { return decode(jsonText.toUtf8()); }

  // The fields under their own keys, absent ones left out. Only tools and
  // tests write it; the app never encodes the record.
  QJsonObject toJson() const;
};

}  // namespace tovlin
