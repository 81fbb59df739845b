#pragma once
// A backend call's value or its error.

#include "backend/backend_error.h"
#include "core/json.h"

namespace tovlin {

template <class T>
using BackendResult = json::Result<T, BackendError>;

}  // namespace tovlin
