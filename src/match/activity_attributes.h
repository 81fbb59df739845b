#pragma once
// The shape of live-activity attributes: a serialisable record with a nested
// serialisable, hashable ContentState.

#include "core/json.h"

#include <QJsonObject>
#include <QJsonValue>

#include <concepts>
#include <cstddef>

namespace tovlin {

template <class T>
concept JsonRecord = requires(const T& t, const QJsonValue& v) {
  { t.toJson() } -> std::same_as<QJsonObject>;
  { T::fromJson(v) } -> std::same_as<json::Result<T>>;
};

template <class T>
concept ActivityAttributes = JsonRecord<T> && JsonRecord<typename T::ContentState> &&
    std::equality_comparable<typename T::ContentState> && requires(const typename T::ContentState& s) {
      { qHash(s) } -> std::convertible_to<std::size_t>;
    };

}  // namespace tovlin
