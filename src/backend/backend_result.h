#pragma once
// A backend call's value or its error.

#include "backend/backend_error.h"

#include <utility>
#include <variant>

namespace tovlin {

template <class T>
class BackendResult {
 public:
  // Empty results (needed by QCoro::waitFor) hold an error until assigned.
  BackendResult() : v_(BackendError::transport(0, QStringLiteral("no result"))) {}
  BackendResult(T value) : v_(std::move(value)) {}
  BackendResult(BackendError error) : v_(std::move(error)) {}
  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  const T* operator->() const { return &std::get<0>(v_); }
  const T& operator*() const { return std::get<0>(v_); }
  const BackendError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, BackendError> v_;
};

}  // namespace tovlin
